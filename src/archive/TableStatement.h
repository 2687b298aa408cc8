#pragma once

// What the files of the table object share: the sizes of its pages and the
// statement it writes.

#include "Table.h"

#include <QString>
#include <QVariantList>

#include <string>

namespace orvane {

namespace tablePages {

inline constexpr int pageSize = 64;
// A table is often opened only to append or to find one row: the first page
// read on opening is kept short, the pages that follow a walk are full.
inline constexpr int firstPageSize = 8;

} // namespace tablePages

// One statement as the table writes it: the marks of its shape (everything
// that decides its text), its values in the order of their placeholders
// and, only when the shape is met for the first time, its text.
struct Table::Statement {
    Statement(bool withText, QVariantList room)
        : withText(withText)
        , values(std::move(room))
    {
    }
    // The parts are only joined when the text is written: a call that only
    // binds its values builds no string.
    template <typename... Parts> void sql(const Parts&... parts)
    {
        if (withText)
            (text.append(parts), ...);
    }
    void bind(const QVariant& value)
    {
        values.append(value);
        if (withText)
            text += QLatin1Char('?');
    }
    void mark(char shapeMark) { shape.push_back(shapeMark); }

    bool withText;
    std::string shape;
    QString text;
    QVariantList values;
};

} // namespace orvane
