// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The choice of a place from a typed text, for every caller that turns a name into a place
// row (the companion's computation, the lists, the correspondence): a name, "NOME (PR)" or
// a place code, and among several places of that name the one in force on the birth date;
// failing those, the same by the key of the text (places/Chiave.h): a name written without
// its accents or with apostrophes for them, another name of the place (BOZEN, CINA), the
// whole of a shortened name, abbreviations (S. GIOVANNI ROTONDO) and the bilingual form
// "A/B".
//
// Texts are Windows-1252. A name and a province are first compared as IndiceNomi compares
// them (trimmed, in capitals, accents counting); a code is taken in capitals.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Data.h"
#include "places/IndiceNomi.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

// The birth date a place is chosen for.
struct NascitaPerLuogo {
    // "GG/MM/AA" as the engine reads it (LeggiData); empty when there is no date, and a text
    // that is no date counts as none.
    std::string_view Data;
    // The full year, when it is known (four digits were typed); otherwise the two digits
    // may stand for any century from 1800 up to today's (LettureAnno).
    std::optional<int> Anno;
};

// A place chosen from a typed text.
struct LuogoRisolto {
    std::size_t Riga = 0;  // a row of the place table
    // The place's code was in force on none of the days the birth date may be. Never set
    // when the dates of the code are unknown or no birth date was given.
    bool NonInUsoAllaNascita = false;

    friend bool operator==(const LuogoRisolto&, const LuogoRisolto&) = default;
};

// What a typed text leads to.
struct EsitoLuogo {
    enum class Stato { Trovato, NonTrovato, Ambiguo };
    Stato Esito = Stato::NonTrovato;
    LuogoRisolto Luogo;  // when Trovato
    // Trovato through another name of the place, an abbreviation or the form "A/B", not
    // through its name with other accents, case or apostrophes: the caller says which
    // place the text was taken for.
    bool PerAltroNome = false;
    // When Ambiguo: one row for each place the text may mean, in table order.
    std::vector<std::size_t> Candidati;

    bool Trovato() const { return Esito == Stato::Trovato; }
};

// The places a typed text names (Windows-1252, trimmed), in table order: for "NOME (PR)" the
// places of that name in that province; when there are none (or the text has no such form)
// the places named the whole text; when there are none, the place of the code `testo` (as
// TabellaLocalita::RigaPerCodice chooses it). Refers to the tables it was made from.
class CandidateLuogo {
public:
    CandidateLuogo(const TabellaLocalita& localita, const IndiceNomi& nomi, std::string_view testo);

    bool Vuote() const { return m_righe.empty() && !m_perCodice; }
    // The first candidate, in table order, for which `scelta(riga)` is true.
    template <class F>
    std::optional<std::size_t> Prima(F&& scelta) const {
        if (m_perCodice) {
            if (scelta(*m_perCodice)) return m_perCodice;
            return std::nullopt;
        }
        for (std::size_t r : m_righe)
            if (Ammessa(r) && scelta(r)) return r;
        return std::nullopt;
    }

private:
    bool Ammessa(std::size_t riga) const;

    const TabellaLocalita& m_localita;
    std::span<const std::size_t> m_righe;  // the rows of the name, province aside
    std::string m_provincia;               // the province they must be in, "" for any
    std::optional<std::size_t> m_perCodice;
};

class RisolutoreLuoghi {
public:
    // The tables must outlive the resolver; `validita` may be empty (no dates known). `oggi`
    // bounds the days a two-digit year may stand for.
    RisolutoreLuoghi(const TabellaLocalita& localita, const IndiceNomi& nomi,
                     const TabellaValidita& validita, const Data& oggi)
        : m_localita(localita), m_nomi(nomi), m_validita(validita), m_oggi(oggi) {}

    // The place `testo` names. The candidates, in table order: for "NOME (PR)" the places of
    // that name in that province; when there are none (or the text has no such form) the
    // places named the whole text; when there are none, the place of the code `testo` (as
    // TabellaLocalita::RigaPerCodice chooses it). Among them the first in force on the
    // earliest-preferred birth day on which any is in force, else the first.
    //
    // When none of these matches, the key of the text, and of the readings of its
    // abbreviations (LettureAbbreviazioni), is looked up among the keys of the stored names,
    // of the whole shortened names and of the other names (an other name leads to every row
    // of its code), "NOME (PR)" again first; a text "A/B" that still leads nowhere leads
    // where both A and B lead, when that is one place. The rows found are grouped by place
    // code. One place: its row chosen as above. Several: when they all bear one stored
    // name and no abbreviation was read, the first as above; otherwise those in force on
    // the earliest-preferred birth day on which any is (with no birth date, for a text with
    // abbreviations, those that exist today), and when one place is left, that one; when
    // more are left the text is Ambiguo.
    EsitoLuogo Cerca(std::string_view testo, const NascitaPerLuogo& nascita = {}) const;

    // Cerca's place, when it found one.
    std::optional<LuogoRisolto> Risolvi(std::string_view testo,
                                        const NascitaPerLuogo& nascita = {}) const;

    const Data& Oggi() const { return m_oggi; }

    // The days a birth date may be, in order of preference: the day of a full year; for a
    // two-digit year one per century (LettureAnno). None without a readable date or without
    // periods.
    Letture GiorniDiNascita(const NascitaPerLuogo& nascita) const;

private:
    struct Posto;

    template <class Candidate>
    LuogoRisolto Scegli(const Candidate& candidate, const NascitaPerLuogo& nascita) const;
    // The places the key readings of `testo` lead to, by code; `abbreviato` tells whether a
    // reading of an abbreviation found any.
    std::vector<Posto> PostiPerChiave(std::string_view testo, bool& abbreviato) const;
    EsitoLuogo Decidi(std::vector<Posto> posti, bool abbreviato,
                      const NascitaPerLuogo& nascita) const;

    const TabellaLocalita& m_localita;
    const IndiceNomi& m_nomi;
    const TabellaValidita& m_validita;
    Data m_oggi;
};

}  // namespace quadrix
