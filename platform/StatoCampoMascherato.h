// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The editing of a masked field without any window: its edit text, its selection
// and what each key does to them. EditMascherato shows this state and feeds it the
// keys; everything that a key means for the text happens here.
//
// The field is always in overwrite mode. Its caret is a one-character selection
// over the position it stands on (anchor after it, caret before it), or an empty
// selection at the end of the field. Literal positions are stepped over when the
// caret moves after typing, with the arrow keys and by Backspace.
//
// Edit text and value are Windows-1252 text. Setting the text from the program
// (SetText, SetEditText, a paste) clears Modified and becomes the text that Esc
// returns to; typing and deleting set Modified.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Maschera.h"

namespace quadrix {

// The message of EDBEditError, raised when a changed field is left unfilled.
inline constexpr const char* kDatiNonValidi = "I dati inseriti non sono validi";

class StatoCampoMascherato {
public:
    explicit StatoCampoMascherato(Maschera maschera = Maschera());

    // A new mask keeps the value as far as it fits.
    void SetEditMask(Maschera maschera);
    const Maschera& EditMask() const noexcept { return m_maschera; }

    const std::string& EditText() const noexcept { return m_testo; }
    // Brought to the field's length; does nothing when the text is the same.
    void SetEditText(std::string_view testo);
    // The value, see Maschera::Valore.
    std::string Text() const;
    void SetText(std::string_view valore);

    bool Modified() const noexcept { return m_modificato; }
    void SetModified(bool modificato) noexcept { m_modificato = modificato; }
    bool ReadOnly() const noexcept { return m_solaLettura; }
    void SetReadOnly(bool solaLettura) noexcept { m_solaLettura = solaLettura; }

    // The selection as the caret (moving end) and the anchor (fixed end).
    std::size_t Ancora() const noexcept { return m_ancora; }
    std::size_t Cursore() const noexcept { return m_cursore; }
    std::size_t SelStart() const noexcept { return std::min(m_ancora, m_cursore); }
    std::size_t SelLength() const noexcept;
    // Raw selection, clamped to the text; no caret rule applied.
    void SetSel(std::size_t ancora, std::size_t cursore);
    void SetSelStart(std::size_t pos) { SetSel(pos, pos); }
    void SetSelLength(std::size_t n) { SetSel(SelStart(), SelStart() + n); }
    void SelectAll() { SetSel(0, m_testo.size()); }
    // Puts the caret on `pos`: a one-character selection, or the end.
    void SetCursor(std::ptrdiff_t pos);
    // Turns an empty selection into the caret at its place.
    void CheckCursor();

    // Keys. Digita returns false when the character is refused (the field beeps).
    bool Digita(char c);
    void Canc();      // Delete
    void Indietro();  // Backspace
    void Sinistra(bool maiuscolo);
    void Destra(bool maiuscolo);
    void ParolaPrecedente();      // Ctrl+Left
    void ParolaSuccessiva();      // Ctrl+Right
    void Inizio(bool maiuscolo);  // Home
    void Fine(bool maiuscolo);    // End
    // Esc: back to the text the field had when it was entered or last set, when
    // changed since. Returns whether it did.
    bool Ripristina();

    std::string Selezione() const;
    // Cut: returns the selection and deletes it (only copies when read-only).
    std::string Taglia();
    // Paste at the selection: the selection emptied, `testo` written over the
    // field from its start through the mask (Maschera::Inserisci), the caret after it.
    void Incolla(std::string_view testo);

    // Entering the field (not coming back to it after a refusal): remembers the
    // text for Esc and, when asked, selects all.
    void Entra(bool selezionaTutto);
    // After the mouse has left a selection: takes it and shows the caret.
    void DopoMouse(std::size_t ancora, std::size_t cursore);

    bool Completo() const { return !m_maschera.PrimaMancante(m_testo).has_value(); }
    // Where leaving the field must be refused: changed and a required position
    // unfilled. Empty when it may be left.
    std::optional<std::size_t> PosizioneNonValida() const;
    // Throws EDBEditError (kDatiNonValidi), the caret on the first unfilled
    // required position, when the field may not be left.
    void ValidateEdit();

private:
    void CancellaTasti(bool indietro);
    std::size_t Lunghezza() const noexcept { return m_maschera.Lunghezza(); }

    Maschera m_maschera;
    std::string m_testo;
    std::string m_vecchio;  // what Esc returns to
    std::size_t m_ancora = 0;
    std::size_t m_cursore = 0;
    std::ptrdiff_t m_posCaret = 0;  // the moving end that the arrow keys follow
    bool m_modificato = false;
    bool m_solaLettura = false;
};

}  // namespace quadrix
