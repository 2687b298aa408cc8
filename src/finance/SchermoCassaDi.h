#pragma once

#include "fields/DBEntryEdit.h"
#include "finance/SchermoCassa.h"

#include <QLabel>

namespace orvane {

// A cash-desk main screen as its data module sees it: Schermo is the
// module's screen interface (SchermoRegistrazione, or one derived from it
// that asks for more), answered here from the header's controls. The
// program's screen derives from it and answers the rest.
template <class Schermo> class SchermoCassaDi : public SchermoCassa, public Schermo {
public:
    using SchermoCassa::SchermoCassa;

    int CassaOperativa() const override { return agenzia().cassa; }
    bool AggancioAbilitato() const override { return agenzia().aggancioAbilitato; }
    void MostraNumero(const QString& testo) override { LbNumero->setText(testo); }
    QString TestoNumero() const override { return LbNumero->text(); }
    void MostraData(const QString& testo) override { LbData->setText(testo); }
    QString TestoData() const override { return LbData->text(); }
    QString TestoDescrizione() const override { return dbDsOperazione->text(); }
    QString TestoCausale() const override { return DbCM->text(); }
    double CalcolaSquadratura() override { return SchermoCassa::CalcolaSquadratura(); }
};

} // namespace orvane
