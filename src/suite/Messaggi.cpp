/*
 * Builds the suite's message boxes and hands them to presentMessage. The boxes with a single
 * button share mostraConOk, which ignores the answer; the two questions compare it with Yes, so
 * another answer counts as a refusal.
 */
#include "suite/Messaggi.h"

#include "suite/MessagePresenter.h"

#include <QGuiApplication>

namespace orvane {

namespace {

void mostraConOk(const QString& titolo, const QString& testo, MessageIcon icona)
{
    presentMessage({ titolo, testo, icona, MessageButtons::Ok });
}

} // namespace

QString TitoloApplicazione()
{
    // Read at each call, so a display name set later appears in the next box.
    return QGuiApplication::applicationDisplayName();
}

void MostraInformazione(const QString& testo)
{
    mostraConOk(QStringLiteral("Informazione"), testo, MessageIcon::Information);
}

void MostraAvviso(const QString& testo)
{
    mostraConOk(QStringLiteral("Attenzione"), testo, MessageIcon::Warning);
}

bool ChiediConferma(const QString& domanda)
{
    const Message messaggio { TitoloApplicazione(), domanda, MessageIcon::Question, MessageButtons::YesNo };
    return presentMessage(messaggio) == MessageAnswer::Yes;
}

bool ChiediConfermaNo(const QString& domanda)
{
    // Differs from ChiediConferma only in the default button, for questions that a stray Enter
    // must not confirm.
    const Message messaggio { TitoloApplicazione(), domanda, MessageIcon::Question, MessageButtons::YesNoDefaultNo };
    return presentMessage(messaggio) == MessageAnswer::Yes;
}

void ErroreApertura(const QString& testo)
{
    mostraConOk(QStringLiteral("Errore apertura programma"), testo, MessageIcon::Information);
}

void MostraErrore(const QString& testo)
{
    mostraConOk(QStringLiteral("Errore"), testo, MessageIcon::Critical);
}

void MostraMessaggio(const QString& testo)
{
    mostraConOk(TitoloApplicazione(), testo, MessageIcon::None);
}

} // namespace orvane
