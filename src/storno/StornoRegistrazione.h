#pragma once

#include "storno/EsitoStorno.h"
#include "storno/RegistrazioneArchiviata.h"

#include <optional>

namespace orvane {

class Session;
class StorageError;
class Table;

// The reversal (storno) of a booked registration, for the window and for
// orvane-admin. A reversal is a registration like any other: one transaction
// under the lock of the original's desk counter, with that desk's next
// number and working date. Its Movimenti row has Storno set, the original's
// reason and "STORNO REG. NNNNN DEL GG/MM/AAAA" as description, the total
// negated; every Colonne, Finanziario and Assegni row is copied with its
// amounts negated, so the pair nets to zero. The original is marked Stornato
// and recorded in Storni, the receipts it settled are open ("A") again in
// the archive and, through the record of settlements, in the historical
// archive, each ledger row is copied with Dare and Avere exchanged and the
// copy recorded in CogeVariazioni, and the ledger postings it still owed are
// abandoned. A registration is refused, nothing written, when it is not
// found, already reversed, a reversal itself, when a receipt of it was
// settled again by another registration, or when one of its ledger rows
// was already transferred (Flag 1).
class StornoRegistrazione {
public:
    explicit StornoRegistrazione(Session& session);

    // The registration as the archive holds it now; none when not found.
    std::optional<RegistrazioneArchiviata> Leggi(int cassa, int numero, const QDate& data);
    // Why it cannot be reversed; empty when it can.
    QString MotivoRifiuto(const RegistrazioneArchiviata& registrazione);
    // Books the reversal or refuses it. An archive failure raises a storage
    // error that tells the operator nothing was written or, when the answer
    // to the commit was lost and the archive cannot be asked again, that it
    // is not known. A lost answer of a commit that was stored is a booking.
    EsitoStorno Esegui(int cassa, int numero, const QDate& data);

    // "STORNO REG. 00042 DEL 14/12/2026"
    static QString Descrizione(int numero, const QDate& data);
    // "Confermi lo storno della registrazione 00042 del 14/12/2026?"
    static QString Domanda(int numero, const QDate& data);
    // "La registrazione 00042 del 14/12/2026 della cassa 1 non esiste in archivio."
    static QString NonTrovata(int cassa, int numero, const QDate& data);

private:
    QList<QVariantMap> righe(const QString& tabella, const QString& indice, const QVariantList& chiave);
    QList<QuietanzaSaldata> quietanzeSaldate(const RegistrazioneArchiviata& registrazione);
    QString saldataDiNuovo(const RegistrazioneArchiviata& registrazione, const QuietanzaSaldata& quietanza);
    bool stornoScritto(const TestataRegistrazione& storno, const QVariantList& originale, const StorageError& errore);
    TestataRegistrazione scriviMovimento(const RegistrazioneArchiviata& originale, int numero, const QDate& data);
    void copiaRighe(const QString& tabella, const QList<QVariantMap>& righe, const TestataRegistrazione& storno,
        const QStringList& importi);
    void copiaCoge(const QList<QVariantMap>& righe, const TestataRegistrazione& storno);
    void riapriQuietanze(const RegistrazioneArchiviata& originale, const TestataRegistrazione& storno);
    void segnaStornata(const RegistrazioneArchiviata& originale, const TestataRegistrazione& storno);
    void abbandonaAgganci(const RegistrazioneArchiviata& originale);
    QString aggiornaStorico();

    Session& m_session;
};

} // namespace orvane
