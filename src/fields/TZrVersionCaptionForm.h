#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace orvane {

// Puts a value of the program's version information after its screen's
// caption: "Vellor (Vers. 1.0.3.12)" with `InfoPrefix` "Vers." and
// `ShowParentheses`. apply() may run at every activation: the caption is
// rebuilt from the screen's own caption, never appended twice. Without
// version information the screen keeps its own caption.
class TZrVersionCaptionForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(Resource VersionResource READ versionResource WRITE setVersionResource)
    Q_PROPERTY(QString VersionResourceKey READ versionResourceKey WRITE setVersionResourceKey)
    Q_PROPERTY(QString InfoPrefix READ infoPrefix WRITE setInfoPrefix)
    Q_PROPERTY(bool ShowInfoPrefix READ showInfoPrefix WRITE setShowInfoPrefix)
    Q_PROPERTY(QString LangCharset READ langCharset WRITE setLangCharset)
    Q_PROPERTY(bool ShowParentheses READ showParentheses WRITE setShowParentheses)

public:
    enum class Resource {
        FileVersion,
        CompanyName,
        FileDescription,
        InternalName,
        LegalCopyright,
        OriginalFilename,
        ProductName,
        ProductVersion,
        Comments,
        Flags
    };
    Q_ENUM(Resource)

    // Remembers the screen's caption as it is now.
    explicit TZrVersionCaptionForm(QWidget* screen);

    Resource versionResource() const { return m_resource; }
    // Also sets the key and the prefix that go with the value.
    void setVersionResource(Resource resource);
    const QString& versionResourceKey() const { return m_key; }
    void setVersionResourceKey(const QString& key) { m_key = key; }
    const QString& infoPrefix() const { return m_infoPrefix; }
    void setInfoPrefix(const QString& prefix) { m_infoPrefix = prefix; }
    bool showInfoPrefix() const { return m_showInfoPrefix; }
    void setShowInfoPrefix(bool show) { m_showInfoPrefix = show; }
    // Language and code page of the values read; "-1" takes the first of the
    // program's information and keeps it here.
    const QString& langCharset() const { return m_langCharset; }
    void setLangCharset(const QString& langCharset) { m_langCharset = langCharset; }
    bool showParentheses() const { return m_showParentheses; }
    void setShowParentheses(bool show) { m_showParentheses = show; }

    // The text that follows the caption; a text with "<" says why there is none.
    QString versionText();
    // Sets the screen's caption: its own caption, a space and the version text.
    void apply();

private:
    QString valueText();

    QWidget* m_screen;
    QString m_caption;
    QString m_applied;
    Resource m_resource = Resource::FileVersion;
    QString m_key;
    QString m_infoPrefix;
    bool m_showInfoPrefix = true;
    QString m_langCharset = QStringLiteral("-1");
    bool m_showParentheses = false;
};

} // namespace orvane
