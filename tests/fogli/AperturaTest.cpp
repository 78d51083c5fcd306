// SPDX-License-Identifier: EUPL-1.2
#include "fogli/Apertura.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quadrix::fogli {
namespace {

// Reads the whole file as bytes, with no newline translation, so the CSV output is compared
// exactly.
std::string Leggi(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Only the extension decides, in any letter case; ".xls" and a name with no extension give no
// format.
TEST(Apertura, FormatFromTheOutputName) {
    EXPECT_EQ(FormatoDaNome("a/b.csv"), FormatoFoglio::Csv);
    EXPECT_EQ(FormatoDaNome("B.XLSX"), FormatoFoglio::Xlsx);
    EXPECT_EQ(FormatoDaNome("b.Ods"), FormatoFoglio::Ods);
    EXPECT_EQ(FormatoDaNome("b.xls"), std::nullopt);
    EXPECT_EQ(FormatoDaNome("csv"), std::nullopt);
}

// The CSV of results: nothing under its name before it is closed, nothing at all when
// dropped; the input is never the output.
TEST(ScrittoreCsv, AppearsWhole) {
    // The directory is emptied first so the file count below sees only what this test wrote.
    const auto dir = std::filesystem::path(testing::TempDir()) / "scrittore";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto p = dir / "esito.csv";
    const Cella numero{TipoCella::Numero, "743110157", 743110157, {}};
    const Cella data{TipoCella::Data, "01/02/1980", 29252, {1, 2, 1980}};
    const Cella testo{TipoCella::Testo, "a,\"b\"", 0, {}};
    {
        // Output goes to esito.csv with ingresso.csv as the input name, and the file must not
        // appear before Chiudi.
        auto s = ApriScrittore(FormatoFoglio::Csv, p, dir / "ingresso.csv");
        const std::string aggiunte[] = {"x", ""};
        // The added columns "x" and "" follow the header cell. The data row gets the same two
        // after its three cells, and the empty Cella is written as nothing between commas.
        s->Intestazione(std::vector<Cella>{testo}, aggiunte);
        s->Riga(std::vector<Cella>{numero, data, Cella{}}, aggiunte, StatoRiga::Errore);
        EXPECT_FALSE(std::filesystem::exists(p));
        s->Chiudi();
    }
    // The field holding a comma and quotes is wrapped in quotes with each inner quote doubled; the
    // number and the date go out as their text.
    EXPECT_EQ(Leggi(p), "\"a,\"\"b\"\"\",x,\n743110157,01/02/1980,,x,\n");
    {
        // This writer is dropped without Chiudi, so perso.csv must not be left in the directory.
        auto s = ApriScrittore(FormatoFoglio::Csv, dir / "perso.csv", p);
        s->Riga(std::vector<Cella>{numero}, {}, StatoRiga::Normale);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no file left behind";
    // Naming the input as the output is refused, and so is a target in a directory that does not
    // exist.
    EXPECT_THROW(ApriScrittore(FormatoFoglio::Csv, p, p), ErroreFoglio);
    EXPECT_THROW(ApriScrittore(FormatoFoglio::Csv, dir / "no" / "x.csv", p), ErroreFoglio);
}

}  // namespace
}  // namespace quadrix::fogli
