// SPDX-License-Identifier: EUPL-1.2
// Places as people write them, on the delivered data files: every written form leads to
// its official place's code, through the resolver of the companion and the lists and
// through the window's place field alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Caricamento.h"
#include "places/IndiceNomi.h"
#include "places/RisolutoreLuoghi.h"
#include "places/SelezioneLuogo.h"
#include "places/Validita.h"

namespace quadrix {
namespace {

namespace fs = std::filesystem;

const fs::path kDati = QUADRIX_DATA_DIR;

class LuoghiScritti : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tabelle = new Tabelle;
        CaricaLocalita(kDati / formato::kFileLocalita, s_tabelle->luoghi);
        CaricaValidita(kDati / formato::kFileValidita, s_tabelle->validita);
        CaricaAlias(kDati / formato::kFileAlias, s_tabelle->alias);
        s_tabelle->nomi.emplace(s_tabelle->luoghi, s_tabelle->alias);
    }
    static void TearDownTestSuite() {
        delete s_tabelle;
        s_tabelle = nullptr;
    }

    struct Tabelle {
        TabellaLocalita luoghi;
        TabellaValidita validita;
        TabellaAlias alias;
        std::optional<IndiceNomi> nomi;
    };
    static Tabelle* s_tabelle;

    static const TabellaLocalita& Luoghi() { return s_tabelle->luoghi; }
    static const IndiceNomi& Nomi() { return *s_tabelle->nomi; }
    RisolutoreLuoghi Risolutore() const {
        return RisolutoreLuoghi(Luoghi(), Nomi(), s_tabelle->validita, Data{17, 12, 2026});
    }
    std::string Codice(std::size_t riga) const { return std::string(Luoghi().Riga(riga).Codice()); }

    // The place field after typing `utf8` one character at a time.
    SelezioneLuogo Digitato(std::string_view utf8) const {
        SelezioneLuogo s;
        for (char c : test::W1252(utf8)) {
            s.Testo.push_back(c);
            CercaLuogo(Luoghi(), Nomi(), s, true);
        }
        return s;
    }
};

LuoghiScritti::Tabelle* LuoghiScritti::s_tabelle = nullptr;

struct Scritto {
    const char* testo;  // UTF-8, as people write it
    const char* codice;
    bool avviso;  // reached through another name, an abbreviation or "A/B"
};

const Scritto kScritti[] = {
    // Capitals without accents, the apostrophe for the accent.
    {"FORLI'", "D704", false},
    {"CANTU'", "B639", false},
    {"SAN DONA' DI PIAVE", "H823", false},
    // Accents left out.
    {"FORLI", "D704", false},
    {"AGLIE", "A074", false},
    {"Forlì", "D704", false},
    // The other language of a bilingual comune, ISTAT's bilingual form.
    {"BOZEN", "A952", true},
    {"BRIXEN", "B160", true},
    {"AOSTE", "A326", true},
    {"TRST", "L424", true},
    {"BOLZANO/BOZEN", "A952", true},
    // Everyday and English names of foreign states.
    {"CINA", "Z210", true},
    {"COREA DEL SUD", "Z213", true},
    {"RUSSIA", "Z154", true},
    {"STATI UNITI", "Z404", true},
    {"CHINA", "Z210", true},
    {"GERMANY", "Z112", true},
    // The name everybody uses.
    {"REGGIO EMILIA", "H223", true},
    {"REGGIO CALABRIA", "H224", true},
    // Abbreviations of old registers.
    {"S. GIOVANNI ROTONDO", "H926", true},
    {"S. AGATA DE' GOTI", "I197", true},
    {"SS. COSMA E DAMIANO", "I339", true},
    // A name longer than 34 characters, in full.
    {"CASTELVECCHIO DI SANTA MARIA MAGGIORE", "C277", false},
};

TEST_F(LuoghiScritti, EachWrittenFormLeadsToItsOfficialPlace) {
    const RisolutoreLuoghi risolutore = Risolutore();
    for (const Scritto& s : kScritti) {
        SCOPED_TRACE(s.testo);
        const EsitoLuogo e = risolutore.Cerca(test::W1252(s.testo), {"01/01/80", 1980});
        ASSERT_TRUE(e.Trovato());
        EXPECT_EQ(Codice(e.Luogo.Riga), s.codice);
        EXPECT_EQ(e.PerAltroNome, s.avviso);
    }
}

TEST_F(LuoghiScritti, ThePlaceFieldTakesEachWrittenFormAsTheResolverDoes) {
    for (const Scritto& s : kScritti) {
        SCOPED_TRACE(s.testo);
        const SelezioneLuogo sel = Digitato(s.testo);
        EXPECT_EQ(sel.Testo, test::W1252(s.testo)) << "no character taken back";
        EXPECT_TRUE(sel.LuogoSelezionato);
        EXPECT_EQ(Codice(sel.RigaCorrente), s.codice);
    }
}

TEST_F(LuoghiScritti, TypedTextsThatLeadNowhereLeaveNoRowToTake) {
    // "XQZ" once took ABANO, "BOZEN" BOZZANA, "FORLI" FORLIMPOPOLI, "CINA" CINAGLIO.
    SelezioneLuogo s = Digitato("XQZ");
    EXPECT_FALSE(s.RigaValida);
    AccettaRigaCorrente(Luoghi(), Nomi(), s, false, true);
    EXPECT_FALSE(s.LuogoSelezionato);
    for (const char* testo : {"BOZEN", "FORLI", "CINA"}) {
        s = Digitato(testo);
        const std::string nome(Trim(Luoghi().Riga(s.RigaCorrente).Nome()));
        EXPECT_NE(nome, "BOZZANA") << testo;
        EXPECT_NE(nome, "FORLIMPOPOLI") << testo;
        EXPECT_NE(nome, "CINAGLIO") << testo;
    }
}

TEST_F(LuoghiScritti, AnAliasOfTwoCodesIsNeverResolvedSilently) {
    const RisolutoreLuoghi risolutore = Risolutore();
    // ST. MARTIN: two places in force today.
    const EsitoLuogo martin = risolutore.Cerca("ST. MARTIN", {"01/01/80", 1980});
    ASSERT_EQ(martin.Esito, EsitoLuogo::Stato::Ambiguo);
    std::vector<std::string> codici;
    for (std::size_t r : martin.Candidati) codici.push_back(Codice(r));
    EXPECT_EQ(codici, (std::vector<std::string>{"H988", "H989"}));
    // BRENNER without a date: both places offered; the place field accepts neither.
    EXPECT_EQ(risolutore.Cerca("BRENNER").Esito, EsitoLuogo::Stato::Ambiguo);
    const SelezioneLuogo s = Digitato("BRENNER");
    EXPECT_FALSE(s.LuogoSelezionato);
    EXPECT_EQ(s.AltriNomi.size(), 2u);
    // With a birth date the place in force on it.
    const EsitoLuogo oggi = risolutore.Cerca("BRENNER", {"01/01/80", 1980});
    ASSERT_TRUE(oggi.Trovato());
    EXPECT_EQ(Codice(oggi.Luogo.Riga), "B145");
}

TEST_F(LuoghiScritti, NearNamesOfATextThatLeadsNowhere) {
    std::vector<std::string> vicini;
    for (const VoceChiave& v : Nomi().Vicini("FORLY"))
        vicini.push_back(std::string(Trim(Luoghi().Riga(v.Riga).Nome())));
    EXPECT_EQ(vicini,
              (std::vector<std::string>{test::W1252("FORLÌ"), test::W1252("FORLÌ DEL SANNIO")}));
}

}  // namespace
}  // namespace quadrix
