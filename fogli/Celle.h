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
// Makes `cella` a date and time from the days since 30/12/1899 with the time of day as
// their fraction ("01/03/2010 08:30", "01/03/2010 08:30:15"), the time rounded to the
// second; false (cella untouched) when the day is out of range, as for CellaData.
bool CellaDataOra(double giorni, Cella& cella);
// Makes `cella` a time of day from a fraction of a day ("08:30", "23:59:59"); a value of
// 1 or more (or negative) shows its fraction and is kept whole. False (cella untouched)
// when it is not finite.
bool CellaOra(double valore, Cella& cella);
// Makes `cella` a truth value, "VERO" or "FALSO".
void CellaBooleano(bool valore, Cella& cella);

// What an XLSX number format shows of its value.
enum class FormatoNumero : unsigned char { Numero, Data, DataOra, Ora };

// How serials of the 1900 date system are counted. Excel counts a 29/02/1900 that never
// was: its serials 1..59 are 01/01/1900..28/02/1900, 60 the missing day. LibreOffice
// counts days from 30/12/1899 all the way (1 is 31/12/1899, 60 is 28/02/1900, 61 is
// 01/03/1900 for both) and writes the days before 1900 as serials of 0 and below, which
// Excel shows as no date at all. A workbook is read as the program that wrote it shows it
// (fogli/xlsx/LettoreXlsx.cpp tells which from docProps/app.xml); ours are written
// in LibreOffice's count, so that LibreOffice shows every day as it was read.
enum class ContoSeriali : unsigned char { Excel, LibreOffice };

// A spreadsheet serial in a cell whose format shows `formato` (Data, DataOra or Ora), in
// the 1900 or 1904 date system, made into the cell a person sees: a date (a time of day
// not shown, but kept in its value), a date and time, or a time. In Excel's count (ContoSeriali)
// serial 60 reads as the text "29/02/1900" (with its time, if shown); serials below 1, which Excel
// never shows as dates, are read as LibreOffice shows them. Serials that are no day of
// 01/01/0001..31/12/9999 stay numbers.
void CellaSeriale(double seriale, bool sistema1904, Cella& cella,
                  FormatoNumero formato = FormatoNumero::Data,
                  ContoSeriali conto = ContoSeriali::Excel);

// What an XLSX number format shows: a date, a date and time, a time (hours, minutes,
// seconds alone; elapsed times as "[h]:mm" are numbers), or a number. For a format code
// the letters outside quotes, brackets and escapes decide; for a built-in format its id.
FormatoNumero TipoFormato(std::string_view codice);
FormatoNumero TipoFormatoPredefinito(unsigned id);

// The time of day of `secondi` (0..86399) as a cell shows it: "08:30", "08:30:15".
void AccodaOra(std::string& testo, std::int64_t secondi);

// The merged areas of a sheet, applied to its rows as they are read in order.
class AreeUnite {
public:
    void Aggiungi(AreaUnita area);
    bool Vuote() const { return m_aree.empty(); }
    // Row `numero` (from 1, rows given in increasing order) as read: takes the top-left
    // values that are in it and puts each area's value in the area's other cells.
    void Applica(std::uint32_t numero, RigaCelle& riga);
    // Every area added, in the order added.
    const std::vector<AreaUnita>& Tutte() const { return m_tutte; }

private:
    struct Attiva {
        AreaUnita area;
        Cella valore;
    };
    std::vector<AreaUnita> m_aree;  // not yet reached, by descending first row
    std::vector<AreaUnita> m_tutte;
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

// The rows above a list's header as they were before the merged areas filled them: `righe`
// are the sheet's rows from `prima` (from 1) on; in each area that lies wholly in them, the
// cells other than the top-left one are emptied. Returns those areas with their rows
// counted from the first of `righe` (as 1), for the writer to merge again.
std::vector<AreaUnita> TogliRiempimento(const std::vector<AreaUnita>& aree, std::uint32_t prima,
                                        std::vector<RigaCelle>& righe);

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
