#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orvane {

// A receipt that a registration settled: its key in Titoli, its outcome in
// the archive ("" when the archive does not hold it) and whether the record
// of settlements (SaldiStorico) names that registration for it.
struct QuietanzaSaldata {
    QVariantList chiave; // Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza
    QString esito;
    bool nelRecord = false;

    QString polizza() const { return chiave.value(3).toString(); }
    QString quietanza() const { return chiave.value(4).toString(); }
};

// A booked registration as the archive holds it: its Movimenti row and the
// rows of the same key in Colonne, Finanziario, Assegni and Coge, each as
// field name (as the table definitions spell it) -> value, and the receipts
// it settled.
struct RegistrazioneArchiviata {
    QVariantMap movimento;
    QList<QVariantMap> colonne;
    QList<QVariantMap> finanziario;
    QList<QVariantMap> assegni;
    QList<QVariantMap> coge;
    QList<QuietanzaSaldata> quietanze;

    int cassa() const { return movimento.value(QStringLiteral("Cassa")).toInt(); }
    int numero() const { return movimento.value(QStringLiteral("NumeroRegistrazione")).toInt(); }
    QDate data() const { return movimento.value(QStringLiteral("DataRegistrazione")).toDate(); }
    bool storno() const { return movimento.value(QStringLiteral("Storno")).toBool(); }
    bool stornato() const { return movimento.value(QStringLiteral("Stornato")).toBool(); }
};

} // namespace orvane
