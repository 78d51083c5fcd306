// SPDX-License-Identifier: EUPL-1.2
#include "fogli/TestoScritto.h"

#include <array>
#include <cstdint>

#include "base/Utf8.h"

namespace quadrix::fogli {
namespace {

// Windows-1252's bytes 0x80-0x9F; 0xFFFD where the code defines none.
constexpr std::array<char32_t, 32> kCp1252Alto = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// utf8::Scrivi returns how many of the four bytes it filled.
void AccodaUtf8(std::string& uscita, char32_t c) {
    char byte[4];
    uscita.append(byte, utf8::Scrivi(c, byte));
}

}  // namespace

// Each pass copies a run of allowed ASCII in one append, then handles the single byte or sequence
// that stopped it.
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
            uscita += "\uFFFD";
            ++i;
            continue;
        }
        char32_t c = 0;
        // A return of 0 means no valid UTF-8 sequence starts at `i`.
        const std::size_t n = utf8::Carattere(testo, i, c);
        if (n == 0) {
            // 0x80–0x9F go through the table; 0xA0–0xFF become the code point of the same value,
            // so a lone 0xE9 is appended as the two bytes of U+00E9.
            AccodaUtf8(uscita, b < 0xA0 ? kCp1252Alto[b - 0x80] : char32_t{b});
            ++i;
            continue;
        }
        // Any other valid sequence is copied as it stands.
        if (c != 0xFFFE && c != 0xFFFF)
            uscita.append(testo, i, n);
        else
            uscita += "\uFFFD";
        i += n;
    }
}

std::size_t ContaControllo(std::string_view testo) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const auto b = static_cast<unsigned char>(testo[i]);
        // Bytes of 0x80 and up are passed over one at a time; only a control below 0x20 or the
        // sequence EF BF BE/BF counts, the third byte masked with 0xFE matching both endings. A
        // stray Windows-1252 byte is not counted, as AccodaTestoPulito converts it rather than
        // replacing it.
        if (b < 0x20) {
            n += b != '\t' && b != '\n' && b != '\r';
        } else if (b == 0xEF && i + 2 < testo.size() &&
                   static_cast<unsigned char>(testo[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(testo[i + 2]) & 0xFE) == 0xBE) {
            ++n;  // U+FFFE, U+FFFF
            // Skips the two trailing bytes of the noncharacter.
            i += 2;
        }
    }
    return n;
}

std::size_t UnitaUtf16(std::string_view testo) {
    std::size_t unita = 0;
    for (std::size_t i = 0; i < testo.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::Carattere(testo, i, c);
        // An invalid byte becomes one Windows-1252 character in AccodaTestoPulito, always inside
        // the BMP, hence one unit.
        if (n == 0) {
            ++unita;
            ++i;
            continue;
        }
        // Code points from U+10000 need a surrogate pair.
        unita += c >= 0x10000 ? 2 : 1;
        i += n;
    }
    return unita;
}

std::size_t LarghezzaTesto(std::string_view testo) {
    std::size_t massima = 0, riga = 0;
    // Counts lead bytes only, skipping continuation bytes; each line feed restarts the count, so
    // "ab\ncde" measures 3.
    for (const char ch : testo) {
        if (ch == '\n') {
            riga = 0;
        } else if (!utf8::Continuazione(static_cast<unsigned char>(ch))) {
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
        // The length comes from the lead byte alone, which holds only for valid UTF-8; a 4-byte
        // sequence is the one case taking two units.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unita += n == 4 ? 2 : 1;
        // `fine` ends at the last character that still leaves one unit for the "…". With massimo 5
        // and "abcdefg": `fine` reaches 4 at the fourth unit, the sixth unit exceeds 5, and the
        // result is "abcd…", 5 units.
        if (unita <= massimo - 1) fine = i + n;  // room left for the "…"
        if (unita > massimo) {
            testo.resize(fine);
            testo += "\u2026";
            return true;
        }
        i += n;
    }
    // Reached when the bytes outnumber `massimo` but the units do not, as "ééé" (6 bytes, 3 units)
    // with massimo 3.
    return false;
}

}  // namespace quadrix::fogli
