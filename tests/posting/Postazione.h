#pragma once

#include "Finti.h"

#include "rastin/TDmRendiconti.h"
#include "vellor/TDmVellor.h"

#include <QVariantMap>

namespace orvane::test {

// The working date of every desk in these tests, and the counter of desk 1.
inline QDate dataDiLavoro()
{
    return { 2026, 12, 14 };
}
inline constexpr int contatoreIniziale = 41;
// The registration key of the receipts of the test archives.
inline QDate dataTitoli()
{
    return { 2026, 11, 30 };
}

// Rows of a table as field name -> value, in the table's order.
using Righe = QList<QVariantMap>;
Righe leggiRighe(Session& session, const QString& alias, const QString& tabella);
Righe righeDellaRegistrazione(Session& session, const QString& tabella, int numero);
void aggiungiRiga(Session& session, const QString& alias, const QString& tabella, const QVariantMap& valori);
int contatore(Session& session, int cassa = 1);

class TestArchive;
// Another workstation on the same archive: connections of its own and its
// own work tables, in the given local folder.
std::unique_ptr<Session> altraPostazione(const TestArchive& archive, const QString& cartellaLocale);

// The agency record, the columns, the reasons and one bank branch that every
// posting test starts from.
void preparaArchivio(Session& session, bool aggancio = false);
void aggiungiTitolo(Session& session, const QString& alias, const QString& polizza, const QString& quietanza,
    double premio, const QString& cognome, const QString& esito = QStringLiteral("A"));
QString esitoTitolo(Session& session, const QString& alias, const QString& polizza, const QString& quietanza);

// What the operator enters through the financial dialogs.
void mettiInCassetto(
    ModuloDatiCassa& dm, double contanteLire, double contanteEuro, double assegnoLire, double assegnoEuro);
void aggiungiBonifico(ModuloDatiCassa& dm, const QString& abicab, const QString& conto, double euro);
void aggiungiAssegno(ModuloDatiCassa& dm, const QString& abi, const QString& cab, const QString& numero, double euro);

// A workstation: a data module started as its main screen starts it, with
// fakes of the screen, the cheque list and the ledger posting.
template <typename Modulo> class Postazione {
public:
    SchermoFinto schermo;
    DistintaFinta distinta;
    AggancioFinto aggancio;
    Modulo dm;

    explicit Postazione(Session& session)
        : dm(session)
    {
        dm.AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        dm.collegaSchermo(&schermo);
        dm.collegaAggancio(&aggancio);
    }

    void avvia()
    {
        dm.InizializzaTabelle();
        dm.TbMovimentiTmp().append();
    }
};

// The advance settlement workstation: a new header reloads every open advance,
// as the screen does with its policy field empty.
class PostazioneVellor : public Postazione<TDmVellor> {
public:
    explicit PostazioneVellor(Session& session);
    // Writes the outcome of a listed advance, as typed in the advances list.
    void segna(const QString& polizza, const QString& quietanza, const QString& esito = QStringLiteral("S"));
};

class PostazioneRastin : public Postazione<TDmRendiconti> {
public:
    explicit PostazioneRastin(Session& session);
    // The main screen's start also builds the column list.
    void avvia();
    // Types the amounts of one column into the grid and stores the row.
    void importi(const QString& colonna, const QString& entrata, const QString& uscita);
    // The agent compensation row that the screen appends for Compensa.
    void compensazione(double squadratura);
};

} // namespace orvane::test
