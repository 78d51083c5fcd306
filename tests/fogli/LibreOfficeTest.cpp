// SPDX-License-Identifier: EUPL-1.2
// LibreOffice as the real client of the written workbooks: each is converted to CSV by
// `soffice --headless` and must give back exactly the values written, with text quoted
// and numbers and dates not (so a number that became text would show). Skips where soffice
// is not on PATH, unless QUADRIX_RICHIEDI_SOFFICE is set (scripts/libreoffice-test.sh).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fogli/Celle.h"
#include "fogli/ScrittoreTabella.h"
#include "fogli/ods/LettoreOds.h"
#include "fogli/ods/ScrittoreOds.h"
#include "fogli/xlsx/LettoreXlsx.h"
#include "fogli/xlsx/ScrittoreXlsx.h"

namespace quadrix::fogli {
namespace {

namespace fs = std::filesystem;

bool SofficeNelPath() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

std::string Leggi(const fs::path& percorso) {
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A path inside single quotes for the shell.
std::string Quota(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// One entry of a ZIP, "" when it is missing.
std::string Voce(const fs::path& archivio, const char* nome) {
    int errore = 0;
    zip_t* z = zip_open(archivio.c_str(), ZIP_RDONLY, &errore);
    if (z == nullptr) return "";
    std::string dati;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, nome, 0)) {
            dati.resize(st.size);
            if (zip_fread(f, dati.data(), st.size) != static_cast<zip_int64_t>(st.size))
                dati.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return dati;
}

Cella T(std::string t) {
    return {TipoCella::Testo, std::move(t), 0, {}};
}
Cella N(double n, std::string t) {
    return {TipoCella::Numero, std::move(t), n, {}};
}
Cella D(int g, int m, int a) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d/%02d/%04d", g, m, a);
    return {TipoCella::Data, t, 0, {g, m, a}};
}

void ScriviProva(ScrittoreFoglio& s) {
    const std::vector<Cella> intestazione = {T("codice fiscale"), T("cognome"),     T("luogo"),
                                             T("nato il"),        T("partita iva"), T("importo")};
    const std::vector<std::string> aggiunte = {"esito", "avviso"};
    s.Intestazione(intestazione, aggiunte);
    struct Riga {
        std::vector<Cella> ingresso;
        std::vector<std::string> aggiunte;
        StatoRiga stato;
    };
    const Riga righe[] = {
        {{T("RSSMRA80A01D704X"), T("ROSSI"), T("FORLÌ"), D(1, 1, 1980), N(743110157, "743110157"),
          N(12.5, "12.5")},
         {"valido", ""},
         StatoRiga::Normale},
        {{T("DMCLRA75C41A944K"), T("D'AMICO"), T("Ü \"quoted\", x"), D(29, 2, 2000),
          N(12345678903, "12345678903"), N(-3, "-3")},
         {"valido", "nota"},
         StatoRiga::Avviso},
        {{T("XXX"), {}, T("  due  spazi"), T("31/13/1999"), {}, N(0.1, "0.1")},
         {"non valido", "errore"},
         StatoRiga::Errore},
        {{T("_x0041_"), T("riga 1\nriga 2")}, {"non valido", ""}, StatoRiga::Errore},
    };
    for (const Riga& r : righe) s.Riga(r.ingresso, r.aggiunte, r.stato);
    s.Chiudi();
}

// What LibreOffice must read back: text quoted, numbers and dates as shown, unquoted.
const char* const kAtteso =
    "\"codice fiscale\",\"cognome\",\"luogo\",\"nato il\",\"partita iva\",\"importo\","
    "\"esito\",\"avviso\"\n"
    "\"RSSMRA80A01D704X\",\"ROSSI\",\"FORLÌ\",01/01/1980,743110157,12.5,\"valido\",\n"
    "\"DMCLRA75C41A944K\",\"D'AMICO\",\"Ü \"\"quoted\"\", x\",29/02/2000,12345678903,-3,"
    "\"valido\",\"nota\"\n"
    "\"XXX\",,\"  due  spazi\",\"31/13/1999\",,0.1,\"non valido\",\"errore\"\n"
    "\"_x0041_\",\"riga 1\nriga 2\",,,,,\"non valido\",\n";

// A folder of the test's own, removed after it, and soffice run in it with a profile and
// a home of its own (CI runs as root with no display), one soffice at a time on the
// machine, and a bound on its time. Without soffice the test is skipped, or failed when
// QUADRIX_RICHIEDI_SOFFICE asks for it.
class LibreOffice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SofficeNelPath()) {
            if (std::getenv("QUADRIX_RICHIEDI_SOFFICE") != nullptr)
                FAIL() << "soffice non è nel PATH (pacchetto libreoffice-calc-nogui)";
            GTEST_SKIP() << "soffice non è nel PATH";
        }
        std::string modello = (fs::temp_directory_path() / "quadrix-soffice-XXXXXX").string();
        cartella = ::mkdtemp(modello.data());
        fs::create_directories(cartella / "casa");
    }
    void TearDown() override {
        if (!cartella.empty()) fs::remove_all(cartella);
    }

    // `file` (names in the folder, blank-separated) converted by `filtro` into `uscita`,
    // what soffice says appended to soffice.txt; its exit status.
    int Soffice(const std::string& filtro, const std::string& file, const std::string& uscita) {
        const std::string c = cartella.string();
        const std::string comando =
            "cd " + Quota(c) + " && HOME=" + Quota(c + "/casa") +
            " LANG=C.UTF-8 LC_ALL=C.UTF-8 flock /tmp/quadrix-soffice.lock timeout -k 10 240 "
            "soffice --headless --norestore --nolockcheck -env:UserInstallation=file://" +
            Quota(c + "/profilo") + " --convert-to " + Quota(filtro) + " --outdir " + uscita + " " +
            file + " >>soffice.txt 2>&1";
        return std::system(comando.c_str());
    }

    fs::path cartella;
};

TEST_F(LibreOffice, LeggeGliStessiValoriScrittiInXlsxEOds) {
    fs::create_directories(cartella / "csv");
    {
        ScrittoreXlsx x((cartella / "da-xlsx.xlsx").string());
        ScriviProva(x);
        ScrittoreOds o((cartella / "da-ods.ods").string());
        ScriviProva(o);
    }

    const auto soffice = [&](const std::string& filtro, const std::string& file) {
        return Soffice(filtro, file, "uscita");
    };
    const int esito =
        soffice("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", "da-xlsx.xlsx da-ods.ods");
    const std::string detto = Leggi(cartella / "soffice.txt");
    std::cout << "soffice:\n" << detto;
    ASSERT_EQ(esito, 0) << detto;
    // Opened without a repair: converted whole, the same values from both formats.
    for (const char* csv : {"da-xlsx.csv", "da-ods.csv"}) {
        SCOPED_TRACE(csv);
        ASSERT_TRUE(fs::exists(cartella / "uscita" / csv)) << detto;
        EXPECT_EQ(Leggi(cartella / "uscita" / csv), kAtteso);
    }

    // The filter, the shading and the bold header reach LibreOffice's own model: each
    // file saved by it in the other format keeps them. (A headless run has no view, so
    // the frozen header is not saved back and is checked on our files only.)
    ASSERT_EQ(soffice("xlsx", "da-ods.ods"), 0) << Leggi(cartella / "soffice.txt");
    ASSERT_EQ(soffice("ods", "da-xlsx.xlsx"), 0) << Leggi(cartella / "soffice.txt");
    const std::string foglio =
        Voce(cartella / "uscita" / "da-ods.xlsx", "xl/worksheets/sheet1.xml");
    const std::string stili = Voce(cartella / "uscita" / "da-ods.xlsx", "xl/styles.xml");
    EXPECT_NE(foglio.find("<autoFilter ref=\"A1:H5\""), std::string::npos) << foglio;
    EXPECT_NE(stili.find("FFFFC7CE"), std::string::npos) << stili;
    EXPECT_NE(stili.find("FFFFEB9C"), std::string::npos) << stili;
    const std::string contenuto = Voce(cartella / "uscita" / "da-xlsx.ods", "content.xml");
    EXPECT_NE(contenuto.find("table:display-filter-buttons=\"true\""), std::string::npos);
    EXPECT_NE(contenuto.find("#ffc7ce"), std::string::npos);
    EXPECT_NE(contenuto.find("#ffeb9c"), std::string::npos);
    EXPECT_NE(contenuto.find("fo:font-weight=\"bold\""), std::string::npos);
}

// --- Workbooks as an office makes them ---------------------------------------------------
//
// Each case is a flat ODS (.fods) that LibreOffice itself saves as .xlsx and .ods; we read
// each of those as a list (the rows above the header as the run keeps them, the merged
// areas undone there), write it back in both formats with an "avviso" column, and
// LibreOffice must read from ours, cell by cell, what it read from its own (its CSV, text
// quoted, with every sheet), but for what a format cannot hold, told in the avviso.

// The cells of the generated sheets, as content.xml holds them.
std::string Xml(const std::string& t) {
    std::string o;
    for (const char c : t) {
        if (c == '&')
            o += "&amp;";
        else if (c == '<')
            o += "&lt;";
        else if (c == '>')
            o += "&gt;";
        else if (c == '"')
            o += "&quot;";
        else
            o += c;
    }
    return o;
}
std::string CT(const std::string& t) {
    std::string p;
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = t.find('\n', inizio)) != std::string::npos; inizio = fine + 1)
        p += "<text:p>" + Xml(t.substr(inizio, fine - inizio)) + "</text:p>";
    p += "<text:p>" + Xml(t.substr(inizio)) + "</text:p>";
    return "<table:table-cell office:value-type=\"string\">" + p + "</table:table-cell>";
}
std::string CN(const std::string& v) {
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"/>";
}
// A date ("1895-05-10"), a date and time ("2010-03-01T08:30:15"), with the style for it.
std::string CD(const std::string& v, const char* stile = "ceD") {
    return std::string("<table:table-cell table:style-name=\"") + stile +
           "\" office:value-type=\"date\" office:date-value=\"" + v + "\"/>";
}
std::string CO(const std::string& v, const char* stile = "ceO") {
    return std::string("<table:table-cell table:style-name=\"") + stile +
           "\" office:value-type=\"time\" office:time-value=\"" + v + "\"/>";
}
std::string CB(bool v) {
    return std::string(
               "<table:table-cell table:style-name=\"ceB\" office:value-type=\"boolean\" "
               "office:boolean-value=\"") +
           (v ? "true" : "false") + "\"/>";
}
std::string CF(const std::string& formula) {
    return "<table:table-cell table:formula=\"" + Xml(formula) + "\"/>";
}
// A title merged over `colonne` cells.
std::string CU(const std::string& t, int colonne) {
    return "<table:table-cell table:number-columns-spanned=\"" + std::to_string(colonne) +
           "\" table:number-rows-spanned=\"1\" office:value-type=\"string\"><text:p>" + Xml(t) +
           "</text:p></table:table-cell><table:covered-table-cell "
           "table:number-columns-repeated=\"" +
           std::to_string(colonne - 1) + "\"/>";
}
std::string R(const std::vector<std::string>& celle) {
    std::string r = "<table:table-row>";
    for (const std::string& c : celle) r += c;
    return r + "</table:table-row>";
}

struct FoglioGenerato {
    std::string nome;
    bool nascosto = false;
    std::vector<bool> colonneNascoste;
    std::vector<std::string> righe;
};

std::string Fods(const std::vector<FoglioGenerato>& fogli) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:automatic-styles>)";
    const std::string data =
        R"(<number:day number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/>)";
    const std::string ora =
        R"(<number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/>)";
    const std::string secondi =
        R"(<number:text>:</number:text><number:seconds number:style="long"/>)";
    s += R"(<number:date-style style:name="N1">)" + data + "</number:date-style>";
    s += R"(<number:date-style style:name="N2">)" + data + "<number:text> </number:text>" + ora +
         "</number:date-style>";
    s += R"(<number:date-style style:name="N3">)" + data + "<number:text> </number:text>" + ora +
         secondi + "</number:date-style>";
    s += R"(<number:time-style style:name="N4">)" + ora + "</number:time-style>";
    s += R"(<number:time-style style:name="N5">)" + ora + secondi + "</number:time-style>";
    s += R"(<number:boolean-style style:name="N6"><number:boolean/></number:boolean-style>)";
    const char* stili[][2] = {{"ceD", "N1"}, {"ceDO", "N2"}, {"ceDS", "N3"},
                              {"ceO", "N4"}, {"ceOS", "N5"}, {"ceB", "N6"}};
    for (const auto& st : stili)
        s += std::string(R"(<style:style style:family="table-cell" style:name=")") + st[0] +
             R"(" style:data-style-name=")" + st[1] + R"("/>)";
    s +=
        R"(<style:style style:name="taN" style:family="table"><style:table-properties table:display="false"/></style:style>)";
    s +=
        R"(<style:style style:name="taV" style:family="table"><style:table-properties table:display="true"/></style:style>)";
    s += "</office:automatic-styles><office:body><office:spreadsheet>";
    for (const FoglioGenerato& f : fogli) {
        s += "<table:table table:name=\"" + f.nome + "\" table:style-name=\"" +
             (f.nascosto ? "taN" : "taV") + "\">";
        for (const bool n : f.colonneNascoste)
            s += n ? R"(<table:table-column table:visibility="collapse"/>)"
                   : "<table:table-column/>";
        for (const std::string& r : f.righe) s += r;
        s += "</table:table>";
    }
    return s + "</office:spreadsheet></office:body></office:document>\n";
}

struct CasoLibro {
    const char* nome;  // of the file, without extension
    std::vector<FoglioGenerato> fogli;
    int foglio;                // the list's sheet, from 1
    std::size_t intestazione;  // the header's row, from 1
};

std::vector<CasoLibro> CasiLibro() {
    const std::string lungo(40000, 'x');
    return {
        {"titolo",
         {{"Dipendenti",
           false,
           {false, true, false, false, false},
           {R({CU("Elenco dipendenti 2026", 5)}),
            R({CT("cognome"), CT("nome"), CT("importo"), CT("note"), CT("codice")}),
            R({CT("ROSSI"), CT("MARIO"), CN("0.30000000000000004"), CT("riga 1\nriga 2"),
               CT("RSSMRA80A01H501U")}),
            R({CT("VERDI"), CT("ANNA"), CN("12345678901234568"), CT("  due  spazi"),
               CN("743110157")})}}},
         1,
         2},
        {"secondo",
         {{"Note", true, {}, {R({CT("un foglio nascosto")})}},
          {"Elenco",
           false,
           {true, false, false},
           {R({CT("codice"), CT("nato"), CT("attivo")}), R({CT("A"), CD("1980-03-15"), CB(true)}),
            R({CT("B"), CD("2026-12-17"), CB(false)})}}},
         2,
         1},
        {"tempi",
         {{"Tempi",
           false,
           {},
           {R({CT("codice"), CT("quando"), CT("ora"), CT("al secondo"), CT("vero")}),
            R({CT("A"), CD("2010-03-01T08:30:00", "ceDO"), CO("PT08H30M00S"),
               CD("2010-03-01T08:30:15", "ceDS"), CB(true)}),
            R({CT("B"), CD("1899-12-31T12:00:00", "ceDO"), CO("PT23H59M59S", "ceOS"),
               CO("PT00H00M01S", "ceOS"), CB(false)}),
            // A date that holds a time it does not show; a date and time at midnight.
            R({CT("C"), CD("2010-03-01T00:00:00", "ceDO"), CO("PT12H00M00S"),
               CD("2010-03-01T08:30:00", "ceD")})}}},
         1,
         1},
        {"prima1900",
         {{"Nati",
           false,
           {},
           {R({CT("codice"), CT("nato")}), R({CT("a"), CD("1895-05-10")}),
            R({CT("b"), CD("1899-12-30")}), R({CT("c"), CD("1899-12-31")}),
            R({CT("d"), CD("1900-01-01")}), R({CT("e"), CD("1900-02-28")}),
            R({CT("f"), CD("1900-03-01")}), R({CT("g"), CD("1800-01-01")})}}},
         1,
         1},
        {"testi",
         {{"Testi",
           false,
           {},
           {R({CT("codice"), CT("testo")}), R({CT("lungo"), CT(lungo)}),
            R({CT("righe"), CT("uno\ndue\ntre")}),
            R({CT("controlli"), CF("of:=CHAR(1)&\"a\"&CHAR(31)&\"b\"")})}}},
         1,
         1},
    };
}

// The fields of a CSV as LibreOffice writes it: each as it stands, quotes included, so
// that text (quoted) and values (not) stay apart.
std::vector<std::vector<std::string>> CampiCsv(const std::string& csv) {
    std::vector<std::vector<std::string>> righe(1);
    std::string campo;
    bool virgolette = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (virgolette) {
            campo += c;
            if (c == '"') {
                if (i + 1 < csv.size() && csv[i + 1] == '"') {
                    campo += '"';
                    ++i;
                } else {
                    virgolette = false;
                }
            }
        } else if (c == '"') {
            virgolette = true;
            campo += c;
        } else if (c == ',') {
            righe.back().push_back(std::move(campo));
            campo.clear();
        } else if (c == '\n') {
            righe.back().push_back(std::move(campo));
            campo.clear();
            righe.emplace_back();
        } else {
            campo += c;
        }
    }
    if (!campo.empty() || !righe.back().empty()) righe.back().push_back(campo);
    if (righe.back().empty()) righe.pop_back();
    return righe;
}

// What a field of LibreOffice's CSV becomes in our file: the controls XML forbids as
// "\uFFFD", a text over 32,767 characters cut in .xlsx; the notes this gives the row.
std::string AttesoNelNostro(const std::string& campo, bool xlsx, std::size_t& controlli,
                            bool& tagliato) {
    std::string atteso;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        const auto b = static_cast<unsigned char>(campo[i]);
        // A control LibreOffice saved in .xlsx as "_x0001_" it shows so, escape and all;
        // we read it as Excel does, the character, which goes out as a "\uFFFD".
        unsigned codice = 0x20;
        if (i + 7 <= campo.size() && campo.compare(i, 4, "_x00") == 0 && campo[i + 6] == '_' &&
            std::isxdigit(static_cast<unsigned char>(campo[i + 4])) &&
            std::isxdigit(static_cast<unsigned char>(campo[i + 5])))
            codice = static_cast<unsigned>(std::stoul(campo.substr(i + 4, 2), nullptr, 16));
        if (codice < 0x20 && codice != '\t' && codice != '\n' && codice != '\r') {
            atteso += "\uFFFD";
            ++controlli;
            i += 6;
        } else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            atteso += "\uFFFD";
            ++controlli;
        } else {
            atteso += campo[i];
        }
    }
    // Quotes doubled inside: none in the long text of the cases.
    if (xlsx && atteso.size() > 32767 + 2) {
        atteso = atteso.substr(0, 1 + 32766) + "\u2026\"";
        tagliato = true;
    }
    return atteso;
}

TEST_F(LibreOffice, LibriComeLiFaUnUfficioRilettiERiscrittiUgualiCellaPerCella) {
    const auto soffice = [&](const std::string& filtro, const std::string& file,
                             const std::string& uscita) { return Soffice(filtro, file, uscita); };
    // Every sheet to a CSV of its own ("nome-Foglio.csv"), text quoted, as shown.
    const std::string csv = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,,,-1";

    const auto casi = CasiLibro();
    std::string fods;
    for (const CasoLibro& caso : casi) {
        std::ofstream(cartella / (std::string(caso.nome) + ".fods")) << Fods(caso.fogli);
        fods += std::string(" ") + caso.nome + ".fods";
    }
    ASSERT_EQ(soffice("xlsx", fods, "suoi"), 0) << Leggi(cartella / "soffice.txt");
    ASSERT_EQ(soffice("ods", fods, "suoi"), 0) << Leggi(cartella / "soffice.txt");
    // What LibreOffice reads from its own files (which may differ from the .fods: it
    // cuts a text at 32,767 characters in .xlsx and drops the controls in .ods).
    std::string suoiXlsx, suoiOds;
    for (const CasoLibro& caso : casi) {
        suoiXlsx += std::string(" suoi/") + caso.nome + ".xlsx";
        suoiOds += std::string(" suoi/") + caso.nome + ".ods";
    }
    ASSERT_EQ(soffice(csv, suoiXlsx, "visti-xlsx"), 0) << Leggi(cartella / "soffice.txt");
    ASSERT_EQ(soffice(csv, suoiOds, "visti-ods"), 0) << Leggi(cartella / "soffice.txt");

    // Ours: each of LibreOffice's files read as a list and written back in both formats.
    fs::create_directories(cartella / "nostri");
    std::string nostri;
    for (const CasoLibro& caso : casi) {
        for (const std::string da : {"xlsx", "ods"}) {
            SCOPED_TRACE(std::string(caso.nome) + "." + da);
            const std::string suo =
                (cartella / "suoi" / (std::string(caso.nome) + "." + da)).string();
            const SceltaFoglio scelta{std::string(), caso.foglio};
            std::unique_ptr<LettoreFoglio> lettore;
            if (da == "xlsx")
                lettore = std::make_unique<LettoreXlsx>(suo, scelta);
            else
                lettore = std::make_unique<LettoreOds>(suo, scelta);
            if (caso.foglio > 1 && da == "ods") {
                // The sheet before the list is hidden, as LibreOffice saved it (in .xlsx,
                // converted headless, it saves every sheet visible).
                std::unique_ptr<LettoreFoglio> primo;
                if (da == "xlsx")
                    primo = std::make_unique<LettoreXlsx>(suo);
                else
                    primo = std::make_unique<LettoreOds>(suo);
                EXPECT_TRUE(primo->Foglio().nascosto);
            }
            std::vector<RigaCelle> righe;
            RigaCelle r;
            while (lettore->Prossima(r)) righe.push_back(r);
            ASSERT_GE(righe.size(), caso.intestazione);
            AspettoFoglio aspetto = lettore->Aspetto();
            std::vector<RigaCelle> sopra(righe.begin(),
                                         righe.begin() + static_cast<long>(caso.intestazione - 1));
            aspetto.unite = TogliRiempimento(aspetto.unite, 1, sopra);
            for (const std::string a : {"xlsx", "ods"}) {
                const std::string nome = std::string(caso.nome) + "-" + da + "-" + a + "." + a;
                std::unique_ptr<ScrittoreFoglio> s;
                if (a == "xlsx")
                    s = std::make_unique<ScrittoreXlsx>((cartella / "nostri" / nome).string());
                else
                    s = std::make_unique<ScrittoreOds>((cartella / "nostri" / nome).string());
                s->Aspetto(aspetto);
                for (const RigaCelle& riga : sopra) s->Riga(riga, {}, StatoRiga::Normale);
                s->Intestazione(righe[caso.intestazione - 1], std::vector<std::string>{"avviso"});
                for (std::size_t i = caso.intestazione; i < righe.size(); ++i)
                    s->Riga(righe[i], std::vector<std::string>{""}, StatoRiga::Normale);
                s->Chiudi();
                nostri += " nostri/" + nome;
            }
        }
    }
    ASSERT_EQ(soffice(csv, nostri, "rivisti"), 0) << Leggi(cartella / "soffice.txt");
    // The hidden columns and merged title as LibreOffice keeps them: our files saved by it.
    ASSERT_EQ(soffice("ods", "nostri/titolo-xlsx-xlsx.xlsx nostri/titolo-ods-ods.ods", "risalvati"),
              0);

    for (const CasoLibro& caso : casi) {
        const std::string foglio = caso.fogli[static_cast<std::size_t>(caso.foglio - 1)].nome;
        for (const std::string da : {"xlsx", "ods"})
            for (const std::string a : {"xlsx", "ods"}) {
                const auto visti = CampiCsv(Leggi(
                    cartella / ("visti-" + da) / (std::string(caso.nome) + "-" + foglio + ".csv")));
                ASSERT_FALSE(visti.empty()) << caso.nome << "\n" << Leggi(cartella / "soffice.txt");
                const std::string nome = std::string(caso.nome) + "-" + da + "-" + a;
                SCOPED_TRACE(nome);
                const auto rivisti =
                    CampiCsv(Leggi(cartella / "rivisti" / (nome + "-Risultati.csv")));
                ASSERT_EQ(rivisti.size(), visti.size());
                for (std::size_t i = 0; i < visti.size(); ++i) {
                    std::vector<std::string> attesa;
                    std::size_t controlli = 0;
                    bool tagliato = false;
                    for (const std::string& campo : visti[i])
                        attesa.push_back(AttesoNelNostro(campo, a == "xlsx", controlli, tagliato));
                    std::string avviso;
                    if (i + 1 == caso.intestazione) {
                        avviso = "\"avviso\"";
                    } else if (i + 1 > caso.intestazione && (controlli > 0 || tagliato)) {
                        if (controlli > 0) avviso = AvvisoControllo(controlli);
                        if (tagliato)
                            avviso += (avviso.empty() ? "" : "; ") + std::string(kAvvisoTagliato);
                        avviso = "\"" + avviso + "\"";
                    }
                    attesa.push_back(avviso);
                    ASSERT_EQ(rivisti[i].size(), attesa.size()) << "riga " << i + 1;
                    for (std::size_t j = 0; j < attesa.size(); ++j)
                        EXPECT_TRUE(rivisti[i][j] == attesa[j])
                            << "riga " << i + 1 << ", colonna " << j + 1 << ": "
                            << rivisti[i][j].substr(0, 80) << " invece di "
                            << attesa[j].substr(0, 80);
                }
            }
    }
    for (const char* nome : {"titolo-xlsx-xlsx.ods", "titolo-ods-ods.ods"}) {
        SCOPED_TRACE(nome);
        const std::string contenuto = Voce(cartella / "risalvati" / nome, "content.xml");
        // The second column hidden, the title merged over five.
        EXPECT_NE(contenuto.find("table:visibility=\"collapse\""), std::string::npos) << contenuto;
        EXPECT_NE(contenuto.find("table:number-columns-spanned=\"5\""), std::string::npos);
    }
}

}  // namespace
}  // namespace quadrix::fogli
