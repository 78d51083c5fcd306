#pragma once
// Reading the place data files: the place table and the aggregation table are loaded
// whole, in blocks of 100 records; a history record is read on demand by its offset.
//
// Failures raise quadrix::EInOutError (base/Eccezioni.h) with these messages:
// "File not found" (missing file or folder), "Access denied", "Cannot open file" (any
// other failure to open), "Read error" (a failing read, also for a path that names a
// folder), "Not a regular file" (a FIFO, a device, a socket: refused when opened, before
// any read), "File too large" (larger than kDimensioneMassimaFile, also refused before
// reading) and "Read beyond end of file" (a history record that the file does not hold).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "places/Record.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

// No data file comes near this size (the place file holds some 600 kB); one larger is
// not a data file, and reading it whole would cost its size in memory.
inline constexpr std::uintmax_t kDimensioneMassimaFile = 64u << 20;

// The folder of the place files: the first of `cartelle` (base/CartelleDati.h) that
// holds the place file. The place, aggregation and history files are read from the same
// folder, as the history file's records follow the place file's rows. Nothing when no
// folder holds the place file.
std::optional<std::filesystem::path> TrovaCartellaDati(
    const std::vector<std::filesystem::path>& cartelle);

// The data folder of the running program: TrovaCartellaDati over CartelleDati(); when no
// folder holds the place file, the first folder searched, where reading it then fails
// with "File not found".
std::filesystem::path CartellaDati();

// Bytes read in order from the start, like a file opened for reading.
class Sorgente {
public:
    virtual ~Sorgente() = default;
    // Fills `blocco` and returns how many bytes it holds: fewer than its size only when
    // the data end. Raises EInOutError when the data cannot be read.
    virtual std::size_t Leggi(std::span<char> blocco) = 0;
    // How many bytes the data are expected to hold, to size the tables; 0 when unknown.
    virtual std::size_t ByteAttesi() const { return 0; }
};

// Loads the place table: reads blocks of 100 records; a record starts at every multiple
// of 43 that leaves at least two bytes of the block, so the last record is read without
// its terminator and a single stray byte at the end is ignored. A record cut short by the
// end of a damaged file is read with its missing bytes as blanks. An empty file gives an
// empty table.
//
// `tabella` is replaced in every case: on return with all rows; when an EInOutError
// escapes, with the rows of the blocks read before the failure and their indexes.
void CaricaLocalita(const std::filesystem::path& percorso, TabellaLocalita& tabella);
void CaricaLocalita(Sorgente& sorgente, TabellaLocalita& tabella);

// The same for the aggregation file, with records of 83 bytes.
void CaricaAggregazioni(const std::filesystem::path& percorso, TabellaAggregazioni& tabella);
void CaricaAggregazioni(Sorgente& sorgente, TabellaAggregazioni& tabella);

// The same for the validity file, with records of 11 bytes, read in blocks of 100.
void CaricaValidita(const std::filesystem::path& percorso, TabellaValidita& tabella);
void CaricaValidita(Sorgente& sorgente, TabellaValidita& tabella);

// The validity file is optional: a missing file (or folder) gives an empty table and false,
// and the program runs without dates. Any other failure raises its EInOutError as
// CaricaValidita does, with the table holding what was read.
bool CaricaValiditaSePresente(const std::filesystem::path& percorso, TabellaValidita& tabella);

// Reads the whole history file, one record per place row, by the same block rule; for a
// check of the tables as a whole (places/Verifica.h), not for the look-ups.
void CaricaVariazioni(const std::filesystem::path& percorso, std::vector<Variazione>& righe);

// Reads the history record of place row `riga`: the 40 data bytes at offset riga x 42
// (the terminator may be missing after the last record). Opens and closes the file on
// every call. Raises EInOutError "Read beyond end of file" when the file ends before the
// record's 40 bytes, for example a history file shorter than the place table.
Variazione LeggiVariazione(const std::filesystem::path& percorso, std::size_t riga);

}  // namespace quadrix
