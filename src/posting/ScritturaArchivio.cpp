/*
 * Carries a registration from the work tables into the archive tables. ScriviMovimento stores the
 * header row and returns its key, reason and agent; the writers of money, cheque and token rows
 * stamp that key on what they append, which ties the rows together. The number comes from
 * NumeroRegistrazioneBloccato and goes back to the agency record through
 * AvanzaNumeroRegistrazione, which needs the table still open on the locked row.
 * RegistrazioneDelToken goes the other way, from a token to its header row. Nothing here begins or
 * ends a transaction.
 */
#include "posting/ScritturaArchivio.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/NumeriCassa.h"

#include <QDateTime>

namespace orvane {

namespace {

constexpr char abicabCassetto[] = "000000001";
constexpr char contoCassetto[] = "00000000000000000000";

// Works on the current row of each table, so the source must be positioned and the target already
// in append. A field must have the same name in both tables; one missing from the list keeps what
// append gave it.
void copia(Table& da, Table& a, const QStringList& campi)
{
    for (const QString& campo : campi)
        a.fieldByName(campo).setValue(da.fieldByName(campo).value());
}

// Tests each amount by itself, not their sum: 50 in ContanteEuro and -50 in AssegnoEuro cancel
// out, yet the drawer still gets its row.
bool cassettoVuoto(Table& cassettoTmp)
{
    for (const char* campo : { "ContanteLire", "ContanteEuro", "AssegnoLire", "AssegnoEuro" }) {
        if (cassettoTmp.fieldByName(QLatin1String(campo)).asFloat() != 0)
            return false;
    }
    return true;
}

// The cash-drawer row, only when the drawer holds an amount.
void scriviCassetto(Table& cassettoTmp, Table& finanziario, const TestataRegistrazione& testata)
{
    cassettoTmp.open();
    if (cassettoVuoto(cassettoTmp))
        return;
    // Read once, so that both dates agree even around midnight. It is the day of posting, which
    // may differ from testata.data.
    const QDate oggi = QDate::currentDate();
    finanziario.append();
    ScriviChiaveRegistrazione(finanziario, testata);
    finanziario.fieldByName(QStringLiteral("ABICAB")).setValue(QLatin1String(abicabCassetto));
    finanziario.fieldByName(QStringLiteral("NumeroCC")).setValue(QLatin1String(contoCassetto));
    finanziario.fieldByName(QStringLiteral("Ragioneria")).setValue(1);
    finanziario.fieldByName(QStringLiteral("CausaleMastrino")).setValue(testata.causaleMastrino);
    finanziario.fieldByName(QStringLiteral("DataValuta")).setValue(oggi);
    finanziario.fieldByName(QStringLiteral("DataEC")).setValue(oggi);
    copia(cassettoTmp, finanziario,
        { QStringLiteral("ContanteLire"), QStringLiteral("ContanteEuro"), QStringLiteral("AssegnoLire"),
            QStringLiteral("AssegnoEuro") });
    finanziario.post();
}

// One row per bank transfer.
void scriviBonifici(Table& finanziarioTmp, Table& finanziario, const TestataRegistrazione& testata)
{
    finanziarioTmp.open();
    for (finanziarioTmp.first(); !finanziarioTmp.eof(); finanziarioTmp.next()) {
        finanziario.append();
        ScriviChiaveRegistrazione(finanziario, testata);
        copia(finanziarioTmp, finanziario,
            { QStringLiteral("ABICAB"), QStringLiteral("NumeroCC"), QStringLiteral("DataValuta"),
                QStringLiteral("DataEC"), QStringLiteral("ContanteEuro") });
        finanziario.fieldByName(QStringLiteral("Ragioneria")).setValue(1);
        finanziario.fieldByName(QStringLiteral("CausaleMastrino")).setValue(testata.causaleMastrino);
        // A transfer's amount travels in ContanteEuro alone; the other three are set to 0
        // explicitly.
        finanziario.fieldByName(QStringLiteral("ContanteLire")).setValue(0);
        finanziario.fieldByName(QStringLiteral("AssegnoLire")).setValue(0);
        finanziario.fieldByName(QStringLiteral("AssegnoEuro")).setValue(0);
        finanziario.post();
    }
}

} // namespace

void ScriviChiaveRegistrazione(Table& riga, const TestataRegistrazione& testata)
{
    riga.fieldByName(QStringLiteral("Cassa")).setValue(testata.cassa);
    riga.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(testata.numero);
    riga.fieldByName(QStringLiteral("DataRegistrazione")).setValue(testata.data);
}

int NumeroRegistrazioneBloccato(Table& agenzia, int cassa)
{
    // Closing first drops whatever an earlier opening had read, so the counter is taken afresh
    // under the lock.
    agenzia.close();
    agenzia.open();
    agenzia.firstLocked();
    if (agenzia.isEmpty()) {
        agenzia.close();
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("La tabella %1 non contiene il record dell'agenzia").arg(agenzia.tableName()));
    }
    // A counter of 41 gives 42, but the record keeps 41 until AvanzaNumeroRegistrazione stores the
    // 42.
    return agenzia.fieldByName(campoNumRegCassa(cassa)).asInteger() + 1;
}

// Edits the row the table stands on, so it must follow NumeroRegistrazioneBloccato on the same
// table and desk. It stores numero as given, without adding one.
void AvanzaNumeroRegistrazione(Table& agenzia, int cassa, int numero)
{
    agenzia.edit();
    agenzia.fieldByName(campoNumRegCassa(cassa)).setValue(numero);
    agenzia.post();
    agenzia.close();
}

TestataRegistrazione ScriviMovimento(Table& movimentiTmp, Table& movimenti, int numero, double totale)
{
    // One reading for both fields: two readings across midnight could pair the old date with a
    // time just after 00:00.
    const QDateTime adesso = QDateTime::currentDateTime();
    movimenti.open();
    movimenti.append();
    // Expects movimentiTmp already open on its row. DataRegistrazione is the header's date, while
    // DataOperazione below comes from the clock.
    copia(movimentiTmp, movimenti,
        { QStringLiteral("Cassa"), QStringLiteral("DataRegistrazione"), QStringLiteral("Agente"),
            QStringLiteral("Zona"), QStringLiteral("CausaleMastrino"), QStringLiteral("CausaleC"),
            QStringLiteral("ImpR"), QStringLiteral("AliR"), QStringLiteral("DescrizioneOperazione") });
    movimenti.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(numero);
    movimenti.fieldByName(QStringLiteral("TotaleOperazione")).setValue(totale);
    movimenti.fieldByName(QStringLiteral("DataOperazione")).setValue(adesso.date());
    movimenti.fieldByName(QStringLiteral("OraOperazione")).setValue(adesso.time());
    movimenti.fieldByName(QStringLiteral("Storno")).setValue(false);
    movimenti.fieldByName(QStringLiteral("Stornato")).setValue(false);
    movimenti.post();
    // Read from the archive row, not the work row, so later rows repeat the key as Movimenti holds
    // it.
    return LeggiTestata(movimenti);
}

TestataRegistrazione LeggiTestata(Table& movimenti)
{
    TestataRegistrazione testata;
    testata.cassa = movimenti.fieldByName(QStringLiteral("Cassa")).asInteger();
    testata.numero = movimenti.fieldByName(QStringLiteral("NumeroRegistrazione")).asInteger();
    testata.data = movimenti.fieldByName(QStringLiteral("DataRegistrazione")).asDate();
    testata.causaleMastrino = movimenti.fieldByName(QStringLiteral("CausaleMastrino")).asString();
    testata.agente = movimenti.fieldByName(QStringLiteral("Agente")).asString();
    return testata;
}

void ScriviToken(Table& token, const QString& valore, const TestataRegistrazione& testata)
{
    token.open();
    token.append();
    token.fieldByName(QStringLiteral("Token")).setValue(valore);
    ScriviChiaveRegistrazione(token, testata);
    token.post();
    token.close();
}

std::optional<TestataRegistrazione> RegistrazioneDelToken(Table& token, Table& movimenti, const QString& valore)
{
    token.open();
    // A token not found is the usual case: the table then reads no row.
    if (!token.findKey({ valore })) {
        token.close();
        return std::nullopt;
    }
    // Taken out before the token table closes, in the order in which findKey on Movimenti receives
    // them.
    const QVariantList chiave { token.fieldByName(QStringLiteral("Cassa")).value(),
        token.fieldByName(QStringLiteral("NumeroRegistrazione")).value(),
        token.fieldByName(QStringLiteral("DataRegistrazione")).value() };
    token.close();
    movimenti.open();
    // A token whose registration is absent raises an error, because an empty result would tell the
    // caller that nothing was booked under it.
    if (!movimenti.findKey(chiave))
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("La registrazione numero %1 del token %2 non è in archivio")
                .arg(chiave.at(1).toInt())
                .arg(valore));
    const TestataRegistrazione testata = LeggiTestata(movimenti);
    movimenti.close();
    return testata;
}

void ScriviFinanziario(
    Table& cassettoTmp, Table& finanziarioTmp, Table& finanziario, const TestataRegistrazione& testata)
{
    finanziario.open();
    // From here appended rows are held until writeHeldRows, which must therefore come before
    // close. With an empty drawer and no transfers, none is held.
    finanziario.holdAppends();
    scriviCassetto(cassettoTmp, finanziario, testata);
    scriviBonifici(finanziarioTmp, finanziario, testata);
    finanziario.writeHeldRows();
    finanziario.close();
}

void ScriviAssegni(Table& assegniTmp, Table& assegni, const TestataRegistrazione& testata)
{
    assegni.open();
    assegniTmp.open();
    assegni.holdAppends();
    for (assegniTmp.first(); !assegniTmp.eof(); assegniTmp.next()) {
        assegni.append();
        ScriviChiaveRegistrazione(assegni, testata);
        copia(assegniTmp, assegni,
            { QStringLiteral("ABI"), QStringLiteral("CAB"), QStringLiteral("NumeroAssegno"),
                QStringLiteral("TipoPagamento"), QStringLiteral("DataAssegno"), QStringLiteral("Banca"),
                QStringLiteral("Filiale"), QStringLiteral("ImportoLire"), QStringLiteral("ImportoEuro") });
        // Set here as the text 0 for every cheque, not copied from the work row.
        assegni.fieldByName(QStringLiteral("FlagDistinta")).setValue(QStringLiteral("0"));
        assegni.post();
    }
    assegni.writeHeldRows();
    assegni.close();
}

} // namespace orvane
