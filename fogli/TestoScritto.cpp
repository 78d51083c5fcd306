// SPDX-License-Identifier: EUPL-1.2
#include "fogli/TestoScritto.h"

#include <array>
#include <cstdint>

namespace quadrix::fogli {
namespace {

// Windows-1252's bytes 0x80-0x9F; 0xFFFD where the code defines none.
constexpr std::array<char32_t, 32> kCp1252Alto = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void AccodaUtf8(std::string& uscita, char32_t c) {
    if (c < 0x80) {
        uscita.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        uscita.push_back(static_cast<char>(0xC0 | (c >> 6)));
        uscita.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        uscita.push_back(static_cast<char>(0xE0 | (c >> 12)));
        uscita.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        uscita.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        uscita.push_back(static_cast<char>(0xF0 | (c >> 18)));
        uscita.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        uscita.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        uscita.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool Continuazione(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `s[i]` (a byte of 0x80 or more), 0 when
// there is none; its character in `c`.
std::size_t SequenzaUtf8(std::string_view s, std::size_t i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t resto = s.size() - i;
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (resto < 2 || !Continuazione(b(1))) return 0;
        c = (char32_t{b0} & 0x1F) << 6 | (b(1) & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (resto < 3 || !Continuazione(b(1)) || !Continuazione(b(2))) return 0;
        if (b0 == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (b0 == 0xED && b(1) >= 0xA0) return 0;  // surrogate
        c = (char32_t{b0} & 0x0F) << 12 | char32_t{b(1) & 0x3Fu} << 6 | (b(2) & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (resto < 4 || !Continuazione(b(1)) || !Continuazione(b(2)) || !Continuazione(b(3)))
            return 0;
        if (b0 == 0xF0 && b(1) < 0x90) return 0;   // overlong
        if (b0 == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
        c = (char32_t{b0} & 0x07) << 18 | char32_t{b(1) & 0x3Fu} << 12 |
            char32_t{b(2) & 0x3Fu} << 6 | (b(3) & 0x3F);
        return 4;
    }
    return 0;
}

}  // namespace

void AccodaTestoPulito(std::string& uscita, std::string_view testo) {
    std::size_t i = 0;
    while (i < testo.size()) {
        // The common run: printable ASCII, tab, line feed, carriage return.
        std::size_t j = i;
        while (j < testo.size()) {
            const auto b = static_cast<unsigned char>(testo[j]);
            if (b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r')) break;
            ++j;
        }
        uscita.append(testo, i, j - i);
        i = j;
        if (i == testo.size()) break;
        const auto b = static_cast<unsigned char>(testo[i]);
        if (b < 0x80) {  // a control character XML forbids
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = SequenzaUtf8(testo, i, c);
        if (n == 0) {
            AccodaUtf8(uscita, b < 0xA0 ? kCp1252Alto[b - 0x80] : char32_t{b});
            ++i;
            continue;
        }
        if (c != 0xFFFE && c != 0xFFFF) uscita.append(testo, i, n);
        i += n;
    }
}

std::size_t LarghezzaTesto(std::string_view testo) {
    std::size_t massima = 0, riga = 0;
    for (const char ch : testo) {
        if (ch == '\n') {
            riga = 0;
        } else if (!Continuazione(static_cast<unsigned char>(ch))) {
            if (++riga > massima) massima = riga;
        }
    }
    return massima;
}

bool TagliaTesto(std::string& testo, std::size_t massimo) {
    // Every byte is at most one UTF-16 unit: a short text needs no counting.
    if (testo.size() <= massimo) return false;
    std::size_t unita = 0, fine = 0;  // units so far; where the text is cut
    for (std::size_t i = 0; i < testo.size();) {
        const auto b = static_cast<unsigned char>(testo[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unita += n == 4 ? 2 : 1;
        if (unita <= massimo - 1) fine = i + n;  // room left for the "…"
        if (unita > massimo) {
            testo.resize(fine);
            testo += "\u2026";
            return true;
        }
        i += n;
    }
    return false;
}

}  // namespace quadrix::fogli
