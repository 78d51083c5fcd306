// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Whether a tax code belongs to a person: the parts of a code compared with the code the
// computation gives for the person's data, and the verdict in words. Windows-1252 text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quadrix {

// The parts of a code that may differ from the person's, in the order the verdict names them.
enum ParteCodice : std::uint8_t {
    kParteCognome = 1u << 0,    // positions 1-3
    kParteNome = 1u << 1,       // positions 4-6
    kParteData = 1u << 2,       // year's last two digits, month, day (less the 40 of a woman)
    kParteSesso = 1u << 3,      // the day's +40
    kParteLuogo = 1u << 4,      // positions 12-15
    kParteControllo = 1u << 5,  // the check character
};

struct EsitoConfronto {
    std::uint8_t Differenze = 0;  // ParteCodice bits
    // The code uses substitution letters in its digit positions.
    bool Omocodia = false;

    bool Corrisponde() const { return Differenze == 0; }
};

// Compares `codice` (16 characters that ControllaFormatoCodice accepts) with `calcolato`, the
// code CalcolaCodice gave for the person's data. The digit positions of `codice` are read
// with the substitution letters L-V undone; the check character is checked on the code as
// written. `luogoCorrisponde` receives the place code of `codice` (4 characters, digits
// restored) and says whether it belongs to the person's place of birth.
EsitoConfronto ConfrontaCodice(std::string_view codice, std::string_view calcolato,
                               const std::function<bool(std::string_view)>& luogoCorrisponde);

// "s\xEC" or "s\xEC (omocodia)" for a match (Windows-1252 text); otherwise "no: " and the
// differing parts, in ParteCodice order, joined by ", ".
std::string TestoConfronto(const EsitoConfronto& esito);

// A birth date as typed for the computation, turned into what CalcolaCodice reads.
struct DataDaLeggere {
    std::string testo;          // "GG/MM/AA" (or the text as given, when it has no four-digit year)
    int anno;                   // fixes the century of `testo`'s year
    bool annoCompleto = false;  // four digits were typed
};

// GG/MM/AAAA and AAAA-MM-GG become GG/MM/AA with their own century; GG/MM/AAAA is read as
// LeggiData reads GG/MM/AA (blanks may stand around each number). GG-MM-AAAA, GG.MM.AAAA,
// GG-MM-AA and GG.MM.AA are read as if written with slashes (01-01-1980, 1.1.80). Any other
// text goes on as it is, in the century of `annoCorrente`, and year 0000 fails as a date.
DataDaLeggere DataPerIlCalcolo(std::string_view testo, int annoCorrente);

}  // namespace quadrix
