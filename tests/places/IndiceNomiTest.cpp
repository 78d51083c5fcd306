// SPDX-License-Identifier: EUPL-1.2
// The look-ups by name for the command-line companion.

#include <gtest/gtest.h>

#include <vector>

#include "Fixture.h"
#include "places/IndiceNomi.h"

namespace quadrix {
namespace {

using test::Luogo;

class IndiceNomiTest : public ::testing::Test {
protected:
    const TabellaLocalita m_tabella{{
        Luogo("AGLIÈ", "TO", "A074"),              // 0
        Luogo("AGLIÈ", "AO", "A074", 'O'),         // 1
        Luogo("BELLAGIO", "CO", "M335"),           // 2
        Luogo("BELLAGIO", "CO", "A744", 'A'),      // 3
        Luogo("ROMA", "RM", "H501"),               // 4
        Luogo("ROMA", "XX", "H501", 'O'),          // 5
        Luogo("ROMAGNANO", "TN", "H504", 'A'),     // 6
        Luogo("ROMANO D'EZZELINO", "VI", "H556"),  // 7
        Luogo("ZOLA", "BO", "H501", 'O'),          // 8: another row of code H501
    }};
    const IndiceNomi m_indice{m_tabella};
};

TEST_F(IndiceNomiTest, FindsTheFirstPlaceOfANameAsTheFieldWouldAcceptIt) {
    EXPECT_EQ(m_indice.CercaPerNome("ROMA"), 4u);
    EXPECT_EQ(m_indice.CercaPerNome("  roma "), 4u) << "trimmed, in capitals";
    EXPECT_EQ(m_indice.CercaPerNome(test::W1252("aglIè")), 0u);
    EXPECT_EQ(m_indice.CercaPerNome("BELLAGIO"), 2u);
    for (const char* nome : {"AGLIE", "ROM", "ROMA X", "", "ROMANO D EZZELINO"})
        EXPECT_EQ(m_indice.CercaPerNome(nome), std::nullopt) << nome;
}

TEST_F(IndiceNomiTest, PicksByNameAndProvince) {
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("ROMA", "XX"), 5u);
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia(test::W1252("AGLIÈ"), "ao"), 1u);
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("BELLAGIO", "CO"), 2u) << "first in table order";
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("ROMA", "MI"), std::nullopt);
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("MILANO", "MI"), std::nullopt);
}

TEST_F(IndiceNomiTest, ListsByCodeOrNamePrefixInTableOrder) {
    using Righe = std::vector<std::size_t>;
    EXPECT_EQ(m_indice.Elenca("ROMA"), (Righe{4, 5, 6, 7}));
    EXPECT_EQ(m_indice.Elenca("h501"), (Righe{4, 5, 8}));
    EXPECT_EQ(m_indice.Elenca("ROMA "), Righe{}) << "only longer names after a blank";
    EXPECT_EQ(m_indice.Elenca("ROMANO "), Righe{7});
    EXPECT_EQ(m_indice.Elenca("ROMANO D'"), Righe{7});
    EXPECT_EQ(m_indice.Elenca("Q"), Righe{});
    EXPECT_EQ(m_indice.Elenca("").size(), m_tabella.Righe());
}

TEST(IndiceNomi, OverAnEmptyTableFindsNothing) {
    const TabellaLocalita vuota;
    const IndiceNomi indice(vuota);
    EXPECT_EQ(indice.CercaPerNome("ROMA"), std::nullopt);
    EXPECT_TRUE(indice.Elenca("").empty());
}

}  // namespace
}  // namespace quadrix
