#pragma once

#include "DirectPostgres.h"

#include <QDate>
#include <QString>

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace orvane::bench {

// One desk's whole loop done directly, with the transactions the desk's
// program commits: the policy's open advances of both archives listed in a
// work file of its own (SQLite, as the desk's work tables), each marked, the
// money entered (the cheques' bank looked up on the server), then the
// posting in one transaction under the counter row's lock (each receipt
// settled in the archive, wherever it was listed from), the receipts
// settled in the historical archive in a transaction of its own and the
// settlements marked updated in another, each ledger row through its dialog
// (the dialog's work rows emptied, the ledger reasons and the agents'
// account read, the row entered, then stored in its own transaction), the
// work file emptied, and the next header: the agency row read and the
// policy's advances listed again.
class SportelloDiretto {
public:
    struct Server {
        std::string socketFolder;
        std::string port;
        std::string schema;
        std::string schemaStorico;
    };

    SportelloDiretto(const Server& server, const QString& fileLavoro, QDate giorno, QDate giornoAnticipi);
    ~SportelloDiretto();
    SportelloDiretto(const SportelloDiretto&) = delete;
    SportelloDiretto& operator=(const SportelloDiretto&) = delete;

    // The advances loaded, marked and the money entered; how many were marked.
    int preparaRegistrazione(const std::string& polizza);
    // The posting and what follows it until the next header has listed the
    // policy's advances again; the token names the registration once.
    void registra(const std::string& polizza, const std::string& token);

private:
    struct Anticipo {
        std::string polizza;
        std::string quietanza;
        std::string premio;
        bool storico = false;
    };

    void preparaArchivio();
    void preparaLavoro();
    sqlite3_stmt* lavoro(const char* sql);
    void eseguiLavoro(const char* sql);
    void passo(sqlite3_stmt* statement);
    void caricaAnticipi(const std::string& polizza);
    int segnaAnticipi();
    void inserisciDenaro();
    std::vector<Anticipo> anticipiSegnati();
    void scriviRegistrazione(
        const std::string& token, const std::string& numero, const std::vector<Anticipo>& anticipi);
    void aggiornaStorico(const std::vector<Anticipo>& anticipi);
    void scriviRigheCoge(const std::string& numero, const std::vector<Anticipo>& anticipi);
    void preparaDialogoCoge();

    DirectPostgres m_archivio;
    DirectPostgres m_storico;
    sqlite3* m_lavoro = nullptr;
    std::map<std::string, sqlite3_stmt*> m_istruzioni;
    std::string m_giorno;
    std::string m_giornoAnticipi;
};

} // namespace orvane::bench
