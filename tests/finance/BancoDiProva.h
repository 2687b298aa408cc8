#pragma once

#include "Operatore.h"
#include "TestArchive.h"

#include "finance/ChiamanteGiroConto.h"
#include "posting/ModuloDatiCassa.h"
#include "posting/SchermoRegistrazione.h"

#include <QApplication>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace orvane::test {

inline constexpr double valoreEuro = 1936.27;

// The main screen that opens the financial dialogs: the squaring computed
// from the work tables as the real screens compute it, the amount due set by
// the test, the confirmation phase and the squaring box recorded.
class ChiamanteFinto : public ChiamanteGiroConto, public SchermoRegistrazione {
public:
    explicit ChiamanteFinto(Session& session)
        : m_session(session)
    {
    }

    double dovuto = 0;
    int fasiConferma = 0;
    QString squadratura;

    double CalcolaSquadratura() override;
    double ImportoDovuto() const override { return dovuto; }
    double ValoreEuro() const override { return valoreEuro; }
    void FaseConferma() override { ++fasiConferma; }
    void MostraSquadratura(const QString& testo) override { squadratura = testo; }
    int ScostamentoTestata() const override { return 60; }

    int CassaOperativa() const override { return 1; }
    bool AggancioAbilitato() const override { return false; }
    void MostraNumero(const QString& testo) override { m_numero = testo; }
    QString TestoNumero() const override { return m_numero; }
    void MostraData(const QString& testo) override { m_data = testo; }
    QString TestoData() const override { return m_data; }
    QString TestoDescrizione() const override { return QStringLiteral("PROVA"); }
    QString TestoCausale() const override { return QStringLiteral("MO34"); }
    void NuovaTestata() override { }
    void PulisciCampi() override { }

private:
    Session& m_session;
    QString m_numero;
    QString m_data;
};

// The data module as both programs share it, with no column rows of its own.
class ModuloProva : public ModuloDatiCassa {
public:
    ModuloProva(Session& session, SchermoRegistrazione& schermo);

protected:
    QString indiceDsColonne() const override { return {}; }
    QList<RigaColonna> righeRegistrate() override { return {}; }
};

// A workstation on the engine given, with the agency record, two bank
// accounts, a header row started and the work tables empty, as when the
// financial dialog opens.
class BancoDiProva {
public:
    explicit BancoDiProva(Engine engine);

    Session& session() { return m_archivio.session(); }

    TestArchive m_archivio;
    ChiamanteFinto chiamante { m_archivio.session() };
    std::unique_ptr<ModuloProva> dm;
};

using Righe = QList<QVariantMap>;
// The stored rows of a work table.
Righe righeLocali(Session& session, const QString& tabella);

} // namespace orvane::test
