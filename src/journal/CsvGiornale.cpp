/*
 * Writes a journal as CSV lines that share one set of columns, where Tipo tells the kind of line
 * and the cells that do not apply stay empty. Righe collects the text, starting with the headings;
 * registrazione and totali take a blank line from nuova, fill cells by their Campo position and
 * give it back through aggiungi. The registrations come first, each followed by its details, then
 * the totals and the forced squarings. Cells are joined as they are, so texts from the archive
 * must pass through campoTesto before they are stored.
 */
#include "CsvGiornale.h"

#include "FormatoItaliano.h"
#include "GiornaleCassa.h"

#include <QStringList>

namespace orvane {

namespace {

// The values are positions in a line and follow the order of intestazioni, so a new column goes
// into both at the same place. NumeroCampi stays last: it is the number of cells, 18.
enum Campo {
    Cassa,
    Data,
    Tipo,
    Numero,
    Causale,
    DescrizioneCausale,
    Descrizione,
    Riferimento,
    Colonna,
    DescrizioneColonna,
    Entrata,
    Uscita,
    Euro,
    Lire,
    ControvaloreEuro,
    Quantita,
    Conto,
    Differenza,
    NumeroCampi
};

const QStringList intestazioni { "Cassa", "Data", "Tipo", "Numero", "Causale", "DescrizioneCausale", "Descrizione",
    "Riferimento", "Colonna", "DescrizioneColonna", "Entrata", "Uscita", "Euro", "Lire", "ControvaloreEuro",
    "Quantita", "Conto", "Differenza" };

const QString tipoRegistrazione = QStringLiteral("Registrazione");
const QString tipoColonna = QStringLiteral("Colonna");
const QString tipoContanti = QStringLiteral("Contanti");
const QString tipoAssegni = QStringLiteral("Assegni");
const QString tipoBonifico = QStringLiteral("Bonifico");
const QString tipoTotaleColonna = QStringLiteral("Totale colonna");
const QString tipoTotaleContanti = QStringLiteral("Totale contanti");
const QString tipoTotaleAssegni = QStringLiteral("Totale assegni");
const QString tipoTotaleConto = QStringLiteral("Totale bonifici conto");
const QString tipoTotaleBonifici = QStringLiteral("Totale bonifici");
const QString tipoRegistrazioni = QStringLiteral("Registrazioni");
const QString tipoForzata = QStringLiteral("Squadratura forzata");

const QString separatore = QStringLiteral(";");
const QString fineRiga = QStringLiteral("\r\n");

// Quoted when it holds the separator, a quote or a line break; a leading
// =, +, - or @ would make a spreadsheet run the text as a formula.
QString campoTesto(QString testo)
{
    // The apostrophe is added before the quoting, so that it ends up inside the quotes: =1;2
    // becomes "'=1;2". Amounts do not pass through here, since a negative one would get an
    // apostrophe and turn into text.
    if (!testo.isEmpty() && QStringLiteral("=+-@").contains(testo.front()))
        testo.prepend(QLatin1Char('\''));
    // Quotes inside the text are doubled: Bar "Roma" becomes "Bar ""Roma""".
    if (testo.contains(QLatin1Char(';')) || testo.contains(QLatin1Char('"')) || testo.contains(QLatin1Char('\n'))
        || testo.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + testo.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return testo;
}

// Holds a reference to the journal, which must outlive it.
class Righe {
public:
    explicit Righe(const GiornaleCassa& giornale)
        : m_giornale(giornale)
    {
        m_testo = intestazioni.join(separatore) + fineRiga;
    }

    QStringList nuova(const QString& tipo) const
    {
        // All the cells exist from the start, empty, so a line has its 17 separators whatever is
        // filled in and the columns stay aligned.
        QStringList campi(NumeroCampi);
        campi[Cassa] = QString::number(m_giornale.cassa);
        campi[Data] = dataItaliana(m_giornale.data);
        campi[Tipo] = tipo;
        return campi;
    }

    void aggiungi(const QStringList& campi) { m_testo += campi.join(separatore) + fineRiga; }
    const QString& testo() const { return m_testo; }

private:
    const GiornaleCassa& m_giornale;
    QString m_testo;
};

// Writes the registration's own line, then its column rows, cash, cheques and transfers. The
// detail lines repeat the registration number, which is what ties them to it in a spreadsheet.
void registrazione(Righe& righe, const RegistrazioneGiornale& registrazione)
{
    const QString numero = numeroRegistrazione(registrazione.numero);
    QStringList testata = righe.nuova(tipoRegistrazione);
    testata[Numero] = numero;
    testata[Causale] = campoTesto(registrazione.causale);
    testata[DescrizioneCausale] = campoTesto(registrazione.descrizioneCausale);
    testata[Descrizione] = campoTesto(registrazione.descrizioneConStato());
    testata[Riferimento] = campoTesto(registrazione.riferimento());
    testata[Euro] = numeroEuroCsv(registrazione.totale);
    righe.aggiungi(testata);
    for (const RigaGiornale& colonna : registrazione.colonne) {
        QStringList riga = righe.nuova(tipoColonna);
        riga[Numero] = numero;
        riga[Descrizione] = campoTesto(colonna.descrizione);
        riga[Riferimento] = campoTesto(colonna.riferimento());
        riga[Colonna] = campoTesto(colonna.colonna);
        riga[DescrizioneColonna] = campoTesto(colonna.descrizioneColonna);
        riga[Entrata] = numeroEuroCsv(colonna.entrata);
        riga[Uscita] = numeroEuroCsv(colonna.uscita);
        righe.aggiungi(riga);
    }
    const DenaroRegistrazione& denaro = registrazione.denaro;
    // Cash in either currency is enough for the line; a registration without cash gets none.
    if (denaro.contanteEuro != 0 || denaro.contanteLire != 0) {
        QStringList riga = righe.nuova(tipoContanti);
        riga[Numero] = numero;
        riga[Euro] = numeroEuroCsv(denaro.contanteEuro);
        riga[Lire] = numeroLireCsv(denaro.contanteLire);
        righe.aggiungi(riga);
    }
    // The count is tested beside the amounts because LetturaGiornale takes them from different
    // tables: cheques counted without an amount, or an amount without counted cheques, still give
    // a line.
    if (denaro.assegniEuro != 0 || denaro.assegniLire != 0 || denaro.numeroAssegni > 0) {
        QStringList riga = righe.nuova(tipoAssegni);
        riga[Numero] = numero;
        riga[Euro] = numeroEuroCsv(denaro.assegniEuro);
        riga[Lire] = numeroLireCsv(denaro.assegniLire);
        riga[Quantita] = QString::number(denaro.numeroAssegni);
        righe.aggiungi(riga);
    }
    // One line for each transfer, even when several go to the same account; they are added up by
    // account only in the totals. Lire stays empty because a Bonifico holds euro only.
    for (const Bonifico& bonifico : denaro.bonifici) {
        QStringList riga = righe.nuova(tipoBonifico);
        riga[Numero] = numero;
        riga[Descrizione] = campoTesto(bonifico.descrizioneConto);
        riga[Conto] = campoTesto(bonifico.conto());
        riga[Euro] = numeroEuroCsv(bonifico.euro);
        righe.aggiungi(riga);
    }
}

// Copies sums already worked out in giornale.totali, so the journal must have its totals before it
// gets here.
void totali(Righe& righe, const GiornaleCassa& giornale)
{
    const TotaliGiornale& totali = giornale.totali;
    for (const TotaleColonna& colonna : totali.colonne) {
        QStringList riga = righe.nuova(tipoTotaleColonna);
        riga[Colonna] = campoTesto(colonna.colonna);
        riga[DescrizioneColonna] = campoTesto(colonna.descrizione);
        riga[Entrata] = numeroEuroCsv(colonna.entrata);
        riga[Uscita] = numeroEuroCsv(colonna.uscita);
        righe.aggiungi(riga);
    }
    // The cash and cheque totals are written even when they are zero, unlike the same lines of a
    // single registration.
    QStringList contanti = righe.nuova(tipoTotaleContanti);
    contanti[Euro] = numeroEuroCsv(totali.contanteEuro);
    contanti[Lire] = numeroLireCsv(totali.contanteLire);
    // The lire total is converted in one go, so there is a single rounding. Its value in euro has
    // a cell of its own and is not part of the Euro cell.
    contanti[ControvaloreEuro] = numeroEuroCsv(giornale.inEuro(totali.contanteLire));
    righe.aggiungi(contanti);
    QStringList assegni = righe.nuova(tipoTotaleAssegni);
    assegni[Euro] = numeroEuroCsv(totali.assegniEuro);
    assegni[Lire] = numeroLireCsv(totali.assegniLire);
    assegni[ControvaloreEuro] = numeroEuroCsv(giornale.inEuro(totali.assegniLire));
    assegni[Quantita] = QString::number(totali.numeroAssegni);
    righe.aggiungi(assegni);
    for (const TotaleConto& conto : totali.bonifici) {
        QStringList riga = righe.nuova(tipoTotaleConto);
        riga[Descrizione] = campoTesto(conto.descrizione);
        riga[Conto] = campoTesto(conto.conto);
        riga[Euro] = numeroEuroCsv(conto.euro);
        righe.aggiungi(riga);
    }
    QStringList bonifici = righe.nuova(tipoTotaleBonifici);
    bonifici[Euro] = numeroEuroCsv(totali.bonificiEuro);
    righe.aggiungi(bonifici);
    QStringList numero = righe.nuova(tipoRegistrazioni);
    numero[Quantita] = QString::number(totali.registrazioni);
    righe.aggiungi(numero);
    // The pointers lead into giornale.registrazioni, which does not change while the lines are
    // written.
    for (const RegistrazioneGiornale* forzata : giornale.forzate()) {
        QStringList riga = righe.nuova(tipoForzata);
        riga[Numero] = numeroRegistrazione(forzata->numero);
        riga[Descrizione] = campoTesto(forzata->descrizione);
        riga[Euro] = numeroEuroCsv(forzata->totale);
        // Positive when money is missing: 100,00 expected and 99,50 received give 0,50. It uses
        // the same euro value as forzate, so it is not zero on these lines.
        riga[Differenza] = numeroEuroCsv(forzata->differenza(giornale.intestazione.valoreEuro));
        righe.aggiungi(riga);
    }
}

} // namespace

QByteArray csvGiornale(const GiornaleCassa& giornale)
{
    Righe righe(giornale);
    // The loop variable hides the function of the same name, hence the qualified call.
    for (const RegistrazioneGiornale& registrazione : giornale.registrazioni)
        orvane::registrazione(righe, registrazione);
    totali(righe, giornale);
    return QByteArrayLiteral("\xEF\xBB\xBF") + righe.testo().toUtf8();
}

} // namespace orvane
