// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Printing the tax-code card on the system's printers (Qt Print Support over CUPS).
//
// The main window keeps one Stampante for the whole run. Its QPrinter is made the
// first time a command finds a printer and then lives as long as the Stampante, so
// what the user picks in the printer set-up dialog (printer, paper, orientation) is
// what every later job uses.
//
//     stampante.VerificaStampante();          // "Nessuna stampante installata!"
//     ... confirmation through the input box ...
//     stampante.StampaTesserino(tesserino.Immagine());
//
//     stampante.ImpostaStampante(this);       // the standard printer set-up dialog
//
// Failures are raised: EMyException("Nessuna stampante installata!") when the system
// has no printer, EPrinter when the platform's printing fails during the job or the
// print system refuses it (a queue that rejects jobs). There is no dither setting in
// Qt's printing, so none is asked for.

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace quadrix {

inline constexpr const char* kNessunaStampante = "Nessuna stampante installata!";
inline constexpr const char* kTitoloStampa = "Quadrix-Codice Fiscale";

// The rectangle the card picture (`immagine`, 338 x 216 for the card) is stretched
// into, in printer pixels from the top-left corner of the printable area, for a
// printer of `dpiX` x `dpiY` pixels per inch.
// From 96 pixels per inch up, each factor is the resolution divided by 96 with the
// remainder dropped, and the rectangle runs from (10, 10) to (width x factor,
// height x factor): the 10-pixel margin is not added to the far edges, so at 300
// pixels per inch the card covers (10, 10) to (1014, 648), 1004 x 638 pixels.
// Below 96 pixels per inch the integer factor would be 0 and nothing would print;
// there the factor is the exact fraction resolution / 96 (rounded down in pixels),
// so the card keeps the size it has on a 96-pixel-per-inch device, about 86 x 54 mm,
// with the same (10, 10) corner: at 72 it covers (10, 10) to (253, 162).
// The far edges never come before the near ones (an empty rectangle at worst).
QRect RettangoloStampa(int dpiX, int dpiY, QSize immagine = QSize(338, 216));

class Stampante {
public:
    // Whether the system has at least one printer.
    using ControlloStampanti = std::function<bool()>;
    // Shows the printer set-up dialog on `printer` modally, over `parent`; the
    // settings the user accepts stay in `printer`.
    using FinestraImpostazione = std::function<void(QPrinter& printer, QWidget* parent)>;

    // The system's printers (QPrinterInfo) and the standard set-up dialog.
    Stampante();
    // Other sources for the two, for tests; an empty function keeps the standard one.
    Stampante(ControlloStampanti controllo, FinestraImpostazione finestra);
    ~Stampante();

    Stampante(const Stampante&) = delete;
    Stampante& operator=(const Stampante&) = delete;

    // Raises EMyException(kNessunaStampante) when the system has no printer.
    void VerificaStampante() const;

    // The printer set-up command: checks for a printer first, then shows the dialog.
    // What the user chooses is kept for later jobs; nothing else is done with it.
    void ImpostaStampante(QWidget* parent);

    // One job titled kTitoloStampa, one copy, one page: `carta` stretched into
    // RettangoloStampa of the printer's resolution. Checks for a printer first.
    // Raises EPrinter when the job cannot be started, fails, or is refused by CUPS.
    void StampaTesserino(const QImage& carta);

    // The printer the jobs go to, null until a command has found a printer.
    QPrinter* Printer() const noexcept { return m_printer.get(); }

private:
    QPrinter& Prepara();

    ControlloStampanti m_controllo;
    FinestraImpostazione m_finestra;
    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace quadrix
