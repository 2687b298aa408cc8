#pragma once

#include <QString>

namespace orvane {

// The application title: QGuiApplication::applicationDisplayName(), which is the
// application name until a program sets a display name of its own.
QString TitoloApplicazione();

// Information box: caption "Informazione", one OK button.
void MostraInformazione(const QString& testo);

// Warning box: caption "Attenzione", one OK button.
void MostraAvviso(const QString& testo);

// Yes/No question captioned with the application title; true when the answer is Yes.
bool ChiediConferma(const QString& domanda);

// The same question with No as the answer Enter gives.
bool ChiediConfermaNo(const QString& domanda);

// Start-up error box: caption "Errore apertura programma", information icon, OK.
void ErroreApertura(const QString& testo);

// Standard error box for failures of the storage layer: caption "Errore", OK.
void MostraErrore(const QString& testo);

// Plain message without icon, captioned with the application title, OK.
void MostraMessaggio(const QString& testo);

} // namespace orvane
