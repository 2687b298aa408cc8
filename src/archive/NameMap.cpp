#include "NameMap.h"

namespace orvane {

std::size_t NameHash::operator()(const QString& name) const noexcept
{
    // FNV-1a over the folded characters; names are mostly ASCII.
    std::size_t hash = 14695981039346656037ULL;
    for (const QChar c : name) {
        char16_t folded = c.unicode();
        if (folded >= u'A' && folded <= u'Z')
            folded = char16_t(folded + (u'a' - u'A'));
        else if (folded >= 0x80)
            folded = c.toCaseFolded().unicode();
        hash = (hash ^ folded) * 1099511628211ULL;
    }
    return hash;
}

} // namespace orvane
