// SPDX-License-Identifier: EUPL-1.2
#include "base/Win1252.h"

#include <gtest/gtest.h>

namespace quadrix {
namespace {

TEST(Win1252, RoundTripsEveryByte) {
    std::string tutti;
    // All 256 byte values in order, so one round trip through UTF-8 and back covers every position
    // of the code page, control bytes included.
    for (int b = 0; b < 256; ++b) tutti.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8InWin1252(Win1252InUtf8(tutti)), tutti);
}

TEST(Win1252, ConvertsTheProgramsOwnCharacters) {
    EXPECT_EQ(Utf8InWin1252("AGLIÈ n° € ’"), "AGLI\xC8 n\xB0 \x80 \x92");
    EXPECT_EQ(Win1252InUtf8("AGLI\xC8"), "AGLIÈ");
    // Long runs of ASCII with other characters between and after them.
    EXPECT_EQ(Win1252InUtf8("CARATTERE DI CONTROLLO \xE8 ERRATO: DOVREBBE ESSERE \xABX\xBB, "
                            "N\xB0 1234567\x80"),
              "CARATTERE DI CONTROLLO è ERRATO: DOVREBBE ESSERE «X», N° 1234567€");
    // W gives the Windows-1252 bytes of a UTF-8 literal; comparing view() lets the expected bytes
    // be written directly.
    EXPECT_EQ(W("è errato").view(), "\xE8 errato");
}

TEST(Win1252, CharactersOutsideTheCodePageBecomeTheReplacement) {
    // A letter with no place in the code page, a stray byte, a cut sequence and an overlong form
    // each give a single '?'.
    EXPECT_EQ(Utf8InWin1252("SOČI"), "SO?I");
    EXPECT_EQ(Utf8InWin1252("A\xFF"
                            "B"),
              "A?B")
        << "malformed UTF-8";
    EXPECT_EQ(Utf8InWin1252("\xE2\x82"), "?") << "truncated sequence";
    EXPECT_EQ(Utf8InWin1252("\xC0\x80"), "?") << "overlong encoding";
}

TEST(Win1252, CapitalsAsTypedIntoAWindowField) {
    // The capitals are made on the single-byte form; ß and µ are expected back unchanged.
    EXPECT_EQ(Win1252InUtf8(Maiuscole(Utf8InWin1252("rossi d'àéìòù ýÿ šœž ß µ"))),
              "ROSSI D'ÀÉÌÒÙ ÝŸ ŠŒŽ ß µ");
}

TEST(Minuscola, PairsWithTheCapitals) {
    // For every byte, whichever mapping changes it, the other must bring it back, so the pairs are
    // one to one.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (Minuscola(c) != c) {
            EXPECT_EQ(Maiuscola(Minuscola(c)), c) << b;
        }
        if (Maiuscola(c) != c) {
            EXPECT_EQ(Minuscola(Maiuscola(c)), c) << b;
        }
    }
    // Ÿ lowers to ÿ, and ß, with no capital partner, stays itself.
    EXPECT_EQ(Minuscola(W("Ÿ")[0]), W("ÿ")[0]);
    EXPECT_EQ(Minuscola(W("ß")[0]), W("ß")[0]);
}

}  // namespace
}  // namespace quadrix
