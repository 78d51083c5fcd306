// SPDX-License-Identifier: EUPL-1.2
#pragma once
// One run over one list file, as the window and the companion start it: the file opened
// and recognised by its content (CSV, XLSX or ODS), the work chosen from its columns, every
// row worked on a pool of threads and handed back in the input's order, with a count of
// the outcomes. Qt-free; the window runs it on a worker thread of its own.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elenchi/Elenco.h"
#include "fogli/Foglio.h"
#include "fogli/csv/DialettoCsv.h"
#include "places/Luoghi.h"

namespace quadrix::elenchi {

struct OpzioniElenco {
    // The work to do; none: from the columns found (a codice fiscale column: a check, with
    // the correspondence when the person columns are there too; else the person columns: a
    // computation; else a partita IVA column: a VAT check).
    std::optional<TipoBatch> tipo;
    fogli::SceltaFoglio foglio;                              // for XLSX and ODS
    char separatore = 0;                                     // for CSV; 0: taken from the header
    fogli::Codifica codifica = fogli::Codifica::Automatica;  // for CSV
    unsigned lavoratori = 0;                                 // 0: one per core
    // The header's row, from 1; 0: the first of the first kRigheIntestazione that names
    // a known column.
    std::size_t rigaIntestazione = 0;
};

// A list whose header cannot be found or lacks the work's columns: someone who sees the
// sheets may choose the sheet and the header's row (OpzioniElenco) and try again.
class ErroreIntestazione : public fogli::ErroreFoglio {
public:
    using fogli::ErroreFoglio::ErroreFoglio;
};

// Whether a row names a column ColonnaDaNome knows (UTF-8): what makes it a header.
bool RigaConNomeDiColonna(const fogli::RigaCelle& riga);

// One row's outcome, in the input's order.
struct RigaRisultato {
    std::size_t numero = 0;             // the row's number in the sheet, from 1 (header included)
    fogli::RigaCelle ingresso;          // the row's own cells, as many as the header's
    std::vector<std::string> aggiunte;  // the added columns, UTF-8, then the text of any
                                        // cells beyond the header's
    ClasseRiga classe = ClasseRiga::Vuota;
    fogli::StatoRiga stato = fogli::StatoRiga::Normale;  // StatoDi(classe)
};

// The outcomes of a run so far: every row counted once, in its ClasseRiga.
struct Riepilogo {
    TipoBatch tipo = TipoBatch::Controlla;
    bool corrispondenza = false;  // a check that also says whether each code is its person's
    std::size_t righe = 0;        // rows worked, empty ones included
    std::array<std::size_t, kClassiRiga> conti{};  // rows of each class
    bool annullato = false;                        // stopped by the caller before the end

    void Conta(ClasseRiga classe) {
        ++righe;
        ++conti[static_cast<std::size_t>(classe)];
    }
    std::size_t Di(ClasseRiga classe) const { return conti[static_cast<std::size_t>(classe)]; }
    // The rows the table shows in `stato`.
    std::size_t InStato(fogli::StatoRiga stato) const;
};

class Esecuzione {
public:
    // Opens `ingresso`, recognises its format and finds its header: the row
    // `opzioni.rigaIntestazione`, else the first row, among the first kRigheIntestazione,
    // that names a column ColonnaDaNome knows. A workbook's sheet is the one
    // `opzioni.foglio` asks for, else the first the workbook shows (not hidden) whose header
    // has the columns the work needs. Raises ErroreFoglio, with the message the companion
    // prints, for a file that cannot be read, a damaged or refused workbook and a missing
    // sheet; ErroreIntestazione for no header with the work's columns (naming the file,
    // each sheet looked at and every column it misses). `luoghi` must outlive the object.
    Esecuzione(const std::filesystem::path& ingresso, const Luoghi& luoghi, int annoCorrente,
               const OpzioniElenco& opzioni = {});
    // The same over rows read by `lettore`, of a file in `formato`.
    Esecuzione(std::unique_ptr<fogli::LettoreFoglio> lettore, fogli::FormatoFoglio formato,
               const Luoghi& luoghi, int annoCorrente, const OpzioniElenco& opzioni = {});
    ~Esecuzione();
    Esecuzione(const Esecuzione&) = delete;
    Esecuzione& operator=(const Esecuzione&) = delete;

    fogli::FormatoFoglio Formato() const;
    TipoBatch Tipo() const;
    bool ConCorrispondenza() const;
    // The header's cells, then the names of the added columns.
    const fogli::RigaCelle& Intestazione() const;
    // The rows above the header (a title, the blank rows under it), from the first with
    // something in it, their trailing empty cells dropped: the output has them above its
    // header, as they are.
    const std::vector<fogli::RigaCelle>& RigheSopra() const;
    // The input's hidden columns, and the merged areas of RigheSopra() (each value once, in
    // its top-left cell; rows counted from the first of them): how the output shows them.
    const fogli::AspettoFoglio& Aspetto() const;
    const std::vector<std::string>& ColonneAggiunte() const;
    // How the results go out as CSV, whoever writes them (fogli/csv/DialettoCsv.h): a CSV
    // list's own separator, encoding, byte-order mark and line end of its header; a
    // workbook's kDialettoFogli.
    const fogli::DialettoCsv& DialettoUscita() const;

    // Works every row. Each result goes, in order and on the calling thread, to `riga`
    // when given and to `uscita` when given (after the rows above the header and the header);
    // `progresso` gets the bytes read and the total (0 when unknown) now and then. Setting
    // `annulla` stops the run soon after: the rows handed out so far are all there is, and `uscita`
    // is not closed. Otherwise `uscita` is closed (ScrittoreFoglio::Chiudi). Raises ErroreFoglio
    // when the input turns out damaged or the output cannot be written.
    Riepilogo Esegui(
        fogli::ScrittoreFoglio* uscita, const std::function<void(RigaRisultato&&)>& riga,
        const std::function<void(std::uint64_t letti, std::uint64_t totale)>& progresso,
        const std::atomic<bool>* annulla = nullptr);

private:
    // Reads the header of the sheet at hand and chooses the work; why the sheet cannot be
    // worked on, when it cannot.
    std::optional<std::string> LeggiIntestazione();

    struct Stato;
    std::unique_ptr<Stato> m_stato;
};

// The line above a list's table that says what is being done: "Controllo dei codici
// fiscali e della corrispondenza con i dati anagrafici", "Controllo dei codici fiscali",
// "Calcolo dei codici fiscali" or "Controllo delle partite IVA". UTF-8.
std::string TestoCompito(TipoBatch tipo, bool corrispondenza);

// `n` with the Italian thousands separator, as the summary and the list window write
// counts: "7", "1.250", "1.048.576".
std::string ConPunti(std::size_t n);

// The summary of a run, with the Italian thousands separator (ConPunti), every row in one
// count, the class its row is painted in; the counts of empty rows and, with the
// correspondence, of codes without person data only when there are any. UTF-8:
//   a check:          "1.250 righe: 1.168 valide, 70 non valide, 12 con avvisi"
//   with the correspondence: "8 righe: 5 corrispondenti, 1 non corrispondente, 1 codice
//                     non valido, 1 dati anagrafici rifiutati, 0 con avvisi"
//   a computation:    "N righe: C calcolati, R rifiutate, A con avvisi"
//   VAT numbers:      "N righe: C corrette, E errate, A con avvisi"
// then ", 1 senza dati anagrafici" and ", 2 vuote" when there are such rows.
std::string TestoRiepilogo(const Riepilogo& riepilogo);

}  // namespace quadrix::elenchi
