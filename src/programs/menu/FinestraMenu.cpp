#include "FinestraMenu.h"

#include "suite/Messaggi.h"
#include "suite/ProgramRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int refreshMilliseconds = 1000;

QLabel* banner(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: yellow; background: navy; font: bold 20pt; padding: 10px;"));
    return label;
}

QLabel* legend(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: navy; background: yellow; font: bold; padding: 4px;"));
    return label;
}

} // namespace

FinestraMenu::FinestraMenu(Avvio avvio, QWidget* parent)
    : QWidget(parent)
    , m_avvio(std::move(avvio))
    , m_lista(new QListWidget(this))
    , m_stato(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Orvane - Menu Generale"));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(dark);
    setAutoFillBackground(true);
    m_lista->setStyleSheet(QStringLiteral(
        "QListWidget { background: silver; color: black; font: bold 14pt; }"
        "QListWidget::item { padding: 8px; }"
        "QListWidget::item:selected { background: aqua; color: navy; }"));
    for (int i = 0; i < programmi().size(); ++i)
        m_lista->addItem(QString());
    m_lista->setCurrentRow(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner(QStringLiteral("ORVANE - MENU GENERALE"), this));
    layout->addWidget(m_lista, 1);
    layout->addWidget(legend(QStringLiteral("INVIO Avvia il programma - V, R, Q Scelta rapida - Alt+U Uscita"), this));

    connect(m_lista, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { avvia(m_lista->row(item)); });
    connect(m_stato, &QTimer::timeout, this, &FinestraMenu::aggiornaStato);
    m_stato->start(refreshMilliseconds);
    aggiornaStato();
    resize(640, 360);
}

const QList<FinestraMenu::Programma>& FinestraMenu::programmi()
{
    static const QList<Programma> list {
        {QStringLiteral("Vellor"), QStringLiteral("vellor"), QStringLiteral("Sistemazione degli anticipi")},
        {QStringLiteral("Rastin"), QStringLiteral("rastin"), QStringLiteral("Incasso dei rendiconti")},
        {QStringLiteral("Quenbo"), QStringLiteral("quenbo"), QStringLiteral("Movimenti di contabilità generale")},
    };
    return list;
}

QString FinestraMenu::testoProgramma(const Programma& programma, bool inEsecuzione) const
{
    QString text = programma.titolo + QStringLiteral(" - ") + programma.descrizione;
    if (inEsecuzione)
        text += QStringLiteral("   (in esecuzione)");
    return text;
}

void FinestraMenu::aggiornaStato()
{
    for (int i = 0; i < programmi().size(); ++i) {
        const Programma& programma = programmi()[i];
        m_lista->item(i)->setText(testoProgramma(programma, findRunningProgram(programma.titolo).running));
    }
}

QString FinestraMenu::testoRiga(int riga) const
{
    return m_lista->item(riga)->text();
}

void FinestraMenu::avvia(int riga)
{
    const Programma& programma = programmi().value(riga);
    if (findRunningProgram(programma.titolo).running) {
        MostraAvviso(QStringLiteral("Il programma %1 è già in esecuzione").arg(programma.titolo));
        return;
    }
    if (!m_avvio(programma.eseguibile))
        MostraErrore(QStringLiteral("Impossibile avviare il programma %1").arg(programma.titolo));
    aggiornaStato();
}

void FinestraMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_U && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    for (int i = 0; i < programmi().size(); ++i) {
        if (event->text().compare(programmi()[i].titolo.left(1), Qt::CaseInsensitive) == 0) {
            m_lista->setCurrentRow(i);
            avvia(i);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane
