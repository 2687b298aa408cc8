#pragma once

#include "EsitoImportazione.h"

#include "archive/TableDefinition.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orvane {

class Database;
class Session;
class TabellaParadox;

struct OpzioniImportazione {
    bool prova = false; // read and check everything, write nothing
    bool saltaErrori = false; // write the rows that are fine, list the others
};

// Takes over the Paradox tables of one alias: every table of the alias that
// exists as NAME.DB (any case) in the folder is read and its rows are written
// into the alias's location, all in one transaction. Nothing is written when
// a row is refused (unless refused rows are to be skipped), when a file
// cannot be read whole, or when a target table already holds rows. A real
// import refuses while a program of the suite runs; a trial reads the live
// archive only, and writes into a scratch archive that is thrown away.
class ImportazioneArchivio {
public:
    using Rapporto = std::function<void(const QString& riga)>;

    ImportazioneArchivio(Session& session, const QString& alias, QString cartella, OpzioniImportazione opzioni);
    ~ImportazioneArchivio();

    // Each refused row, as it is found: file, row number, reason, values.
    void setRapporto(Rapporto rapporto) { m_rapporto = std::move(rapporto); }

    // Raises ErroreImportazione (files, target not empty, programs running)
    // or the storage error; when it returns, the result says what was done.
    EsitoImportazione esegui();

private:
    struct Sorgente;

    void controllaProgrammi() const;
    std::vector<std::unique_ptr<Sorgente>> apriFile(EsitoImportazione& esito);
    bool destinazionePronta(EsitoImportazione& esito) const;
    void controllaDestinazioniVuote(const std::vector<std::unique_ptr<Sorgente>>& sorgenti);
    Database& destinazione();
    void importa(Database& database, Sorgente& sorgente, EsitoTabella& esito);

    Session& m_session;
    QString m_alias;
    Location m_location;
    QString m_cartella;
    OpzioniImportazione m_opzioni;
    Rapporto m_rapporto;
    std::unique_ptr<QTemporaryDir> m_prova;
};

} // namespace orvane
