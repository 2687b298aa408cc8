#include "FileSystemCheck.h"

#include <QFile>

#include <sys/vfs.h>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// The remote file systems that statfs reports by their magic numbers
// (linux/magic.h and the file systems' own headers).
constexpr std::array<quint32, 15> networkTypes {
    0x00006969, // NFS
    0x0000517B, // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2
    0x0000564C, // NCP (NetWare)
    0x73757245, // Coda
    0x5346414F, // AFS
    0x6B414653, // kAFS
    0x01021997, // 9P
    0x00C36400, // Ceph
    0x0BD00BD0, // Lustre
    0x47504653, // GPFS
    0x01161970, // GFS2
    0x7461636F, // OCFS2
    0xAAD7AAEA, // PanFS
};

FileSystemCheck::TypeReader& typeReader()
{
    static FileSystemCheck::TypeReader reader;
    return reader;
}

} // namespace

std::optional<quint32> FileSystemCheck::statfsType(const QString& path)
{
    struct statfs info { };
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return quint32(info.f_type);
}

bool FileSystemCheck::isNetwork(const QString& path)
{
    const std::optional<quint32> type = typeReader() ? typeReader()(path) : statfsType(path);
    return type && std::find(networkTypes.begin(), networkTypes.end(), *type) != networkTypes.end();
}

void FileSystemCheck::setTypeReader(TypeReader reader)
{
    typeReader() = std::move(reader);
}

} // namespace orvane
