#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace orvane::test {

// One field of a Paradox table written for a test: its name, pxlib's type
// (pxfAlpha, pxfDate, ...) and its length in bytes.
struct CampoDiProva {
    QString nome;
    int tipo;
    int lunghezza;
};

// Writes a Paradox table with pxlib's own writer: the fields and, one
// after the other, the rows produced until the source returns false. A
// null value leaves the field null; text is written in the code page given,
// which the file's header names.
class ParadoxDiProva {
public:
    using Sorgente = std::function<bool(QVariantList& riga)>;

    static void scrivi(const QString& percorso, const QList<CampoDiProva>& campi, const QList<QVariantList>& righe,
        int codePage = 1252);
    static void scrivi(
        const QString& percorso, const QList<CampoDiProva>& campi, const Sorgente& sorgente, int codePage = 1252);

    // Field types, for callers that do not include pxlib.
    static const int alfa, data, breve, lungo, numero, valuta, logico, ora;
};

} // namespace orvane::test
