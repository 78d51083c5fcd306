// SPDX-License-Identifier: EUPL-1.2
// Where the data files are looked for: the order of the folders for an executable and
// a value of $XDG_DATA_DIRS, the first folder that holds a file in real trees of
// folders, the running program's own folders, and never the working folder.
#include "base/CartelleDati.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quadrix {
namespace {

namespace fs = std::filesystem;

struct CasoOrdine {
    const char* nome;
    const char* programma;
    const char* xdg;  // null: unset
    std::vector<fs::path> attese;
};

class OrdineDelleCartelle : public testing::TestWithParam<CasoOrdine> {};

TEST_P(OrdineDelleCartelle, BesideTheProgramThenShareThenXdg) {
    const CasoOrdine& c = GetParam();
    EXPECT_EQ(CartelleDati(c.programma, c.xdg), c.attese)
        << "programma " << c.programma << ", XDG_DATA_DIRS " << (c.xdg ? c.xdg : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, OrdineDelleCartelle,
    testing::Values(
        CasoOrdine{"XdgUnset",
                   "/opt/q/bin",
                   nullptr,
                   {"/opt/q/bin", "/opt/q/bin/data", "/opt/q/share/quadrix",
                    "/usr/local/share/quadrix", "/usr/share/quadrix"}},
        // Installed in /usr: ../share/quadrix is also an XDG folder; each is searched once.
        CasoOrdine{"XdgEmptyInUsr",
                   "/usr/bin",
                   "",
                   {"/usr/bin", "/usr/bin/data", "/usr/share/quadrix", "/usr/local/share/quadrix"}},
        CasoOrdine{
            "XdgSetReplacesTheDefaults",
            "/opt/q/bin",
            "/a:/b/",
            {"/opt/q/bin", "/opt/q/bin/data", "/opt/q/share/quadrix", "/a/quadrix", "/b/quadrix"}},
        // Relative and empty entries would name the working folder: skipped.
        CasoOrdine{"XdgRelativeEntriesSkipped",
                   "/opt/q/bin",
                   "rel:/a::./x:.",
                   {"/opt/q/bin", "/opt/q/bin/data", "/opt/q/share/quadrix", "/a/quadrix"}},
        CasoOrdine{"XdgOnlyRelativeCountsAsEmpty",
                   "/opt/q/bin",
                   "rel:.",
                   {"/opt/q/bin", "/opt/q/bin/data", "/opt/q/share/quadrix",
                    "/usr/local/share/quadrix", "/usr/share/quadrix"}},
        CasoOrdine{
            "XdgRepeatsAndDotsFolded",
            "/opt/q/bin",
            "/a/../b:/b/:/a",
            {"/opt/q/bin", "/opt/q/bin/data", "/opt/q/share/quadrix", "/b/quadrix", "/a/quadrix"}},
        CasoOrdine{"ProgramAtTheRoot", "/", "/a", {"/", "/data", "/share/quadrix", "/a/quadrix"}},
        // An unknown or relative program folder gives no folder of its own.
        CasoOrdine{"ProgramUnknown", "", "/a", {"/a/quadrix"}},
        CasoOrdine{
            "ProgramRelative", "bin", nullptr, {"/usr/local/share/quadrix", "/usr/share/quadrix"}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// A tree in a temporary folder: prefix/bin (the program), prefix/share, two XDG folders
// and a working folder, each able to hold the file.
class AlberoTemporaneo : public testing::Test {
protected:
    void SetUp() override {
        std::string modello = (fs::temp_directory_path() / "quadrix-cartelle-XXXXXX").string();
        ASSERT_NE(mkdtemp(modello.data()), nullptr);
        m_radice = modello;
        for (const char* c :
             {"prefix/bin/data", "prefix/share/quadrix", "xdg1/quadrix", "xdg2/quadrix", "lavoro"})
            fs::create_directories(m_radice / c);
    }
    void TearDown() override { fs::remove_all(m_radice); }

    fs::path m_radice;
};

struct CasoFile {
    const char* nome;
    std::vector<const char*> conFile;      // folders of the tree that hold the file
    std::vector<const char*> conCartella;  // folders that hold a folder of that name
    const char* atteso;                    // the folder where it is found; null: nowhere
};

class FileNelleCartelle : public AlberoTemporaneo, public testing::WithParamInterface<CasoFile> {};

TEST_P(FileNelleCartelle, FoundInTheFirstFolderThatHoldsIt) {
    const CasoFile& c = GetParam();
    for (const char* cartella : c.conFile)
        std::ofstream(m_radice / cartella / "Quadrix.hlp") << "x";
    for (const char* cartella : c.conCartella)
        fs::create_directories(m_radice / cartella / "Quadrix.hlp");
    const std::string xdg = (m_radice / "xdg1").string() + ":" + (m_radice / "xdg2").string();
    const auto cartelle = CartelleDati(m_radice / "prefix/bin", xdg.c_str());

    const auto prima = fs::current_path();
    fs::current_path(m_radice / "lavoro");
    const auto trovato = TrovaFileDati(cartelle, "Quadrix.hlp");
    fs::current_path(prima);

    if (c.atteso == nullptr) {
        EXPECT_FALSE(trovato) << *trovato;
    } else {
        EXPECT_EQ(trovato, (m_radice / c.atteso).lexically_normal() / "Quadrix.hlp");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, FileNelleCartelle,
    testing::Values(
        CasoFile{"Nowhere", {}, {}, nullptr},
        CasoFile{"BesideTheProgramFirst",
                 {"prefix/bin", "prefix/bin/data", "xdg1/quadrix"},
                 {},
                 "prefix/bin"},
        CasoFile{"InDataLikeTheBuildFolder",
                 {"prefix/bin/data", "prefix/share/quadrix"},
                 {},
                 "prefix/bin/data"},
        CasoFile{"InstalledUnderTheSamePrefix",
                 {"prefix/share/quadrix", "xdg1/quadrix"},
                 {},
                 "prefix/share/quadrix"},
        CasoFile{"XdgFoldersInTheirOrder", {"xdg2/quadrix", "xdg1/quadrix"}, {}, "xdg1/quadrix"},
        CasoFile{"LastXdgFolder", {"xdg2/quadrix"}, {}, "xdg2/quadrix"},
        CasoFile{"AFolderOfThatNameIsPassedOver",
                 {"xdg2/quadrix"},
                 {"prefix/bin", "prefix/share/quadrix"},
                 "xdg2/quadrix"},
        CasoFile{
            "NeverTheWorkingFolder", {"lavoro", "lavoro/data", "lavoro/quadrix"}, {}, nullptr}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST(TrovaFileDati, TakesOnlyANameWithoutFolder) {
    const std::vector<fs::path> cartelle{"/etc"};
    EXPECT_EQ(TrovaFileDati(cartelle, "hostname"), fs::path("/etc/hostname"));
    for (const char* nome : {"", "../etc/hostname", "/etc/hostname", "./hostname"})
        EXPECT_FALSE(TrovaFileDati(cartelle, nome)) << nome;
    // A relative folder in the list is not searched.
    const auto prima = fs::current_path();
    fs::current_path("/");
    EXPECT_FALSE(TrovaFileDati({"etc"}, "hostname"));
    fs::current_path(prima);
}

// The running program (this test) and its environment.
class ProgrammaInCorso : public testing::Test {
protected:
    void SetUp() override {
        const char* xdg = std::getenv("XDG_DATA_DIRS");
        if (xdg != nullptr) m_xdg = xdg;
    }
    void TearDown() override {
        if (m_xdg) {
            setenv("XDG_DATA_DIRS", m_xdg->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_DIRS");
        }
    }
    std::optional<std::string> m_xdg;
};

TEST_F(ProgrammaInCorso, StartsBesideItsExecutableAndFollowsXdgDataDirs) {
    const fs::path programma = QUADRIX_CARTELLA_TEST;
    EXPECT_EQ(fs::canonical(CartellaProgramma()), fs::canonical(programma));

    unsetenv("XDG_DATA_DIRS");
    auto cartelle = CartelleDati();
    ASSERT_EQ(cartelle.size(), 5u) << ElencoCartelle(cartelle);
    EXPECT_EQ(fs::canonical(cartelle[0]), fs::canonical(programma));
    EXPECT_EQ(cartelle[1], cartelle[0] / "data");
    EXPECT_EQ(cartelle[3], fs::path("/usr/local/share/quadrix"));
    EXPECT_EQ(cartelle[4], fs::path("/usr/share/quadrix"));

    setenv("XDG_DATA_DIRS", "/srv/uno:relativa:/srv/due", 1);
    cartelle = CartelleDati();
    ASSERT_EQ(cartelle.size(), 5u) << ElencoCartelle(cartelle);
    EXPECT_EQ(cartelle[3], fs::path("/srv/uno/quadrix"));
    EXPECT_EQ(cartelle[4], fs::path("/srv/due/quadrix"));
    EXPECT_EQ(ElencoCartelle({"/a", "/b c"}), "/a, /b c");
}

}  // namespace
}  // namespace quadrix
