#pragma once

#include <QString>

#include <cstddef>
#include <unordered_map>

namespace orvane {

// Hashing and comparing of names whatever their letter case, folding each
// character as it is read: a lookup makes no folded copy of the name.
struct NameHash {
    std::size_t operator()(const QString& name) const noexcept;
};

struct NameEqual {
    bool operator()(const QString& a, const QString& b) const noexcept;
};

// A map keyed by names (of tables, fields, columns, aliases) that match
// whatever their letter case; the keys keep the case they were given in.
template <typename Value> using NameMap = std::unordered_map<QString, Value, NameHash, NameEqual>;

} // namespace orvane
