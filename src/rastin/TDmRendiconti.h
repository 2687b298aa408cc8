#pragma once

#include "posting/ModuloDatiCassa.h"

namespace orvane {

// The data module of the statement collection program: the shared work
// tables and posting, with the column work table filled by the operator and
// written to the archive as it stands.
class TDmRendiconti : public ModuloDatiCassa {
public:
    // Creates the cash-drawer work table afresh.
    explicit TDmRendiconti(Session& session);
    // Deletes it.
    ~TDmRendiconti() override;

    void collegaSchermo(SchermoRegistrazione* schermo);

    // Books the registration with the column rows that carry an amount, then
    // rebuilds the column work table for the next statement. Returns false,
    // with the error shown, when nothing was stored.
    bool ScriviRegistrazione(double totale);

protected:
    QString indiceDsColonne() const override;
    void assestaTabelleProgramma() override;
    QList<RigaColonna> righeRegistrate(const TestataRegistrazione& testata) override;

private:
    void TbColonneTmpBeforePost(Table& tabella);
    static void TbColonneTmpImportoSetText(Field& campo, const QString& testo);

    void scriviColonne(const TestataRegistrazione& testata);
};

} // namespace orvane
