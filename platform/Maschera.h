// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The edit mask of a masked field, written "mask;save;blank" as the masks of the
// main window are: ">LLL LLL 00L00 L000L;0; " and "!99/99/99;1; ".
//
// Mask characters: L letter, l optional letter, A letter or digit, a optional one,
// C any character, c optional one, 0 digit, 9 optional digit, # optional digit,
// blank, "+" or "-". > turns what follows into capitals, < into small letters,
// <> ends both. ! makes the value right-aligned: an unfilled optional position
// then reads as a leading blank, and leading rather than trailing blanks are
// dropped from the value. \ makes the next character a literal; / and : are the
// date and time separators; any other character is a literal.
// The two trailing fields: "0" keeps the literals out of the value (anything else
// keeps them in), and the character that stands in an unfilled position ("_" when
// the field is missing). Fields are recognised only within the last four
// characters, so a mask shorter than four characters has none.
//
// A field has one character per edit position: every literal and every mask
// character. Positions count from 0. All text is Windows-1252.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix {

class Maschera {
public:
    // Whether the edit position that holds character `posizione` of the value (counting
    // the positions that are no literal, from 0) takes `c`, already in the case of the
    // mask's > or <. A field whose characters follow a rule of their own, such as the
    // codice fiscale (the engine's CarattereDelCodice), gives it in place of the classes
    // of its mask characters; the literals and the case stay the mask's.
    using Regola = bool (*)(std::size_t posizione, char c) noexcept;

    // No mask: the field takes any text.
    Maschera() = default;
    explicit Maschera(std::string_view definizione, char separatoreData = '/',
                      char separatoreOra = ':');
    Maschera(std::string_view definizione, Regola regola);

    const std::string& Definizione() const noexcept { return m_definizione; }
    bool Vuota() const noexcept { return m_definizione.empty(); }
    // The number of edit positions.
    std::size_t Lunghezza() const noexcept { return m_posizioni.size(); }
    // Whether the value keeps the literals.
    bool SalvaLetterali() const noexcept { return m_salva; }
    // The character of an unfilled position.
    char Vuoto() const noexcept { return m_vuoto; }
    // The mask holds "!".
    bool Rovesciata() const noexcept { return m_rovesciata; }
    bool HaObbligatorie() const noexcept;

    // False for a position beyond the last one.
    bool Letterale(std::size_t pos) const noexcept;
    bool Obbligatoria(std::size_t pos) const noexcept;

    // The edit text of an empty field: the literals, the blank character elsewhere.
    std::string TestoVuoto() const;
    // The edit text that shows `valore` (what assigning the value gives). With the
    // literals saved the value is read field by field between its separators, each
    // field padded or cut to its length; without them the literals are inserted at
    // their positions. Cut to the field's length.
    std::string Formatta(std::string_view valore) const;
    // The value of an edit text: without the literals unless they are saved; the
    // unfilled trailing positions dropped (leading ones under "!"), any other
    // blank character read as a blank.
    std::string Valore(std::string_view testo) const;
    // The edit text without its literals and its trailing (under "!": leading)
    // blank characters, the others read as blanks.
    std::string SenzaFormato(std::string_view testo) const;
    // `valore` laid over the positions in order (under "!": from the end), the
    // literals inserted, the rest filled with the blank character.
    std::string ConFormato(std::string_view valore) const;
    // `testo` brought to the field's length: cut, or completed as an empty field.
    std::string Adatta(std::string_view testo) const;

    // The first required position that `testo` leaves unfilled (the blank
    // character, or a blank where the mask does not take any character).
    std::optional<std::size_t> PrimaMancante(std::string_view testo) const;

    // What position `pos` (< Lunghezza) stores for a typed `c`: the literal at a
    // literal position, `c` turned by > or < where it fits (by the mask character, or
    // by the rule when there is one); empty when it does not.
    std::optional<char> Accetta(std::size_t pos, char c) const;
    // When the first literal after the mask position of `pos` is `c`: the position
    // just after that literal.
    std::optional<std::size_t> DopoLetterale(std::size_t pos, char c) const;
    // The first position at or after `pos` that is not a literal (Lunghezza when none).
    std::size_t Successiva(std::size_t pos) const noexcept;
    // The last position at or before `pos` that is not a literal; when there is none,
    // the first one of the field.
    std::size_t Precedente(std::ptrdiff_t pos) const noexcept;

    // Puts the blank character into the non-literal positions of [inizio, inizio+n).
    void Svuota(std::string& testo, std::size_t inizio, std::size_t n) const;
    // Overwrites `testo` (an edit text of full length) from `inizio` with `nuovo` as
    // pasting does: each character goes through Accetta, a character that its
    // position refuses leaves the blank character, a literal of the mask missing
    // from `nuovo` is inserted before the character that stands there, characters
    // past the end are dropped and the positions after the pasted ones keep theirs.
    // Returns the position after the last one written.
    std::size_t Inserisci(std::string& testo, std::string_view nuovo, std::size_t inizio) const;

private:
    enum class Tipo : unsigned char {
        Letterale,
        Separatore,  // "/" or ":", shown as the date or time separator
        Direttiva,
        Obbligatorio,
        Facoltativo,
        SeparatoreCampo,
        Campo,
    };

    Tipo TipoIndice(std::size_t indice) const;
    bool LetteraleIndice(std::size_t indice) const;
    char CarattereLetterale(std::size_t indice) const;
    std::optional<char> AccettaIndice(std::size_t indice, char c) const;
    std::string DisponiValore(std::string_view valore, char vuoto) const;
    std::string RiempiSottocampi(std::string_view valore) const;
    std::string AdattaDaDestra(std::string testo) const;

    std::string m_definizione;
    std::vector<Tipo> m_tipi;              // one per character of the definition
    std::vector<std::size_t> m_posizioni;  // the definition index of each position
    bool m_salva = true;
    char m_vuoto = '_';
    bool m_rovesciata = false;
    char m_separatoreData = '/';
    char m_separatoreOra = ':';
    Regola m_regola = nullptr;
};

// A letter for the masks: A-Z, a-z and the letters of Windows-1252 (accented
// letters, Š, Œ, Ž, Ÿ, ƒ, ª, µ, º and their small forms).
bool LetteraWin1252(char c) noexcept;

}  // namespace quadrix
