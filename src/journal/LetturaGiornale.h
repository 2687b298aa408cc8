#pragma once

#include "GiornaleCassa.h"

#include <QHash>
#include <QMap>

namespace orvane {

class Query;
class Session;

// Reads the cash journal of one desk and day from the shared archive, on one
// read-only snapshot: it locks nothing, the desks go on posting meanwhile and
// the totals agree with the lines. Only the day's rows of the desk are read,
// through the indexes on the registration key; the reference tables (columns,
// bank accounts) are small and read whole.
class LetturaGiornale {
public:
    explicit LetturaGiornale(Session& session);

    GiornaleCassa leggi(int cassa, const QDate& data);

private:
    void leggiIntestazione(GiornaleCassa& giornale);
    void leggiMovimenti(GiornaleCassa& giornale);
    void leggiColonne(GiornaleCassa& giornale);
    void leggiFinanziario(GiornaleCassa& giornale);
    void leggiAssegni(GiornaleCassa& giornale);
    void leggiDescrizioni(GiornaleCassa& giornale);
    // The day's rows of a registration table, one registration after another.
    void apriRighe(Query& query, const QString& campi, const QString& tabella, const QString& ordine,
        const GiornaleCassa& giornale);
    RegistrazioneGiornale* registrazione(GiornaleCassa& giornale, int numero);

    Session& m_session;
    QHash<int, qsizetype> m_posizioni; // registration number -> its place in the journal
    QMap<QString, QString> m_descrizioniColonne;
    QStringList m_ordineColonne; // column codes in the order DsColonne shows them
};

} // namespace orvane
