#pragma once

#include <QString>
#include <QVariantMap>

namespace orvane {

class Session;
class Table;

// The record of the changes made to ledger rows, in the editor and by
// the reversal of a registration: one row of
// `CogeVariazioni` per insertion, change or deletion, with the date and time,
// the system user, the action, the row's key and its fields before and after
// as "Field=value" lines. The caller writes it inside the transaction of the
// change itself, so both are stored or neither is.
class RegistroVariazioni {
public:
    static constexpr char inserimento[] = "INSERIMENTO";
    static constexpr char modifica[] = "MODIFICA";
    static constexpr char cancellazione[] = "CANCELLAZIONE";
    // A row copied, Dare and Avere exchanged, by the reversal of its
    // registration: prima is the row reversed, dopo the new one.
    static constexpr char storno[] = "STORNO";

    explicit RegistroVariazioni(Session& session);

    // prima and dopo are the row's values by field name; empty when the row
    // did not exist before (insertion) or no longer exists after (deletion).
    // The key is taken from dopo, or from prima when dopo is empty.
    void Registra(const QString& azione, const QVariantMap& prima, const QVariantMap& dopo);

    // The values of the current row of a table, by field name.
    static QVariantMap ValoriRiga(Table& tabella);
    // The fields as the record keeps them, one "Field=value" line each.
    static QString Testo(const QVariantMap& valori);
    // The name of the system user running the program.
    static QString UtenteDiSistema();

private:
    Session& m_session;
};

} // namespace orvane
