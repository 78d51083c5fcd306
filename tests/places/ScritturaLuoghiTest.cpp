// SPDX-License-Identifier: EUPL-1.2
// The writer of the data files: CSV reading, name abbreviation, order and input checks.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Caricamento.h"
#include "places/Manifesto.h"
#include "tools/Abbreviazione.h"
#include "tools/ElenchiCsv.h"
#include "tools/ScritturaLuoghi.h"

namespace quadrix {
namespace {

using test::SorgenteMemoria;
using test::W1252;

// Each name is shortened to at most 34 characters; for example, SANTO STEFANO DEL MONTE DEGLI
// ANGELI has 36 characters, and only MONTE becomes M., which gives 33.
TEST(AbbreviaNome, GivesTheNamesOfTheDataReadme) {
    const struct {
        const char* nome;
        const char* abbreviato;
    } casi[] = {
        {"CASTELVECCHIO DI SANTA MARIA MAGGIORE", "CASTELVECCHIO DI SANTA MARIA MAGG."},
        {"CHALLANT SAINT ANSELME ET CHALLANT SAINT VICTOR", "CHALLANT ST. ANS. ET CHA. ST. VIC."},
        {"PINO SULLA SPONDA DEL LAGO MAGGIORE", "PINO SULLA SPONDA DEL LAGO MAGG."},
        {"REPUBBLICA POPOLARE DEMOCRATICA DI COREA", "REPUBBLICA POPOLARE DEM. DI COREA"},
        {"REPUBBLICA SOCIALISTA FEDERALE DI JUGOSLAVIA", "REPUBBLICA SOC. FED. DI JUGOSLAVIA"},
        {"SANTO STEFANO DEL MONTE DEGLI ANGELI", "SANTO STEFANO DEL M. DEGLI ANGELI"},
        {"TERRITORI DELL'AUTONOMIA PALESTINESE", "TERRITORI DELL'AUTONOMIA PALESTIN."},
        // Foreign names with brackets and '=': only letters count, the signs stay.
        {"CAROLINE (ISOLE)=STATI FEDERATI DI MICRONESIA", "CAROLINE (ISOLE)=STA. FED. DI MIC."},
        {"ISOLE CILENE (PASQUA E SALA Y GOMEZ)", "ISOLE CILENE (PAS. E SALA Y GOMEZ)"},
        {"NUOVE EBRIDI (ISOLE CONDOMINIO FRANCO-INGLESE)", "NUOVE EBR. (ISOLE CON. FRA.-ING.)"},
        // The lists' own short forms of two long names pass as they are.
        {"TERR. FRANCESE DEGLI AFAR E ISSA", "TERR. FRANCESE DEGLI AFAR E ISSA"},
        {"NORFOLK (ISOLE)", "NORFOLK (ISOLE)"},
        // At most 34 characters: unchanged, conventional words included.
        {"SAN GIOVANNI IN MARIGNANO", "SAN GIOVANNI IN MARIGNANO"},
        {"SANTA MARIA MAGGIORE E CRANA", "SANTA MARIA MAGGIORE E CRANA"},
        // The last of two longest words is shortened.
        {"ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ AB", "ABCDEFGHIJ ABCDEFGHIJ ABCDEFGH. AB"},
    };
    // Each case is checked both for the exact text and for the 34-character bound.
    for (const auto& c : casi) {
        const std::string abbreviato = AbbreviaNome(c.nome, 34);
        EXPECT_EQ(abbreviato, c.abbreviato) << c.nome;
        EXPECT_LE(abbreviato.size(), 34u) << c.nome;
    }
}

TEST(AbbreviaNome, CutsAfterAConsonantWhereItCanAndKeepsThreeLetters) {
    // ROMA CAPITALE has 13 characters against a limit of 12; CAPITA. would fit at 12 but ends in a
    // vowel, so the cut moves back one letter to CAPIT., which gives 11.
    EXPECT_EQ(AbbreviaNome("ROMA CAPITALE", 12), "ROMA CAPIT.") << "CAPITA. would end in a vowel";
    // ROMA AEIOUAE has 12 characters against 9; AEI. has no consonant to end on, yet three letters
    // plus the dot make exactly 9.
    EXPECT_EQ(AbbreviaNome("ROMA AEIOUAE", 9), "ROMA AEI.") << "three letters, whatever they are";
}

TEST(AbbreviaNome, RefusesANameWithNothingLeftToShorten) {
    EXPECT_THROW(AbbreviaNome("SUPERCALIFRAGILISTICHESPIRALIDOSOXYZ", 34), NomeNonAbbreviabile)
        << "the first word is never shortened";
    // Every later word has four letters, and three letters plus a dot is still four characters, so
    // no cut can bring 19 characters down to 10.
    EXPECT_THROW(AbbreviaNome("ROMA ROMA ROMA ROMA", 10), NomeNonAbbreviabile);
}

TEST(ElenchiCsv, ReadsQuotedFieldsAndBothLineEnds) {
    // One text mixes CRLF and LF endings, a quoted comma, doubled quotes, an empty last field and
    // a quoted newline.
    const auto righe =
        strumenti::LeggiElencoCsv("a,b,c\r\n\"x,y\",\"di \"\"quel\"\"\",\nultima,\"due\nlinee\",z");
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].Campi, (strumenti::CampiCsv{"a", "b", "c"}));
    EXPECT_EQ(righe[1].Campi, (strumenti::CampiCsv{"x,y", "di \"quel\"", ""}));
    EXPECT_EQ(righe[2].Campi, (strumenti::CampiCsv{"ultima", "due\nlinee", "z"}));
    EXPECT_EQ(righe[2].Linea, 3u);
    EXPECT_TRUE(strumenti::LeggiElencoCsv("").empty());
}

TEST(ElenchiCsv, RejectsMalformedQuotes) {
    // An unclosed quote, a quote inside an unquoted field, and text after a closing quote.
    for (const char* testo : {"a,\"b\n", "a,b\"c\n", "a,\"b\"c\n"})
        EXPECT_THROW(strumenti::LeggiElencoCsv(testo), strumenti::ErroreCsv) << testo;
}

constexpr const char* kIntestazione = "name,province,code,kind,new_name,new_province,new_code\n";
constexpr const char* kIntestazioneAgg = "name,province,code,new_name,new_province,new_code\n";

// The tables read back from the bytes CompilaLuoghi wrote; storie holds one variation record per
// place row.
struct Letti {
    TabellaLocalita luoghi;
    TabellaAggregazioni aggregazioni;
    std::vector<Variazione> storie;
};

// Puts the headers in front of the given lines, compiles them, and loads the output back from
// memory through the same loaders the program uses, so each test checks the written bytes and not
// the compiler's own structures.
Letti Compila(const std::string& luoghi, const std::string& aggregazioni = "") {
    const FileLuoghi file = CompilaLuoghi(kIntestazione + luoghi, kIntestazioneAgg + aggregazioni);
    Letti letti;
    SorgenteMemoria l(file.Localita), a(file.Aggregazioni);
    CaricaLocalita(l, letti.luoghi);
    // The aggregations are loaded only when some bytes were written for them.
    if (!file.Aggregazioni.empty()) CaricaAggregazioni(a, letti.aggregazioni);
    // The variations file holds exactly one record of kPassoVariazione bytes for each place row,
    // in the same order.
    EXPECT_EQ(file.Variazioni.size(), letti.luoghi.Righe() * formato::kPassoVariazione);
    for (std::size_t r = 0; r * formato::kPassoVariazione < file.Variazioni.size(); ++r) {
        Variazione v;
        std::copy_n(file.Variazioni.data() + r * formato::kPassoVariazione, v.Dati.size(),
                    v.Dati.begin());
        // Each record is passed through DecifraRecord with the Variazione format before its fields
        // are read.
        DecifraRecord(v.Dati, formato::Formato::Variazione);
        letti.storie.push_back(v);
    }
    return letti;
}

// Expected order: AGLIANO comes before AGLIÈ because A (0x41) is lower than È (0xC8 in
// Windows-1252); ROMA RM, today's place, comes before its former rows AA and ZZ; padding blanks
// put ROMA before ROMA CAPUT before ROMAGNANO.
TEST(CompilaLuoghi, SortsByPaddedNameThenTodaysPlaceThenProvince) {
    const Letti letti = Compila(
        "ROMAGNANO,TN,H504,A,TRENTO,TN,L378\n"
        "ROMA,ZZ,H501,O,ROMA,RM,H501\n"
        "ROMA,AA,H501,O,ROMA,RM,H501\n"
        "ROMA,RM,H501,,,,\n"
        "ROMA CAPUT,RM,H000,V,ROMA,RM,H501\n"
        "AGLIÈ,TO,A074,,,,\n"
        "AGLIANO,AT,A072,,,,\n");
    std::vector<std::string> ordine;
    for (std::size_t r = 0; r < letti.luoghi.Righe(); ++r)
        ordine.push_back(Win1252InUtf8(Trim(letti.luoghi.Riga(r).Nome())) + " " +
                         std::string(letti.luoghi.Riga(r).Provincia()));
    EXPECT_EQ(ordine, (std::vector<std::string>{"AGLIANO AT", "AGLIÈ TO", "ROMA RM", "ROMA AA",
                                                "ROMA ZZ", "ROMA CAPUT RM", "ROMAGNANO TN"}));
    // The history records follow their rows.
    EXPECT_EQ(Trim(letti.storie[6].NuovoNome()), "TRENTO");
    EXPECT_EQ(letti.storie[6].NuovoCodice(), "L378");
    // Record 2 is ROMA RM, whose line has no new fields: its new name is 34 blanks.
    EXPECT_EQ(letti.storie[2].NuovoNome(), std::string(34, ' ')) << "no story: blanks";
    // Record 3 is ROMA AA, and it carries RM as its new province.
    EXPECT_EQ(letti.storie[3].NuovaProvincia(), "RM");
}

constexpr const char* kIntestazioneAlias = "alias,code,kind,source\n";

TEST(CompilaLuoghi, OutputDoesNotDependOnTheInputOrder) {
    const std::vector<std::string> righe = {"ROMA,RM,H501,,,,\n",
                                            "ROMA,AA,H501,O,ROMA,RM,H501\n",
                                            "ROMA,AA,H502,O,ROMA,RM,H501\n",
                                            "ALBANOVA,CE,A133,P,,,\n",
                                            "PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,G677,,,,\n",
                                            "PINO SULLA SPONDA DEL LAGO MAGGIORE,CO,G677,O,,,\n",
                                            "MILANO,MI,F205,,,,\n"};
    const std::vector<std::string> alias = {"ROME,H501,inglese,\n", "MAILAND,F205,altra lingua,\n",
                                            "MAILAND,H501,altra lingua,\n",
                                            "ROMA ANTICA,H502,nome comune,\n"};
    const std::string agg = "ALBANOVA,CE,A133,CASAL DI PRINCIPE,CE,B872\n";
    // Joins a range of lines into one text; it is used with both forward and reverse iterators.
    const auto testo = [](auto inizio, auto fine) {
        std::string t;
        for (auto it = inizio; it != fine; ++it) t += *it;
        return t;
    };
    const FileLuoghi a =
        CompilaLuoghi(kIntestazione + testo(righe.begin(), righe.end()), kIntestazioneAgg + agg,
                      std::nullopt, kIntestazioneAlias + testo(alias.begin(), alias.end()));
    const FileLuoghi b =
        CompilaLuoghi(kIntestazione + testo(righe.rbegin(), righe.rend()), kIntestazioneAgg + agg,
                      std::nullopt, kIntestazioneAlias + testo(alias.rbegin(), alias.rend()));
    EXPECT_EQ(a.Localita, b.Localita);
    EXPECT_EQ(a.Variazioni, b.Variazioni);
    EXPECT_EQ(a.Aggregazioni, b.Aggregazioni);
    EXPECT_EQ(a.Alias, b.Alias);
    // Six alias records: the four of the list, plus one whole-name record for each of the two PINO
    // SULLA SPONDA DEL LAGO MAGGIORE rows, whose name is shortened.
    EXPECT_EQ(a.Alias.size(), 6 * formato::kPassoAlias);
}

TEST(CompilaLuoghi, AggregationRowsRepeatThePlaceRowAndKeepTheirOrderWithinAName) {
    // APUANIA sorts before ZONA, so its two aggregations come first, and MASSA stays before
    // CARRARA as in the input, even though that is not alphabetical order.
    const Letti letti = Compila("ZONA,UD,Z001,P,,,\nAPUANIA,MS,A342,P,,,\n",
                                "ZONA,UD,Z001,PRIMA,UD,A001\nAPUANIA,MS,A342,MASSA,MS,F023\n"
                                "APUANIA,MS,A342,CARRARA,MS,B832\n");
    ASSERT_EQ(letti.aggregazioni.Righe(), 3u);
    EXPECT_EQ(letti.aggregazioni.Riga(0).Chiave(), letti.luoghi.Riga(0).Chiave());
    EXPECT_EQ(Trim(letti.aggregazioni.Riga(0).NuovoNome()), "MASSA");
    EXPECT_EQ(Trim(letti.aggregazioni.Riga(1).NuovoNome()), "CARRARA");
    EXPECT_EQ(Trim(letti.aggregazioni.Riga(2).Nome()), "ZONA");
}

TEST(CompilaLuoghi, AbbreviatesLongNamesInEveryNameField) {
    const Letti letti = Compila(
        "PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,G677,,,,\n"
        "PINO,CO,G000,V,PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,G677\n");
    // Row 1 is the long name (PINO alone sorts first), and record 0, of the PINO V row, carries
    // the same shortened form as its new name.
    EXPECT_EQ(Trim(letti.luoghi.Riga(1).Nome()), "PINO SULLA SPONDA DEL LAGO MAGG.");
    EXPECT_EQ(Trim(letti.storie[0].NuovoNome()), "PINO SULLA SPONDA DEL LAGO MAGG.");
}

TEST(CompilaLuoghi, RejectsBadInputNamingFileAndLine) {
    const struct {
        const char* caso;
        std::string luoghi;
        std::string aggregazioni;
        const char* messaggio;
    } casi[] = {
        {"unknown kind", std::string(kIntestazione) + "ROMA,RM,H501,X,,,\n", kIntestazioneAgg,
         "places.csv line 2: unknown kind \"X\""},
        {"kind of two letters", std::string(kIntestazione) + "ROMA,RM,H501,OA,,,\n",
         kIntestazioneAgg, "places.csv line 2: unknown kind \"OA\""},
        {"province too long", std::string(kIntestazione) + "ROMA,RMA,H501,,,,\n", kIntestazioneAgg,
         "places.csv line 2: province \"RMA\" is longer than 2 characters"},
        {"code too long", std::string(kIntestazione) + "ROMA,RM,H5011,,,,\n", kIntestazioneAgg,
         "places.csv line 2: code \"H5011\" is longer than 4 characters"},
        {"new code too long", std::string(kIntestazione) + "ROMA,RM,H501,O,ROMA,RM,H50111\n",
         kIntestazioneAgg, "places.csv line 2: new_code \"H50111\" is longer than 4 characters"},
        {"letter outside Windows-1252", std::string(kIntestazione) + "SOČI,GO,I082,,,,\n",
         kIntestazioneAgg, "places.csv line 2: \"SOČI\" has a character outside Windows-1252"},
        {"wrong field count", std::string(kIntestazione) + "ROMA,RM,H501,,,\n", kIntestazioneAgg,
         "places.csv line 2: expected 7 fields, found 6"},
        {"wrong header", "nome,provincia\nROMA,RM\n", kIntestazioneAgg,
         "places.csv line 1: the header is not "
         "\"name,province,code,kind,new_name,new_province,new_code\""},
        {"malformed CSV", std::string(kIntestazione) + "ROMA,\"RM,H501,,,,\n", kIntestazioneAgg,
         "places.csv line 2: unterminated quoted field"},
        {"aggregation of a place that is not P", std::string(kIntestazione) + "ROMA,RM,H501,,,,\n",
         std::string(kIntestazioneAgg) + "ROMA,RM,H501,MILANO,MI,F205\n",
         "aggregations.csv line 2: ROMA (RM) H501 is not a P row of places.csv"},
        {"aggregation of an unknown place", std::string(kIntestazione) + "ROMA,RM,H501,P,,,\n",
         std::string(kIntestazioneAgg) + "ROMA,MI,H501,MILANO,MI,F205\n",
         "aggregations.csv line 2: ROMA (MI) H501 is not a P row of places.csv"},
        {"name that cannot be abbreviated",
         std::string(kIntestazione) + "SUPERCALIFRAGILISTICHESPIRALIDOSOXYZ,RM,H501,,,,\n",
         kIntestazioneAgg, "places.csv line 2: cannot shorten"},
    };
    // Any other exception type escapes the catch and fails the test; an input that is accepted is
    // reported by ADD_FAILURE.
    for (const auto& c : casi) {
        try {
            CompilaLuoghi(c.luoghi, c.aggregazioni);
            ADD_FAILURE() << c.caso << ": accepted";
        } catch (const ErroreDati& e) {
            EXPECT_EQ(std::string(e.what()).find(c.messaggio), 0u) << c.caso << ": " << e.what();
        }
    }
}

constexpr const char* kIntestazioneVal = "name,province,code,valid_from,valid_to\n";

// The periods of each place row, as "row: from..to" with unknown ends as "?" and "".
std::vector<std::string> PeriodiScritti(const std::string& luoghi, const std::string& validita) {
    const FileLuoghi file =
        CompilaLuoghi(kIntestazione + luoghi, kIntestazioneAgg, kIntestazioneVal + validita);
    SorgenteMemoria l(file.Localita), v(file.Validita);
    TabellaLocalita tabella;
    TabellaValidita periodi;
    CaricaLocalita(l, tabella);
    CaricaValidita(v, periodi);
    // The validity file holds exactly kPassoValidita bytes for each period read back.
    EXPECT_EQ(file.Validita.size(), periodi.Periodi() * formato::kPassoValidita);
    std::vector<std::string> testo;
    // Turns a packed day back into YYYY-MM-DD through DataDaPacchetto.
    const auto giorno = [](std::uint32_t g) {
        const Data d = DataDaPacchetto(g);
        char s[16];
        std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.Anno, d.Mese, d.Giorno);
        return std::string(s);
    };
    for (std::size_t r = 0; r < tabella.Righe(); ++r) {
        std::string riga = std::string(Trim(tabella.Riga(r).Nome())) + ":";
        for (const Periodo& p : periodi.PeriodiDi(r)) {
            riga += ' ';
            // An unknown start is shown as ?, and an open end as nothing after the two dots.
            riga += p.InizioNoto() ? giorno(p.Dal) : std::string("?");
            riga += "..";
            if (!p.Aperto()) riga += giorno(p.Al);
        }
        testo.push_back(riga);
    }
    return testo;
}

TEST(CompilaLuoghi, WritesThePeriodsOfEachRowUnderItsSortedRowNumber) {
    // Expected: ABANO TERME has no period; AGLIÈ's two periods come in date order even though they
    // were given reversed; PINO is matched by its whole name but listed under its shortened one; ?
    // marks unknown starts.
    const auto periodi = PeriodiScritti(
        "ZIMBABWE,EE,Z337,,,,\n"
        "UNIONE SOVIETICA,EE,Z135,P,,,\n"
        "PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,G677,,,,\n"
        "AGLIÈ,TO,A074,,,,\n"
        "ABANO TERME,PD,A001,,,,\n",
        // Out of order, the long name in full as the list writes it.
        "AGLIÈ,TO,A074,1945-10-05,\n"
        "PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,G677,1861-03-17,\n"
        "AGLIÈ,TO,A074,1861-03-17,1927-01-11\n"
        "UNIONE SOVIETICA,EE,Z135,,1991-12-31\n"
        "ZIMBABWE,EE,Z337,,\n");
    // The names read back are Windows-1252 bytes, so the literal is converted to match.
    EXPECT_EQ(periodi, (std::vector<std::string>{
                           "ABANO TERME:",
                           W1252("AGLIÈ: 1861-03-17..1927-01-11 1945-10-05.."),
                           "PINO SULLA SPONDA DEL LAGO MAGG.: 1861-03-17..",
                           "UNIONE SOVIETICA: ?..1991-12-31",
                           "ZIMBABWE: ?..",
                       }));
}

TEST(CompilaLuoghi, WithoutValidityListWritesNoValidityFile) {
    // No validity list, or one with only its header, both give an empty validity file.
    EXPECT_TRUE(CompilaLuoghi(std::string(kIntestazione) + "ROMA,RM,H501,,,,\n", kIntestazioneAgg)
                    .Validita.empty());
    EXPECT_TRUE(CompilaLuoghi(std::string(kIntestazione) + "ROMA,RM,H501,,,,\n", kIntestazioneAgg,
                              kIntestazioneVal)
                    .Validita.empty());
}

// The alias records written, as "NAME|CODE|KIND|ROW" in file order (ROW "*" for every row),
// with the place table they go with.
struct AliasLetti {
    TabellaLocalita luoghi;
    std::vector<std::string> alias;
};

// Compiles the places with the given alias lines and reads the aliases back as text, checking
// along the way the file's size and its manifest entry.
AliasLetti AliasScritti(const std::string& luoghi, const std::string& alias) {
    const FileLuoghi file = CompilaLuoghi(kIntestazione + luoghi, kIntestazioneAgg, std::nullopt,
                                          kIntestazioneAlias + alias);
    AliasLetti letti;
    SorgenteMemoria l(file.Localita), a(file.Alias);
    CaricaLocalita(l, letti.luoghi);
    TabellaAlias tabella;
    CaricaAlias(a, tabella);
    EXPECT_EQ(file.Alias.size(), tabella.Righe() * formato::kPassoAlias);
    for (std::size_t i = 0; i < tabella.Righe(); ++i) {
        const RecordAlias& r = tabella.Riga(i);
        const std::string riga =
            r.Riga() == formato::kAliasOgniRiga ? std::string("*") : std::to_string(r.Riga());
        letti.alias.push_back(Win1252InUtf8(Trim(r.Nome())) + "|" + std::string(r.Codice()) + "|" +
                              r.Tipo() + "|" + riga);
    }
    // The manifest names the file with its size and CRC-32.
    const auto manifesto = LeggiManifesto(file.Manifesto);
    EXPECT_TRUE(manifesto && manifesto->Voce(formato::kFileAlias) &&
                *manifesto->Voce(formato::kFileAlias) ==
                    (VoceManifesto{"WxDllclt3.xde", file.Alias.size(), Crc32(file.Alias)}))
        << file.Manifesto;
    return letti;
}

// Each kind of aliases.csv, a name that leads to two codes, and the whole names of the two
// rows of a shortened name, sorted by the padded name in byte order (Ä after Z), then code,
// kind and row.
TEST(CompilaLuoghi, WritesEveryAliasAndTheWholeNameOfEveryShortenedRow) {
    // The kinds become letters: altra lingua gives L, nome comune C, inglese I, nome italiano N;
    // whole-name records are E. ÄGYPTEN comes last because Ä is 0xC4, above Z; the two BRENNER
    // records are ordered by code; E sorts before N under the same name.
    const AliasLetti letti = AliasScritti(
        "PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,G677,A,MACCAGNO CON PINO E VEDDASCA,VA,M339\n"
        "PINO SULLA SPONDA DEL LAGO MAGGIORE,CO,G677,V,PINO SULLA SPONDA DEL LAGO MAGGIORE,VA,"
        "G677\n"
        "BOLZANO,BZ,A952,,,,\n"
        "BRENNERO,BZ,B145,,,,\n"
        "BRENNERO,BZ,I378,A,BRENNERO,BZ,B145\n"
        "EGITTO,EE,Z336,,,,\n"
        "MACCAGNO CON PINO E VEDDASCA,VA,M339,,,,\n"
        "REPUBBLICA POPOLARE CINESE,EE,Z210,,,,\n"
        "SAN DORLIGO DELLA VALLE-DOLINA,TS,D324,,,,\n",
        "ÄGYPTEN,Z336,altra lingua,ISTAT\n"
        "BRENNER,I378,altra lingua,ANPR\n"
        "PINO SULLA SPONDA DEL LAGO MAGGIORE,G677,nome italiano,ISTAT\n"
        "CINA,Z210,nome comune,ISTAT\n"
        "SAN DORLIGO DELLA VALLE,D324,nome italiano,ISTAT\n"
        "EGYPT,Z336,inglese,ISTAT\n"
        "BRENNER,B145,altra lingua,\"ISTAT, ANPR\"\n"
        "BOZEN,A952,altra lingua,ISTAT\n");
    EXPECT_EQ(letti.alias, (std::vector<std::string>{
                               "BOZEN|A952|L|*",
                               "BRENNER|B145|L|*",
                               "BRENNER|I378|L|*",
                               "CINA|Z210|C|*",
                               "EGYPT|Z336|I|*",
                               "PINO SULLA SPONDA DEL LAGO MAGGIORE|G677|E|5",
                               "PINO SULLA SPONDA DEL LAGO MAGGIORE|G677|E|6",
                               "PINO SULLA SPONDA DEL LAGO MAGGIORE|G677|N|*",
                               "SAN DORLIGO DELLA VALLE|D324|N|*",
                               "ÄGYPTEN|Z336|L|*",
                           }));
    // The rows of the whole names: the shortened name, one in each province.
    for (const std::size_t riga : {5u, 6u}) {
        // Rows 5 and 6 are the two PINO rows, ordered by province, CO before VA; SAN DORLIGO DELLA
        // VALLE-DOLINA has 30 characters and gets no E record.
        EXPECT_EQ(Trim(letti.luoghi.Riga(riga).Nome()), "PINO SULLA SPONDA DEL LAGO MAGG.");
        EXPECT_EQ(letti.luoghi.Riga(riga).Codice(), "G677");
    }
    EXPECT_EQ(letti.luoghi.Riga(5).Provincia(), "CO");
    EXPECT_EQ(letti.luoghi.Riga(6).Provincia(), "VA");
}

TEST(CompilaLuoghi, WritesTheWholeNamesAlsoFromAListWithoutAliases) {
    // Even with no aliases in the list, the shortened CASTELVECCHIO row (row 0, before IMPERIA)
    // gets its whole-name record.
    EXPECT_EQ(AliasScritti("CASTELVECCHIO DI SANTA MARIA MAGGIORE,IM,C277,A,IMPERIA,IM,E290\n"
                           "IMPERIA,IM,E290,,,,\n",
                           "")
                  .alias,
              (std::vector<std::string>{"CASTELVECCHIO DI SANTA MARIA MAGGIORE|C277|E|0"}));
}

TEST(CompilaLuoghi, WithoutAliasListWritesNoAliasFileAndNamesNoneInTheManifest) {
    const FileLuoghi file =
        CompilaLuoghi(std::string(kIntestazione) +
                          "CASTELVECCHIO DI SANTA MARIA MAGGIORE,IM,C277,A,IMPERIA,IM,E290\n",
                      kIntestazioneAgg);
    // Without an alias list no alias bytes are written, even though a name was shortened.
    EXPECT_TRUE(file.Alias.empty());
    const auto manifesto = LeggiManifesto(file.Manifesto);
    ASSERT_TRUE(manifesto);
    EXPECT_FALSE(manifesto->Voce(formato::kFileAlias));
}

TEST(CompilaLuoghi, RejectsBadAliasLinesNamingFileAndLine) {
    const std::string luoghi = std::string(kIntestazione) + "ROMA,RM,H501,,,,\n";
    // 51 characters, one more than an alias may hold.
    const std::string lungo = std::string(51, 'R');
    const struct {
        const char* caso;
        std::string luoghi;
        std::string alias;
        std::string messaggio;
    } casi[] = {
        {"wrong header", luoghi, "alias,code,kind\nROME,H501,inglese\n",
         "aliases.csv line 1: the header is not \"alias,code,kind,source\""},
        {"wrong field count", luoghi, "alias,code,kind,source\nROME,H501,inglese\n",
         "aliases.csv line 2: expected 4 fields, found 3"},
        {"unknown kind", luoghi, "alias,code,kind,source\nROME,H501,english,\n",
         "aliases.csv line 2: unknown kind \"english\""},
        {"the letter of the whole names as a kind", luoghi,
         "alias,code,kind,source\nROMA CAPITALE,H501,E,\n",
         "aliases.csv line 2: unknown kind \"E\""},
        {"code of no place", luoghi, "alias,code,kind,source\nMAILAND,F205,altra lingua,\n",
         "aliases.csv line 2: code \"F205\" is no code of places.csv"},
        {"code that is a place's code cut short", luoghi,
         "alias,code,kind,source\nROME,H50,inglese,\n",
         "aliases.csv line 2: code \"H50\" is no code of places.csv"},
        {"code too long", luoghi, "alias,code,kind,source\nROME,H5011,inglese,\n",
         "aliases.csv line 2: code \"H5011\" is longer than 4 characters"},
        {"empty alias", luoghi, "alias,code,kind,source\nROME,H501,inglese,\n,H501,inglese,\n",
         "aliases.csv line 3: empty alias"},
        {"alias that begins with a blank", luoghi,
         "alias,code,kind,source\n\" ROME\",H501,inglese,\n",
         "aliases.csv line 2: alias \" ROME\" begins with a blank"},
        {"alias longer than 50 characters", luoghi,
         "alias,code,kind,source\n" + lungo + ",H501,inglese,\n",
         "aliases.csv line 2: alias \"" + lungo + "\" is longer than 50 characters"},
        {"letter outside Windows-1252", luoghi, "alias,code,kind,source\nRIM Č,H501,inglese,\n",
         "aliases.csv line 2: \"RIM Č\" has a character outside Windows-1252"},
        {"name and code repeated", luoghi,
         "alias,code,kind,source\nROME,H501,inglese,\nROMA,H501,inglese,\nROME,H501,nome "
         "comune,\n",
         "aliases.csv line 4: \"ROME\" leads to H501 already (line 2)"},
        {"shortened place name longer than 50 characters",
         luoghi + "ROMA SUPERIORE INFERIORE DEMOCRATICA SOCIALISTA REPUBBLICA,RM,H502,,,,\n",
         "alias,code,kind,source\nROME,H501,inglese,\n",
         "places.csv line 3: name \"ROMA SUPERIORE INFERIORE DEMOCRATICA SOCIALISTA "
         "REPUBBLICA\" is longer than 50 characters"},
        {"nothing to write", luoghi, "alias,code,kind,source\n",
         "aliases.csv: no alias, and no name of places.csv was shortened"},
    };
    for (const auto& c : casi) {
        try {
            CompilaLuoghi(c.luoghi, kIntestazioneAgg, std::nullopt, c.alias);
            ADD_FAILURE() << c.caso << ": accepted";
        } catch (const ErroreDati& e) {
            EXPECT_EQ(std::string(e.what()).find(c.messaggio), 0u) << c.caso << ": " << e.what();
        }
    }
}

TEST(CompilaLuoghi, RejectsBadValidityLinesNamingTheLine) {
    const std::string luoghi = std::string(kIntestazione) + "ROMA,RM,H501,,,,\n";
    const struct {
        const char* caso;
        const char* linee;
        const char* messaggio;
    } casi[] = {
        {"place in no row", "ROMA,MI,H501,1861-03-17,\n",
         "validity.csv line 2: ROMA (MI) H501 is no row of places.csv"},
        {"day that does not exist", "ROMA,RM,H501,1900-02-29,\n",
         "validity.csv line 2: valid_from \"1900-02-29\" is not a day written YYYY-MM-DD"},
        {"day in another form", "ROMA,RM,H501,1861-03-17,31/12/1990\n",
         "validity.csv line 2: valid_to \"31/12/1990\" is not a day"},
        {"period that ends before it starts", "ROMA,RM,H501,1871-02-03,1871-02-02\n",
         "validity.csv line 2: the period ends before it starts"},
        {"overlapping periods", "ROMA,RM,H501,1871-02-03,1900-01-01\nROMA,RM,H501,1899-01-01,\n",
         "validity.csv line 3: the period overlaps another of the same place (line 2)"},
        {"wrong field count", "ROMA,RM,H501,1871-02-03\n",
         "validity.csv line 2: expected 5 fields, found 4"},
    };
    // As in the place checks, only the start of each message is compared.
    for (const auto& c : casi) {
        try {
            CompilaLuoghi(luoghi, kIntestazioneAgg, std::string(kIntestazioneVal) + c.linee);
            ADD_FAILURE() << c.caso << ": accepted";
        } catch (const ErroreDati& e) {
            EXPECT_EQ(std::string(e.what()).find(c.messaggio), 0u) << c.caso << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace quadrix
