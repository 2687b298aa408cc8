#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdio>

struct px_doc;

namespace orvane {

// One field of a Paradox table as its file declares it.
struct CampoParadox {
    QString nome;
    int tipo = 0; // pxlib's field type (pxfAlpha, pxfDate, ...)
    int lunghezza = 0; // bytes in the record
    int posizione = 0; // offset in the record
    int decimali = 0; // digits after the point of a BCD number
};

// A Paradox table file opened for reading through pxlib, one record at a
// time. Opening checks that the file can be read whole: not locked by
// another program, a Paradox table, as long as its header says. Text comes
// converted from the file's code page to Unicode. Every failure raises an
// ErroreImportazione whose message names the file.
class TabellaParadox {
public:
    explicit TabellaParadox(const QString& percorso);
    ~TabellaParadox();
    TabellaParadox(const TabellaParadox&) = delete;
    TabellaParadox& operator=(const TabellaParadox&) = delete;

    const QString& nomeFile() const { return m_nomeFile; }
    const QList<CampoParadox>& campi() const { return m_campi; }
    int righe() const { return m_righe; }
    int codePage() const { return m_codePage; }

    // The values of record n (0 to righe() - 1) by field position: text as
    // QString, short and long integers as int, number, currency and BCD as
    // double, date, time, timestamp and logical as QDate, QTime, QDateTime
    // and bool; a null field, and a field of a kind without a value here
    // (memo, binary), as a null QVariant. Returns why the row cannot be
    // taken (a text with bytes outside the file's code page), empty when
    // it can; a damaged file raises.
    QString leggi(int riga, QVector<QVariant>& valori);

    // The Italian name of a pxlib field type, for messages.
    static QString nomeTipo(int tipo);

    // Used by pxlib's error callback.
    void annotaErrore(const QString& messaggio);

    // Where pxlib reads the records from once the table is open: the file
    // by descriptor, and the position pxlib last moved to.
    struct Flusso {
        int descrittore = -1;
        qint64 posizione = 0;
        qint64 dimensione = 0;
    };

private:
    [[noreturn]] void fallisci(const QString& motivo) const;
    void apri(const QString& percorso);
    void controllaBlocchi(int descrittore);
    void controllaIntestazione();
    void leggiCampi();
    void leggiDaFlusso(int descrittore);
    bool leggiRecord(int riga);
    QVariant valore(const CampoParadox& campo, char* dati, int riga);

    QString m_nomeFile;
    px_doc* m_doc = nullptr;
    FILE* m_file = nullptr;
    QList<CampoParadox> m_campi;
    int m_righe = 0;
    int m_codePage = 0;
    QByteArray m_record;
    QString m_erroreLibreria;
    QString m_motivoRiga;
    Flusso m_flusso;
    int m_blocco = 0; // the entry of pxlib's list of blocks that holds the last row read
    int m_primaRigaDelBlocco = 0;
};

} // namespace orvane
