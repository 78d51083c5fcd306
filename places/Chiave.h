// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The key a written place is looked up by. Every look-up of a place by name (the window's
// place field and its list, the companion, the lists, the correspondence) compares keys
// made here, so that "FORLI'", "FORLI", "Forlì" and "FORLÌ" are one place wherever they
// are written.
//
// Texts are Windows-1252.

#include <string>
#include <string_view>
#include <vector>

namespace quadrix {

// The key of `testo`: small letters become capitals and accented letters their plain
// letter (È and É are E, Ü is U, ß is SS, Æ is AE); an apostrophe of any kind (' ` ’ ‘ ´),
// a hyphen or dash and a blank (also a tab or a non-breaking blank) all separate words,
// so an apostrophe standing for an accent ("FORLI'") disappears at the end of a word and
// "SANT'ANGELO" equals "SANT ANGELO"; separators are collapsed to one blank, and trimmed.
// Every other character (digits, dots, brackets, the slash) is kept as it is.
std::string ChiaveLuogo(std::string_view testo);
// The same, appended to `uscita`.
void AccodaChiaveLuogo(std::string_view testo, std::string& uscita);

// The keys a key with abbreviations may stand for, the key itself first: at the start of
// a word "S." reads SAN, SANTO, SANTA or SANT ("S. AGATA DE GOTI" is also "SANT AGATA DE
// GOTI"), "SS." reads SANTI and "S.TA" SANTA; a word may follow the dot without a blank
// ("S.GIOVANNI"). A key without abbreviations has itself alone. At most kLettureMassime
// readings are made, the first in that order.
inline constexpr std::size_t kLettureMassime = 64;
std::vector<std::string> LettureAbbreviazioni(std::string chiave);

}  // namespace quadrix
