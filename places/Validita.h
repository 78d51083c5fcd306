// SPDX-License-Identifier: EUPL-1.2
#pragma once
// When each place row was in force (the validity file, WxDllclt2.xde), and the look-ups
// over time: the periods of a code, the rows of a code in force on a day, and the place a
// code named on the day of birth that a tax code's two-digit year allows.
//
// The data may be missing (no file, or a file without the rows asked for): then nothing is
// known about dates, and every answer here says so instead of guessing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/Calendario.h"
#include "engine/Calcolo.h"
#include "places/Formato.h"
#include "places/Record.h"
#include "places/Tabelle.h"

namespace quadrix {

// One period in force, both ends included.
struct Periodo {
    std::uint32_t Dal = formato::kDalIgnoto;  // packed day; kDalIgnoto: start not known
    std::uint32_t Al = formato::kAlAperto;    // packed day; kAlAperto: still in force

    bool InizioNoto() const { return Dal != formato::kDalIgnoto; }
    bool Aperto() const { return Al == formato::kAlAperto; }
    bool Contiene(std::uint32_t giorno) const { return Dal <= giorno && giorno <= Al; }

    friend bool operator==(const Periodo&, const Periodo&) = default;
};

// The periods of the place rows, as read from the validity file. Immutable once built.
class TabellaValidita {
public:
    TabellaValidita() = default;  // no dates known
    // The records in any order; they are kept ordered by row, then by first day.
    explicit TabellaValidita(const std::vector<RecordValidita>& righe);
    // The same from two columns of equal length: the row of each period, and the period.
    TabellaValidita(std::vector<std::uint32_t> righe, std::vector<Periodo> periodi);

    // Whether any period is known at all (false without the file).
    bool Vuota() const { return m_periodi.empty(); }
    std::size_t Periodi() const { return m_periodi.size(); }

    // The periods of place row `riga`, ordered by first day; empty when none is known.
    std::span<const Periodo> PeriodiDi(std::size_t riga) const;
    // Whether place row `riga` was in force on the packed day `giorno`. False when no period
    // of the row is known.
    bool InVigore(std::size_t riga, std::uint32_t giorno) const;

    // The latest day the data name, first or last day of a period (packed): the date of the
    // place data. Nothing when no period has a known day.
    std::optional<std::uint32_t> UltimoGiorno() const { return m_ultimoGiorno; }

private:
    void CostruisciInizi();

    // Side by side, ordered by row, then first day: the row of each period, and the period.
    std::vector<std::uint32_t> m_righe;
    std::vector<Periodo> m_periodi;
    // Where each row's periods start in m_periodi, for rows 0 to size - 2 (the last entry
    // closes the last row). Left empty when the row numbers reach far beyond the number of
    // periods (a damaged file), and PeriodiDi then searches m_righe.
    std::vector<std::uint32_t> m_inizio;
    std::optional<std::uint32_t> m_ultimoGiorno;
};

// Every row of the place table whose Codice is `codice` (4 characters, exact bytes), in
// table order. Found through the code index, as CercaPerCodice finds its candidates.
std::vector<std::size_t> RigheDelCodice(const TabellaLocalita& tabella, std::string_view codice);

// The rows of `codice` in force on the packed day `giorno`, in table order. More than one
// only where the data give one code to two places at once (D588 before 1928).
std::vector<std::size_t> RigheInVigore(const TabellaLocalita& tabella,
                                       const TabellaValidita& validita, std::string_view codice,
                                       std::uint32_t giorno);

// Whether the dates of `codice` are known: it has rows, and every one of them has a period.
// A row without any period (a validity file that does not cover the table) makes the
// code's use on a day unknowable.
bool DateNote(const TabellaLocalita& tabella, const TabellaValidita& validita,
              std::string_view codice);

// A few days, in order, held without allocating.
class Letture {
public:
    static constexpr std::size_t kMassimo = 16;  // centuries from 1800 up to 3399
    void Aggiungi(const Data& d) {
        if (m_quante < kMassimo) m_giorni[m_quante++] = d;
    }
    const Data* begin() const { return m_giorni.data(); }
    const Data* end() const { return m_giorni.data() + m_quante; }
    std::size_t size() const { return m_quante; }
    bool empty() const { return m_quante == 0; }

private:
    std::array<Data, kMassimo> m_giorni{};
    std::size_t m_quante = 0;
};

// The first of the days LettureAnno gives for "DD/MM/YY" (exactly that shape), packed: the
// day the place data's century rule gives (GiornoNonOltreOggi, base/Calendario.h).
// Nothing for text of another shape, for a day that does not exist, and for 29 February,
// whose readings differ from century to century: LettureAnno tells those.
std::optional<std::uint32_t> GiornoDellaRegolaDelSecolo(std::string_view testo, const Data& oggi);

// The days a birth written with the two-digit year `aa` (0-99) on `giorno`/`mese` may
// be: one per century from 1800 up to today's, keeping only the days that exist, that are
// not before 1861 and not after `oggi`. In order of preference: first the day of the
// program's century rule (today's century, 100 x (oggi.Anno / 100) + aa) when it is one of
// them, then the others from the latest back.
Letture LettureAnno(int giorno, int mese, int aa, const Data& oggi);

// The place a code named at birth.
struct LuogoAllaNascita {
    enum class Esito {
        DateIgnote,  // the dates of the code are not known: nothing can be said
        InUso,       // in force on one of the days: Riga and Giorno are set
        NonInUso,    // in force on none of the days
    };
    Esito Stato = Esito::DateIgnote;
    std::size_t Riga = 0;  // the row in force (InUso)
    Data Giorno;           // the day it was read on (InUso)
};

// The place of `codice` on the first of `letture` (in their order) on which the code was in
// force. Among several rows in force that day `preferita` wins when it is one of them (the
// row the look-up by code chose, so that an ambiguity says nothing new), else the first in
// table order. No days given: NonInUso, unless the dates are unknown.
LuogoAllaNascita CercaLuogoAllaNascita(const TabellaLocalita& tabella,
                                       const TabellaValidita& validita, std::string_view codice,
                                       std::span<const Data> letture,
                                       std::optional<std::size_t> preferita = std::nullopt);

// What a check of a code adds about the day of birth: nothing, the place at birth when its
// name or province differs from the place the look-up by code gave, or the warning that the
// code was in use on none of the days the year allows.
struct NotaNascita {
    std::optional<std::size_t> RigaAllaNascita;  // the place at birth, when it differs
    bool NonInUso = false;
    std::string_view Codice;  // the place code, for the warning

    bool Vuota() const { return !RigaAllaNascita && !NonInUso; }
};

// The note for a decoded code: its place code `codice`, the row the look-up chose
// (`rigaDiOggi`, nothing when the code is unknown), the decoded date "DD/MM/YY" (empty when
// it could not be decoded), and today. No note without a place, without a date or without
// known dates. `codice` must outlive the note.
NotaNascita NotaPerNascita(const TabellaLocalita& tabella, const TabellaValidita& validita,
                           std::string_view codice, std::optional<std::size_t> rigaDiOggi,
                           std::string_view dataDecodificata, const Data& oggi);

}  // namespace quadrix
