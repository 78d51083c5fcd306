// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The companion's commands over the engine. Input and output are UTF-8; inside,
// text is Windows-1252 in capitals, as the window's fields hold it.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Luogo.h"

namespace quadrix::cli {

class DateLuoghi;

// A place accepted for the computation: fields as stored in the table.
struct LuogoScelto {
    std::string_view Provincia;
    std::string_view Codice;
};

// What the commands need of the place database.
struct Luoghi {
    const RicercaLuogo& perCodice;
    // A place as the place field would accept it: a name, "NOME (PR)" or a code.
    // The text is Windows-1252 in capitals, trimmed.
    std::function<std::optional<LuogoScelto>(std::string_view)> risolvi;
    // When set, places in time (cli/DateLuoghi.h): the notes of a check about the day of
    // birth, and the choice of a place by name on the birth date with its warning.
    const DateLuoghi* date = nullptr;
};

struct Uscite {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Exit statuses.
inline constexpr int kEsitoOk = 0;
inline constexpr int kEsitoNo = 1;
inline constexpr int kEsitoFormato = 2;

// Writes a Windows-1252 text to `f` in UTF-8, as a line of its own.
void ScriviRiga(std::FILE* f, std::string_view win1252);

// A typed text as the window's fields receive it: Windows-1252, in capitals.
std::string TestoCampo(std::string_view utf8);

// A typed code as the code field receives it: TestoCampo, and the display form's three
// separating blanks dropped.
std::string CampoCodice(std::string_view utf8);

// calcola COGNOME NOME SESSO DATA LUOGO: the code on a line; the message on
// stderr and 1 on failure. A place whose code was not in use on the birth date adds the
// line "avviso: ..." on stderr, with status 0.
int Calcola(const std::string (&argomenti)[5], const Luoghi& luoghi, int annoCorrente,
            Uscite io = {});
// controlla CODICE: 0 valid, 1 not valid, 2 refused by the format checks.
int Controlla(std::string_view codice, const Luoghi& luoghi, int annoCorrente, Uscite io = {});
// piva NUMERO: 0 for a correct number, 1 otherwise.
int Piva(std::string_view numero, Uscite io = {});

// The typographic apostrophes ’ ‘ ´ and the grave accent ` of a Windows-1252 surname
// or name, as typed in word processors, made the apostrophe ' that the computation
// drops.
void ApostrofiTipografici(std::string& win1252);

enum class TipoBatch { Calcola, Controlla, Piva };
enum class Codifica { Automatica, Utf8, Win1252 };

inline constexpr unsigned kMassimoLavoratori = 256;

struct OpzioniBatch {
    char separatore = 0;  // 0: taken from the header
    Codifica codifica = Codifica::Automatica;
    unsigned lavoratori = 0;  // threads working on the rows; 0: one per core
    std::string nome;         // the input file's name for messages; empty for stdin
};

// Reads CSV from `in` and writes CSV to io.out, one output row per input record: the
// record's fields (as many as the header's, empty ones added to a shorter record), the
// added columns, then any fields beyond the header's. A blank line is a record whose
// added columns are empty. The output keeps the input's separator, encoding, byte-order
// mark and line ends (CR LF for CR LF or CR). `totale` is the input's size in bytes when
// known, for a progress bar on a terminal's stderr and to tell an input that shrank
// while it was read (0: unknown). A row whose read columns are not valid in the input's
// encoding gets an error saying so instead of an answer, and a warning at the end counts
// such rows. Messages go to io.err after "quadrix-cf: ". Returns 1 when the input is the
// output file (nothing read), for a missing column, a read or write error, a quoted
// field left open at the end or a record longer than kMassimoRecordCsv (the rows before
// it written), and an input that shrank; 0 otherwise.
int Batch(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi, int annoCorrente,
          Uscite io = {}, const OpzioniBatch& opzioni = {});

}  // namespace quadrix::cli
