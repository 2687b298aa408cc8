#include "ImprontaRighe.h"

#include "archive/StoredRow.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QtEndian>

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace orvane {

namespace {

enum class Carattere : unsigned char { Semplice, Escluso, NonAscii };

constexpr std::array<Carattere, 256> classi()
{
    std::array<Carattere, 256> classe {};
    for (int c = 0x80; c < 0x100; ++c)
        classe[size_t(c)] = Carattere::NonAscii;
    for (const char c : { '\\', '\t', '\n', '\r' })
        classe[size_t(c)] = Carattere::Escluso;
    return classe;
}

constexpr std::array<Carattere, 256> classe = classi();

// Writes the text with \, tab and line ends escaped, copying the runs
// between them whole; with soloAscii, writes nothing and returns false at the
// first byte past ASCII.
bool aggiungiTestoEscluso(std::string& testo, QByteArrayView utf8, bool soloAscii = false)
{
    const size_t inizio = testo.size();
    const char* da = utf8.begin();
    for (const char* c = da; c != utf8.end(); ++c) {
        const Carattere tipo = classe[static_cast<unsigned char>(*c)];
        if (tipo == Carattere::Semplice || (tipo == Carattere::NonAscii && !soloAscii))
            continue;
        if (tipo == Carattere::NonAscii) {
            testo.resize(inizio);
            return false;
        }
        testo.append(da, size_t(c - da));
        testo.push_back('\\');
        testo.push_back(*c == '\t' ? 't' : *c == '\n' ? 'n' : *c == '\r' ? 'r' : '\\');
        da = c + 1;
    }
    testo.append(da, size_t(utf8.end() - da));
    return true;
}

void aggiungiIntero(std::string& testo, qint64 numero)
{
    char cifre[24];
    testo.append(cifre, size_t(std::to_chars(cifre, cifre + sizeof cifre, numero).ptr - cifre));
}

// Qt's shortest exact form ('g'): the standard library's shortest form is
// the same text, written faster, except for -0 and for whole numbers of 16
// digits or more, where Qt pads the shortest digits with zeros.
void aggiungiReale(std::string& testo, double numero)
{
    if (numero == 0) {
        testo.push_back('0');
        return;
    }
    char cifre[32];
    if (std::isfinite(numero)) {
        const char* fine = std::to_chars(cifre, cifre + sizeof cifre, numero).ptr;
        const std::string_view scritto(cifre, size_t(fine - cifre));
        const bool intero = scritto.find_first_of(".e") == std::string_view::npos;
        if (!intero || scritto.size() - (numero < 0 ? 1 : 0) <= 15) {
            testo.append(scritto);
            return;
        }
    }
    testo.append(QByteArray::number(numero, 'g', QLocale::FloatingPointShortest).toStdString());
}

void aggiungiCampo(std::string& testo, FieldType tipo, const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull()) {
        testo.append("\\N");
        return;
    }
    switch (tipo) {
    case FieldType::Text:
        aggiungiTestoEscluso(testo, valore.toString().toUtf8());
        return;
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        aggiungiIntero(testo, valore.toLongLong());
        return;
    case FieldType::Float:
        aggiungiReale(testo, valore.toDouble());
        return;
    case FieldType::Date:
        testo.append(valore.toDate().toString(Qt::ISODate).toStdString());
        return;
    case FieldType::Time:
        testo.append(valore.toTime().toString(Qt::ISODateWithMs).toStdString());
        return;
    case FieldType::Boolean:
        testo.push_back(valore.toBool() ? '1' : '0');
        return;
    }
}

// The number written by the digits from da, or -1 when one is not a digit.
int cifre(QByteArrayView testo, qsizetype da, qsizetype quante)
{
    int numero = 0;
    for (qsizetype i = da; i < da + quante; ++i) {
        const unsigned cifra = unsigned(testo[i] - '0');
        if (cifra > 9)
            return -1;
        numero = numero * 10 + int(cifra);
    }
    return numero;
}

// A stored date that is a valid YYYY-MM-DD is its own ISO form.
bool dataIso(QByteArrayView testo)
{
    if (testo.size() != 10 || testo[4] != '-' || testo[7] != '-')
        return false;
    const int anno = cifre(testo, 0, 4);
    return anno >= 1 && QDate::isValid(anno, cifre(testo, 5, 2), cifre(testo, 8, 2));
}

// A stored time that is a valid HH:MM:SS, whose ISO form adds the milliseconds.
bool oraIso(QByteArrayView testo)
{
    return testo.size() == 8 && testo[2] == ':' && testo[5] == ':'
        && QTime::isValid(cifre(testo, 0, 2), cifre(testo, 3, 2), cifre(testo, 6, 2));
}

// Writes the common pairs of field type and stored value from the stored
// bytes or number; false for the others, written through their Qt value.
bool aggiungiMemorizzato(std::string& testo, FieldType tipo, const StoredRow& riga, int colonna)
{
    const StoredRow::Storage memorizzato = riga.storage(colonna);
    if (memorizzato == StoredRow::Storage::Null) {
        testo.append("\\N");
        return true;
    }
    if (memorizzato == StoredRow::Storage::Text) {
        const QByteArrayView byte = riga.text(colonna);
        if (tipo == FieldType::Text)
            return aggiungiTestoEscluso(testo, byte, true);
        if (tipo == FieldType::Date && dataIso(byte))
            testo.append(byte.data(), size_t(byte.size()));
        else if (tipo == FieldType::Time && oraIso(byte))
            testo.append(byte.data(), size_t(byte.size())).append(".000");
        else
            return false;
        return true;
    }
    const bool numero = memorizzato == StoredRow::Storage::Integer || memorizzato == StoredRow::Storage::Float;
    if (tipo == FieldType::Float && numero) {
        aggiungiReale(testo, riga.real(colonna));
        return true;
    }
    if (memorizzato != StoredRow::Storage::Integer)
        return false;
    const qint64 intero = riga.integer(colonna);
    if (tipo == FieldType::Boolean)
        testo.push_back(intero != 0 ? '1' : '0');
    else if ((tipo == FieldType::Integer || tipo == FieldType::AutoIncrement) && intero == qint64(int(intero)))
        aggiungiIntero(testo, intero);
    else
        return false;
    return true;
}

using Somma = std::array<quint64, 4>;

// Adds modulo 2^256, the most significant word first.
void sommaA(Somma& somma, const Somma& addendo)
{
    quint64 riporto = 0;
    for (int parola = 3; parola >= 0; --parola) {
        const quint64 parziale = somma[size_t(parola)] + addendo[size_t(parola)];
        const quint64 risultato = parziale + riporto;
        riporto = (parziale < addendo[size_t(parola)] || risultato < parziale) ? 1 : 0;
        somma[size_t(parola)] = risultato;
    }
}

// Fetched once: OpenSSL looks the algorithm up again at each use of
// EVP_sha256(), under a lock that the readers of a copy would share.
const EVP_MD* sha256()
{
    static const EVP_MD* const algoritmo = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algoritmo;
}

void testoDellaRiga(std::string& testo, const QList<FieldDefinition>& campi, const QVector<QVariant>& valori)
{
    testo.clear();
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (i > 0)
            testo.push_back('\t');
        aggiungiCampo(testo, campi[i].type, valori.value(i));
    }
    testo.push_back('\n');
}

} // namespace

// Qt's own SHA-256 costs several times OpenSSL's, which uses the processor's
// SHA instructions: on a copy of a million rows, most of the checksum's time.
ImprontaRighe::ImprontaRighe()
    : m_sha256(EVP_MD_CTX_new(), &EVP_MD_CTX_free)
{
}

ImprontaRighe::~ImprontaRighe() = default;
ImprontaRighe::ImprontaRighe(ImprontaRighe&&) noexcept = default;
ImprontaRighe& ImprontaRighe::operator=(ImprontaRighe&&) noexcept = default;

QByteArray ImprontaRighe::testoCanonico(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori)
{
    std::string testo;
    testoDellaRiga(testo, campi, valori);
    return QByteArray(testo.data(), qsizetype(testo.size()));
}

void ImprontaRighe::aggiungi(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori)
{
    testoDellaRiga(m_testo, campi, valori);
    aggiungiTesto();
}

void ImprontaRighe::aggiungi(const QList<FieldDefinition>& campi, const StoredRow& riga)
{
    m_testo.clear();
    for (int i = 0; i < int(campi.size()); ++i) {
        if (i > 0)
            m_testo.push_back('\t');
        if (!aggiungiMemorizzato(m_testo, campi[i].type, riga, i))
            aggiungiCampo(m_testo, campi[i].type, riga.value(i, campi[i].type));
    }
    m_testo.push_back('\n');
    aggiungiTesto();
}

void ImprontaRighe::aggiungiTesto()
{
    unsigned char hash[32];
    unsigned int lunghezza = 0;
    EVP_DigestInit_ex(m_sha256.get(), sha256(), nullptr);
    EVP_DigestUpdate(m_sha256.get(), m_testo.data(), m_testo.size());
    EVP_DigestFinal_ex(m_sha256.get(), hash, &lunghezza);
    Somma addendo;
    for (size_t parola = 0; parola < addendo.size(); ++parola)
        addendo[parola] = qFromBigEndian<quint64>(hash + parola * 8);
    sommaA(m_somma, addendo);
    ++m_righe;
}

void ImprontaRighe::unisci(const ImprontaRighe& altra)
{
    sommaA(m_somma, altra.m_somma);
    m_righe += altra.m_righe;
}

QString ImprontaRighe::esadecimale() const
{
    QByteArray byte(32, '\0');
    for (size_t parola = 0; parola < m_somma.size(); ++parola)
        qToBigEndian<quint64>(m_somma[parola], byte.data() + parola * 8);
    return QString::fromLatin1(byte.toHex());
}

} // namespace orvane
