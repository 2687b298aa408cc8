/*
 * Books a day of till work into a Telmar archive and supplies the CSV lines a journal of that day
 * must give. preparaGiornata fills the demo archive, books three agent advances and one agent
 * statement through the posting modules, then adds rows of another till and another day directly
 * to the tables. csvAtteso states the same bookings, numbered 121 to 124, as text with their
 * totals, so a changed amount has to be changed in both. aggiungiRegistrazioni stands apart and
 * adds plain bookings in bulk.
 */
#include "GiornaleDiProva.h"

#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "archive/ArchiveDemo.h"
#include "archive/Table.h"
#include "archive/Transaction.h"

#include <QTest>

namespace orvane::test {

namespace {

// Fills the header fields of the pending movement and does not post it; ScriviRegistrazione
// follows once the amounts are in. An empty agente leaves the field untouched instead of storing
// an empty text.
void testata(ModuloDatiCassa& dm, const QString& causale, const QString& descrizione, const QString& agente = {})
{
    Table& movimento = dm.TbMovimentiTmp();
    movimento.fieldByName("CausaleMastrino").setValue(causale);
    movimento.fieldByName("DescrizioneOperazione").setValue(descrizione);
    if (!agente.isEmpty())
        movimento.fieldByName("Agente").setValue(agente);
}

void assegnoInLire(ModuloDatiCassa& dm, const QString& numero, double lire)
{
    Table& assegni = dm.TbAssegniTmp();
    assegni.open();
    // A row already being inserted is used as it is; appending again would start a second one.
    if (assegni.state() != Table::State::Insert)
        assegni.append();
    assegni.fieldByName("ABI").setValue("0902");
    assegni.fieldByName("CAB").setValue("02401");
    assegni.fieldByName("NumeroAssegno").setValue(numero);
    assegni.fieldByName("TipoPagamento").setValue("C");
    assegni.fieldByName("ImportoLire").setValue(lire);
    assegni.post();
}

void prenotaAnticipi(Session& session)
{
    PostazioneVellor vellor(session);
    vellor.avvia();
    TDmVellor& dm = vellor.dm;

    testata(dm, "MO34", "SALDO ESPOSITO");
    vellor.segna("00023456", "0000000001");
    // Cash and cheque make up the amount: 180.50 + 300 = 480.50. The cheque counts in the drawer's
    // total and is also entered on its own in the next line.
    mettiInCassetto(dm, 0, 180.5, 0, 300);
    aggiungiAssegno(dm, "0901", "02400", "000123456789", 300);
    QVERIFY(dm.ScriviRegistrazione(TDmVellor::Quadrata, 480.5, 0));

    // 200.000 lire are 103,29 euro: 7,29 euro of change.
    testata(dm, "MO34", "SALDO COLOMBO");
    vellor.segna("00045678", "0000000001");
    mettiInCassetto(dm, 200000, 0, 0, 0);
    // Change leaves the drawer, so it is negative: 103.29 - 7.29 = 96, the amount of the receipt.
    // The journal shows -7,29 euro beside the 200000 lire.
    dm.AggiungiRestoAlCassetto(-7.29);
    QVERIFY(dm.ScriviRegistrazione(TDmVellor::Resto, 96, -7.29));

    testata(dm, "MO34", "SALDO RUSSO");
    vellor.segna("00034567", "0000000001");
    // The transfer brings 1200 of the 1210 due; the remaining 10 are passed as the amount to
    // offset and appear in the journal as an outgoing AGEN line.
    aggiungiBonifico(dm, "090102400", "000000012345", 1200);
    QVERIFY(dm.ScriviRegistrazione(TDmVellor::Compensa, 1210, 10));
}

// 500 in premiums, 50 of expenses; 400 euro and 50.000 lire (25,82 euro)
// came in, and the operator forced the 24,18 missing.
void prenotaRendiconto(Session& session)
{
    PostazioneRastin rastin(session);
    // The screen's fields are set before avvia; the header below repeats the same two values and
    // adds the agent.
    rastin.schermo.causale = "MO02";
    rastin.schermo.descrizione = "RENDICONTO ZONA 0001";
    rastin.avvia();
    TDmRendiconti& dm = rastin.dm;
    testata(dm, "MO02", "RENDICONTO ZONA 0001", "0010");
    rastin.importi("PREM", "500", "");
    rastin.importi("SPES", "", "50");
    mettiInCassetto(dm, 0, 400, 50000, 0);
    // This is the cheque behind the 50000 lire put in the drawer above; the two amounts must
    // agree.
    assegnoInLire(dm, "000000000777", 50000);
    QVERIFY(dm.ScriviRegistrazione(450));
}

// Writes straight to the four tables, without the posting modules, one row in each under the same
// Cassa, number and date. A journal that fails to filter one of the tables would show its row.
void registrazioneDiretta(Session& session, int cassa, int numero, const QDate& data, double totale)
{
    aggiungiRiga(session, aliasTelmar, "Movimenti",
        { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", data },
            { "CausaleMastrino", "MO10" }, { "DescrizioneOperazione", "ALTRA CASSA O ALTRO GIORNO" },
            { "TotaleOperazione", totale } });
    aggiungiRiga(session, aliasTelmar, "Colonne",
        { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", data },
            { "Colonna", "SINI" }, { "Polizza", "00000000" }, { "Quietanza", "0000000000" },
            { "ColonnaUscita", totale } });
    // The column row is an outgoing amount, so the cash has the opposite sign: 99.99 out gives
    // -99.99.
    aggiungiRiga(session, aliasTelmar, "Finanziario",
        { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", data },
            { "ABICAB", "000000001" }, { "NumeroCC", "00000000000000000000" }, { "ContanteEuro", -totale } });
    aggiungiRiga(session, aliasTelmar, "Assegni",
        { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", data },
            { "NumeroAssegno", "999" } });
}

} // namespace

void preparaGiornata(Session& session)
{
    // The demo archive comes first, as the bookings mark receipts and name an agent that must
    // exist by then.
    fillDemoArchive(session);
    prenotaAnticipi(session);
    prenotaRendiconto(session);
    const QDate oggi = QDate::currentDate();
    // Number 121 repeats a booking of till 1 today, and 122 below one of today on yesterday's
    // date. Till or date alone sets them apart, so neither may appear in csvAtteso.
    registrazioneDiretta(session, 2, 121, oggi, 99.99);
    registrazioneDiretta(session, 1, 122, oggi.addDays(-1), 88.88);
}

QStringList csvAtteso(const QDate& data, const QString& descrizioneCompensazione)
{
    const QString d = data.toString("dd/MM/yyyy");
    // The totals follow from the lines above them: AGEN 480.50 + 96 + 1210 = 1786.50, cash 180.50
    // - 7.29 + 400 = 573.21. Lire stay apart with their value in euro. The forced difference is
    // 450 - 400 - 25.82 = 24.18.
    QStringList righe {
        "Cassa;Data;Tipo;Numero;Causale;DescrizioneCausale;Descrizione;Riferimento;Colonna;DescrizioneColonna;"
        "Entrata;Uscita;Euro;Lire;ControvaloreEuro;Quantita;Conto;Differenza",
        "1;D;Registrazione;00121;MO34;RECUPERO ANTICIPI DA AGENTI;SALDO ESPOSITO;Polizza 00023456;;;;;480,50;;;;;",
        "1;D;Colonna;00121;;;ESPOSITO ANNA;00023456/0000000001;AGEN;CONTO AGENTI;480,50;0,00;;;;;;",
        "1;D;Contanti;00121;;;;;;;;;180,50;0;;;;",
        "1;D;Assegni;00121;;;;;;;;;300,00;0;;1;;",
        "1;D;Registrazione;00122;MO34;RECUPERO ANTICIPI DA AGENTI;SALDO COLOMBO;Polizza 00045678;;;;;96,00;;;;;",
        "1;D;Colonna;00122;;;COLOMBO SARA;00045678/0000000001;AGEN;CONTO AGENTI;96,00;0,00;;;;;;",
        "1;D;Contanti;00122;;;;;;;;;-7,29;200000;;;;",
        "1;D;Registrazione;00123;MO34;RECUPERO ANTICIPI DA AGENTI;SALDO RUSSO;Polizza 00034567;;;;;1210,00;;;;;",
        "1;D;Colonna;00123;;;RUSSO LUIGI;00034567/0000000001;AGEN;CONTO AGENTI;1210,00;0,00;;;;;;",
        "1;D;Colonna;00123;;;" + descrizioneCompensazione + ";;AGEN;CONTO AGENTI;0,00;10,00;;;;;;",
        "1;D;Bonifico;00123;;;C/C ORDINARIO BANCA DEL RENO;;;;;;1200,00;;;;090102400/000000012345;",
        "1;D;Registrazione;00124;MO02;INCASSO RENDICONTO AGENTE;RENDICONTO ZONA 0001;Agente 0010 ROSSI MARIO;;;;;"
        "450,00;;;;;",
        "1;D;Colonna;00124;;;RENDICONTO ZONA 0001;;PREM;PREMI INCASSATI;500,00;0,00;;;;;;",
        "1;D;Colonna;00124;;;RENDICONTO ZONA 0001;;SPES;SPESE DI AGENZIA;0,00;50,00;;;;;;",
        "1;D;Contanti;00124;;;;;;;;;400,00;0;;;;",
        "1;D;Assegni;00124;;;;;;;;;0,00;50000;;1;;",
        "1;D;Totale colonna;;;;;;AGEN;CONTO AGENTI;1786,50;10,00;;;;;;",
        "1;D;Totale colonna;;;;;;PREM;PREMI INCASSATI;500,00;0,00;;;;;;",
        "1;D;Totale colonna;;;;;;SPES;SPESE DI AGENZIA;0,00;50,00;;;;;;",
        "1;D;Totale contanti;;;;;;;;;;573,21;200000;103,29;;;",
        "1;D;Totale assegni;;;;;;;;;;300,00;50000;25,82;2;;",
        "1;D;Totale bonifici conto;;;;C/C ORDINARIO BANCA DEL RENO;;;;;;1200,00;;;;090102400/000000012345;",
        "1;D;Totale bonifici;;;;;;;;;;1200,00;;;;;",
        "1;D;Registrazioni;;;;;;;;;;;;;4;;",
        "1;D;Squadratura forzata;00124;;;RENDICONTO ZONA 0001;;;;;;450,00;;;;;24,18",
    };
    // D stands for the date in the second field. The heading is left alone, since ";Data;" does
    // not contain ";D;".
    for (QString& riga : righe)
        riga.replace(";D;", ";" + d + ";");
    return righe;
}

// Adds quante bookings numbered from primo on: 200 and 3 give 200, 201 and 202. The numbers must
// be free for till 1 on that date; with quante 0 nothing is added.
void aggiungiRegistrazioni(Session& session, const QDate& data, int primo, int quante)
{
    // One transaction spans the three tables and the whole loop, so the bookings are committed
    // together and not one by one.
    Transaction transazione(session.database(aliasTelmar));
    Table movimenti(session, aliasTelmar, "Movimenti");
    Table colonne(session, aliasTelmar, "Colonne");
    Table finanziario(session, aliasTelmar, "Finanziario");
    movimenti.open();
    colonne.open();
    finanziario.open();
    for (int numero = primo; numero < primo + quante; ++numero) {
        movimenti.append();
        movimenti.fieldByName("Cassa").setValue(1);
        movimenti.fieldByName("NumeroRegistrazione").setValue(numero);
        movimenti.fieldByName("DataRegistrazione").setValue(data);
        movimenti.fieldByName("CausaleMastrino").setValue("MO01");
        movimenti.fieldByName("DescrizioneOperazione").setValue(QStringLiteral("RENDICONTO %1").arg(numero));
        // The same 10.0 goes into the total, the incoming column and the cash, which keeps each
        // booking balanced.
        movimenti.fieldByName("TotaleOperazione").setValue(10.0);
        movimenti.post();
        colonne.append();
        colonne.fieldByName("Cassa").setValue(1);
        colonne.fieldByName("NumeroRegistrazione").setValue(numero);
        colonne.fieldByName("DataRegistrazione").setValue(data);
        colonne.fieldByName("Colonna").setValue("PREM");
        colonne.fieldByName("ColonnaEntrata").setValue(10.0);
        colonne.post();
        finanziario.append();
        finanziario.fieldByName("Cassa").setValue(1);
        finanziario.fieldByName("NumeroRegistrazione").setValue(numero);
        finanziario.fieldByName("DataRegistrazione").setValue(data);
        finanziario.fieldByName("ABICAB").setValue("000000001");
        finanziario.fieldByName("NumeroCC").setValue("00000000000000000000");
        finanziario.fieldByName("ContanteEuro").setValue(10.0);
        finanziario.post();
    }
    transazione.commit();
}

} // namespace orvane::test
