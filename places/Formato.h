// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The byte layout of the five place data files, shared by the reader (places/)
// and the writer (tools/). FORMATO.md beside this file draws the records.
//
// Every file is a flat run of fixed-length records with no header and no trailer:
// L data bytes, each stored with a per-position amount added modulo 256, then a
// 2-byte terminator that the reader never examines. Positions in the comments are
// 1-based, offsets in the code 0-based.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quadrix::formato {

// Names of the files inside the data folder.
inline constexpr std::string_view kFileLocalita = "WxDllclt0.xde";
inline constexpr std::string_view kFileAggregazioni = "WxDllslap.xde";
inline constexpr std::string_view kFileVariazioni = "WxDllclt1.xde";
// The fourth file, the periods in which each place row was in force. It may be missing:
// then no date is known.
inline constexpr std::string_view kFileValidita = "WxDllclt2.xde";
// The fifth file, the other names people write for a place (another language, the
// everyday or English name, the whole of a name too long for a record). It may be
// missing: then a place is found by its name as stored only.
inline constexpr std::string_view kFileAlias = "WxDllclt3.xde";
// The manifest beside them: each file's size and CRC-32 (places/Manifesto.h). Without it
// (an older install) the files are checked only for their structure.
inline constexpr std::string_view kFileManifesto = "WxDllsum.txt";

// Widths of the fields, in bytes (= Windows-1252 characters).
inline constexpr std::size_t kLarghezzaNome = 34;
inline constexpr std::size_t kLarghezzaProvincia = 2;
inline constexpr std::size_t kLarghezzaCodice = 4;
inline constexpr std::size_t kLarghezzaTipo = 1;
inline constexpr std::size_t kLarghezzaTerminatore = 2;

// Offsets inside a place record (WxDllclt0.xde), and of the same 41 bytes at the
// start of an aggregation record (WxDllslap.xde).
inline constexpr std::size_t kInizioNome = 0;                                         // 1-34
inline constexpr std::size_t kInizioProvincia = kInizioNome + kLarghezzaNome;         // 35-36
inline constexpr std::size_t kInizioCodice = kInizioProvincia + kLarghezzaProvincia;  // 37-40
inline constexpr std::size_t kInizioTipo = kInizioCodice + kLarghezzaCodice;          // 41
inline constexpr std::size_t kLunghezzaLocalita = kInizioTipo + kLarghezzaTipo;       // L = 41

// An aggregation record: the merged place's 41 bytes, then the receiving place.
inline constexpr std::size_t kInizioNuovoNome = kLunghezzaLocalita;                      // 42-75
inline constexpr std::size_t kInizioNuovaProvincia = kInizioNuovoNome + kLarghezzaNome;  // 76-77
inline constexpr std::size_t kInizioNuovoCodice =
    kInizioNuovaProvincia + kLarghezzaProvincia;  // 78-81
inline constexpr std::size_t kLunghezzaAggregazione =
    kInizioNuovoCodice + kLarghezzaCodice;  // L = 81

// A history record (WxDllclt1.xde): what one place row became.
inline constexpr std::size_t kVarNuovoNome = 0;                                           // 1-34
inline constexpr std::size_t kVarNuovaProvincia = kVarNuovoNome + kLarghezzaNome;         // 35-36
inline constexpr std::size_t kVarNuovoCodice = kVarNuovaProvincia + kLarghezzaProvincia;  // 37-40
inline constexpr std::size_t kLunghezzaVariazione = kVarNuovoCodice + kLarghezzaCodice;   // L = 40

// A validity record (WxDllclt2.xde): one period of one place row. Numbers are unsigned,
// 3 bytes each, most significant byte first; a day is packed as year x 512 + month x 32
// + day, so that the order of the numbers is the order of the days.
inline constexpr std::size_t kLarghezzaNumero = 3;
inline constexpr std::size_t kValRiga = 0;                                    // 1-3
inline constexpr std::size_t kValDal = kValRiga + kLarghezzaNumero;           // 4-6
inline constexpr std::size_t kValAl = kValDal + kLarghezzaNumero;             // 7-9
inline constexpr std::size_t kLunghezzaValidita = kValAl + kLarghezzaNumero;  // L = 9
// The first day in force is not known (foreign states).
inline constexpr std::uint32_t kDalIgnoto = 0;
// The period is still open: the row is in force today.
inline constexpr std::uint32_t kAlAperto = 0xFFFFFF;

// An alias record (WxDllclt3.xde): another name of a place, the code it leads to, its kind
// and, for the whole of a shortened name, the place row it belongs to.
inline constexpr std::size_t kLarghezzaNomeAlias = 50;
inline constexpr std::size_t kAliasNome = 0;                                   // 1-50
inline constexpr std::size_t kAliasCodice = kAliasNome + kLarghezzaNomeAlias;  // 51-54
inline constexpr std::size_t kAliasTipo = kAliasCodice + kLarghezzaCodice;     // 55
inline constexpr std::size_t kAliasRiga = kAliasTipo + kLarghezzaTipo;         // 56-58
inline constexpr std::size_t kLunghezzaAlias = kAliasRiga + kLarghezzaNumero;  // L = 58
// The kinds of an alias.
inline constexpr char kAliasAltraLingua = 'L';   // the name in the other language of the place
inline constexpr char kAliasNomeComune = 'C';    // the everyday Italian name
inline constexpr char kAliasInglese = 'I';       // the English name of a foreign state
inline constexpr char kAliasNomeItaliano = 'N';  // another official Italian spelling
inline constexpr char kAliasNomeIntero = 'E';    // the whole of a name shortened to 34 characters
// Riga of an alias that leads to every row of its code (every kind but kAliasNomeIntero).
inline constexpr std::uint32_t kAliasOgniRiga = 0xFFFFFF;

static_assert(kLunghezzaLocalita == 41 && kLunghezzaAggregazione == 81 &&
              kLunghezzaVariazione == 40 && kLunghezzaValidita == 9 && kLunghezzaAlias == 58);

// Record strides: data bytes plus terminator.
inline constexpr std::size_t kPassoLocalita = kLunghezzaLocalita + kLarghezzaTerminatore;  // 43
inline constexpr std::size_t kPassoAggregazione =
    kLunghezzaAggregazione + kLarghezzaTerminatore;                                            // 83
inline constexpr std::size_t kPassoVariazione = kLunghezzaVariazione + kLarghezzaTerminatore;  // 42
inline constexpr std::size_t kPassoValidita = kLunghezzaValidita + kLarghezzaTerminatore;      // 11
inline constexpr std::size_t kPassoAlias = kLunghezzaAlias + kLarghezzaTerminatore;            // 60

// The loaders read 100 records per block, so a record never straddles two blocks.
inline constexpr std::size_t kRecordPerBlocco = 100;

// What the writer puts into every terminator (the reader skips it): CR LF.
inline constexpr std::array<char, kLarghezzaTerminatore> kTerminatore = {'\r', '\n'};

// The five record formats.
enum class Formato { Localita, Aggregazione, Variazione, Validita, Alias };

constexpr std::size_t Lunghezza(Formato f) {
    switch (f) {
        case Formato::Localita:
            return kLunghezzaLocalita;
        case Formato::Aggregazione:
            return kLunghezzaAggregazione;
        case Formato::Variazione:
            return kLunghezzaVariazione;
        case Formato::Validita:
            return kLunghezzaValidita;
        case Formato::Alias:
            return kLunghezzaAlias;
    }
    return 0;
}

constexpr std::size_t Passo(Formato f) {
    return Lunghezza(f) + kLarghezzaTerminatore;
}

namespace detail {
// amount(i) = 1 + (passo * i + partenza) mod 255 for the 0-based position i: never 0,
// so no data byte is stored unchanged. The two numbers of each format are part of
// the file format: changing them makes every existing data file unreadable.
template <std::size_t L>
constexpr std::array<std::uint8_t, L> Quantita(unsigned passo, unsigned partenza) {
    std::array<std::uint8_t, L> q{};
    for (std::size_t i = 0; i < L; ++i)
        q[i] = static_cast<std::uint8_t>(1 + (passo * i + partenza) % 255);
    return q;
}
}  // namespace detail

// The scrambling amount of each data-byte position, one sequence per format.
inline constexpr auto kQuantitaLocalita = detail::Quantita<kLunghezzaLocalita>(37, 91);
inline constexpr auto kQuantitaAggregazione = detail::Quantita<kLunghezzaAggregazione>(53, 17);
inline constexpr auto kQuantitaVariazione = detail::Quantita<kLunghezzaVariazione>(29, 140);
inline constexpr auto kQuantitaValidita = detail::Quantita<kLunghezzaValidita>(41, 203);
inline constexpr auto kQuantitaAlias = detail::Quantita<kLunghezzaAlias>(43, 77);

constexpr std::span<const std::uint8_t> Quantita(Formato f) {
    switch (f) {
        case Formato::Localita:
            return kQuantitaLocalita;
        case Formato::Aggregazione:
            return kQuantitaAggregazione;
        case Formato::Variazione:
            return kQuantitaVariazione;
        case Formato::Validita:
            return kQuantitaValidita;
        case Formato::Alias:
            return kQuantitaAlias;
    }
    return {};
}

}  // namespace quadrix::formato

namespace quadrix {

// Unscrambles the stored bytes of one record of format `f` in place: subtracts, modulo
// 256, the amount of each position. `record` may be shorter than the format's L (the
// damaged end of a file): only its own bytes are touched. Bytes past L are left alone.
void DecifraRecord(std::span<char> record, formato::Formato f) noexcept;

// The writer's inverse: adds the amounts. CifraRecord(DecifraRecord(x)) == x.
void CifraRecord(std::span<char> record, formato::Formato f) noexcept;

}  // namespace quadrix
