// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A list's first rows, sheet by sheet, for who chooses by eye the sheet and the header's
// row of a list whose header was not found: what each sheet holds at its top, and what
// a row would give as the header.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "elenchi/Colonne.h"
#include "fogli/Foglio.h"

namespace quadrix::elenchi {

// The rows a preview holds of each sheet: a header further down is no list's.
inline constexpr std::size_t kRigheAnteprima = 200;

struct FoglioAnteprima {
    fogli::InfoFoglio info;               // the name is empty for CSV
    std::vector<fogli::RigaCelle> righe;  // the first kRigheAnteprima rows, empty ones too
};

// Every sheet of `file`, in the workbook's order, with its first rows; one nameless
// sheet for CSV. Raises fogli::ErroreFoglio when the file cannot be read.
std::vector<FoglioAnteprima> LeggiAnteprima(const std::filesystem::path& file);

// The row (from 1) a run would take as the header of `foglio`; none when no row of the
// first kRigheIntestazione names a known column.
std::optional<std::size_t> RigaIntestazioneTrovata(const FoglioAnteprima& foglio);

// What row `riga` of `foglio` gives as the header.
struct LetturaIntestazione {
    // Per cell, the column it is known as; none for a name of no column.
    std::vector<std::optional<Colonna>> colonne;
    // The work it leads to, in words (TestoCompito), or what it misses ("mancano cognome,
    // sesso"; "riga vuota"). UTF-8.
    std::string esito;
    bool valida = false;
};
LetturaIntestazione LeggiIntestazioneAnteprima(const fogli::RigaCelle& riga, bool conDate);

}  // namespace quadrix::elenchi
