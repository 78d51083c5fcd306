// SPDX-License-Identifier: EUPL-1.2
// The incremental search of the place field and the acceptance of a list row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "places/SelezioneLuogo.h"

namespace quadrix {
namespace {

using test::Luogo;

class SelezioneLuogoTest : public ::testing::Test {
protected:
    const TabellaLocalita m_tabella{{
        Luogo("ABANO TERME", "PD", "A001"),                 // 0
        Luogo("MILANO", "MI", "F205"),                      // 1
        Luogo("ROMA", "RM", "H501"),                        // 2
        Luogo("ROMAGNANO", "TN", "H504", 'A'),              // 3
        Luogo("ROMAGNANO SESIA", "NO", "H502"),             // 4
        Luogo("SAN MARTINO", "BZ", "H988"),                 // 5
        Luogo("SAN MARTINO", "TN", "H989", 'O'),            // 6
        Luogo("SAN MARTINO AL TAGLIAMENTO", "PN", "H999"),  // 7
        Luogo("TORINO", "TO", "L219"),                      // 8
    }};
    SelezioneLuogo m_s;

    // Types `utf8` one character at a time into the focused field, as the window does.
    void Digita(std::string_view utf8) {
        for (char c : test::W1252(utf8)) {
            m_s.Testo.push_back(c);
            CercaLuogo(m_tabella, m_s, true);
        }
    }
    bool Imposta(std::string_view utf8) {
        m_s.Testo = test::W1252(utf8);
        return CercaLuogo(m_tabella, m_s, true);
    }
};

TEST_F(SelezioneLuogoTest, TypingAWholeNameAcceptsItAndALongerNameIsNotAcceptedYet) {
    struct Passo {
        char carattere;
        std::size_t riga;
        bool accettato;
        const char* provincia;
    };
    const Passo passi[] = {
        {'R', 2, false, ""},  {'O', 2, false, ""}, {'M', 2, false, ""}, {'A', 2, true, "RM"},
        {'G', 3, false, ""},  {'N', 3, false, ""}, {'A', 3, false, ""}, {'N', 3, false, ""},
        {'O', 3, true, "TN"}, {' ', 4, false, ""}, {'S', 4, false, ""},
    };
    for (const auto& p : passi) {
        m_s.Testo.push_back(p.carattere);
        EXPECT_FALSE(CercaLuogo(m_tabella, m_s, true));
        SCOPED_TRACE(m_s.Testo);
        EXPECT_EQ(m_s.RigaCorrente, p.riga);
        EXPECT_EQ(m_s.RigaInCima, p.riga);
        EXPECT_EQ(m_s.LuogoSelezionato, p.accettato);
        EXPECT_EQ(m_s.Provincia, p.provincia);
    }
}

TEST_F(SelezioneLuogoTest, BlankAfterAWholeNameWithoutLongerNamesIsTakenBack) {
    Digita("ROMA");
    m_s.Testo.push_back(' ');
    EXPECT_TRUE(CercaLuogo(m_tabella, m_s, true)) << "the caret goes to the end";
    EXPECT_EQ(m_s.Testo, "ROMA");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "RM");
    EXPECT_EQ(m_s.RigaCorrente, 2u);
}

TEST_F(SelezioneLuogoTest, BlankAfterAWholeNameMovesOnToTheLongerName) {
    Digita("SAN MARTINO ");
    EXPECT_EQ(m_s.Testo, "SAN MARTINO ");
    EXPECT_EQ(m_s.RigaCorrente, 7u);
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "");
}

TEST_F(SelezioneLuogoTest, LetterThatBeginsNoNameStaysAloneWithTheOldProvince) {
    Digita("ROMA");
    EXPECT_TRUE(Imposta("Q"));  // the whole text selected and replaced
    EXPECT_EQ(m_s.Testo, "Q");
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "RM");
    EXPECT_EQ(m_s.RigaCorrente, 2u);
}

TEST_F(SelezioneLuogoTest, FirstCharacterOutsideAToZMatchesNothingAndStays) {
    for (const char* testo : {"1", "'", " ", "È"}) {
        SCOPED_TRACE(testo);
        m_s = {};
        EXPECT_TRUE(Imposta(testo));
        EXPECT_EQ(m_s.Testo, test::W1252(testo));
        EXPECT_FALSE(m_s.LuogoSelezionato);
        EXPECT_TRUE(m_s.ListaAbilitata);
    }
}

TEST_F(SelezioneLuogoTest, WrongCharacterInTheMiddleIsTakenBackFromTheEnd) {
    Digita("MILANO");
    EXPECT_TRUE(Imposta("MILXANO"));
    EXPECT_EQ(m_s.Testo, "MIL");
    EXPECT_EQ(m_s.RigaCorrente, 1u);
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "");
}

TEST_F(SelezioneLuogoTest, TakingBackCanEndOnAWholeNameAndAcceptIt) {
    EXPECT_TRUE(Imposta("TORINOX"));
    EXPECT_EQ(m_s.Testo, "TORINO");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "TO");
}

TEST_F(SelezioneLuogoTest, OnlyTheFirst255CharactersAreSearched) {
    EXPECT_TRUE(Imposta("ROMA" + std::string(300, 'X')));
    EXPECT_EQ(m_s.Testo, "ROMA");
    EXPECT_TRUE(m_s.LuogoSelezionato);
}

TEST_F(SelezioneLuogoTest, EmptyFieldEmptiesTheProvinceAndGoesBackToRowZero) {
    Digita("TORINO");
    EXPECT_FALSE(Imposta(""));
    EXPECT_EQ(m_s.Provincia, "");
    EXPECT_EQ(m_s.RigaCorrente, 0u);
    EXPECT_EQ(m_s.RigaInCima, 0u);
    EXPECT_FALSE(m_s.LuogoSelezionato);
}

TEST_F(SelezioneLuogoTest, SameNameInTwoProvincesAcceptsTheFirst) {
    Digita("SAN MARTINO");
    EXPECT_EQ(m_s.RigaCorrente, 5u);
    EXPECT_EQ(m_s.Provincia, "BZ");
    EXPECT_TRUE(m_s.LuogoSelezionato);
}

TEST_F(SelezioneLuogoTest, AcceptingTheSecondOfTwoSameNamesFromTheList) {
    Digita("SAN MARTINO");
    m_s.RigaCorrente = 6;  // moved down in the list, the list has the focus
    AccettaRigaCorrente(m_tabella, m_s, false, true);
    EXPECT_EQ(m_s.Testo, "SAN MARTINO");
    EXPECT_EQ(m_s.Provincia, "TN");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.RigaCorrente, 6u);
}

TEST_F(SelezioneLuogoTest, AcceptingWhileTheFieldHasTheFocusSearchesTheWholeNameAgain) {
    Digita("SAN M");
    m_s.RigaCorrente = 6;
    AccettaRigaCorrente(m_tabella, m_s, true, true);
    EXPECT_EQ(m_s.Testo, "SAN MARTINO");
    EXPECT_EQ(m_s.RigaCorrente, 5u) << "the first place of that name is current again";
    EXPECT_EQ(m_s.Provincia, "BZ");
    EXPECT_TRUE(m_s.LuogoSelezionato);
}

TEST_F(SelezioneLuogoTest, AcceptingTrimsTheNameButNotTheProvince) {
    const TabellaLocalita tabella({Luogo("ROMA", "R", "H501")});
    SelezioneLuogo s;
    AccettaRigaCorrente(tabella, s, false, true);
    EXPECT_EQ(s.Testo, "ROMA");
    EXPECT_EQ(s.Provincia, "R ");
    EXPECT_TRUE(s.LuogoSelezionato);
}

TEST_F(SelezioneLuogoTest, EmptyTableKeepsTheFirstCharacterAndAcceptsNothing) {
    const TabellaLocalita vuota;
    SelezioneLuogo s;
    s.Testo = "RO";
    EXPECT_TRUE(CercaLuogo(vuota, s, true));
    EXPECT_EQ(s.Testo, "R");
    EXPECT_FALSE(s.LuogoSelezionato);
    AccettaRigaCorrente(vuota, s, false, true);
    EXPECT_EQ(s.Testo, "R");
    EXPECT_FALSE(s.LuogoSelezionato) << "no row, so no place with an empty code";
}

TEST_F(SelezioneLuogoTest, SearchShowsTheListOnlyWhileComputing) {
    m_s.Testo = "R";
    CercaLuogo(m_tabella, m_s, false);
    EXPECT_TRUE(m_s.ListaAbilitata);
    EXPECT_FALSE(m_s.ListaVisibile);

    SelezioneLuogo s;
    s.Testo = "R";
    CercaLuogo(m_tabella, s, true);
    EXPECT_TRUE(s.ListaAbilitata);
    EXPECT_TRUE(s.ListaVisibile);
    NascondiLista(s);
    EXPECT_FALSE(s.ListaAbilitata || s.ListaVisibile);
}

}  // namespace
}  // namespace quadrix
