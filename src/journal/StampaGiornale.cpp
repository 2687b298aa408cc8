/*
 * Turns a day's journal into a flat list of lines, breaks it into pages and paints them. The
 * constructor composes the lines once and numbers them by group, without knowing the device.
 * stampa then has impagina give each line, and each table heading it inserts, a position measured
 * in the fonts of the target device, and the drawing methods paint there. Placement and drawing
 * must agree on heights, so both take them from the body font and the same spacing constants.
 */
#include "StampaGiornale.h"

#include "FormatoItaliano.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace orvane {

namespace {

const QString titoloGiornale = QStringLiteral("GIORNALE DI CASSA");
const QString testoCassa = QStringLiteral("Cassa %1 del %2");
const QString testoPagina = QStringLiteral("Pagina %1 di %2");
const QString testoCodiceFiscale = QStringLiteral("C.F. %1");
const QString testoPartitaIva = QStringLiteral("P.IVA %1");
const QString nessunaRegistrazione = QStringLiteral("Nessuna registrazione");
const QString titoloPdf = QStringLiteral("Giornale della cassa %1 del %2");
const QString testoContanti = QStringLiteral("Contanti");
const QString testoAssegni = QStringLiteral("Assegni (%1)");
const QString testoBonifico = QStringLiteral("Bonifico");
const QString titoloTotali = QStringLiteral("Totali del giorno");
const QString titoloColonne = QStringLiteral("Colonne");
const QString titoloIncassi = QStringLiteral("Incassi");
const QString testoTotaleIncassi = QStringLiteral("Totale incassato");
const QString testoRegistrazioni = QStringLiteral("Registrazioni del giorno: %1");
const QString titoloForzate = QStringLiteral("Registrazioni con squadratura forzata");
const QString nessunaForzata = QStringLiteral("Nessuna registrazione con squadratura forzata");

using Tabella = StampaGiornale::Tabella;
using Stile = StampaGiornale::Stile;

// Widths are percentages and add up to 100 (6+6+19+20+21+7+7+7+7); the last list holds zero-based
// positions, so 5 to 8 are the four amounts. Lines keep a pointer to their table and impagina
// compares addresses to decide on a heading, so a table must be one object that outlives the
// printing, not a copy.
const Tabella tabellaRegistrazioni { { "N. reg.", "Causale", "Descrizione causale / colonna", "Descrizione",
                                         "Polizza / agente", "Entrata €", "Uscita €", "Lire", "Totale €" },
    { 6, 6, 19, 20, 21, 7, 7, 7, 7 }, { 5, 6, 7, 8 } };
const Tabella tabellaColonne { { "Colonna", "Descrizione", "Entrata €", "Uscita €" }, { 12, 56, 16, 16 }, { 2, 3 } };
const Tabella tabellaIncassi { { "Forma", "Conto", "Euro", "Lire", "Lire in euro", "Totale €" },
    { 12, 40, 12, 12, 12, 12 }, { 2, 3, 4, 5 } };
const Tabella tabellaForzate { { "N. reg.", "Descrizione", "Totale €", "Incassato €", "Differenza €" },
    { 12, 43, 15, 15, 15 }, { 2, 3, 4 } };

constexpr qreal puntiCorpo = 8;
constexpr qreal puntiAgenzia = 12;
constexpr qreal puntiTitolo = 9.5;
constexpr qreal interlineaRiga = 1.45; // in lines of the body font
constexpr qreal interlineaTitolo = 2.2;
constexpr qreal spazioSottoIntestazione = 1.0;
constexpr qreal margineCella = 0.35; // in lines of the body font, each side
const QColor sfondoIntestazione(0xd9, 0xd9, 0xd9);
const QColor sfondoEvidenziata(0xef, 0xef, 0xef);

// Leaves the cell blank for an exact zero, so a column row shows an amount only on the side, in or
// out, that has one.
QString euroSeNonZero(double euro)
{
    return euro == 0 ? QString() : importoEuro(euro);
}

} // namespace

// Keeps a reference to the journal, not a copy: it must outlive this object, because the page
// header and the PDF title read it again while printing.
StampaGiornale::StampaGiornale(const GiornaleCassa& giornale)
    : m_giornale(giornale)
    , m_carattere(QStringLiteral("DejaVu Sans"))
{
    m_carattere.setPointSizeF(puntiCorpo);
    // No ligatures: the PDF's text must read (and be found) as printed.
    m_carattere.setStyleStrategy(QFont::PreferNoShaping);
    // An empty day gets this one line and no totals; it still makes one page, with the usual
    // header.
    if (m_giornale.registrazioni.isEmpty()) {
        testo(nessunaRegistrazione, Stile::Totale);
        return;
    }
    preparaRegistrazioni();
    preparaTotali();
}

void StampaGiornale::aggiungi(const Tabella* tabella, const QStringList& testi, Stile stile)
{
    m_righe.append({ tabella, testi, stile, false, m_gruppo });
}

void StampaGiornale::titolo(const QString& testo)
{
    m_righe.append({ nullptr, { testo }, Stile::Totale, true, m_gruppo });
}

void StampaGiornale::testo(const QString& testo, Stile stile)
{
    m_righe.append({ nullptr, { testo }, stile, false, m_gruppo });
}

// Writes a registration as a shaded row with its total, then its column rows, then its cash,
// cheques and transfers. The detail rows fill the same nine cells and leave blank those that do
// not apply, so the whole list is one table and its heading is not repeated between registrations.
void StampaGiornale::preparaRegistrazioni()
{
    const Tabella* t = &tabellaRegistrazioni;
    for (const RegistrazioneGiornale& registrazione : m_giornale.registrazioni) {
        nuovoGruppo();
        aggiungi(t,
            { numeroRegistrazione(registrazione.numero), registrazione.causale, registrazione.descrizioneCausale,
                registrazione.descrizioneConStato(), registrazione.riferimento(), {}, {}, {},
                importoEuro(registrazione.totale) },
            Stile::Evidenziata);
        for (const RigaGiornale& colonna : registrazione.colonne)
            aggiungi(t,
                { {}, colonna.colonna, colonna.descrizioneColonna, colonna.descrizione, colonna.riferimento(),
                    euroSeNonZero(colonna.entrata), euroSeNonZero(colonna.uscita), {}, {} });
        const DenaroRegistrazione& denaro = registrazione.denaro;
        if (denaro.contanteEuro != 0 || denaro.contanteLire != 0)
            aggiungi(t,
                { {}, {}, testoContanti, {}, {}, euroSeNonZero(denaro.contanteEuro), {}, importoLire(denaro.contanteLire),
                    {} });
        // The count matters too: cheques of 100 and -100 would add up to zero, yet the row is
        // still printed.
        if (denaro.assegniEuro != 0 || denaro.assegniLire != 0 || denaro.numeroAssegni > 0)
            aggiungi(t,
                { {}, {}, testoAssegni.arg(denaro.numeroAssegni), {}, {}, euroSeNonZero(denaro.assegniEuro), {},
                    importoLire(denaro.assegniLire), {} });
        for (const Bonifico& bonifico : denaro.bonifici)
            aggiungi(t,
                { {}, {}, testoBonifico, bonifico.descrizioneConto, bonifico.conto(), importoEuro(bonifico.euro), {}, {},
                    {} });
    }
}

// Builds three groups: the count with the column totals, the takings, the forced registrations.
// Each moves to a new page as a block, so a title stays with its rows unless the group is longer
// than a page.
void StampaGiornale::preparaTotali()
{
    const TotaliGiornale& totali = m_giornale.totali;
    nuovoGruppo();
    titolo(titoloTotali);
    testo(testoRegistrazioni.arg(totali.registrazioni), Stile::Totale);
    titolo(titoloColonne);
    for (const TotaleColonna& colonna : totali.colonne)
        aggiungi(&tabellaColonne,
            { colonna.colonna, colonna.descrizione, importoEuro(colonna.entrata), importoEuro(colonna.uscita) });

    nuovoGruppo();
    titolo(titoloIncassi);
    // Converted once from the day's sum of lire and used again in the grand total, so the last row
    // agrees with the cash and cheque rows.
    const double contanteLireEuro = m_giornale.inEuro(totali.contanteLire);
    const double assegniLireEuro = m_giornale.inEuro(totali.assegniLire);
    aggiungi(&tabellaIncassi,
        { testoContanti, {}, importoEuro(totali.contanteEuro), importoLire(totali.contanteLire),
            importoEuro(contanteLireEuro), importoEuro(totali.contanteEuro + contanteLireEuro) });
    aggiungi(&tabellaIncassi,
        { testoAssegni.arg(totali.numeroAssegni), {}, importoEuro(totali.assegniEuro), importoLire(totali.assegniLire),
            importoEuro(assegniLireEuro), importoEuro(totali.assegniEuro + assegniLireEuro) });
    for (const TotaleConto& conto : totali.bonifici)
        aggiungi(&tabellaIncassi,
            { testoBonifico, (conto.conto + QLatin1Char(' ') + conto.descrizione).trimmed(), importoEuro(conto.euro), {},
                {}, importoEuro(conto.euro) });
    // Lire enter here already in euro: 100 in cash, 20 worth of lire, 50 in cheques and 30 in
    // transfers give 200.
    const double incassato
        = totali.contanteEuro + contanteLireEuro + totali.assegniEuro + assegniLireEuro + totali.bonificiEuro;
    aggiungi(&tabellaIncassi, { testoTotaleIncassi, {}, {}, {}, {}, importoEuro(incassato) }, Stile::Totale);

    nuovoGruppo();
    titolo(titoloForzate);
    const QList<const RegistrazioneGiornale*> forzate = m_giornale.forzate();
    if (forzate.isEmpty())
        testo(nessunaForzata);
    const double valoreEuro = m_giornale.intestazione.valoreEuro;
    for (const RegistrazioneGiornale* forzata : forzate)
        aggiungi(&tabellaForzate,
            { numeroRegistrazione(forzata->numero), forzata->descrizione, importoEuro(forzata->totale),
                importoEuro(forzata->denaro.totaleEuro(valoreEuro)), importoEuro(forzata->differenza(valoreEuro)) });
}

QFont StampaGiornale::carattere(Stile stile, bool titolo) const
{
    QFont font = m_carattere;
    font.setBold(stile != Stile::Normale || titolo);
    if (titolo)
        font.setPointSizeF(puntiTitolo);
    return font;
}

// Measures with the body font even for titles and bold rows, since the spacings are expressed in
// its lines: a title takes 2.2 of them, enough for its 9.5 point text over an 8 point body. The
// device is needed because the metrics depend on its resolution.
qreal StampaGiornale::altezzaRiga(const QPaintDevice& dispositivo, const Riga& riga) const
{
    const qreal linea = QFontMetricsF(m_carattere, &dispositivo).lineSpacing();
    return linea * (riga.titolo ? interlineaTitolo : interlineaRiga);
}

// Places every line on a page: a group that does not fit in what is left of
// a page starts the next one (unless it is longer than a page), and a table
// row that opens a page, or follows something else, gets the heading first.
QList<StampaGiornale::Pagina> StampaGiornale::impagina(const QPaintDevice& dispositivo, qreal altezza) const
{
    const qreal altezzaTesta = QFontMetricsF(m_carattere, &dispositivo).lineSpacing() * interlineaRiga;
    QList<Pagina> pagine { Pagina() };
    qreal y = 0;
    const Tabella* aperta = nullptr;
    // Forgetting the open table is what makes its heading repeat on the new page.
    auto nuovaPagina = [&] {
        pagine.append(Pagina());
        y = 0;
        aperta = nullptr;
    };
    for (qsizetype inizio = 0; inizio < m_righe.size();) {
        qsizetype fine = inizio;
        qreal altezzaGruppo = 0;
        // Measures the group as it would print here: a row of the table still open adds no
        // heading, while a line without a table closes it, so the next row counts one again.
        const Tabella* tabella = aperta;
        for (; fine < m_righe.size() && m_righe[fine].gruppo == m_righe[inizio].gruppo; ++fine) {
            if (m_righe[fine].tabella && m_righe[fine].tabella != tabella)
                altezzaGruppo += altezzaTesta;
            tabella = m_righe[fine].tabella;
            altezzaGruppo += altezzaRiga(dispositivo, m_righe[fine]);
        }
        // With a height of 100 and y at 80, a group of 30 would reach 110 and moves on; one of 20
        // ends exactly at 100 and stays. Without the y > 0 test, an overlong group at the top of a
        // page would leave that page blank.
        if (y > 0 && y + altezzaGruppo > altezza)
            nuovaPagina();
        for (qsizetype i = inizio; i < fine; ++i) {
            const Riga& riga = m_righe[i];
            // Heading and row are weighed together, so a heading is not left alone at the foot of
            // a page. This test is what splits a group longer than a page.
            const qreal necessaria
                = altezzaRiga(dispositivo, riga) + (riga.tabella && riga.tabella != aperta ? altezzaTesta : 0);
            if (y > 0 && y + necessaria > altezza)
                nuovaPagina();
            if (riga.tabella && riga.tabella != aperta) {
                pagine.last().append({ -1, riga.tabella, y });
                y += altezzaTesta;
            }
            aperta = riga.tabella;
            pagine.last().append({ i, riga.tabella, y });
            y += altezzaRiga(dispositivo, riga);
        }
        inizio = fine;
    }
    return pagine;
}

// Paints a row, or a heading when intestazione is true, in which case stile is ignored. The height
// comes from the body font, not from the bold one that may be in use, so it matches what impagina
// reserved.
void StampaGiornale::disegnaRiga(QPainter& painter, qreal larghezza, qreal y, const Tabella& tabella,
    const QStringList& testi, Stile stile, bool intestazione) const
{
    const QFont font = carattere(intestazione ? Stile::Totale : stile);
    const QFontMetricsF metrica(font, painter.device());
    const qreal altezza = QFontMetricsF(m_carattere, painter.device()).lineSpacing() * interlineaRiga;
    const qreal margine = metrica.height() * margineCella;
    if (intestazione || stile == Stile::Evidenziata)
        painter.fillRect(
            QRectF(0, y, larghezza, altezza), intestazione ? sfondoIntestazione : sfondoEvidenziata);
    painter.setFont(font);
    qreal x = 0;
    // A column of 7 percent on a width of 3000 spans 210, less a margin each side, and the text is
    // cut to what remains. value() gives an empty text if a row has fewer cells than the table has
    // columns.
    for (int colonna = 0; colonna < tabella.larghezze.size(); ++colonna) {
        const qreal ampiezza = larghezza * tabella.larghezze[colonna] / 100.0;
        const QRectF cella(x + margine, y, ampiezza - 2 * margine, altezza);
        const Qt::Alignment allineamento
            = (tabella.aDestra.contains(colonna) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        painter.drawText(cella, allineamento, metrica.elidedText(testi.value(colonna), Qt::ElideRight, cella.width()));
        x += ampiezza;
    }
    // Rule above a total row. The pen keeps this width afterwards; stampa sets it back before the
    // next line.
    if (stile == Stile::Totale && !intestazione) {
        painter.setPen(QPen(Qt::black, altezza / 30));
        painter.drawLine(QPointF(0, y), QPointF(larghezza, y));
    }
}

// Aligned to the bottom, so the extra height of a title falls above it, setting it apart from what
// precedes and keeping it close to its rows.
void StampaGiornale::disegnaTesto(QPainter& painter, qreal larghezza, qreal y, const Riga& riga) const
{
    const QFont font = carattere(riga.stile, riga.titolo);
    painter.setFont(font);
    const qreal altezza = altezzaRiga(*painter.device(), riga);
    const QFontMetricsF metrica(font, painter.device());
    painter.drawText(QRectF(0, y, larghezza, altezza), Qt::AlignLeft | Qt::AlignBottom,
        metrica.elidedText(riga.testi.value(0), Qt::ElideRight, larghezza));
}

// Must agree with disegnaIntestazione: the agency line, two body lines, the rule at 2.4 body lines
// and space down to 3.5, where the rows begin. Change the two together.
qreal StampaGiornale::altezzaIntestazione(const QPaintDevice& dispositivo) const
{
    QFont agenzia = m_carattere;
    agenzia.setPointSizeF(puntiAgenzia);
    agenzia.setBold(true);
    const qreal alta = QFontMetricsF(agenzia, &dispositivo).lineSpacing();
    const qreal bassa = QFontMetricsF(m_carattere, &dispositivo).lineSpacing();
    return alta + (2.5 + spazioSottoIntestazione) * bassa;
}

// Agency on the left, journal, desk, date and page on the right, a rule under.
void StampaGiornale::disegnaIntestazione(QPainter& painter, qreal larghezza, int pagina, int pagine) const
{
    QFont agenzia = m_carattere;
    agenzia.setPointSizeF(puntiAgenzia);
    agenzia.setBold(true);
    const qreal alta = QFontMetricsF(agenzia, painter.device()).lineSpacing();
    const qreal bassa = QFontMetricsF(m_carattere, painter.device()).lineSpacing();
    const IntestazioneGiornale& intestazione = m_giornale.intestazione;

    painter.setPen(Qt::black);
    painter.setFont(agenzia);
    painter.drawText(QRectF(0, 0, larghezza, alta), Qt::AlignLeft | Qt::AlignVCenter, intestazione.agenzia);
    painter.drawText(QRectF(0, 0, larghezza, alta), Qt::AlignRight | Qt::AlignVCenter, titoloGiornale);

    QStringList fiscali;
    if (!intestazione.codiceFiscale.isEmpty())
        fiscali.append(testoCodiceFiscale.arg(intestazione.codiceFiscale));
    if (!intestazione.partitaIva.isEmpty())
        fiscali.append(testoPartitaIva.arg(intestazione.partitaIva));
    painter.setFont(m_carattere);
    painter.drawText(QRectF(0, alta, larghezza, bassa), Qt::AlignLeft | Qt::AlignVCenter, intestazione.indirizzo);
    painter.drawText(QRectF(0, alta + bassa, larghezza, bassa), Qt::AlignLeft | Qt::AlignVCenter,
        fiscali.join(QStringLiteral(" - ")));
    painter.setFont(carattere(Stile::Totale));
    painter.drawText(QRectF(0, alta, larghezza, bassa), Qt::AlignRight | Qt::AlignVCenter,
        testoCassa.arg(m_giornale.cassa).arg(dataItaliana(m_giornale.data)));
    painter.setFont(m_carattere);
    painter.drawText(QRectF(0, alta + bassa, larghezza, bassa), Qt::AlignRight | Qt::AlignVCenter,
        testoPagina.arg(pagina).arg(pagine));

    const qreal linea = alta + 2.4 * bassa;
    painter.setPen(QPen(Qt::black, bassa / 12));
    painter.drawLine(QPointF(0, linea), QPointF(larghezza, linea));
}

// Paginates before painting, since each header shows the total number of pages. The height given
// to impagina excludes the header, so testa is added back to each y when drawing.
int StampaGiornale::stampa(QPagedPaintDevice& dispositivo) const
{
    const qreal larghezza = dispositivo.width();
    const qreal testa = altezzaIntestazione(dispositivo);
    const QList<Pagina> pagine = impagina(dispositivo, dispositivo.height() - testa);

    QPainter painter(&dispositivo);
    for (qsizetype indice = 0; indice < pagine.size(); ++indice) {
        // The painter already starts on the first page; asking for a new one there would leave it
        // blank.
        if (indice > 0)
            dispositivo.newPage();
        disegnaIntestazione(painter, larghezza, int(indice + 1), int(pagine.size()));
        for (const Posto& posto : pagine[indice]) {
            painter.setPen(Qt::black);
            const qreal y = testa + posto.y;
            if (posto.riga < 0) {
                disegnaRiga(painter, larghezza, y, *posto.tabella, posto.tabella->intestazioni, Stile::Totale, true);
                continue;
            }
            const Riga& riga = m_righe[posto.riga];
            if (riga.tabella)
                disegnaRiga(painter, larghezza, y, *riga.tabella, riga.testi, riga.stile, false);
            else
                disegnaTesto(painter, larghezza, y, riga);
        }
    }
    painter.end();
    return int(pagine.size());
}

QPageLayout StampaGiornale::impostazionePagina()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 10, 12, 10),
        QPageLayout::Millimeter);
}

// Layout and resolution are set before stampa because the pages are measured on the device: at 300
// dpi the 273 mm between the margins are about 3224 units. Nothing here opens the device, so the
// caller must pass it ready for writing.
void StampaGiornale::scriviPdf(QIODevice& file) const
{
    QPdfWriter pdf(&file);
    pdf.setPageLayout(impostazionePagina());
    pdf.setResolution(300);
    pdf.setTitle(titoloPdf.arg(m_giornale.cassa).arg(dataItaliana(m_giornale.data)));
    pdf.setCreator(QStringLiteral("Orvane"));
    stampa(pdf);
}

} // namespace orvane
