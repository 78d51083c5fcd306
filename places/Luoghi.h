// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the per-row work of a list, and the companion's single commands, need of the place
// database. Text is Windows-1252 in capitals, as the window's fields hold it.

#include <optional>
#include <string>
#include <string_view>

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

// The code of a person, with the place resolved as the place field would (on the birth
// date when `luoghi` knows dates). `avviso` receives the warning of a place not in use on
// the birth date, "" for none.
EsitoCalcolo CalcolaCampi(std::string_view cognome, std::string_view nome, std::string_view sesso,
                          std::string_view data, std::string_view luogo, const Luoghi& luoghi,
                          int annoCorrente, std::string& avviso);

}  // namespace quadrix
