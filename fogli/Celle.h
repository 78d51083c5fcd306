// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What both workbook readers share: numbers and dates written as a person sees them,
// the limits of a sheet, and the merged areas whose every cell shows its top-left value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Calendario.h"
#include "fogli/Foglio.h"

namespace quadrix::fogli {

// The most rows and columns a sheet may have (those of an XLSX sheet). A row or column
// with something in it beyond them makes the file refused; empty ones beyond are ignored.
inline constexpr std::uint32_t kMassimoRighe = 1048576;
inline constexpr std::uint32_t kMassimoColonne = 16384;
inline constexpr const char* kOltreLeRighe =
    "il foglio ha più di 1.048.576 righe, il massimo di un foglio di calcolo";
inline constexpr const char* kOltreLeColonne =
    "una riga ha più di 16.384 colonne, il massimo di un foglio di calcolo";

// Booleans read as the text Italian spreadsheets show for them.
inline constexpr std::string_view kVero = "VERO";
inline constexpr std::string_view kFalso = "FALSO";

// `valore` in the shortest text that reads back to the same double, without exponent:
// "743110157", "12.5", "0.1", "-3". Appends nothing for a value that is not finite
// and returns false.
bool ScriviNumero(double valore, std::string& testo);
// A number as XML writes it ("1.5E-3", " 12 "); nullopt when it is none.
std::optional<double> LeggiNumero(std::string_view testo);

// Makes `cella` a number cell.
void CellaNumero(double valore, Cella& cella);
// Makes `cella` a date cell from the days since 30/12/1899; false (cella untouched) when
// the day is outside 01/01/0001..31/12/9999 (GiorniDaData of base/Calendario.h counts
// the days).
bool CellaData(std::int64_t giorni, Cella& cella);
// A spreadsheet serial in a date-formatted cell, in the 1900 or 1904 date system, made
// into the date it shows (the time of day dropped). The 1900 system counts a 29/02/1900
// that never was: serials below 61 are one day ahead of the calendar, and 60 itself is
// read as the text "29/02/1900". Serials no spreadsheet shows as a date (below 1 in the
// 1900 system, negative in the 1904 one, after 31/12/9999) stay numbers.
void CellaSeriale(double seriale, bool sistema1904, Cella& cella);

// Whether an XLSX number format shows a date: the built-in ones of dates, or a format
// code with a day, month or year outside quotes, brackets and escapes (a format of hours,
// minutes and seconds alone shows a time, not a date).
bool FormatoData(std::string_view codice);
bool FormatoPredefinitoData(unsigned id);

// A rectangle of cells (rows and columns from 1) that shows one value, its top-left one.
struct AreaUnita {
    std::uint32_t riga0 = 0, colonna0 = 0, riga1 = 0, colonna1 = 0;
};

// The merged areas of a sheet, applied to its rows as they are read in order.
class AreeUnite {
public:
    void Aggiungi(AreaUnita area);
    bool Vuote() const { return m_aree.empty(); }
    // Row `numero` (from 1, rows given in increasing order) as read: takes the top-left
    // values that are in it and puts each area's value in the area's other cells.
    void Applica(std::uint32_t numero, RigaCelle& riga);

private:
    struct Attiva {
        AreaUnita area;
        Cella valore;
    };
    std::vector<AreaUnita> m_aree;  // not yet reached, by descending first row
    bool m_ordinate = true;
    std::vector<Attiva> m_attive;
};

// Row buffers reused from row to row keep their cells' text buffers: a row is built
// in the first `usate` cells of `riga`, and the cell at `indice` (from 0) is handed out
// emptied, the cells between the used ones and it emptied as well.
Cella& CellaRiusata(RigaCelle& riga, std::size_t& usate, std::size_t indice);
// The row's cells beyond the used ones dropped, then its trailing empty cells.
void ChiudiRiga(RigaCelle& riga, std::size_t usate);

// Trailing empty cells of a row dropped.
void TogliVuoteInFondo(RigaCelle& riga);

}  // namespace quadrix::fogli

namespace quadrix::fogli {

// The index (from 0) of the sheet `scelta` asks for among `nomi`, the first when it asks
// for none. Raises ErroreFoglioAssente, with `file` first and naming the sheets there are, when
// there are none or the asked one is missing. A name matches exactly, else without
// regard to the case of ASCII letters.
std::size_t ScegliFoglio(const std::vector<std::string>& nomi, const SceltaFoglio& scelta,
                         const std::string& file);
// The message for a sheet that is not there, once all names are known: raised as
// ErroreFoglioAssente.
[[noreturn]] void FoglioMancante(const std::vector<std::string>& nomi, const SceltaFoglio& scelta,
                                 const std::string& file);

}  // namespace quadrix::fogli
