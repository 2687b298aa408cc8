/*
 * Builds a small consistent archive, damages it in one known way and compares the lines reported
 * by VerificaArchivio with the expected ones. registrazioneIntegra() writes the consistent state,
 * and danni() pairs each damage with its lines; the data functions cross those cases with both
 * engines. Problems come back from Esegui(), while warnings are read from Avvisi() after it has
 * run. The check reads through a second session, so it sees only what the first one has stored.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "verifica/VerificaArchivio.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <functional>

using namespace orvane;
using namespace orvane::test;

namespace {

// Fixed, because the expected texts spell it out: 14/12/2026 here, and 05/12/2026 for the receipts
// dated nine days earlier.
const QDate giorno(2026, 12, 14);

using Valori = QList<QPair<const char*, QVariant>>;

// Adds one row through the Table class. The pairs are set in order, so a later pair for the same
// field wins: altraChiave() followed by NumeroRegistrazione 7 stores 7, not 6. Several damages
// rely on this to vary a key.
void aggiungi(Session& session, const QString& tabella, const Valori& valori, const QString& alias = aliasTelmar)
{
    Table table(session, alias, tabella);
    table.open();
    table.append();
    for (const auto& [campo, valore] : valori)
        table.fieldByName(QLatin1String(campo)).setValue(valore);
    table.post();
}

// Runs plain SQL for what aggiungi() cannot do: changing or deleting rows and dropping tables or
// indexes.
void esegui(Session& session, const QString& sql, const QString& alias = aliasTelmar)
{
    session.database(alias).execute(sql);
}

// One registration as the posting writes it: two settled receipts and the
// agent compensation row, the drawer with cash and cheques, a bank transfer,
// one cheque and one ledger row; a third receipt still open.
void registrazioneIntegra(Session& session)
{
    // The counter of desk 1 equals the highest number booked below, 7. One less is already a
    // problem, as the counter case shows with 6.
    aggiungi(session, "IntestazioneAgenzia",
        { { "CassaOperativa", 1 }, { "NumRegCassa1", 7 }, { "NumRegCassa2", 0 }, { "DataDiLavoro", giorno } });
    // The total of 300.10 has to agree with the column rows, 200.05 + 100.05. The money rows add
    // up to it as well: 150 cash, 50 in cheques and 100.10 by transfer.
    aggiungi(session, "Movimenti",
        { { "Cassa", 1 }, { "NumeroRegistrazione", 7 }, { "DataRegistrazione", giorno }, { "CausaleMastrino", "MO34" },
            { "TotaleOperazione", 300.10 }, { "DescrizioneOperazione", "SALDO ANTICIPI" }, { "Storno", false },
            { "Stornato", false } });
    // These three fields tie the rows of the other tables to the registration in Movimenti.
    const Valori chiave { { "Cassa", 1 }, { "NumeroRegistrazione", 7 }, { "DataRegistrazione", giorno } };
    aggiungi(session, "Colonne",
        chiave
            + Valori { { "Colonna", "AGEN" }, { "Polizza", "00000001" }, { "Quietanza", "0000000001" },
                { "ColonnaEntrata", 200.05 } });
    aggiungi(session, "Colonne",
        chiave
            + Valori { { "Colonna", "AGEN" }, { "Polizza", "00000002" }, { "Quietanza", "0000000001" },
                { "ColonnaEntrata", 100.05 } });
    // The compensation row carries an outgoing 15.0 under a policy and receipt of nines. The two
    // receipts alone make up 300.10, so this row must not count against the total, or the whole
    // archive would be reported.
    aggiungi(session, "Colonne",
        chiave
            + Valori { { "Colonna", "AGEN" }, { "Polizza", "99999999" }, { "Quietanza", "9999999999" },
                { "ColonnaUscita", 15.0 } });
    // The receipts keep the key of an earlier registration, number 3, which has no row in
    // Movimenti and is not reported for that. What links them to their settlement is the policy
    // and receipt number in an AGEN row of Colonne. The first two have such a row and outcome I;
    // the third has none and stays A.
    for (const char* polizza : { "00000001", "00000002", "00000003" })
        aggiungi(session, "Titoli",
            { { "Cassa", 1 }, { "NumeroRegistrazione", 3 }, { "DataRegistrazione", giorno.addDays(-9) },
                { "Polizza", polizza }, { "Quietanza", "0000000001" },
                { "Esito", QByteArray(polizza) == "00000003" ? "A" : "I" } });
    // The drawer row is recognised by ABICAB 000000001 and must have an account of twenty zeros.
    aggiungi(session, "Finanziario",
        chiave
            + Valori { { "ABICAB", "000000001" }, { "NumeroCC", "00000000000000000000" }, { "Ragioneria", 1 },
                { "ContanteEuro", 150.0 }, { "AssegnoEuro", 50.0 } });
    // A transfer holds its amount in ContanteEuro alone; lire cash or cheques here would be a
    // problem.
    aggiungi(session, "Finanziario",
        chiave
            + Valori { { "ABICAB", "306901600" }, { "NumeroCC", "000000000001" }, { "Ragioneria", 1 },
                { "ContanteLire", 0 }, { "ContanteEuro", 100.10 }, { "AssegnoLire", 0 }, { "AssegnoEuro", 0 } });
    // The single cheque of 50.0 matches the AssegnoEuro amount of the drawer row.
    aggiungi(session, "Assegni",
        chiave
            + Valori { { "ABI", "3069" }, { "CAB", "01600" }, { "NumeroAssegno", "1" }, { "FlagDistinta", "0" },
                { "ImportoEuro", 50.0 } });
    aggiungi(session, "Coge", chiave + Valori { { "Conto", "20050000" }, { "ImportoEntrata", 300.10 } });
}

// The key of a registration that was never booked.
Valori altraChiave()
{
    // Number 6 lies below the counter's 7, so rows added under this key do not also set off the
    // counter problem.
    return { { "Cassa", 1 }, { "NumeroRegistrazione", 6 }, { "DataRegistrazione", giorno } };
}

// danneggia receives an archive already filled by registrazioneIntegra(). problemi lists the lines
// in the order the check gives them, side effects included, and may still hold the %3 and %4
// placeholders.
struct Danno {
    const char* nome;
    std::function<void(Session&)> danneggia;
    QStringList problemi;
};

// The registration named here is the receipt's own, number 3, not the one that settled it; only
// the policy varies.
const QString quietanzaSenzaColonna = QStringLiteral(
    "Quietanza 0000000001 della polizza %1 (registrazione Cassa 1, registrazione 00003 del 05/12/2026): esito \"I\" "
    "ma nessuna riga AGEN in Colonne che la salda");

// The unique index of a table's primary key, missing in the archive; the
// archive's description (%3) is filled in by the case.
const QString indiceMancante = QStringLiteral(
    "Archivio %3: manca l'indice univoco %1 della tabella %2: due righe potrebbero avere la stessa chiave "
    "(ricrearlo con orvane-admin init)");

// A table missing from an archive; the archive's description is %3 for the
// archive, %4 for the historical one, filled in by the case.
const QString tabellaMancante = QStringLiteral("Archivio %2: manca la tabella %1");

// Each damage the check names, done to the whole registration, and the
// lines that report it.
const QList<Danno>& danni()
{
    // Built once, on the first call, so an index into the list means the same case in the data
    // function and in the test. One damage can cause several lines: deleting the rows of Colonne
    // leaves the registration without them and also leaves two settled receipts without their AGEN
    // row. Where two arguments go to arg() together, they are replaced in one pass, so a "%3"
    // passed as text survives until the test fills it in.
    static const QList<Danno> elenco {
        { "registration without column rows", [](Session& s) { esegui(s, "delete from Colonne"); },
            { "Cassa 1, registrazione 00007 del 14/12/2026: nessuna riga in Colonne per un totale di 300,10",
                quietanzaSenzaColonna.arg("00000001"), quietanzaSenzaColonna.arg("00000002") } },
        { "column rows short of the total",
            [](Session& s) { esegui(s, "delete from Colonne where Polizza = '00000002'"); },
            { "Cassa 1, registrazione 00007 del 14/12/2026: le righe di Colonne danno 200,05, il totale della "
              "registrazione è 300,10",
                quietanzaSenzaColonna.arg("00000002") } },
        { "column rows a cent short of the total",
            [](Session& s) { esegui(s, "update Colonne set ColonnaEntrata = 100.04 where Polizza = '00000002'"); },
            { "Cassa 1, registrazione 00007 del 14/12/2026: le righe di Colonne danno 300,09, il totale della "
              "registrazione è 300,10" } },
        { "drawer row on another account",
            [](Session& s) { esegui(s, "update Finanziario set NumeroCC = '1' where ABICAB = '000000001'"); },
            { "Cassa 1, registrazione 00007 del 14/12/2026: la riga del cassetto in Finanziario ha il conto \"1\" "
              "invece di venti zeri" } },
        { "drawer row without amounts",
            [](Session& s) {
                // Both amounts go to zero while the cheque row stays, and only the drawer row is
                // reported.
                esegui(s, "update Finanziario set ContanteEuro = 0, AssegnoEuro = 0 where ABICAB = '000000001'");
            },
            { "Cassa 1, registrazione 00007 del 14/12/2026: la riga del cassetto in Finanziario non ha alcun "
              "importo" } },
        { "two drawer rows",
            [](Session& s) {
                // The second drawer row has the right account and an amount, in lire, so that the
                // number of drawer rows is the only thing wrong.
                aggiungi(s, "Finanziario",
                    altraChiave()
                        + Valori { { "NumeroRegistrazione", 7 }, { "ABICAB", "000000001" },
                            { "NumeroCC", "00000000000000000000" }, { "ContanteLire", 1000.0 } });
            },
            { "Cassa 1, registrazione 00007 del 14/12/2026: 2 righe del cassetto in Finanziario invece di una" } },
        { "bank transfer with cheques",
            [](Session& s) { esegui(s, "update Finanziario set AssegnoEuro = 5 where ABICAB = '306901600'"); },
            { "Cassa 1, registrazione 00007 del 14/12/2026: il bonifico sul conto \"000000000001\" in Finanziario ha "
              "contanti in lire o assegni" } },
        { "column row without its registration",
            [](Session& s) {
                // The column is PREM, not AGEN, so the row settles no receipt and only the absent
                // registration is reported.
                aggiungi(s, "Colonne", altraChiave() + Valori { { "Colonna", "PREM" }, { "ColonnaEntrata", 5.0 } });
            },
            { "Cassa 1, registrazione 00006 del 14/12/2026: 1 riga in Colonne senza la registrazione in Movimenti" } },
        { "money row without its registration",
            [](Session& s) {
                // The ABICAB is that of a transfer, which keeps the drawer rules out of this case.
                aggiungi(
                    s, "Finanziario", altraChiave() + Valori { { "ABICAB", "306901600" }, { "ContanteEuro", 5.0 } });
            },
            { "Cassa 1, registrazione 00006 del 14/12/2026: 1 riga in Finanziario senza la registrazione in "
              "Movimenti" } },
        { "cheque without its registration",
            [](Session& s) {
                aggiungi(s, "Assegni", altraChiave() + Valori { { "NumeroAssegno", "9" } });
            },
            { "Cassa 1, registrazione 00006 del 14/12/2026: 1 riga in Assegni senza la registrazione in Movimenti" } },
        { "ledger row without its registration",
            [](Session& s) {
                aggiungi(s, "Coge", altraChiave() + Valori { { "Conto", "20050000" } });
            },
            { "Cassa 1, registrazione 00006 del 14/12/2026: 1 riga in Coge senza la registrazione in Movimenti" } },
        { "counter behind the numbers booked",
            [](Session& s) { esegui(s, "update IntestazioneAgenzia set NumRegCassa1 = 6"); },
            { "Cassa 1: il contatore NumRegCassa1 vale 6, meno del numero più alto registrato, 7" } },
        { "agency record missing", [](Session& s) { esegui(s, "delete from IntestazioneAgenzia"); },
            { "Manca il record dell'agenzia in IntestazioneAgenzia" } },
        { "desk without a counter",
            [](Session& s) {
                // The key becomes desk 7, number 6. With a total of zero the registration needs no
                // column rows, which leaves the absent counter as the only problem.
                aggiungi(s, "Movimenti", altraChiave() + Valori { { "Cassa", 7 }, { "TotaleOperazione", 0.0 } });
            },
            { "Cassa 7: ha registrazioni fino al numero 6 ma nessun contatore NumRegCassa7" } },
        { "two registrations with one key",
            [](Session& s) {
                // The index has to go first, since it would refuse the duplicate row; its absence
                // is therefore reported along with the duplicate.
                esegui(s, "drop index Movimenti_pk");
                // The total repeats 300.10 because both registrations share the same column rows;
                // another amount would add a mismatch to the report.
                aggiungi(s, "Movimenti",
                    altraChiave() + Valori { { "NumeroRegistrazione", 7 }, { "TotaleOperazione", 300.10 } });
            },
            { indiceMancante.arg("Movimenti_pk", "Movimenti"),
                "Cassa 1, registrazione 00007 del 14/12/2026: 2 registrazioni con la stessa chiave in Movimenti" } },
        { "unique index dropped", [](Session& s) { esegui(s, "drop index Titoli_pk"); },
            { indiceMancante.arg("Titoli_pk", "Titoli") } },
        { "table missing", [](Session& s) { esegui(s, "drop table Assegni"); },
            { tabellaMancante.arg("Assegni", "%3") } },
        { "historical table missing", [](Session& s) { esegui(s, "drop table Titoli", aliasTelmarStorico); },
            { tabellaMancante.arg("Titoli", "%4") } },
        { "one number on two dates",
            [](Session& s) {
                // Only the date differs from the whole registration, so the unique index accepts
                // the row and the number 7 appears twice. The zero total again avoids a complaint
                // about column rows.
                aggiungi(s, "Movimenti",
                    altraChiave()
                        + Valori { { "NumeroRegistrazione", 7 }, { "DataRegistrazione", giorno.addDays(-1) },
                            { "TotaleOperazione", 0.0 } });
            },
            { "Cassa 1: il numero 00007 è usato da 2 registrazioni con date diverse" } },
        { "receipt settled without its column row",
            [](Session& s) { esegui(s, "update Titoli set Esito = 'I' where Polizza = '00000003'"); },
            { quietanzaSenzaColonna.arg("00000003") } },
        { "receipt settled by two registrations",
            [](Session& s) {
                // The second registration balances by itself, 200.05 against one column row of
                // 200.05. It has no money rows, but that is a warning and does not appear among
                // the problems.
                aggiungi(s, "Movimenti", altraChiave() + Valori { { "TotaleOperazione", 200.05 } });
                // Policy 00000001 is now settled by registration 7 and by registration 6, which
                // gives the count of 2.
                aggiungi(s, "Colonne",
                    altraChiave()
                        + Valori { { "Colonna", "AGEN" }, { "Polizza", "00000001" }, { "Quietanza", "0000000001" },
                            { "ColonnaEntrata", 200.05 } });
            },
            { "Quietanza 0000000001 della polizza 00000001: saldata da 2 registrazioni (righe AGEN in Colonne)" } },
        { "historical receipt recorded as settled there but still an advance",
            [](Session& s) {
                // The settlement record and the historical receipt share this key, which lets the
                // check match one with the other.
                const Valori ricevuta { { "Cassa", 1 }, { "NumeroRegistrazione", 3 },
                    { "DataRegistrazione", giorno.addDays(-9) }, { "Polizza", "00000004" },
                    { "Quietanza", "0000000001" } };
                // Aggiornato true claims that the historical archive already knows of the
                // settlement. With false, as in avvisi(), the same kind of record is a pending
                // update and gives a warning.
                aggiungi(s, "SaldiStorico",
                    ricevuta
                        + Valori { { "CassaSaldo", 1 }, { "NumeroSaldo", 7 }, { "DataSaldo", giorno },
                            { "Aggiornato", true } });
                // The outcome A in the historical archive contradicts the record just added.
                aggiungi(s, "Titoli", ricevuta + Valori { { "Esito", "A" } }, aliasTelmarStorico);
            },
            { "Quietanza 0000000001 della polizza 00000004 (registrazione Cassa 1, registrazione 00003 del "
              "05/12/2026): saldata in archivio, ma nell'archivio storico ha ancora esito \"A\"" } },
    };
    return elenco;
}

} // namespace

// The archive check on a whole registration and on each way of damaging it,
// on SQLite and PostgreSQL, read from a second session as orvane-admin does.
class VerificaArchivioTest : public QObject {
    Q_OBJECT

private slots:
    void archivioIntegro_data()
    {
        QTest::addColumn<Engine>("engine");
        for (Engine engine : { Engine::Sqlite, Engine::Postgres })
            QTest::newRow(qPrintable(engineName(engine))) << engine;
    }

    void archivioIntegro()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        registrazioneIntegra(archivio.session());
        // The session from otherSession() is a temporary that lives until the end of the full
        // statement, so it outlasts the check using it.
        const QStringList problemi = VerificaArchivio(*archivio.otherSession()).Esegui();
        QVERIFY2(problemi.isEmpty(), qPrintable(problemi.join('\n')));
    }

    void archivioDanneggiato_data()
    {
        // The test data carries only the case's index, since the case itself holds a function;
        // archivioDanneggiato() looks it up again in danni().
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("caso");
        for (Engine engine : { Engine::Sqlite, Engine::Postgres }) {
            for (int caso = 0; caso < danni().size(); ++caso)
                QTest::addRow("%s: %s", qPrintable(engineName(engine)), danni()[caso].nome) << engine << caso;
        }
    }

    void archivioDanneggiato()
    {
        QFETCH(Engine, engine);
        QFETCH(int, caso);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        registrazioneIntegra(archivio.session());
        danni()[caso].danneggia(archivio.session());
        // A copy, because the list in danni() is shared by later cases and has to keep its
        // placeholders.
        QStringList attesi = danni()[caso].problemi;
        // The descriptions depend on the archive just created, so they can be filled in only now.
        // Lines without a placeholder stay as they are.
        attesi.replaceInStrings("%3", archivio.session().database(aliasTelmar).description());
        attesi.replaceInStrings("%4", archivio.session().database(aliasTelmarStorico).description());
        // The whole list is compared, so an extra line, a lost one or a different order fails the
        // case as well.
        QCOMPARE(VerificaArchivio(*archivio.otherSession()).Esegui(), attesi);
    }

    // A registration without money and what a booked registration still
    // owes are warnings, not damage.
    void avvisi_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("senzaDenaro");
        for (Engine engine : { Engine::Sqlite, Engine::Postgres }) {
            QTest::addRow("%s: pending settlement and ledger posting", qPrintable(engineName(engine)))
                << engine << false;
            QTest::addRow("%s: registration without money rows", qPrintable(engineName(engine))) << engine << true;
        }
    }

    void avvisi()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, senzaDenaro);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        registrazioneIntegra(archivio.session());
        QStringList attesi;
        if (senzaDenaro) {
            // Finanziario holds the drawer and the transfer, Assegni the cheque. Both are emptied
            // because cheques count as money too, and the registration must be left with none.
            esegui(archivio.session(), "delete from Finanziario");
            esegui(archivio.session(), "delete from Assegni");
            attesi.append("Cassa 1, registrazione 00007 del 14/12/2026: nessuna riga di denaro (cassetto, bonifici o "
                          "assegni) per un totale di 300,10");
        } else {
            const Valori chiave { { "Cassa", 1 }, { "NumeroRegistrazione", 7 }, { "DataRegistrazione", giorno } };
            // The first receipt's settlement by registration 7 has not yet reached the historical
            // archive, which is work still due rather than damage.
            aggiungi(archivio.session(), "SaldiStorico",
                { { "Cassa", 1 }, { "NumeroRegistrazione", 3 }, { "DataRegistrazione", giorno.addDays(-9) },
                    { "Polizza", "00000001" }, { "Quietanza", "0000000001" }, { "CassaSaldo", 1 }, { "NumeroSaldo", 7 },
                    { "DataSaldo", giorno }, { "Aggiornato", false } });
            aggiungi(archivio.session(), "AgganciInSospeso",
                chiave
                    + Valori {
                        { "Progressivo", 1 }, { "Entrata", 200.05 }, { "Descrizione", "ROSSI" }, { "Stato", "S" } });
            // Stato R yields no warning, unlike S in the row before: the expected list names entry
            // 1 only.
            aggiungi(archivio.session(), "AgganciInSospeso",
                chiave
                    + Valori {
                        { "Progressivo", 2 }, { "Entrata", 100.05 }, { "Descrizione", "BIANCHI" }, { "Stato", "R" } });
            // The pending settlement comes before the pending ledger entry, and the comparison
            // depends on that order.
            attesi = QStringList { "Quietanza 0000000001 della polizza 00000001 (registrazione Cassa 1, registrazione "
                                   "00003 del 05/12/2026): saldata, aggiornamento dell'archivio storico in sospeso",
                "Cassa 1, registrazione 00007 del 14/12/2026: aggancio contabile 1 (\"ROSSI\") in sospeso, sarà "
                "riproposto all'avvio della cassa" };
        }
        // Held in a variable because the check is used over several statements and its session
        // must stay alive until Avvisi() has been read.
        const std::unique_ptr<Session> lettura = archivio.otherSession();
        VerificaArchivio verifica(*lettura);
        // Runs before Avvisi() is read, and must find no problem: a warning may not also be
        // counted as damage.
        const QStringList problemi = verifica.Esegui();
        QVERIFY2(problemi.isEmpty(), qPrintable(problemi.join('\n')));
        QCOMPARE(verifica.Avvisi(), attesi);
    }

    // An index whose entries no longer match its table: SQLite's own check
    // reports it, the rest of the check still runs.
    void fileDanneggiato()
    {
        // Only SQLite is used here, since the damage is made directly in its database file.
        TestArchive archivio(Engine::Sqlite);
        registrazioneIntegra(archivio.session());
        const QByteArray file = QFile::encodeName(archivio.params(aliasTelmar).value("PATH") + "/tabelle.sqlite");
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(file.constData(), &db), SQLITE_OK);
        // Rewrites the stored definition of the index so that it names Cognome instead of Esito,
        // while the entries already in it remain those of Esito. The schema table accepts such an
        // update only while writable_schema is on.
        QCOMPARE(sqlite3_exec(db,
                     "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, '(Esito', '(Cognome') "
                     "WHERE name = 'Titoli_IdxEsito'; PRAGMA writable_schema = OFF;",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The direct connection is closed before the check opens its own session, which then reads
        // the altered definition from the file.
        sqlite3_close(db);
        const QStringList problemi = VerificaArchivio(*archivio.otherSession()).Esegui();
        QVERIFY2(!problemi.isEmpty(), "nessun problema trovato");
        // The detail comes from SQLite, so the exact text and the number of lines are left open.
        // Each line must still be an integrity message naming this index, which means that the
        // other checks found nothing.
        for (const QString& problema : problemi)
            QVERIFY2(problema.contains("il controllo di integrità segnala") && problema.contains("Titoli_IdxEsito"),
                qPrintable(problema));
    }
};

// Registered once without an engine, because the tests take it from their data rows or, in
// fileDanneggiato(), fix it themselves.
ORVANE_TEST(VerificaArchivioTest)

#include "tst_VerificaArchivio.moc"
