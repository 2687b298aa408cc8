#pragma once

#include <QStringList>

namespace orvane {

class Database;
class Query;
class Session;

// The check of an archive after a crash or before an upgrade: it reads the
// configured locations of a session and names, one Italian line each, every
// problem it finds. It writes nothing, and reads the registrations in one
// state of the archive, so it runs while the desks post:
// - the storage files are whole (SQLite's own integrity check);
// - the primary key of every archive table is still a unique index, no
//   two registrations share one key and no desk used one number on two
//   dates;
// - every registration has its column rows, and they add up to its total;
// - its money rows follow the drawer's rules: one cash-drawer row at most,
//   on the drawer's account, with an amount; bank rows carry no lire and no
//   cheques;
// - no Colonne, Finanziario, Assegni or Coge row lacks its Movimenti row;
// - each desk's counter is at least the highest number booked on it;
// - every receipt at "I" has the column row of the registration that
//   settled it, and no receipt is settled by two registrations;
// - a receipt recorded as settled in the historical archive too is no
//   longer an advance there;
// - each reversal and the registration it reversed carry both flags and net
//   to zero in the total, in every column and in every money field.
// A registration with a total but no money row (a forced squaring can book
// one), and what booked registrations still owe (a historical update, a
// ledger posting) are listed apart, as warnings.
class VerificaArchivio {
public:
    explicit VerificaArchivio(Session& session);

    // The problems found; empty when the archive is whole. A location that
    // cannot be read raises the storage error.
    QStringList Esegui();
    // The warnings of the last run.
    const QStringList& Avvisi() const { return m_avvisi; }

private:
    void verificaIntegrita();
    bool verificaRegistrazioni(Database& archivio);
    bool tabellePresenti(Database& archivio, const QStringList& tabelle);
    void verificaIndiciUnivoci(Database& archivio);
    void verificaChiaviDoppie();
    void verificaNumeriRiusati();
    void verificaDenaro();
    void verificaColonne();
    void verificaCassetto();
    void verificaRigheOrfane(const QString& tabella);
    void verificaContatori();
    void verificaQuietanzeIncassate();
    void verificaSaldateDueVolte();
    void verificaStorni();
    void verificaCoppiaNetta(const QString& tabella, const QString& gruppo, const QStringList& importi);
    void verificaNetto(const Query& coppia, const QString& cosa, double somma);
    void verificaInSospeso();
    void verificaArchivioStorico();
    void segnala(const QString& problema);

    Session& m_session;
    QStringList m_problemi;
    QStringList m_avvisi;
};

} // namespace orvane
