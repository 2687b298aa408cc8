/*
 * Drives the data modules of two programs against a real archive and checks what ends up in their
 * work tables. A fresh archive is built and prepared before each data row and dropped after it; a
 * test then puts a station (PostazioneVellor or PostazioneRastin) on its session, acts through the
 * module's tables, and mostly reads the result back with leggiRighe, so that stored rows are
 * compared and not the module's own view. Stations are locals of the test and end before cleanup
 * resets the archive they use. The two tests on advances swap in an archive with or without the
 * historical part, and must prepare it again.
 */
#include "ImportiInteri.h"
#include "Orologio.h"
#include "Postazione.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/NomeAccAdd.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Asks about the table without opening it, so the question leaves the table as it was.
bool esiste(Session& session, const QString& tabella)
{
    Table table(session, aliasTelmarLocale, tabella);
    return table.exists();
}

// Gives one text per row, in row order, so a single comparison covers values, order and number of
// rows. A row without that field yields an empty text instead of failing.
QStringList campo(const Righe& righe, const QString& nome)
{
    QStringList valori;
    for (const QVariantMap& riga : righe)
        valori.append(riga.value(nome).toString());
    return valori;
}

} // namespace

// The work tables of the two data modules: when they exist, what a new row
// holds, what is done before and after a row is stored.
class TabelleLavoroTest : public QObject {
    Q_OBJECT

public:
    explicit TabelleLavoroTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // Null outside a test: init fills it and cleanup empties it.
    std::unique_ptr<TestArchive> m_archive;

    // Usable only while an archive exists. The reference belongs to the current archive, so it is
    // asked for anew at each use and not kept across a replacement of m_archive.
    Session& session() { return m_archive->session(); }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivio(session());
    }
    void cleanup() { m_archive.reset(); }

    // Both starting points must lead to the same result: false removes the two tables beforehand,
    // true leaves each with a row in it.
    void workTablesLiveAsLongAsTheModule_data()
    {
        QTest::addColumn<bool>("rimaste");
        QTest::newRow("none there") << false;
        QTest::newRow("left over from a crash, with rows") << true;
    }

    void workTablesLiveAsLongAsTheModule()
    {
        QFETCH(bool, rimaste);
        for (const char* nome : { "CassettoTmp", "Vellor" }) {
            if (rimaste)
                aggiungiRiga(session(), aliasTelmarLocale, nome, { { "Cassa", 1 } });
            else
                Table(session(), aliasTelmarLocale, nome).deleteTable();
            // Confirms the starting point, without which the checks below could pass for the wrong
            // reason.
            QCOMPARE(esiste(session(), nome), rimaste);
        }
        {
            // The inner block sets the life of the module: its closing brace destroys the station,
            // and the checks after it see what the destruction left behind.
            PostazioneVellor vellor(session());
            for (const char* nome : { "CassettoTmp", "Vellor" }) {
                QVERIFY2(esiste(session(), nome), nome);
                // With leftover rows this shows that the module does not take over old contents:
                // the row with Cassa 1 added above must be gone.
                QVERIFY2(leggiRighe(session(), aliasTelmarLocale, nome).isEmpty(), nome);
            }
        }
        QVERIFY(!esiste(session(), "CassettoTmp"));
        QVERIFY(!esiste(session(), "Vellor"));
        {
            // Rastin makes CassettoTmp but not Vellor. This runs after Vellor's station has ended,
            // so a Vellor table found here would be Rastin's doing.
            PostazioneRastin rastin(session());
            QVERIFY(esiste(session(), "CassettoTmp"));
            QVERIFY(!esiste(session(), "Vellor"));
        }
        QVERIFY(!esiste(session(), "CassettoTmp"));
        // MovimentiTmp outlives both stations, unlike the tables that a module makes for itself.
        QVERIFY(esiste(session(), "MovimentiTmp"));
    }

    // Fills the work tables first and then appends a header, to show which contents a new header
    // clears and which it keeps.
    void newHeaderShowsTheNextNumberAndTheWorkingDate()
    {
        // Stored before the station is built, so that this receipt can be the one row expected in
        // Vellor at the end.
        aggiungiTitolo(session(), aliasTelmar, "00000001", "0000000001", 100, "ROSSI");
        PostazioneVellor vellor(session());
        vellor.dm.InizializzaTabelle();
        mettiInCassetto(vellor.dm, 0, 10, 0, 0);
        aggiungiBonifico(vellor.dm, "306901600", "000000123456", 20);
        aggiungiAssegno(vellor.dm, "3069", "01600", "1234567", 30);

        vellor.dm.TbMovimentiTmp().append();

        // The screen gets the number as text padded to five digits, 42 as 00042, while the header
        // field below holds the plain integer.
        QCOMPARE(vellor.schermo.numero, QString("00042"));
        QCOMPARE(vellor.schermo.data, QString("14/12/2026"));
        Table& testata = vellor.dm.TbMovimentiTmp();
        QCOMPARE(testata.fieldByName("Cassa").asInteger(), 1);
        QCOMPARE(testata.fieldByName("NumeroRegistrazione").asInteger(), 42);
        QCOMPARE(testata.fieldByName("DataRegistrazione").asDate(), dataDiLavoro());
        // These three received a row each above; the new header must leave them closed and empty.
        for (Table* tabella :
            { &vellor.dm.TbAssegniTmp(), &vellor.dm.TbCassettoTmp(), &vellor.dm.TbFinanziarioTmp() }) {
            QVERIFY2(!tabella->isOpen(), qPrintable(tabella->tableName()));
            // Read through leggiRighe because the module's own table is closed at this point.
            QVERIFY2(leggiRighe(session(), aliasTelmarLocale, tabella->tableName()).isEmpty(),
                qPrintable(tabella->tableName()));
        }
        // The list of receipts is not part of what a new header clears.
        QCOMPARE(leggiRighe(session(), aliasTelmarLocale, "Vellor").size(), 1);
        QCOMPARE(vellor.schermo.testateNuove, 1);
        // Appending only shows the next number. The counter in the archive stays as it was, so a
        // header that is given up uses no number.
        QCOMPARE(contatore(session()), contatoreIniziale);
    }

    // The same four columns in two orders: sorted by code for Vellor, by their display position
    // for Rastin.
    void columnsFollowTheirDefinitions_data()
    {
        QTest::addColumn<bool>("vellor");
        QTest::addColumn<QStringList>("colonne");
        QTest::newRow("Vellor reads them by code") << true << QStringList { "AGEN", "BOLL", "PREM", "VARI" };
        QTest::newRow("Rastin by display position") << false << QStringList { "PREM", "AGEN", "VARI", "BOLL" };
    }

    void columnsFollowTheirDefinitions()
    {
        QFETCH(bool, vellor);
        QFETCH(QStringList, colonne);
        // Generic because the two stations are different types. Loading twice shows that a second
        // load replaces the rows: four are expected afterwards, not eight. A failed QVERIFY in
        // here leaves only the lambda, and the test goes on to its own checks.
        auto carica = [](auto& postazione) {
            postazione.avvia();
            postazione.dm.CaricaColonne();
            postazione.dm.CaricaColonne();
            QVERIFY(postazione.dm.TbColonneTmp().isOpen());
        };
        // Declared outside the branches so that the station chosen is still alive when its rows
        // are read.
        std::unique_ptr<PostazioneVellor> v;
        std::unique_ptr<PostazioneRastin> r;
        if (vellor)
            carica(*(v = std::make_unique<PostazioneVellor>(session())));
        else
            carica(*(r = std::make_unique<PostazioneRastin>(session())));

        const Righe righe = leggiRighe(session(), aliasTelmarLocale, "ColonneTmp");
        // Compares the whole list, so a wrong order, a missing column and a doubled one all fail
        // here.
        QCOMPARE(campo(righe, "Colonna"), colonne);
        QCOMPARE(campo(righe, "Polizza"), QStringList(colonne.size(), "00000000"));
        QCOMPARE(campo(righe, "Quietanza"), QStringList(colonne.size(), "0000000000"));
        QCOMPARE(campo(righe, "NumeroRegistrazione"), QStringList(colonne.size(), "42"));
        // The place of AGEN differs, 0 for Vellor and 1 for Rastin, so it is looked up in the
        // expected list, which the comparison above has shown to match the rows.
        QCOMPARE(righe.value(colonne.indexOf("AGEN")).value("DsCol").toString(), QString("CONTO AGENTI"));
        QCOMPARE(righe.value(colonne.indexOf("AGEN")).value("Visualizzazione").toInt(), 2);
        // Sums over the whole table, so the check does not depend on the order of the columns:
        // freshly loaded ones must add up to 0 on both sides.
        Query totali(session(), aliasTelmarLocale,
            "Select Sum(ColonnaEntrata) as TotEntrate, Sum(ColonnaUscita) as TotUscite From ColonneTmp");
        totali.open();
        QCOMPARE(totali.asFloat("TotEntrate"), 0.0);
        QCOMPARE(totali.asFloat("TotUscite"), 0.0);
    }

    // An unknown code and an empty one get the same fallback text, so the caller receives a
    // description in either case.
    void reasonDescriptions_data()
    {
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("known") << "MO34"
                               << "INCASSO ANTICIPI";
        QTest::newRow("unknown") << "XX99"
                                 << "MOVIMENTO NON CODIFICATO!";
        QTest::newRow("empty") << ""
                               << "MOVIMENTO NON CODIFICATO!";
    }

    void reasonDescriptions()
    {
        QFETCH(QString, causale);
        QFETCH(QString, descrizione);
        PostazioneRastin rastin(session());
        rastin.avvia();
        QCOMPARE(rastin.dm.LeggiDescrizioneCausale(causale), descrizione);
    }

    // Two rows are written under one header description: PREM with 100 coming in, and a
    // compensation of 12.5 going out. The first takes the description as it stands, the second
    // takes it through NomeAccAdd.
    void columnRowTakesTheHeaderTextsUnlessItCompensates()
    {
        PostazioneRastin rastin(session());
        rastin.avvia();
        rastin.importi("PREM", "100", "");
        rastin.compensazione(12.5);

        const Righe righe = leggiRighe(session(), aliasTelmarLocale, "ColonneTmp");
        // PREM comes first in Rastin's display order, and the compensation is the last row.
        const QVariantMap premi = righe.value(0);
        QCOMPARE(premi.value("DescrizioneOperazione").toString(), rastin.schermo.descrizione);
        QCOMPARE(premi.value("CausaleMastrino").toString(), QString("MO25"));
        QCOMPARE(premi.value("SaldoColonna").toDouble(), 100.0);
        const QVariantMap compensazione = righe.last();
        QCOMPARE(compensazione.value("DescrizioneOperazione").toString(), NomeAccAdd(rastin.schermo.descrizione));
        QCOMPARE(compensazione.value("CausaleMastrino").toString(), QString("MO25"));
        // The balance is signed: 100 in gives 100, 12.5 out gives -12.5.
        QCOMPARE(compensazione.value("SaldoColonna").toDouble(), -12.5);
    }

    // In the refused rows the expected amount is 7, the value the field holds before the text is
    // typed; in the others it is the amount that the text stands for.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("importo");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("empty stores 0") << "" << 0.0 << false;
        QTest::newRow("blanks store 0") << "  " << 0.0 << false;
        QTest::newRow("decimal comma") << "12,50" << 12.5 << false;
        QTest::newRow("a thousands separator is no number") << "1.234,5" << 7.0 << true;
        QTest::newRow("a point is no decimal separator") << "1.50" << 7.0 << true;
        QTest::newRow("no number keeps the value") << "12a" << 7.0 << true;
    }

    void typedAmounts()
    {
        QFETCH(QString, testo);
        QFETCH(double, importo);
        QFETCH(bool, rifiutato);
        PostazioneRastin rastin(session());
        rastin.avvia();
        Table& colonne = rastin.dm.TbColonneTmp();
        colonne.edit();
        // Both amount columns must treat typed text alike, so each goes through the same steps.
        for (const char* nome : { "ColonnaEntrata", "ColonnaUscita" }) {
            Field& campoImporto = colonne.fieldByName(nome);
            // 7 equals none of the accepted results, so a refusal that wrongly stored 0 or part of
            // the text would show.
            campoImporto.setValue(7.0);
            try {
                campoImporto.setText(testo);
                // Reached only when setText did not throw, so a text that should be refused fails
                // here; the check in the handler covers the opposite case.
                QVERIFY(!rifiutato);
            } catch (const StorageError& errore) {
                QVERIFY(rifiutato);
                QCOMPARE(errore.kind(), StorageError::Kind::Conversion);
            }
            // A blank text stores a real 0 and not a null.
            QVERIFY(!campoImporto.isNull());
            QCOMPARE(campoImporto.asFloat(), importo);
        }
    }

    // Each new transfer row proposes what is still missing from 100: the empty table gives 100,
    // and once 60 is stored the next row opens with 40.
    void bankTransferRowsOpenWithTheSquaringStillDue()
    {
        PostazioneRastin rastin(session());
        rastin.avvia();
        // Stands in for the screen's squaring. It sums the stored rows with a query, so a row
        // still being entered does not count until it is posted.
        rastin.schermo.squadratura = [this] {
            Query bonifici(session(), aliasTelmarLocale, "Select Sum(ContanteEuro) as FCE from FinanziarioTmp");
            bonifici.open();
            return 100 - bonifici.asFloat("FCE");
        };
        Table& finanziario = rastin.dm.TbFinanziarioTmp();
        finanziario.open();
        // Taken before the append, so the day the row reads from the clock cannot be earlier than
        // this one.
        const QDate prima = QDate::currentDate();
        finanziario.append();
        QCOMPARE(finanziario.fieldByName("ContanteEuro").asFloat(), 100.0);
        QVERIFY(presoDalOrologio(finanziario.fieldByName("DataValuta").asDate(), prima));
        QVERIFY(presoDalOrologio(finanziario.fieldByName("DataEC").asDate(), prima));

        finanziario.fieldByName("ContanteEuro").setValue(60.0);
        finanziario.post();

        // Posting stores the row and at once opens the next, without a call to append.
        QCOMPARE(finanziario.state(), Table::State::Insert);
        QCOMPARE(finanziario.fieldByName("ContanteEuro").asFloat(), 40.0);
        // The open second row is not stored yet, so the table holds one row.
        QCOMPARE(leggiRighe(session(), aliasTelmarLocale, "FinanziarioTmp").size(), 1);
    }

    // Follows one cheque list through three cheques: amount overpaid, amount squared, and list
    // detached. While attached, the list gives the proposed amount and is told the totals after
    // each cheque.
    void chequeRowsFollowTheChequeList()
    {
        PostazioneRastin rastin(session());
        rastin.avvia();
        Table& assegni = rastin.dm.TbAssegniTmp();
        assegni.open();
        rastin.dm.collegaDistintaAssegni(&rastin.distinta);
        rastin.distinta.proposto = 150;
        // Captured by reference below, so changing this variable changes what the screen reports
        // for the next cheque.
        double squadratura = -20;
        rastin.schermo.squadratura = [&squadratura] { return squadratura; };

        assegni.append();
        QCOMPARE(assegni.fieldByName("ImportoEuro").asFloat(), 150.0);
        // With -20 still due after this cheque, the list gets the negative proposal and its
        // warning, and the next row opens with no amount instead of -20.
        aggiungiAssegno(rastin.dm, "3069", "01600", "0001", 170);
        QCOMPARE(rastin.distinta.totaliScritti, 1);
        QCOMPARE(rastin.distinta.proposto, -20.0);
        QVERIFY(rastin.distinta.avviso);
        QCOMPARE(assegni.state(), Table::State::Insert);
        QVERIFY(assegni.fieldByName("ImportoEuro").isNull());

        squadratura = 0;
        // A branch that is not in the archive does not stop the cheque: it is stored with a
        // fallback branch name. The squaring is now 0, so the warning goes off.
        aggiungiAssegno(rastin.dm, "9999", "99999", "0002", 5);
        QVERIFY(!rastin.distinta.avviso);
        QCOMPARE(rastin.distinta.totaliScritti, 2);

        // From here on the list must receive nothing. The row left open by the previous post is
        // cancelled, so that the last cheque starts from a table at rest.
        rastin.dm.collegaDistintaAssegni(nullptr);
        assegni.cancel();
        aggiungiAssegno(rastin.dm, "3069", "01600", "0003", 5);
        // Without a list, posting does not open another row, and the count of totals stays at 2.
        QCOMPARE(assegni.state(), Table::State::Browse);
        QCOMPARE(rastin.distinta.totaliScritti, 2);

        // Three names prove that the cancelled row was never stored.
        QCOMPARE(campo(leggiRighe(session(), aliasTelmarLocale, "AssegniTmp"), "Filiale"),
            QStringList({ "SEDE DI PROVA", "FILIALE NON CODIFICATA", "SEDE DI PROVA" }));
    }

    // Each expected advance reads policy/receipt/historical: 00000001/3/si is receipt 3 of policy
    // 00000001, found in the historical archive.
    void advancesOfBothArchives_data()
    {
        QTest::addColumn<bool>("storico");
        QTest::addColumn<QString>("polizza");
        QTest::addColumn<QStringList>("anticipi");
        QTest::newRow("every policy, both archives, a receipt kept in both listed once, one settled in the archive "
                      "not at all")
            << true << "" << QStringList { "00000001/1/no", "00000002/1/no", "00000001/3/si", "00000003/1/si" };
        QTest::newRow("one policy") << true << "00000001" << QStringList { "00000001/1/no", "00000001/3/si" };
        QTest::newRow("without the historical archive")
            << false << "" << QStringList { "00000001/1/no", "00000002/1/no" };
    }

    void advancesOfBothArchives()
    {
        QFETCH(bool, storico);
        QFETCH(QString, polizza);
        QFETCH(QStringList, anticipi);
        // Replaces the archive made by init, since the historical part is chosen at construction.
        // The new one starts empty and has to be prepared too.
        m_archive = std::make_unique<TestArchive>(m_engine, storico);
        preparaArchivio(session());
        aggiungiTitolo(session(), aliasTelmar, "00000001", "0000000001", 100.5, "ROSSI");
        // Settled here but open in the historical archive below: the archive's state decides, so
        // receipt 2 appears from neither.
        aggiungiTitolo(session(), aliasTelmar, "00000001", "0000000002", 80, "ROSSI", "I");
        aggiungiTitolo(session(), aliasTelmar, "00000002", "0000000001", 60, "BIANCHI");
        if (storico) {
            aggiungiTitolo(session(), aliasTelmarStorico, "00000001", "0000000002", 80, "ROSSI");
            aggiungiTitolo(session(), aliasTelmarStorico, "00000001", "0000000003", 40, "ROSSI");
            // The same receipt is also in the archive, and that copy wins: it is listed once,
            // marked no.
            aggiungiTitolo(session(), aliasTelmarStorico, "00000002", "0000000001", 60, "BIANCHI");
            aggiungiTitolo(session(), aliasTelmarStorico, "00000003", "0000000001", 20, "VERDI");
        }
        PostazioneVellor vellor(session());

        vellor.dm.CaricaAnticipi(polizza);

        QStringList caricati;
        const Righe righe = leggiRighe(session(), aliasTelmarLocale, "Vellor");
        // The receipt is turned into a number to shorten the labels, 0000000003 becoming 3.
        for (const QVariantMap& riga : righe)
            caricati.append(QStringLiteral("%1/%2/%3")
                                .arg(riga.value("Polizza").toString())
                                .arg(riga.value("Quietanza").toInt())
                                .arg(riga.value("Storico").toBool() ? "si" : "no"));
        // Sorting makes the comparison independent of the loading order. It touches only the
        // labels; the rows keep their order for the check of the first one.
        std::sort(anticipi.begin(), anticipi.end());
        std::sort(caricati.begin(), caricati.end());
        QCOMPARE(caricati, anticipi);
        // In each data row the first advance loaded is receipt 1 of policy 00000001, stored above
        // with 100.5.
        const QVariantMap primo = righe.first();
        QCOMPARE(primo.value("DataRegistrazione").toDate(), dataTitoli());
        QCOMPARE(primo.value("Premio").toDouble(), 100.5);
        QCOMPARE(primo.value("Ramo").toString(), QString("03"));
        QCOMPARE(primo.value("Cognome").toString(), QString("ROSSI"));
        QCOMPARE(primo.value("Esito").toString(), QString("A"));
    }

    // A receipt reloaded into the list keeps every field as the archive it
    // comes from holds it: dates as dates, blank fields blank.
    void advancesKeepEveryFieldOfTheirReceipt_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QVariantMap>("campi");
        // The surname has an accent and an apostrophe, so text that loses its encoding or ends a
        // quoted SQL value early would show up.
        const QVariantMap pieni { { "Ramo", "03" }, { "Scadenza", QDate(2026, 11, 30) }, { "Zona", "0001" },
            { "DataIncasso", QDate(2026, 12, 2) }, { "Premio", 100.5 }, { "Mora", 2.25 }, { "NumeroIP", "IP000001" },
            { "Cognome", QString::fromUtf8("NICCOLÒ D'ANDRÈ") }, { "R23", "R" } };
        QTest::newRow("every field, from the archive") << aliasTelmar << pieni;
        QTest::newRow("every field, from the historical archive") << aliasTelmarStorico << pieni;
        // With no fields given, the receipt holds just the values that the test itself adds to
        // have it listed.
        QTest::newRow("blank fields, from the archive") << aliasTelmar << QVariantMap();
        QTest::newRow("blank fields, from the historical archive") << aliasTelmarStorico << QVariantMap();
    }

    void advancesKeepEveryFieldOfTheirReceipt()
    {
        QFETCH(QString, alias);
        QFETCH(QVariantMap, campi);
        m_archive = std::make_unique<TestArchive>(m_engine, true);
        preparaArchivio(session());
        // Added to both kinds of receipt; none of these names occurs among the full fields, so
        // nothing is overwritten.
        campi.insert({ { "Cassa", 1 }, { "NumeroRegistrazione", 5 }, { "DataRegistrazione", dataTitoli() },
            { "Polizza", "00000001" }, { "Quietanza", "0000000001" }, { "Esito", "A" } });
        aggiungiRiga(session(), alias, "Titoli", campi);
        PostazioneVellor vellor(session());

        // An empty policy asks for the advances of all policies.
        vellor.dm.CaricaAnticipi(QString());

        const Righe anticipi = leggiRighe(session(), aliasTelmarLocale, "Vellor");
        QCOMPARE(anticipi.size(), 1);
        const QVariantMap titolo = leggiRighe(session(), alias, "Titoli").first();
        // Walks the columns the receipt really has, not those the test filled, so a column that
        // never reaches the list also fails: its value there has no type.
        for (auto campo = titolo.cbegin(); campo != titolo.cend(); ++campo) {
            const QVariant anticipo = anticipi.first().value(campo.key());
            // Types are compared first, because values of different numeric types can compare as
            // equal.
            QCOMPARE(anticipo.metaType(), campo.value().metaType());
            // Amounts are compared in cents, so that the representation of a fraction does not
            // decide the result.
            if (campo.value().typeId() == QMetaType::Double)
                QCOMPARE(centesimi(anticipo), centesimi(campo.value()));
            else
                QCOMPARE(anticipo, campo.value());
        }
        // Tells which archive the advance came from; the receipt's own columns cannot show it.
        QCOMPARE(anticipi.first().value("Storico").toBool(), alias == aliasTelmarStorico);
    }
};

// The same tests run once for each engine, which reaches the constructor as its argument.
ORVANE_TEST_WITH(TabelleLavoroTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(TabelleLavoroTest, postgres, Engine::Postgres)

#include "tst_TabelleLavoro.moc"
