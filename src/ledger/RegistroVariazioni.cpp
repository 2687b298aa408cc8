/*
 * Turns a ledger row into text and appends it, as it was before and after a change, to a log
 * table. A caller takes a snapshot with ValoriRiga before and after its change and hands both to
 * Registra, which adds the time, the system user and the row's key. No transaction is started
 * here.
 */
#include "ledger/RegistroVariazioni.h"

#include "archive/Aliases.h"
#include "archive/Table.h"

#include <QDateTime>

#include <pwd.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr char tabellaVariazioni[] = "CogeVariazioni";
// Each name is both looked up in the snapshot and used as the column written, so the spelling has
// to match in both tables.
const char* const campiChiave[] { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Riga" };

// Dates in ISO form and numbers as written in C, whatever the locale, so
// that the record reads the same on every workstation.
QString testoValore(const QVariant& valore)
{
    if (valore.isNull())
        return {};
    if (valore.typeId() == QMetaType::QDate)
        return valore.toDate().toString(Qt::ISODate);
    return valore.toString();
}

} // namespace

RegistroVariazioni::RegistroVariazioni(Session& session)
    : m_session(session)
{
}

void RegistroVariazioni::Registra(const QString& azione, const QVariantMap& prima, const QVariantMap& dopo)
{
    const QVariantMap& chiave = dopo.isEmpty() ? prima : dopo;
    // Read once, so that date and time belong to the same instant even around midnight.
    const QDateTime adesso = QDateTime::currentDateTime();
    Table variazioni(m_session, aliasTelmar, QLatin1String(tabellaVariazioni));
    variazioni.open();
    variazioni.append();
    variazioni.fieldByName(QStringLiteral("Data")).setValue(adesso.date());
    variazioni.fieldByName(QStringLiteral("Ora")).setValue(adesso.time());
    variazioni.fieldByName(QStringLiteral("Utente")).setValue(UtenteDiSistema());
    variazioni.fieldByName(QStringLiteral("Azione")).setValue(azione);
    // A key field absent from the snapshot gives an invalid QVariant instead of an error.
    for (const char* campo : campiChiave)
        variazioni.fieldByName(QLatin1String(campo)).setValue(chiave.value(QLatin1String(campo)));
    variazioni.fieldByName(QStringLiteral("Prima")).setValue(Testo(prima));
    variazioni.fieldByName(QStringLiteral("Dopo")).setValue(Testo(dopo));
    variazioni.post();
    variazioni.close();
}

QVariantMap RegistroVariazioni::ValoriRiga(Table& tabella)
{
    QVariantMap valori;
    for (int i = 0; i < tabella.fieldCount(); ++i)
        valori.insert(tabella.field(i).name(), tabella.field(i).value());
    return valori;
}

// The map is sorted by key, so lines come in alphabetical order of field name, not in table order:
// Cassa, then Conto, then Riga.
QString RegistroVariazioni::Testo(const QVariantMap& valori)
{
    QStringList righe;
    for (auto campo = valori.cbegin(); campo != valori.cend(); ++campo)
        righe.append(campo.key() + QLatin1Char('=') + testoValore(campo.value()));
    return righe.join(QLatin1Char('\n'));
}

QString RegistroVariazioni::UtenteDiSistema()
{
    // getpwuid returns null when the effective user has no account entry; the numeric id, such as
    // "1000", is then recorded. The name is copied at once because the returned structure is
    // static storage.
    if (const passwd* utente = getpwuid(geteuid()))
        return QString::fromLocal8Bit(utente->pw_name);
    return QString::number(geteuid());
}

} // namespace orvane
