#pragma once

#include "suite/ControlliArchivio.h"

#include <QString>

#include <memory>

namespace orvane {

class PublishedTitle;
class Session;

// The suite's help file, compiled into the programs: one page per topic.
inline constexpr char fileAiutoSuite[] = ":/aiuto";

// Whether a program may only run beside the suite's menu and without the
// cash-desk programs of the guard list (Vellor and Rastin), or always (Quenbo).
enum class ControlliSuite { Nessuno, MenuEGuardia };

// The steps of a main routine before its data module is created, in the
// order the suite requires: the menu check and the running-program guard,
// the title published for the guard of the other programs, the application's
// title, version and help file, and the checks of the archive.
class AvvioProgramma {
public:
    // Exit codes: a start refused by the suite's checks ends quietly, as the
    // suite's programs always have; an archive the program cannot work on
    // is an error.
    static constexpr int uscitaRifiutata = 0;
    static constexpr int uscitaErrore = 1;

    AvvioProgramma(QString titolo, ControlliSuite controlli, RequisitiArchivio requisiti);
    ~AvvioProgramma();
    AvvioProgramma(const AvvioProgramma&) = delete;
    AvvioProgramma& operator=(const AvvioProgramma&) = delete;

    // Runs the steps; false, with the reason shown, when the program must end
    // with codiceUscita().
    bool avvia();
    int codiceUscita() const { return m_codiceUscita; }

    const QString& titolo() const { return m_titolo; }
    // After a successful avvia(): the archive session and the agency's values.
    Session& session() const { return *m_session; }
    const DatiAgenzia& agenzia() const { return m_agenzia; }

private:
    bool suiteConsente();
    bool titoloPubblicato();
    void impostaApplicazione();
    bool archivioPronto();
    bool termina(int codice);

    QString m_titolo;
    ControlliSuite m_controlli;
    RequisitiArchivio m_requisiti;
    std::unique_ptr<PublishedTitle> m_pubblicato;
    std::unique_ptr<Session> m_session;
    DatiAgenzia m_agenzia;
    int m_codiceUscita = uscitaRifiutata;
};

} // namespace orvane
