#pragma once

#include "archive/Table.h"
#include "ledger/ModuloCoge.h"

#include <QDate>
#include <QVariantMap>

#include <optional>

namespace orvane {

class Session;

// The data module of the ledger maintenance program: the `Coge` rows that
// the search selects and the editor shows, inserts, changes and deletes,
// beside the reasons, chart and reason list of every ledger module. Every
// confirmed change is stored with its record in `CogeVariazioni`, in one
// transaction.
class TDmQuenbo : public ModuloCoge {
public:
    // The archive state the editor shows.
    enum class Stato { Chiuso, Visualizzazione, Modifica, Inserimento };

    // The search's criteria; an empty one selects nothing.
    struct Criteri {
        std::optional<int> cassa;
        std::optional<int> numero;
        std::optional<QDate> data;
    };

    // Why a row cannot be stored: the message and the field concerned.
    // Raised by SalvaCoge once the fields have written what they hold.
    struct Rifiuto {
        QString campo;
        QString messaggio;
    };

    // A registration by its key: desk, number and date.
    struct Registrazione {
        int cassa = 0;
        int numero = 0;
        QDate data;
    };

    explicit TDmQuenbo(Session& session);
    ~TDmQuenbo() override;

    // The ledger block edits the Coge row itself.
    Table& TbRiga() override { return m_tbCoge; }
    Table& TbCoge() { return m_tbCoge; }

    // Opens `Coge` on the rows that meet every criterion given (all rows when
    // none is), in key order; a new search replaces the previous one.
    void ApriRicerca(const Criteri& criteri);
    // Closes `Coge`, dropping any change not stored.
    void ChiudiCoge();

    Stato StatoArchivio() const;
    // Whether the result holds a row the editor stands on.
    bool HaRighe() const;

    // A new row, whose "Trasferito" starts at 0.
    void InserisciCoge();
    // The current row in modification, or a new row when there is none.
    void ModificaCoge();
    // What keeps the current row from being stored, if anything: a missing
    // cash desk, number or date, or a desk other than 1-4 and 9.
    std::optional<Rifiuto> ControllaCoge();
    // The registration the current row names, when `Movimenti` holds none;
    // nothing when it holds it or the key is incomplete (ControllaCoge
    // refuses such a row).
    std::optional<Registrazione> RegistrazioneMancante();
    // Stores the row in modification or insertion with its record of the
    // change; raises Rifiuto when the row cannot be stored. On any failure
    // nothing is stored and the row stays as the operator left it. A row
    // another desk changed or deleted since it was read is not overwritten:
    // a Conflict storage error says to load it again.
    void SalvaCoge();
    void AnnullaCoge();
    // Deletes the current row with its record, unless another desk changed
    // or deleted it meanwhile (Conflict); a new row is only discarded.
    void EliminaCoge();

private:
    QVariantMap valoriInArchivio(const QVariant& riga);
    void ripristina(bool nuova, const QVariantMap& valori);
    void rileggi();

    Table m_tbCoge;
    Table m_tbMovimenti;
};

} // namespace orvane
