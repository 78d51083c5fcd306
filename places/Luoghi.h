// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the per-row work of a list, and the companion's single commands, need of the place
// database. Text is Windows-1252 in capitals, as the window's fields hold it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calcolo.h"
#include "places/RisolutoreLuoghi.h"
#include "places/Tabelle.h"

namespace quadrix {

class DateLuoghi;

// A place accepted for the computation: fields as stored in the table.
struct LuogoScelto {
    std::string_view Provincia;
    std::string_view Codice;
};

struct Luoghi {
    // The place table, which codes are looked up in.
    const TabellaLocalita& tabella;
    // A place as the place field would accept it: a name, "NOME (PR)" or a code.
    const RisolutoreLuoghi& risolutore;
    // When set, places in time (places/DateLuoghi.h): the notes of a check about the day
    // of birth, and the choice of a place by name on the birth date with its warning.
    const DateLuoghi* date = nullptr;
};

// What the computation of CalcolaCampi says of the place besides the code.
struct NoteLuogo {
    // The warnings, "; " between two, "" for none: the place a text was taken for when it
    // was reached through another name, an abbreviation or "A/B" ("BOZEN: BOLZANO (BZ)"),
    // a place whose code was not in use on the birth date, and a birth date with a
    // four-digit year after today ("data di nascita futura").
    std::string avviso;
    // For a text that may mean several places: the refusal naming them, in the place of the
    // message of a missing place ("Luogo ambiguo: ST. MARTIN. Può essere: ...").
    std::string ambiguo;
};

// The code of a person, with the place resolved by RisolutoreLuoghi::Cerca (on the birth
// date when `luoghi` knows dates); `note` receives what it says of the place.
EsitoCalcolo CalcolaCampi(std::string_view cognome, std::string_view nome, std::string_view sesso,
                          std::string_view data, std::string_view luogo, const Luoghi& luoghi,
                          int annoCorrente, NoteLuogo& note);

// The message of a failed CalcolaCampi: the refusal of an ambiguous place, or the failure's.
std::string_view MessaggioCampi(const EsitoCalcolo& esito, const NoteLuogo& note);

// "NOME (PR)" of every candidate row, ", " between them, each with its code when another
// candidate bears the same name and province.
std::string TestoCandidati(const TabellaLocalita& tabella, const std::vector<std::size_t>& righe);

// The refusal of an ambiguous text: "Luogo ambiguo: TESTO. Può essere: " and the candidates.
std::string TestoAmbiguo(std::string_view testo, const TabellaLocalita& tabella,
                         const std::vector<std::size_t>& candidati);

}  // namespace quadrix
