// SPDX-License-Identifier: EUPL-1.2
// LibreOffice as the real client of the written workbooks: each is converted to CSV by
// `soffice --headless` and must give back exactly the values written, with text quoted
// and numbers and dates not (so a number that became text would show). Skips where soffice
// is not on PATH, unless QUADRIX_RICHIEDI_SOFFICE is set (scripts/libreoffice-test.sh).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fogli/ods/ScrittoreOds.h"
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

TEST(LibreOffice, LeggeGliStessiValoriScrittiInXlsxEOds) {
    if (!SofficeNelPath()) {
        if (std::getenv("QUADRIX_RICHIEDI_SOFFICE") != nullptr)
            FAIL() << "soffice non è nel PATH (pacchetto libreoffice-calc-nogui)";
        GTEST_SKIP() << "soffice non è nel PATH";
    }
    std::string modello = (fs::temp_directory_path() / "quadrix-soffice-XXXXXX").string();
    const fs::path cartella = ::mkdtemp(modello.data());
    struct Pulizia {
        fs::path p;
        ~Pulizia() { fs::remove_all(p); }
    } pulizia{cartella};
    fs::create_directories(cartella / "casa");
    fs::create_directories(cartella / "csv");
    {
        ScrittoreXlsx x((cartella / "da-xlsx.xlsx").string());
        ScriviProva(x);
        ScrittoreOds o((cartella / "da-ods.ods").string());
        ScriviProva(o);
    }

    // A profile and a home of its own (CI runs as root with no display), one soffice at a
    // time on the machine, and a bound on its time.
    const std::string c = cartella.string();
    auto soffice = [&](const std::string& filtro, const std::string& file) {
        const std::string comando =
            "cd " + Quota(c) + " && HOME=" + Quota(c + "/casa") +
            " LANG=C.UTF-8 LC_ALL=C.UTF-8 flock /tmp/quadrix-soffice.lock timeout -k 10 240 "
            "soffice --headless --norestore --nolockcheck -env:UserInstallation=file://" +
            Quota(c + "/profilo") + " --convert-to " + Quota(filtro) + " --outdir uscita " + file +
            " >>soffice.txt 2>&1";
        return std::system(comando.c_str());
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

}  // namespace
}  // namespace quadrix::fogli
