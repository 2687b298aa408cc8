#pragma once

#include "Operatore.h"
#include "TestArchive.h"
#include "ledger/ArchivioCoge.h"
#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "ledger/AggancioCoge.h"
#include "rastin/TDmRendiconti.h"
#include "rastin/TFrmRastin.h"
#include "suite/DatiAgenzia.h"
#include "suite/RecordingMessages.h"

#include <QLabel>
#include <QLineEdit>

namespace orvane::test {

// The statement desk of the tests, on the engine given: the archive of
// every posting test (with the general ledger of the ledger tests when
// asked for), three zones (the third one's agent "A001" is no number), the
// producers of the first two agents, the carry-over reason and a bank
// account; the main screen opened over it, its message boxes recorded.
class Sportello {
public:
    std::unique_ptr<TestArchive> archive;
    std::unique_ptr<RecordingMessages> messaggi;
    std::unique_ptr<TDmRendiconti> dm;
    std::unique_ptr<TFrmRastin> schermo;
    std::unique_ptr<AggancioCoge> aggancio;

    explicit Sportello(Engine engine, bool contabilita = false)
        : archive(std::make_unique<TestArchive>(engine))
        , messaggi(std::make_unique<RecordingMessages>())
    {
        Session& session = archive->session();
        if (contabilita)
            preparaArchivioCoge(session);
        else
            preparaArchivio(session);
        aggiungiRiga(session, aliasTelmar, "CausaliMastrino", { { "Causale", "MO01" }, { "Descrizione", "RIPORTO SALDI" } });
        for (const auto& [zona, descrizione, agente, nome] :
            { std::tuple { "0001", "BOLOGNA CENTRO", "0010", "ROSSI MARIO" },
                { "0002", "BOLOGNA NORD", "0011", "BIANCHI LUCIA" }, { "0003", "IMOLA", "A001", "VERDI PAOLO" } })
            aggiungiRiga(session, aliasTelmar, "Zone",
                { { "CodiceZona", zona }, { "Descrizione", descrizione }, { "CodiceProduttore", agente },
                    { "NominativoProduttore", nome } });
        aggiungiRiga(session, aliasTelmar, "Produttori", { { "Codice", 10 }, { "Nominativo", "ROSSI MARIO" }, { "Ritenuta", 50.0 } });
        aggiungiRiga(session, aliasTelmar, "Produttori", { { "Codice", 11 }, { "Nominativo", "BIANCHI LUCIA" }, { "Ritenuta", 12.5 } });
        aggiungiRiga(session, aliasTelmar, "ContiCorrentiBancari",
            { { "NumeroCC", "000000012345" }, { "ABI", "3069" }, { "CAB", "01600" }, { "Descrizione", "C/C" },
                { "Ragioneria", 1 } });
        dm = std::make_unique<TDmRendiconti>(session);
        dm->AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        aggancio = std::make_unique<AggancioCoge>(session);
        dm->collegaAggancio(aggancio.get());
        schermo = std::make_unique<TFrmRastin>(*dm, *LeggiDatiAgenzia(dm->TbAgenzia()));
    }

    ~Sportello()
    {
        schermo.reset();
        dm.reset();
        aggancio.reset();
        messaggi.reset();
        archive.reset();
    }

    Session& session() { return archive->session(); }
    QString testo(const char* nome) const { return schermo->findChild<QWidget*>(nome)->property("text").toString(); }
    QString testata(const char* campo) const { return dm->TbMovimentiTmp().fieldByName(campo).asString(); }

    // The header as the operator fills it, Enter after each field: the
    // reason, the statement number, the zone and, unless it is "=", an agent
    // typed over the one the zone brought; then the description stays.
    void compilaTestata(const QString& causale, const QString& rendiconto, const QString& zona, const QString& agente)
    {
        scrivi(causale);
        premi(Qt::Key_Return);
        scrivi(rendiconto);
        premi(Qt::Key_Return);
        scrivi(zona);
        premi(Qt::Key_Return);
        if (agente != "=")
            scrivi(agente);
        premi(Qt::Key_Return);
        premi(Qt::Key_Return);
    }

    // The amounts of the column rows from the first, "entry/exit" each.
    void importi(const QStringList& righe)
    {
        for (const QString& riga : righe) {
            const QStringList parti = riga.split('/');
            scrivi(parti.value(0));
            premi(Qt::Key_Tab);
            scrivi(parti.value(1));
            premi(Qt::Key_Tab);
        }
    }

    // The rows of a registration of desk 1, each as the values of the fields
    // given, separated by blanks.
    QStringList righe(const QString& tabella, const QStringList& campi, int numero = 42)
    {
        QStringList trovate;
        for (const QVariantMap& valori : righeDellaRegistrazione(session(), tabella, numero)) {
            QStringList parti;
            for (const QString& campo : campi)
                parti << valori.value(campo).toString();
            trovate << parti.join(' ');
        }
        return trovate;
    }
};

inline QString focoSu()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace orvane::test
