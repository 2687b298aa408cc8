/*
 * Tells which programs are running by probing locks on files in a per-user folder, one file for
 * each encoded title. A lookup checks the folder's owner and mode, then opens the title's file and
 * tries a lock without waiting. Failures travel back as text in the result, while a missing folder
 * or file means that nothing runs. The lookups create nothing; prepareProgramRegistryFolder makes
 * the folder and applies the same check.
 */
#include "suite/ProgramRegistry.h"

#include "archive/ErroreDiSistema.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Leaves room for ".lock" within the usual 255-byte limit on file names. Encoding lengthens a
// title: "è" is two bytes in UTF-8 and becomes the six characters "%C3%A8".
constexpr qsizetype longestEncodedTitle = 200;

QString systemError(int error)
{
    return ErroreDiSistema(error);
}

bool keptAsIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

QString encodedTitle(const QString& title)
{
    const QByteArray utf8 = title.toLower().toUtf8();
    QString encoded;
    for (const char c : utf8) {
        if (keptAsIs(c))
            encoded += QLatin1Char(c);
        else
            encoded += QStringLiteral("%%1").arg(static_cast<uchar>(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    if (encoded.size() <= longestEncodedTitle)
        return encoded;
    return QStringLiteral("sha256-")
        + QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex());
}

QString unsafeFolderError(const QString& folder)
{
    return QStringLiteral("La cartella dei programmi in esecuzione %1 non è riservata all'utente.").arg(folder);
}

// Anyone who can open a file of the folder can lock it and so stop our programs from
// starting: the folder must be this user's and closed to everybody else.
QString checkPrivateFolder(const QString& folder, const struct stat& info)
{
    // The mask 077 covers the group and other permissions: mode 0700 passes, 0750 does not.
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
        return unsafeFolderError(folder);
    return {};
}

QString unreadableRegistry(const QString& path, int error)
{
    return QStringLiteral("Impossibile leggere l'elenco dei programmi in esecuzione (%1): %2.")
        .arg(path, systemError(error));
}

// Probes one lock file. A lock that is granted is released at once, since holding it could make a
// starting program fail to get its own; EWOULDBLOCK means a running program, and other failures
// become an error. The error text is built before close, which may change errno.
ProgramLookup lockHolderOf(const QString& file)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return {};
        return { false, unreadableRegistry(file, errno) };
    }
    // A shared probe: it fails only against the exclusive lock of a running program,
    // and two programs probing at once do not see each other.
    ProgramLookup lookup;
    if (::flock(descriptor, LOCK_SH | LOCK_NB) == 0)
        ::flock(descriptor, LOCK_UN);
    else if (errno == EWOULDBLOCK)
        lookup.running = true;
    else
        lookup.error = unreadableRegistry(file, errno);
    ::close(descriptor);
    return lookup;
}

} // namespace

QString programRegistryFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative path would depend on the working directory, and programs started from different
    // folders would not see each other. The fallback carries the user id because the temporary
    // folder may be shared between users.
    if (QDir::isAbsolutePath(runtime))
        return QDir(runtime).filePath(QStringLiteral("orvane"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orvane-%1").arg(geteuid()));
}

QString programRegistryFile(const QString& title)
{
    return QDir(programRegistryFolder()).filePath(encodedTitle(title) + QStringLiteral(".lock"));
}

ProgramLookup findRunningProgram(const QString& title)
{
    const QString folder = programRegistryFolder();
    struct stat info { };
    // lstat does not follow a symbolic link, so checkPrivateFolder sees the link itself and
    // rejects it as not a directory.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return { false, unreadableRegistry(folder, errno) };
    }
    if (const QString error = checkPrivateFolder(folder, info); !error.isEmpty())
        return { false, error };
    return lockHolderOf(programRegistryFile(title));
}

RunningPrograms findRunningPrograms()
{
    const QString folder = programRegistryFolder();
    struct stat info { };
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return { {}, unreadableRegistry(folder, errno) };
    }
    if (const QString error = checkPrivateFolder(folder, info); !error.isEmpty())
        return { {}, error };
    RunningPrograms found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({ QStringLiteral("*.lock") }, QDir::Files, QDir::Name)) {
        const ProgramLookup lookup = lockHolderOf(dir.filePath(name));
        // One unreadable file discards the titles found so far, so a partial list is not taken for
        // a complete one.
        if (!lookup.error.isEmpty())
            return { {}, lookup.error };
        // A lock file may outlast its program; only a held lock counts.
        if (!lookup.running)
            continue;
        QFile file(dir.filePath(name));
        // The title comes from the file's content, because the encoded name has lost its capitals.
        // When the content is empty or unreadable, the file name stands in, such as "rastin.lock".
        const QString title = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        found.titles.append(title.isEmpty() ? name : title);
    }
    return found;
}

QString prepareProgramRegistryFolder()
{
    const QString folder = programRegistryFolder();
    const QByteArray path = QFile::encodeName(folder);
    // An existing folder is accepted here but not altered, so the check below has to run on it as
    // well.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("Impossibile creare la cartella dei programmi in esecuzione %1: %2.")
            .arg(folder, systemError(errno));
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return unreadableRegistry(folder, errno);
    return checkPrivateFolder(folder, info);
}

} // namespace orvane
