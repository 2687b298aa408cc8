/*
 * Adds one value of the program's version information to a window's title. The chosen resource
 * fixes the key and the prefix, valueText looks the value up, versionText decorates it and apply
 * joins it to the caption. Failures travel the same way as texts in angle brackets, which apply
 * recognises by the "<" and leaves out of the title.
 */
#include "fields/TZrVersionCaptionForm.h"

#include "fields/VersionInfo.h"

#include <QWidget>

namespace orvane {

namespace {

struct ResourceText {
    const char* key;
    const char* prefix;
};

ResourceText resourceText(TZrVersionCaptionForm::Resource resource)
{
    using Resource = TZrVersionCaptionForm::Resource;
    switch (resource) {
    case Resource::FileVersion:
        return { "FileVersion", "Versione File:" };
    case Resource::CompanyName:
        return { "CompanyName", "Società:" };
    case Resource::FileDescription:
        return { "FileDescription", "Descrizione File:" };
    case Resource::InternalName:
        return { "InternalName", "Nome Interno:" };
    case Resource::LegalCopyright:
        return { "LegalCopyright", "Copyright:" };
    case Resource::OriginalFilename:
        return { "OriginalFilename", "Nome File Originale:" };
    case Resource::ProductName:
        return { "ProductName", "Nome Prodotto:" };
    case Resource::ProductVersion:
        return { "ProductVersion", "Versione Prodotto:" };
    case Resource::Comments:
        return { "Comments", "Commenti:" };
    // The flags are read from their own list and not by key, so they share the return after the
    // switch.
    case Resource::Flags:
        break;
    }
    return { "", "Flags:" };
}

} // namespace

TZrVersionCaptionForm::TZrVersionCaptionForm(QWidget* screen)
    : QObject(screen)
    , m_screen(screen)
    , m_caption(screen->windowTitle())
    , m_applied(m_caption)
{
    // Goes through the setter so that the key and the prefix match the resource from the start.
    setVersionResource(Resource::FileVersion);
}

void TZrVersionCaptionForm::setVersionResource(Resource resource)
{
    m_resource = resource;
    const ResourceText text = resourceText(resource);
    m_key = QString::fromLatin1(text.key);
    // Replaces a key or prefix set before, so custom ones have to be set after the resource.
    m_infoPrefix = QString::fromUtf8(text.prefix);
}

QString TZrVersionCaptionForm::valueText()
{
    const std::optional<VersionInfo> info = VersionInfo::ofApplication();
    if (!info)
        return QStringLiteral("< No Data Available >");
    if (m_resource == Resource::Flags)
        return info->flags.isEmpty() ? QStringLiteral("< No Version Info >") : info->flags.join(QStringLiteral(", "));
    if (m_langCharset == QLatin1String("-1")) {
        if (info->translation.isEmpty())
            return QStringLiteral("< Error retrieving translation info >");
        // Kept for later calls: from here on the "-1" is gone and the stored code is compared with
        // the program's.
        m_langCharset = info->translation;
    }
    // The letters in the hexadecimal code may differ in case, so "041004b0" matches "041004B0".
    if (m_langCharset.compare(info->translation, Qt::CaseInsensitive) != 0 || !info->values.contains(m_key))
        return QStringLiteral("< Error retrieving version info >");
    const QString value = info->values.value(m_key);
    return value.isEmpty() ? QStringLiteral("< No Version Info >") : value;
}

QString TZrVersionCaptionForm::versionText()
{
    QString text = valueText();
    // The prefix also goes before a failure text, whose "<" stays in it for apply to find. The
    // parentheses come last and enclose both.
    if (m_showInfoPrefix)
        text = m_infoPrefix + QLatin1Char(' ') + text;
    if (m_showParentheses)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

void TZrVersionCaptionForm::apply()
{
    // A caption the screen set since the last apply is its own caption now.
    if (m_screen->windowTitle() != m_applied)
        m_caption = m_screen->windowTitle();
    const QString text = versionText();
    // With the caption "Vellor" and the text "(1.0)" the title becomes "Vellor (1.0)". The next
    // apply finds that same title, keeps "Vellor" as the caption and builds the same result again.
    // A "<" anywhere in the text, prefix included, leaves the caption alone.
    m_applied = text.contains(QLatin1Char('<')) ? m_caption : m_caption + QLatin1Char(' ') + text;
    m_screen->setWindowTitle(m_applied);
}

} // namespace orvane
