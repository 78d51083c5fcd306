// SPDX-License-Identifier: EUPL-1.2
#include "platform/EditMascherato.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

#include "base/Win1252.h"
#include "platform/EccezioniFinestre.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"

namespace quadrix {

namespace {

// Drops the mouse presses and releases that reach any other widget until the event
// loop next runs: the click whose focus change the field has just refused.
class FiltroClic final : public QObject {
public:
    // Parented to the field, so it goes with the field if that is destroyed before the deferred
    // delete in ScartaClic.
    explicit FiltroClic(QObject* campo) : QObject(campo), m_campo(campo) {}

protected:
    bool eventFilter(QObject* destinatario, QEvent* evento) override {
        switch (evento->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
                // Installed on the whole application, so this sees every object's events: mouse
                // presses and releases for anything but the field are swallowed (true), and the
                // field's own pass.
                return destinatario != m_campo;
            default:
                return false;
        }
    }

private:
    QObject* m_campo;
};

// Focus moves that enter a control, as opposed to a window coming back to the
// front or a menu closing.
bool MotivoDiEntrata(Qt::FocusReason motivo) {
    // These three reasons mean the focus is coming back (window raised, popup or menu closed);
    // every other reason, such as Tab or a click, counts as entering the field.
    switch (motivo) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false;
        default:
            return true;
    }
}

}  // namespace

EditMascherato::EditMascherato(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
    setDragEnabled(false);
    // textChanged, not textEdited, so a text set by QLineEdit's own functions also reaches
    // TestoCambiato and the masked state.
    connect(this, &QLineEdit::textChanged, this, Guarded(this, &EditMascherato::TestoCambiato));
}

EditMascherato::EditMascherato(std::string_view maschera, QWidget* parent)
    : EditMascherato(parent) {
    SetEditMask(maschera);
}

// The value goes over to the new mask without its old literals and blanks.
void EditMascherato::SetEditMask(std::string_view maschera, Maschera::Regola regola) {
    // The value is taken under the old mask before it is replaced, without its literals, so
    // ConFormato can lay it out again under the new mask.
    const std::string valore =
        IsMasked() ? EditMask().SenzaFormato(m_campo.EditText()) : FromQString(QLineEdit::text());
    // A null regola uses Maschera's one-argument constructor.
    m_campo.SetEditMask(regola != nullptr ? Maschera(maschera, regola) : Maschera(maschera));
    // When the new mask leaves the field unmasked, the bare value is shown as plain text.
    if (!IsMasked()) return QLineEdit::setText(ToQString(valore));
    m_campo.SetEditText(EditMask().ConFormato(valore));
    Mostra();
}

std::string EditMascherato::Text() const {
    return IsMasked() ? m_campo.Text() : FromQString(QLineEdit::text());
}

void EditMascherato::SetText(std::string_view valore) {
    if (!IsMasked()) return QLineEdit::setText(ToQString(valore));
    m_campo.SetText(valore);
    Mostra();
}

std::string EditMascherato::EditText() const {
    return IsMasked() ? m_campo.EditText() : FromQString(QLineEdit::text());
}

void EditMascherato::SetEditText(std::string_view testo) {
    if (!IsMasked()) return QLineEdit::setText(ToQString(testo));
    m_campo.SetEditText(testo);
    Mostra();
}

bool EditMascherato::Modified() const {
    return IsMasked() ? m_campo.Modified() : isModified();
}

void EditMascherato::SetModified(bool modificato) {
    // Both flags are set, so Modified() answers correctly whichever mode the field is in later.
    m_campo.SetModified(modificato);
    setModified(modificato);
}

void EditMascherato::SetReadOnly(bool solaLettura) {
    setReadOnly(solaLettura);
    // Both are set; each editing path below also copies isReadOnly() into m_campo again before it
    // edits.
    m_campo.SetReadOnly(solaLettura);
}

int EditMascherato::SelStart() const {
    // Without a mask and with no selection, the cursor position stands in as the start, so
    // SelStart always has a value.
    return IsMasked() ? static_cast<int>(m_campo.SelStart())
                      : (hasSelectedText() ? selectionStart() : cursorPosition());
}

int EditMascherato::SelLength() const {
    return IsMasked() ? static_cast<int>(m_campo.SelLength())
                      : static_cast<int>(selectedText().size());
}

void EditMascherato::SetSelStart(int pos) {
    if (!IsMasked()) return setCursorPosition(pos);
    // Negative values are clamped to 0 before the size_t cast, so -3 becomes 0 rather than a huge
    // position.
    m_campo.SetSelStart(static_cast<std::size_t>(std::max(pos, 0)));
    Mostra();
}

void EditMascherato::SetSelLength(int n) {
    // Unmasked, the selection runs n characters from the current SelStart.
    if (!IsMasked()) return setSelection(SelStart(), n);
    m_campo.SetSelLength(static_cast<std::size_t>(std::max(n, 0)));
    Mostra();
}

void EditMascherato::SelectAll() {
    if (!IsMasked()) return selectAll();
    m_campo.SelectAll();
    Mostra();
}

void EditMascherato::CopyToClipboard() {
    if (!IsMasked()) return copy();
    QGuiApplication::clipboard()->setText(ToQString(m_campo.Selezione()));
}

void EditMascherato::CutToClipboard() {
    if (!IsMasked()) return cut();
    // m_campo gets the widget's read-only state before cutting, as every editing path here does
    // first.
    m_campo.SetReadOnly(isReadOnly());
    QGuiApplication::clipboard()->setText(ToQString(m_campo.Taglia()));
    Mostra();
}

void EditMascherato::PasteFromClipboard() {
    PasteText(FromQString(QGuiApplication::clipboard()->text()));
}

void EditMascherato::PasteText(std::string_view testo) {
    if (!IsMasked()) {
        // Unmasked, a paste into a read-only field is dropped silently.
        if (!isReadOnly()) insert(ToQString(testo));
        return;
    }
    m_campo.SetReadOnly(isReadOnly());
    m_campo.Incolla(testo);
    Mostra();
}

bool EditMascherato::Completo() const {
    return m_campo.Completo();
}

void EditMascherato::ValidateEdit() {
    if (!IsMasked()) return;
    // The beep comes before validation, when a position is unfilled. If ValidateEdit throws,
    // Mostra first shows whatever m_campo changed, and the exception is then rethrown to the
    // caller.
    if (m_campo.PosizioneNonValida()) QApplication::beep();
    try {
        m_campo.ValidateEdit();
    } catch (...) {
        Mostra();
        throw;
    }
}

// The state of m_campo into QLineEdit: the text when it differs, then the selection,
// which is shown only while the field has the focus.
void EditMascherato::Mostra() {
    const QString testo = ToQString(m_campo.EditText());
    if (QLineEdit::text() != testo) {
        // m_mostrando is raised around setText so that the textChanged echo is ignored by
        // TestoCambiato; exchange puts back the earlier value, which also holds for nested calls.
        const bool prima = std::exchange(m_mostrando, true);
        QLineEdit::setText(testo);
        m_mostrando = prima;
    }
    const int ancora = static_cast<int>(m_campo.Ancora());
    const int cursore = static_cast<int>(m_campo.Cursore());
    // The selection is drawn only with the focus. Anchor 2 and cursor 5 give setSelection(2, 3).
    // Anchor 5 and cursor 2 give setSelection(5, -3), which selects backwards and leaves the
    // cursor at 2.
    if (ancora == cursore || !hasFocus())
        setCursorPosition(cursore);
    else
        setSelection(ancora, cursore - ancora);
}

// The selection that QLineEdit made itself (with the mouse) into m_campo.
void EditMascherato::LeggiSelezione() {
    const int cursore = cursorPosition();
    int ancora = cursore;
    if (hasSelectedText()) {
        // The anchor is the selection end opposite the cursor: with 2..6 selected and the cursor
        // at 2, the anchor is 6.
        ancora = selectionStart() == cursore ? selectionEnd() : selectionStart();
    }
    m_campo.DopoMouse(static_cast<std::size_t>(ancora), static_cast<std::size_t>(cursore));
}

// A text set through QLineEdit's own functions counts as set by the program.
void EditMascherato::TestoCambiato(const QString& testo) {
    // The field's own Mostra echoes are skipped, and without a mask there is no m_campo to update.
    if (m_mostrando || !IsMasked()) return;
    m_campo.SetEditText(FromQString(testo));
    Mostra();
}

bool EditMascherato::DeveRifiutare() const {
    // Leaving is refused only for a masked field that was entered (m_dentro), is visible and
    // enabled, and still has an unfilled required position.
    return IsMasked() && m_dentro && isVisible() && isEnabled() &&
           m_campo.PosizioneNonValida().has_value();
}

bool EditMascherato::event(QEvent* evento) {
    // Esc belongs to a changed field, ahead of the window's shortcuts.
    if (evento->type() == QEvent::ShortcutOverride && IsMasked()) {
        // Accepting the ShortcutOverride makes Qt deliver Esc to this field as a key press instead
        // of firing a window shortcut, but only while the field is changed. Otherwise Esc still
        // reaches the window.
        const auto* tasto = static_cast<QKeyEvent*>(evento);
        if (tasto->key() == Qt::Key_Escape && tasto->modifiers() == Qt::NoModifier &&
            m_campo.Modified()) {
            evento->accept();
            return true;
        }
    }
    return QLineEdit::event(evento);
}

void EditMascherato::keyPressEvent(QKeyEvent* evento) {
    if (!IsMasked()) return QLineEdit::keyPressEvent(evento);
    Protetto([&] { Tasto(evento); });
}

void EditMascherato::Tasto(QKeyEvent* evento) {
    // Every key copies the read-only state into m_campo first.
    m_campo.SetReadOnly(isReadOnly());
    // Accepted by default; the branches that leave a key to the window call ignore() again.
    evento->accept();
    if (evento->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        return;
    }
    if (evento->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    if (evento->matches(QKeySequence::Cut)) {
        CutToClipboard();
        return;
    }
    if (evento->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const Qt::KeyboardModifiers modificatori = evento->modifiers();
    // Alt combinations, such as menu access keys, are left to the window untouched.
    if (modificatori & Qt::AltModifier) {
        evento->ignore();
        return;
    }
    const bool maiuscolo = modificatori & Qt::ShiftModifier;
    const bool controllo = modificatori & Qt::ControlModifier;
    switch (evento->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool destra = evento->key() == Qt::Key_Right;
            if (controllo) {
                // Ctrl+Shift+Left or Right does nothing: there is no word-wise selection here, and
                // the key is still consumed.
                if (!maiuscolo) destra ? m_campo.ParolaSuccessiva() : m_campo.ParolaPrecedente();
            } else {
                destra ? m_campo.Destra(maiuscolo) : m_campo.Sinistra(maiuscolo);
            }
            break;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down are consumed and do nothing, so they neither move the cursor nor reach
            // the window.
            break;
        case Qt::Key_Home:
            m_campo.Inizio(maiuscolo);
            break;
        case Qt::Key_End:
            m_campo.Fine(maiuscolo);
            break;
        case Qt::Key_Delete:
            m_campo.Canc();
            break;
        case Qt::Key_Backspace:
            m_campo.Indietro();
            break;
        case Qt::Key_Escape:
            // Esc is passed on to the window when Ripristina had nothing to undo.
            if (!m_campo.Ripristina()) evento->ignore();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter belongs to the window (its default button), also while a required
            // position is unfilled: the field stays the current control, so only
            // leaving it is refused.
            evento->ignore();
            break;
        default:
            // Only printable text typed without Ctrl is typed into the field; anything else lets
            // m_campo check its cursor and goes on to the window.
            if (!controllo && !evento->text().isEmpty() && evento->text().front().isPrint()) {
                Digita(evento->text());
            } else {
                m_campo.CheckCursor();
                evento->ignore();
            }
            break;
    }
    // Every key that reaches this point, handled or ignored, ends with the widget brought into
    // line with m_campo.
    Mostra();
}

void EditMascherato::Digita(QStringView testo) {
    for (const char32_t cp : testo.toUcs4()) {
        // Control characters are skipped. Each other code point is mapped to its Windows-1252
        // byte, and one with no byte (-1) or refused by m_campo beeps on its own while the rest
        // are still typed.
        if (cp < 0x20 || cp == 0x7F) continue;
        const int b = win1252::Byte(cp);
        if (b < 0 || !m_campo.Digita(static_cast<char>(b))) QApplication::beep();
    }
}

void EditMascherato::Elimina() {
    // Used by the context menu's Elimina item: the selection is deleted as the Delete key would
    // delete it.
    m_campo.SetReadOnly(isReadOnly());
    m_campo.Canc();
    Mostra();
}

void EditMascherato::inputMethodEvent(QInputMethodEvent* evento) {
    // With a mask, only committed input-method text is typed, character by character, as keys are;
    // text still being composed is not shown.
    if (!IsMasked()) return QLineEdit::inputMethodEvent(evento);
    Protetto([&] {
        m_campo.SetReadOnly(isReadOnly());
        if (!evento->commitString().isEmpty()) Digita(evento->commitString());
        evento->accept();
        Mostra();
    });
}

void EditMascherato::focusInEvent(QFocusEvent* evento) {
    // The base handler runs first, so QLineEdit's own focus state is up to date before the mask
    // logic below.
    QLineEdit::focusInEvent(evento);
    Protetto([&] {
        // Entering means the field is not taking the focus back from Rifiuta, and either the
        // reason enters or the window is activated while the field is not yet entered. A window
        // that opens with its focus here is that last case.
        const bool entrata =
            !m_rientro && (MotivoDiEntrata(evento->reason()) ||
                           (!m_dentro && evento->reason() == Qt::ActiveWindowFocusReason));
        // m_rientro marks one return only and is cleared on the next focus-in.
        m_rientro = false;
        if (!entrata) {
            if (IsMasked()) {
                m_campo.CheckCursor();
                Mostra();
            }
            return;
        }
        m_dentro = true;
        if (IsMasked()) {
            // Auto-selection happens unless the field is entered with the mouse, so a click keeps
            // the cursor where it landed.
            m_campo.Entra(m_autoSelect && evento->reason() != Qt::MouseFocusReason);
            Mostra();
        }
        // Entrato is emitted once per entry, not on every focus return.
        Q_EMIT Entrato();
    });
}

void EditMascherato::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    Protetto([&] {
        // Only a field that was entered can be left.
        if (!m_dentro) return;
        const QWidget* nuovo = QApplication::focusWidget();
        // The menu bar takes the focus while its menus are used from the keyboard
        // (Alt+letter, F10) and gives it back when they close: that is no leaving.
        const bool barraMenu = evento->reason() == Qt::MenuBarFocusReason;
        const bool altroControllo =
            nuovo && nuovo != this && nuovo->window() == window() && !barraMenu;
        // A hidden or disabled field is left even with no new control; DeveRifiutare is false
        // then, so no refusal follows.
        const bool sparito = !isVisible() || !isEnabled();
        // Another window or a menu took the focus: the field stays its window's control.
        if (!altroControllo && !sparito) return;
        if (altroControllo && DeveRifiutare()) {
            Rifiuta(evento->reason());
            return;
        }
        m_dentro = false;
        if (IsMasked()) {
            m_campo.CheckCursor();
            Mostra();
        }
        Q_EMIT Uscito();
    });
}

// Another control has just taken the focus: take it back before that control hears
// of it, and report the error once the focus change is over.
void EditMascherato::Rifiuta(Qt::FocusReason motivo) {
    m_rientro = true;
    // m_rientro is raised before setFocus so that focusInEvent does not count this as entering. If
    // the focus could not be taken back, it is cleared so that the next focus-in still counts.
    setFocus(Qt::OtherFocusReason);
    if (!hasFocus()) m_rientro = false;
    if (const auto pos = m_campo.PosizioneNonValida())
        m_campo.SetCursor(static_cast<std::ptrdiff_t>(*pos));
    Mostra();
    // Only a refused mouse move swallows the click, so the clicked control does not act on it.
    if (motivo == Qt::MouseFocusReason) ScartaClic();
    QApplication::beep();
    // The error is thrown from a zero-delay timer through Guarded, so it reaches the error report
    // only after this focus change has finished.
    QTimer::singleShot(0, this, Guarded([] { throw EDBEditError(kDatiNonValidi); }));
}

void EditMascherato::ScartaClic() {
    auto* filtro = new FiltroClic(this);
    // The filter is application-wide until the next pass of the event loop, when deleteLater
    // destroys it and Qt drops it from the filters.
    qApp->installEventFilter(filtro);
    filtro->deleteLater();
}

bool EditMascherato::focusNextPrevChild(bool avanti) {
    // Tab and Shift+Tab out of a field that must refuse run ValidateEdit instead, and returning
    // true keeps the focus here.
    if (DeveRifiutare()) {
        Protetto([&] { ValidateEdit(); });
        return true;
    }
    return QLineEdit::focusNextPrevChild(avanti);
}

void EditMascherato::mousePressEvent(QMouseEvent* evento) {
    // No paste of the selection with the middle button.
    if (IsMasked() && evento->button() == Qt::MiddleButton) return evento->accept();
    QLineEdit::mousePressEvent(evento);
    if (evento->button() == Qt::LeftButton) {
        // m_premuto records a left press that started in this field; m_doppio is cleared for the
        // new click.
        m_premuto = true;
        m_doppio = false;
    }
}

void EditMascherato::mouseReleaseEvent(QMouseEvent* evento) {
    if (IsMasked() && evento->button() == Qt::MiddleButton) return evento->accept();
    QLineEdit::mouseReleaseEvent(evento);
    Protetto([&] {
        if (IsMasked()) {
            // A selection made with the mouse goes into m_campo, then is shown again in its terms.
            LeggiSelezione();
            Mostra();
        }
        if (evento->button() != Qt::LeftButton) return;
        // Both flags are reset as they are read. Cliccato is emitted only for a press made here,
        // with no double click in between, released inside the field. For press, release,
        // double-click, release, the first release emits it and the second does not.
        const bool clic = std::exchange(m_premuto, false) && !std::exchange(m_doppio, false) &&
                          rect().contains(evento->position().toPoint());
        if (clic) Q_EMIT Cliccato();
    });
}

void EditMascherato::mouseDoubleClickEvent(QMouseEvent* evento) {
    QLineEdit::mouseDoubleClickEvent(evento);
    Protetto([&] {
        if (evento->button() != Qt::LeftButton) return;
        m_premuto = true;
        m_doppio = true;
        if (IsMasked()) {
            LeggiSelezione();
            Mostra();
        }
        Q_EMIT DoppioClic();
    });
}

void EditMascherato::contextMenuEvent(QContextMenuEvent* evento) {
    if (!IsMasked()) return QLineEdit::contextMenuEvent(evento);
    Protetto([&] {
        const bool scrivibile = !isReadOnly();
        // The enabled state comes from m_campo's selection, not from QLineEdit's.
        const bool selezione = m_campo.SelLength() > 0;
        QMenu menu(this);
        // Each item calls its member through Guarded; the menu is local and exec blocks until it
        // closes.
        const auto voce = [&](const QString& testo, void (EditMascherato::*azione)(), bool attiva) {
            QAction* a = menu.addAction(testo);
            a->setEnabled(attiva);
            connect(a, &QAction::triggered, this, Guarded(this, azione));
        };
        voce(QStringLiteral("&Taglia"), &EditMascherato::CutToClipboard, scrivibile && selezione);
        voce(QStringLiteral("&Copia"), &EditMascherato::CopyToClipboard, selezione);
        voce(QStringLiteral("&Incolla"), &EditMascherato::PasteFromClipboard,
             scrivibile && !QGuiApplication::clipboard()->text().isEmpty());
        voce(QStringLiteral("&Elimina"), &EditMascherato::Elimina, scrivibile && selezione);
        menu.addSeparator();
        // Select all is always enabled, even in a read-only field.
        voce(QStringLiteral("Seleziona &tutto"), &EditMascherato::SelectAll, true);
        menu.exec(evento->globalPos());
    });
}

}  // namespace quadrix
