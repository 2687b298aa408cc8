#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// Tells whether a folder lies on a network file system, where SQLite's
// locking and write-ahead log are not safe.
class FileSystemCheck {
public:
    // The file-system type of a path as statfs reports it; none when the
    // path cannot be read.
    using TypeReader = std::function<std::optional<quint32>(const QString& path)>;

    static bool isNetwork(const QString& path);
    static std::optional<quint32> statfsType(const QString& path);
    // Replaces how the type is read (tests); an empty reader restores statfs.
    static void setTypeReader(TypeReader reader);
};

} // namespace orvane
