// SPDX-License-Identifier: EUPL-1.2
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
//
// A file that is there but damaged raises EInOutError "file danneggiato o incompleto: "
// followed by the file's name and what is wrong, and leaves its table empty: a file that is
// empty or ends inside a record, and, when the folder holds the manifest of the place files
// (formato::kFileManifesto, places/Manifesto.h), a file whose size or CRC-32 differs from
// what the manifest says. A manifest that is there but damaged is named the same way.
// Without a manifest (an older install) only the shape of the files is checked.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "places/Formato.h"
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
    // The name that the failure of damaged data names.
    virtual std::string Nome() const { return "il file"; }
};

// Loads the place table: reads blocks of 100 records of 43 bytes; the last record may lack
// its terminator (whole or in part). Data that are empty, or that end inside the 41 data
// bytes of a record, raise the failure of a damaged file (above).
//
// `tabella` is replaced in every case: on return with all rows; when a read fails, with
// the rows of the blocks read before the failure and their indexes; when the file is
// damaged, empty. The overload on a path also checks the file against the manifest.
void CaricaLocalita(const std::filesystem::path& percorso, TabellaLocalita& tabella);
void CaricaLocalita(Sorgente& sorgente, TabellaLocalita& tabella);

// The same for the aggregation file, with records of 83 bytes.
void CaricaAggregazioni(const std::filesystem::path& percorso, TabellaAggregazioni& tabella);
void CaricaAggregazioni(Sorgente& sorgente, TabellaAggregazioni& tabella);

// The same for the validity file, with records of 11 bytes, read in blocks of 100.
void CaricaValidita(const std::filesystem::path& percorso, TabellaValidita& tabella);
void CaricaValidita(Sorgente& sorgente, TabellaValidita& tabella);

// The validity file is optional: a missing file (or folder) gives an empty table and false,
// and the program runs without dates, also when the manifest names it. Any other failure
// raises its EInOutError as CaricaValidita does; a file that is there but empty is damaged.
bool CaricaValiditaSePresente(const std::filesystem::path& percorso, TabellaValidita& tabella);

// The same for the alias file, with records of 60 bytes, read in blocks of 100 into a table
// in file order.
void CaricaAlias(const std::filesystem::path& percorso, TabellaAlias& tabella);
void CaricaAlias(Sorgente& sorgente, TabellaAlias& tabella);

// The alias file is optional as the validity file is: a missing file (or folder) gives an
// empty table and false, and places are found by their stored names only; any other failure
// raises as CaricaAlias does, and a file that is there but empty is damaged.
bool CaricaAliasSePresente(const std::filesystem::path& percorso, TabellaAlias& tabella);

// Reads the whole history file, one record per place row, by the same block rules and
// checks; for a check of the tables as a whole (places/Verifica.h), not for the look-ups.
// `righe` is empty after a damaged file.
void CaricaVariazioni(const std::filesystem::path& percorso, std::vector<Variazione>& righe);

// Reads the file of format `f` whole and raises what its loader would raise, keeping
// nothing: for a program that reads a file record by record on demand (the history) and
// must still refuse it at start when it is damaged.
void VerificaFile(const std::filesystem::path& percorso, formato::Formato f);

// Reads the history record of place row `riga`: the 40 data bytes at offset riga x 42
// (the terminator may be missing after the last record). Opens and closes the file on
// every call. Raises EInOutError "Read beyond end of file" when the file ends before the
// record's 40 bytes, for example a history file shorter than the place table. The manifest
// is not consulted here: VerificaFile checks the whole file once.
Variazione LeggiVariazione(const std::filesystem::path& percorso, std::size_t riga);

}  // namespace quadrix
