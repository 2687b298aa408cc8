#include "suite/PublishedTitle.h"

#include "archive/ErroreDiSistema.h"
#include "suite/ProgramRegistry.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace orvane {

namespace {

// Other programs probe a title with a shared lock held for an instant; a few short
// retries keep such a probe from being taken for a running program.
constexpr int lockAttempts = 50;
constexpr std::chrono::milliseconds pauseBetweenAttempts { 10 };

// Returns 0 or the error number; EWOULDBLOCK when another process keeps the lock.
int lockExclusively(int descriptor)
{
    for (int attempt = 1;; ++attempt) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if ((errno != EWOULDBLOCK && errno != EINTR) || attempt == lockAttempts)
            return errno;
        std::this_thread::sleep_for(pauseBetweenAttempts);
    }
}

// Returns 0 or the error number.
int writeTitle(int descriptor, const QString& title)
{
    const QByteArray text = title.toUtf8();
    if (::ftruncate(descriptor, 0) != 0)
        return errno;
    const ssize_t written = ::pwrite(descriptor, text.constData(), text.size(), 0);
    if (written < 0)
        return errno;
    return written == text.size() ? 0 : EIO;
}

QString fileError(const QString& file, int error)
{
    return QStringLiteral("Impossibile registrare il programma in esecuzione (%1): %2.")
        .arg(file, ErroreDiSistema(error));
}

} // namespace

PublishedTitle::PublishedTitle(const QString& title)
{
    m_error = publish(title);
}

PublishedTitle::~PublishedTitle()
{
    // Closing drops the lock. The file stays: removing it could let a program that has
    // just opened it lock a file that no longer has a name while another locks a new one.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool PublishedTitle::isPublished() const
{
    return m_descriptor >= 0;
}

QString PublishedTitle::errorString() const
{
    return m_error;
}

QString PublishedTitle::publish(const QString& title)
{
    if (const QString error = prepareProgramRegistryFolder(); !error.isEmpty())
        return error;
    const QString file = programRegistryFile(title);
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return fileError(file, errno);
    if (const int error = lockExclusively(descriptor); error != 0) {
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return QStringLiteral("Il programma '%1' è già in esecuzione.").arg(title);
        return fileError(file, error);
    }
    if (const int error = writeTitle(descriptor, title); error != 0) {
        ::close(descriptor);
        return fileError(file, error);
    }
    m_descriptor = descriptor;
    return {};
}

} // namespace orvane
