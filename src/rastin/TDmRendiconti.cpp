#include "rastin/TDmRendiconti.h"

#include "archive/Field.h"
#include "posting/SchermoRegistrazione.h"

namespace orvane {

namespace {

bool rigaCompensazione(Table& colonne)
{
    return colonne.fieldByName(QStringLiteral("Polizza")).asString() == QLatin1String("99999999")
        || colonne.fieldByName(QStringLiteral("Quietanza")).asString() == QLatin1String("9999999999");
}

bool senzaImporti(Table& colonne)
{
    return colonne.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat() == 0
        && colonne.fieldByName(QStringLiteral("ColonnaUscita")).asFloat() == 0;
}

} // namespace

TDmRendiconti::TDmRendiconti(Session& session)
    : ModuloDatiCassa(session)
{
    TbColonneTmp().setBeforePost([this](Table& t) { TbColonneTmpBeforePost(t); });
    TbColonneTmp().setOnSetText(QStringLiteral("ColonnaEntrata"), &TDmRendiconti::TbColonneTmpImportoSetText);
    TbColonneTmp().setOnSetText(QStringLiteral("ColonnaUscita"), &TDmRendiconti::TbColonneTmpImportoSetText);
    CreaCassettoTmp();
}

TDmRendiconti::~TDmRendiconti()
{
    CancellaCassettoTmp();
}

void TDmRendiconti::collegaSchermo(SchermoRegistrazione* schermo)
{
    impostaSchermo(schermo);
}

QString TDmRendiconti::indiceDsColonne() const
{
    return {};
}

// ---- rules of the column work table

void TDmRendiconti::TbColonneTmpBeforePost(Table& tabella)
{
    if (!rigaCompensazione(tabella))
        tabella.fieldByName(QStringLiteral("DescrizioneOperazione")).setValue(schermo().TestoDescrizione());
    tabella.fieldByName(QStringLiteral("CausaleMastrino")).setValue(schermo().TestoCausale());
    tabella.fieldByName(QStringLiteral("SaldoColonna"))
        .setValue(tabella.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat()
            - tabella.fieldByName(QStringLiteral("ColonnaUscita")).asFloat());
}

// An emptied amount is 0; any other text must be a number.
void TDmRendiconti::TbColonneTmpImportoSetText(Field& campo, const QString& testo)
{
    if (testo.trimmed().isEmpty())
        campo.setValue(0.0);
    else
        campo.assignText(testo);
}

// ---- posting

bool TDmRendiconti::ScriviRegistrazione(double totale)
{
    const bool registrata = registra(totale, [this](const TestataRegistrazione& testata) { scriviColonne(testata); });
    if (registrata)
        CaricaColonne();
    return registrata;
}

void TDmRendiconti::assestaTabelleProgramma()
{
    TbColonneTmp().open();
    if (TbColonneTmp().state() != Table::State::Browse)
        TbColonneTmp().post();
}

// Every work row with an amount, as the operator left it; the number is the
// one the registration was written with.
void TDmRendiconti::scriviColonne(const TestataRegistrazione& testata)
{
    Table& colonne = TbColonne();
    Table& colonneTmp = TbColonneTmp();
    colonne.open();
    for (colonneTmp.first(); !colonneTmp.eof(); colonneTmp.next()) {
        if (senzaImporti(colonneTmp))
            continue;
        colonne.append();
        for (const char* campo : { "Cassa", "DataRegistrazione", "Colonna", "Polizza", "Quietanza",
                 "DescrizioneOperazione", "ColonnaEntrata", "ColonnaUscita", "Spef", "CausaleMastrino" })
            colonne.fieldByName(QLatin1String(campo)).setValue(colonneTmp.fieldByName(QLatin1String(campo)).value());
        colonne.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(testata.numero);
        colonne.post();
    }
    colonne.close();
}

QList<RigaColonna> TDmRendiconti::righeRegistrate(const TestataRegistrazione&)
{
    Table& colonneTmp = TbColonneTmp();
    colonneTmp.open();
    QList<RigaColonna> righe;
    for (colonneTmp.first(); !colonneTmp.eof(); colonneTmp.next())
        righe.append({ colonneTmp.fieldByName(QStringLiteral("Colonna")).asString(),
            colonneTmp.fieldByName(QStringLiteral("DescrizioneOperazione")).asString(),
            colonneTmp.fieldByName(QStringLiteral("ColonnaEntrata")).asFloat(),
            colonneTmp.fieldByName(QStringLiteral("ColonnaUscita")).asFloat() });
    return righe;
}

} // namespace orvane
