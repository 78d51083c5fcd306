// SPDX-License-Identifier: EUPL-1.2
// The incremental search of the place field and the acceptance of a list row.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "places/SelezioneLuogo.h"

namespace quadrix {
namespace {

using test::Luogo;

class SelezioneLuogoTest : public ::testing::Test {
protected:
    // Rows are in name order, and every RigaCorrente and RigaInCima expected below is an index
    // into this list; the letter after some codes is passed on as it stands.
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
    // The index is declared after the table, so member initialization order builds the table
    // before the index reads it.
    const IndiceNomi m_nomi{m_tabella};
    // Starts in its default state, and the loop tests reset it with `m_s = {}` before each case.
    SelezioneLuogo m_s;

    // Types `utf8` one character at a time into the focused field, as the window does.
    void Digita(std::string_view utf8) {
        for (char c : test::W1252(utf8)) {
            m_s.Testo.push_back(c);
            // The search runs after every character, so each prefix is searched in turn and the
            // text may be cut or extended before the next character is appended; the return value
            // is ignored here.
            CercaLuogo(m_tabella, m_nomi, m_s, true);
        }
    }
    // Replaces the whole text in one step, as when the field's text is selected and overtyped,
    // then returns the search's result.
    bool Imposta(std::string_view utf8) {
        m_s.Testo = test::W1252(utf8);
        return CercaLuogo(m_tabella, m_nomi, m_s, true);
    }
};

// Traced: R to ROMA all land on row 2, and only the complete ROMA is accepted with RM; G moves to
// row 3, accepted at ROMAGNANO with TN; the blank moves to row 4, since only ROMAGNANO SESIA
// continues that text.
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
        // Every typed prefix here begins some name, and the tests expect false for such a search.
        EXPECT_FALSE(CercaLuogo(m_tabella, m_nomi, m_s, true));
        // Traced after the search, so a failure shows the text as the search left it.
        SCOPED_TRACE(m_s.Testo);
        EXPECT_EQ(m_s.RigaCorrente, p.riga);
        EXPECT_EQ(m_s.RigaInCima, p.riga);
        EXPECT_EQ(m_s.LuogoSelezionato, p.accettato);
        EXPECT_EQ(m_s.Provincia, p.provincia);
    }
}

// No name begins with "ROMA ", so the blank is dropped and ROMA stays accepted on row 2.
TEST_F(SelezioneLuogoTest, BlankAfterAWholeNameWithoutLongerNamesIsTakenBack) {
    Digita("ROMA");
    m_s.Testo.push_back(' ');
    EXPECT_TRUE(CercaLuogo(m_tabella, m_nomi, m_s, true)) << "the caret goes to the end";
    EXPECT_EQ(m_s.Testo, "ROMA");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "RM");
    EXPECT_EQ(m_s.RigaCorrente, 2u);
}

// Unlike ROMA, "SAN MARTINO " begins row 7, so the blank stays and the acceptance and province are
// cleared.
TEST_F(SelezioneLuogoTest, BlankAfterAWholeNameMovesOnToTheLongerName) {
    Digita("SAN MARTINO ");
    EXPECT_EQ(m_s.Testo, "SAN MARTINO ");
    EXPECT_EQ(m_s.RigaCorrente, 7u);
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "");
}

// Q begins no name, yet it is kept as the sole character, and the province and current row are
// left from ROMA.
TEST_F(SelezioneLuogoTest, LetterThatBeginsNoNameStaysAloneWithTheOldProvince) {
    Digita("ROMA");
    EXPECT_TRUE(Imposta("Q"));  // the whole text selected and replaced
    EXPECT_EQ(m_s.Testo, "Q");
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "RM");
    EXPECT_EQ(m_s.RigaCorrente, 2u);
}

// A digit, apostrophe, blank or accented letter as the first character is kept, matches nothing
// and leaves the list enabled.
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

// The text is cut at the first character no name continues, so "ANO" after the X is lost as well,
// giving MIL on row 1.
TEST_F(SelezioneLuogoTest, WrongCharacterInTheMiddleIsTakenBackFromTheEnd) {
    Digita("MILANO");
    EXPECT_TRUE(Imposta("MILXANO"));
    EXPECT_EQ(m_s.Testo, "MIL");
    EXPECT_EQ(m_s.RigaCorrente, 1u);
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "");
}

// Cutting TORINOX back at the X leaves a whole name, which is then accepted with TO.
TEST_F(SelezioneLuogoTest, TakingBackCanEndOnAWholeNameAndAcceptIt) {
    EXPECT_TRUE(Imposta("TORINOX"));
    EXPECT_EQ(m_s.Testo, "TORINO");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Provincia, "TO");
}

// The text is 304 characters long; the expected result is ROMA, accepted.
TEST_F(SelezioneLuogoTest, OnlyTheFirst255CharactersAreSearched) {
    EXPECT_TRUE(Imposta("ROMA" + std::string(300, 'X')));
    EXPECT_EQ(m_s.Testo, "ROMA");
    EXPECT_TRUE(m_s.LuogoSelezionato);
}

// An empty field is the one case here expected to return false, and it resets both rows to 0.
TEST_F(SelezioneLuogoTest, EmptyFieldEmptiesTheProvinceAndGoesBackToRowZero) {
    Digita("TORINO");
    EXPECT_FALSE(Imposta(""));
    EXPECT_EQ(m_s.Provincia, "");
    EXPECT_EQ(m_s.RigaCorrente, 0u);
    EXPECT_EQ(m_s.RigaInCima, 0u);
    EXPECT_FALSE(m_s.LuogoSelezionato);
}

// Rows 5 and 6 share the name; typing it accepts row 5, the first in table order.
TEST_F(SelezioneLuogoTest, SameNameInTwoProvincesAcceptsTheFirst) {
    Digita("SAN MARTINO");
    EXPECT_EQ(m_s.RigaCorrente, 5u);
    EXPECT_EQ(m_s.Provincia, "BZ");
    EXPECT_TRUE(m_s.LuogoSelezionato);
}

// With false as the fourth argument (the list has the focus), the chosen row 6 is taken as it is,
// giving TN.
TEST_F(SelezioneLuogoTest, AcceptingTheSecondOfTwoSameNamesFromTheList) {
    Digita("SAN MARTINO");
    ScegliRiga(m_s, 6);  // moved down in the list, the list has the focus
    AccettaRigaCorrente(m_tabella, m_nomi, m_s, false, true);
    EXPECT_EQ(m_s.Testo, "SAN MARTINO");
    EXPECT_EQ(m_s.Provincia, "TN");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.RigaCorrente, 6u);
}

// With the field focused, the row's full name is searched again, and that search lands on row 5,
// the first SAN MARTINO.
TEST_F(SelezioneLuogoTest, AcceptingWhileTheFieldHasTheFocusSearchesTheWholeNameAgain) {
    Digita("SAN M");
    ScegliRiga(m_s, 6);
    AccettaRigaCorrente(m_tabella, m_nomi, m_s, true, true);
    EXPECT_EQ(m_s.Testo, "SAN MARTINO");
    EXPECT_EQ(m_s.RigaCorrente, 5u) << "the first place of that name is current again";
    EXPECT_EQ(m_s.Provincia, "BZ");
    EXPECT_TRUE(m_s.LuogoSelezionato);
}

// The one-letter province "R" is expected back as "R ", while the name comes back trimmed.
TEST_F(SelezioneLuogoTest, AcceptingTrimsTheNameButNotTheProvince) {
    const TabellaLocalita tabella({Luogo("ROMA", "R", "H501")});
    SelezioneLuogo s;
    ScegliRiga(s, 0);
    AccettaRigaCorrente(tabella, IndiceNomi(tabella), s, false, true);
    EXPECT_EQ(s.Testo, "ROMA");
    EXPECT_EQ(s.Provincia, "R ");
    EXPECT_TRUE(s.LuogoSelezionato);
}

// With no rows, only the first character survives the search, and accepting row 0 takes nothing.
TEST_F(SelezioneLuogoTest, EmptyTableKeepsTheFirstCharacterAndAcceptsNothing) {
    const TabellaLocalita vuota;
    SelezioneLuogo s;
    s.Testo = "RO";
    const IndiceNomi nomi(vuota);
    EXPECT_TRUE(CercaLuogo(vuota, nomi, s, true));
    EXPECT_EQ(s.Testo, "R");
    EXPECT_FALSE(s.LuogoSelezionato);
    ScegliRiga(s, 0);
    AccettaRigaCorrente(vuota, nomi, s, false, true);
    EXPECT_EQ(s.Testo, "R");
    EXPECT_FALSE(s.LuogoSelezionato) << "no row, so no place with an empty code";
}

// The last argument of CercaLuogo decides visibility: false leaves the list enabled but hidden,
// true shows it.
TEST_F(SelezioneLuogoTest, SearchShowsTheListOnlyWhileComputing) {
    m_s.Testo = "R";
    CercaLuogo(m_tabella, m_nomi, m_s, false);
    EXPECT_TRUE(m_s.ListaAbilitata);
    EXPECT_FALSE(m_s.ListaVisibile);

    // A fresh state, so the hidden list from the first search does not carry over.
    SelezioneLuogo s;
    s.Testo = "R";
    CercaLuogo(m_tabella, m_nomi, s, true);
    EXPECT_TRUE(s.ListaAbilitata);
    EXPECT_TRUE(s.ListaVisibile);
    NascondiLista(s);
    EXPECT_FALSE(s.ListaAbilitata || s.ListaVisibile);
}

// The place field followed by the key: accents left out, other names, abbreviations.
class SelezioneChiaviTest : public ::testing::Test {
protected:
    const TabellaLocalita m_tabella{{
        Luogo("ABANO TERME", "PD", "A001"),                 // 0
        Luogo("BOLZANO", "BZ", "A952"),                     // 1
        Luogo("BOZZANA", "TN", "B076", 'A'),                // 2
        Luogo("BRENNERO", "BZ", "B145"),                    // 3
        Luogo("BRENNERO", "BZ", "I378", 'A'),               // 4
        Luogo("CINAGLIO", "AT", "C694"),                    // 5
        Luogo("FORLIMPOPOLI", "FC", "D705"),                // 6
        Luogo("FORLÌ", "FC", "D704"),                       // 7: after FORLIMPOPOLI, Ì > I
        Luogo("REPUBBLICA POPOLARE CINESE", "EE", "Z210"),  // 8
        Luogo("SAN GIOVANNI ROTONDO", "FG", "H926"),        // 9
        Luogo("SANT'AGATA DE' GOTI", "BN", "I197"),         // 10
    }};
    // Other names mapped to codes; BRENNER maps to both B145 and I378, the codes of rows 3 and 4.
    const TabellaAlias m_alias{{
        test::Alias("BOZEN", "A952", formato::kAliasAltraLingua),
        test::Alias("BRENNER", "B145", formato::kAliasAltraLingua),
        test::Alias("BRENNER", "I378", formato::kAliasAltraLingua),
        test::Alias("CINA", "Z210", formato::kAliasNomeComune),
    }};
    // Built from both tables, so other names are found by the same prefix search as official ones.
    const IndiceNomi m_nomi{m_tabella, m_alias};
    SelezioneLuogo m_s;

    void Digita(std::string_view utf8) {
        for (char c : test::W1252(utf8)) {
            m_s.Testo.push_back(c);
            CercaLuogo(m_tabella, m_nomi, m_s, true);
        }
    }
    // What leaving the list takes, as the window does with the field left behind.
    void EsciDallaLista() { AccettaRigaCorrente(m_tabella, m_nomi, m_s, false, true); }
    using AltriNomi = std::vector<std::pair<std::size_t, std::string>>;
};

// Traced: FORLI reaches row 7 with the accent ignored, while FORLIM stays on row 6; CINA as a
// whole other name beats CINAGLIO, giving row 8; BOZE leaves BOZZANA (row 2) for BOLZANO through
// BOZEN; "S." and a blank in place of an apostrophe still reach rows 9 and 10.
TEST_F(SelezioneChiaviTest, AWholeKeyOrOtherNameComesBeforeLongerNames) {
    struct Caso {
        const char* digitato;  // UTF-8, typed one character at a time
        std::size_t riga;
        bool accettato;
        AltriNomi altri;
    };
    for (const Caso& c : {
             Caso{"FORL", 6, false, {}},
             Caso{"FORLI", 7, true, {}},
             Caso{"FORLI'", 7, true, {}},
             Caso{"forlì", 7, true, {}},
             Caso{"FORLIM", 6, false, {}},
             Caso{"CIN", 5, false, {}},
             Caso{"CINA", 8, true, {{8, "CINA"}}},
             Caso{"BOZ", 2, false, {}},
             Caso{"BOZE", 1, false, {{1, "BOZEN"}}},
             Caso{"BOZEN", 1, true, {{1, "BOZEN"}}},
             Caso{"BOLZANO/", 1, true, {}},
             Caso{"BOLZANO/BOZ", 1, false, {}},
             Caso{"BOLZANO/BOZEN", 1, true, {}},
             Caso{"S. GIOVANNI ROTONDO", 9, true, {}},
             Caso{"S.GIOV", 9, false, {}},
             Caso{"S. AGATA DE' GOTI", 10, true, {}},
             Caso{"SANT AGATA DE GOTI", 10, true, {}},
             // Two codes behind one other name: both offered, neither taken.
             Caso{"BRENNER", 3, false, {{3, "BRENNER"}, {4, "BRENNER"}}},
         }) {
        m_s = {};
        Digita(c.digitato);
        SCOPED_TRACE(c.digitato);
        // Unlike the first table's tests, every case here keeps its typed text whole.
        EXPECT_EQ(m_s.Testo, test::W1252(c.digitato)) << "nothing taken back";
        EXPECT_TRUE(m_s.RigaValida);
        EXPECT_EQ(m_s.RigaCorrente, c.riga);
        EXPECT_EQ(m_s.LuogoSelezionato, c.accettato);
        // The province comes from the expected row only when it is accepted, and is empty
        // otherwise.
        EXPECT_EQ(m_s.Provincia, c.accettato ? m_tabella.Riga(c.riga).Provincia() : "");
        // Each entry pairs a row with the other name that led to it; BRENNER lists both rows and
        // accepts neither.
        EXPECT_EQ(m_s.AltriNomi, c.altri);
    }
}

TEST_F(SelezioneChiaviTest, LeavingTheListTakesOnlyARowTheTextLeadsTo) {
    // XQZ: X begins no name, so no row is current, and none is taken.
    Digita("XQZ");
    // X is kept as the first character, and Q and Z, which continue no name, are dropped.
    EXPECT_EQ(m_s.Testo, "X");
    EXPECT_FALSE(m_s.RigaValida);
    EsciDallaLista();
    EXPECT_FALSE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.Testo, "X");

    // BOZENX: the X is taken back, BOZEN still leads to BOLZANO.
    m_s = {};
    Digita("BOZENX");
    EXPECT_EQ(m_s.Testo, "BOZEN");
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EsciDallaLista();
    // Leaving the list writes the row's official name over the other name that was typed.
    EXPECT_EQ(m_s.Testo, "BOLZANO") << "the official name replaces the other name";
    EXPECT_EQ(m_s.Provincia, "BZ");

    // BRENNER: the user picks the second place in the list.
    m_s = {};
    Digita("BRENNER");
    // Row 4 is the second BRENNER code; leaving keeps it rather than going back to row 3.
    ScegliRiga(m_s, 4);
    EsciDallaLista();
    EXPECT_TRUE(m_s.LuogoSelezionato);
    EXPECT_EQ(m_s.RigaCorrente, 4u);

    // XQZ again, then a move in the list: the row moved to is taken.
    m_s = {};
    Digita("XQZ");
    // No row was valid after XQZ, but moving in the list makes row 5 current, so leaving takes it.
    ScegliRiga(m_s, 5);
    EsciDallaLista();
    EXPECT_EQ(m_s.Testo, "CINAGLIO");

    // An empty field leads to every row: the list's first row is taken, as ever.
    m_s = {};
    // Searching an empty field makes row 0 current, which leaving then takes.
    CercaLuogo(m_tabella, m_nomi, m_s, true);
    EsciDallaLista();
    EXPECT_EQ(m_s.Testo, "ABANO TERME");
}

}  // namespace
}  // namespace quadrix
