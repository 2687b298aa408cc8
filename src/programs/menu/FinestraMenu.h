#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;
class QListWidget;
class QTimer;

namespace orvane {

// The suite's main menu: the three cash-desk programs in a list, chosen with
// the arrows and Enter, their initial letter, or a double click. Each starts
// as a process of its own; the list shows which ones are running. The row
// of key G prints the cash journal of a desk's day, the last, key S, opens
// the reversal of a registration. F1 opens the menu's help page.
class FinestraMenu : public QWidget {
    Q_OBJECT

public:
    struct Programma {
        QString titolo; // the title the program publishes
        QString eseguibile; // file name beside the menu
        QString descrizione; // what it is for, in the list
    };
    // Starts an executable; false when it could not be started.
    using Avvio = std::function<bool(const QString& eseguibile)>;
    // Asks for desk and day and shows the journal, over the menu.
    using Giornale = std::function<void(QWidget* menu)>;

    // Opens the reversal window over the menu.
    using Storno = std::function<void(QWidget* menu)>;

    explicit FinestraMenu(Avvio avvio, Giornale giornale = {}, QWidget* parent = nullptr);

    void impostaStorno(Storno storno) { m_storno = std::move(storno); }

    static const QList<Programma>& programmi();
    // The row of the program whose executable is named (case ignored); -1 when none.
    static int rigaDelProgramma(const QString& eseguibile);
    // Starts the program of the row, unless it already runs (then says so).
    void avvia(int riga);
    // Reads again which programs are running.
    void aggiornaStato();
    QString testoRiga(int riga) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool tastoDelMenu(const QKeyEvent& tasto);
    void apriGiornale();
    void apriStorno();
    void dimensionaLista();
    static QString testoProgramma(const Programma& programma, bool inEsecuzione);

    Avvio m_avvio;
    Giornale m_giornale;
    Storno m_storno;
    QListWidget* m_lista;
    QTimer* m_stato;
};

} // namespace orvane
