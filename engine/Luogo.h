// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The look-up of a place by its cadastral code, as the decoder needs it. The
// place database implements it; the engine itself holds no table.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quadrix {

struct LuogoTrovato {
    std::string_view Nome;       // trimmed, Windows-1252; views into the table
    std::string_view Provincia;  // trimmed
    std::size_t Riga = 0;        // row of the place table that the look-up chose
};

class RicercaLuogo {
public:
    virtual ~RicercaLuogo() = default;
    // `codice` is the text at positions 12-15 of a tax code (up to 4 characters,
    // exactly as typed). The views of the result live as long as the table.
    virtual std::optional<LuogoTrovato> CercaPerCodice(std::string_view codice) const = 0;
};

// A look-up over an empty table: it never finds anything.
class NessunLuogo final : public RicercaLuogo {
public:
    std::optional<LuogoTrovato> CercaPerCodice(std::string_view) const override { return {}; }
};

}  // namespace quadrix
