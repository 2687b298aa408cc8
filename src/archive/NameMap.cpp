#include "NameMap.h"

namespace orvane {

namespace {

// A character with its letter case folded; names are mostly ASCII.
char16_t folded(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= u'A' && code <= u'Z')
        return char16_t(code + (u'a' - u'A'));
    return code < 0x80 ? code : c.toCaseFolded().unicode();
}

} // namespace

std::size_t NameHash::operator()(const QString& name) const noexcept
{
    // FNV-1a over the folded characters.
    std::size_t hash = 14695981039346656037ULL;
    for (const QChar c : name)
        hash = (hash ^ folded(c)) * 1099511628211ULL;
    return hash;
}

bool NameEqual::operator()(const QString& a, const QString& b) const noexcept
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

} // namespace orvane
