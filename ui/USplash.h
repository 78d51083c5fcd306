// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The splash window (frmSplash), on screen while the program starts: a small
// drawing of the tax-code card with the product's name and version, the maker's
// name, the author's address and "...Loading". It takes no input and has no
// behaviour of its own; it is not one of the program's windows and never its main
// window.
//
//     auto frmSplash = std::make_unique<TfrmSplash>();
//     frmSplash->MostraEDipingi();     // on screen before the slow start-up steps
//     ... create the windows, read the place files ...
//     frmSplash->hide();
//     frmSplash.reset();
//
// Errors during start-up: the splash stays on top of every window, so an error
// dialog shown while it is up would be hidden behind it. Two things prevent that:
// - while a splash is shown, it watches the application's windows and hides itself
//   as soon as any other window (the error dialog, any message box) is shown;
// - the error dialog may also call TfrmSplash::NascondiSplashAttivo() before it
//   shows itself.
// Once hidden for an error, the splash stays hidden for the rest of the start-up.

#include <QImage>
#include <QStringList>
#include <QWidget>

class QFontMetrics;
class QFrame;
class QLabel;

namespace quadrix {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLarghezza = 250;
    static constexpr int kAltezza = 160;

    // Frameless, on top of all windows, 250 x 160, centred on the primary screen;
    // not shown yet.
    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    // Shows the splash and paints it at once: waits (at most half a second) until
    // the window system has put it on screen, then paints it, dispatching no input
    // event meanwhile. From here until its destruction it is the active splash.
    void MostraEDipingi();

    // The splash between MostraEDipingi and its destruction, or null.
    static TfrmSplash* Attivo() noexcept;
    // Hides the active splash, if any, so that nothing of the start-up hides
    // behind it. For the error dialog; safe to call at any time.
    static void NascondiSplashAttivo() noexcept;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QFrame* pnlSplash = nullptr;
    QLabel* imgSplash = nullptr;
    QLabel* lblVelbor = nullptr;
    QLabel* lblEmail = nullptr;
    QLabel* lblLoading = nullptr;
};

// The splash's picture: the card drawn at 250 x 160 with its overprints.
QImage DisegnoSplash();

// The lines of `testo` word-wrapped to `larghezza` pixels, as the maker's label
// shows them: a line breaks at the blanks before a word that would pass the right
// edge, those blanks are dropped, the first line keeps its leading blanks, and a
// line's trailing blanks do not count (nor show). A word wider than the width
// stands on a line of its own.
QStringList RigheADcapo(const QFontMetrics& fm, int larghezza, const QString& testo);

}  // namespace quadrix
