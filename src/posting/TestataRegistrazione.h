#pragma once

#include <QDate>
#include <QString>

namespace orvane {

// The values of a stored Movimenti row that every later row of the same
// registration copies.
struct TestataRegistrazione {
    int cassa = 0;
    int numero = 0;
    QDate data;
    QString causaleMastrino;
    QString agente;
};

// One column row of a registration, as the ledger step reads it; the
// receipt it settles, where it settles one.
struct RigaColonna {
    QString colonna;
    QString descrizione;
    double entrata = 0;
    double uscita = 0;
    QString polizza;
    QString quietanza;
};

} // namespace orvane
