// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Opening a list file: for reading, with the reader its format asks for, and for
// writing, with the writer of the format asked for.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "fogli/Foglio.h"
#include "fogli/csv/DialettoCsv.h"
#include "fogli/csv/RecordCsv.h"

struct stat;

namespace quadrix::fogli {

struct ChiudiFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileIngresso = std::unique_ptr<std::FILE, ChiudiFile>;

// `percorso` opened for reading, with its status in `st`; ErroreFoglio ("impossibile
// leggere FILE: ...") naming it and why not, a folder included.
FileIngresso ApriIngresso(const std::filesystem::path& percorso, struct stat& st);

// A reader of the sheet `scelta` of `percorso` in `formato` (as RiconosciFormato of
// fogli/Formato.h tells it); `separatore` and `codifica` are for CSV (0 and
// Automatica: taken from the file). Raises ErroreFoglio when the file cannot be opened or
// the sheet is missing.
std::unique_ptr<LettoreFoglio> ApriLettore(const std::filesystem::path& percorso,
                                           FormatoFoglio formato, const SceltaFoglio& scelta,
                                           char separatore = 0,
                                           Codifica codifica = Codifica::Automatica);

// The format an output name asks for by its extension (.csv, .xlsx, .ods, in any case);
// none for another.
std::optional<FormatoFoglio> FormatoDaNome(const std::filesystem::path& nome);

// A writer of results in `formato` to `percorso`, which must not be `ingresso` (ErroreFoglio).
// CSV is written in `dialetto`: the one the run over the list tells
// (elenchi::Esecuzione::DialettoUscita), so that the same list gives the same CSV from
// every command.
std::unique_ptr<ScrittoreFoglio> ApriScrittore(FormatoFoglio formato,
                                               const std::filesystem::path& percorso,
                                               const std::filesystem::path& ingresso,
                                               const DialettoCsv& dialetto = kDialettoFogli);

}  // namespace quadrix::fogli
