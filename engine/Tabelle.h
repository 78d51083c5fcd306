// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The fixed tables of the tax code (decree of 23 December 1976) and the small
// text helpers the engine shares. Characters are Windows-1252 bytes.

#include <array>
#include <string_view>

#include "base/Win1252.h"

namespace quadrix {

// Month number (1-12) to letter: TabellaMesi[0] is January.
inline constexpr std::array<char, 12> TabellaMesi = {'A', 'B', 'C', 'D', 'E', 'H',
                                                     'L', 'M', 'P', 'R', 'S', 'T'};

// The month number of a letter, 0 when the letter is in no row.
constexpr int MeseDaLettera(char lettera) {
    for (std::size_t i = 0; i < TabellaMesi.size(); ++i)
        if (TabellaMesi[i] == lettera) return static_cast<int>(i + 1);
    return 0;
}

struct RigaAccento {
    char accentata;
    char semplice;
};
// The 26 accented capitals that fold to a plain capital, in the order they are searched.
inline constexpr std::array<RigaAccento, 26> TabellaAccenti = {{
    {W("À")[0], 'A'}, {W("Á")[0], 'A'}, {W("Â")[0], 'A'}, {W("Ã")[0], 'A'}, {W("Ä")[0], 'A'},
    {W("Å")[0], 'A'}, {W("Ç")[0], 'C'}, {W("È")[0], 'E'}, {W("É")[0], 'E'}, {W("Ê")[0], 'E'},
    {W("Ë")[0], 'E'}, {W("Ì")[0], 'I'}, {W("Í")[0], 'I'}, {W("Î")[0], 'I'}, {W("Ï")[0], 'I'},
    {W("Ñ")[0], 'N'}, {W("Ò")[0], 'O'}, {W("Ó")[0], 'O'}, {W("Ô")[0], 'O'}, {W("Õ")[0], 'O'},
    {W("Ö")[0], 'O'}, {W("Ù")[0], 'U'}, {W("Ú")[0], 'U'}, {W("Û")[0], 'U'}, {W("Ü")[0], 'U'},
    {W("Ý")[0], 'Y'},
}};

struct RigaConversione {
    char chiave;  // '0'-'9' or 'A'-'Z'
    int valore;
};
// Values of the characters in odd positions (1, 3, ... 15) of the check computation.
// A digit has the value of the letter in the same place of the alphabet (0 as A).
inline constexpr std::array<RigaConversione, 36> TabellaDispari = {{
    {'0', 1},  {'1', 0},  {'2', 5},  {'3', 7},  {'4', 9},  {'5', 13}, {'6', 15}, {'7', 17},
    {'8', 19}, {'9', 21}, {'A', 1},  {'B', 0},  {'C', 5},  {'D', 7},  {'E', 9},  {'F', 13},
    {'G', 15}, {'H', 17}, {'I', 19}, {'J', 21}, {'K', 2},  {'L', 4},  {'M', 18}, {'N', 20},
    {'O', 11}, {'P', 3},  {'Q', 6},  {'R', 8},  {'S', 12}, {'T', 14}, {'U', 16}, {'V', 10},
    {'W', 22}, {'X', 25}, {'Y', 24}, {'Z', 23},
}};

// Values of the characters in even positions (2, 4, ... 14).
inline constexpr std::array<RigaConversione, 36> TabellaPari = {{
    {'0', 0},  {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},
    {'8', 8},  {'9', 9},  {'A', 0},  {'B', 1},  {'C', 2},  {'D', 3},  {'E', 4},  {'F', 5},
    {'G', 6},  {'H', 7},  {'I', 8},  {'J', 9},  {'K', 10}, {'L', 11}, {'M', 12}, {'N', 13},
    {'O', 14}, {'P', 15}, {'Q', 16}, {'R', 17}, {'S', 18}, {'T', 19}, {'U', 20}, {'V', 21},
    {'W', 22}, {'X', 23}, {'Y', 24}, {'Z', 25},
}};

// Text with leading and trailing blanks (spaces) removed.
constexpr std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

constexpr bool Cifra(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool Lettera(char c) {
    return c >= 'A' && c <= 'Z';
}

// True for a text of digits "0" to "9" only; false for an empty text.
constexpr bool SoloCifre(std::string_view testo) {
    if (testo.empty()) return false;
    for (char c : testo)
        if (!Cifra(c)) return false;
    return true;
}

}  // namespace quadrix
