/*
 * Swaps one process-wide environment variable for the lifetime of an object, then puts back its
 * earlier state, including having been unset.
 */
#include "RuntimeFolder.h"

#include <QFile>

RuntimeFolder::RuntimeFolder()
    : m_wasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    , m_previous(qgetenv("XDG_RUNTIME_DIR"))
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
}

RuntimeFolder::~RuntimeFolder()
{
    // An empty value and an unset variable are different states, so the flag decides which one
    // comes back.
    if (m_wasSet)
        qputenv("XDG_RUNTIME_DIR", m_previous);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

QString RuntimeFolder::path() const
{
    return m_folder.path();
}
