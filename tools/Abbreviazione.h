// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Shortening of the place names that do not fit the 34 characters of a record.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quadrix {

class NomeNonAbbreviabile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `nome` (Windows-1252 capitals) unchanged when it has at most `massimo` characters.
// Otherwise, with words being the runs of letters (blanks, apostrophes, hyphens, brackets
// and other signs stay where they are):
// 1. from the last word backwards, never the first word, the conventional words become
//    their abbreviations (SANTO/SANTA/SAN S., SAINT ST., MONTE M., MAGGIORE MAGG.,
//    SUPERIORE SUP., INFERIORE INF., REPUBBLICA REP., FEDERALE FED., SOCIALISTA SOC.,
//    DEMOCRATICA DEM., POPOLARE POP.), stopping as soon as the name fits;
// 2. while still too long, the longest word not yet abbreviated (not the first; the last
//    of equals) is cut just enough, after a consonant where the cut can move left,
//    keeping at least 3 letters, and gets a final dot.
// No word is dropped. Raises NomeNonAbbreviabile when no word is left to shorten.
std::string AbbreviaNome(std::string_view nome, std::size_t massimo);

}  // namespace quadrix
