#pragma once

#include "GiornaleCassa.h"

#include <QPrintPreviewDialog>

namespace orvane {

class Session;

// The print preview of a journal: its pages as they will be printed, the
// printer's dialog behind the print button (Ctrl+P), and "Salva PDF" beside
// it (Ctrl+S); every button is reached with Tab.
class AnteprimaGiornale : public QPrintPreviewDialog {
    Q_OBJECT

public:
    AnteprimaGiornale(GiornaleCassa giornale, QWidget* parent = nullptr);
    ~AnteprimaGiornale() override;

    // Writes the journal as PDF into a file; false, with the reason shown,
    // when the file cannot be written (nothing of an older file is lost).
    bool salvaPdf(const QString& percorso);

private:
    void scegliFilePdf();
    void stampa();
    void adattaAlloSchermo();

    GiornaleCassa m_giornale;
};

// The menu's "Giornale di cassa": asks for desk and date (the operative desk
// and its working date proposed, a desk typed in proposing its own), reads
// the journal and opens its preview.
// A storage failure is shown in the standard error box.
void MostraGiornaleDiCassa(Session& session, QWidget* parent);

} // namespace orvane
