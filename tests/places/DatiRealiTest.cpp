// SPDX-License-Identifier: EUPL-1.2
// The committed data files: known places, the order the searches rely on, and a row by
// row comparison with the source lists when they are at hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Fixture.h"
#include "places/Caricamento.h"
#include "places/Dettagli.h"
#include "places/IndiceNomi.h"
#include "places/SelezioneLuogo.h"
#include "places/Validita.h"
#include "places/Verifica.h"
#include "tools/Abbreviazione.h"
#include "tools/ElenchiCsv.h"

namespace quadrix {
namespace {

namespace fs = std::filesystem;
using test::W1252;

// Both folders come from compile definitions. kDati holds the committed data files and kCsv the
// source lists, which may be absent; when they are, the CSV comparisons below skip.
const fs::path kDati = QUADRIX_DATA_DIR;
const fs::path kCsv = QUADRIX_PLACEDATA_DIR;

// Loads the three committed tables once for the whole suite and shares them through static
// pointers. Every test only reads them, so the order in which tests run does not matter.
class DatiReali : public ::testing::Test {
protected:
    // Runs once before the first test. Each table is created empty and then filled in place by its
    // loader, with places and aggregations loaded before validity.
    static void SetUpTestSuite() {
        s_luoghi = new TabellaLocalita;
        s_aggregazioni = new TabellaAggregazioni;
        CaricaLocalita(kDati / formato::kFileLocalita, *s_luoghi);
        CaricaAggregazioni(kDati / formato::kFileAggregazioni, *s_aggregazioni);
        s_validita = new TabellaValidita;
        CaricaValidita(kDati / formato::kFileValidita, *s_validita);
    }
    // Runs once after the last test and frees the suite-wide tables.
    static void TearDownTestSuite() {
        delete s_luoghi;
        delete s_aggregazioni;
        delete s_validita;
    }

    // Reads the history record of place row riga straight from the variations file and turns it
    // into the Details lines, so row numbers in the place table and in that file must line up.
    static std::vector<std::string> Dettagli(std::size_t riga) {
        const Variazione v = LeggiVariazione(kDati / formato::kFileVariazioni, riga);
        return RigheDettagli(s_luoghi->Riga(riga), v, *s_aggregazioni);
    }

    // These stay null until SetUpTestSuite runs.
    static TabellaLocalita* s_luoghi;
    static TabellaAggregazioni* s_aggregazioni;
    static TabellaValidita* s_validita;
};
TabellaLocalita* DatiReali::s_luoghi = nullptr;
TabellaAggregazioni* DatiReali::s_aggregazioni = nullptr;
TabellaValidita* DatiReali::s_validita = nullptr;

// Covers ordinary towns, a foreign state with province EE, and an accented name whose expected
// text is converted to Windows-1252 before comparing.
TEST_F(DatiReali, KnownCodesGiveTheirPlaces) {
    const struct {
        const char* codice;
        const char* nome;
        const char* provincia;
    } casi[] = {
        {"H501", "ROMA", "RM"},    {"Z404", "STATI UNITI D'AMERICA", "EE"},
        {"A074", "AGLIÈ", "TO"},   {"F205", "MILANO", "MI"},
        {"A012", "ABETONE", "PT"}, {"D444", "ETROUBLES", "AO"},
    };
    for (const auto& c : casi) {
        const auto trovato = s_luoghi->CercaPerCodice(c.codice);
        ASSERT_TRUE(trovato) << c.codice;
        EXPECT_EQ(trovato->Nome, W1252(c.nome)) << c.codice;
        EXPECT_EQ(trovato->Provincia, c.provincia) << c.codice;
    }
    // A code of the right shape that no row carries gives an empty result rather than a near
    // match.
    EXPECT_FALSE(s_luoghi->CercaPerCodice("M999"));
}

// Compares the direct code table with the index, which serves as the reference. It does so on
// every code of one letter and three digits, on each row's own code, and on malformed inputs.
TEST_F(DatiReali, DirectTableAgreesWithTheIndexOnEveryCode) {
    std::vector<std::string> codici;
    for (char lettera = 'A'; lettera <= 'Z'; ++lettera)
        for (int n = 0; n < 1000; ++n) {
            std::string codice(1, lettera);
            // The three digits come from dropping the leading 1: n = 7 gives "1007", then "007",
            // so the code is "A007".
            codice += std::to_string(1000 + n).substr(1);
            codici.push_back(codice);
        }
    for (std::size_t r = 0; r < s_luoghi->Righe(); ++r)
        codici.emplace_back(s_luoghi->Riga(r).Codice());
    // Lower case, too short, too long, empty, wrong shape and a trailing blank must all give the
    // same answer from both lookups.
    for (const char* altro : {"h501", "H50", "H5011", "", "0000", "ZZZZ", "H50 "})
        codici.push_back(altro);
    std::map<std::string, std::vector<std::size_t>> righePerCodice;  // from the index
    const auto& indice = s_luoghi->Codici();
    // Groups the index entries by the first four bytes of their view, which is the code, keeping
    // every row a code leads to.
    for (std::size_t i = 0; i < indice.Voci(); ++i)
        righePerCodice[std::string(indice[i].Vista().substr(0, 4))].push_back(indice[i].Riga);
    std::size_t trovati = 0;
    for (const auto& codice : codici) {
        // The direct table must return the very same row, or the same absence, as the index
        // lookup.
        const auto atteso = RigaPerCodiceNellIndice(*s_luoghi, codice);
        ASSERT_EQ(s_luoghi->RigaPerCodice(codice), atteso) << codice;
        trovati += atteso.has_value();
        // All rows of the code, from the direct table, as the index holds them.
        if (const auto dirette = s_luoghi->RigheConCodice(codice)) {
            // operator[] yields an empty list for codes the index lacks. Only the index side is
            // sorted here, so the direct rows must already come in ascending order.
            std::vector<std::size_t> nellIndice = righePerCodice[codice];
            std::sort(nellIndice.begin(), nellIndice.end());
            ASSERT_EQ(std::vector<std::size_t>(dirette->begin(), dirette->end()), nellIndice)
                << codice;
        }
    }
    // Each row's own code was appended and must be found, which alone gives Righe() hits. The grid
    // of codes adds at least one more hit, so the count must exceed the row count.
    EXPECT_GT(trovati, s_luoghi->Righe()) << "every present code was found";
}

// ABETONE has variation kind 'A'. Its Details lines end with the aggregation sentence at index 3
// and the new place at index 4.
TEST_F(DatiReali, AbetoneIsMergedIntoAbetoneCutigliano) {
    const IndiceNomi nomi(*s_luoghi);
    const auto riga = nomi.CercaPerNomeEProvincia("ABETONE", "PT");
    ASSERT_TRUE(riga);
    EXPECT_EQ(s_luoghi->Riga(*riga).Codice(), "A012");
    EXPECT_EQ(s_luoghi->Riga(*riga).TipoVariazione(), 'A');
    const auto righe = Dettagli(*riga);
    ASSERT_EQ(righe.size(), 5u);
    EXPECT_EQ(righe[3], W1252("è, oggi, aggregata a: "));
    EXPECT_EQ(righe[4], "ABETONE CUTIGLIANO (PT)");
}

// APUANIA is of kind P. The lines after the sentence list its aggregation rows, each name padded
// before the province, as CARRARA at index 4 shows.
TEST_F(DatiReali, ApuaniaIsSplitAmongItsAggregationRows) {
    const IndiceNomi nomi(*s_luoghi);
    const auto riga = nomi.CercaPerNome("APUANIA");
    ASSERT_TRUE(riga);
    const auto righe = Dettagli(*riga);
    ASSERT_GE(righe.size(), 6u);
    EXPECT_EQ(righe[2], "APUANIA (MS)");
    EXPECT_EQ(righe[4], "CARRARA                            (MS)");
}

// The accented name must be found both by a direct name lookup and by typing it one character at a
// time.
TEST_F(DatiReali, AglieIsFoundByItsAccentedName) {
    const IndiceNomi nomi(*s_luoghi);
    const auto riga = nomi.CercaPerNome(W1252("Agliè"));
    ASSERT_TRUE(riga);
    EXPECT_EQ(s_luoghi->Riga(*riga).Codice(), "A074");
    EXPECT_EQ(s_luoghi->Riga(*riga).Provincia(), "TO");

    SelezioneLuogo s;
    // Appends one byte per step and searches after each, as typing would. È is a single byte in
    // Windows-1252, so the loop runs five times.
    for (char c : W1252("AGLIÈ")) {
        s.Testo.push_back(c);
        CercaLuogo(*s_luoghi, nomi, s, true);
    }
    // After the last letter, the selection must have settled on the same row that the name lookup
    // found, with its province.
    EXPECT_TRUE(s.LuogoSelezionato);
    EXPECT_EQ(s.RigaCorrente, *riga);
    EXPECT_EQ(s.Provincia, "TO");
}

TEST_F(DatiReali, RomaIsAcceptedWhenTyped) {
    SelezioneLuogo s;
    s.Testo = "ROMA";
    // The whole name typed at once must also be accepted. The temporary IndiceNomi lives until the
    // end of the call.
    CercaLuogo(*s_luoghi, IndiceNomi(*s_luoghi), s, true);
    EXPECT_TRUE(s.LuogoSelezionato);
    EXPECT_EQ(s_luoghi->Riga(s.RigaCorrente).Codice(), "H501");
}

TEST_F(DatiReali, RowsAreInTheOrderTheSearchesRelyOn) {
    // Guards against a near-empty table passing the order checks below without testing anything.
    ASSERT_GT(s_luoghi->Righe(), 14000u);
    // In both tables, names must never decrease from one row to the next, as the searches by name
    // rely on.
    for (std::size_t r = 1; r < s_luoghi->Righe(); ++r)
        ASSERT_LE(s_luoghi->Riga(r - 1).Nome(), s_luoghi->Riga(r).Nome()) << "row " << r;
    for (std::size_t r = 1; r < s_aggregazioni->Righe(); ++r)
        ASSERT_LE(s_aggregazioni->Riga(r - 1).Nome(), s_aggregazioni->Riga(r).Nome()) << r;
    for (char lettera = 'A'; lettera <= 'Z'; ++lettera) {
        // The initials table gives the first row of each letter's run.
        const std::size_t inizio = s_luoghi->Iniziali().Voce(lettera);
        // Voce returns 0 both for letters with no names and for 'A', whose run starts at row 0. So
        // when it gives 0, only 'A' is checked.
        if (inizio == 0 && lettera != 'A') continue;  // no name begins with it
        EXPECT_EQ(s_luoghi->Riga(inizio).Nome()[0], lettera);
        if (inizio > 0) {
            // The row before the start must have another initial, which proves the start is the
            // first row of its run and not one inside it.
            EXPECT_NE(s_luoghi->Riga(inizio - 1).Nome()[0], lettera);
        }
    }
    // Every place row that is merged into several places has its aggregation rows.
    for (std::size_t r = 0; r < s_luoghi->Righe(); ++r)
        if (s_luoghi->Riga(r).TipoVariazione() == 'P') {
            // The row's key is trimmed of its padding before it is passed to the aggregation
            // lookup.
            EXPECT_FALSE(
                ElencaAggregazioni(*s_aggregazioni, Trim(s_luoghi->Riga(r).Chiave())).empty())
                << "row " << r;
        }
}

// Codes of people born abroad, from the Agenzia delle Entrate's list of foreign codes:
// which name a code stood for on a day, around the first and last days of the list.
TEST_F(DatiReali, ForeignCodesHaveTheNameInForceOnTheDay) {
    const struct {
        const char* codice;
        const char* giorno;
        const char* nome;  // "" when the code was not in use that day, "+" between two
    } casi[] = {
        {"Z221", "1980-01-01", "HONG KONG"},
        {"Z221", "1997-06-30", "HONG KONG"},
        {"Z221", "1997-07-01", ""},
        {"Z508", "2020-01-01", "GUADALUPA"},
        {"Z148", "2019-02-11", "REPUBBLICA DI MACEDONIA"},
        {"Z148", "2019-02-12", "MACEDONIA DEL NORD"},
        {"Z349", "2018-04-18", "SWAZILAND"},
        {"Z349", "2018-04-19", "ESWATINI"},
        // Aruba kept the code of the Netherlands Antilles, which ended in 2010.
        {"Z501", "2010-10-09", "ANTILLE OLANDESI+ISOLA DI ARUBA"},
        {"Z501", "2010-10-10", "ISOLA DI ARUBA"},
        // The last days of the six ceased states.
        {"Z105", "1992-12-31", "CECOSLOVACCHIA"},
        {"Z105", "1993-01-01", ""},
        {"Z111", "1990-10-02", "REPUBBLICA DEMOCRATICA TEDESCA"},
        {"Z111", "1990-10-03", ""},
        {"Z118", "2003-02-03", "REPUBBLICA SOC. FED. DI JUGOSLAVIA"},
        {"Z118", "2003-02-04", ""},
        {"Z135", "1992-03-30", "UNIONE SOVIETICA"},
        {"Z135", "1992-03-31", ""},
        {"Z157", "2006-06-02", "SERBIA E MONTENEGRO"},
        {"Z157", "2006-06-03", ""},
        {"Z250", "1990-05-21", "YEMEN DEL SUD"},
        {"Z250", "1990-05-22", ""},
        // Names longer than a record, shortened by the writer or already in the lists.
        {"Z701", "1984-12-30", "CAROLINE (ISOLE)"},
        {"Z701", "1984-12-31", "CAROLINE (ISOLE)=STA. FED. DI MIC."},
        {"Z346", "1976-01-01", "TERR. FRANCESE DEGLI AFAR E ISSA"},
    };
    for (const auto& c : casi) {
        // RigheInVigore returns every row of the code in force on that day, and their trimmed
        // names are joined with '+'. No rows gives "", and two rows give, for Z501 on 2010-10-09,
        // "ANTILLE OLANDESI+ISOLA DI ARUBA".
        const auto righe = RigheInVigore(*s_luoghi, *s_validita, c.codice, test::Giorno(c.giorno));
        std::string nomi;
        for (std::size_t r : righe) {
            if (!nomi.empty()) nomi += '+';
            nomi += Trim(s_luoghi->Riga(r).Nome());
        }
        EXPECT_EQ(nomi, c.nome) << c.codice << " on " << c.giorno;
    }
}

// Z221 stays in the table with province EE, and its Details say it is merged into the People's
// Republic of China.
TEST_F(DatiReali, HongKongIsMergedIntoChina) {
    const auto riga = s_luoghi->RigaPerCodice("Z221");
    ASSERT_TRUE(riga);
    EXPECT_EQ(s_luoghi->Riga(*riga).Provincia(), "EE");
    const auto righe = Dettagli(*riga);
    ASSERT_EQ(righe.size(), 5u);
    EXPECT_EQ(righe[2], "HONG KONG (EE)");
    EXPECT_EQ(righe[4], "REPUBBLICA POPOLARE CINESE (EE)");
}

// The delivered alias file agrees with the place table, and leads from the names people
// write to their places: one code, two codes, and the whole of a shortened name.
TEST_F(DatiReali, AliasesLeadToTheirPlaces) {
    TabellaAlias alias;
    CaricaAlias(kDati / formato::kFileAlias, alias);
    // The loaded alias table must hold more than 400 records, so an empty or cut-short file fails.
    ASSERT_GT(alias.Righe(), 400u);
    // VerificaAlias must report no disagreement between the aliases and the place table.
    EXPECT_FALSE(VerificaAlias(*s_luoghi, alias));
    std::map<std::string, std::vector<std::string>> perNome;  // "CODE KIND" by trimmed name
    for (std::size_t i = 0; i < alias.Righe(); ++i) {
        const RecordAlias& a = alias.Riga(i);
        // Each whole record must sort strictly after the one before, so the file is in order and
        // holds no duplicate records.
        if (i > 0) {
            const RecordAlias& prima = alias.Riga(i - 1);
            ASSERT_LT(std::string_view(prima.Dati.data(), prima.Dati.size()),
                      std::string_view(a.Dati.data(), a.Dati.size()))
                << "record " << i;
        }
        // Collects "CODE KIND" for each trimmed name in file order, so a name with several codes
        // lists them in record order.
        perNome[std::string(Trim(a.Nome()))].push_back(std::string(a.Codice()) + " " + a.Tipo());
    }
    EXPECT_EQ(perNome["BOZEN"], (std::vector<std::string>{"A952 L"}));
    EXPECT_EQ(perNome["CINA"], (std::vector<std::string>{"Z210 C"}));
    // One name leads to two codes, both of kind L.
    EXPECT_EQ(perNome["BRENNER"], (std::vector<std::string>{"B145 L", "I378 L"}));
    EXPECT_EQ(perNome[W1252("MÜHLBACH")], (std::vector<std::string>{"H299 L", "H306 L"}));

    // A name longer than the place record's name field is kept whole as kind E. Its record points
    // at the row that holds the shortened name.
    const std::string intero = "CASTELVECCHIO DI SANTA MARIA MAGGIORE";
    ASSERT_EQ(perNome[intero], (std::vector<std::string>{"C277 E"}));
    for (std::size_t i = 0; i < alias.Righe(); ++i) {
        const RecordAlias& a = alias.Riga(i);
        if (Trim(a.Nome()) != intero) continue;
        // The row number stored in the alias must lie inside the place table.
        ASSERT_LT(a.Riga(), s_luoghi->Righe());
        const Localita& luogo = s_luoghi->Riga(a.Riga());
        EXPECT_EQ(Trim(luogo.Nome()), "CASTELVECCHIO DI SANTA MARIA MAGG.");
        EXPECT_EQ(luogo.Codice(), "C277");
        EXPECT_EQ(luogo.Provincia(), "IM");
    }
}

// A CSV field as the data files hold it.
std::string Campo(const std::string& utf8, std::size_t larghezza, bool nome = false) {
    // Converts the text to Windows-1252, shortens names to the record's name width with
    // AbbreviaNome, then pads with blanks or cuts to larghezza. For example, Campo("H501", 4)
    // stays "H501", and a 3-byte text in a 4-wide field gains one blank.
    std::string testo = W1252(utf8);
    if (nome) testo = AbbreviaNome(testo, formato::kLarghezzaNome);
    testo.resize(larghezza, ' ');
    return testo;
}

TEST_F(DatiReali, EveryCsvRowIsReadBackAsWritten) {
    if (!fs::exists(kCsv / "places.csv"))
        GTEST_SKIP() << "the source lists are not at " << kCsv
                     << " (shared/placedata beside the repository)";
    namespace f = formato;
    // Every place row with its history, as the files hold them, and how often.
    std::map<std::string, int> attese;
    const auto luoghi = strumenti::LeggiElencoCsv(test::LeggiFile(kCsv / "places.csv"));
    // Row 0 is the CSV header, hence the start at 1 here and size() - 1 below.
    for (std::size_t i = 1; i < luoghi.size(); ++i) {
        const auto& c = luoghi[i].Campi;
        ASSERT_EQ(c.size(), 7u);
        // Rebuilds the bytes of the place key followed by its history: name, province, code, the
        // kind letter or a blank, then new name, new province and new code.
        ++attese[Campo(c[0], f::kLarghezzaNome, true) + Campo(c[1], 2) + Campo(c[2], 4) +
                 (c[3].empty() ? " " : c[3]) + Campo(c[4], f::kLarghezzaNome, true) +
                 Campo(c[5], 2) + Campo(c[6], 4)];
    }
    ASSERT_EQ(s_luoghi->Righe(), luoghi.size() - 1);
    const fs::path storia = kDati / f::kFileVariazioni;
    for (std::size_t r = 0; r < s_luoghi->Righe(); ++r) {
        // Reads the history of the same row number from the variations file and appends it to the
        // row's key, giving the same layout as the string built from the CSV.
        const Variazione v = LeggiVariazione(storia, r);
        const std::string letta =
            std::string(s_luoghi->Riga(r).Chiave()) + std::string(v.Dati.data(), v.Dati.size());
        const auto it = attese.find(letta);
        ASSERT_NE(it, attese.end()) << "row " << r << " is in no CSV row: " << Win1252InUtf8(letta);
        // Each table row uses up one count. Exhausted entries are removed, so a further identical
        // table row fails the find.
        if (--it->second == 0) attese.erase(it);
    }
    // Every CSV row must have been matched by a table row.
    EXPECT_TRUE(attese.empty());

    std::map<std::string, int> aggregazioni;
    const auto agg = strumenti::LeggiElencoCsv(test::LeggiFile(kCsv / "aggregations.csv"));
    for (std::size_t i = 1; i < agg.size(); ++i) {
        const auto& c = agg[i].Campi;
        ASSERT_EQ(c.size(), 6u);
        // Aggregation records carry P as their kind letter, between the old place and the new one.
        ++aggregazioni[Campo(c[0], f::kLarghezzaNome, true) + Campo(c[1], 2) + Campo(c[2], 4) +
                       "P" + Campo(c[3], f::kLarghezzaNome, true) + Campo(c[4], 2) +
                       Campo(c[5], 4)];
    }
    ASSERT_EQ(s_aggregazioni->Righe(), agg.size() - 1);
    for (std::size_t r = 0; r < s_aggregazioni->Righe(); ++r) {
        const auto& a = s_aggregazioni->Riga(r);
        // The whole record's bytes are compared with the rebuilt string.
        const auto it = aggregazioni.find(std::string(a.Dati.data(), a.Dati.size()));
        ASSERT_NE(it, aggregazioni.end()) << "aggregation row " << r;
        if (--it->second == 0) aggregazioni.erase(it);
    }
    EXPECT_TRUE(aggregazioni.empty());
}

TEST_F(DatiReali, EveryAliasLineAndEveryLongNameIsReadBack) {
    if (!fs::exists(kCsv / "aliases.csv")) GTEST_SKIP() << "the source lists are not at " << kCsv;
    namespace f = formato;
    std::multiset<std::string> attesi;  // name, code and kind as the file holds them
    const auto linee = strumenti::LeggiElencoCsv(test::LeggiFile(kCsv / "aliases.csv"));
    // Maps the labels of the kind column to their letters. An unknown label makes at() throw,
    // which fails the test.
    const std::map<std::string, char> tipi = {
        {"altra lingua", 'L'}, {"nome comune", 'C'}, {"inglese", 'I'}, {"nome italiano", 'N'}};
    for (std::size_t i = 1; i < linee.size(); ++i) {
        const auto& c = linee[i].Campi;
        ASSERT_EQ(c.size(), 4u);
        // Builds name, code and kind in the alias record's layout.
        attesi.insert(Campo(c[0], f::kLarghezzaNomeAlias) + Campo(c[1], 4) + tipi.at(c[2]));
    }
    const auto luoghi = strumenti::LeggiElencoCsv(test::LeggiFile(kCsv / "places.csv"));
    for (std::size_t i = 1; i < luoghi.size(); ++i) {
        const auto& c = luoghi[i].Campi;
        // Place names longer than the name field in Windows-1252 also get a record of kind E,
        // holding the whole name and the code.
        if (W1252(c[0]).size() > f::kLarghezzaNome)
            attesi.insert(Campo(c[0], f::kLarghezzaNomeAlias) + Campo(c[2], 4) + 'E');
    }
    TabellaAlias alias;
    CaricaAlias(kDati / f::kFileAlias, alias);
    std::multiset<std::string> letti;
    for (std::size_t i = 0; i < alias.Righe(); ++i)
        letti.emplace(alias.Riga(i).Dati.data(), f::kAliasRiga);
    EXPECT_EQ(letti, attesi);
}

TEST_F(DatiReali, EveryValidityLineIsReadBackUnderItsRow) {
    if (!fs::exists(kCsv / "validity.csv")) GTEST_SKIP() << "the source lists are not at " << kCsv;
    std::map<std::string, std::size_t> rigaPerLuogo;  // the 40 bytes of name, province, code
    for (std::size_t r = 0; r < s_luoghi->Righe(); ++r)
        rigaPerLuogo.emplace(s_luoghi->Riga(r).Chiave().substr(0, formato::kInizioTipo), r);
    std::map<std::size_t, std::vector<Periodo>> attesi;
    const auto linee = strumenti::LeggiElencoCsv(test::LeggiFile(kCsv / "validity.csv"));
    for (std::size_t i = 1; i < linee.size(); ++i) {
        const auto& c = linee[i].Campi;
        ASSERT_EQ(c.size(), 5u);
        // A validity line whose place matches no row stops the test, naming its line in the CSV.
        const auto it = rigaPerLuogo.find(Campo(c[0], formato::kLarghezzaNome, true) +
                                          Campo(c[1], 2) + Campo(c[2], 4));
        ASSERT_NE(it, rigaPerLuogo.end()) << "line " << linee[i].Linea;
        // An empty start becomes kDalIgnoto and an empty end becomes kAlAperto.
        attesi[it->second].push_back({test::Giorno(c[3]), test::Giorno(c[4], formato::kAlAperto)});
    }
    // Every place row must receive at least one period.
    EXPECT_EQ(attesi.size(), s_luoghi->Righe()) << "every row has a period";
    std::size_t periodi = 0;
    for (auto& [riga, lista] : attesi) {
        // Sorts by start day, the order in which PeriodiDi must return a row's periods.
        std::sort(lista.begin(), lista.end(),
                  [](const Periodo& a, const Periodo& b) { return a.Dal < b.Dal; });
        const auto letti = s_validita->PeriodiDi(riga);
        EXPECT_EQ(std::vector<Periodo>(letti.begin(), letti.end()), lista) << "row " << riga;
        periodi += lista.size();
    }
    // The total must match too, so the table holds no period beyond those listed.
    EXPECT_EQ(s_validita->Periodi(), periodi);
}

}  // namespace
}  // namespace quadrix
