// SPDX-License-Identifier: EUPL-1.2
#include "fogli/csv/RecordCsv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace quadrix::fogli {
namespace {

using Righe = std::vector<std::vector<std::string>>;

struct Lettura {
    Righe righe;
    LettoreCsv::Stato fine = LettoreCsv::Stato::Fine;
    std::size_t linee = 0;  // lines of the records read
    char separatore = 0;
    bool bom = false;
    std::string aperto;
};

// Reads all records of `file` through blocks of `blocco` bytes.
Lettura LeggiFile(std::FILE* file, std::size_t blocco, char separatore = 0,
                  std::size_t massimoRecord = kMassimoRecordCsv) {
    LettoreCsv lettore(file, separatore, blocco, massimoRecord);
    Lettura l;
    std::string testo;
    RecordCsv r;
    while ((l.fine = lettore.Prossimo(testo)) == LettoreCsv::Stato::Blocco) {
        ParserCsv parser(testo, lettore.Separatore());
        while (parser.Prossimo(r)) l.righe.emplace_back(r.campi.begin(), r.campi.end());
        l.linee += parser.Righe();
    }
    l.separatore = lettore.Separatore();
    l.bom = lettore.Bom();
    if (l.fine == LettoreCsv::Stato::VirgoletteAperte) l.aperto = lettore.Aperto();
    return l;
}

Lettura Leggi(const std::string& testo, std::size_t blocco = kBloccoCsv, char separatore = 0,
              std::size_t massimoRecord = kMassimoRecordCsv) {
    std::FILE* f = std::tmpfile();
    std::fwrite(testo.data(), 1, testo.size(), f);
    std::rewind(f);
    Lettura l = LeggiFile(f, blocco, separatore, massimoRecord);
    std::fclose(f);
    return l;
}

std::string Ripeti(const std::string& riga, std::size_t volte) {
    std::string testo;
    for (std::size_t i = 0; i < volte; ++i) testo += riga;
    return testo;
}

struct CasoLettura {
    const char* nome;
    std::string testo;
    Righe righe;
    char separatore = ',';
    std::size_t linee = 0;  // 0: one per record
};

class LetturaCsv : public testing::TestWithParam<CasoLettura> {};

// Every case gives the same records whatever the size of the blocks it is read in, down
// to one byte, so that no record is cut, lost or read twice at a block's edge.
TEST_P(LetturaCsv, GivesTheSameRecordsForEveryBlockSize) {
    const CasoLettura& c = GetParam();
    for (std::size_t blocco : {kBloccoCsv, std::size_t{1}, std::size_t{2}, std::size_t{3},
                               std::size_t{5}, std::size_t{7}, std::size_t{17}}) {
        const Lettura l = Leggi(c.testo, blocco);
        EXPECT_EQ(l.righe, c.righe) << "blocks of " << blocco;
        EXPECT_EQ(l.fine, LettoreCsv::Stato::Fine) << "blocks of " << blocco;
        EXPECT_EQ(l.separatore, c.separatore) << "blocks of " << blocco;
        EXPECT_EQ(l.linee, c.linee ? c.linee : c.righe.size()) << "blocks of " << blocco;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , LetturaCsv,
    testing::Values(
        CasoLettura{"Plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        CasoLettura{"CrLf", "a,b\r\n1,\r\n", {{"a", "b"}, {"1", ""}}},
        CasoLettura{"LoneCr", "a,b\r1,2\r3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        CasoLettura{"NoFinalLineEnd", "a,b", {{"a", "b"}}}, CasoLettura{"Empty", "", {}},
        CasoLettura{"QuotedSeparatorAndQuotes",
                    "\"x,y\",\"he said \"\"no\"\"\"\n",
                    {{"x,y", "he said \"no\""}}},
        CasoLettura{"QuotedLineBreaks",
                    "\"two\nlines\",z\r\n\"cr\r\nlf\",\"lone\rcr\"\r\n",
                    {{"two\nlines", "z"}, {"cr\r\nlf", "lone\rcr"}},
                    ',',
                    5},
        CasoLettura{"CrInsideQuotesIsData",
                    "piva\n\"12345678903\r\"\n",
                    {{"piva"}, {"12345678903\r"}},
                    ',',
                    3},
        CasoLettura{"EmptyQuoted", "\"\",\"\"\r\n", {{"", ""}}},
        CasoLettura{"QuoteInsideAPlainFieldIsAPlainCharacter",
                    "a\"b,c\"\nd,e\n",
                    {{"a\"b", "c\""}, {"d", "e"}}},
        CasoLettura{"TextAfterAClosingQuoteBelongsToTheField", "\"ab\"c,d\n", {{"abc", "d"}}},
        CasoLettura{"SemicolonFromTheHeader", "a;b,c\n1;2,3\n", {{"a", "b,c"}, {"1", "2,3"}}, ';'},
        CasoLettura{"TabFromTheHeader", "a\tb;c\n1\t2\n", {{"a", "b;c"}, {"1", "2"}}, '\t'},
        CasoLettura{
            "SeparatorOutsideQuotesOnly", "\"a,b\";c\n1;2\n", {{"a,b", "c"}, {"1", "2"}}, ';'},
        CasoLettura{"CommaWhenTheHeaderHasNone", "a\n1,2\n", {{"a"}, {"1", "2"}}},
        CasoLettura{"SeparatorFromTheHeaderAfterBlankLines",
                    "\r\n\n\ra;b\n1;2\n",
                    {{""}, {""}, {""}, {"a", "b"}, {"1", "2"}},
                    ';'},
        // Title lines above the header: the separator is the first line's that has one.
        CasoLettura{"SeparatorFromTheFirstLineThatHasOne",
                    "Elenco dipendenti 2026\n\nCognome;Nome,x\nRossi;Mario\n",
                    {{"Elenco dipendenti 2026"}, {""}, {"Cognome", "Nome,x"}, {"Rossi", "Mario"}},
                    ';'},
        CasoLettura{"ASeparatorBetweenQuotesIsNone",
                    "\"Elenco; 2026\"\r\n\"Note, \"\"a\"\"\"\r\na\tb\r\n",
                    {{"Elenco; 2026"}, {"Note, \"a\""}, {"a", "b"}},
                    '\t'},
        CasoLettura{"ATitleWithLoneCrAndAHeaderWithoutLineEnd",
                    "Titolo\r\ra;b",
                    {{"Titolo"}, {""}, {"a", "b"}},
                    ';'},
        CasoLettura{"ALineBreakInAQuotedTitle",
                    "\"Elenco\n2026\"\na;b\n",
                    {{"Elenco\n2026"}, {"a", "b"}},
                    ';',
                    3},
        CasoLettura{"CommaWhenNoLineHasOne", "Titolo\n\nx\n", {{"Titolo"}, {""}, {"x"}}},
        CasoLettura{"TheFiftiethLineIsLookedAt",
                    std::string(5, '\n') + Ripeti("titolo\n", 49) + "a;b\n",
                    [] {
                        Righe r(5, {""});
                        r.insert(r.end(), 49, {"titolo"});
                        r.push_back({"a", "b"});
                        return r;
                    }(),
                    ';'},
        CasoLettura{"TheFiftyFirstIsNot", Ripeti("titolo\n", 50) + "a;b\n",
                    [] {
                        Righe r(50, {"titolo"});
                        r.push_back({"a;b"});
                        return r;
                    }()},
        CasoLettura{"BlankLinesAreNotCounted", std::string(80, '\n') + "a;b\n",
                    [] {
                        Righe r(80, {""});
                        r.push_back({"a", "b"});
                        return r;
                    }(),
                    ';'}),
    [](const testing::TestParamInfo<CasoLettura>& c) { return c.param.nome; });

TEST(LettoreCsv, ForcedSeparatorAndByteOrderMark) {
    const Lettura forzato = Leggi("a;b,c\n1;2,3\n", kBloccoCsv, ',');
    EXPECT_EQ(forzato.righe, (Righe{{"a;b", "c"}, {"1;2", "3"}}));
    EXPECT_EQ(Leggi("Titolo\na;b\n", kBloccoCsv, ',').righe, (Righe{{"Titolo"}, {"a;b"}}))
        << "forced under a title too";
    for (std::size_t blocco : {kBloccoCsv, std::size_t{1}, std::size_t{2}}) {
        const Lettura l = Leggi("\xEF\xBB\xBF\"a\";b\r\n1;2\r\n", blocco);
        EXPECT_TRUE(l.bom);
        EXPECT_EQ(l.righe, (Righe{{"a", "b"}, {"1", "2"}})) << "a quoted header after the mark";
    }
    EXPECT_FALSE(Leggi("a\n").bom);
    EXPECT_EQ(Leggi("\xEF\xBB").righe, (Righe{{"\xEF\xBB"}})) << "half a mark is text";
}

// A quoted field still open at the end of the input is not a record: the records before
// it are read, and the open one is handed back with its line counted after theirs.
TEST(LettoreCsv, AQuoteLeftOpenStopsAtItsRecord) {
    for (std::size_t blocco : {kBloccoCsv, std::size_t{1}, std::size_t{4}}) {
        // Before any separator: the lines above it read, with the comma.
        const Lettura titolo = Leggi("Titolo\n\n\"a;b\nc\n", blocco);
        EXPECT_EQ(titolo.righe, (Righe{{"Titolo"}, {""}})) << blocco;
        EXPECT_EQ(titolo.fine, LettoreCsv::Stato::VirgoletteAperte) << blocco;
        EXPECT_EQ(titolo.linee, 2u) << blocco;
        EXPECT_EQ(titolo.aperto, "\"a;b\nc\n") << blocco;
        EXPECT_EQ(titolo.separatore, ',') << blocco;

        const Lettura l = Leggi("a,b\n1,\"x\ny\"\n\"2,3\n4,5\n", blocco);
        EXPECT_EQ(l.righe, (Righe{{"a", "b"}, {"1", "x\ny"}})) << blocco;
        EXPECT_EQ(l.fine, LettoreCsv::Stato::VirgoletteAperte) << blocco;
        EXPECT_EQ(l.linee, 3u) << "the open record begins on line 4";
        EXPECT_EQ(l.aperto, "\"2,3\n4,5\n") << blocco;
    }
}

// A file of exactly one block whose last record is quoted, holds a line break and has no
// final line end: the record is read whole, and nothing after it.
TEST(LettoreCsv, LastQuotedRecordOfAFullBlockIsReadOnce) {
    const std::string ultimo = "\"1234\n5678\"";
    std::string testo = "partita_iva\n";
    while (testo.size() + 12 + 4 + ultimo.size() <= kBloccoCsv) testo += "12345678903\n";
    testo.append(kBloccoCsv - ultimo.size() - testo.size() - 1, '1');
    testo += '\n' + ultimo;
    ASSERT_EQ(testo.size(), kBloccoCsv);
    const Lettura l = Leggi(testo);
    ASSERT_FALSE(l.righe.empty());
    EXPECT_EQ(l.righe.back(), std::vector<std::string>{"1234\n5678"});
    EXPECT_EQ(l.fine, LettoreCsv::Stato::Fine);
    EXPECT_EQ(l.linee, std::count(testo.begin(), testo.end(), '\n') + 1);
}

// A stream that hands out its text and then fails.
struct Guasto {
    std::string testo;
    std::size_t pos = 0;
};

ssize_t LeggiGuasto(void* cookie, char* buf, std::size_t n) {
    auto* g = static_cast<Guasto*>(cookie);
    if (g->pos >= g->testo.size()) {
        errno = EIO;
        return -1;
    }
    n = std::min(n, g->testo.size() - g->pos);
    std::copy_n(g->testo.data() + g->pos, n, buf);
    g->pos += n;
    return static_cast<ssize_t>(n);
}

TEST(LettoreCsv, AReadErrorKeepsTheWholeRecordsAndDropsTheCutOne) {
    for (std::size_t blocco : {kBloccoCsv, std::size_t{3}}) {
        Guasto g{"a,b\n1,2\n3,"};
        std::FILE* f = fopencookie(&g, "r", {LeggiGuasto, nullptr, nullptr, nullptr});
        const Lettura l = LeggiFile(f, blocco);
        std::fclose(f);
        EXPECT_EQ(l.righe, (Righe{{"a", "b"}, {"1", "2"}})) << blocco;
        EXPECT_EQ(l.fine, LettoreCsv::Stato::ErroreLettura) << blocco;
    }
}

TEST(ParserCsv, KeepsTheFieldsBeyondTheLimitAsWritten) {
    const std::string testo = "a,b,c,\"d,e\"\r\nf,\"g\"\n1\n";
    ParserCsv parser(testo, ',');
    RecordCsv r;
    ASSERT_TRUE(parser.Prossimo(r, 2));
    EXPECT_EQ(r.campi, (std::vector<std::string_view>{"a", "b"}));
    EXPECT_TRUE(r.eccede);
    EXPECT_EQ(r.eccedenza, "c,\"d,e\"");
    EXPECT_EQ(r.grezzo, "a,b,c,\"d,e\"");
    EXPECT_EQ(r.fineRiga, "\r\n");
    ASSERT_TRUE(parser.Prossimo(r, 2));
    EXPECT_EQ(r.campi, (std::vector<std::string_view>{"f", "g"}));
    EXPECT_FALSE(r.eccede);
    EXPECT_TRUE(r.virgolette);
    ASSERT_TRUE(parser.Prossimo(r, 1));
    EXPECT_EQ(r.campi, (std::vector<std::string_view>{"1"}));
    EXPECT_FALSE(parser.Prossimo(r));
    EXPECT_EQ(parser.Righe(), 3u);
}

// The fast path looks at many bytes at once: a separator, quote, CR or line end is found
// wherever it falls in a long record, and nothing else is taken for one.
TEST(ParserCsv, FindsEachSpecialByteWhereverItFallsInALongRecord) {
    for (std::size_t lunghezza = 0; lunghezza <= 40; ++lunghezza) {
        const std::string a(lunghezza, 'x');
        const struct {
            std::string testo;
            Righe righe;
            std::vector<std::string> fini;  // each record's line end
        } casi[] = {
            {a + ";y,z\n", {{a, "y,z"}}, {"\n"}},
            {a + "\r\n" + a + "\n", {{a}, {a}}, {"\r\n", "\n"}},
            {"b" + a + "\"q;" + a, {{"b" + a + "\"q", a}}, {""}},
            {a + "\rz", {{a}, {"z"}}, {"\r", ""}},
            {"\"" + a + ";\"" + a + "\n", {{a + ";" + a}}, {"\n"}},
        };
        for (const auto& c : casi) {
            ParserCsv parser(c.testo, ';');
            RecordCsv r;
            Righe righe;
            std::vector<std::string> fini;
            while (parser.Prossimo(r)) {
                righe.emplace_back(r.campi.begin(), r.campi.end());
                fini.emplace_back(r.fineRiga);
            }
            EXPECT_EQ(righe, c.righe) << c.testo;
            EXPECT_EQ(fini, c.fini) << c.testo;
        }
    }
}

TEST(UscitaCsv, QuotesOnlyWhatNeedsItForItsSeparator) {
    std::string testo = "kept,";
    {
        UscitaCsv virgola(testo, ',', "\n");
        for (const char* c : {"plain", "a,b", "a;b", "say \"hi\"", "two\nlines", "cr\r", ""})
            virgola.Campo(c);
        virgola.FineRiga();
        virgola.Campo(std::string(5000, 'x'));  // beyond the first step of growth
    }
    EXPECT_EQ(testo, "kept,plain,\"a,b\",a;b,\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\n" +
                         std::string(5000, 'x'));
    testo.clear();
    {
        UscitaCsv puntoEVirgola(testo, ';', "\r\n");
        for (const char* c : {"a,b", "a;b"}) puntoEVirgola.Campo(c);
        puntoEVirgola.FineRiga();
    }
    EXPECT_EQ(testo, "a,b;\"a;b\"\r\n");
}

// Empty fields take a separator each but the first of a row; a field that makes the text
// grow keeps the separator before it.
TEST(UscitaCsv, WritesEmptyFieldsAndGrowsAcrossASeparator) {
    std::string testo;
    const std::string lungo(3000, 'y');
    {
        UscitaCsv u(testo, ',', "\n");
        u.Vuoti(2);
        u.CampoSemplice("a");
        u.Vuoti(0);
        u.Vuoti(1);
        u.FineRiga();
        u.CampoSemplice("b");
        u.Vuoti(3);
        u.CampoSemplice(lungo);
        u.FineRiga();
        u.Vuoti(1);
        u.FineRiga();
    }
    EXPECT_EQ(testo, ",,a,\nb,,,," + lungo + "\n\n");
}

// A regular file is checked whole from where the input began, over several reads, a
// character cut by the edge of one read included; what comes before that is not looked at.
TEST(InUtf8, ChecksARegularFileFromWhereTheInputBegan) {
    constexpr std::size_t kLettura = kBloccoCsv / 4;
    const std::string prima = "\xD2\xD2\xD2";  // Windows-1252 before the input
    std::string a(3 * kLettura, 'a');
    a.replace(kLettura - 1, 2, "\xC3\x92");  // one character across the first read's end
    std::string b = a;
    b[b.size() - 10] = '\xD2';
    const struct {
        const char* nome;
        std::string testo;
        long long da;
        bool utf8;
    } casi[] = {
        {"UTF-8 after the start", prima + a, 3, true},
        {"UTF-8 from the start", a, 0, true},
        {"Windows-1252 near the end", prima + b, 3, false},
        {"from the file's start", prima + a, 0, false},
    };
    for (const auto& c : casi) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(c.testo.data(), 1, c.testo.size(), f);
        std::fflush(f);
        EXPECT_EQ(InUtf8(f, c.da, "plain"), c.utf8) << c.nome;
        std::fclose(f);
    }
}

// A record is bounded: one beyond the bound by more than a block stops the reading after
// the records before it, quoted or not, at the end of the input or not; one at the bound
// (its line end apart) is read. In blocks of one byte the bound is exact.
TEST(LettoreCsv, StopsAtARecordBeyondItsBound) {
    constexpr std::size_t kMassimo = 16;
    const std::string alLimite(kMassimo, 'x');
    const std::string oltre(kMassimo + 8, 'x');
    const struct {
        const char* nome;
        std::string testo;
        LettoreCsv::Stato fine;
        Righe righe;
    } casi[] = {
        {"at the bound",
         "a\n" + alLimite + "\r\nb\n",
         LettoreCsv::Stato::Fine,
         {{"a"}, {alLimite}, {"b"}}},
        {"beyond", "a\n" + oltre + "\nb\n", LettoreCsv::Stato::RecordTroppoLungo, {{"a"}}},
        {"no line end at all", std::string(100, '\0'), LettoreCsv::Stato::RecordTroppoLungo, {}},
        {"a quoted line end inside",
         "a\n\"" + alLimite + "\n\"\nb\n",
         LettoreCsv::Stato::RecordTroppoLungo,
         {{"a"}}},
        {"the last record", "a\n" + oltre, LettoreCsv::Stato::RecordTroppoLungo, {{"a"}}},
        {"under title lines, before any separator",
         "Titolo\n\n" + oltre + ";x\nb;c\n",
         LettoreCsv::Stato::RecordTroppoLungo,
         {{"Titolo"}, {""}}},
        {"under title lines, its separator early",
         "Titolo\n\na;" + oltre + "\nb;c\n",
         LettoreCsv::Stato::RecordTroppoLungo,
         {{"Titolo"}, {""}}},
    };
    for (const auto& c : casi) {
        for (std::size_t blocco : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            const Lettura l = Leggi(c.testo, blocco, 0, kMassimo);
            EXPECT_EQ(l.fine, c.fine) << c.nome << ", blocks of " << blocco;
            EXPECT_EQ(l.righe, c.righe) << c.nome << ", blocks of " << blocco;
        }
    }
    EXPECT_EQ(Leggi("a\n" + alLimite + "x\n", 1, 0, kMassimo).fine,
              LettoreCsv::Stato::RecordTroppoLungo);
}

}  // namespace
}  // namespace quadrix::fogli
