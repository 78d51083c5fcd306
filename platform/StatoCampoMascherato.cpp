// SPDX-License-Identifier: EUPL-1.2
#include "platform/StatoCampoMascherato.h"

#include <utility>

#include "platform/EccezioniFinestre.h"

namespace quadrix {

namespace {
// Only the plain space separates words for Ctrl+Left and Ctrl+Right; a tab or any other character
// counts as part of a word.
bool Spazio(char c) noexcept {
    return c == ' ';
}
}  // namespace

StatoCampoMascherato::StatoCampoMascherato(Maschera maschera) {
    // Going through SetEditMask formats the empty text by the mask and places the caret.
    SetEditMask(std::move(maschera));
}

void StatoCampoMascherato::SetEditMask(Maschera maschera) {
    // The value is read with the old mask before the new one replaces it; once replaced,
    // m_maschera would read the text by the new layout.
    const std::string valore = m_maschera.SenzaFormato(m_testo);
    m_maschera = std::move(maschera);
    SetEditText(m_maschera.ConFormato(valore));
}

void StatoCampoMascherato::SetEditText(std::string_view testo) {
    std::string nuovo = m_maschera.Adatta(testo);
    // When the text is unchanged, the early return leaves Modified, the Esc text and the caret
    // exactly as they were.
    if (nuovo == m_testo) return;
    m_testo = std::move(nuovo);
    m_modificato = false;
    m_vecchio = m_testo;
    // A new text puts the caret at the start, on the first position that is no literal.
    m_ancora = m_cursore = 0;
    const std::size_t primo = m_maschera.Successiva(0);
    // If the mask's first position is a literal, for example Successiva(0) = 1, the caret goes on
    // 1 (anchor 2, cursor 1). When it is 0, CheckCursor turns the empty selection at 0 into the
    // caret there.
    if (primo != 0) SetCursor(static_cast<std::ptrdiff_t>(primo));
    CheckCursor();
}

std::string StatoCampoMascherato::Text() const {
    return m_maschera.Valore(m_testo);
}

void StatoCampoMascherato::SetText(std::string_view valore) {
    SetEditText(m_maschera.Formatta(valore));
}

std::size_t StatoCampoMascherato::SelLength() const noexcept {
    // The length is the distance between the two ends, whichever of them comes first.
    return std::max(m_ancora, m_cursore) - SelStart();
}

void StatoCampoMascherato::SetSel(std::size_t ancora, std::size_t cursore) {
    // Both ends are clamped to the text's size, not to the mask's length.
    m_ancora = std::min(ancora, m_testo.size());
    m_cursore = std::min(cursore, m_testo.size());
}

void StatoCampoMascherato::SetCursor(std::ptrdiff_t pos) {
    // A negative position becomes 0. With a length of 8, SetCursor(3) gives anchor 4 and cursor 3,
    // while SetCursor(9) gives both ends 8, the empty caret at the end.
    const std::size_t p = pos < 0 ? 0 : static_cast<std::size_t>(pos);
    if (p >= Lunghezza()) {
        m_ancora = m_cursore = Lunghezza();
    } else {
        m_ancora = p + 1;
        m_cursore = p;
    }
    m_posCaret = static_cast<std::ptrdiff_t>(m_cursore);
}

void StatoCampoMascherato::CheckCursor() {
    if (m_ancora == m_cursore) SetCursor(static_cast<std::ptrdiff_t>(m_cursore));
}

bool StatoCampoMascherato::Digita(char c) {
    // A read-only field swallows the key without a beep, because it returns true.
    if (m_solaLettura) return true;
    CheckCursor();
    std::size_t s = SelStart();
    // A selection wider than the caret is blanked first, and typing then starts at the first
    // non-literal position from its start.
    if (SelLength() > 1) {
        CancellaTasti(false);
        s = m_maschera.Successiva(s);
        SetCursor(static_cast<std::ptrdiff_t>(s));
    }
    // At the end of the field there is no room left, so the key is refused.
    if (s >= Lunghezza()) return false;
    const std::optional<char> messo = m_maschera.Accetta(s, c);
    if (!messo) {
        // A separator typed ahead of its place moves the caret past it.
        if (!m_maschera.Letterale(s)) {
            if (const auto dopo = m_maschera.DopoLetterale(s, c)) {
                SetCursor(static_cast<std::ptrdiff_t>(*dopo));
                return true;
            }
        }
        return false;
    }
    // Accetta gives the character to store, which may differ from the one typed; the caret then
    // skips on to the next non-literal position.
    m_testo[s] = *messo;
    m_modificato = true;
    SetCursor(static_cast<std::ptrdiff_t>(m_maschera.Successiva(s + 1)));
    return true;
}

void StatoCampoMascherato::CancellaTasti(bool indietro) {
    if (m_solaLettura) return;
    // Backspace with only the caret first steps back to the previous non-literal position. If the
    // caret does not move, as at the field's start, nothing is deleted.
    if (indietro && SelLength() <= 1) {
        const std::size_t prima = SelStart();
        SetCursor(static_cast<std::ptrdiff_t>(
            m_maschera.Precedente(static_cast<std::ptrdiff_t>(prima) - 1)));
        if (SelStart() == prima) return;
    }
    const std::size_t s = SelStart(), n = SelLength();
    if (n < 1) return;
    m_maschera.Svuota(m_testo, s, n);
    m_modificato = true;
    // After a wider deletion the caret goes to the first non-literal position of the range; after
    // a single one it stays in place.
    if (n != 1)
        SetCursor(static_cast<std::ptrdiff_t>(m_maschera.Successiva(s)));
    else
        SetCursor(static_cast<std::ptrdiff_t>(s));
}

void StatoCampoMascherato::Canc() {
    CancellaTasti(false);
}
void StatoCampoMascherato::Indietro() {
    CancellaTasti(true);
}

void StatoCampoMascherato::Sinistra(bool maiuscolo) {
    // Moving the end back onto the anchor collapses the selection. Example: selection 3–5 with
    // m_posCaret 5 gives m_posCaret 4, then both ends 4 and m_posCaret 3, and the cursor step
    // leaves anchor 4, cursor 3, which is the caret on 3.
    const std::size_t s = SelStart(), e = s + SelLength();
    if (maiuscolo) {
        --m_posCaret;
        if (e == s + 2 && m_posCaret > static_cast<std::ptrdiff_t>(s)) {
            m_ancora = m_cursore = s + 1;
            --m_posCaret;
        }
        if (m_posCaret < 0) m_posCaret = 0;
        if (m_cursore > 0) --m_cursore;  // the selection grows by one to the left
        return;
    }
    // A wider selection collapses to the caret at its moving end, one step back if that end was
    // the far edge; otherwise the caret goes to the previous non-literal position.
    if (e - s > 1) {
        if (static_cast<std::ptrdiff_t>(e) == m_posCaret) --m_posCaret;
        SetCursor(m_posCaret);
    } else {
        SetCursor(
            static_cast<std::ptrdiff_t>(m_maschera.Precedente(static_cast<std::ptrdiff_t>(s) - 1)));
    }
}

void StatoCampoMascherato::Destra(bool maiuscolo) {
    const std::size_t s = SelStart(), e = s + SelLength();
    if (maiuscolo) {
        ++m_posCaret;
        // Example: the caret on 3 (anchor 4, cursor 3) becomes anchor 3, cursor 4, then cursor 5,
        // which selects 3–5 with m_posCaret 5.
        if (e == s + 1) {
            // The caret's one-character selection becomes an ordinary one first.
            m_ancora = s;
            m_cursore = e;
            ++m_posCaret;
        }
        if (m_posCaret > static_cast<std::ptrdiff_t>(Lunghezza()))
            m_posCaret = static_cast<std::ptrdiff_t>(Lunghezza());
        if (m_cursore < m_testo.size()) ++m_cursore;
        return;
    }
    // Without Shift, a wider selection collapses to the caret, the empty caret at the end stays
    // where it is, and the caret otherwise skips to the next non-literal position.
    if (e - s > 1) {
        if (static_cast<std::ptrdiff_t>(e) == m_posCaret) --m_posCaret;
        SetCursor(m_posCaret);
    } else if (e == s) {
        SetCursor(static_cast<std::ptrdiff_t>(s));
    } else {
        SetCursor(static_cast<std::ptrdiff_t>(m_maschera.Successiva(s + 1)));
    }
}

void StatoCampoMascherato::ParolaPrecedente() {
    // The search starts at the moving end: it backs over spaces and then over the word, landing on
    // the word's start.
    std::size_t p = m_cursore;
    while (p > 0 && Spazio(m_testo[p - 1])) --p;
    while (p > 0 && !Spazio(m_testo[p - 1])) --p;
    SetSel(p, p);
    CheckCursor();
}

void StatoCampoMascherato::ParolaSuccessiva() {
    // The search moves past the rest of the current word and then past the spaces, landing on the
    // next word's start.
    std::size_t p = m_cursore;
    while (p < m_testo.size() && !Spazio(m_testo[p])) ++p;
    while (p < m_testo.size() && Spazio(m_testo[p])) ++p;
    SetSel(p, p);
    CheckCursor();
}

void StatoCampoMascherato::Inizio(bool maiuscolo) {
    if (maiuscolo) {
        const std::size_t s = SelStart();
        std::size_t e = s + SelLength();
        // If the moving end was on the right, the selection shrinks to the character at its start
        // before it is extended to 0; the anchor becomes e.
        if (static_cast<std::ptrdiff_t>(s) != m_posCaret && e != s + 1) e = s + 1;
        SetSel(0, e);
        CheckCursor();
    } else {
        SetCursor(0);
    }
    m_posCaret = 0;
}

void StatoCampoMascherato::Fine(bool maiuscolo) {
    if (maiuscolo) {
        std::size_t s = SelStart();
        const std::size_t e = s + SelLength();
        // This is the mirror of Inizio: an extension begun from the left keeps only the last
        // character as the anchor, and the selection runs to the end.
        if (static_cast<std::ptrdiff_t>(e) != m_posCaret && e != s + 1 && e > 0) s = e - 1;
        SetSel(s, Lunghezza());
        CheckCursor();
    } else {
        SetCursor(static_cast<std::ptrdiff_t>(Lunghezza()));
    }
    m_posCaret = static_cast<std::ptrdiff_t>(Lunghezza());
}

bool StatoCampoMascherato::Ripristina() {
    if (!m_modificato) return false;
    // SetEditText clears Modified only when the text differs, so the line after it is still needed
    // when the text already matches the Esc text.
    SetEditText(m_vecchio);
    m_modificato = false;
    return true;
}

std::string StatoCampoMascherato::Selezione() const {
    return m_testo.substr(SelStart(), SelLength());
}

std::string StatoCampoMascherato::Taglia() {
    std::string copia = Selezione();
    // When the field is read-only, CancellaTasti returns at once, so the selection is only copied.
    CancellaTasti(false);
    return copia;
}

void StatoCampoMascherato::Incolla(std::string_view testo) {
    if (m_solaLettura) return;
    const std::size_t s = SelStart();
    std::string nuovo = m_testo;
    // The emptied selection is applied through SetEditText first. Inserisci then writes into that
    // text starting at s, and the result is applied too; both calls clear Modified.
    m_maschera.Svuota(nuovo, s, SelLength());
    SetEditText(nuovo);
    const std::size_t dopo = m_maschera.Inserisci(nuovo, testo, s);
    SetEditText(nuovo);
    SetCursor(static_cast<std::ptrdiff_t>(dopo));
}

void StatoCampoMascherato::Entra(bool selezionaTutto) {
    // The text is remembered even when it is unchanged, so Esc later returns to the text the field
    // had on entry.
    m_vecchio = m_testo;
    if (selezionaTutto) SelectAll();
    CheckCursor();
}

void StatoCampoMascherato::DopoMouse(std::size_t ancora, std::size_t cursore) {
    SetSel(ancora, cursore);
    // A plain click leaves an empty selection, which CheckCursor turns into the caret on the
    // clicked position.
    m_posCaret = static_cast<std::ptrdiff_t>(m_cursore);
    CheckCursor();
}

std::optional<std::size_t> StatoCampoMascherato::PosizioneNonValida() const {
    // An unchanged field may always be left, even when it is incomplete.
    if (!m_modificato) return std::nullopt;
    return m_maschera.PrimaMancante(m_testo);
}

void StatoCampoMascherato::ValidateEdit() {
    if (const auto pos = PosizioneNonValida()) {
        // The caret is moved first, so the field shows the unfilled position when the error
        // reaches the user.
        SetCursor(static_cast<std::ptrdiff_t>(*pos));
        throw EDBEditError(kDatiNonValidi);
    }
}

}  // namespace quadrix
