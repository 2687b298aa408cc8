// The archive configuration file: any content is read as a configuration
// or refused with the storage layer's configuration error; every alias it
// yields names a driver, which is known or refused the same way.
#include "FuzzSupport.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/SqlDriver.h"
#include "archive/StorageError.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("archivi.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::broken("cannot write the configuration file");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        const ArchiveConfiguration configuration = ArchiveConfiguration::load(path);
        for (const QString& alias : configuration.aliasNames()) {
            if (!configuration.hasAlias(alias))
                fuzz::broken("an alias of the configuration cannot be found by its name");
            const AliasParams params = configuration.params(alias);
            if (!params.contains(QStringLiteral("DRIVER")))
                fuzz::broken("an alias without DRIVER was accepted");
            try {
                SqlDriver::forAlias(alias, params)->description();
            } catch (const StorageError&) {
                // An unknown driver or unusable parameters are refused.
            }
        }
    } catch (const StorageError&) {
        // A file that is no configuration is refused.
    }
    return 0;
}
