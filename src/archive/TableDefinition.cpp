#include "TableDefinition.h"

namespace orvane {

namespace {

FieldDefinition text(const char* name, int size = 0)
{
    return { QString::fromLatin1(name), FieldType::Text, size };
}
FieldDefinition integer(const char* name)
{
    return { QString::fromLatin1(name), FieldType::Integer, 0 };
}
FieldDefinition real(const char* name)
{
    return { QString::fromLatin1(name), FieldType::Float, 0 };
}
FieldDefinition date(const char* name)
{
    return { QString::fromLatin1(name), FieldType::Date, 0 };
}
FieldDefinition time(const char* name)
{
    return { QString::fromLatin1(name), FieldType::Time, 0 };
}
FieldDefinition boolean(const char* name)
{
    return { QString::fromLatin1(name), FieldType::Boolean, 0 };
}
FieldDefinition autoIncrement(const char* name)
{
    return { QString::fromLatin1(name), FieldType::AutoIncrement, 0 };
}

const QList<Location> archive { Location::Archive };
const QList<Location> local { Location::Local };

QList<FieldDefinition> registrationKey()
{
    return { integer("Cassa"), integer("NumeroRegistrazione"), date("DataRegistrazione") };
}

const QStringList registrationKeyFields { "Cassa", "NumeroRegistrazione", "DataRegistrazione" };

// The fifteen receipt fields, in the order the advances work table copies them.
QList<FieldDefinition> receiptFields()
{
    return registrationKey()
        + QList<FieldDefinition> { text("Polizza", 8), text("Quietanza", 10), text("Ramo", 2), date("Scadenza"),
              text("Zona", 4), date("DataIncasso"), real("Premio"), real("Mora"), text("NumeroIP", 8),
              text("Cognome", 30), text("R23", 3), text("Esito", 1) };
}

const QStringList receiptKey { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Polizza", "Quietanza" };

// The twenty fields of a ledger registration row, shared by the archive and
// the work table.
QList<FieldDefinition> ledgerRowFields()
{
    return registrationKey()
        + QList<FieldDefinition> { autoIncrement("Riga"), text("Conto", 8), text("NumeroDocumento", 10),
              date("DataDocumento"), text("Riferimento", 10), text("Anno", 4), text("Causale", 3),
              text("DescrizioneCausale", 30), text("DescrizioneAggiuntiva", 15), text("DaAvConto", 1),
              text("DaAvContropartita", 1), real("ImportoEntrata"), real("ImportoUscita"), text("Contropartita", 8),
              text("Abbuono", 1), real("Varie"), integer("Flag") };
}

const QStringList ledgerRowKey { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Riga" };

QList<FieldDefinition> moneyFields(const char* dataEc)
{
    return { text("ABICAB", 9), text("NumeroCC", 20), integer("Ragioneria"), date("DataValuta"), date(dataEc),
        text("CausaleMastrino", 4), real("ContanteLire"), real("ContanteEuro"), real("AssegnoLire"),
        real("AssegnoEuro") };
}

QList<TableDefinition> buildDefinitions()
{
    QList<TableDefinition> tables;

    tables.append({ "IntestazioneAgenzia", archive,
        { text("MastroContoAgenti", 4), text("AnnoDiLavoro", 4), integer("CassaOperativa"), text("CodiceAgente", 4),
            text("DescrizioneAG", 30), text("Indirizzo", 50), text("Citta", 50), text("CAP", 5), text("Provincia", 2),
            text("CodFisc", 16), text("PIva", 11), text("FlagLettore", 2), integer("PortaCom"), text("FlagCoge", 2),
            integer("NumRegCassa1"), integer("NumRegCassa2"), integer("NumRegCassa3"), integer("NumRegCassa4"),
            integer("NumRegCassa9"), date("DataCassa4"), date("DataCassa9"), date("DataDiLavoro"), real("ValoreEuro") },
        {}, {} });

    tables.append({ "Movimenti", archive,
        registrationKey()
            + QList<FieldDefinition> { text("Agente", 4), text("Zona", 4), text("CausaleMastrino", 4),
                text("CausaleC", 4), real("TotaleOperazione"), text("ImpR", 10), text("AliR", 10),
                date("DataOperazione"), time("OraOperazione"), text("DescrizioneOperazione", 40), boolean("Storno"),
                boolean("Stornato") },
        registrationKeyFields,
        // The registrations of one desk and day, for the cash journal.
        { { "IdxCassaData", { "Cassa", "DataRegistrazione", "NumeroRegistrazione" } } } });

    tables.append({ "Colonne", archive,
        registrationKey()
            + QList<FieldDefinition> { text("Colonna", 4), autoIncrement("Riga"), text("Polizza", 8),
                text("Quietanza", 10), text("DescrizioneOperazione", 30), real("ColonnaEntrata"), real("ColonnaUscita"),
                text("Spef", 1), text("CausaleMastrino", 4) },
        { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Colonna", "Riga" }, {} });

    tables.append({ "Finanziario", archive, registrationKey() + moneyFields("DataEC"), {},
        { { "IdxRegistrazione", registrationKeyFields } } });

    tables.append({ "Assegni", archive,
        registrationKey()
            + QList<FieldDefinition> { text("ABI", 4), text("CAB", 5), text("NumeroAssegno", 12),
                text("FlagDistinta", 1), text("TipoPagamento", 1), date("DataAssegno"), text("Banca", 40),
                text("Filiale", 40), real("ImportoLire"), real("ImportoEuro") },
        {}, { { "IdxRegistrazione", registrationKeyFields } } });

    tables.append({ "Titoli", { Location::Archive, Location::Historical }, receiptFields(), receiptKey,
        { { "IdxEsito", { "Esito" } } } });

    // The receipts a registration settled while a historical archive is
    // configured, one row per receipt key, so that no receipt is settled by
    // two registrations. Esito is the state the historical archive must show:
    // "I" settled by the registration of the Saldo fields, "A" open again
    // because that registration, a reversal, reopened it (a later settlement
    // may then take the row). Aggiornato tells that the historical archive
    // shows it (until then the update is repeated).
    tables.append({ "SaldiStorico", archive,
        registrationKey()
            + QList<FieldDefinition> { text("Polizza", 8), text("Quietanza", 10), integer("CassaSaldo"),
                integer("NumeroSaldo"), date("DataSaldo"), boolean("Aggiornato"), text("Esito", 1) },
        receiptKey, { { "IdxAggiornato", { "Aggiornato" } } } });

    // Each reversed registration (the key) and the reversal that booked it,
    // on the same desk, written in the reversal's transaction: the key lets
    // the database refuse a second reversal of one registration.
    tables.append(
        { "Storni", archive, registrationKey() + QList<FieldDefinition> { integer("NumeroStorno"), date("DataStorno") },
            registrationKeyFields, { { "IdxStorno", { "Cassa", "NumeroStorno", "DataStorno" } } } });

    // The ledger postings a booked registration still owes, one per agent
    // amount, written with the registration: Stato "S" while its dialog is
    // to be completed, "R" once its ledger row is stored, "A" when the
    // operator abandoned it.
    tables.append({ "AgganciInSospeso", archive,
        registrationKey()
            + QList<FieldDefinition> { integer("Progressivo"), real("Entrata"), real("Uscita"), text("Agente", 4),
                text("Descrizione", 30), text("Stato", 1), text("Polizza", 8), text("Quietanza", 10) },
        { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Progressivo" },
        { { "IdxStato", { "Stato", "Cassa" } } } });

    // The token of each booked registration, written in its transaction:
    // after a commit whose answer was lost it tells whether it was booked.
    tables.append({ "TokenRegistrazioni", archive, QList<FieldDefinition> { text("Token", 36) } + registrationKey(),
        { "Token" }, {} });

    tables.append({ "DsColonne", archive, { text("Colonna", 4), text("Descrizione", 30), integer("Visualizzazione") },
        { "Visualizzazione" }, { { "IdxColonna", { "Colonna" } } } });

    tables.append({ "Zone", archive,
        { text("CodiceZona", 4), text("Descrizione", 30), text("CodiceProduttore", 4),
            text("NominativoProduttore", 30) },
        { "CodiceZona" },
        { { "IdxCodiceProduttore", { "CodiceProduttore" } },
            { "IdxNominativoProduttore", { "NominativoProduttore" } } } });

    tables.append({ "Produttori", archive,
        { integer("Codice"), text("Nominativo", 30), text("Citta", 30), real("Ritenuta") }, { "Codice" }, {} });

    tables.append({ "CausaliMastrino", archive, { text("Causale", 4), text("Descrizione", 30) }, { "Causale" }, {} });

    tables.append({ "Abi", archive, { text("ABI", 4), text("CAB", 5), text("Banca", 40), text("Filiale", 40) },
        { "ABI", "CAB" }, {} });

    tables.append({ "ContiCorrentiBancari", archive,
        { text("NumeroCC", 20), text("ABI", 4), text("CAB", 5), text("Descrizione", 40), integer("Ragioneria") },
        { "ABI", "CAB", "NumeroCC" }, { { "IdxNumeroCC", { "NumeroCC" } } } });

    tables.append({ "Coge", archive, ledgerRowFields(), ledgerRowKey, {} });

    // Every change the ledger editor confirms on a Coge row: when, by which
    // system user, what was done, the row's key, and the row's fields before
    // and after as "Field=value" lines. Nothing reads it back.
    tables.append({ "CogeVariazioni", archive,
        { autoIncrement("Progressivo"), date("Data"), time("Ora"), text("Utente", 32), text("Azione", 16),
            integer("Cassa"), integer("NumeroRegistrazione"), date("DataRegistrazione"), integer("Riga"), text("Prima"),
            text("Dopo") },
        { "Progressivo" }, {} });

    tables.append({ "CausaliCoge", archive,
        { text("Codice", 3), text("Classe", 2), text("Descrizione", 30), text("DaAv1", 1), text("Conto1", 8),
            text("DaAv2", 1), text("Conto2", 8) },
        { "Codice" }, {} });

    tables.append({ "PianoConti", archive,
        { text("Mastro", 2), text("Conto", 6), text("Descrizione", 40), text("Tipo", 2) }, { "Mastro", "Conto" }, {} });

    tables.append({ "MovimentiTmp", local,
        registrationKey()
            + QList<FieldDefinition> { text("Agente", 4), text("Zona", 4), text("CausaleMastrino", 4),
                text("CausaleC", 4), text("ImpR", 10), text("AliR", 10), text("DescrizioneOperazione", 30) },
        {}, {} });

    tables.append({ "ColonneTmp", local,
        QList<FieldDefinition> { integer("Visualizzazione") } + registrationKey()
            + QList<FieldDefinition> { text("Colonna", 4), text("Polizza", 8), text("Quietanza", 10),
                text("DescrizioneOperazione", 30), real("ColonnaEntrata"), real("ColonnaUscita"), text("Spef", 1),
                text("CausaleMastrino", 4), text("DsCol", 30), real("SaldoColonna") },
        {}, {} });

    tables.append({ "FinanziarioTmp", local,
        QList<FieldDefinition> { autoIncrement("Riga") } + registrationKey() + moneyFields("DataEC"), { "Riga" }, {} });

    tables.append({ "CassettoTmp", local,
        QList<FieldDefinition> { autoIncrement("Riga") } + registrationKey() + moneyFields("DataEc"),
        { "Riga", "Cassa", "NumeroRegistrazione", "DataRegistrazione", "ABICAB", "NumeroCC" }, {} });

    tables.append({ "AssegniTmp", local,
        registrationKey()
            + QList<FieldDefinition> { text("ABI", 4), text("CAB", 5), text("NumeroAssegno", 12),
                text("FlagDistinta", 1), text("TipoPagamento", 1), date("DataAssegno"), text("Banca", 40),
                text("Filiale", 40), real("ImportoLire"), real("ImportoEuro"), autoIncrement("Riga") },
        { "Riga" }, {} });

    tables.append({ "Vellor", local, receiptFields() + QList<FieldDefinition> { boolean("Storico") }, receiptKey, {} });

    tables.append({ "CogeTmp", local, ledgerRowFields(), ledgerRowKey, {} });

    tables.append({ "RicercaCausaliCoge", local,
        { text("Codice", 3), text("Classe", 2), text("Descrizione", 30), text("DaAv1", 1), text("Conto1", 8),
            text("DsConto", 40) },
        {}, {} });

    return tables;
}

} // namespace

const FieldDefinition* TableDefinition::findField(const QString& fieldName) const
{
    for (const FieldDefinition& field : fields) {
        if (field.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

const IndexDefinition* TableDefinition::findIndex(const QString& indexName) const
{
    for (const IndexDefinition& index : indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

QString TableDefinition::autoIncrementField() const
{
    for (const FieldDefinition& field : fields) {
        if (field.type == FieldType::AutoIncrement)
            return field.name;
    }
    return {};
}

const QList<TableDefinition>& tableDefinitions()
{
    static const QList<TableDefinition> definitions = buildDefinitions();
    return definitions;
}

const TableDefinition* findTableDefinition(const QString& name)
{
    const QString bare = bareTableName(name);
    for (const TableDefinition& definition : tableDefinitions()) {
        if (definition.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

QString bareTableName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace orvane
