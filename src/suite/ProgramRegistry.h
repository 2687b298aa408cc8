#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Running-program registry: a running program holds an exclusive flock on a file named
// after its title. The kernel drops the lock when the process ends in any way, so a
// crashed program leaves nothing that blocks.

struct ProgramLookup {
    bool running = false;
    QString error; // Italian text when the registry could not be read; `running` is then meaningless
};

// $XDG_RUNTIME_DIR/orvane, or <temporary folder>/orvane-<uid> when XDG_RUNTIME_DIR is
// unset or not absolute.
QString programRegistryFolder();

// The file that stands for the title. Titles that differ only in letter case share it; no
// title can name a path outside the folder: everything but a-z, 0-9, space and '-' of the
// lower-case title is percent-encoded, and a title too long for a file name is hashed.
QString programRegistryFile(const QString& title);

// Whether some process holds the lock of the title now. A missing folder or file means
// that no program with the title is running.
ProgramLookup findRunningProgram(const QString& title);

struct RunningPrograms {
    QStringList titles; // of the programs running now, as they published them
    QString error; // Italian text when the registry could not be read
};

// Every program of the suite that holds its lock now.
RunningPrograms findRunningPrograms();

// Creates the folder (mode 0700) when missing and checks that only this user can use
// it. Returns an Italian error text, empty on success.
QString prepareProgramRegistryFolder();

} // namespace orvane
