// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The tax-code card (the tesserino) as a picture, and the widget that shows it.
//
// The picture is what the screen shows, what the printer prints and what "Copia
// Immagine" puts on the clipboard. It is made once, when the Tesserino is created,
// from the artwork of DisegnoTesserino.h, and is never made again while the program
// runs: the code, the person data and the year of issue are drawn straight into its
// pixels, and they leave it only by being drawn over. To erase the data, draw the
// same texts again in white (DisegnaDatiTesserino with white, white) before the
// fields change:
//
//     tesserino.DisegnaDatiTesserino(testi, Qt::white, Qt::white);   // erase
//     tesserino.DisegnaDatiTesserino(testi, Qt::blue, Qt::black);    // show a result
//     tesserino.DisegnaAnnoTesserino(lblAnnoCard->text());
//     QGuiApplication::clipboard()->setImage(tesserino.Immagine());
//
// Every text is drawn with an opaque white cell behind it and without antialiasing,
// so the same string at the same place in white covers exactly the pixels that the
// coloured one set, and the picture keeps the few colours of its palette.
//
// The picture is a QImage of Format_RGB32 (QPainter cannot draw on an indexed
// image); after the artwork every pixel is one of the 16 colours of
// TavolozzaTesserino() (DisegnoTesserino.h), and the drawing adds only the colours
// it is given; the standard blue, black, white and the year's green are among them.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quadrix {

// The texts that DisegnaDatiTesserino draws, as the main window holds them.
struct TestiTesserino {
    QString codice;     // lblCodFisc: the code in its display form, drawn untrimmed
    QString cognome;    // edtCognome, drawn trimmed
    QString nome;       // edtNome, drawn trimmed
    QString sesso;      // edtSesso, drawn untrimmed
    QString luogo;      // edtLuogoDiNascita, drawn trimmed
    QString provincia;  // edtProvincia, drawn untrimmed
    QString data;       // edmDataNascita's value, separators included, untrimmed
};

// How a screen reader is to say one datum of the card, `etichetta` ("Cognome", "Nome"...)
// and its field's `valore`: "Cognome ROSSI" as a rule; the letters of a checked code,
// which the field shows between dots ("..R..S..S.."), as "lettere del cognome R S S", one
// letter at a time instead of the dots.
QString DatoTesserinoParlato(const QString& etichetta, const QString& valore);

// Where and how each text goes, in picture coordinates (top-left corner of the
// text's cell). Pixel sizes are the card's 12 and 9 points at 96 dpi.
struct PosizioneTesto {
    int x;
    int y;
};
inline constexpr int kPixelCodice = 16;  // Arial bold 12 pt
inline constexpr int kPixelDati = 12;    // Arial bold 9 pt
inline constexpr int kPixelAnno = 16;    // Arial bold 12 pt
inline constexpr PosizioneTesto kPosCodice{58, 102};
inline constexpr PosizioneTesto kPosCognome{58, 125};
inline constexpr PosizioneTesto kPosNome{58, 142};
inline constexpr PosizioneTesto kPosSesso{300, 142};
inline constexpr PosizioneTesto kPosLuogo{58, 160};
inline constexpr PosizioneTesto kPosProvincia{58, 177};
inline constexpr PosizioneTesto kPosData{199, 177};
inline constexpr PosizioneTesto kPosAnno{10, 192};
inline const QColor kVerdeAnno{0, 128, 0};

class Tesserino : public QObject {
    Q_OBJECT
public:
    static constexpr int kLarghezza = 338;
    static constexpr int kAltezza = 216;

    // Draws the card's artwork; needs a QGuiApplication (fonts).
    explicit Tesserino(QObject* parent = nullptr);

    // The picture with everything drawn on it so far, 338 x 216. For printing and
    // the clipboard; the reference stays valid for the Tesserino's life, and its
    // contents change with every drawing.
    const QImage& Immagine() const noexcept { return m_immagine; }

    // Draws the code in `coloreCodice` (Arial bold 16 px at (58, 102)) and the six
    // data texts in `coloreDati` (Arial bold 12 px), each followed by one blank, at
    // the places of the kPos constants. White for both colours erases what the same
    // texts drew. A text longer than its space runs on and is cut at the picture's
    // edge. Emits Cambiato.
    void DisegnaDatiTesserino(const TestiTesserino& testi, const QColor& coloreCodice,
                              const QColor& coloreDati);

    // Draws the year of issue as given (no blank added, blanks kept) at (10, 192) in
    // Arial bold 16 px, green RGB 0,128,0, over whatever year is there: a shorter
    // year leaves the old one's remaining digits visible to its right. Emits Cambiato.
    void DisegnaAnnoTesserino(const QString& anno);

Q_SIGNALS:
    // The picture's pixels changed; a widget showing it repaints.
    void Cambiato();

private:
    QImage m_immagine;
};

// The card picture on a window (the main window's imgCardCF): 338 x 216, the
// picture shown 1:1, repainted at once whenever the Tesserino changes. It does not
// own the Tesserino; should the Tesserino go first, it paints nothing.
//
// To assistive technology it is a picture (role Graphic) with the widget's accessible
// name and description; a dashed frame shows the keyboard focus when it has it.
//
// The context menu: the widget's policy is Qt::CustomContextMenu, so a right click
// (or the menu key) emits QWidget::customContextMenuRequested with the point in
// widget coordinates; the window opens its pop-up menu there:
//
//     connect(imgCardCF, &QWidget::customContextMenuRequested, this, ...
//             popMenu->popup(imgCardCF->mapToGlobal(p)) ...);
class WidgetTesserino : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTesserino(Tesserino& tesserino, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void TesserinoCambiato();

    QPointer<Tesserino> m_tesserino;
};

}  // namespace quadrix
