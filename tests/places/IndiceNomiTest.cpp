// SPDX-License-Identifier: EUPL-1.2
// The look-ups by name for the command-line companion.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/IndiceNomi.h"

namespace quadrix {
namespace {

using test::Luogo;

// Fixture of nine rows in which names, provinces and codes repeat on purpose. The two AGLIÈ rows
// share code A074, the two BELLAGIO rows share province CO, and code H501 sits on rows 4, 5 and 8,
// so each look-up shows which of several matching rows it returns.
class IndiceNomiTest : public ::testing::Test {
protected:
    // The trailing row numbers are the indices the tests below expect back, so inserting or
    // reordering a row shifts every expectation.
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
    // Members are initialised in declaration order, so the index is built over a table that
    // already exists; declaring it before m_tabella would build it from an unconstructed table.
    const IndiceNomi m_indice{m_tabella};
};

// CercaPerNome returns the lowest row whose stored name equals the text once blanks are trimmed
// and letters raised to capitals. "ROMA" gives 4, not 5, and "BELLAGIO" gives 2, not 3.
TEST_F(IndiceNomiTest, FindsTheFirstPlaceOfANameAsTheFieldWouldAcceptIt) {
    EXPECT_EQ(m_indice.CercaPerNome("ROMA"), 4u);
    EXPECT_EQ(m_indice.CercaPerNome("  roma "), 4u) << "trimmed, in capitals";
    // W1252 turns the UTF-8 literal into the single-byte form the table holds, so "aglIè"
    // capitalises to the stored AGLIÈ, accented letter included.
    EXPECT_EQ(m_indice.CercaPerNome(test::W1252("aglIè")), 0u);
    EXPECT_EQ(m_indice.CercaPerNome("BELLAGIO"), 2u);
    // Each of these fails for its own reason: a missing accent, a bare prefix, extra words, empty
    // text, and a blank where the stored name has an apostrophe. An exact look-up does none of the
    // folding that Elenca does.
    for (const char* nome : {"AGLIE", "ROM", "ROMA X", "", "ROMANO D EZZELINO"})
        EXPECT_EQ(m_indice.CercaPerNome(nome), std::nullopt) << nome;
}

// The province narrows the match: ROMA in XX gives row 5 rather than 4, and the province matches
// regardless of case ("ao" finds row 1). A name with no row in that province, or with no row at
// all, gives nullopt.
TEST_F(IndiceNomiTest, PicksByNameAndProvince) {
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("ROMA", "XX"), 5u);
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia(test::W1252("AGLIÈ"), "ao"), 1u);
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("BELLAGIO", "CO"), 2u) << "first in table order";
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("ROMA", "MI"), std::nullopt);
    EXPECT_EQ(m_indice.CercaPerNomeEProvincia("MILANO", "MI"), std::nullopt);
}

using Righe = std::vector<std::size_t>;

// Keeps only the row number of each entry, so the listing tests compare which rows come and in
// what order.
Righe RigheDi(const std::vector<VoceChiave>& voci) {
    Righe righe;
    for (const VoceChiave& v : voci) righe.push_back(v.Riga);
    return righe;
}

// Elenca matches a beginning of the name key or of the code, always in table order. "h501" lists
// rows 4, 5 and 8 through the code, "AGLIE" lists both AGLIÈ rows, and "romano d ez" reaches
// ROMANO D'EZZELINO because the apostrophe and the blank agree in the key.
TEST_F(IndiceNomiTest, ListsByCodeOrNamePrefixInTableOrder) {
    EXPECT_EQ(RigheDi(m_indice.Elenca("ROMA")), (Righe{4, 5, 6, 7}));
    EXPECT_EQ(RigheDi(m_indice.Elenca("h501")), (Righe{4, 5, 8}));
    // A trailing blank asks for a further word: ROMA alone and ROMAGNANO drop out, while "ROMANO "
    // still reaches row 7.
    EXPECT_EQ(RigheDi(m_indice.Elenca("ROMA ")), Righe{}) << "only longer names after a blank";
    EXPECT_EQ(RigheDi(m_indice.Elenca("ROMANO ")), Righe{7});
    EXPECT_EQ(RigheDi(m_indice.Elenca("ROMANO D'")), Righe{7});
    EXPECT_EQ(RigheDi(m_indice.Elenca("romano d ez")), Righe{7}) << "by the key";
    EXPECT_EQ(RigheDi(m_indice.Elenca("AGLIE")), (Righe{0, 1})) << "accents left out";
    EXPECT_EQ(RigheDi(m_indice.Elenca("Q")), Righe{});
    // The empty text lists every row, one entry each.
    EXPECT_EQ(m_indice.Elenca("").size(), m_tabella.Righe());
}

// Other names: BOZEN for BOLZANO, a name of two codes, the whole of a shortened name.
class IndiceAliasTest : public ::testing::Test {
protected:
    // Rows chosen so that stored names and other names share beginnings. BOZZANA shares BOZ with
    // the alias BOZEN, the two BRENNERO rows have the two codes BRENNER names, and the three FORLÌ
    // rows test beginnings that run past an accent.
    const TabellaLocalita m_tabella{{
        Luogo("BOLZANO", "BZ", "A952"),                          // 0
        Luogo("BOZZANA", "TN", "B076", 'A'),                     // 1
        Luogo("BRENNERO", "BZ", "B145"),                         // 2
        Luogo("BRENNERO", "BZ", "I378", 'A'),                    // 3
        Luogo("CASTELVECCHIO DI S. MARIA MAGG.", "LU", "C236"),  // 4
        Luogo("CINAGLIO", "AT", "C694"),                         // 5
        Luogo("FORLÌ", "FC", "D704"),                            // 6
        Luogo("FORLÌ DEL SANNIO", "IS", "D703"),                 // 7
        Luogo("FORLIMPOPOLI", "FC", "D705"),                     // 8
        Luogo("REPUBBLICA POPOLARE CINESE", "EE", "Z210"),       // 9
    }};
    // Only the kAliasNomeIntero entry is given a row, 4, the CASTELVECCHIO row it spells in full.
    // CINA and CHINA both lead to Z210. NOWHERE names Q999, a code of no row.
    const TabellaAlias m_alias{{
        test::Alias("BOZEN", "A952", formato::kAliasAltraLingua),
        test::Alias("BRENNER", "B145", formato::kAliasAltraLingua),
        test::Alias("BRENNER", "I378", formato::kAliasAltraLingua),
        test::Alias("CASTELVECCHIO DI SANTA MARIA MAGGIORE", "C236", formato::kAliasNomeIntero, 4),
        test::Alias("CHINA", "Z210", formato::kAliasInglese),
        test::Alias("CINA", "Z210", formato::kAliasNomeComune),
        test::Alias("NOWHERE", "Q999", formato::kAliasInglese),  // a code of no row: left out
    }};
    // Built after both tables, as the members are initialised in declaration order.
    const IndiceNomi m_indice{m_tabella, m_alias};

    // Writes each entry as its row's trimmed stored name, followed by " <- " and the other name
    // when the entry was reached through one, so an expectation shows both the row and the path to
    // it.
    std::vector<std::string> Nomi(std::span<const VoceChiave> voci) const {
        std::vector<std::string> nomi;
        for (const VoceChiave& v : voci)
            nomi.push_back(std::string(Trim(m_tabella.Riga(v.Riga).Nome())) +
                           (v.PerAlias() ? " <- " + m_indice.Alias(v).Nome : ""));
        return nomi;
    }
    using Nomi_ = std::vector<std::string>;
};

// ConChiave needs the whole key: "BOZ" finds nothing, while ConInizio("BOZ") gives BOLZANO through
// BOZEN ahead of the stored BOZZANA. BRENNER gives one entry per BRENNERO row, because that alias
// is listed for both codes. "FORLI" reaches the accented FORLÌ through the key.
TEST_F(IndiceAliasTest, AKeyFindsStoredNamesFirstThenOtherNames) {
    EXPECT_EQ(Nomi(m_indice.ConChiave("BOZEN")), Nomi_{"BOLZANO <- BOZEN"});
    EXPECT_EQ(Nomi(m_indice.ConChiave("BRENNER")),
              (Nomi_{"BRENNERO <- BRENNER", "BRENNERO <- BRENNER"}));
    EXPECT_EQ(Nomi(m_indice.ConChiave("BRENNERO")), (Nomi_{"BRENNERO", "BRENNERO"}));
    EXPECT_EQ(Nomi(m_indice.ConChiave("FORLI")), Nomi_{test::W1252("FORLÌ")});
    EXPECT_EQ(Nomi(m_indice.ConChiave("CASTELVECCHIO DI SANTA MARIA MAGGIORE")),
              Nomi_{"CASTELVECCHIO DI S. MARIA MAGG. <- CASTELVECCHIO DI SANTA MARIA MAGGIORE"});
    EXPECT_TRUE(m_indice.ConChiave("NOWHERE").empty());
    EXPECT_TRUE(m_indice.ConChiave("BOZ").empty());
    EXPECT_EQ(Nomi(m_indice.ConInizio("BOZ")), (Nomi_{"BOLZANO <- BOZEN", "BOZZANA"}));
    EXPECT_EQ(Nomi(m_indice.ConInizio("FORLI")),
              (Nomi_{test::W1252("FORLÌ"), test::W1252("FORLÌ DEL SANNIO"), "FORLIMPOPOLI"}));
}

// Elenca gives a row at most once. "ci" lists CINAGLIO by its name and the foreign state through
// CINA. "REPUBBLICA" and "BRENNER" match the stored names, so those rows come without the other
// name.
TEST_F(IndiceAliasTest, ListsAPlaceOnceByItsOwnNameBeforeAnOtherName) {
    EXPECT_EQ(Nomi(m_indice.Elenca("ci")),
              (Nomi_{"CINAGLIO", "REPUBBLICA POPOLARE CINESE <- CINA"}));
    EXPECT_EQ(Nomi(m_indice.Elenca("REPUBBLICA")), Nomi_{"REPUBBLICA POPOLARE CINESE"});
    EXPECT_EQ(Nomi(m_indice.Elenca("BRENNER")), (Nomi_{"BRENNERO", "BRENNERO"}))
        << "the stored name BRENNERO begins with BRENNER";
}

// Vicini offers names close in spelling to a text that matches nothing; other names count too, as
// BOZN and CIHNA show. A text with nothing near, or the empty text, gives no entries.
TEST_F(IndiceAliasTest, SuggestsTheNearestNamesForATextThatLeadsNowhere) {
    struct Caso {
        const char* testo;
        Nomi_ vicini;
    };
    for (const Caso& c : {
             Caso{"FORLY", {test::W1252("FORLÌ"), test::W1252("FORLÌ DEL SANNIO")}},
             Caso{"BOZN", {"BOLZANO <- BOZEN"}},
             Caso{"CIHNA", {"REPUBBLICA POPOLARE CINESE <- CINA"}},
             Caso{"XQZXQZ", {}},
             Caso{"", {}},
         })
        EXPECT_EQ(Nomi(m_indice.Vicini(c.testo)), c.vicini) << c.testo;
    // The second argument caps the count: FORLY has two near names but gets one.
    EXPECT_EQ(m_indice.Vicini("FORLY", 1).size(), 1u);
}

// Over a default-constructed table even the empty text, which lists every row of a filled table,
// gives nothing.
TEST(IndiceNomi, OverAnEmptyTableFindsNothing) {
    const TabellaLocalita vuota;
    const IndiceNomi indice(vuota);
    EXPECT_EQ(indice.CercaPerNome("ROMA"), std::nullopt);
    EXPECT_TRUE(indice.Elenca("").empty());
}

}  // namespace
}  // namespace quadrix
