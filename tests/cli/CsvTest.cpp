/*
 * Tests the CSV reader and writer through real temporary files. Leggi writes a text to a tmpfile,
 * rewinds it, and collects every record the reader gives. The other tests feed it quoted fields,
 * CRLF endings, an unterminated quote and records larger than the reader's blocks, then compare
 * the rows that come back. The writer test reads its file back to see which fields got quotes.
 */
#include "cli/Csv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quadrix::cli {
namespace {

// Turns a text into the rows LettoreCsv reads from it, and checks that the reader's byte count
// covers the whole text.
std::vector<std::vector<std::string>> Leggi(const std::string& testo) {
    std::FILE* f = std::tmpfile();
    std::fwrite(testo.data(), 1, testo.size(), f);
    // fwrite leaves the position at the end, so without the rewind the reader would see no input.
    std::rewind(f);
    LettoreCsv lettore(f);
    std::vector<std::vector<std::string>> righe;
    // Each record's views are copied into owned strings before the next Prossimo call, so the rows
    // do not depend on how long the reader keeps its text.
    std::vector<std::string_view> campi;
    while (lettore.Prossimo(campi)) righe.emplace_back(campi.begin(), campi.end());
    // Every byte must be counted, a trailing line break or its absence included.
    EXPECT_EQ(lettore.ByteLetti(), testo.size());
    std::fclose(f);
    return righe;
}

using Righe = std::vector<std::vector<std::string>>;

TEST(LettoreCsv, ReadsPlainAndQuotedFields) {
    EXPECT_EQ(Leggi("a,b\n1,2\n"), (Righe{{"a", "b"}, {"1", "2"}}));
    // The \r goes with the line break, not into the field, and "1," ends with an empty field.
    EXPECT_EQ(Leggi("a,b\r\n1,\r\n"), (Righe{{"a", "b"}, {"1", ""}})) << "CRLF";
    EXPECT_EQ(Leggi("a,b"), (Righe{{"a", "b"}})) << "no final line break";
    EXPECT_EQ(Leggi("\"x,y\",\"he said \"\"no\"\"\"\n"), (Righe{{"x,y", "he said \"no\""}}));
    EXPECT_EQ(Leggi("\"two\nlines\",z\n"), (Righe{{"two\nlines", "z"}}));
    EXPECT_EQ(Leggi("\"\",\"\"\r\n"), (Righe{{"", ""}}));
    // Empty input gives no record at all, not one empty record.
    EXPECT_EQ(Leggi(""), Righe{});
}

TEST(LettoreCsv, AnUnterminatedQuoteKeepsWhatItRead) {
    // The open quote runs to the end of input, so the newline and "end" stay inside the second
    // field.
    EXPECT_EQ(Leggi("a,\"open\nend"), (Righe{{"a", "open\nend"}}));
}

// Records that cross the reader's 1 MiB blocks, quoted or not.
TEST(LettoreCsv, RecordsAcrossBlockBoundariesAreWhole) {
    std::string testo;
    Righe attese;
    for (int i = 0; i < 60000; ++i) {
        const std::string a = "COGNOME" + std::to_string(i);
        // b is the field as it reads once unquoted; the next line writes it quoted, with its inner
        // quotes doubled and its comma inside.
        const std::string b = "NOME \"" + std::to_string(i) + "\", secondo";
        testo += a + ",\"NOME \"\"" + std::to_string(i) + "\"\", secondo\"\n";
        attese.push_back({a, b});
    }
    // 2u << 20 is 2 MiB, so at least two block boundaries fall inside records, and some may fall
    // inside a doubled quote.
    EXPECT_GT(testo.size(), 2u << 20);
    EXPECT_EQ(Leggi(testo), attese);
}

TEST(ScrittoreCsv, QuotesOnlyWhatNeedsIt) {
    std::FILE* f = std::tmpfile();
    {
        ScrittoreCsv s(f);
        s.Campo("plain");
        s.Campo("a,b");
        s.Campo("say \"hi\"");
        s.Campo("two\nlines");
        s.Campo("");
        s.FineRiga();
    }
    std::rewind(f);
    char buf[256] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    // Only fields holding a comma, a quote or a newline are quoted; the empty last field is
    // written bare, and the row ends with "\n".
    EXPECT_EQ(std::string(buf, n), "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\n");
}

}  // namespace
}  // namespace quadrix::cli
