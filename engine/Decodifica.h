// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Checking and decoding a typed codice fiscale. The command first refuses a text
// that is no complete code (ControllaFormatoCodice); the decoder then reports every
// faulty part as report lines and decodes what it can. Windows-1252 text.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calcolo.h"
#include "engine/Luogo.h"

namespace quadrix {

struct RifiutoFormato {
    std::string_view Messaggio;
    bool FocusAlCampo;  // the code field takes the focus
};

// The first 16 characters of `codice` with the substitution letters L M N P Q R S T U V of
// its digit positions (7-8, 10-11, 13-15 counted from 1) read as the digits 0-9 they stand
// for; every other character as it is, and '\0' beyond the end of a shorter text.
std::array<char, kLunghezzaCodice> CifreDelCodice(std::string_view codice) noexcept;

// Whether `c` may stand at position `posizione` (0-based) of a code: a capital A-Z in
// the letter positions (1-6, 9, 12 and 16 counted from 1); a digit or one of the
// substitution letters L M N P Q R S T U V in the digit positions (7-8, 10-11,
// 13-15). False beyond the 16th position. The code field's mask takes a character
// at a position by this rule, so what the field lets through and what the companion
// accepts are one and the same.
bool CarattereDelCodice(std::size_t posizione, char c) noexcept;
// Whether `testo` is 16 characters, each in its place by CarattereDelCodice.
bool FormaDiCodice(std::string_view testo) noexcept;

// The command's checks on the field's text, in order: empty, not 16 characters,
// a character outside A-Z and 0-9, a character out of its place (FormaDiCodice: a
// digit among the letters or a letter other than L-V among the digits, which the
// code field cannot hold and so reads as no complete code, kCodiceCorto). Empty
// when the text may be decoded.
std::optional<RifiutoFormato> ControllaFormatoCodice(std::string_view testo);

// The report blocks, in the order they are written.
enum BloccoRapporto : std::uint8_t {
    kR1CognomeNome = 1u << 0,
    kR2Mese = 1u << 1,
    kR3GiornoMancante = 1u << 2,
    kR4GiornoErrato = 1u << 3,
    kR5Data = 1u << 4,
    kR6Comune = 1u << 5,
    kR7Controllo = 1u << 6,
};

// Short text of fixed capacity, so that decoding allocates nothing.
template <std::size_t N>
struct TestoBreve {
    std::array<char, N> dati{};
    std::uint8_t n = 0;
    std::string_view view() const { return {dati.data(), n}; }
    // Keeps the first N characters of `testo`.
    void Assegna(std::string_view testo) {
        n = static_cast<std::uint8_t>(std::min(testo.size(), N));
        std::copy_n(testo.data(), n, dati.data());
    }
};

struct EsitoDecodifica {
    bool Valido = false;
    bool ErroriDecodifica = false;
    bool LuogoNoto = true;
    bool DettagliDaAggiungere = true;

    // 'M' or 'F'; 0 when the sex could not be decoded (the sex field keeps its text).
    char Sesso = 0;
    // "DD/MM/YY" when the date was decoded; otherwise the date field is emptied.
    std::optional<std::array<char, kLunghezzaData>> Data;
    // The place of positions 12-15; empty when the code is in no row.
    std::optional<LuogoTrovato> Luogo;
    // Positions 12-15 with the digits restored, as looked up.
    TestoBreve<4> CodiceLuogo;

    // What the report lines are made of.
    std::uint8_t Blocchi = 0;
    bool ControlloMancante = false;
    char ControlloCalcolato = 0;
    TestoBreve<kLunghezzaCodice> Codice;  // the code as given to the decoder

    std::string_view DataTesto() const {
        return Data ? std::string_view(Data->data(), Data->size()) : std::string_view();
    }
    // The display form of the code as typed.
    std::string FormaEstesa() const { return quadrix::FormaEstesa(Codice.view()); }
    // Surname and first name cannot be decoded: their three code letters between
    // dots, "..R..S..S.." and "..M..R..A..".
    std::string Cognome() const;
    std::string Nome() const;
};

// Decodes the first 16 characters of `codice`. In the digit positions (7, 8, 10,
// 11, 13, 14, 15) the letters L M N P Q R S T U V stand for the digits 0-9, the
// substitution used for codes that would otherwise be equal; the check character
// is computed on the code as written. `annoCorrente` fixes the century of the year
// digits; outside 1-9999 it raises std::invalid_argument.
EsitoDecodifica DecodificaCodice(std::string_view codice, const RicercaLuogo& luoghi,
                                 int annoCorrente);

// The report lines of a decoding, in order, empty lines included; none when valid.
void ScriviRapporto(const EsitoDecodifica& esito,
                    const std::function<void(std::string_view)>& riga);
std::vector<std::string> RigheRapporto(const EsitoDecodifica& esito);

}  // namespace quadrix
