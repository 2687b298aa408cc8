#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// What the import did with one table file.
struct EsitoTabella {
    QString tabella; // our table
    QString file; // the file it was read from
    qint64 lette = 0;
    qint64 accettate = 0; // rows the archive took (written when the import is)
    qint64 rifiutate = 0;
    QStringList campiIgnorati; // fields of the file we do not keep
};

// What the import of one alias did.
struct EsitoImportazione {
    QString alias;
    QList<EsitoTabella> tabelle;
    QStringList fileIgnorati; // .DB files that are no table of the alias
    bool scritto = false; // the rows were committed
    // In a trial, why the alias's location could not be read (not made
    // yet): its tables were taken as empty.
    QString destinazioneIllegibile;

    qint64 rifiutate() const
    {
        qint64 totale = 0;
        for (const EsitoTabella& tabella : tabelle)
            totale += tabella.rifiutate;
        return totale;
    }
    qint64 accettate() const
    {
        qint64 totale = 0;
        for (const EsitoTabella& tabella : tabelle)
            totale += tabella.accettate;
        return totale;
    }
};

} // namespace orvane
