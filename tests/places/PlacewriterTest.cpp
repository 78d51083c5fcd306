// SPDX-License-Identifier: EUPL-1.2
// The quadrix-placewriter program as a whole: its files, exit status and messages.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Caricamento.h"
#include "places/Manifesto.h"

namespace quadrix {
namespace {

namespace fs = std::filesystem;
using test::CartellaTemporanea;

constexpr const char* kLuoghi =
    "name,province,code,kind,new_name,new_province,new_code\n"
    "ROMA,RM,H501,,,,\n"
    "ABANO,PD,A001,O,ABANO TERME,PD,A001\n"
    "ABANO TERME,PD,A001,,,,\n"
    "APUANIA,MS,A342,P,,,\n";
constexpr const char* kValidita =
    "name,province,code,valid_from,valid_to\n"
    "ROMA,RM,H501,1884-09-11,\n"
    "ABANO,PD,A001,1866-11-19,1924-11-13\n"
    "ABANO TERME,PD,A001,1924-11-14,\n"
    "APUANIA,MS,A342,1938-12-16,1946-04-03\n";
constexpr const char* kAggregazioni =
    "name,province,code,new_name,new_province,new_code\n"
    "APUANIA,MS,A342,MASSA,MS,F023\n";
constexpr const char* kAlias =
    "alias,code,kind,source\n"
    "ROME,H501,inglese,ISTAT\n"
    "ABANO BAGNI,A001,nome comune,uso corrente\n";

// Runs the writer; returns its exit status and leaves its standard error in `errori`.
int Esegui(const fs::path& csv, const fs::path& dati, std::string& errori) {
    // The log goes into the input folder rather than the output one, so the listing of the output
    // folder in WritesThroughTemporaryFilesOfItsOwn sees only what the writer made, and the log
    // goes away with the temporary folder.
    const fs::path log = csv / "stderr.txt";
    // Each path is put in single quotes so that blanks in a temporary path survive the shell's
    // word splitting; 2> sends only standard error to the log, leaving standard output on the
    // console.
    const std::string comando = std::string("'") + QUADRIX_PLACEWRITER + "' '" + csv.string() +
                                "' '" + dati.string() + "' 2>'" + log.string() + "'";
    const int stato = std::system(comando.c_str());
    errori = test::LeggiFile(log);
    // std::system returns a wait status, not the exit code; a run ended by a signal gives -1,
    // which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

// Two runs on the same four lists into separate folders must give the same bytes in every file, so
// the output may depend on nothing but the input.
TEST(Placewriter, WritesTheSameFiveFilesAndTheirManifestOnEveryRun) {
    CartellaTemporanea cartella;
    cartella.Scrivi("places.csv", kLuoghi);
    cartella.Scrivi("aggregations.csv", kAggregazioni);
    cartella.Scrivi("validity.csv", kValidita);
    cartella.Scrivi("aliases.csv", kAlias);
    std::string errori;
    const fs::path primo = cartella.Percorso() / "primo";
    const fs::path secondo = cartella.Percorso() / "secondo";
    // ASSERT rather than EXPECT, so that a failed run stops before the comparisons read files that
    // were never written; the writer's own messages are shown with the failure.
    ASSERT_EQ(Esegui(cartella.Percorso(), primo, errori), 0) << errori;
    ASSERT_EQ(Esegui(cartella.Percorso(), secondo, errori), 0) << errori;
    for (const auto nome :
         {formato::kFileLocalita, formato::kFileAggregazioni, formato::kFileVariazioni,
          formato::kFileValidita, formato::kFileAlias, formato::kFileManifesto}) {
        EXPECT_EQ(test::LeggiFile(primo / nome), test::LeggiFile(secondo / nome)) << nome;
        // After a run no file of the old fixed temporary name is left beside the file it produced.
        EXPECT_FALSE(fs::exists(primo / (std::string(nome) + ".tmp"))) << nome;
    }
    TabellaLocalita tabella;
    CaricaLocalita(primo / formato::kFileLocalita, tabella);
    // One row per line of kLuoghi: the four rows are sorted to ABANO, ABANO TERME, APUANIA, ROMA.
    ASSERT_EQ(tabella.Righe(), 4u);
    EXPECT_EQ(tabella.CercaPerCodice("A001")->Nome, "ABANO TERME");
    // Variation record 0 goes with row 0, ABANO, whose kind O row names ABANO TERME; Trim removes
    // the blanks that pad the fixed-width field.
    EXPECT_EQ(Trim(LeggiVariazione(primo / formato::kFileVariazioni, 0).NuovoNome()),
              "ABANO TERME");
    TabellaValidita validita;
    ASSERT_TRUE(CaricaValiditaSePresente(primo / formato::kFileValidita, validita));
    EXPECT_EQ(validita.Periodi(), 4u);
    // After sorting, row 0 is ABANO, so its only period ends on the valid_to of the ABANO line of
    // kValidita.
    EXPECT_EQ(validita.PeriodiDi(0)[0].Al, test::Giorno("1924-11-13")) << "ABANO, row 0";
    TabellaAlias alias;
    ASSERT_TRUE(CaricaAliasSePresente(primo / formato::kFileAlias, alias));
    ASSERT_EQ(alias.Righe(), 2u);
    EXPECT_EQ(Trim(alias.Riga(0).Nome()), "ABANO BAGNI");
    // Aliases come out sorted by name, so ABANO BAGNI (A001) is row 0 and ROME is row 1.
    EXPECT_EQ(alias.Riga(1).Codice(), "H501");

    // The manifest names every file with its size and CRC-32.
    const auto manifesto = LeggiManifesto(test::LeggiFile(primo / formato::kFileManifesto));
    ASSERT_TRUE(manifesto);
    // Five entries, one per data file; the manifest does not list itself.
    ASSERT_EQ(manifesto->Voci.size(), 5u);
    for (const VoceManifesto& v : manifesto->Voci) {
        const std::string dati = test::LeggiFile(primo / v.File);
        EXPECT_EQ(v.Byte, dati.size()) << v.File;
        EXPECT_EQ(v.Crc, Crc32(dati)) << v.File;
    }
}

// Every file goes through a temporary file of a new name: a stale one of the old fixed
// name, or a link under that name to a file elsewhere, is neither used nor followed, and
// nothing temporary is left beside the files.
TEST(Placewriter, WritesThroughTemporaryFilesOfItsOwn) {
    CartellaTemporanea cartella;
    cartella.Scrivi("places.csv", kLuoghi);
    cartella.Scrivi("aggregations.csv", kAggregazioni);
    cartella.Scrivi("validity.csv", kValidita);
    cartella.Scrivi("aliases.csv", kAlias);
    const fs::path dati = cartella.Percorso() / "dati";
    fs::create_directory(dati);
    // A file outside the output folder, the target of the link; if the writer followed the link,
    // this content would change.
    const fs::path altrove = cartella.Scrivi("altrove.txt", "da non toccare");
    const fs::path rimasto = dati / (std::string(formato::kFileLocalita) + ".tmp");
    const fs::path collegato = dati / (std::string(formato::kFileValidita) + ".tmp");
    std::ofstream(rimasto, std::ios::binary) << "resto di una corsa interrotta";
    fs::create_symlink(altrove, collegato);
    // A read-only stale file: a writer that reopened it would fail.
    fs::permissions(rimasto, fs::perms::owner_read);

    std::string errori;
    // The stale file and the link must not stop the run: the writer ends with status 0.
    ASSERT_EQ(Esegui(cartella.Percorso(), dati, errori), 0) << errori;
    EXPECT_EQ(test::LeggiFile(altrove), "da non toccare");
    EXPECT_EQ(test::LeggiFile(rimasto), "resto di una corsa interrotta");
    EXPECT_TRUE(fs::is_symlink(collegato));
    TabellaLocalita tabella;
    CaricaLocalita(dati / formato::kFileLocalita, tabella);
    EXPECT_EQ(tabella.Righe(), 4u);
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(dati)) nomi.push_back(voce.path().filename());
    std::sort(nomi.begin(), nomi.end());
    // Expected listing: the two stale entries, still there, plus the six written files, and
    // nothing else, so no temporary file of any name is left behind.
    std::vector<std::string> attesi = {rimasto.filename().string(), collegato.filename().string()};
    for (const auto nome :
         {formato::kFileLocalita, formato::kFileAggregazioni, formato::kFileVariazioni,
          formato::kFileValidita, formato::kFileAlias, formato::kFileManifesto})
        attesi.emplace_back(nome);
    // Both lists are sorted because directory_iterator gives no fixed order.
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(nomi, attesi);
}

// The validity and alias lists may be missing: each missing list is told, and its file is
// neither written nor named in the manifest.
TEST(Placewriter, WithoutAnOptionalListWritesNoFileOfItAndSaysSo) {
    const std::string senzaValidita =
        "quadrix-placewriter: no validity.csv: WxDllclt2.xde not written\n";
    const std::string senzaAlias =
        "quadrix-placewriter: no aliases.csv: WxDllclt3.xde not written\n";
    // One case per combination of missing lists, with the exact standard error each must give.
    const struct {
        const char* caso;
        bool validita, alias;
        std::string errori;
    } casi[] = {
        {"no validity list", false, true, senzaValidita},
        {"no alias list", true, false, senzaAlias},
        {"neither", false, false, senzaValidita + senzaAlias},
    };
    for (const auto& c : casi) {
        CartellaTemporanea cartella;
        cartella.Scrivi("places.csv", kLuoghi);
        cartella.Scrivi("aggregations.csv", kAggregazioni);
        if (c.validita) cartella.Scrivi("validity.csv", kValidita);
        if (c.alias) cartella.Scrivi("aliases.csv", kAlias);
        std::string errori;
        const fs::path dati = cartella.Percorso() / "dati";
        ASSERT_EQ(Esegui(cartella.Percorso(), dati, errori), 0) << c.caso << ": " << errori;
        // An exact match: nothing else may be printed, and when both lists are missing the
        // validity message comes before the alias message.
        EXPECT_EQ(errori, c.errori) << c.caso;
        EXPECT_TRUE(fs::exists(dati / formato::kFileLocalita)) << c.caso;
        EXPECT_EQ(fs::exists(dati / formato::kFileValidita), c.validita) << c.caso;
        EXPECT_EQ(fs::exists(dati / formato::kFileAlias), c.alias) << c.caso;
        const auto manifesto = LeggiManifesto(test::LeggiFile(dati / formato::kFileManifesto));
        ASSERT_TRUE(manifesto) << c.caso;
        EXPECT_EQ(manifesto->Voce(formato::kFileValidita) != nullptr, c.validita) << c.caso;
        EXPECT_EQ(manifesto->Voce(formato::kFileAlias) != nullptr, c.alias) << c.caso;
        // Three required files are always listed; each bool adds 1 when its list is present, so 3,
        // 4 or 5 entries.
        EXPECT_EQ(manifesto->Voci.size(), 3u + c.validita + c.alias) << c.caso;
    }
}

TEST(Placewriter, BadInputExitsWithOneAndSaysWhere) {
    CartellaTemporanea cartella;
    cartella.Scrivi("places.csv", std::string(kLuoghi) + "MILANO,MI,F205,Q,,,\n");
    cartella.Scrivi("aggregations.csv", kAggregazioni);
    std::string errori;
    EXPECT_EQ(Esegui(cartella.Percorso(), cartella.Percorso() / "dati", errori), 1);
    EXPECT_EQ(errori, "quadrix-placewriter: places.csv line 6: unknown kind \"Q\"\n");
    // A failure in the input leaves no output folder behind.
    EXPECT_FALSE(fs::exists(cartella.Percorso() / "dati"));
}

TEST(Placewriter, MissingListExitsWithOne) {
    CartellaTemporanea cartella;
    std::string errori;
    // The folder holds no list at all; the message has only to name places.csv, the list it found
    // missing.
    EXPECT_EQ(Esegui(cartella.Percorso(), cartella.Percorso() / "dati", errori), 1);
    EXPECT_NE(errori.find("places.csv"), std::string::npos) << errori;
}

}  // namespace
}  // namespace quadrix
