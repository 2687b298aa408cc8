#pragma once

#include "archive/TableDefinition.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <array>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace orvane {

class StoredRow;

// The checksum of a table's rows, the same whatever the engine they were read
// from. Each row is written as one canonical text (its fields in definition
// order, by type, separated by tabs: NULL as \N; text with \, tab and line
// ends escaped; numbers in their shortest exact form; dates and times in ISO
// form; booleans as 0/1); the checksum is the sum, modulo 2^256, of the
// SHA-256 of every row's text. A sum does not depend on the order the engine
// returns the rows in, nor on how they are split among readers, and a row
// added, lost or changed changes it.
class ImprontaRighe {
public:
    ImprontaRighe();
    ~ImprontaRighe();
    ImprontaRighe(ImprontaRighe&&) noexcept;
    ImprontaRighe& operator=(ImprontaRighe&&) noexcept;

    void aggiungi(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori);
    // A row as the engine stores it: its common values are written from
    // their stored bytes, the others through their Qt value, to the same text.
    void aggiungi(const QList<FieldDefinition>& campi, const StoredRow& riga);
    // Adds the rows of another checksum of the same table.
    void unisci(const ImprontaRighe& altra);

    qint64 righe() const { return m_righe; }
    // The sum as 64 hexadecimal digits.
    QString esadecimale() const;

    static QByteArray testoCanonico(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori);

private:
    void aggiungiTesto();

    std::array<quint64, 4> m_somma {}; // most significant word first
    qint64 m_righe = 0;
    std::string m_testo; // the current row's text; its room is kept from row to row
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_sha256;
};

} // namespace orvane
