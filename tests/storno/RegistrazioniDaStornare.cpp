/*
 * Books two sample registrations through the posting data modules, adds ledger rows by hand, and
 * reads the archive back as rows and whole cents for comparison. Each booking starts a station on
 * the session it is given, fills in amounts and drawer, then writes, so the archive must already
 * be prepared. The result stays in the session's archives, where the reading helpers pick it up.
 */
#include "storno/RegistrazioniDaStornare.h"

#include "archive/Aliases.h"

#include <QTest>

#include <cmath>

namespace orvane::test {

void registraSaldoVellor(Session& session)
{
    aggiungiTitolo(session, aliasTelmar, "00000001", "0000000001", 100, "ROSSI");
    aggiungiTitolo(session, aliasTelmarStorico, "00000001", "0000000001", 100, "ROSSI");
    aggiungiTitolo(session, aliasTelmarStorico, "00000004", "0000000001", 25, "NERI");
    PostazioneVellor vellor(session);
    vellor.avvia();
    vellor.dm.TbMovimentiTmp().fieldByName("CausaleMastrino").setValue("MO34");
    vellor.dm.TbMovimentiTmp().fieldByName("DescrizioneOperazione").setValue("SALDO ROSSI");
    vellor.segna("00000001", "0000000001");
    vellor.segna("00000004", "0000000001");
    mettiInCassetto(vellor.dm, 0, 50, 30000, 0);
    aggiungiAssegno(vellor.dm, "3069", "01600", "123456", 75);
    // The receipts make 100 + 25 = 125, matched by 50 in cash and the cheque of 75.
    QVERIFY(vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, 125, 0));
    // The number is computed, not read back: these rows belong to the posting above only if it is
    // the first after the counter's starting value.
    aggiungiCoge(session, contatoreIniziale + 1, "D", 125, 0, 0);
    aggiungiCoge(session, contatoreIniziale + 1, "A", 0, 125, 0);
}

void registraRendicontoRastin(Session& session)
{
    PostazioneRastin rastin(session);
    rastin.avvia();
    rastin.importi("AGEN", "200", "");
    rastin.importi("BOLL", "", "20");
    rastin.compensazione(7.5);
    mettiInCassetto(rastin.dm, 0, 172.5, 0, 0);
    // 200 in less 20 out leaves 180, made up of 172.50 in cash and the 7.50 compensated.
    QVERIFY(rastin.dm.ScriviRegistrazione(180));
}

void aggiungiCoge(Session& session, int numero, const QString& daAv, double entrata, double uscita, int flag)
{
    aggiungiRiga(session, aliasTelmar, "Coge",
        { { "Cassa", 1 }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", dataDiLavoro() },
            { "Conto", "01020030" }, { "Causale", "INC" }, { "DaAvConto", daAv },
            { "DaAvContropartita", daAv == "D" ? "A" : "D" }, { "ImportoEntrata", entrata },
            { "ImportoUscita", uscita }, { "Contropartita", "05010001" }, { "Flag", flag } });
}

QList<Righe> istantanea(Session& session)
{
    QList<Righe> tabelle;
    // The order is fixed, so two snapshots compare table by table.
    for (const char* tabella : { "Movimenti", "Colonne", "Finanziario", "Assegni", "Coge", "CogeVariazioni", "Titoli",
             "SaldiStorico", "Storni", "AgganciInSospeso", "IntestazioneAgenzia" })
        tabelle.append(leggiRighe(session, aliasTelmar, tabella));
    tabelle.append(leggiRighe(session, aliasTelmarStorico, "Titoli"));
    return tabelle;
}

qint64 centesimi(const Righe& righe, const QString& campo)
{
    qint64 somma = 0;
    // Rounding each row before adding keeps binary fractions out of the sum, and llround treats
    // both signs alike: 7.5 gives 750, -7.5 gives -750. A missing field counts as 0.
    for (const QVariantMap& riga : righe)
        somma += std::llround(riga.value(campo).toDouble() * 100);
    return somma;
}

} // namespace orvane::test
