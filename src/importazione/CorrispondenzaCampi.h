#pragma once

#include "archive/TableDefinition.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace orvane {

class TabellaParadox;

// How the fields of a Paradox table become the fields of one of our tables:
// matched by name without regard to case; a field of ours missing in the
// file stays null, a field of the file unknown to us is skipped. A field
// whose kind can never become ours (a date into a number) stops the import
// of the table when the mapping is made; a single value that does not fit
// (text longer than our width, a number out of range, text that is no
// number) refuses its row.
class CorrispondenzaCampi {
public:
    CorrispondenzaCampi(const TableDefinition& definizione, const TabellaParadox& tabella);

    QStringList campiIgnorati() const { return m_ignorati; }

    // Our row, by field position of the definition, from the file's values;
    // returns why the row is refused, empty when it is not.
    QString converti(const QVector<QVariant>& valoriFile, QVector<QVariant>& riga) const;

private:
    static QString convertiValore(const FieldDefinition& campo, QVariant& valore);

    const TableDefinition& m_definizione;
    QVector<int> m_origine; // for each field of ours, the file's field position or -1
    QStringList m_ignorati;
};

} // namespace orvane
