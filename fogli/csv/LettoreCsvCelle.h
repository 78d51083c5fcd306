// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A CSV file read as a sheet, behind LettoreFoglio.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "fogli/Foglio.h"
#include "fogli/csv/RecordCsv.h"

namespace quadrix::fogli {

// A CSV file as rows of cells: every field a text cell (UTF-8, whatever the file's
// encoding), an empty field an empty cell, a blank line a row of no cells. The dialect is
// the batch's (fogli/csv/RecordCsv.h); the encoding is UTF-8 when the whole file is, else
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

    // The separator read or given, whether the file is read as UTF-8, whether it begins
    // with a byte-order mark, and the line end of the row Prossima() read last ("\n",
    // "\r\n", "\r" or none).
    char Separatore() const;
    bool Utf8() const;
    bool Bom() const;
    std::string_view FineRiga() const;

private:
    struct Stato;
    std::unique_ptr<Stato> m_stato;
};

}  // namespace quadrix::fogli
