// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Turning the place lists (places.csv, aggregations.csv, validity.csv and aliases.csv,
// UTF-8) into the data files of places/Formato.h. The output depends only on the input:
// the same lists give the same bytes.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quadrix {

// Input that cannot become data files; the message names the file and the line.
class ErroreDati : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FileLuoghi {
    std::string Localita;      // WxDllclt0.xde
    std::string Aggregazioni;  // WxDllslap.xde
    std::string Variazioni;    // WxDllclt1.xde
    std::string Validita;      // WxDllclt2.xde; empty when no validity list was given
    std::string Alias;         // WxDllclt3.xde; empty when no alias list was given
    std::string Manifesto;     // WxDllsum.txt: the size and CRC-32 of the files written
};

// places.csv has the header name,province,code,kind,new_name,new_province,new_code;
// aggregations.csv name,province,code,new_name,new_province,new_code. Every text is
// converted to Windows-1252 and names longer than 34 characters are abbreviated
// (AbbreviaNome). The place rows are sorted by their blank-padded 34-character names in
// byte order; among equal names the place that exists today (blank kind) comes first,
// then the others by province, then code and kind. The history file has one record per
// place row in the same order, blank for the rows without a story. The aggregation rows
// are sorted by name, keeping the input order among equal names.
//
// Raises ErroreDati for a malformed CSV, a wrong header or field count, a character
// outside Windows-1252, a kind other than blank, O, V, A or P, a province longer than 2
// or a code longer than 4 characters, a name that cannot be abbreviated, and an
// aggregation row whose place is not a "P" row of places.csv.
//
// validity.csv, when given, has the header name,province,code,valid_from,valid_to: one line
// per period in force of a places.csv row (same name, province and code), ISO dates, both
// ends included, valid_from empty when the start is not known, valid_to empty while in
// force. The validity file has one record per period, ordered by place row and first day.
// Raises ErroreDati also for a line whose place is no row of places.csv, a date that is not
// an existing day written YYYY-MM-DD, a period that ends before it starts, and two periods
// of one row that overlap.
//
// aliases.csv, when given, has the header alias,code,kind,source: another name people write
// for a place, the code it leads to, its kind ("altra lingua", "nome comune", "inglese" or
// "nome italiano"; the source is not kept). The alias file has one record per line, with
// Riga kAliasOgniRiga, and one of kind kAliasNomeIntero per place row whose name was
// abbreviated: its whole name, its code and its row. Names are blank-padded to 50
// characters; the records are sorted by name in byte order, then code, kind and row.
// Raises ErroreDati also for an alias line of a wrong kind, of a code that no places.csv
// row has, with a name that is empty, begins with a blank or is longer than 50 characters
// (a shortened place name too), or that repeats the name and code of an earlier line; and
// when there would be no record at all (a file the loaders refuse).
//
// The manifest names the place, aggregation and history files, and the validity and alias
// files when their lists were given (ManifestoDi).
FileLuoghi CompilaLuoghi(std::string_view placesCsv, std::string_view aggregationsCsv,
                         std::optional<std::string_view> validityCsv = std::nullopt,
                         std::optional<std::string_view> aliasesCsv = std::nullopt);

// The manifest (places/Manifesto.h) of the files in `file`: the validity file is named
// only with `conValidita`, the alias file only with `conAlias`.
std::string ManifestoDi(const FileLuoghi& file, bool conValidita, bool conAlias);

}  // namespace quadrix
