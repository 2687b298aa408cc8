#pragma once

#include <QDate>
#include <QString>

namespace orvane {

// The registration number and date as the header shows them, and the values
// read back from those texts. The date uses the system's short date format
// with a four-digit year, so that reading it back gives the same day.
QString FormattaNumeroRegistrazione(int numero);
QString FormattaDataRegistrazione(const QDate& data);
int LeggiNumeroRegistrazione(const QString& testo);
QDate LeggiDataRegistrazione(const QString& testo);

} // namespace orvane
