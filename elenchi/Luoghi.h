// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the per-row work of a list, and the companion's single commands, need of the place
// database. Text is Windows-1252 in capitals, as the window's fields hold it.

#include <functional>
#include <optional>
#include <string_view>

#include "engine/Luogo.h"

namespace quadrix::elenchi {

class DateLuoghi;

// A place accepted for the computation: fields as stored in the table.
struct LuogoScelto {
    std::string_view Provincia;
    std::string_view Codice;
};

struct Luoghi {
    const RicercaLuogo& perCodice;
    // A place as the place field would accept it: a name, "NOME (PR)" or a code.
    // The text is Windows-1252 in capitals, trimmed.
    std::function<std::optional<LuogoScelto>(std::string_view)> risolvi;
    // When set, places in time (elenchi/DateLuoghi.h): the notes of a check about the day
    // of birth, and the choice of a place by name on the birth date with its warning.
    const DateLuoghi* date = nullptr;
};

}  // namespace quadrix::elenchi
