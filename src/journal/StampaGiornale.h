#pragma once

#include "GiornaleCassa.h"

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QStringList>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace orvane {

// The journal on paper (A4 landscape): on every page the agency, the desk,
// the date and "Pagina n di m"; then the registrations, each with its column
// rows and money, and the day's totals. Every printed line is one line of
// text, cut with "…" where a text is wider than its column, so a line is
// never split between two pages; a registration with its rows, and each
// table of totals, starts on a new page when it does not fit on the current
// one, and a table's heading repeats on every page it runs over.
class StampaGiornale {
public:
    explicit StampaGiornale(const GiornaleCassa& giornale);

    // Prints every page on a printer or PDF writer already set up; returns
    // the number of pages.
    int stampa(QPagedPaintDevice& dispositivo) const;
    // Writes the journal as an A4 landscape PDF.
    void scriviPdf(QIODevice& file) const;
    // The page layout both use.
    static QPageLayout impostazionePagina();

    // The columns of a table: headings, widths in percent of the page's
    // width, the positions of the right-aligned (amount) columns.
    struct Tabella {
        QStringList intestazioni;
        QList<int> larghezze;
        QList<int> aDestra;
    };
    enum class Stile { Normale, Evidenziata, Totale };
    // One printed line: a title, a line of text or a row of a table.
    struct Riga {
        const Tabella* tabella = nullptr;
        QStringList testi;
        Stile stile = Stile::Normale;
        bool titolo = false;
        int gruppo = 0; // lines of one group stay on one page when they fit
    };

private:
    struct Posto {
        qsizetype riga; // index in m_righe; -1 for a table heading
        const Tabella* tabella;
        qreal y;
    };
    using Pagina = QList<Posto>;

    void aggiungi(const Tabella* tabella, const QStringList& testi, Stile stile = Stile::Normale);
    void titolo(const QString& testo);
    void testo(const QString& testo, Stile stile = Stile::Normale);
    void nuovoGruppo() { ++m_gruppo; }
    void preparaRegistrazioni();
    void preparaTotali();

    QList<Pagina> impagina(const QPaintDevice& dispositivo, qreal altezza) const;
    qreal altezzaRiga(const QPaintDevice& dispositivo, const Riga& riga) const;
    qreal altezzaIntestazione(const QPaintDevice& dispositivo) const;
    void disegnaIntestazione(QPainter& painter, qreal larghezza, int pagina, int pagine) const;
    void disegnaRiga(QPainter& painter, qreal larghezza, qreal y, const Tabella& tabella, const QStringList& testi,
        Stile stile, bool intestazione) const;
    void disegnaTesto(QPainter& painter, qreal larghezza, qreal y, const Riga& riga) const;
    QFont carattere(Stile stile, bool titolo = false) const;

    const GiornaleCassa& m_giornale;
    QFont m_carattere;
    QList<Riga> m_righe;
    int m_gruppo = 0;
};

} // namespace orvane
