// SPDX-License-Identifier: EUPL-1.2
// What the writers write, our readers read back the same: every kind of cell, the hidden
// columns, a merged title above the header, and what a format cannot hold as it is
// (controls XML forbids, a text over Excel's limit) changed visibly and told in the row's
// "avviso".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fogli/Celle.h"
#include "fogli/ScrittoreTabella.h"
#include "fogli/ods/LettoreOds.h"
#include "fogli/ods/ScrittoreOds.h"
#include "fogli/xlsx/LettoreXlsx.h"
#include "fogli/xlsx/ScrittoreXlsx.h"

namespace quadrix::fogli {

// Cells print readably through LettoriTest.cpp's PrintTo.
void PrintTo(const Cella& c, std::ostream* os);

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, made from the mkdtemp pattern and removed with
// everything in it when the object goes out of scope, so written files do not outlive the test.
class Cartella {
public:
    Cartella() {
        std::string modello = (fs::temp_directory_path() / "andata-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a mutable std::string
        // whose data() is passed.
        percorso_ = ::mkdtemp(modello.data());
    }
    ~Cartella() { fs::remove_all(percorso_); }
    // Joins a file name onto the directory, so cartella / "esito" is a base name inside it, still
    // without an extension.
    std::string operator/(const std::string& nome) const { return (percorso_ / nome).string(); }

private:
    fs::path percorso_;
};

// A format under test: its name, used as the test suffix and by Xlsx(), and two factories that add
// the format's extension to a base name. A writer and a reader given the same name therefore meet
// on the same file.
struct Formato {
    const char* nome;
    std::function<std::unique_ptr<ScrittoreFoglio>(const std::string&)> scrittore;
    std::function<std::unique_ptr<LettoreFoglio>(const std::string&)> lettore;
};

const Formato kFormati[] = {
    {"xlsx", [](const std::string& n) { return std::make_unique<ScrittoreXlsx>(n + ".xlsx"); },
     [](const std::string& n) { return std::make_unique<LettoreXlsx>(n + ".xlsx"); }},
    {"ods", [](const std::string& n) { return std::make_unique<ScrittoreOds>(n + ".ods"); },
     [](const std::string& n) { return std::make_unique<LettoreOds>(n + ".ods"); }},
};

class AndataRitorno : public testing::TestWithParam<Formato> {
protected:
    // Lets a test expect different results where the XLSX and ODS writers differ.
    bool Xlsx() const { return std::string(GetParam().nome) == "xlsx"; }
};
INSTANTIATE_TEST_SUITE_P(Formati, AndataRitorno, testing::ValuesIn(kFormati),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// A text cell with a zero number and empty date, the shape the read cells are compared against.
Cella T(std::string t) {
    return {TipoCella::Testo, std::move(t), 0, {}};
}

// Reads until Prossima reports no more rows; the reused row is copied into the vector at each
// step.
std::vector<RigaCelle> LeggiTutto(LettoreFoglio& l) {
    std::vector<RigaCelle> righe;
    RigaCelle r;
    while (l.Prossima(r)) righe.push_back(r);
    return righe;
}

TEST_P(AndataRitorno, OgniTipoDiCellaTornaUguale) {
    // Each cell as a reader makes it, written and read back.
    const std::function<void(Cella&)> casi[] = {
        [](Cella& c) { CellaNumero(0.30000000000000004, c); },
        [](Cella& c) { CellaNumero(12345678901234568, c); },
        [](Cella& c) { CellaNumero(-1e-7, c); },
        [](Cella& c) { CellaNumero(1e300, c); },
        [](Cella& c) { CellaData(GiorniDaData(1980, 3, 15), c); },
        [](Cella& c) { CellaData(GiorniDaData(1895, 5, 10), c); },  // before 1900
        [](Cella& c) { CellaData(GiorniDaData(1900, 1, 1), c); },
        [](Cella& c) { CellaData(GiorniDaData(1900, 2, 28), c); },
        [](Cella& c) { CellaData(GiorniDaData(1, 1, 1), c); },
        [](Cella& c) { CellaDataOra(static_cast<double>(GiorniDaData(2010, 3, 1)) + 8.5 / 24, c); },
        [](Cella& c) {
            CellaDataOra(static_cast<double>(GiorniDaData(2010, 3, 1)) + 30615.0 / 86400, c);
        },
        [](Cella& c) { CellaDataOra(static_cast<double>(GiorniDaData(1899, 12, 31)) + 0.5, c); },
        // A date whose value holds a time it does not show; a date and time at midnight.
        [](Cella& c) {
            CellaSeriale(40238.5, false, c, FormatoNumero::Data, ContoSeriali::LibreOffice);
        },
        [](Cella& c) { CellaDataOra(40238, c); },
        [](Cella& c) { CellaOra(8.5 / 24, c); },
        [](Cella& c) { CellaOra(86399.0 / 86400, c); },
        [](Cella& c) { CellaBooleano(true, c); },
        [](Cella& c) { CellaBooleano(false, c); },
        [](Cella& c) { c = T("riga 1\nriga 2"); },
    };
    // One cell per case, each built by the same helpers a reader uses, so what comes back can be
    // compared field by field.
    RigaCelle riga;
    for (const auto& caso : casi) caso(riga.emplace_back());
    Cartella cartella;
    const std::string nome = cartella / "esito";
    {
        // The writer lives in its own block so it is closed and destroyed before the reader opens
        // the same file.
        auto s = GetParam().scrittore(nome);
        // The header has one "x" per cell, so the data row is the second row read back, hence the
        // expected count of two.
        s->Intestazione(RigaCelle(riga.size(), T("x")), {});
        s->Riga(riga, {}, StatoRiga::Normale);
        s->Chiudi();
    }
    const auto righe = LeggiTutto(*GetParam().lettore(nome));
    ASSERT_EQ(righe.size(), 2u);
    ASSERT_EQ(righe[1].size(), riga.size());
    for (std::size_t i = 0; i < riga.size(); ++i) {
        // The trace names a failing cell by its text form.
        SCOPED_TRACE(riga[i].testo);
        EXPECT_EQ(righe[1][i].tipo, riga[i].tipo);
        EXPECT_EQ(righe[1][i].testo, riga[i].testo);
        EXPECT_EQ(righe[1][i].data, riga[i].data);
        // Times go to the second; numbers whole.
        if (riga[i].tipo == TipoCella::Numero)
            EXPECT_EQ(righe[1][i].numero, riga[i].numero);
        else
            EXPECT_NEAR(righe[1][i].numero, riga[i].numero, 1e-9);
    }
}

TEST_P(AndataRitorno, ColonneNascosteETitoloUnitoRestano) {
    Cartella cartella;
    const std::string nome = cartella / "esito";
    {
        auto s = GetParam().scrittore(nome);
        // Aspetto is given before any row: the three input columns with the second one hidden, and
        // one merged area that must come back unchanged.
        s->Aspetto({{false, true, false}, {{1, 1, 1, 3}}});
        // The title row is written before the header, so the reader returns three rows: title,
        // header, data.
        s->Riga(RigaCelle{T("Elenco dipendenti 2026")}, {}, StatoRiga::Normale);
        // Adds one output column, "esito", after the three input columns; its value "ok" comes
        // back as the fourth cell of the data row.
        s->Intestazione(RigaCelle{T("a"), T("b"), T("c")}, std::vector<std::string>{"esito"});
        s->Riga(RigaCelle{T("1"), T("2"), T("3")}, std::vector<std::string>{"ok"},
                StatoRiga::Normale);
        s->Chiudi();
    }
    auto l = GetParam().lettore(nome);
    const auto righe = LeggiTutto(*l);
    const AspettoFoglio aspetto = l->Aspetto();
    // The second column hidden, the added one after the input's shown.
    EXPECT_EQ(aspetto.colonneNascoste, (std::vector<bool>{false, true}));
    ASSERT_EQ(aspetto.unite.size(), 1u);
    EXPECT_EQ(aspetto.unite[0], (AreaUnita{1, 1, 1, 3}));
    ASSERT_EQ(righe.size(), 3u);
    // Read as the merged area shows: its value in every cell.
    EXPECT_EQ(righe[0], RigaCelle(3, T("Elenco dipendenti 2026")));
    EXPECT_EQ(righe[2], (RigaCelle{T("1"), T("2"), T("3"), T("ok")}));

    // The rows above a header as they were before the merge filled them.
    std::vector<RigaCelle> sopra{righe[0]};
    // TogliRiempimento undoes the merge fill in the rows above the header (the header is row 1
    // here) and returns the areas it undid. Here it must undo the one area and leave the title as
    // a single cell.
    const auto tolte = TogliRiempimento(aspetto.unite, 1, sopra);
    EXPECT_EQ(sopra[0], RigaCelle{T("Elenco dipendenti 2026")});
    EXPECT_EQ(tolte, aspetto.unite);
}

TEST_P(AndataRitorno, CiòCheIlFormatoNonTieneCambiaEDettoNellAvviso) {
    // 40,000 characters are more than an XLSX cell keeps, while ODS keeps them whole.
    const std::string lungo(40000, 'x');
    // The expected cell and notes count three replaced characters in this string.
    const std::string sfuggito =
        "a\x01"
        "b\x1F\xEF\xBF\xBF";
    // Each case gives the input cell, the row's own note, the cell text expected back, and the
    // note expected in each format. An empty expected note means no note cell comes back at all.
    const struct {
        const char* caso;
        RigaCelle ingresso;
        std::string avviso;  // the row's own note
        std::string cellaAttesa;
        std::string avvisoXlsx, avvisoOds;
    } casi[] = {
        {"controlli",
         {T(sfuggito)},
         "",
         "a\uFFFDb\uFFFD\uFFFD",
         "3 caratteri di controllo sostituiti con «\uFFFD»",
         "3 caratteri di controllo sostituiti con «\uFFFD»"},
        {"uno, dopo la nota della riga",
         {T("x\x0B")},
         "nota",
         "x\uFFFD",
         "nota; 1 carattere di controllo sostituito con «\uFFFD»",
         "nota; 1 carattere di controllo sostituito con «\uFFFD»"},
        {"testo lungo", {T(lungo)}, "", "", std::string(kAvvisoTagliato), ""},
        {"nulla da dire", {T("pulito\ttab\n")}, "", "pulito\ttab\n", "", ""},
    };
    // Each case writes into a fresh directory, so no case can read another's file.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Cartella cartella;
        const std::string nome = cartella / "esito";
        {
            auto s = GetParam().scrittore(nome);
            s->Intestazione(RigaCelle{T("x")}, std::vector<std::string>{"esito", "avviso"});
            // The state is Avviso only when the case gives the row a note of its own; the writer's
            // notes about changed text must appear either way.
            s->Riga(c.ingresso, std::vector<std::string>{"ok", c.avviso},
                    c.avviso.empty() ? StatoRiga::Normale : StatoRiga::Avviso);
            s->Chiudi();
        }
        const auto righe = LeggiTutto(*GetParam().lettore(nome));
        ASSERT_EQ(righe.size(), 2u);
        const std::string& avvisoAtteso = Xlsx() ? c.avvisoXlsx : c.avvisoOds;
        // With nothing to note, the empty "avviso" value does not come back, leaving two cells:
        // the input and "ok".
        if (avvisoAtteso.empty()) {
            EXPECT_EQ(righe[1].size(), 2u);
        } else {
            ASSERT_EQ(righe[1].size(), 3u);
            EXPECT_EQ(righe[1][2].testo, avvisoAtteso);
        }
        if (c.ingresso[0].testo == lungo) {
            // Whole in ODS; in XLSX cut to 32,767 UTF-16 units, the last the "…".
            if (Xlsx()) {
                // 32,766 'x' plus the ellipsis, which is one UTF-16 unit, make exactly 32,767.
                EXPECT_EQ(righe[1][0].testo, std::string(32766, 'x') + "\u2026");
            } else {
                EXPECT_EQ(righe[1][0].testo, lungo);
            }
        } else {
            EXPECT_EQ(righe[1][0].testo, c.cellaAttesa);
        }
    }
}

// Only XLSX is written, since ODS keeps long text whole.
TEST(TestoScritto, TagliatoSenzaSpezzareUnCarattere) {
    // 32,766 units, then a character of two units (a surrogate pair in UTF-16): it does
    // not fit with the "…".
    std::string t(32765, 'a');
    t += "\xF0\x9F\x98\x80";  // U+1F600
    t += "bb";
    std::string tagliato = t;
    Cartella cartella;
    const std::string nome = cartella / "esito";
    {
        ScrittoreXlsx s(nome + ".xlsx");
        s.Intestazione(RigaCelle{T("x")}, std::vector<std::string>{"avviso"});
        // An empty row note, so the note read back is only the writer's notice of the cut.
        s.Riga(RigaCelle{T(t)}, std::vector<std::string>{""}, StatoRiga::Normale);
        s.Chiudi();
    }
    LettoreXlsx l(nome + ".xlsx");
    const auto righe = LeggiTutto(l);
    ASSERT_EQ(righe.size(), 2u);
    // With 32,765 units kept, the emoji's two units plus the ellipsis would make 32,768, one too
    // many. So the cut falls before the emoji, which is dropped whole rather than split.
    EXPECT_EQ(righe[1][0].testo, std::string(32765, 'a') + "\u2026");
    EXPECT_EQ(righe[1][1].testo, kAvvisoTagliato);
}

}  // namespace
}  // namespace quadrix::fogli
