// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Well-formed UTF-8, the one rule for every reader of it: a lead byte C2-DF, E0-EF or F0-F4
// followed by one, two or three continuation bytes, with no overlong form, no surrogate
// and nothing above U+10FFFF. The bounds of the byte after the lead say it all (E0 A0-BF,
// ED 80-9F, F0 90-BF, F4 80-8F), so a text can be checked byte by byte, in pieces.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quadrix::utf8 {

// What a byte at the start of a character asks of the bytes after it.
struct Inizio {
    std::uint8_t Seguenti = 0;  // continuation bytes; 0 for ASCII
    bool Valido = true;         // false for a byte that starts no character
    // The range of the first continuation byte (the others are 80-BF).
    std::uint8_t Minimo = 0x80, Massimo = 0xBF;
};

constexpr Inizio InizioDi(unsigned char b) {
    if (b < 0x80) return {};
    if (b >= 0xC2 && b <= 0xDF) return {1};
    if (b >= 0xE0 && b <= 0xEF)
        return {2, true, b == 0xE0 ? std::uint8_t{0xA0} : std::uint8_t{0x80},
                b == 0xED ? std::uint8_t{0x9F} : std::uint8_t{0xBF}};
    if (b >= 0xF0 && b <= 0xF4)
        return {3, true, b == 0xF0 ? std::uint8_t{0x90} : std::uint8_t{0x80},
                b == 0xF4 ? std::uint8_t{0x8F} : std::uint8_t{0xBF}};
    return {0, false};
}

constexpr bool Continuazione(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed character at s[i] (i < s.size()), its code point in `cp`;
// 0 when none starts there (a stray byte, a sequence cut short or malformed).
constexpr std::size_t Carattere(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const Inizio inizio = InizioDi(b0);
    if (!inizio.Valido) return 0;
    const std::size_t lunghezza = std::size_t{inizio.Seguenti} + 1;
    if (lunghezza > s.size() - i) return 0;
    constexpr unsigned char kMaschera[] = {0x7F, 0x1F, 0x0F, 0x07};
    char32_t v = b0 & kMaschera[inizio.Seguenti];
    for (std::size_t k = 1; k < lunghezza; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (b < inizio.Minimo || b > inizio.Massimo) : !Continuazione(b)) return 0;
        v = (v << 6) | (b & 0x3Fu);
    }
    cp = v;
    return lunghezza;
}

// Reads the character at s[i] (i < s.size()) and moves i past it. A malformed sequence
// gives U+FFFD and is passed over as one: its lead byte (C0-F4) with the continuation bytes
// after it, as many as that byte announces and as far as there are; any other stray
// byte alone.
constexpr char32_t Leggi(std::string_view s, std::size_t& i) {
    char32_t cp = 0;
    if (const std::size_t n = Carattere(s, i, cp)) {
        i += n;
        return cp;
    }
    const auto b0 = static_cast<unsigned char>(s[i++]);
    int seguenti = b0 > 0xF4 ? 0 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    for (; seguenti > 0 && i < s.size() && Continuazione(static_cast<unsigned char>(s[i]));
         --seguenti)
        ++i;
    return 0xFFFD;
}

// Writes the code point `cp` (up to U+10FFFF) at `out`, room for four bytes; returns the
// bytes written.
constexpr std::size_t Scrivi(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Tells whether a text, given in pieces, is well-formed UTF-8; runs of ASCII go by eight
// and 32 bytes at a time.
class Validatore {
public:
    // False once the text so far cannot be UTF-8.
    bool Aggiungi(std::string_view testo);
    // Whether the whole text is UTF-8, with no sequence left open.
    bool Valido() const { return m_valido && m_seguenti == 0; }

private:
    bool m_valido = true;
    int m_seguenti = 0;                               // continuation bytes still expected
    unsigned char m_minimo = 0x80, m_massimo = 0xBF;  // the range of the next one
};

// Whether the whole of `testo` is well-formed UTF-8.
bool Valido(std::string_view testo);

}  // namespace quadrix::utf8
