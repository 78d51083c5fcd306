// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The error dialog, TfrmException: the program's one message window. Every error that
// leaves an event handler reaches it through the exception hook (InstallaDialogoErrori),
// and MostraErrore shows it modally with a text chosen by the error's kind.
//
// Sizes. The dialog's width and height are reasoned about as outer sizes, title bar and
// frame included, as a Windows dialog measures them: the normal height 132, the tall one
// 185, the width = label width + 77, the OK button's left = (outer width - 68) / 2 and
// its top = outer height - 60. Qt sizes the client area and leaves the frame to the
// window manager, so the outer sizes are turned into client sizes with the Windows
// dialog frame they assume (kCorniceOrizzontale, kCorniceVerticale) and nowhere else.
//
// A second error while the dialog is open (only a timer can raise one then) does not
// open it again over itself: it waits in a queue, and the open MostraErrore shows each
// waiting error, in order, once the user has closed the present one. The MostraErrore
// call that queued it returns at once.

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

class QKeyEvent;
class QPaintEvent;

namespace quadrix {

// ---------------------------------------------------------------------------
// Logic without a widget.

// The text shown for an error, Windows-1252: matched on the exact class name, never on
// derivation. EMyException shows its own message; EConvertError and EDBEditError
// "I dati inseriti non sono validi"; any other kind is unexpected and shows its class
// name, its message, an empty line and the request to report it to the author with the
// contact address (impostazioni::IndirizzoEmail).
std::string TestoErrore(std::string_view classe, std::string_view messaggio);

// A text word-wrapped as a Windows label that sizes itself to its text measures it.
struct TestoACapo {
    QStringList Righe;  // the lines as drawn, tabs expanded
    int Larghezza = 0;  // the width of the widest line
};

// Each line feed (or CR LF, or a lone CR) starts a new line. Tabs are expanded to the
// next multiple of 8 characters. Within a line, words (runs of non-blanks) are set while
// the line, measured whole, fits in `larghezza`; a word that does not fit starts the next
// line, and the blanks where the line broke are dropped. A word wider than `larghezza`
// stands on a line of its own and makes the result as wide as itself. Blanks that begin
// or end a paragraph (the text between two line feeds) stay and are measured. An empty
// text is one empty line. `misura` gives the width of a piece of text in the font used.
TestoACapo MandaACapo(QStringView testo, int larghezza,
                      const std::function<int(QStringView)>& misura);

// ---------------------------------------------------------------------------
// The window.

// A label that word-wraps its text at its own present width and sizes itself to it:
// one font height (QFontMetrics::height) per line. It draws the lines it measured, so
// the wrapping on screen is the one the sizes were computed for.
class EtichettaACapo : public QLabel {
    Q_OBJECT
public:
    explicit EtichettaACapo(QWidget* parent = nullptr);

    // Sets the text and resizes the label to it; left and top stay.
    void ImpostaTesto(const QString& testo);
    const QStringList& Righe() const { return m_righe; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QStringList m_righe;
};

// The warning sign of the dialog, 32 x 32: a yellow triangle with a black "!".
QPixmap DisegnaSegnaleAvviso();

class TfrmException : public QDialog {
    Q_OBJECT
public:
    // The Windows dialog frame that the outer sizes include: 3 pixels left and right; the
    // title bar with the frame above and below it, 27 pixels (132 outer over 105 client).
    static constexpr int kCorniceOrizzontale = 6;
    static constexpr int kCorniceVerticale = 27;

    static constexpr int kAltezzaNormale = 132;  // OK button at top 72
    static constexpr int kAltezzaAlta = 185;     // OK button at top 125

    explicit TfrmException(QWidget* parent = nullptr);

    // Shows `messaggio` (Windows-1252) of the error of class `classe` modally and returns
    // when the user has closed the dialog; when the dialog is already open, queues the
    // error and returns at once. A non-zero `contestoAiuto` shows the Help button.
    void MostraErrore(const std::string& classe, const std::string& messaggio, int contestoAiuto);

    // The outer height, kept for every later error until the next call; the OK button
    // goes to top altezza - 60.
    void ImpostaAltezzaErrore(int altezza);

    int LarghezzaEsterna() const { return m_larghezzaEsterna; }
    int AltezzaEsterna() const { return m_altezzaEsterna; }

    // Opens the help file at a context; called by the Help button. Until the help engine
    // sets it, the button does nothing.
    std::function<void(int contesto)> ApriAiuto;

    QLabel* const imgWarning;
    EtichettaACapo* const lblMessage;
    QPushButton* const btnOkExcept;
    QPushButton* const btnHelpExcept;

public Q_SLOTS:
    // The close box: closes like OK, with the Windows result of a closed dialog (2).
    void reject() override;

protected:
    // Esc closes nothing: the dialog has no cancelling button.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    struct Errore {
        std::string classe;
        std::string messaggio;
        int contesto = 0;
    };

    void btnOkExceptClick();
    void btnHelpExceptClick();

    void Mostra(const Errore& errore);
    void ImpostaLarghezzaEsterna(int larghezza);

    int m_larghezzaEsterna;
    int m_altezzaEsterna;
    int m_contestoAiuto = 0;
    bool m_aperto = false;
    bool m_posizionato = false;
    std::deque<Errore> m_inAttesa;
};

// Makes `dialogo` the target of the application-wide exception hook. Should the dialog be
// destroyed, later errors go to the standard error stream.
void InstallaDialogoErrori(TfrmException& dialogo);

// The same for a dialog that may not exist yet: the hook asks `dialogo` for it at every
// error, so the dialog can be created on the first error, before the windows that the
// start-up creates ahead of it.
void InstallaDialogoErrori(std::function<TfrmException&()> dialogo);

}  // namespace quadrix
