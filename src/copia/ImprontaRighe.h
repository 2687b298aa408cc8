#pragma once

#include "archive/TableDefinition.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <array>

namespace orvane {

// The checksum of a table's rows, the same whatever the engine they were read
// from. Each row is written as one canonical text (its fields in definition
// order, by type, separated by tabs: NULL as \N; text with \, tab and line
// ends escaped; numbers in their shortest exact form; dates and times in ISO
// form; booleans as 0/1); the checksum is the sum, modulo 2^256, of the
// SHA-256 of every row's text. A sum does not depend on the order the engine
// returns the rows in, and a row added, lost or changed changes it.
class ImprontaRighe {
public:
    void aggiungi(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori);

    qint64 righe() const { return m_righe; }
    // The sum as 64 hexadecimal digits.
    QString esadecimale() const;

    static QByteArray testoCanonico(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori);

private:
    std::array<quint64, 4> m_somma {}; // most significant word first
    qint64 m_righe = 0;
};

} // namespace orvane
