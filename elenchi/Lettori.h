// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The readers of list files: one for each format, behind LettoreFoglio.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "elenchi/Elenco.h"
#include "elenchi/Foglio.h"

struct stat;

namespace quadrix::elenchi {

struct ChiudiFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileIngresso = std::unique_ptr<std::FILE, ChiudiFile>;

// `percorso` opened for reading, with its status in `st`; ErroreFoglio ("impossibile
// leggere FILE: ...") naming it and why not, a folder included.
FileIngresso ApriIngresso(const std::filesystem::path& percorso, struct stat& st);

// A reader of the sheet `scelta` of `percorso` in `formato` (as RiconosciFormato of
// elenchi/Riconoscimento.h tells it); `separatore` and `codifica` are for CSV (0 and
// Automatica: taken from the file). Raises ErroreFoglio when the file cannot be opened or
// the sheet is missing.
std::unique_ptr<LettoreFoglio> ApriLettore(const std::filesystem::path& percorso,
                                           FormatoFoglio formato, const SceltaFoglio& scelta,
                                           char separatore = 0,
                                           Codifica codifica = Codifica::Automatica);

// A CSV file as rows of cells: every field a text cell (UTF-8, whatever the file's
// encoding), an empty field an empty cell, a blank line a row of no cells. The dialect is
// the batch's (elenchi/RecordCsv.h); the encoding is UTF-8 when the whole file is, else
// Windows-1252, unless forced.
class LettoreCsvCelle : public LettoreFoglio {
public:
    LettoreCsvCelle(const std::filesystem::path& percorso, char separatore = 0,
                    Codifica codifica = Codifica::Automatica);
    ~LettoreCsvCelle() override;
    LettoreCsvCelle(const LettoreCsvCelle&) = delete;
    LettoreCsvCelle& operator=(const LettoreCsvCelle&) = delete;

    bool Prossima(RigaCelle& riga) override;
    std::uint64_t Letti() const override;
    std::uint64_t Totale() const override;

    // The separator read or given, and whether the file is read as UTF-8.
    char Separatore() const;
    bool Utf8() const;

private:
    struct Stato;
    std::unique_ptr<Stato> m_stato;
};

}  // namespace quadrix::elenchi
