/*
 * Exercises TDmQuenbo directly, with no window, over an archive built anew for every test and data
 * row. A typical case opens rows with ApriRicerca, starts an insertion or a modification, sets
 * fields through TbCoge and calls SalvaCoge. The outcome is then read twice: from the module, for
 * its state and the values in edit, and from the tables through righe, for what was really stored.
 * Conflicts between desks are produced by a second module on another session of the same archive.
 */
#include "ArchivioCoge.h"
#include "StorageErrors.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Database.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "ledger/RegistroVariazioni.h"
#include "quenbo/TDmQuenbo.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

using Criteri = TDmQuenbo::Criteri;
// QTest columns and QFETCH carry values by their metatype, so the criteria need this declaration
// before they can be a column of test data.
Q_DECLARE_METATYPE(Criteri)

// The data module of Quenbo on both engines: the search's criteria as bound
// values, and every confirmed change stored together with its record in
// CogeVariazioni, or neither.
class DmQuenboTest : public QObject {
    Q_OBJECT

public:
    explicit DmQuenboTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // The module works on the archive's session, so it is declared after the archive and goes
    // before it, here by member order and in cleanup by the order of the resets.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<TDmQuenbo> m_dm;

    Session& session() { return m_archive->session(); }
    Table& coge() { return m_dm->TbCoge(); }

    // Keys of the rows the module has open, that is, the result of its last search, whereas
    // chiaviCoge reads the whole table. The walk moves the module's own cursor and leaves it past
    // the last row.
    QStringList chiaviAperte()
    {
        QStringList chiavi;
        for (coge().first(); !coge().eof(); coge().next())
            chiavi.append(chiave(RegistroVariazioni::ValoriRiga(coge())));
        return chiavi;
    }

    // The record's lines as a map, "Field=value" each.
    static QMap<QString, QString> campi(const QString& testo)
    {
        // Only the first '=' separates name from value, so "A=b=c" gives A the value "b=c". A
        // field recorded as empty and a field not recorded at all both read back as an empty
        // string.
        QMap<QString, QString> risultato;
        for (const QString& riga : testo.split('\n', Qt::SkipEmptyParts))
            risultato.insert(riga.section('=', 0, 0), riga.section('=', 1));
        return risultato;
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine, false);
        preparaArchivioCoge(session());
        m_dm = std::make_unique<TDmQuenbo>(session());
    }

    void cleanup()
    {
        m_dm.reset();
        m_archive.reset();
    }

    // An empty member of Criteri means that criterion is not applied. The date alone drops
    // tutte[2], the one row of 2 December. The last case asks for a key that Movimenti holds but
    // Coge does not, so it must find nothing.
    void searchCombinesTheCriteria_data()
    {
        QTest::addColumn<Criteri>("criteri");
        QTest::addColumn<QStringList>("chiavi");
        const QStringList tutte { "1/10/2026-12-01", "1/11/2026-12-01", "2/10/2026-12-02", "9/10/2026-12-01" };
        QTest::newRow("none: every row") << Criteri {} << tutte;
        QTest::newRow("only a date: every desk")
            << Criteri { {}, {}, primoDicembre() } << QStringList { tutte[0], tutte[1], tutte[3] };
        QTest::newRow("desk and number: every date") << Criteri { 1, 10, {} } << QStringList { tutte[0] };
        QTest::newRow("number on every desk") << Criteri { {}, 10, {} } << QStringList { tutte[0], tutte[2], tutte[3] };
        QTest::newRow("all three") << Criteri { 2, 10, dueDicembre() } << QStringList { tutte[2] };
        QTest::newRow("nothing matches") << Criteri { 2, 10, primoDicembre() } << QStringList {};
    }
    void searchCombinesTheCriteria()
    {
        QFETCH(Criteri, criteri);
        QFETCH(QStringList, chiavi);
        // A first search on desk 9 leaves one row open. If the second search narrowed it instead
        // of starting over, the case without criteria would find one row rather than four.
        m_dm->ApriRicerca(Criteri { 9, {}, {} });
        m_dm->ApriRicerca(criteri);
        QCOMPARE(chiaviAperte(), chiavi);
        QCOMPARE(m_dm->HaRighe(), !chiavi.isEmpty());
    }

    // Insertion, change and deletion, each with its record: the action, the
    // system user, the key, and the fields before and after.
    void everyConfirmedChangeLeavesItsRecord()
    {
        m_dm->ApriRicerca(Criteri { 2, {}, {} });
        m_dm->InserisciCoge();
        // InserisciCoge itself gives the new row its Flag; the test has set nothing yet.
        QCOMPARE(coge().fieldByName("Flag").asInteger(), 0);
        coge().fieldByName("Cassa").setValue(3);
        coge().fieldByName("NumeroRegistrazione").setValue(77);
        coge().fieldByName("DataRegistrazione").setValue(dueDicembre());
        coge().fieldByName("Causale").setValue("C09");
        m_dm->SalvaCoge();
        // Read after the save and kept, because the insertion's record must carry the same Riga.
        const int riga = coge().fieldByName("Riga").asInteger();

        // Changes are made on a row loaded by a search, so the new row is first found again by its
        // own desk and number.
        m_dm->ApriRicerca(Criteri { 3, 77, {} });
        m_dm->ModificaCoge();
        coge().fieldByName("ImportoUscita").setValue(40.25);
        coge().fieldByName("Flag").setValue(1);
        m_dm->SalvaCoge();

        m_dm->ApriRicerca(Criteri { 1, 11, {} });
        m_dm->EliminaCoge();

        // In key order 3/77 falls between desks 2 and 9, and 1/11 is gone after the deletion.
        QCOMPARE(chiaviCoge(session()),
            QStringList({ "1/10/2026-12-01", "2/10/2026-12-02", "3/77/2026-12-02", "9/10/2026-12-01" }));
        // The records are expected in the order of the three saves, so the indexes below mean 0
        // for the insertion, 1 for the change and 2 for the deletion.
        const QList<QVariantMap> registro = righe(session(), "CogeVariazioni");
        QCOMPARE(registro.size(), 3);
        QStringList azioni;
        for (const QVariantMap& variazione : registro) {
            azioni.append(variazione.value("Azione").toString());
            QCOMPARE(variazione.value("Utente").toString(), RegistroVariazioni::UtenteDiSistema());
            QCOMPARE(variazione.value("Data").toDate(), QDate::currentDate());
        }
        QCOMPARE(azioni, QStringList({ "INSERIMENTO", "MODIFICA", "CANCELLAZIONE" }));

        QCOMPARE(chiave(registro[0]), "3/77/2026-12-02");
        QCOMPARE(registro[0].value("Riga").toInt(), riga);
        QVERIFY(registro[0].value("Prima").toString().isEmpty());
        QCOMPARE(campi(registro[0].value("Dopo").toString()).value("Causale"), "C09");

        // The insertion never set ImportoUscita, so it is empty before the change and 40.25 after
        // it. DataRegistrazione was not touched by the change and still appears in Dopo, which
        // shows that the record is not limited to the changed fields.
        const auto prima = campi(registro[1].value("Prima").toString());
        const auto dopo = campi(registro[1].value("Dopo").toString());
        QCOMPARE(prima.value("Flag"), "0");
        QCOMPARE(dopo.value("Flag"), "1");
        QCOMPARE(prima.value("ImportoUscita"), "");
        QCOMPARE(dopo.value("ImportoUscita"), "40.25");
        QCOMPARE(dopo.value("DataRegistrazione"), "2026-12-02");

        QCOMPARE(chiave(registro[2]), "1/11/2026-12-01");
        QCOMPARE(campi(registro[2].value("Prima").toString()).value("Causale"), "C02");
        QVERIFY(registro[2].value("Dopo").toString().isEmpty());
    }

    // When the record cannot be written, the change is not stored either and
    // the row keeps what the operator gave it, in its state.
    void aChangeWithoutItsRecordIsNotStored_data()
    {
        QTest::addColumn<bool>("nuova");
        QTest::newRow("change") << false;
        QTest::newRow("insertion") << true;
    }
    void aChangeWithoutItsRecordIsNotStored()
    {
        QFETCH(bool, nuova);
        // With its table gone the record cannot be written, which makes the second half of each
        // save or delete fail while Coge itself is still writable.
        session().database(aliasTelmar).dropTable("CogeVariazioni");
        m_dm->ApriRicerca(Criteri { 1, 10, {} });
        if (nuova) {
            m_dm->InserisciCoge();
            coge().fieldByName("Cassa").setValue(4);
            coge().fieldByName("NumeroRegistrazione").setValue(5);
            coge().fieldByName("DataRegistrazione").setValue(dueDicembre());
        } else {
            m_dm->ModificaCoge();
        }
        coge().fieldByName("Causale").setValue("X99");
        QVERIFY_THROWS_EXCEPTION(StorageError, m_dm->SalvaCoge());
        QCOMPARE(m_dm->StatoArchivio(), nuova ? TDmQuenbo::Stato::Inserimento : TDmQuenbo::Stato::Modifica);
        QCOMPARE(coge().fieldByName("Causale").asString(), "X99");
        // Two checks because the cases fail differently: a stored insertion would make five rows,
        // a stored change would leave four but turn the reason of 1/10 from C01 to X99.
        const QList<QVariantMap> archivio = righe(session(), "Coge");
        QCOMPARE(archivio.size(), 4);
        QCOMPARE(archivio[0].value("Causale").toString(), "C01");

        // The pending edit is dropped first, so that the deletion is tried on the row as it was
        // read. It needs a record as well, hence the same exception, and the row must remain both
        // in Coge and among the module's open rows.
        m_dm->AnnullaCoge();
        QVERIFY_THROWS_EXCEPTION(StorageError, m_dm->EliminaCoge());
        QCOMPARE(righe(session(), "Coge").size(), 4);
        QCOMPARE(chiaviAperte(), QStringList { "1/10/2026-12-01" });
    }

    // Desk B changes or deletes the row after desk A read it: A's save and
    // A's delete are refused with the message and write nothing, no record
    // included; once A loads the row again, A's change is stored.
    void aRowChangedOnAnotherDeskIsNotOverwritten_data()
    {
        QTest::addColumn<bool>("altraCancella");
        QTest::addColumn<bool>("elimina");
        QTest::newRow("changed, then saved here") << false << false;
        QTest::newRow("changed, then deleted here") << false << true;
        QTest::newRow("deleted, then saved here") << true << false;
        QTest::newRow("deleted, then deleted here") << true << true;
    }
    void aRowChangedOnAnotherDeskIsNotOverwritten()
    {
        QFETCH(bool, altraCancella);
        QFETCH(bool, elimina);
        // Desk A reads the row and enters modification before desk B touches it, so what A holds
        // is out of date by the time it saves or deletes.
        m_dm->ApriRicerca(Criteri { 1, 10, {} });
        m_dm->ModificaCoge();
        auto altraPostazione = m_archive->otherSession();
        TDmQuenbo altra(*altraPostazione);
        altra.ApriRicerca(Criteri { 1, 10, {} });
        if (altraCancella) {
            altra.EliminaCoge();
        } else {
            // B changes Causale and A will change ImportoUscita. A is refused although the fields
            // differ: the conflict concerns the row as a whole, not single fields.
            altra.ModificaCoge();
            altra.TbCoge().fieldByName("Causale").setValue("C09");
            altra.SalvaCoge();
        }
        const QString messaggio
            = "La registrazione è stata modificata o cancellata da un'altra postazione: ricaricarla";

        if (elimina) {
            ORVANE_VERIFY_STORAGE_ERROR(m_dm->EliminaCoge(), StorageError::Kind::Conflict, messaggio);
        } else {
            coge().fieldByName("ImportoUscita").setValue(7.5);
            ORVANE_VERIFY_STORAGE_ERROR(m_dm->SalvaCoge(), StorageError::Kind::Conflict, messaggio);
            QCOMPARE(m_dm->StatoArchivio(), TDmQuenbo::Stato::Modifica);
            QCOMPARE(coge().fieldByName("ImportoUscita").asFloat(), 7.5);
        }
        // Desk B's deletion leaves three rows. After B's change there are four, with B's C09 in
        // place and ImportoUscita still null, so nothing of A's 7.5 got through.
        const QList<QVariantMap> archivio = righe(session(), "Coge");
        QCOMPARE(archivio.size(), altraCancella ? 3 : 4);
        if (!altraCancella) {
            QCOMPARE(archivio[0].value("Causale").toString(), "C09");
            QVERIFY(archivio[0].value("ImportoUscita").isNull());
        }
        // The single record is the one desk B's own save or deletion left.
        QCOMPARE(righe(session(), "CogeVariazioni").size(), 1);
        if (altraCancella)
            return;

        // Reading the row again gives desk A the current values to start from, so the same change
        // now passes. Its record shows C09 under Prima, the value B stored, and not the C01 that A
        // had read at first.
        m_dm->ApriRicerca(Criteri { 1, 10, {} });
        m_dm->ModificaCoge();
        coge().fieldByName("ImportoUscita").setValue(7.5);
        m_dm->SalvaCoge();
        const QList<QVariantMap> registro = righe(session(), "CogeVariazioni");
        QCOMPARE(registro.size(), 2);
        QCOMPARE(campi(registro[1].value("Prima").toString()).value("Causale"), "C09");
        QCOMPARE(campi(registro[1].value("Dopo").toString()).value("ImportoUscita"), "7.5");
        QCOMPARE(righe(session(), "Coge")[0].value("ImportoUscita").toDouble(), 7.5);
    }

    // Confirmed untouched after another desk changed it: nothing is written
    // and nothing recorded as this desk's change.
    void anUntouchedRowConfirmedAfterAnotherDeskChangedItRecordsNothing()
    {
        m_dm->ApriRicerca(Criteri { 2, 10, {} });
        m_dm->ModificaCoge();
        auto altraPostazione = m_archive->otherSession();
        TDmQuenbo altra(*altraPostazione);
        altra.ApriRicerca(Criteri { 2, 10, {} });
        altra.ModificaCoge();
        altra.TbCoge().fieldByName("Flag").setValue(1);
        altra.SalvaCoge();

        // No exception is expected here, unlike a save with a changed field. Row 2 in key order is
        // 2/10, whose Flag must stay at the 1 the other desk stored; writing back the values read
        // earlier would return it to 0.
        m_dm->SalvaCoge();
        QCOMPARE(righe(session(), "Coge")[2].value("Flag").toInt(), 1);
        QCOMPARE(righe(session(), "CogeVariazioni").size(), 1);
    }

    // The registration a row names is looked up in Movimenti by its whole
    // key; an incomplete key is left to the key checks.
    void aRowNamingNoRegistrationIsReported_data()
    {
        QTest::addColumn<QVariant>("cassa");
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("mancante");
        QTest::newRow("registered") << QVariant(2) << QVariant(10) << dueDicembre() << false;
        QTest::newRow("unknown number") << QVariant(2) << QVariant(999) << dueDicembre() << true;
        QTest::newRow("same number, other date") << QVariant(2) << QVariant(10) << primoDicembre().addDays(-1) << true;
        QTest::newRow("same number, other desk") << QVariant(4) << QVariant(10) << dueDicembre() << true;
        QTest::newRow("no number: left to the key checks") << QVariant(2) << QVariant() << dueDicembre() << false;
    }
    void aRowNamingNoRegistrationIsReported()
    {
        QFETCH(QVariant, cassa);
        QFETCH(QVariant, numero);
        QFETCH(QDate, data);
        QFETCH(bool, mancante);
        m_dm->ApriRicerca({});
        m_dm->InserisciCoge();
        coge().fieldByName("Cassa").setValue(cassa);
        coge().fieldByName("NumeroRegistrazione").setValue(numero);
        coge().fieldByName("DataRegistrazione").setValue(data);
        const std::optional<TDmQuenbo::Registrazione> trovata = m_dm->RegistrazioneMancante();
        QCOMPARE(trovata.has_value(), mancante);
        // A failed QCOMPARE returns from the test, so the optional is dereferenced only when it
        // holds a value.
        if (mancante) {
            QCOMPARE(trovata->cassa, cassa.toInt());
            QCOMPARE(trovata->numero, numero.toInt());
            QCOMPARE(trovata->data, data);
        }
        // The lookup is a question only: the row is still being inserted afterwards.
        QCOMPARE(m_dm->StatoArchivio(), TDmQuenbo::Stato::Inserimento);
    }

    // Each case spoils one field and fills the other two, so only one check can answer. Desk 0 is
    // a value and is refused as a desk that does not exist, while an invalid QVariant counts as a
    // missing one.
    void aRowWithoutItsKeyIsRefused_data()
    {
        QTest::addColumn<QVariant>("cassa");
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        const QVariant nulla;
        QTest::newRow("no desk") << nulla << QVariant(5) << QVariant(dueDicembre()) << "Cassa"
                                 << "Manca la cassa della registrazione!";
        QTest::newRow("desk 5") << QVariant(5) << QVariant(5) << QVariant(dueDicembre()) << "Cassa"
                                << "La cassa 5 non esiste: le casse sono 1, 2, 3, 4 e 9.";
        QTest::newRow("desk 0") << QVariant(0) << QVariant(5) << QVariant(dueDicembre()) << "Cassa"
                                << "La cassa 0 non esiste: le casse sono 1, 2, 3, 4 e 9.";
        QTest::newRow("no number") << QVariant(9) << nulla << QVariant(dueDicembre()) << "NumeroRegistrazione"
                                   << "Manca il numero della registrazione!";
        QTest::newRow("no date") << QVariant(4) << QVariant(5) << nulla << "DataRegistrazione"
                                 << "Manca la data della registrazione!";
    }
    void aRowWithoutItsKeyIsRefused()
    {
        QFETCH(QVariant, cassa);
        QFETCH(QVariant, numero);
        QFETCH(QVariant, data);
        QFETCH(QString, campo);
        QFETCH(QString, messaggio);
        m_dm->ApriRicerca({});
        m_dm->InserisciCoge();
        coge().fieldByName("Cassa").setValue(cassa);
        coge().fieldByName("NumeroRegistrazione").setValue(numero);
        coge().fieldByName("DataRegistrazione").setValue(data);
        // Caught by hand rather than with a macro, because the field and the message carried by
        // the exception are compared too. QFAIL ends the test if the save goes through.
        try {
            m_dm->SalvaCoge();
            QFAIL("stored");
        } catch (const TDmQuenbo::Rifiuto& rifiuto) {
            QCOMPARE(rifiuto.campo, campo);
            QCOMPARE(rifiuto.messaggio, messaggio);
        }
        QCOMPARE(m_dm->StatoArchivio(), TDmQuenbo::Stato::Inserimento);
        QCOMPARE(righe(session(), "Coge").size(), 4);
        QVERIFY(righe(session(), "CogeVariazioni").isEmpty());
    }
};

// The engine reaches the fixture through its constructor, so both runs share every case. Since the
// class is defined in a .cpp file, its moc output has to be included below it.
ORVANE_TEST_WITH(DmQuenboTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(DmQuenboTest, postgres, Engine::Postgres)

#include "tst_DmQuenbo.moc"
