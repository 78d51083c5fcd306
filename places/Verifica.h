// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A check of the place tables as a whole, for a program that must not work on a
// damaged or incomplete set of data files. Loading alone accepts what it can read (a
// record cut short is completed with blanks, a missing file leaves a table empty); this
// check finds what such files leave behind.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "places/Record.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

// The file whose table is found wrong.
enum class FileDati { Localita, Aggregazioni, Variazioni, Validita, Alias };

struct DifettoDati {
    FileDati File;
    std::string Motivo;  // what is wrong, in Italian, plain ASCII; records counted from 1
};

// The first fault of the tables, or nothing when they agree:
// - the place table has rows, each with a name, a code of a capital and three digits and
//   a known history letter (blank, O, V, A, P), in the order of their names;
// - the history holds one record per place row (the shorter file is named);
// - each aggregation row repeats a place row of letter P and names a well-formed code,
//   in the order of the names, and every P place has aggregation rows;
// - the history has a well-formed code for every place renamed, moved or merged
//   (letters O, V, A).
std::optional<DifettoDati> VerificaTabelle(const TabellaLocalita& localita,
                                           const TabellaAggregazioni& aggregazioni,
                                           std::span<const Variazione> variazioni);

// The first fault of a validity table read from its file, against the place table it
// belongs to, or nothing when it is sound; an empty table (no file) is sound. Every place
// row has at least one period (the file covers the whole table, so one cut short leaves
// rows without), no period names a row beyond the table, every known day exists, and the
// periods of a row run forward: each starts no later than it ends and after the previous
// one ended.
std::optional<DifettoDati> VerificaValidita(const TabellaLocalita& localita,
                                            const TabellaValidita& validita);

// The first fault of an alias table read from its file, against the place table it leads
// to, or nothing when it is sound; an empty table (no file) is sound. Every record has a
// name, in the order of the names, and one of the five kinds; its code is the code of at
// least one place row; a whole name (kAliasNomeIntero) names a row of the table with that
// code, every other kind names no row (kAliasOgniRiga).
std::optional<DifettoDati> VerificaAlias(const TabellaLocalita& localita,
                                         const TabellaAlias& alias);

}  // namespace quadrix
