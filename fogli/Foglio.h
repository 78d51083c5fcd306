// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A worksheet as rows of cells: what the readers of workbooks (XLSX, ODS) give and the
// writers of results take. Cells keep their kind, so that a checked sheet written back
// holds text as text, numbers as numbers and dates as dates.
//
// Text here is UTF-8, as the files hold it; the list's rows are turned into the engine's
// Windows-1252 where their columns are read.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Data.h"

namespace quadrix::fogli {

// Kinds of cell. DataOra: a day and a time of day; Ora: a time of day alone; Booleano:
// a truth value, shown as "VERO" or "FALSO".
enum class TipoCella : unsigned char { Vuota, Testo, Numero, Data, DataOra, Ora, Booleano };

struct Cella {
    TipoCella tipo = TipoCella::Vuota;
    // The cell as a person sees it, in UTF-8: a text as it is; a number written out in
    // full with '.' for the decimals and no exponent or trailing zeros ("743110157",
    // "12.5", "-3"); a date as "GG/MM/AAAA"; a date and time as "GG/MM/AAAA hh:mm", a time
    // as "hh:mm" (both with ":ss" when the seconds are not zero); a truth value as "VERO"
    // or "FALSO". Empty for an empty cell.
    std::string testo;
    // Numero: the value. Data, DataOra: the serial day, days since 30/12/1899 (as both
    // formats count them once the 1904 system and the 1900 leap-year quirk are undone),
    // with the time of day as its fraction. Ora: the time as a fraction of a day (a value
    // of 1 or more, a duration, shows its fraction). Booleano: 1 or 0.
    double numero = 0;
    // Data, DataOra: the day.
    Data data{};

    friend bool operator==(const Cella&, const Cella&) = default;
};

using RigaCelle = std::vector<Cella>;

// A workbook that cannot be read, or a result that cannot be written: the message is
// Italian, UTF-8, one line, and says what is wrong and, where it helps, what to do
// ("il file è un foglio .xls del vecchio formato: salvarlo come .xlsx, .ods o .csv").
class ErroreFoglio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FormatoFoglio { Csv, Xlsx, Ods };

// A workbook's sheet that is not there (a number beyond the last, a name no sheet has,
// a workbook without sheets): the end, for who tries the sheets in turn.
class ErroreFoglioAssente : public ErroreFoglio {
public:
    using ErroreFoglio::ErroreFoglio;
};

// Which sheet to read: by name, or by its number from 1; neither means the first.
struct SceltaFoglio {
    std::string nome;
    int numero = 0;
};

// The sheet a reader reads: its name (empty for CSV) and whether the workbook hides it
// (XLSX: state "hidden" or "veryHidden"; ODS: a table style with table:display="false").
struct InfoFoglio {
    std::string nome;
    bool nascosto = false;
};

// A rectangle of cells (rows and columns from 1) that shows one value, its top-left one.
struct AreaUnita {
    std::uint32_t riga0 = 0, colonna0 = 0, riga1 = 0, colonna1 = 0;

    friend bool operator==(const AreaUnita&, const AreaUnita&) = default;
};

// How a sheet looks beyond its cells, as far as a written result keeps it: the columns it
// hides (by column from 0; those beyond the vector are shown) and its merged areas.
struct AspettoFoglio {
    std::vector<bool> colonneNascoste;
    std::vector<AreaUnita> unite;
};

// The rows of one worksheet, in order, empty rows included (as rows with no cells), up to
// the last row holding anything.
class LettoreFoglio {
public:
    virtual ~LettoreFoglio() = default;
    // The next row in place of `riga`'s content; false at the end. Raises ErroreFoglio
    // when the file turns out damaged.
    virtual bool Prossima(RigaCelle& riga) = 0;
    // How far the reading is, for a progress bar: bytes of the sheet read so far and in
    // all (0 when not known).
    virtual std::uint64_t Letti() const = 0;
    virtual std::uint64_t Totale() const = 0;
    // The sheet being read.
    virtual InfoFoglio Foglio() const { return {}; }
    // The hidden columns and the merged areas of the sheet, as far as they are known: the
    // hidden columns once a row was read (they come before the rows), the merged areas of
    // the rows read so far (each row reads with its areas' top-left values in all their
    // cells, see fogli/Celle.h AreeUnite).
    virtual AspettoFoglio Aspetto() const { return {}; }
};

// How a written row is shown: shaded light red for an error, light yellow for a note.
enum class StatoRiga : unsigned char { Normale, Avviso, Errore };

// Writes a result sheet: the header, then the rows, each with the input's cells first
// and the added columns (text) after them. Rows written before the header (a title above
// the list) go above it as they are, their cells in their own columns; the frozen panes
// and the filter of a workbook start at the header. Nothing appears under the output's name until
// Chiudi() succeeds; an object destroyed before that leaves no file behind.
class ScrittoreFoglio {
public:
    virtual ~ScrittoreFoglio() = default;
    // Before the first row: the input's hidden columns (by the input's column, from 0;
    // written hidden, the added columns after them shown) and the merged areas to write
    // (rows of the output from 1). A format that has neither (CSV) ignores it.
    virtual void Aspetto(const AspettoFoglio&) {}
    virtual void Intestazione(std::span<const Cella> ingresso,
                              std::span<const std::string> aggiunte) = 0;
    // Returns how the row went out: `stato`, or Avviso for a plain row the format could
    // not hold as it is (its "avviso" column then says why).
    virtual StatoRiga Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                           StatoRiga stato) = 0;
    // Finishes the file and puts it under its name. Raises ErroreFoglio on failure.
    virtual void Chiudi() = 0;
};

}  // namespace quadrix::fogli
