// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The rows of one sheet (table) of an OpenDocument spreadsheet, streamed from its
// content.xml a block at a time and handed out a row at a time.
//
// Cells read as the sheet shows them: numbers, percentages and currency amounts by their
// value; dates as dates, or as dates and times when they have a time of day; times as
// times; booleans as booleans ("VERO" / "FALSO"); anything
// else by its text, paragraphs joined by "\n". Repeated cells and rows are expanded only
// when they hold something: the long runs of empty cells and rows at the end of a sheet
// cost nothing and do not appear. The cells a merged (spanning) cell covers read as it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fogli/Foglio.h"

namespace quadrix::fogli {

class LettoreOds final : public LettoreFoglio {
public:
    // Opens the sheet `scelta` asks for (finding it may read the file up to it, or
    // through when it is missing). Raises ErroreFoglio when the file is damaged, breaks
    // the bounds on its parts, or the sheet is not there.
    explicit LettoreOds(const std::filesystem::path& percorso, const SceltaFoglio& scelta = {});
    // The same over a spreadsheet in memory, which must outlive the reader.
    LettoreOds(std::span<const unsigned char> dati, std::string nome,
               const SceltaFoglio& scelta = {});
    ~LettoreOds() override;

    bool Prossima(RigaCelle& riga) override;
    std::uint64_t Letti() const override;
    std::uint64_t Totale() const override;
    InfoFoglio Foglio() const override;
    AspettoFoglio Aspetto() const override;

private:
    struct Stato;
    void Apri(const SceltaFoglio& scelta);
    std::unique_ptr<Stato> m_stato;
};

}  // namespace quadrix::fogli
