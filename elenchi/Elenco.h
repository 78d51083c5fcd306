// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A whole list at once: every row of a CSV input checked or computed, with the results
// added beside the row's own columns. The companion's --csv runs it.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "fogli/Foglio.h"
#include "fogli/csv/RecordCsv.h"
#include "places/Luoghi.h"

namespace quadrix::elenchi {

struct Uscite {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Exit statuses.
inline constexpr int kEsitoOk = 0;
inline constexpr int kEsitoNo = 1;
inline constexpr int kEsitoFormato = 2;

enum class TipoBatch { Calcola, Controlla, Piva };

// How a row of a list turned out: the one classification the summary counts and the
// table paints (StatoDi).
enum class ClasseRiga : unsigned char {
    Vuota,              // an empty row: no answer
    Buona,              // a valid code, a code computed, a correct VAT number; with the
                        // correspondence, a code that is its person's
    SenzaDati,          // with the correspondence: a valid code whose person cells are empty
    ConAvvisi,          // any of the above with a note
    NonValida,          // an invalid code, a refused row, a wrong VAT number
    NonCorrispondente,  // with the correspondence: a valid code that is not its person's
    DatiRifiutati,      // with the correspondence: a valid code, person data refused
};
inline constexpr std::size_t kClassiRiga = 7;

// How a row of each class is shown: the red rows are those "Con errori" lists, the yellow
// ones those "Con avvisi" lists.
constexpr fogli::StatoRiga StatoDi(ClasseRiga classe) {
    switch (classe) {
        case ClasseRiga::Vuota:
        case ClasseRiga::Buona:
        case ClasseRiga::SenzaDati:
            return fogli::StatoRiga::Normale;
        case ClasseRiga::ConAvvisi:
            return fogli::StatoRiga::Avviso;
        case ClasseRiga::NonValida:
        case ClasseRiga::NonCorrispondente:
        case ClasseRiga::DatiRifiutati:
            return fogli::StatoRiga::Errore;
    }
    return fogli::StatoRiga::Normale;
}

inline constexpr unsigned kMassimoLavoratori = 256;

struct OpzioniBatch {
    char separatore = 0;  // 0: taken from the header
    fogli::Codifica codifica = fogli::Codifica::Automatica;
    unsigned lavoratori = 0;  // threads working on the rows; 0: one per core
    std::string nome;         // the input file's name for messages; empty for stdin
    std::string uscita;       // the output file's name for messages; empty for stdout
};

// What a list without the columns of `tipo` is told it needs: "servono le colonne
// codice_fiscale"; without a `tipo`, the columns of each work, joined by ", oppure".
std::string ColonneCheServono(std::optional<TipoBatch> tipo);

// The message of a list with nothing in it, the same from every command and format of
// list: "il file è vuoto", or, for a file of lines that hold nothing but blanks
// (`righe`), "il file è vuoto: ha solo righe vuote".
std::string ElencoVuoto(bool righe);

// Reads CSV from `in` and writes CSV to io.out, one output row per input record: the
// record's fields (as many as the header's, empty ones added to a shorter record), the
// added columns (elenchi/LavoroRiga.h), then any fields beyond the header's. The header
// is the first record with something in it; blank records before it are left out, so
// that the output begins with its header. Its names are matched as ColonnaDaNome says. A blank line
// is a record whose added columns are empty. The output keeps the input's separator, encoding,
// byte-order mark and line ends (CR LF for CR LF or CR). `totale` is the input's size in bytes when
// known, for a progress bar on a terminal's stderr and to tell an input that shrank
// while it was read (0: unknown). A row whose read columns are not valid in the input's
// encoding gets an error saying so instead of an answer, and a warning at the end counts
// such rows. Messages go to io.err after "quadrix-cf: ". Returns 1 when the input is the
// output file (nothing read), for a missing column, a read or write error, a quoted
// field left open at the end or a record longer than kMassimoRecordCsv (the rows before
// it written), and an input that shrank; 0 otherwise.
int Batch(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi, int annoCorrente,
          Uscite io = {}, const OpzioniBatch& opzioni = {});

}  // namespace quadrix::elenchi
