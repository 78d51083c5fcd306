// SPDX-License-Identifier: EUPL-1.2
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadrix::utf8 {
namespace {

TEST(ValidatoreUtf8, AcceptsOnlyWellFormedUtf8) {
    const struct {
        std::string testo;
        bool valido;
    } casi[] = {
        {"plain ASCII, long enough for the eight-byte steps", true},
        {"D\xE2\x80\x99"
         "AMICO",
         true},                      // D’AMICO
        {"NICOL\xC3\x92", true},     // NICOLÒ
        {"\xF0\x9F\x98\x80", true},  // an emoji
        {"NICOL\xD2", false},        // NICOLÒ in Windows-1252
        {"D\x92"
         "AMICO",
         false},                                         // D’AMICO in Windows-1252
        {"\xC0\xAF", false},                             // an overlong slash
        {"\xED\xA0\x80", false},                         // a surrogate
        {"\xF4\x90\x80\x80", false},                     // above U+10FFFF
        {"\xE2\x80", false},                             // cut short
        {std::string(70, 'a') + "NICOL\xC3\x92", true},  // past the 32-byte steps
        {std::string(70, 'a') + "NICOL\xD2", false},
        {std::string(33, 'a') + "\xD2" + std::string(40, 'a'), false},
    };
    for (const auto& c : casi) {
        Validatore v;
        v.Aggiungi(c.testo);
        EXPECT_EQ(v.Valido(), c.valido) << c.testo;
        Validatore aPezzi;  // the same text one byte at a time
        for (char b : c.testo) aPezzi.Aggiungi(std::string_view(&b, 1));
        EXPECT_EQ(aPezzi.Valido(), c.valido) << c.testo;
        EXPECT_EQ(Valido(c.testo), c.valido) << c.testo;
    }
}

// The decoder of one character, at the edges of each length and of each rule.
TEST(Utf8, DecodesOneWellFormedCharacter) {
    const struct {
        std::string testo;
        std::size_t lunghezza;  // 0: no character
        char32_t cp;
    } casi[] = {
        {"A", 1, U'A'},
        {std::string(1, '\0'), 1, 0},
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC3\x92rest", 2, 0xD2},   // only the first character
        {"\x80", 0, 0},              // a continuation byte alone
        {"\xC1\xBF", 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0},      // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        {"\xC3", 0, 0},  // cut short
        {"\xE2\x82", 0, 0},
        {"\xE2\x82"
         "A",
         0, 0},  // not continued
        {"\xF0\x9F\x98"
         "A",
         0, 0},
    };
    for (const auto& c : casi) {
        char32_t cp = 0;
        EXPECT_EQ(Carattere(c.testo, 0, cp), c.lunghezza) << c.testo;
        if (c.lunghezza != 0) {
            EXPECT_EQ(cp, c.cp) << c.testo;
        }
    }
}

// The writer gives the shortest form, which the decoder reads back.
TEST(Utf8, WritesTheShortestFormOfACodePoint) {
    const struct {
        char32_t cp;
        std::string_view byte;
    } casi[] = {
        {0, std::string_view("\0", 1)},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : casi) {
        char byte[4] = {};
        const std::size_t n = Scrivi(c.cp, byte);
        EXPECT_EQ(std::string_view(byte, n), c.byte) << static_cast<std::uint32_t>(c.cp);
        char32_t letto = 0;
        EXPECT_EQ(Carattere(std::string_view(byte, n), 0, letto), n);
        EXPECT_EQ(letto, c.cp);
    }
}

// Reading on through malformed text: each malformed sequence is one U+FFFD, passed over
// with the continuation bytes its lead byte announces.
TEST(Utf8, ReadsMalformedSequencesAsOneReplacementEach) {
    const struct {
        std::string testo;
        std::vector<char32_t> letti;
    } casi[] = {
        {"a\xC3\x92z", {U'a', 0xD2, U'z'}},
        {"\xC0\xAF"
         "a",
         {0xFFFD, U'a'}},  // overlong: both bytes go
        {"\xE0\x80\x80"
         "a",
         {0xFFFD, U'a'}},  // overlong of three
        {"\xED\xA0\x80"
         "a",
         {0xFFFD, U'a'}},  // surrogate
        {"\xF4\x90\x80\x80"
         "a",
         {0xFFFD, U'a'}},  // above U+10FFFF
        {"\xE2\x82"
         "a",
         {0xFFFD, U'a'}},                  // cut short by a letter
        {"\xE2\x82", {0xFFFD}},            // cut short by the end
        {"\x80\x80", {0xFFFD, 0xFFFD}},    // stray continuations
        {"\xF5\x80", {0xFFFD, 0xFFFD}},    // no lead byte
        {"\xC3\x92\x80", {0xD2, 0xFFFD}},  // one continuation too many
        {"\xEF\xBF\xBD", {0xFFFD}},        // U+FFFD itself
    };
    for (const auto& c : casi) {
        std::vector<char32_t> letti;
        for (std::size_t i = 0; i < c.testo.size();) letti.push_back(Leggi(c.testo, i));
        EXPECT_EQ(letti, c.letti) << c.testo;
    }
}

// The streaming check and the decoder follow one rule: a text is valid exactly when it
// decodes character by character to its end. Every byte pair, and every lead byte with
// continuation bytes at the edges of their ranges.
TEST(Utf8, ValidatorAndDecoderAgree) {
    const auto decodifica = [](std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            char32_t cp = 0;
            const std::size_t n = Carattere(s, i, cp);
            if (n == 0) return false;
            i += n;
        }
        return true;
    };
    const auto prova = [&](const std::string& s) {
        Validatore v;
        v.Aggiungi(s);
        EXPECT_EQ(v.Valido(), decodifica(s)) << testing::PrintToString(s);
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) prova({static_cast<char>(a), static_cast<char>(b)});
    const unsigned char bordi[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                   0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF4, 0xFF};
    for (int a = 0xC0; a < 256; ++a)
        for (unsigned char b : bordi)
            for (unsigned char c : bordi)
                for (unsigned char d : bordi)
                    prova({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                           static_cast<char>(d)});
}

}  // namespace
}  // namespace quadrix::utf8
