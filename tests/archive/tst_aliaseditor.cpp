/*
 * Small INI texts are written to a temporary directory, loaded as an ArchiveConfiguration and
 * handed to a Session, and a TAliasEditor built on that session is asked to resolve aliases. The
 * editor keeps a config mode of its own, which decides whether the configuration's aliases or the
 * session's are searched. The last case stops at the load, which must throw.
 */
#include "StorageErrors.h"
#include "TestRegistry.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/StorageError.h"
#include "archive/TAliasEditor.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// The alias resolver of the data modules and the configuration file it reads.
class AliasEditorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call truncates the same archivi.ini. The QFile closes on return, so the text is on disk
    // before load opens the path.
    QString writeConfig(const QByteArray& text)
    {
        const QString path = m_dir.filePath("archivi.ini");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }

    ArchiveConfiguration persistent()
    {
        return ArchiveConfiguration::load(writeConfig("[Telmar]\nDRIVER=SQLITE\nPATH=/srv/orvane/archivio\n\n"
                                                      "[TelmarStorico]\nDRIVER=POSTGRES\nHOST=db\nSCHEMA=storico\n"));
    }

private slots:
    void readsTheParametersOfAnAlias()
    {
        Session session(persistent());
        TAliasEditor editor(session);
        QStringList params;
        editor.ReadAliasParams("telmar", params);
        // The comparison depends on order: DRIVER must come before PATH.
        QCOMPARE(params, (QStringList { "DRIVER=SQLITE", "PATH=/srv/orvane/archivio" }));
        QCOMPARE(editor.AliasPath("Telmar"), QStringLiteral("/srv/orvane/archivio"));
        // A known alias without PATH gives an empty string; only an unknown alias raises an error.
        QCOMPARE(editor.AliasPath("TelmarStorico"), QString());
        QVERIFY(editor.AliasExists("TELMARSTORICO"));
        QVERIFY(!editor.AliasExists("TelmarLocale"));
        ORVANE_VERIFY_STORAGE_ERROR(
            editor.AliasPath("TelmarLocale"), StorageError::Kind::UnknownAlias, "Alias sconosciuto: TelmarLocale");
    }

    void consultsOnlyTheSourcesOfItsConfigMode()
    {
        Session session(persistent());
        session.addSessionAlias("TelmarLocale", { { "DRIVER", "SQLITE" }, { "PATH", "/tmp/locale" } });
        session.setConfigMode(AliasSource::Session);
        TAliasEditor editor(session);
        // The session was set to Session mode before the editor was built, yet the editor starts
        // as Persistent.
        QCOMPARE(editor.configMode(), ConfigMode(AliasSource::Persistent));
        QVERIFY(!editor.AliasExists("TelmarLocale"));
        QVERIFY(editor.AliasExists("Telmar"));
        ORVANE_VERIFY_STORAGE_ERROR(
            editor.AliasPath("TelmarLocale"), StorageError::Kind::UnknownAlias, "Alias sconosciuto: TelmarLocale");
        QCOMPARE(session.configMode(), ConfigMode(AliasSource::Session));

        // The new mode replaces the old one, so Telmar, known only to the configuration, is no
        // longer found.
        editor.setConfigMode(AliasSource::Session);
        QCOMPARE(editor.AliasPath("TelmarLocale"), QStringLiteral("/tmp/locale"));
        QVERIFY(!editor.AliasExists("Telmar"));
    }

    void aConfigurationWithoutDriverIsRefused()
    {
        try {
            ArchiveConfiguration::load(writeConfig("[Telmar]\nPATH=/srv\n"));
            // Reached only when load returns without throwing.
            QFAIL("configuration accepted");
        } catch (const StorageError& error) {
            QCOMPARE(error.kind(), StorageError::Kind::Configuration);
            QVERIFY(error.message().contains("DRIVER"));
        }
    }
};

ORVANE_TEST(AliasEditorTest)

#include "tst_aliaseditor.moc"
