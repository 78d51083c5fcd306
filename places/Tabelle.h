// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place table and the aggregation table in memory, with their indexes.
//
// A table is built once from its rows (by the loaders of places/Caricamento.h, or
// directly by a test) and is immutable afterwards: every member function is const,
// and views it hands out live as long as the table object (moving a table keeps
// them valid, copying does not carry them over).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Luogo.h"
#include "places/Record.h"

namespace quadrix {

// The first row of each initial "A" to "Z". Built from the rows in file order: a row
// whose first character differs from the one of the row before it (the first row always
// counts) and is a letter "A" to "Z" sets that letter's entry to its row. In a sorted
// table this is the first row of the letter; a letter that begins no name keeps 0, and
// a letter whose names are not contiguous keeps the start of its last run.
class IndiceIniziali {
public:
    static constexpr std::size_t kLettere = 26;

    // 0 for a letter that begins no run, and for any character outside "A" to "Z".
    std::size_t Voce(char lettera) const {
        return EUnaLettera(lettera) ? m_righe[Posto(lettera)] : 0;
    }

    // One step of the loading rule, for the rows in order.
    void Registra(char iniziale, std::size_t riga);

    static constexpr bool EUnaLettera(char c) { return c >= 'A' && c <= 'Z'; }

private:
    static constexpr std::size_t Posto(char lettera) {
        return static_cast<std::size_t>(lettera - 'A');
    }

    std::array<std::size_t, kLettere> m_righe{};
    bool m_primaRiga = true;
    char m_precedente = 0;
};

// The code index: for every row the row's Codice as stored (4 characters) followed by
// the row number in decimal, "F2050" for row 0 with code F205, sorted by a
// case-insensitive comparison (Windows-1252 small letters fold to capitals). All
// entries of one code are adjacent, ordered by their row digits as text: "A00110"
// (row 10) comes before "A0019" (row 9).
class IndiceCodici {
public:
    struct Voce {
        std::array<char, 16> Testo{};  // code + decimal row; Lunghezza bytes used
        std::uint8_t Lunghezza = 0;
        std::uint32_t Riga = 0;  // the row the digits name
        std::string_view Vista() const { return {Testo.data(), Lunghezza}; }
    };

    IndiceCodici() = default;
    explicit IndiceCodici(const std::vector<Localita>& righe);

    std::size_t Voci() const { return m_voci.size(); }
    const Voce& operator[](std::size_t i) const { return m_voci[i]; }

    // Position of the first entry not less than `testo` in the index's comparison;
    // Voci() when every entry is less.
    std::size_t PrimaNonMinore(std::string_view testo) const;

    // The index's comparison: <0, 0, >0 as for strcmp, small letters folded to capitals.
    static int Confronta(std::string_view a, std::string_view b);

    // No code holds a small letter, so the index is also in plain byte order.
    bool SoloMaiuscole() const { return m_soloMaiuscole; }

private:
    std::vector<Voce> m_voci;
    bool m_soloMaiuscole = true;
};

// The place table: every place in file order, row number = record number (0-based).
// It is also the look-up by code that the decoder uses.
class TabellaLocalita final : public RicercaLuogo {
public:
    TabellaLocalita() = default;  // empty: every search finds nothing
    // Builds IndiceIniziali, IndiceCodici and the direct table of codes over `righe`.
    explicit TabellaLocalita(std::vector<Localita> righe);

    std::size_t Righe() const { return m_righe.size(); }
    // Precondition: riga < Righe().
    const Localita& Riga(std::size_t riga) const { return m_righe[riga]; }
    const IndiceIniziali& Iniziali() const { return m_iniziali; }
    const IndiceCodici& Codici() const { return m_codici; }

    // The row chosen for a place code, as RigaPerCodiceNellIndice chooses it, answered from
    // a direct table for codes made of a capital and three digits. Every answer equals
    // RigaPerCodiceNellIndice's (a test checks all codes of the real data and absent ones).
    std::optional<std::size_t> RigaPerCodice(std::string_view codice) const;

    // Every row whose Codice is `codice`, in table order, from a direct table for codes made
    // of a capital and three digits; nothing for any other code, or when the direct tables
    // are not built (a code with a small letter), and the caller then searches the index.
    std::optional<std::span<const std::uint32_t>> RigheConCodice(std::string_view codice) const;

    // RicercaLuogo: the chosen row with its own Nome and Provincia, trimmed, whatever its
    // letter (the history of an "O" or "V" row is not consulted).
    std::optional<LuogoTrovato> CercaPerCodice(std::string_view codice) const override;

private:
    static constexpr std::size_t kCodiciDiretti = 26 * 1000;  // capital x three digits
    static constexpr std::int32_t kNessuna = -1;

    void CostruisciCodiciDiretti();

    std::vector<Localita> m_righe;
    // Each row's Nome without its trailing blanks, measured once for CercaPerCodice.
    std::vector<std::uint8_t> m_lunghezzeNomi;
    IndiceIniziali m_iniziali;
    IndiceCodici m_codici;
    // Chosen row per code "A000"-"Z999", kNessuna where none; empty when the table holds a
    // code with a small letter, whose case-insensitive index order the direct table could
    // not follow: then every look-up takes the index.
    std::vector<std::int32_t> m_codiciDiretti;
    // All rows per code "A000"-"Z999": those of code i are m_righePerCodice[m_inizioCodice[i]]
    // up to m_righePerCodice[m_inizioCodice[i + 1]], in table order. Built with
    // m_codiciDiretti; only rows whose code has this form are in it.
    std::vector<std::uint32_t> m_inizioCodice;
    std::vector<std::uint32_t> m_righePerCodice;
};

// The look-up by code exactly over IndiceCodici: binary search for the first entry not
// less than the code's first three characters; from there, while an entry begins with the
// code's first character (exact byte), every entry whose first four characters equal the
// code is a candidate, in index order. The candidate chosen is the first with a blank
// letter, else the first "O", "P", "A", "V" in this order; a row with another letter is
// never chosen. Nothing when no candidate can be chosen, or `codice` is not 4 characters
// long. All candidates are considered, however many rows share the code.
std::optional<std::size_t> RigaPerCodiceNellIndice(const TabellaLocalita& tabella,
                                                   std::string_view codice);

// The aggregation table: the rows of the places merged into several places, in file order.
class TabellaAggregazioni {
public:
    TabellaAggregazioni() = default;
    explicit TabellaAggregazioni(std::vector<Aggregazione> righe);

    std::size_t Righe() const { return m_righe.size(); }
    const Aggregazione& Riga(std::size_t riga) const { return m_righe[riga]; }
    const IndiceIniziali& Iniziali() const { return m_iniziali; }

private:
    std::vector<Aggregazione> m_righe;
    IndiceIniziali m_iniziali;
};

// The other names of places (the alias file), in file order: sorted by name, then code.
// An empty table is a program without the file: places are found by their stored names.
class TabellaAlias {
public:
    TabellaAlias() = default;
    explicit TabellaAlias(std::vector<RecordAlias> righe) : m_righe(std::move(righe)) {}

    std::size_t Righe() const { return m_righe.size(); }
    const RecordAlias& Riga(std::size_t riga) const { return m_righe[riga]; }

private:
    std::vector<RecordAlias> m_righe;
};

}  // namespace quadrix
