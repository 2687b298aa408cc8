#include "vellor/TDmVellor.h"

#include "archive/Aliases.h"
#include "archive/ChiaveQuietanza.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Transaction.h"
#include "posting/AggiornamentoStorico.h"
#include "posting/ScritturaArchivio.h"
#include "posting/TestiTestata.h"
#include "suite/Messaggi.h"
#include "suite/NomeAccAdd.h"
#include "vellor/SchermoVellor.h"

#include <QSet>

namespace orvane {

namespace {

// A marked receipt that is no longer an advance in the archive: policy,
// receipt and its outcome there.
constexpr char testoQuietanzaGiaSaldata[]
    = "La quietanza %2 della polizza %1 non è più un anticipo da saldare: in archivio ha esito \"%3\".\n"
      "È stata saldata nel frattempo da un'altra registrazione: ricaricare gli anticipi con F2.";

// Dates come from the archive as it stores them, not as typed text.
void copiaCampo(const Query& anticipo, int indice, Field& campo)
{
    if (campo.type() == FieldType::Date)
        campo.setValue(anticipo.value(indice, FieldType::Date));
    else
        campo.setValue(anticipo.value(indice));
}

} // namespace

TDmVellor::TDmVellor(Session& session)
    : ModuloDatiCassa(session)
    , m_tbVellor(session, aliasTelmarLocale, QStringLiteral("Vellor.db"))
    , m_tbTitoli(session, aliasTelmar, QStringLiteral("Titoli.DB"))
    , m_tbTitoliStorico(session, aliasTelmarStorico, QStringLiteral("Titoli.DB"))
    , m_tbSaldiStorico(session, aliasTelmar, QStringLiteral("SaldiStorico.db"))
{
    CreaCassettoTmp();
    CreaTabellaVellor();
}

TDmVellor::~TDmVellor()
{
    CancellaCassettoTmp();
    CancellaTabellaVellor();
}

void TDmVellor::collegaSchermo(SchermoVellor* schermo)
{
    impostaSchermo(schermo);
}

void TDmVellor::CreaTabellaVellor()
{
    CancellaTabellaVellor();
    m_tbVellor.createTable();
}

void TDmVellor::CancellaTabellaVellor()
{
    try {
        m_tbVellor.deleteTable();
    } catch (const StorageError&) {
        // Passed over: the next creation reports a table that is left.
    }
}

// Only a SchermoVellor is ever connected to this module.
void TDmVellor::testataAvviata()
{
    static_cast<SchermoVellor&>(schermo()).CaricaAnticipi();
}

QString TDmVellor::indiceDsColonne() const
{
    return QStringLiteral("IdxColonna");
}

// ---- advances

// One transaction on the work tables: the list is rebuilt whole or, when
// reading an archive fails, left as it was.
void TDmVellor::CaricaAnticipi(const QString& polizza)
{
    ripetiAggiornamentoStorico();
    m_tbVellor.close();
    try {
        Transaction transazione(session().database(aliasTelmarLocale));
        m_tbVellor.emptyTable();
        m_tbVellor.open();
        caricaAnticipiDa(aliasTelmar, polizza, false);
        if (AliasEd().AliasExists(aliasTelmarStorico))
            caricaAnticipiDa(aliasTelmarStorico, polizza, true);
        transazione.commit();
    } catch (const StorageError&) {
        m_tbVellor.close();
        throw;
    }
}

// The fields of the work table that come from Titoli, in their order: all
// but the last, Storico. They are selected by name, since an archive table
// can hold further fields and the storage layer's own row identifier.
QStringList TDmVellor::campiTitoli()
{
    m_tbVellor.open();
    QStringList campi;
    for (int i = 0; i < m_tbVellor.fieldByName(QStringLiteral("Storico")).index(); ++i)
        campi.append(m_tbVellor.field(i).name());
    return campi;
}

// Whether the archive holds the receipt of that key, at any outcome.
bool TDmVellor::inArchivio(Query& ricerca, const QVariantList& chiave)
{
    for (int i = 0; i < chiave.size(); ++i)
        ricerca.setParam(QLatin1String(campiChiaveQuietanza[i]), chiave.at(i));
    ricerca.open();
    const bool trovata = !ricerca.eof();
    ricerca.close();
    return trovata;
}

// Copies the receipts field by field in position order. A historical
// receipt that the archive also holds is passed over: at "A" it is listed
// already, as the archive's (the posting settles it in both anyway); at
// another outcome it was settled there. So is one that the archive records
// as settled with its historical update still to come: the update has just
// been tried, so those are few and read once. (One that another desk
// settles while the list is read is refused at posting.)
void TDmVellor::caricaAnticipiDa(const QString& alias, const QString& polizza, bool storico)
{
    Query ricerca(session(), aliasTelmar,
        QStringLiteral("Select Esito from Titoli where Cassa = :Cassa and NumeroRegistrazione = :NumeroRegistrazione "
                       "and DataRegistrazione = :DataRegistrazione and Polizza = :Polizza and Quietanza = :Quietanza"));
    QSet<QString> inSospeso;
    if (storico) {
        for (const QVariantList& chiave : saldiDaAggiornare())
            inSospeso.insert(testoChiaveQuietanza(chiave));
    }
    Query anticipi(session(), alias);
    QStringList testo { QStringLiteral("Select %1 from Titoli").arg(campiTitoli().join(QStringLiteral(", "))),
        QStringLiteral("where Esito = 'A'") };
    if (!polizza.isEmpty()) {
        testo.append(QStringLiteral("and Polizza = :Polizza"));
        anticipi.setParam(QStringLiteral("Polizza"), polizza);
    }
    anticipi.setSql(testo);
    m_tbVellor.holdAppends();
    anticipi.open();
    const QList<int> posizioniChiave = posizioniChiaveQuietanza(anticipi);
    for (; !anticipi.eof(); anticipi.next()) {
        if (storico) {
            const QVariantList chiave = chiaveQuietanza(anticipi, posizioniChiave);
            if (inArchivio(ricerca, chiave) || inSospeso.contains(testoChiaveQuietanza(chiave)))
                continue;
        }
        m_tbVellor.append();
        for (int i = 0; i < anticipi.fieldCount(); ++i)
            copiaCampo(anticipi, i, m_tbVellor.field(i));
        m_tbVellor.fieldByName(QStringLiteral("Storico")).setValue(storico);
        m_tbVellor.post();
    }
    m_tbVellor.writeHeldRows();
}

// ---- posting

bool TDmVellor::ScriviRegistrazione(int esito, double totale, double squadratura)
{
    return registra(totale, [this, esito, squadratura](const TestataRegistrazione& testata) {
        scriviColonne(testata, esito, squadratura);
    });
}

// One "AGEN" row per settled receipt, the compensation row for Compensa,
// and the settled receipts turned to "I" in the archive.
void TDmVellor::scriviColonne(const TestataRegistrazione& testata, int esito, double squadratura)
{
    TbColonne().open();
    TbColonne().holdAppends();
    m_righeScritte.clear();
    // The listed advances in the work table's order, in one read of the
    // fields the posting takes.
    Query vellor(session(), aliasTelmarLocale,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Cognome, Premio, "
                       "Esito from Vellor order by Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza"));
    QString ultimoCognome;
    QList<Quietanza> saldate;
    vellor.open();
    const QList<int> chiave = posizioniChiaveQuietanza(vellor);
    const int cognome = vellor.fieldIndex(QStringLiteral("Cognome"));
    const int premio = vellor.fieldIndex(QStringLiteral("Premio"));
    const int esitoAnticipo = vellor.fieldIndex(QStringLiteral("Esito"));
    for (; !vellor.eof(); vellor.next()) {
        ultimoCognome = vellor.asString(cognome);
        if (vellor.asString(esitoAnticipo) != QLatin1String("S"))
            continue;
        const Quietanza quietanza { chiaveQuietanza(vellor, chiave), vellor.asString(chiave.at(3)),
            vellor.asString(chiave.at(4)) };
        scriviRigaQuietanza(testata, quietanza, ultimoCognome, vellor.value(premio, FieldType::Float));
        saldate.append(quietanza);
    }
    vellor.close();
    if (esito == Compensa)
        scriviRigaCompensazione(testata, squadratura, ultimoCognome);
    TbColonne().writeHeldRows();
    segnaIncassate(m_tbTitoli, saldate);
    m_tbTitoli.close();
    if (AliasEd().AliasExists(aliasTelmarStorico))
        registraSaldiStorico(testata, saldate);
    TbColonne().close();
}

void TDmVellor::scriviRigaQuietanza(
    const TestataRegistrazione& testata, const Quietanza& quietanza, const QString& cognome, const QVariant& premio)
{
    Table& colonne = TbColonne();
    colonne.append();
    ScriviChiaveRegistrazione(colonne, testata);
    colonne.fieldByName(QStringLiteral("Colonna")).setValue(QStringLiteral("AGEN"));
    colonne.fieldByName(QStringLiteral("Polizza")).setValue(quietanza.polizza);
    colonne.fieldByName(QStringLiteral("Quietanza")).setValue(quietanza.numero);
    colonne.fieldByName(QStringLiteral("DescrizioneOperazione")).setValue(cognome);
    colonne.fieldByName(QStringLiteral("ColonnaEntrata")).setValue(premio);
    colonne.fieldByName(QStringLiteral("Spef")).setValue(QString());
    colonne.fieldByName(QStringLiteral("CausaleMastrino")).setValue(testata.causaleMastrino);
    registraRigaColonna();
}

void TDmVellor::scriviRigaCompensazione(const TestataRegistrazione& testata, double squadratura, const QString& cognome)
{
    Table& colonne = TbColonne();
    colonne.append();
    ScriviChiaveRegistrazione(colonne, testata);
    colonne.fieldByName(QStringLiteral("Colonna")).setValue(QStringLiteral("AGEN"));
    colonne.fieldByName(QStringLiteral("ColonnaUscita")).setValue(squadratura);
    colonne.fieldByName(QStringLiteral("DescrizioneOperazione")).setValue(NomeAccAdd(cognome));
    colonne.fieldByName(QStringLiteral("Polizza")).setValue(QStringLiteral("99999999"));
    colonne.fieldByName(QStringLiteral("Quietanza")).setValue(QStringLiteral("9999999999"));
    colonne.fieldByName(QStringLiteral("Spef")).setValue(QString());
    colonne.fieldByName(QStringLiteral("CausaleMastrino")).setValue(testata.causaleMastrino);
    registraRigaColonna();
}

// Stores the column row, kept as the table holds it (each text cut to its
// field's width), which is what the archive stores.
void TDmVellor::registraRigaColonna()
{
    Table& colonne = TbColonne();
    m_righeScritte.append({ colonne.fieldByName(QStringLiteral("Colonna")).asString(),
        colonne.fieldByName(QStringLiteral("DescrizioneOperazione")).asString(),
        colonne.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat(),
        colonne.fieldByName(QStringLiteral("ColonnaUscita")).asFloat(),
        colonne.fieldByName(QStringLiteral("Polizza")).asString(),
        colonne.fieldByName(QStringLiteral("Quietanza")).asString() });
    colonne.post();
}

// Each receipt is settled by one keyed update, only while it is still at
// "A": one that another desk settled since the list was loaded refuses the
// whole registration. A receipt that the archive does not hold is left
// alone there. The update locks the row, so of two desks settling it only
// one wins.
void TDmVellor::segnaIncassate(Table& titoli, const QList<Quietanza>& quietanze)
{
    titoli.open();
    for (const Quietanza& quietanza : quietanze) {
        if (!titoli.updateKey(quietanza.chiave, { { QStringLiteral("Esito"), QStringLiteral("I") } },
                { { QStringLiteral("Esito"), QStringLiteral("A") } }))
            rifiutaSeSaldata(titoli, quietanza);
    }
}

// The receipt was not settled: when the archive holds it, it is at another
// outcome than "A" and the registration is refused.
void TDmVellor::rifiutaSeSaldata(Table& titoli, const Quietanza& quietanza)
{
    if (!titoli.findKey(quietanza.chiave))
        return;
    const QString esito = titoli.fieldByName(QStringLiteral("Esito")).asString();
    throw StorageError(StorageError::Kind::State,
        QString::fromUtf8(testoQuietanzaGiaSaldata).arg(quietanza.polizza, quietanza.numero, esito));
}

// The rows the posting has just written, in their order.
QList<RigaColonna> TDmVellor::righeRegistrate()
{
    return m_righeScritte;
}

void TDmVellor::chiudiTabelleProgramma()
{
    for (Table* tabella : { &m_tbVellor, &m_tbTitoli, &m_tbTitoliStorico, &m_tbSaldiStorico })
        tabella->close();
}

// Each settled receipt is recorded under its key in the archive, in the
// posting's transaction: a receipt that a registration already settled is
// refused there, whichever archive holds it, and its historical update is
// queued until it is done. A receipt that a reversal reopened takes its
// record again, only while it is still as read.
void TDmVellor::registraSaldiStorico(const TestataRegistrazione& testata, const QList<Quietanza>& quietanze)
{
    m_tbSaldiStorico.setIndexName(QString());
    m_tbSaldiStorico.open();
    const QVariantMap saldo { { QStringLiteral("CassaSaldo"), testata.cassa },
        { QStringLiteral("NumeroSaldo"), testata.numero }, { QStringLiteral("DataSaldo"), testata.data },
        { QStringLiteral("Aggiornato"), false },
        { QStringLiteral("Esito"), QLatin1String(AggiornamentoStorico::saldata) } };
    // Every receipt is looked up first, so that the new records are then
    // written together.
    QList<const Quietanza*> nuove;
    for (const Quietanza& quietanza : quietanze) {
        if (!m_tbSaldiStorico.findKey(quietanza.chiave))
            nuove.append(&quietanza);
        else if (!saldoRiaperto(quietanza, saldo))
            throw StorageError(StorageError::Kind::State,
                QString::fromUtf8(testoQuietanzaGiaSaldata)
                    .arg(quietanza.polizza, quietanza.numero, QStringLiteral("I")));
    }
    m_tbSaldiStorico.holdAppends();
    for (const Quietanza* quietanza : nuove) {
        m_tbSaldiStorico.append();
        for (int i = 0; i < quietanza->chiave.size(); ++i)
            m_tbSaldiStorico.fieldByName(QLatin1String(campiChiaveQuietanza[i])).setValue(quietanza->chiave.at(i));
        for (auto campo = saldo.cbegin(); campo != saldo.cend(); ++campo)
            m_tbSaldiStorico.fieldByName(campo.key()).setValue(campo.value());
        m_tbSaldiStorico.post();
    }
    m_tbSaldiStorico.writeHeldRows();
    m_tbSaldiStorico.close();
}

// The record found for the receipt, when a reversal reopened it, now says
// this settlement; false when it records a settlement.
bool TDmVellor::saldoRiaperto(const Quietanza& quietanza, const QVariantMap& saldo)
{
    if (m_tbSaldiStorico.fieldByName(QStringLiteral("Esito")).asString()
        != QLatin1String(AggiornamentoStorico::riaperta))
        return false;
    return m_tbSaldiStorico.updateKey(quietanza.chiave, saldo,
        { { QStringLiteral("Esito"), QLatin1String(AggiornamentoStorico::riaperta) },
            { QStringLiteral("NumeroSaldo"), m_tbSaldiStorico.fieldByName(QStringLiteral("NumeroSaldo")).value() },
            { QStringLiteral("DataSaldo"), m_tbSaldiStorico.fieldByName(QStringLiteral("DataSaldo")).value() } });
}

// The historical archive is updated after the archive has committed, for
// this registration's receipts. On a failure they stay queued and are never
// offered again meanwhile; the update of every queued receipt is repeated
// before the next reload of the advances.
void TDmVellor::dopoArchivio(const TestataRegistrazione& testata)
{
    try {
        if (AliasEd().AliasExists(aliasTelmarStorico)) {
            AggiornamentoStorico aggiornamento(session());
            aggiornamento.Esegui(
                m_tbTitoliStorico, aggiornamento.DellaRegistrazione(testata.cassa, testata.numero, testata.data));
        }
    } catch (const StorageError& errore) {
        m_storicoDaRipetere = true;
        chiudiTabelleProgramma();
        MostraErrore(QStringLiteral("La registrazione numero %1 è stata scritta, ma l'archivio storico non è stato "
                                    "aggiornato: %2\nL'aggiornamento resta in sospeso e sarà ripetuto al prossimo "
                                    "caricamento degli anticipi; le quietanze saldate non saranno riproposte.")
                         .arg(FormattaNumeroRegistrazione(testata.numero), errore.message()));
    }
}

// Before the first reload, for whatever a crash of any workstation left
// queued, and before the reload after a failure: a failure leaves the
// update queued, and the reload still passes over the receipts it concerns.
void TDmVellor::ripetiAggiornamentoStorico()
{
    if (!m_storicoDaRipetere)
        return;
    try {
        AggiornaArchivioStorico();
        m_storicoDaRipetere = false;
    } catch (const StorageError&) {
        chiudiTabelleProgramma();
    }
}

void TDmVellor::AggiornaArchivioStorico()
{
    if (!AliasEd().AliasExists(aliasTelmarStorico))
        return;
    AggiornamentoStorico(session()).Esegui(m_tbTitoliStorico);
}

QList<QVariantList> TDmVellor::saldiDaAggiornare()
{
    QList<QVariantList> chiavi;
    for (const SaldoDaAggiornare& saldo : AggiornamentoStorico(session()).DaAggiornare())
        chiavi.append(saldo.chiave);
    return chiavi;
}

} // namespace orvane
