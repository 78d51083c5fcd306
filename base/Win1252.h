// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Windows-1252, the single-byte text of the engine, the place tables and the lists.
// The program's own texts are written in UTF-8 in the sources and turned into
// Windows-1252 at compile time by W(); a character outside the code page is a
// compile error. UTF-8 from outside is converted at run time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace quadrix {

namespace win1252 {

// Code points of the bytes 0x80-0x9F; the five bytes the code page leaves
// undefined keep their own value (U+0081 and so on), as Windows does.
inline constexpr std::array<char32_t, 32> kAlti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a code point, or -1 when the code page has none.
constexpr int Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kAlti.size(); ++i)
        if (kAlti[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

constexpr char32_t CodePoint(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) ? kAlti[b - 0x80u] : char32_t{b};
}

// Reads one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a malformed one
// (utf8::Leggi).
constexpr char32_t LeggiUtf8(std::string_view s, std::size_t& i) {
    return utf8::Leggi(s, i);
}

template <std::size_t N>
struct Letterale {
    std::array<char, N> dati{};
    std::size_t lunghezza = 0;
    constexpr std::string_view view() const { return {dati.data(), lunghezza}; }
    constexpr operator std::string_view() const { return view(); }
    constexpr char operator[](std::size_t i) const { return dati[i]; }
    std::string str() const { return std::string(view()); }
};

}  // namespace win1252

// A program text written in UTF-8, as Windows-1252 bytes. Use it for a constant
// with static storage: `inline constexpr auto kTesto = W("è errato");`
template <std::size_t N>
consteval win1252::Letterale<N> W(const char (&utf8)[N]) {
    win1252::Letterale<N> r;
    const std::string_view s(utf8, N - 1);
    std::size_t i = 0;
    while (i < s.size()) {
        const int b = win1252::Byte(win1252::LeggiUtf8(s, i));
        if (b < 0) throw "character outside Windows-1252";
        r.dati[r.lunghezza++] = static_cast<char>(b);
    }
    return r;
}

// UTF-8 to Windows-1252. A character the code page lacks, or a malformed
// sequence, becomes `sostituto`.
std::string Utf8InWin1252(std::string_view utf8, char sostituto = '?');
// True when every byte is below 0x80, so both encodings agree.
bool SoloAscii(std::string_view s);
std::string Win1252InUtf8(std::string_view testo);
void AccodaWin1252InUtf8(std::string_view testo, std::string& uscita);

// The capital of a Windows-1252 character, as Windows turns typed text into
// capitals: a-z, the accented small letters, š œ ž ÿ. ß and µ stay as they are.
constexpr char Maiuscola(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    switch (b) {
        case 0x9A:
            return static_cast<char>(0x8A);
        case 0x9C:
            return static_cast<char>(0x8C);
        case 0x9E:
            return static_cast<char>(0x8E);
        case 0xFF:
            return static_cast<char>(0x9F);
        default:
            return c;
    }
}
// The small letter of a Windows-1252 capital, the inverse of Maiuscola on its capitals;
// other characters stay.
constexpr char Minuscola(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    switch (b) {
        case 0x8A:
            return static_cast<char>(0x9A);
        case 0x8C:
            return static_cast<char>(0x9C);
        case 0x8E:
            return static_cast<char>(0x9E);
        case 0x9F:
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}
namespace win1252 {
constexpr std::array<char, 256> TabellaMaiuscole() {
    std::array<char, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = Maiuscola(static_cast<char>(b));
    return t;
}
inline constexpr std::array<char, 256> kMaiuscole = TabellaMaiuscole();
}  // namespace win1252

std::string Maiuscole(std::string_view testo);

}  // namespace quadrix
