// SPDX-License-Identifier: EUPL-1.2
#include "tools/Abbreviazione.h"

#include <array>
#include <vector>

#include "base/Win1252.h"

namespace quadrix {

namespace {

// A conventional word and its abbreviation, which replaces the whole word only when it matches
// exactly.
struct Convenzionale {
    std::string_view parola;
    std::string_view abbreviazione;
};
constexpr std::array<Convenzionale, 13> kConvenzionali = {{
    {"SANTO", "S."},
    {"SANTA", "S."},
    {"SAN", "S."},
    {"SAINT", "ST."},
    {"MONTE", "M."},
    {"MAGGIORE", "MAGG."},
    {"SUPERIORE", "SUP."},
    {"INFERIORE", "INF."},
    {"REPUBBLICA", "REP."},
    {"FEDERALE", "FED."},
    {"SOCIALISTA", "SOC."},
    {"DEMOCRATICA", "DEM."},
    {"POPOLARE", "POP."},
}};

// Letters a shortened word keeps at least.
constexpr std::size_t kLettereMinime = 3;

// A word is a run of letters (and digits); blanks, apostrophes, hyphens, brackets, '='
// and dots are kept as they are between words. So "(ISOLE)=STATI" is two words, and a cut
// keeps the closing bracket of a shortened last word.
constexpr bool Separatore(char c) {
    // The cast makes bytes from 0x80 up compare as positive values; the listed high bytes and the
    // range from 0xC0 count as letters, so they stay inside a word.
    const auto b = static_cast<unsigned char>(c);
    const bool lettera = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                         (b >= '0' && b <= '9') || b == 0x8A || b == 0x8C || b == 0x8E ||
                         b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F ||
                         (b >= 0xC0 && b != 0xD7 && b != 0xF7);
    return !lettera;
}

// Only capitals count: lowercase letters and other bytes are not consonants, except the four
// capitals in kAltre.
bool Consonante(char c) {
    if (c >= 'A' && c <= 'Z') return std::string_view("AEIOU").find(c) == std::string_view::npos;
    static constexpr auto kAltre = W("ÇÑŠŽ");
    return kAltre.view().find(c) != std::string_view::npos;
}

// abbreviata marks a word already replaced or cut, so it is never shortened a second time.
struct Pezzo {
    std::string testo;
    bool parola = false;
    bool abbreviata = false;
};

// Each separator becomes its own piece, and consecutive letters build one word; "(ISOLE)=STATI"
// gives "(", "ISOLE", ")", "=" and "STATI".
std::vector<Pezzo> Pezzi(std::string_view nome) {
    std::vector<Pezzo> pezzi;
    for (char c : nome) {
        if (Separatore(c)) {
            pezzi.push_back({std::string(1, c), false, false});
        } else {
            if (pezzi.empty() || !pezzi.back().parola) pezzi.push_back({"", true, false});
            pezzi.back().testo.push_back(c);
        }
    }
    return pezzi;
}

std::size_t Lunghezza(const std::vector<Pezzo>& pezzi) {
    std::size_t n = 0;
    for (const auto& p : pezzi) n += p.testo.size();
    return n;
}

std::string Unisci(const std::vector<Pezzo>& pezzi) {
    std::string s;
    for (const auto& p : pezzi) s += p.testo;
    return s;
}

}  // namespace

std::string AbbreviaNome(std::string_view nome, std::size_t massimo) {
    if (nome.size() <= massimo) return std::string(nome);
    auto pezzi = Pezzi(nome);
    std::vector<std::size_t> parole;  // positions of the words in pezzi
    for (std::size_t i = 0; i < pezzi.size(); ++i)
        if (pezzi[i].parola) parole.push_back(i);

    std::size_t lunghezza = nome.size();
    // k counts down from the last word and stops before index 0, so the first word is never
    // replaced; the loop also ends as soon as the name fits.
    for (std::size_t k = parole.size(); k-- > 1 && lunghezza > massimo;) {
        Pezzo& p = pezzi[parole[k]];
        for (const auto& [parola, abbreviazione] : kConvenzionali) {
            if (p.testo == parola) {
                p.testo = abbreviazione;
                p.abbreviata = true;
                lunghezza = Lunghezza(pezzi);
                break;
            }
        }
    }

    while (lunghezza > massimo) {
        Pezzo* piuLunga = nullptr;
        // Starts at k = 1 so the first word is skipped; the >= makes the last of several equally
        // long words win.
        for (std::size_t k = 1; k < parole.size(); ++k) {
            Pezzo& p = pezzi[parole[k]];
            // Cutting to 3 letters and a dot has to save at least one character.
            if (p.abbreviata || p.testo.size() < kLettereMinime + 2) continue;
            if (!piuLunga || p.testo.size() >= piuLunga->testo.size()) piuLunga = &p;
        }
        if (!piuLunga)
            throw NomeNonAbbreviabile("cannot shorten \"" + Win1252InUtf8(nome) + "\" to " +
                                      std::to_string(massimo) + " characters");
        const std::size_t eccesso = lunghezza - massimo;
        const std::size_t larghezza = piuLunga->testo.size();
        // Keeps enough letters to save the excess plus one for the dot, but never fewer than
        // three. Example: 37 characters, limit 34, longest word "PROVINCIALE" (11): 11 > 3 + 1 +
        // 3, so 7 letters stay, "PROVINC" ends in a consonant, and "PROVINC." brings the name down
        // to 34.
        std::size_t tenute =
            larghezza > eccesso + 1 + kLettereMinime ? larghezza - eccesso - 1 : kLettereMinime;
        while (tenute > kLettereMinime && !Consonante(piuLunga->testo[tenute - 1])) --tenute;
        // If the three-letter floor saves less than the excess, the outer loop runs again on the
        // next longest word.
        piuLunga->testo.resize(tenute);
        piuLunga->testo.push_back('.');
        piuLunga->abbreviata = true;
        lunghezza = Lunghezza(pezzi);
    }
    return Unisci(pezzi);
}

}  // namespace quadrix
