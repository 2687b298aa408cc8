/*
 * Reads one desk's journal for one day from the archive and hands it back with its totals worked
 * out. The day's registrations are read first; their numbers then bound the queries for column
 * rows, money and cheques, and m_posizioni leads each of those rows back to its registration. The
 * names of the columns must be loaded before the column rows, which copy them. The maps and the
 * column order are members shared between the steps, so one object serves one reading at a time,
 * though it can be used again for another desk or date.
 */
#include "LetturaGiornale.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/SqlDriver.h"
#include "archive/Transaction.h"

namespace orvane {

namespace {

// A row of Finanziario carrying both of these values holds cash and cheques; a row with any other
// pair is taken as a transfer to a bank account.
const QString abicabCassetto = QStringLiteral("000000001");
const QString contoCassetto = QStringLiteral("00000000000000000000");

// The day's rows of the desk: the registration numbers of the day bound the
// range on the leading fields of the key, the date picks the day's rows in it.
const QString righeDelGiorno = QStringLiteral("SELECT %1 FROM %2 WHERE Cassa = :Cassa AND NumeroRegistrazione "
                                              "BETWEEN :Primo AND :Ultimo AND DataRegistrazione = :Data ORDER BY %3");

} // namespace

LetturaGiornale::LetturaGiornale(Session& session)
    : m_session(session)
{
}

GiornaleCassa LetturaGiornale::leggi(int cassa, const QDate& data)
{
    GiornaleCassa giornale;
    giornale.cassa = cassa;
    giornale.data = data;
    // Positions left from an earlier reading would attach rows to the wrong registrations.
    m_posizioni.clear();
    // One transaction spans all the queries, so that registrations, rows and money come from the
    // same state of the archive even if another user is posting meanwhile.
    Transaction snapshot(m_session.database(aliasTelmar), Transaction::Kind::ReadSnapshot);
    leggiIntestazione(giornale);
    leggiMovimenti(giornale);
    // The detail queries take their bounds from the first and last registration, so they can't run
    // on an empty list. Within the block leggiDescrizioni has to precede leggiColonne, which looks
    // up the column names it loads.
    if (!giornale.registrazioni.isEmpty()) {
        leggiDescrizioni(giornale);
        leggiColonne(giornale);
        leggiFinanziario(giornale);
        leggiAssegni(giornale);
    }
    snapshot.commit();
    // Needs nothing more from the archive, so it runs after the commit. On a day without
    // registrations m_ordineColonne may still be that of an earlier reading, which doesn't matter
    // as there are no columns to put in order.
    giornale.calcolaTotali(m_ordineColonne);
    return giornale;
}

void LetturaGiornale::leggiIntestazione(GiornaleCassa& giornale)
{
    Query agenzia(m_session, aliasTelmar, QStringLiteral("SELECT * FROM IntestazioneAgenzia"));
    agenzia.open();
    // Without an agency row the header stays blank and the euro value 0, so lire amounts count as
    // nothing in the journal.
    if (agenzia.eof())
        return;
    IntestazioneGiornale& intestazione = giornale.intestazione;
    intestazione.agenzia = agenzia.asString("DescrizioneAG").trimmed();
    intestazione.indirizzo = IntestazioneGiornale::indirizzoSuUnaRiga(agenzia.asString("Indirizzo"),
        agenzia.asString("CAP"), agenzia.asString("Citta"), agenzia.asString("Provincia"));
    intestazione.codiceFiscale = agenzia.asString("CodFisc").trimmed();
    intestazione.partitaIva = agenzia.asString("PIva").trimmed();
    intestazione.valoreEuro = agenzia.asFloat("ValoreEuro");
}

void LetturaGiornale::leggiMovimenti(GiornaleCassa& giornale)
{
    // The order by number is more than presentation: apriRighe relies on the first and last
    // entries being the lowest and highest numbers of the day.
    Query movimenti(m_session, aliasTelmar,
        QStringLiteral("SELECT NumeroRegistrazione, CausaleMastrino, DescrizioneOperazione, Agente, TotaleOperazione, "
                       "Stornato FROM Movimenti WHERE Cassa = :Cassa AND DataRegistrazione = :Data "
                       "ORDER BY NumeroRegistrazione"));
    movimenti.setParam("Cassa", giornale.cassa);
    movimenti.setParam("Data", giornale.data);
    movimenti.open();
    // Field positions are looked up once here, not by name again for every row.
    const int numero = movimenti.fieldIndex("NumeroRegistrazione");
    const int causale = movimenti.fieldIndex("CausaleMastrino");
    const int descrizione = movimenti.fieldIndex("DescrizioneOperazione");
    const int agente = movimenti.fieldIndex("Agente");
    const int totale = movimenti.fieldIndex("TotaleOperazione");
    const int stornato = movimenti.fieldIndex("Stornato");
    for (; !movimenti.eof(); movimenti.next()) {
        RegistrazioneGiornale registrazione;
        registrazione.numero = movimenti.asInteger(numero);
        registrazione.causale = movimenti.asString(causale).trimmed();
        registrazione.descrizione = movimenti.asString(descrizione).trimmed();
        registrazione.agente = movimenti.asString(agente).trimmed();
        registrazione.totale = movimenti.asFloat(totale);
        registrazione.stornata = movimenti.value(stornato, FieldType::Boolean).toBool();
        // Keeps the index rather than a pointer, because appending can move the list's elements.
        // The size before the append is the index the new entry will get.
        m_posizioni.insert(registrazione.numero, giornale.registrazioni.size());
        giornale.registrazioni.append(registrazione);
    }
}

void LetturaGiornale::apriRighe(
    Query& query, const QString& campi, const QString& tabella, const QString& ordine, const GiornaleCassa& giornale)
{
    // Field list, table and order go into the text of the statement, so they must be fixed names
    // from this code; the values travel as parameters.
    query.setSql(righeDelGiorno.arg(campi, tabella, ordine));
    query.setParam("Cassa", giornale.cassa);
    // If the day holds registrations 12, 15 and 19, the range is 12 to 19. Requires a list that is
    // not empty.
    query.setParam("Primo", giornale.registrazioni.first().numero);
    query.setParam("Ultimo", giornale.registrazioni.last().numero);
    query.setParam("Data", giornale.data);
    query.open();
}

RegistrazioneGiornale* LetturaGiornale::registrazione(GiornaleCassa& giornale, int numero)
{
    const auto posizione = m_posizioni.constFind(numero);
    // A null result means that the number is not among the day's registrations, and callers skip
    // the row. The pointer is good until the list next grows.
    return posizione == m_posizioni.cend() ? nullptr : &giornale.registrazioni[*posizione];
}

void LetturaGiornale::leggiColonne(GiornaleCassa& giornale)
{
    Query colonne(m_session, aliasTelmar);
    apriRighe(colonne,
        QStringLiteral("NumeroRegistrazione, Colonna, Polizza, Quietanza, DescrizioneOperazione, ColonnaEntrata, "
                       "ColonnaUscita"),
        QStringLiteral("Colonne"), QStringLiteral("NumeroRegistrazione, Riga"), giornale);
    const int numero = colonne.fieldIndex("NumeroRegistrazione");
    const int colonna = colonne.fieldIndex("Colonna");
    const int polizza = colonne.fieldIndex("Polizza");
    const int quietanza = colonne.fieldIndex("Quietanza");
    const int descrizione = colonne.fieldIndex("DescrizioneOperazione");
    const int entrata = colonne.fieldIndex("ColonnaEntrata");
    const int uscita = colonne.fieldIndex("ColonnaUscita");
    for (; !colonne.eof(); colonne.next()) {
        RegistrazioneGiornale* registrazione = this->registrazione(giornale, colonne.asInteger(numero));
        if (!registrazione)
            continue;
        RigaGiornale riga;
        // Trimmed like the codes in leggiDescrizioni, so that the lookup below matches; a column
        // without a description gets an empty one. Policy and receipt are trimmed too, as
        // compensazione() compares them whole.
        riga.colonna = colonne.asString(colonna).trimmed();
        riga.descrizioneColonna = m_descrizioniColonne.value(riga.colonna);
        riga.polizza = colonne.asString(polizza).trimmed();
        riga.quietanza = colonne.asString(quietanza).trimmed();
        riga.descrizione = colonne.asString(descrizione).trimmed();
        riga.entrata = colonne.asFloat(entrata);
        riga.uscita = colonne.asFloat(uscita);
        registrazione->colonne.append(riga);
    }
}

void LetturaGiornale::leggiFinanziario(GiornaleCassa& giornale)
{
    QHash<QString, QString> descrizioniConti;
    Query conti(
        m_session, aliasTelmar, QStringLiteral("SELECT ABI, CAB, NumeroCC, Descrizione FROM ContiCorrentiBancari"));
    // The key is built in the same form as Bonifico::conto(), ABI and CAB joined, a slash, then
    // the account number. Neither side is trimmed, so a change to one must be made to the other.
    for (conti.open(); !conti.eof(); conti.next())
        descrizioniConti.insert(
            conti.asString("ABI") + conti.asString("CAB") + QLatin1Char('/') + conti.asString("NumeroCC"),
            conti.asString("Descrizione").trimmed());

    Query finanziario(m_session, aliasTelmar);
    // The order inside a registration decides the order of its transfers, and through it the order
    // in which calcolaTotali first meets the accounts.
    apriRighe(finanziario,
        QStringLiteral("NumeroRegistrazione, ABICAB, NumeroCC, ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro"),
        QStringLiteral("Finanziario"), QStringLiteral("NumeroRegistrazione, ") + QLatin1String(rowIdColumn), giornale);
    const int numero = finanziario.fieldIndex("NumeroRegistrazione");
    const int abicabRiga = finanziario.fieldIndex("ABICAB");
    const int contoRiga = finanziario.fieldIndex("NumeroCC");
    const int contanteLire = finanziario.fieldIndex("ContanteLire");
    const int contanteEuro = finanziario.fieldIndex("ContanteEuro");
    const int assegnoLire = finanziario.fieldIndex("AssegnoLire");
    const int assegnoEuro = finanziario.fieldIndex("AssegnoEuro");
    for (; !finanziario.eof(); finanziario.next()) {
        RegistrazioneGiornale* registrazione = this->registrazione(giornale, finanziario.asInteger(numero));
        if (!registrazione)
            continue;
        DenaroRegistrazione& denaro = registrazione->denaro;
        const QString abicab = finanziario.asString(abicabRiga);
        const QString conto = finanziario.asString(contoRiga);
        if (abicab == abicabCassetto && conto == contoCassetto) {
            // Added up rather than assigned, since a registration may have several such rows.
            denaro.contanteEuro += finanziario.asFloat(contanteEuro);
            denaro.contanteLire += finanziario.asFloat(contanteLire);
            denaro.assegniEuro += finanziario.asFloat(assegnoEuro);
            denaro.assegniLire += finanziario.asFloat(assegnoLire);
            continue;
        }
        // The amount of a transfer is in the ContanteEuro field, the same one that holds cash in
        // the rows handled above.
        Bonifico bonifico { abicab, conto, {}, finanziario.asFloat(contanteEuro) };
        bonifico.descrizioneConto = descrizioniConti.value(bonifico.conto());
        denaro.bonifici.append(bonifico);
    }
}

void LetturaGiornale::leggiAssegni(GiornaleCassa& giornale)
{
    // Supplies just the number of cheques, one for each row; their amounts come from Finanziario.
    Query assegni(m_session, aliasTelmar);
    apriRighe(assegni, QStringLiteral("NumeroRegistrazione"), QStringLiteral("Assegni"),
        QStringLiteral("NumeroRegistrazione"), giornale);
    const int numero = assegni.fieldIndex("NumeroRegistrazione");
    for (; !assegni.eof(); assegni.next()) {
        if (RegistrazioneGiornale* registrazione = this->registrazione(giornale, assegni.asInteger(numero)))
            ++registrazione->denaro.numeroAssegni;
    }
}

// The names of the columns, reasons and agents the day's registrations use.
void LetturaGiornale::leggiDescrizioni(GiornaleCassa& giornale)
{
    m_descrizioniColonne.clear();
    m_ordineColonne.clear();
    // The order of this query becomes the order of the columns in the totals, through
    // m_ordineColonne.
    Query colonne(
        m_session, aliasTelmar, QStringLiteral("SELECT Colonna, Descrizione FROM DsColonne ORDER BY Visualizzazione"));
    for (colonne.open(); !colonne.eof(); colonne.next()) {
        const QString colonna = colonne.asString("Colonna").trimmed();
        m_descrizioniColonne.insert(colonna, colonne.asString("Descrizione").trimmed());
        m_ordineColonne.append(colonna);
    }

    QHash<QString, QString> causali;
    QHash<QString, QString> agenti;
    // Both queries are prepared once and reopened with a new parameter for each code not met
    // before; the two hashes keep the names already found.
    Query causale(
        m_session, aliasTelmar, QStringLiteral("SELECT Descrizione FROM CausaliMastrino WHERE Causale = :Causale"));
    Query agente(m_session, aliasTelmar, QStringLiteral("SELECT Nominativo FROM Produttori WHERE Codice = :Codice"));
    for (RegistrazioneGiornale& registrazione : giornale.registrazioni) {
        if (!causali.contains(registrazione.causale)) {
            causale.setParam("Causale", registrazione.causale);
            causale.open();
            causali.insert(registrazione.causale, causale.asString("Descrizione").trimmed());
        }
        registrazione.descrizioneCausale = causali.value(registrazione.causale);
        bool numerico = false;
        // The code is text in the registration but a number in Produttori: "0010" is looked up as
        // 10, while the hash keeps the text as its key.
        const int codice = registrazione.agente.toInt(&numerico);
        // An empty or non-numeric agent ends the work on this registration with no name set, so a
        // step that concerns every registration belongs above this point.
        if (!numerico)
            continue;
        if (!agenti.contains(registrazione.agente)) {
            agente.setParam("Codice", codice);
            agente.open();
            agenti.insert(registrazione.agente, agente.asString("Nominativo").trimmed());
        }
        registrazione.nominativoAgente = agenti.value(registrazione.agente);
    }
}

} // namespace orvane
