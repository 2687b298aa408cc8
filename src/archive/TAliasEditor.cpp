/*
 * Answers alias questions by asking the session under this editor's own mode: the parameter list
 * and the existence test go through lookup, and the path is picked out of the parameter list.
 */
#include "TAliasEditor.h"

#include "StorageError.h"

namespace orvane {

TAliasEditor::TAliasEditor(Session& session)
    : m_session(session)
{
}

std::optional<AliasParams> TAliasEditor::lookup(const QString& alias) const
{
    // The context's own setting is put back whatever the lookup does.
    struct ModeGuard {
        Session& session;
        ConfigMode remembered;
        ~ModeGuard() { session.setConfigMode(remembered); }
    } guard { m_session, m_session.configMode() };
    m_session.setConfigMode(m_configMode);
    return m_session.findAlias(alias);
}

void TAliasEditor::ReadAliasParams(const QString& alias, QStringList& list) const
{
    const std::optional<AliasParams> params = lookup(alias);
    if (!params)
        throw StorageError(StorageError::Kind::UnknownAlias, QStringLiteral("Alias sconosciuto: %1").arg(alias));
    // Cleared only once the alias is known, so an unknown one leaves the caller's list untouched.
    list.clear();
    for (auto param = params->cbegin(); param != params->cend(); ++param)
        list.append(param.key() + QLatin1Char('=') + param.value());
}

QString TAliasEditor::AliasPath(const QString& alias) const
{
    QStringList params;
    ReadAliasParams(alias, params);
    for (const QString& line : params) {
        // The match is case-sensitive, and mid(5) cuts off the five characters of "PATH=".
        if (line.startsWith(QLatin1String("PATH=")))
            return line.mid(5);
    }
    return {};
}

bool TAliasEditor::AliasExists(const QString& alias) const
{
    return lookup(alias).has_value();
}

} // namespace orvane
