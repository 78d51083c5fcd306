// SPDX-License-Identifier: EUPL-1.2
#include "places/Chiave.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace quadrix {

namespace {

// What each byte becomes in a key: its capital without accent (one or two letters), a
// separator, or itself.
struct Piega {
    std::array<char, 2> lettere{};  // second 0 when one
    bool separa = false;
};

constexpr std::array<Piega, 256> TabellaPieghe() {
    std::array<Piega, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b].lettere[0] = static_cast<char>(b);
    for (char c = 'a'; c <= 'z'; ++c)
        t[static_cast<unsigned char>(c)].lettere[0] = static_cast<char>(c - 'a' + 'A');
    struct Regola {
        std::string_view byte;
        std::string_view lettere;
    };
    constexpr std::array<Regola, 14> kRegole = {{
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xAA", "A"},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "E"},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "I"},
        {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\xBA", "O"},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", "U"},
        {"\xDD\xFD\xFF\x9F", "Y"},
        {"\xC7\xE7", "C"},
        {"\xD1\xF1", "N"},
        {"\xD0\xF0", "D"},
        {"\x8A\x9A", "S"},
        {"\x8E\x9E", "Z"},
        {"\xC6\xE6", "AE"},
        {"\x8C\x9C", "OE"},
        {"\xDF", "SS"},
    }};
    for (const Regola& r : kRegole)
        for (char c : r.byte) {
            Piega& p = t[static_cast<unsigned char>(c)];
            p.lettere[0] = r.lettere[0];
            p.lettere[1] = r.lettere.size() > 1 ? r.lettere[1] : '\0';
        }
    // Apostrophes ' ` ‘ ’ ´, hyphen, en and em dash, blank, tab, non-breaking blank.
    for (char c : std::string_view("'`\x91\x92\xB4-\x96\x97 \t\xA0"))
        t[static_cast<unsigned char>(c)].separa = true;
    return t;
}

constexpr std::array<Piega, 256> kPieghe = TabellaPieghe();

// The readings of the abbreviation at the start of `parola`, with how many bytes it takes
// (the dot included); none when the word is no abbreviation.
struct Abbreviazione {
    std::size_t lunghezza = 0;
    std::span<const std::string_view> letture;
};

Abbreviazione AbbreviazioneIn(std::string_view parola) {
    static constexpr std::array<std::string_view, 1> kSanta = {"SANTA"};
    static constexpr std::array<std::string_view, 1> kSanti = {"SANTI"};
    static constexpr std::array<std::string_view, 4> kSan = {"SAN", "SANTO", "SANTA", "SANT"};
    if (parola.starts_with("S.TA")) return {4, kSanta};
    if (parola.starts_with("SS.")) return {3, kSanti};
    if (parola.starts_with("S.")) return {2, kSan};
    return {};
}

}  // namespace

std::string ChiaveLuogo(std::string_view testo) {
    std::string chiave;
    AccodaChiaveLuogo(testo, chiave);
    return chiave;
}

void AccodaChiaveLuogo(std::string_view testo, std::string& uscita) {
    const std::size_t inizio = uscita.size();
    // At most two letters a byte; written in place, then cut to what was written.
    uscita.resize(inizio + 2 * testo.size());
    char* const primo = uscita.data() + inizio;
    char* fine = primo;
    bool separa = false;
    for (char c : testo) {
        const Piega& p = kPieghe[static_cast<unsigned char>(c)];
        if (p.separa) {
            separa = fine != primo;
            continue;
        }
        if (separa) *fine++ = ' ';
        separa = false;
        *fine++ = p.lettere[0];
        if (p.lettere[1]) *fine++ = p.lettere[1];
    }
    uscita.resize(static_cast<std::size_t>(fine - uscita.data()));
}

std::vector<std::string> LettureAbbreviazioni(std::string chiave) {
    // Every abbreviation has its dot: most keys are their only reading.
    if (chiave.find('.') == std::string::npos) return {std::move(chiave)};
    std::vector<std::string> letture{std::string()};
    bool abbreviata = false;
    std::size_t i = 0;
    while (i < chiave.size()) {
        const bool inizioParola = i == 0 || chiave[i - 1] == ' ';
        const Abbreviazione a = inizioParola ? AbbreviazioneIn(chiave.substr(i)) : Abbreviazione{};
        if (a.letture.empty()) {
            for (std::string& l : letture) l.push_back(chiave[i]);
            ++i;
            continue;
        }
        abbreviata = true;
        i += a.lunghezza;
        // A word right after the dot ("S.GIOVANNI") is a word of its own.
        const bool blank = i < chiave.size() && chiave[i] != ' ';
        std::vector<std::string> nuove;
        for (const std::string& l : letture)
            for (std::string_view lettura : a.letture) {
                if (nuove.size() == kLettureMassime) break;
                std::string n = l;
                n.append(lettura);
                if (blank) n.push_back(' ');
                nuove.push_back(std::move(n));
            }
        letture = std::move(nuove);
    }
    std::vector<std::string> tutte{std::move(chiave)};
    if (!abbreviata) return tutte;
    for (std::string& l : letture) {
        if (tutte.size() == kLettureMassime) break;
        tutte.push_back(std::move(l));
    }
    return tutte;
}

}  // namespace quadrix
