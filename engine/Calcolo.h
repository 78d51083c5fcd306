// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Computing a codice fiscale from person data. Pure logic: the caller reads the
// fields, calls CalcolaCodice, and applies the result (or the failure's field
// reaction and message). All text is Windows-1252; lengths count bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Calendario.h"
#include "base/Data.h"

namespace quadrix {

// The person data, as the window's fields hold them. The views must stay valid
// during the call only.
struct DatiAnagrafici {
    std::string_view Cognome;
    std::string_view Nome;
    std::string_view Sesso;  // "M", "F" or empty; anything but "F" counts as male
    bool LuogoSelezionato = false;
    std::string_view Provincia;    // of the accepted place, as stored
    std::string_view CodiceLuogo;  // of the accepted place, as stored
    std::string_view DataNascita;  // "GG/MM/AA" as typed, unfilled positions blank
};

// The failures, in the order the computation tests for them (F1-F9).
enum class Fallimento : std::uint8_t {
    CognomeCorto = 1,      // F1
    CognomeNonValido,      // F2
    NomeCorto,             // F3
    NomeNonValido,         // F4
    SessoMancante,         // F5
    LuogoNonSelezionato,   // F6
    LuogoInesistente,      // F7
    ProvinciaInesistente,  // F8
    DataNonValida,         // F9
};

// The field a failure concerns, where the window applies its reaction.
enum class Campo : std::uint8_t { Cognome, Nome, Sesso, Luogo, Data };

// Heights of the error dialog's two layouts.
inline constexpr int kAltezzaErroreNormale = 132;
inline constexpr int kAltezzaErroreAlta = 185;

std::string_view MessaggioFallimento(Fallimento f);
Campo CampoFallimento(Fallimento f);

inline constexpr std::size_t kLunghezzaCodice = 16;
inline constexpr std::size_t kLunghezzaFormaEstesa = 19;
inline constexpr std::size_t kLunghezzaData = 8;

struct EsitoCalcolo {
    // Empty on success.
    std::optional<Fallimento> Errore;
    // The height the error dialog must be given before the message is shown (or,
    // on success, at once); empty when the dialog keeps the height it has.
    std::optional<int> AltezzaErrore;
    std::array<char, kLunghezzaCodice> Codice{};
    std::array<char, kLunghezzaFormaEstesa> FormaEstesa{};  // "RSS MRA 80A01 H501U"
    std::array<char, kLunghezzaData> DataNormalizzata{};    // "DD/MM/YY"

    bool Riuscito() const { return !Errore.has_value(); }
    std::string_view CodiceTesto() const { return {Codice.data(), Codice.size()}; }
    std::string_view FormaEstesaTesto() const { return {FormaEstesa.data(), FormaEstesa.size()}; }
    std::string_view DataTesto() const {
        return {DataNormalizzata.data(), DataNormalizzata.size()};
    }
};

// The current years the engine takes: 1 to 9999.
inline constexpr int kAnnoMinimo = 1;
inline constexpr int kAnnoMassimo = 9999;
// Raises std::invalid_argument for a current year outside kAnnoMinimo-kAnnoMassimo: a
// caller's mistake, never the user's input.
void RichiediAnnoCorrente(int annoCorrente);

// Runs the checks in order and reports only the first failure. `annoCorrente`
// fixes the century of the two-digit year; outside 1-9999 it raises
// std::invalid_argument.
EsitoCalcolo CalcolaCodice(const DatiAnagrafici& dati, int annoCorrente);

// The letters of a surname or first name: blanks and apostrophes removed, accented
// capitals folded; empty when a character outside A-Z remains. Only the first 255
// characters of the text count.
std::optional<std::string> NormalizzaLettere(std::string_view testo);

// Three letters from a letter string (A-Z only).
std::array<char, 3> CodiceCognome(std::string_view lettere);
std::array<char, 3> CodiceNome(std::string_view lettere);

// Reads "GG/MM/AA" as LeggiDataDueCifre does (base/Calendario.h), the two-digit year in
// the century of `annoCorrente` (1-9999, else std::invalid_argument). Empty when the text
// is no valid date.
std::optional<Data> LeggiData(std::string_view testo, int annoCorrente);
// "DD/MM/YY", each part with two digits.
std::array<char, kLunghezzaData> DataNormalizzata(const Data& data);

// The check character of positions 1-15 of `testo`; a 16th character and beyond
// are ignored, a character found in neither table (or missing) adds nothing.
char CarattereControllo(std::string_view testo);

// Groups of 3, 3, 5 and 5 characters separated by single blanks. A shorter code
// gives shorter groups, the blanks stay; characters after the 16th are left out.
std::string FormaEstesa(std::string_view codice);
// The same into `out`, which has room for 19 characters; returns the length written.
std::size_t ScriviFormaEstesa(std::string_view codice, char* out);

}  // namespace quadrix
