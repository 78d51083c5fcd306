// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The columns of a list: which column a header's name stands for, where each stands in a
// header, and which columns each kind of work reads and adds.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "elenchi/Elenco.h"

namespace quadrix::elenchi {

// The columns a list's work reads, as their header names mean them.
enum class Colonna : unsigned char {
    CodiceFiscale,
    Cognome,
    Nome,
    Sesso,
    DataNascita,
    Luogo,
    PartitaIva,
};

// A name a header may give a column: capitals, without accents, blanks, underscores or
// dots.
struct NomeColonna {
    std::string_view nome;
    Colonna colonna;
};

// The rows of a sheet, or the records of a CSV, the header is looked for in: the first of
// them that names a column ColonnaDaNome knows.
inline constexpr std::size_t kRigheIntestazione = 50;
static_assert(kRigheIntestazione == fogli::kRigheSeparatore,
              "a CSV's separator is looked for in the lines its header is");

// Every name a header may give a column, as ColonnaDaNome matches them.
std::span<const NomeColonna> NomiColonne();

// The column a header name stands for: the usual Italian names and their short forms
// ("codice fiscale", "CF", "Data di nascita", "nato il", "Comune di nascita", "P.IVA",
// "partita_iva", ...), matched without case, accents, blanks, underscores or dots. `utf8`
// says how the name is encoded (else Windows-1252). None for any other name.
std::optional<Colonna> ColonnaDaNome(std::string_view nome, bool utf8);

// The name a column goes by in messages: "codice_fiscale", "cognome", "nome", "sesso",
// "data_nascita", "luogo", "partita_iva".
std::string_view NomeDiColonna(Colonna colonna);

// Where each Colonna stands in a header (indexed by the Colonna), the first of its names.
using PosizioniColonne = std::array<std::optional<std::size_t>, 7>;
PosizioniColonne TrovaColonne(std::span<const std::string_view> intestazione, bool utf8);

// The person's columns, in the order a computation reads them.
inline constexpr std::array<Colonna, 5> kColonnePersona = {
    Colonna::Cognome, Colonna::Nome, Colonna::Sesso, Colonna::DataNascita, Colonna::Luogo};

// What a work reads and adds. A check with `corrispondenza` reads the person's columns
// after the code and adds "corrispondenza" after its other columns.
struct ColonneLavoro {
    std::vector<Colonna> lette;
    std::vector<std::string_view> aggiunte;
};
ColonneLavoro ColonneDi(TipoBatch tipo, bool corrispondenza);

// An added column's name as words, for a window's header ("luogo_alla_nascita" is "Luogo
// alla nascita"); the files keep the names. Any other name as it is.
std::string_view TitoloColonna(std::string_view aggiunta);

// Whether a header has all of the person's columns.
bool ConPersona(const PosizioniColonne& posizioni);

// The work a header asks for: `tipo` when given; else a code's check when it has a code
// column, a VAT check when the person is not all there but a VAT column is, else the
// computation. A check has the correspondence when the header has the person's columns
// and `conDate` (the places' validity is known). `mancanti`: the work's columns the header
// lacks, in the order the work reads them.
struct LavoroIntestazione {
    TipoBatch tipo = TipoBatch::Calcola;
    bool corrispondenza = false;
    std::vector<Colonna> mancanti;
};
LavoroIntestazione LavoroDaIntestazione(const PosizioniColonne& posizioni,
                                        std::optional<TipoBatch> tipo, bool conDate);

// The columns a header lacks, as messages say them: "manca cognome", "mancano cognome,
// sesso". Empty for none.
std::string TestoMancanti(std::span<const Colonna> mancanti);

}  // namespace quadrix::elenchi
