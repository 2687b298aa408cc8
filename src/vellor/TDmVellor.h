#pragma once

#include "posting/ModuloDatiCassa.h"

namespace orvane {

class Query;
class SchermoVellor;

// The data module of the advance settlement program: the shared work tables
// and posting, the advances work table "Vellor" and the receipts of the
// archive and of the historical archive.
class TDmVellor : public ModuloDatiCassa {
public:
    // The outcome of the confirmation dialog that the posting receives.
    enum Esito { Quadrata = 0, Resto = 1, Compensa = 2, Forza = 3 };

    // Creates the cash-drawer and advances work tables afresh.
    explicit TDmVellor(Session& session);
    // Deletes them.
    ~TDmVellor() override;

    void collegaSchermo(SchermoVellor* schermo);

    void CreaTabellaVellor();
    void CancellaTabellaVellor();
    // Fills the advances work table with the receipts at "A" of the archive
    // and of the historical archive, of one policy or, when it is empty, of
    // every policy.
    void CaricaAnticipi(const QString& polizza);

    // Books the registration: the settled receipts become column rows and
    // turn to "I", plus the agent compensation row for the outcome
    // Compensa. Returns false, with the error shown, when nothing was stored:
    // also when a marked receipt is no longer at "A" in the archive.
    bool ScriviRegistrazione(int esito, double totale, double squadratura);
    // Gives the historical archive the state of the receipts that booked
    // registrations settled or reversals reopened, where it does not show it yet.
    void AggiornaArchivioStorico();

    Table& TbVellor() { return m_tbVellor; }
    Table& TbTitoli() { return m_tbTitoli; }
    Table& TbTitoliStorico() { return m_tbTitoliStorico; }

protected:
    QString indiceDsColonne() const override;
    QList<RigaColonna> righeRegistrate() override;
    void dopoArchivio(const TestataRegistrazione& testata) override;
    void chiudiTabelleProgramma() override;
    void testataAvviata() override;

private:
    struct Quietanza {
        QVariantList chiave; // Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza
        QString polizza;
        QString numero;
    };

    QStringList campiTitoli();
    static bool inArchivio(Query& ricerca, const QVariantList& chiave);
    void caricaAnticipiDa(const QString& alias, const QString& polizza, bool storico);
    void scriviColonne(const TestataRegistrazione& testata, int esito, double squadratura);
    void scriviRigaQuietanza(const TestataRegistrazione& testata, const Quietanza& quietanza, const QString& cognome,
        const QVariant& premio);
    void scriviRigaCompensazione(const TestataRegistrazione& testata, double squadratura, const QString& cognome);
    void registraRigaColonna();
    static void segnaIncassate(Table& titoli, const QList<Quietanza>& quietanze);
    static void rifiutaSeSaldata(Table& titoli, const Quietanza& quietanza);
    void registraSaldiStorico(const TestataRegistrazione& testata, const QList<Quietanza>& quietanze);
    bool saldoRiaperto(const Quietanza& quietanza, const QVariantMap& saldo);
    void ripetiAggiornamentoStorico();
    QList<QVariantList> saldiDaAggiornare();

    Table m_tbVellor;
    Table m_tbTitoli;
    Table m_tbTitoliStorico;
    Table m_tbSaldiStorico;
    // The column rows of the registration being posted, as they were stored.
    QList<RigaColonna> m_righeScritte;
    // Whether queued historical updates may be left that this workstation
    // has not tried since it started or since its own update failed.
    bool m_storicoDaRipetere = true;
};

} // namespace orvane
