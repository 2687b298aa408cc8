#include "archive/ErroreDiSistema.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <utility>

namespace orvane {

namespace {

// One errno value with its Italian text, held as UTF-8 and therefore read with fromUtf8.
struct Traduzione {
    int numero;
    const char* testo;
};

// The file errors an administrator meets: a wrong path, rights, a full or
// read-only disk.
constexpr Traduzione erroriDiSistema[] = {
    { ENOENT, "file o cartella inesistente" },
    { EACCES, "permesso negato" },
    { EPERM, "operazione non permessa" },
    { EISDIR, "è una cartella" },
    { ENOTDIR, "una parte del percorso non è una cartella" },
    { EEXIST, "esiste già" },
    { ENOSPC, "spazio esaurito sul disco" },
    { EROFS, "disco in sola lettura" },
    { EIO, "errore di lettura o scrittura sul disco" },
    { ENAMETOOLONG, "nome troppo lungo" },
    { ENOTEMPTY, "la cartella non è vuota" },
    { EBUSY, "risorsa occupata" },
    { EMFILE, "troppi file aperti" },
    { EXDEV, "spostamento tra dischi diversi non possibile" },
};

// SQLite's own texts of the archive file's state.
const std::pair<const char*, const char*> erroriSqlite[] = {
    { "database disk image is malformed", "il file dell'archivio è danneggiato" },
    { "file is not a database", "il file non è un archivio SQLite" },
    { "unable to open database file", "impossibile aprire il file dell'archivio" },
    { "database is locked", "archivio bloccato da un'altra operazione" },
    { "attempt to write a readonly database", "archivio in sola lettura" },
    { "disk I/O error", "errore di lettura o scrittura sul disco" },
    { "database or disk is full", "spazio esaurito sul disco" },
};

} // namespace

QString ErroreDiSistema(int numeroErrore)
{
    for (const Traduzione& traduzione : erroriDiSistema) {
        if (traduzione.numero == numeroErrore)
            return QString::fromUtf8(traduzione.testo);
    }
    // strerror answers in the encoding of the current locale, unlike the table's texts, hence
    // fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(numeroErrore));
}

QString InItaliano(const QString& testo)
{
    // Qt writes a system error as the C library does in English; the C
    // library of an Italian workstation may give the same error in Italian.
    static const locale_t inglese = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    QString italiano = testo;
    for (const Traduzione& traduzione : erroriDiSistema) {
        for (const char* sistema : { strerror_l(traduzione.numero, inglese), std::strerror(traduzione.numero) })
            italiano.replace(QString::fromLocal8Bit(sistema), QString::fromUtf8(traduzione.testo), Qt::CaseInsensitive);
    }
    for (const auto& [inglese, tradotto] : erroriSqlite)
        italiano.replace(QString::fromUtf8(inglese), QString::fromUtf8(tradotto), Qt::CaseInsensitive);
    return italiano;
}

} // namespace orvane
