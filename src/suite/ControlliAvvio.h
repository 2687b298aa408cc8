#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Title that the suite's main menu publishes in the running-program registry.
inline constexpr char TitoloMenuGenerale[] = "Orvane - Menu Generale";

// The eight titles of the running-program guard, in order: "Rastin", the six other
// cash-desk programs chosen when the suite is built (the first being "Ambrel"), "Vellor".
QStringList ProgrammiControllati();

// True when the suite's main menu is running; otherwise shows the start-up error box
// "Il menu Orvane non è stato caricato!" and returns false.
bool MenuCaricato();

// True when the program with the given own title must not start: a copy of it is
// running, or one or more programs of the guard list are. Shows one start-up error box
// for the copy, or one per listed program found, in list order.
bool ProgrammaGiaAperto(const QString& titoloProprio);

// The two checks of the Vellor and Rastin main routines, in order: the menu first, and
// only when it is running the guard. True when the program may start.
bool AvvioConsentito(const QString& titoloProprio);

} // namespace orvane
