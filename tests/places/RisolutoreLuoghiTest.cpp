// SPDX-License-Identifier: EUPL-1.2
// The choice of a place from a typed text, on a small fixture with a fixed day: names
// shared by a former and a current place, a province that changed, a place suppressed for
// some years, a place new in 2024, a code, and no dates at all.

#include "places/RisolutoreLuoghi.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Fixture.h"

namespace quadrix {

void PrintTo(const LuogoRisolto& l, std::ostream* os) {
    *os << "row " << l.Riga << (l.NonInUsoAllaNascita ? ", not in use at birth" : "");
}

namespace {

using test::Luogo;
using test::PeriodoRiga;

const Data kOggi{17, 12, 2026};

class RisolutoreTest : public ::testing::Test {
protected:
    RisolutoreTest()
        : m_luoghi(std::vector<Localita>{
              Luogo("ABBADIA LARIANA", "CO", "A005", 'O'),  // 0: moved to LC in 1992
              Luogo("ABBADIA LARIANA", "LC", "A005"),       // 1
              Luogo("ABBASANTA", "CA", "A007", 'O'),        // 2: suppressed 1927-1934
              Luogo("ABBASANTA", "OR", "A007"),             // 3
              Luogo("UGGIATE CON RONAGO", "CO", "M435"),    // 4: new in 2024
              Luogo("AGLIÈ", "TO", "A074"),                 // 5
              Luogo("ROMA", "RM", "H501"),                  // 6
          }),
          m_validita(std::vector<RecordValidita>{
              PeriodoRiga(0, "1928-03-06", "1992-04-15"),
              PeriodoRiga(1, "1992-04-16", ""),
              PeriodoRiga(2, "1861-03-17", "1927-07-27"),
              PeriodoRiga(2, "1934-11-02", "1974-08-19"),
              PeriodoRiga(3, "1974-08-20", ""),
              PeriodoRiga(4, "2024-01-01", ""),
              PeriodoRiga(5, "1861-03-17", ""),
              PeriodoRiga(6, "1871-02-03", ""),
          }) {}

    TabellaLocalita m_luoghi;
    TabellaValidita m_validita;
    IndiceNomi m_nomi{m_luoghi};
};

struct Caso {
    const char* testo;  // UTF-8
    const char* data;   // "GG/MM/AA", "" for none
    std::optional<int> anno;
    std::optional<LuogoRisolto> atteso;
};

TEST_F(RisolutoreTest, ChoosesThePlaceInForceOnTheBirthDate) {
    const std::vector<Caso> casi = {
        // Without a date: the first of the name in table order.
        {"ABBADIA LARIANA", "", {}, LuogoRisolto{0}},
        {"ABBASANTA", "", {}, LuogoRisolto{2}},
        // A two-digit year: the century rule's day first, then the centuries before.
        {"ABBADIA LARIANA", "01/01/80", {}, LuogoRisolto{0}},
        {"ABBADIA LARIANA", "01/01/00", {}, LuogoRisolto{1}},
        {"ABBASANTA", "01/01/50", {}, LuogoRisolto{2}},
        {"ABBASANTA", "01/01/80", {}, LuogoRisolto{3}},
        // 2030 is after today, and 1930 falls in the years the place did not exist.
        {"ABBASANTA", "01/01/30", {}, LuogoRisolto{2, true}},
        // Not yet a place on any day the year allows: the first, with the warning.
        {"UGGIATE CON RONAGO", "01/01/10", {}, LuogoRisolto{4, true}},
        {"UGGIATE CON RONAGO", "01/01/25", {}, LuogoRisolto{4}},
        // A four-digit year is that year only.
        {"ABBADIA LARIANA", "01/01/00", 1900, LuogoRisolto{0, true}},
        {"ABBADIA LARIANA", "01/01/00", 2000, LuogoRisolto{1}},
        {"UGGIATE CON RONAGO", "01/01/25", 1925, LuogoRisolto{4, true}},
        // "NOME (PR)" keeps to its province: LC was not a province in 1980, but the code
        // was in use then (in CO), so there is nothing to warn about.
        {"ABBADIA LARIANA (LC)", "01/01/80", {}, LuogoRisolto{1}},
        {"abbadia lariana ( lc )", "", {}, LuogoRisolto{1}},
        {"ABBASANTA (OR)", "01/01/50", {}, LuogoRisolto{3}},
        // A date that is no date chooses as without one, and warns of nothing.
        {"UGGIATE CON RONAGO", "31/02/10", {}, LuogoRisolto{4}},
        {"ABBASANTA", "xx", {}, LuogoRisolto{2}},
        // Names in capitals, blanks trimmed; else a code; else by the key, accents aside.
        {"  agliè ", "", {}, LuogoRisolto{5}},
        {"AGLIE", "", {}, LuogoRisolto{5}},
        {"H501", "01/01/80", {}, LuogoRisolto{6}},
        {"h501", "", {}, LuogoRisolto{6}},
        // Unknown names, provinces and codes.
        {"ABBADIA LARIANA (MI)", "", {}, std::nullopt},
        {"ABBADIA LARIANA ()", "", {}, std::nullopt},
        {"Z999", "", {}, std::nullopt},
        {"", "", {}, std::nullopt},
    };
    const RisolutoreLuoghi risolutore(m_luoghi, m_nomi, m_validita, kOggi);
    for (const Caso& c : casi) {
        const std::string testo = test::W1252(c.testo);
        EXPECT_EQ(risolutore.Risolvi(testo, {c.data, c.anno}), c.atteso)
            << c.testo << " " << c.data;
    }
}

TEST_F(RisolutoreTest, WithoutDatesTheFirstOfTheNameAndNoWarning) {
    const TabellaValidita nessuna;
    const RisolutoreLuoghi risolutore(m_luoghi, m_nomi, nessuna, kOggi);
    EXPECT_EQ(risolutore.Risolvi("UGGIATE CON RONAGO", {"01/01/10", {}}), LuogoRisolto{4});
    EXPECT_EQ(risolutore.Risolvi("ABBASANTA", {"01/01/80", {}}), LuogoRisolto{2});
    EXPECT_EQ(risolutore.Risolvi("ABBASANTA (OR)", {"01/01/80", {}}), LuogoRisolto{3});
}

// Today bounds the days a two-digit year may be: at the turn of the year the same birth
// date "01/01/27" is this New Year's Day, or a day a century earlier.
TEST_F(RisolutoreTest, TodayDecidesTheCenturyAtTheTurnOfTheYear) {
    const RisolutoreLuoghi capodanno(m_luoghi, m_nomi, m_validita, Data{1, 1, 2027});
    const RisolutoreLuoghi vigilia(m_luoghi, m_nomi, m_validita, Data{31, 12, 2026});
    EXPECT_EQ(capodanno.Risolvi("UGGIATE CON RONAGO", {"01/01/27", {}}), LuogoRisolto{4});
    EXPECT_EQ(vigilia.Risolvi("UGGIATE CON RONAGO", {"01/01/27", {}}), (LuogoRisolto{4, true}));
    EXPECT_EQ(capodanno.Oggi(), (Data{1, 1, 2027}));
}

}  // namespace
}  // namespace quadrix

namespace quadrix {
namespace {

// A place as people write it: by its key, another name, an abbreviation, "A/B".
class RisolutoreChiaviTest : public ::testing::Test {
protected:
    RisolutoreChiaviTest()
        : m_luoghi(std::vector<Localita>{
              test::Luogo("BOLZANO", "BZ", "A952"),                          // 0
              test::Luogo("BRENNERO", "BZ", "B145"),                         // 1
              test::Luogo("BRENNERO", "BZ", "I378", 'A'),                    // 2: until 1927
              test::Luogo("CASTELVECCHIO DI S. MARIA MAGG.", "LU", "C236"),  // 3
              test::Luogo("FORLÌ", "FC", "D704"),                            // 4
              test::Luogo("FORLIMPOPOLI", "FC", "D705"),                     // 5
              test::Luogo("LIVO", "CO", "E615"),                             // 6
              test::Luogo("LIVÒ", "TN", "E616"),                             // 7: one key with LIVO
              test::Luogo("SAN GIOVANNI ROTONDO", "FG", "H926"),             // 8
              test::Luogo("SAN MARTINO IN BADIA", "BZ", "H988"),             // 9
              test::Luogo("SAN MARTINO IN PASSIRIA", "BZ", "H989"),          // 10
              test::Luogo("SAN TEODORO", "ME", "I328"),                      // 11
              test::Luogo("SAN TEODORO", "SS", "I329"),                      // 12
              test::Luogo("SANTA MARIA", "XX", "Q001", 'A'),                 // 13: ceased
              test::Luogo("SANTO MARIA", "YY", "Q002"),                      // 14
              test::Luogo("SANT'AGATA DE' GOTI", "BN", "I197"),              // 15
              test::Luogo("TRIESTE", "TS", "L424"),                          // 16
          }),
          m_validita(std::vector<RecordValidita>{
              test::PeriodoRiga(1, "1928-01-01", ""),
              test::PeriodoRiga(2, "1920-01-01", "1927-12-31"),
              test::PeriodoRiga(9, "1920-01-01", ""),
              test::PeriodoRiga(10, "1920-01-01", ""),
          }) {}

    TabellaLocalita m_luoghi;
    TabellaValidita m_validita;
    TabellaAlias m_alias{{
        test::Alias("BOZEN", "A952", formato::kAliasAltraLingua),
        test::Alias("BRENNER", "B145", formato::kAliasAltraLingua),
        test::Alias("BRENNER", "I378", formato::kAliasAltraLingua),
        test::Alias("CASTELVECCHIO DI SANTA MARIA MAGGIORE", "C236", formato::kAliasNomeIntero, 3),
        test::Alias("ST. MARTIN", "H988", formato::kAliasAltraLingua),
        test::Alias("ST. MARTIN", "H989", formato::kAliasAltraLingua),
        test::Alias("TRST", "L424", formato::kAliasAltraLingua),
    }};
    IndiceNomi m_nomi{m_luoghi, m_alias};
    RisolutoreLuoghi m_risolutore{m_luoghi, m_nomi, m_validita, kOggi};
};

TEST_F(RisolutoreChiaviTest, AWrittenPlaceLeadsToItsOfficialPlace) {
    struct Atteso {
        const char* testo;  // UTF-8
        std::size_t riga;
        bool perAltroNome;
    };
    for (const Atteso& c : {
             Atteso{"FORLI", 4, false},
             Atteso{"FORLI'", 4, false},
             Atteso{"forlì", 4, false},
             Atteso{"Forli' (fc)", 4, false},
             Atteso{"BOZEN", 0, true},
             Atteso{"bozen (BZ)", 0, true},
             Atteso{"BOLZANO/BOZEN", 0, true},
             Atteso{"TRST", 16, true},
             Atteso{"CASTELVECCHIO DI SANTA MARIA MAGGIORE", 3, false},
             Atteso{"S. GIOVANNI ROTONDO", 8, true},
             Atteso{"S.GIOVANNI ROTONDO", 8, true},
             Atteso{"S. AGATA DE' GOTI", 15, true},
             Atteso{"SANT AGATA DE GOTI", 15, false},
             Atteso{"LIVÒ", 7, false},
             Atteso{"LIVO", 6, false},
             // One current place among the readings: SANTA MARIA has ceased.
             Atteso{"S. MARIA", 14, true},
         }) {
        const EsitoLuogo e = m_risolutore.Cerca(test::W1252(c.testo));
        ASSERT_TRUE(e.Trovato()) << c.testo;
        EXPECT_EQ(e.Luogo.Riga, c.riga) << c.testo;
        EXPECT_EQ(e.PerAltroNome, c.perAltroNome) << c.testo;
    }
}

TEST_F(RisolutoreChiaviTest, AmbiguousTextsNameEveryPlaceTheyMayMean) {
    struct Ambiguo {
        const char* testo;
        const char* data;
        std::vector<std::size_t> candidati;
    };
    for (const Ambiguo& c : {
             Ambiguo{"BRENNER", "", {1, 2}},                // two codes, no date to decide
             Ambiguo{"ST. MARTIN", "01/01/1980", {9, 10}},  // both in force on the day
             Ambiguo{"S. TEODORO", "", {11, 12}},  // readings leading to two current places
             Ambiguo{"LIVO'", "", {6, 7}},         // neither written exactly
         }) {
        const EsitoLuogo e = m_risolutore.Cerca(
            c.testo, {c.data, std::string_view(c.data).size() > 8 ? std::optional<int>(1980)
                                                                  : std::nullopt});
        EXPECT_EQ(e.Esito, EsitoLuogo::Stato::Ambiguo) << c.testo;
        EXPECT_EQ(e.Candidati, c.candidati) << c.testo;
        EXPECT_EQ(m_risolutore.Risolvi(c.testo), std::nullopt) << c.testo;
    }
}

TEST_F(RisolutoreChiaviTest, TheBirthDateDecidesBetweenThePlacesOfAnOtherName) {
    const auto riga = [&](const char* data, int anno) {
        const EsitoLuogo e = m_risolutore.Cerca("BRENNER", {data, anno});
        return e.Trovato() ? std::optional<std::size_t>(e.Luogo.Riga) : std::nullopt;
    };
    EXPECT_EQ(riga("01/06/25", 1925), 2u);
    EXPECT_EQ(riga("01/06/50", 1950), 1u);
    EXPECT_EQ(m_risolutore.Cerca("BRENNER", {"01/06/50", 1950}).PerAltroNome, true);
    // A two-digit year: the century rule's day first.
    EXPECT_EQ(m_risolutore.Cerca("BRENNER", {"01/06/50", {}}).Luogo.Riga, 1u);
}

TEST_F(RisolutoreChiaviTest, TextsThatLeadNowhereFindNothing) {
    for (const char* testo :
         {"FORL", "BOZ", "XQZ", "BOLZANO/TRST", "BOLZANO/", "A/B/C", "S.", "", "FORLIMPOPOLI (BZ)"})
        EXPECT_EQ(m_risolutore.Cerca(testo).Esito, EsitoLuogo::Stato::NonTrovato) << testo;
    // A cell of 300,000 characters of abbreviations, as a damaged list may hold.
    std::string lunga;
    for (int i = 0; i < 100000; ++i) lunga += "S. ";
    EXPECT_EQ(m_risolutore.Cerca(lunga).Esito, EsitoLuogo::Stato::NonTrovato);
}

}  // namespace
}  // namespace quadrix
