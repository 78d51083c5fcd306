// SPDX-License-Identifier: EUPL-1.2
// The look-up of a place by its cadastral code.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Tabelle.h"

namespace quadrix {
namespace {

using test::Luogo;

// Both ways of answering must agree on every code asked.
std::optional<std::size_t> Cerca(const TabellaLocalita& tabella, std::string_view codice) {
    const auto perIndice = RigaPerCodiceNellIndice(tabella, codice);
    EXPECT_EQ(tabella.RigaPerCodice(codice), perIndice) << "code \"" << codice << "\"";
    return perIndice;
}

TEST(CercaPerCodice, PrefersTheLetterOrderBlankOPAV) {
    // Rows of code B001, and which one each subset of them makes the answer.
    const TabellaLocalita tabella({
        Luogo("PRIMO", "AA", "B001", 'V'),    // 0
        Luogo("SECONDO", "BB", "B001", 'A'),  // 1
        Luogo("TERZO", "CC", "B001", 'P'),    // 2
        Luogo("QUARTO", "DD", "B001", 'O'),   // 3
        Luogo("QUINTO", "EE", "B001", ' '),   // 4
        Luogo("SESTO", "FF", "C001", 'O'),    // 5
        Luogo("SETTIMO", "GG", "C001", 'A'),  // 6
        Luogo("OTTAVO", "HH", "D001", 'A'),   // 7
        Luogo("NONO", "II", "D001", 'P'),     // 8
        Luogo("DECIMO", "LL", "E001", 'X'),   // 9: a letter never chosen
        Luogo("UNDICESIMO", "MM", "E002", 'X'),
        Luogo("DODICESIMO", "NN", "E002", 'V'),
    });
    EXPECT_EQ(Cerca(tabella, "B001"), 4u) << "the place that exists today";
    EXPECT_EQ(Cerca(tabella, "C001"), 5u) << "O before A";
    EXPECT_EQ(Cerca(tabella, "D001"), 8u) << "P before A";
    EXPECT_EQ(Cerca(tabella, "E001"), std::nullopt);
    EXPECT_EQ(Cerca(tabella, "E002"), 11u);
}

TEST(CercaPerCodice, TakesTheEarliestInIndexOrderSoRow10BeatsRow9) {
    std::vector<Localita> righe = test::LuoghiNumerati(12);
    righe[9] = Luogo("NOVE", "RM", "F205", 'O');
    righe[10] = Luogo("DIECI", "MI", "F205", 'O');
    const TabellaLocalita tabella(righe);
    EXPECT_EQ(Cerca(tabella, "F205"), 10u);
    const auto trovato = tabella.CercaPerCodice("F205");
    ASSERT_TRUE(trovato);
    EXPECT_EQ(trovato->Nome, "DIECI") << "an O row gives its own name";
    EXPECT_EQ(trovato->Provincia, "MI");
    EXPECT_EQ(trovato->Riga, 10u);
}

TEST(CercaPerCodice, FindsNothingForAbsentOrMalformedCodes) {
    const TabellaLocalita tabella({
        Luogo("ROMA", "RM", "H501"),
        Luogo("ROMAGNANO", "TN", "H504", 'A'),
        Luogo("SPAZIO", "XX", "H50 "),
    });
    for (const std::string_view codice : {"H502", "H50", "H5011", "", "h501", "Z501", "H 50"})
        EXPECT_EQ(Cerca(tabella, codice), std::nullopt) << codice;
    EXPECT_EQ(Cerca(tabella, "H50 "), 2u) << "a code is compared as stored";
    EXPECT_FALSE(tabella.CercaPerCodice("H502"));
    EXPECT_FALSE(TabellaLocalita().CercaPerCodice("H501"));
}

TEST(CercaPerCodice, TrimsTheNameAndProvinceItReturns) {
    const TabellaLocalita tabella({Luogo("STATI UNITI D'AMERICA", "EE", "Z404")});
    const auto trovato = tabella.CercaPerCodice("Z404");
    ASSERT_TRUE(trovato);
    EXPECT_EQ(trovato->Nome, "STATI UNITI D'AMERICA");
    EXPECT_EQ(trovato->Provincia, "EE");
}

// Small letters in the stored codes interleave with capitals in the index: the walk
// stops at the first entry of another first byte, and the direct table must agree.
TEST(CercaPerCodice, AgreesWithTheIndexWhenCodesHoldSmallLetters) {
    const TabellaLocalita tabella({
        Luogo("UNO", "AA", "A001", 'V'),
        Luogo("DUE", "BB", "a001", ' '),
        Luogo("TRE", "CC", "A001", ' '),
        Luogo("QUATTRO", "DD", "A002", 'O'),
    });
    for (const std::string_view codice : {"A001", "a001", "A002", "A003", "a002"})
        Cerca(tabella, codice);
    EXPECT_EQ(Cerca(tabella, "A001"), 0u) << "the walk stops at a0011 before reaching row 2";
}

}  // namespace
}  // namespace quadrix
