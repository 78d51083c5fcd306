// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Whether a tax code belongs to a person given by name, sex, birth date and place: the
// verdict in words, or the refusal of a text that is no complete code or of person data the
// computation refuses. Windows-1252 text in capitals, as the window's fields hold it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/DateLuoghi.h"
#include "places/IndiceNomi.h"
#include "places/RisolutoreLuoghi.h"
#include "places/Tabelle.h"

namespace quadrix {

struct PersonaDaConfrontare {
    std::string_view Cognome;
    std::string_view Nome;
    std::string_view Sesso;        // "M" or "F"; anything else is missing
    std::string_view DataNascita;  // as the computation takes it (DataPerIlCalcolo)
    std::string_view Luogo;        // a name, "NOME (PR)" or a cadastral code
};

struct EsitoCorrispondenza {
    // The refusal's message, when the code is no complete code (Formato) or the person
    // data are refused by the computation; empty when there is a verdict.
    std::optional<std::string> Rifiuto;
    bool RifiutoFormato = false;
    // The verdict of TestoConfronto: "s\xEC", "s\xEC (omocodia)" or "no: ...".
    std::string Verdetto;
    // With a verdict: a warning about the place, "" for none (the code of the named place was
    // not in use on the birth date: "il codice M322 \xE8 in uso dal 01/01/2014").
    std::string Avviso;
};

// Every code the place named by `testo` ever had, in table order and once each: the codes of
// all rows named `testo`; for "NOME (PR)" only the rows of that province when there are
// any. When no row has the name, `testo` itself when it is a place code. Empty otherwise.
std::vector<std::string_view> CodiciDelLuogo(const TabellaLocalita& localita,
                                             const IndiceNomi& nomi, std::string_view testo);

// The verdict for `codice` (without separators) and `persona`. The place is chosen as the
// computation chooses it (date.Risolutore(), a place written otherwise than its stored name
// included: RisolutoreLuoghi::Cerca). The named place is the rows of the text (CandidateLuogo),
// or, for a place found by its key, of its stored name. The code's place matches when a row
// of the code in force on the birth date is one of them or became one of them
// (SuccessioniLuoghi: merged, renamed, given another code): a code of the place not in use
// on the birth date does not match, and the warning says when it was in use. Where the
// code's dates are not known (no validity data, no birth date), the code matches when it is
// one of CodiciDelLuogo, or a row of it ever became the place. A text that may mean several
// places is refused, naming them (TestoAmbiguo). `annoCorrente` fixes the century of a
// two-digit year.
EsitoCorrispondenza Corrispondenza(std::string_view codice, const PersonaDaConfrontare& persona,
                                   const DateLuoghi& date, int annoCorrente);

}  // namespace quadrix
