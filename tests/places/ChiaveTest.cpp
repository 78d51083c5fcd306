// SPDX-License-Identifier: EUPL-1.2
// The key a written place is looked up by, and the readings of its abbreviations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/Chiave.h"
#include "tests/engine/TestoW.h"

namespace quadrix {
namespace {

// Each pair shows writings that must fold to one key: accents dropped, typographic and plain
// apostrophes and hyphens read as a space, case and runs of blanks folded, ß as SS and Æ as AE,
// while dots, slashes and parentheses stay; a text of only apostrophes, hyphens and spaces gives
// the empty key.
TEST(ChiaveLuogo, WritingsOfOnePlaceHaveOneKey) {
    struct Caso {
        // Kept as UTF-8 here and passed through test::W1252 before the key is taken.
        const char* scritto;  // UTF-8
        const char* chiave;
    };
    for (const Caso& c : {
             Caso{"FORLÌ", "FORLI"},
             Caso{"FORLI'", "FORLI"},
             Caso{"forlì", "FORLI"},
             Caso{"Forli’", "FORLI"},
             Caso{"  FORLI  ", "FORLI"},
             Caso{"SANT'ANGELO", "SANT ANGELO"},
             Caso{"SANT ANGELO", "SANT ANGELO"},
             Caso{"Sant’Angelo", "SANT ANGELO"},
             Caso{"SANT-ANGELO", "SANT ANGELO"},
             Caso{"SAN  DONA'   DI\tPIAVE", "SAN DONA DI PIAVE"},
             Caso{"SANT'AGATA DE' GOTI", "SANT AGATA DE GOTI"},
             Caso{"PERÙ", "PERU"},
             Caso{"MÜHLBACH", "MUHLBACH"},
             Caso{"WEINSTRAßE", "WEINSTRASSE"},
             Caso{"ÆRØ", "AERO"},
             Caso{"Škocjan", "SKOCJAN"},
             Caso{"S. GIOVANNI", "S. GIOVANNI"},
             Caso{"BOLZANO/BOZEN", "BOLZANO/BOZEN"},
             Caso{"ISOLE (PASQUA)", "ISOLE (PASQUA)"},
             Caso{"' - '", ""},
             Caso{"", ""},
         })
        EXPECT_EQ(ChiaveLuogo(test::W1252(c.scritto)), c.chiave) << c.scritto;
}

TEST(ChiaveLuogo, PlacesThatDifferByMoreThanAccentsKeepTheirKeys) {
    EXPECT_NE(ChiaveLuogo("FORLI"), ChiaveLuogo("FORLIMPOPOLI"));
    // An apostrophe becomes a space, so the name written without one keeps a different key.
    EXPECT_NE(ChiaveLuogo("SANTANGELO"), ChiaveLuogo("SANT'ANGELO"));
    EXPECT_NE(ChiaveLuogo("ROMA"), ChiaveLuogo("ROMA."));
}

TEST(LettureAbbreviazioni, ReadEachAbbreviationAtTheStartOfAWord) {
    using L = std::vector<std::string>;
    EXPECT_EQ(LettureAbbreviazioni("ROMA"), L{"ROMA"});
    // The text as written comes first, then the readings of S. in this order: SAN, SANTO, SANTA,
    // SANT.
    EXPECT_EQ(
        LettureAbbreviazioni("S. GIOVANNI"),
        (L{"S. GIOVANNI", "SAN GIOVANNI", "SANTO GIOVANNI", "SANTA GIOVANNI", "SANT GIOVANNI"}));
    // A dot with no space after it still ends the abbreviation.
    EXPECT_EQ(LettureAbbreviazioni("S.GIOVANNI").at(1), "SAN GIOVANNI");
    EXPECT_EQ(LettureAbbreviazioni("SS. COSMA E DAMIANO"),
              (L{"SS. COSMA E DAMIANO", "SANTI COSMA E DAMIANO"}));
    EXPECT_EQ(LettureAbbreviazioni("S.TA MARIA"), (L{"S.TA MARIA", "SANTA MARIA"}));
    // Index 4 is the SANT reading, found after a preceding word.
    EXPECT_EQ(LettureAbbreviazioni("MONTE S. ANGELO").at(4), "MONTE SANT ANGELO");
    EXPECT_EQ(LettureAbbreviazioni("TERR. FRANCESE"), L{"TERR. FRANCESE"});
    // The "S." closing ROSS. sits inside a word, so it yields no reading.
    EXPECT_EQ(LettureAbbreviazioni("ROSS. S"), L{"ROSS. S"}) << "only at the start of a word";
    // Many abbreviations: the readings stop at the bound.
    std::string molte;
    // Ten abbreviations in one text; only the size of the list is checked, against the cap.
    for (int i = 0; i < 10; ++i) molte += "S. ";
    EXPECT_EQ(LettureAbbreviazioni(molte).size(), kLettureMassime);
}

}  // namespace
}  // namespace quadrix
