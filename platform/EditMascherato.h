// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A one-line edit field with an edit mask (see Maschera), as the main window's code
// and date fields use it:
//
//     auto* edmCodiceFiscale = new EditMascherato(">LLL LLL 00L00 L000L;0; ", this);
//     edmCodiceFiscale->SetAutoSelect(false);
//
// The field keeps its own editing state (StatoCampoMascherato); QLineEdit only shows it.
// Change the field through the functions below, not through QLineEdit's setText(),
// insert(), del() or setSelection(): a text set that way is taken as if set by
// SetEditText, but selections set that way are not seen.
//
// Texts: Text() and EditText() are Windows-1252, as the engine takes them;
// QLineEdit::text() is the shown edit text as a QString. textChanged() is emitted
// for every change of the edit text, typed or set.
//
// Leaving the field: while it has been changed and a required position is unfilled
// (Modified and not Completo), the focus may not move to another control of its
// window. Tab, a click on another control and another control's setFocus() are
// refused: the focus stays (the other control gets no focus-in event, a click that
// tried to take the focus is dropped), the caret goes to the first unfilled
// required position, and EDBEditError with kDatiNonValidi is handed to the
// exception hook. Esc puts the text back as it was when the field was entered, and
// the field can be left again. Another window becoming active, a menu (also one
// opened from the keyboard, when the menu bar holds the focus meanwhile), or the
// field being hidden or disabled do not count as leaving it. A mask without
// required positions never refuses. Enter is never the field's: it goes on to the
// window (its default button), complete or not, and the field stays current.
//
// Without a mask the field is a plain QLineEdit with the same functions.

#include <QLineEdit>

#include <string>
#include <string_view>

#include "platform/Maschera.h"
#include "platform/StatoCampoMascherato.h"

namespace quadrix {

class EditMascherato : public QLineEdit {
    Q_OBJECT
public:
    explicit EditMascherato(QWidget* parent = nullptr);
    explicit EditMascherato(std::string_view maschera, QWidget* parent = nullptr);

    // The mask in Windows-1252, with the rule of its positions if it has one
    // (Maschera::Regola); the value is kept as far as the new mask allows.
    void SetEditMask(std::string_view maschera, Maschera::Regola regola = nullptr);
    const Maschera& EditMask() const noexcept { return m_campo.EditMask(); }
    bool IsMasked() const noexcept { return !EditMask().Vuota(); }

    // The value (Maschera::Valore) and the edit text, Windows-1252.
    std::string Text() const;
    void SetText(std::string_view valore);
    std::string EditText() const;
    void SetEditText(std::string_view testo);
    void Clear() { SetText({}); }

    // Set by typing, deleting and cutting; cleared by setting the text or by Esc.
    bool Modified() const;
    void SetModified(bool modificato);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool solaLettura);
    // Whether entering the field by the keyboard or by the program selects all of
    // it (never when entered by a mouse click). On by default.
    bool AutoSelect() const noexcept { return m_autoSelect; }
    void SetAutoSelect(bool selezionaTutto) noexcept { m_autoSelect = selezionaTutto; }

    // The selection in positions of the edit text.
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    void SelectAll();

    void CopyToClipboard();
    void CutToClipboard();
    // Paste the clipboard's text at the selection (also Ctrl+V and Shift+Ins).
    void PasteFromClipboard();
    // The same with a Windows-1252 text: the selection is emptied and the text goes
    // over the field through its mask (Maschera::Inserisci).
    void PasteText(std::string_view testo);

    // The field is its window's current control: it has the focus, or had it when
    // a menu or another window took it, and will have it back when they close.
    bool Corrente() const noexcept { return m_dentro; }

    // All required positions filled.
    bool Completo() const;
    // Throws EDBEditError when the field has been changed and is not complete, the
    // caret on the first unfilled required position.
    void ValidateEdit();

Q_SIGNALS:
    // The focus came to the field from elsewhere in its window (not on coming back
    // after a refusal, from a menu or from another window).
    void Entrato();
    // The focus went to another control of the window (not when refused).
    void Uscito();
    // A left-button click in the field, and a double click.
    void Cliccato();
    void DoppioClic();

protected:
    bool event(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void inputMethodEvent(QInputMethodEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    bool focusNextPrevChild(bool avanti) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;

private:
    void Tasto(QKeyEvent* evento);
    void Digita(QStringView testo);
    void Elimina();
    void Mostra();
    void LeggiSelezione();
    void TestoCambiato(const QString& testo);
    bool DeveRifiutare() const;
    void Rifiuta(Qt::FocusReason motivo);
    void ScartaClic();

    StatoCampoMascherato m_campo;
    bool m_autoSelect = true;
    bool m_dentro = false;     // the field is its window's current control
    bool m_rientro = false;    // the focus comes back after a refusal
    bool m_mostrando = false;  // QLineEdit's text is being set from m_campo
    bool m_premuto = false;    // a left press began in the field
    bool m_doppio = false;     // the press was a double click
};

}  // namespace quadrix
