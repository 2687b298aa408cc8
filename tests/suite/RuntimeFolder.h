#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points XDG_RUNTIME_DIR at a fresh private folder for its lifetime, so that the
// running-program registry of a test sees only the programs the test starts.
class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder();

    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    QString path() const;

private:
    QTemporaryDir m_folder;
    bool m_wasSet;
    QByteArray m_previous;
};
