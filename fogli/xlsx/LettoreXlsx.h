// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The rows of one worksheet of an XLSX workbook, streamed: the sheet's XML is inflated
// and parsed a block at a time and handed out a row at a time, so that memory does not
// grow with the rows; only the workbook's shared strings are held (in one buffer).
//
// Cells read as the workbook shows them: shared and inline strings (rich text joined,
// phonetic guides left out); numbers; formulas by the value last computed; booleans as
// booleans ("VERO" / "FALSO"); error values by their text ("#DIV/0!"); numbers in a date,
// date-and-time or time format as such, in the workbook's 1900 or 1904 date system and
// the count of serials of the program that wrote it (ContoSeriali of fogli/Celle.h). Every cell of
// a merged area reads as its top-left cell: the sheet's merged areas come after its rows, so they
// are first found by a quick scan of the sheet's bytes for <mergeCell ...> tags, without parsing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fogli/Foglio.h"

namespace quadrix::fogli {

class LettoreXlsx final : public LettoreFoglio {
public:
    // Opens the sheet `scelta` asks for. Raises ErroreFoglio when the file is damaged,
    // breaks the bounds on its parts, or the sheet is not there.
    explicit LettoreXlsx(const std::filesystem::path& percorso, const SceltaFoglio& scelta = {});
    // The same over a workbook in memory, which must outlive the reader.
    LettoreXlsx(std::span<const unsigned char> dati, std::string nome,
                const SceltaFoglio& scelta = {});
    ~LettoreXlsx() override;

    bool Prossima(RigaCelle& riga) override;
    std::uint64_t Letti() const override;
    std::uint64_t Totale() const override;
    InfoFoglio Foglio() const override;
    AspettoFoglio Aspetto() const override;

    // The workbook's sheets, in order.
    const std::vector<std::string>& Fogli() const;

private:
    struct Stato;
    void Apri(const SceltaFoglio& scelta);
    std::unique_ptr<Stato> m_stato;
};

}  // namespace quadrix::fogli
