// SPDX-License-Identifier: EUPL-1.2
// The manifest of the place files and what the loaders do with it: a file that differs
// from it in size or in any byte is refused, naming the file, and gives no answer.

#include "places/Manifesto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Fixture.h"
#include "base/Eccezioni.h"
#include "places/Caricamento.h"
#include "places/Formato.h"

namespace quadrix {
namespace {

namespace fs = std::filesystem;
using formato::Formato;
using test::Aggregata;
using test::Alias;
using test::Immagine;
using test::Luogo;
using test::PeriodoRiga;
using test::Storia;

// The second argument is a running CRC, so the CRC of "56789" fed after the CRC of "1234" equals
// the CRC of the whole text. The empty text gives 0.
TEST(Crc32, IsTheChecksumOfZlibAndCanBeFedInPieces) {
    const std::string testo = "123456789";
    EXPECT_EQ(Crc32(testo), 0xCBF43926u) << "the check value of the CRC-32 of gzip and zip";
    EXPECT_EQ(Crc32(std::string_view(testo).substr(4), Crc32(std::string_view(testo).substr(0, 4))),
              0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
}

TEST(LeggiManifesto, ReadsBackWhatTheWriterWrites) {
    // The entries cover the edge values: size and CRC zero, the largest 64-bit size, the largest
    // CRC, and a CRC with leading zeros.
    const std::vector<VoceManifesto> voci = {{"WxDllclt0.xde", 608407, 0x3de8f253},
                                             {"WxDllslap.xde", 0, 0},
                                             {"WxDllclt1.xde", 18446744073709551615u, 0xffffffff},
                                             {"WxDllclt2.xde", 11, 0x0000000a},
                                             {"WxDllclt3.xde", 60, 0x12345678}};
    const std::string testo = TestoManifesto(voci);
    // Each line holds the name, the size in decimal and the CRC as eight lowercase hex digits,
    // separated by blanks and ended by a newline.
    EXPECT_NE(testo.find("WxDllclt2.xde 11 0000000a\n"), std::string::npos) << testo;
    const auto letto = LeggiManifesto(testo);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->Voci, voci);
    // Voce points into Voci itself and gives null for a name the manifest lacks.
    EXPECT_EQ(letto->Voce("WxDllclt1.xde"), &letto->Voci[2]);
    EXPECT_FALSE(letto->Voce("WxDllsum.txt"));
}

// The reader accepts '#' comment lines, blank lines, CRLF endings, a tab or several blanks between
// fields, and uppercase hex. WxDllclt2.xde and WxDllclt3.xde are absent here and the text is still
// a manifest.
TEST(LeggiManifesto, AcceptsTheTextAsAnEditorMayLeaveIt) {
    const auto letto = LeggiManifesto(
        "# a comment\r\n\r\nWxDllclt0.xde\t1  ABCDEF01\r\nWxDllslap.xde 2 00000002\n"
        "WxDllclt1.xde 3 00000003");
    ASSERT_TRUE(letto);
    ASSERT_EQ(letto->Voci.size(), 3u) << "the validity file may be left out, as it may be missing";
    EXPECT_EQ(letto->Voci[0], (VoceManifesto{"WxDllclt0.xde", 1, 0xabcdef01}));
    EXPECT_EQ(letto->Voci[2].Crc, 3u) << "no line break after the last line";
}

// Line numbers count every line of the text, so a fault after the two lines of inizio is "riga 3".
// WxDllclt0.xde and WxDllclt1.xde must both appear, and the empty text reports the first of them.
// Each line needs exactly three fields, a known file, no repeat, a plain decimal size within 64
// bits (18446744073709551616 is one past the largest) and a CRC of exactly eight hex digits with
// no sign.
TEST(LeggiManifesto, RefusesATextThatIsNotAManifestSayingWhere) {
    const std::string inizio = "WxDllclt0.xde 1 00000001\nWxDllslap.xde 2 00000002\n";
    const std::string fine = "WxDllclt1.xde 3 00000003\n";
    const struct {
        std::string testo;
        const char* difetto;
    } casi[] = {
        {"", "manca WxDllclt0.xde"},
        {inizio, "manca WxDllclt1.xde"},
        {"WxDllclt0.xde 1\n", "riga 1: attesi nome, byte e CRC-32"},
        {inizio + "WxDllclt1.xde 3 00000003 x\n", "riga 3: attesi nome, byte e CRC-32"},
        {inizio + "Quadrix.hlp 3 00000003\n" + fine, "riga 3: file sconosciuto"},
        {inizio + "WxDllclt4.xde 3 00000003\n" + fine, "riga 3: file sconosciuto"},
        {inizio + "WxDllclt3.xde 3 00000003\nWxDllclt3.xde 3 00000003\n" + fine,
         "riga 4: file ripetuto"},
        {inizio + "WxDllclt0.xde 1 00000001\n" + fine, "riga 3: file ripetuto"},
        {inizio + "WxDllclt2.xde -1 00000001\n" + fine, "riga 3: byte non validi"},
        {inizio + "WxDllclt2.xde 1e3 00000001\n" + fine, "riga 3: byte non validi"},
        {inizio + "WxDllclt2.xde 18446744073709551616 00000001\n" + fine,
         "riga 3: byte non validi"},
        {inizio + "WxDllclt2.xde 1 0000001\n" + fine, "riga 3: CRC-32 non valido"},
        {inizio + "WxDllclt2.xde 1 000000001\n" + fine, "riga 3: CRC-32 non valido"},
        {inizio + "WxDllclt2.xde 1 0000000g\n" + fine, "riga 3: CRC-32 non valido"},
        {inizio + "WxDllclt2.xde 1 +0000001\n" + fine, "riga 3: CRC-32 non valido"},
    };
    // Each case must fail and must leave exactly the expected defect text.
    for (const auto& c : casi) {
        std::string difetto;
        EXPECT_FALSE(LeggiManifesto(c.testo, &difetto)) << c.testo;
        EXPECT_EQ(difetto, c.difetto) << c.testo;
    }
}

// The five files of a small place table and their manifest, in a folder of their own.
class CartellaLuoghi : public ::testing::Test {
protected:
    // Builds the five images in memory, writes each to the temporary folder and records the size
    // and CRC of the very bytes written, so the manifest agrees with the files until a test
    // replaces one. The std::map visits the names in sorted order, which sets the order of the
    // manifest's entries.
    CartellaLuoghi() {
        const Localita albanova = Luogo("ALBANOVA", "CE", "A133", 'P');
        m_file[std::string(formato::kFileLocalita)] =
            Immagine(std::vector<Localita>{albanova, Luogo("ETROUBLES", "AO", "D444"),
                                           Luogo("ROMA", "RM", "H501")},
                     Formato::Localita);
        // Both aggregation records give ALBANOVA as the place they refer to, so its row in the
        // place image is the one they hang from.
        m_file[std::string(formato::kFileAggregazioni)] = Immagine(
            std::vector<Aggregazione>{Aggregata(albanova, "CASAL DI PRINCIPE", "CE", "B872"),
                                      Aggregata(albanova, "SAN CIPRIANO D'AVERSA", "CE", "H798")},
            Formato::Aggregazione);
        m_file[std::string(formato::kFileVariazioni)] = Immagine(
            std::vector<Variazione>{Storia("", "", ""), Storia("", "", ""), Storia("", "", "")},
            Formato::Variazione);
        m_file[std::string(formato::kFileValidita)] =
            Immagine(std::vector<RecordValidita>{PeriodoRiga(0, "1929-04-18", "1945-12-31"),
                                                 PeriodoRiga(1, "1861-03-17", ""),
                                                 PeriodoRiga(2, "1884-09-11", "")},
                     Formato::Validita);
        m_file[std::string(formato::kFileAlias)] =
            Immagine(std::vector<RecordAlias>{Alias("AOSTE", "D444", formato::kAliasAltraLingua),
                                              Alias("ROME", "H501", formato::kAliasInglese)},
                     Formato::Alias);
        // The manifest is written last, from the entries gathered in the loop.
        std::vector<VoceManifesto> voci;
        for (const auto& [nome, dati] : m_file) {
            m_cartella.Scrivi(nome, dati);
            voci.push_back({nome, dati.size(), Crc32(dati)});
        }
        m_cartella.Scrivi(formato::kFileManifesto, TestoManifesto(voci));
    }

    fs::path Percorso(std::string_view nome) const { return m_cartella.Percorso() / nome; }
    // Only the file on disk changes; m_file keeps the original bytes, from which the tests restore
    // it.
    void Sostituisci(std::string_view nome, const std::string& dati) const {
        m_cartella.Scrivi(nome, dati);
    }

    // Loads every file as the programs do; the message of the failure, "" when all are
    // accepted. The tables of the files read are left in the members.
    std::string CaricaTutto() {
        // Loads in a fixed order and stops at the first throw, so a table after the failing file
        // stays as the last successful load left it. Validity and alias go through the SePresente
        // loaders, under which a missing file is no failure.
        try {
            CaricaLocalita(Percorso(formato::kFileLocalita), m_luoghi);
            CaricaAggregazioni(Percorso(formato::kFileAggregazioni), m_aggregazioni);
            CaricaVariazioni(Percorso(formato::kFileVariazioni), m_storie);
            CaricaValiditaSePresente(Percorso(formato::kFileValidita), m_validita);
            CaricaAliasSePresente(Percorso(formato::kFileAlias), m_alias);
        } catch (const EInOutError& e) {
            return e.what();
        }
        return "";
    }

    test::CartellaTemporanea m_cartella;
    std::map<std::string, std::string> m_file;
    TabellaLocalita m_luoghi;
    TabellaAggregazioni m_aggregazioni;
    std::vector<Variazione> m_storie;
    TabellaValidita m_validita;
    TabellaAlias m_alias;
};

// Each table gets exactly the records written. VerificaFile checks the history file against the
// manifest without filling a table, and matching bytes raise nothing.
TEST_F(CartellaLuoghi, FilesThatMatchTheirManifestAreRead) {
    EXPECT_EQ(CaricaTutto(), "");
    EXPECT_EQ(m_luoghi.Righe(), 3u);
    EXPECT_EQ(m_aggregazioni.Righe(), 2u);
    EXPECT_EQ(m_storie.size(), 3u);
    EXPECT_EQ(m_validita.Periodi(), 3u);
    EXPECT_EQ(m_alias.Righe(), 2u);
    EXPECT_NO_THROW(VerificaFile(Percorso(formato::kFileVariazioni), Formato::Variazione));
}

// Every byte counts, the terminators included, which the loaders never look at: a changed
// province letter turns ROMA (RM) into ROMA (RN) with nothing else to see.
TEST_F(CartellaLuoghi, AChangedByteIsRefusedNamingItsFileAndGivesNoRows) {
    // One position per file: the second province letter of the third place, the first byte after
    // the first place record's data, a byte of the new code in the second aggregation, the first
    // history byte, a byte of the end date of the second period, and a byte of the code of the
    // second alias.
    const struct {
        std::string_view file;
        std::size_t posizione;
    } casi[] = {
        {formato::kFileLocalita, 2 * formato::kPassoLocalita + formato::kInizioProvincia + 1},
        {formato::kFileLocalita, formato::kLunghezzaLocalita},  // a terminator
        {formato::kFileAggregazioni, formato::kPassoAggregazione + formato::kInizioNuovoCodice},
        {formato::kFileVariazioni, 0},
        {formato::kFileValidita, formato::kPassoValidita + formato::kValAl + 2},
        {formato::kFileAlias, formato::kPassoAlias + formato::kAliasCodice + 3},
    };
    for (const auto& c : casi) {
        const std::string intero = m_file.at(std::string(c.file));
        std::string cambiato = intero;
        // Raising one byte keeps the size, so only the CRC can catch it.
        ++cambiato[c.posizione];
        Sostituisci(c.file, cambiato);
        EXPECT_EQ(CaricaTutto(), "file danneggiato o incompleto: " + std::string(c.file) +
                                     " non ha la somma di controllo (CRC-32) indicata in "
                                     "WxDllsum.txt")
            << c.file << " byte " << c.posizione;
        // A refused file leaves its table empty, not partly filled.
        if (c.file == formato::kFileLocalita) {
            EXPECT_EQ(m_luoghi.Righe(), 0u) << "no answer from a damaged file";
        }
        if (c.file == formato::kFileValidita) {
            EXPECT_TRUE(m_validita.Vuota());
        }
        if (c.file == formato::kFileAlias) {
            EXPECT_EQ(m_alias.Righe(), 0u);
        }
        // Restoring the file keeps the cases apart; otherwise the next CaricaTutto would stop at
        // this file, which loads earlier or at the same point.
        Sostituisci(c.file, intero);
    }
}

// Cutting the aggregation file to one record leaves 83 of the 166 bytes, and the size comparison
// is reported rather than the CRC.
TEST_F(CartellaLuoghi, AFileOfAnotherSizeIsRefusedBeforeItIsRead) {
    const std::string aggregazioni = m_file.at(std::string(formato::kFileAggregazioni));
    Sostituisci(formato::kFileAggregazioni, aggregazioni.substr(0, formato::kPassoAggregazione));
    EXPECT_EQ(CaricaTutto(),
              "file danneggiato o incompleto: WxDllslap.xde ha 83 byte, WxDllsum.txt ne indica 166")
        << "one record short loses a receiving place";
    EXPECT_EQ(m_aggregazioni.Righe(), 0u);
}

// The manifest names the optional files too, and they are still optional: a missing one
// leaves its table empty.
TEST_F(CartellaLuoghi, AnEmptyOptionalFileIsRefusedWhileAMissingOneIsNoFailure) {
    // With the manifest present, an empty optional file is refused by size. Removing it lets the
    // next load pass, and removing the validity file is also what lets the alias case reach its
    // own file.
    const struct {
        std::string_view file;
        const char* messaggio;
    } casi[] = {
        {formato::kFileValidita,
         "file danneggiato o incompleto: WxDllclt2.xde ha 0 byte, WxDllsum.txt ne indica 33"},
        {formato::kFileAlias,
         "file danneggiato o incompleto: WxDllclt3.xde ha 0 byte, WxDllsum.txt ne indica 120"},
    };
    for (const auto& c : casi) {
        Sostituisci(c.file, "");
        EXPECT_EQ(CaricaTutto(), c.messaggio);
        fs::remove(Percorso(c.file));
    }
    // Both optional files are now missing, so the load succeeds and leaves their tables empty.
    EXPECT_EQ(CaricaTutto(), "");
    EXPECT_TRUE(m_validita.Vuota());
    EXPECT_EQ(m_alias.Righe(), 0u);
}

// A damaged manifest is reported as the manifest, with the reader's defect in brackets. A text of
// 5000 '#' would be all comments, yet it is refused on size before any line is read.
TEST_F(CartellaLuoghi, ADamagedManifestIsRefusedNamingTheManifest) {
    const struct {
        const char* caso;
        std::string testo;
        const char* messaggio;
    } casi[] = {
        {"a line cut short", "WxDllclt0.xde 129 ",
         "file danneggiato o incompleto: WxDllsum.txt (riga 1: attesi nome, byte e CRC-32)"},
        {"empty", "", "file danneggiato o incompleto: WxDllsum.txt (manca WxDllclt0.xde)"},
        {"too large for a manifest", std::string(5000, '#'),
         "file danneggiato o incompleto: WxDllsum.txt troppo grande per un manifesto"},
    };
    for (const auto& c : casi) {
        Sostituisci(formato::kFileManifesto, c.testo);
        EXPECT_EQ(CaricaTutto(), c.messaggio) << c.caso;
    }
}

// An older install has no manifest: a file that is empty or ends inside a record is still
// refused. Read with blanks, ETROUBLES (AO) cut by 3 bytes would lose its code.
TEST_F(CartellaLuoghi, WithoutAManifestAFileCutOrEmptyIsStillRefused) {
    // With no manifest only the shape of each file is checked, and the intact files still load.
    fs::remove(Percorso(formato::kFileManifesto));
    EXPECT_EQ(CaricaTutto(), "");
    const std::string luoghi = m_file.at(std::string(formato::kFileLocalita));
    // Taking three bytes off the end of the second place record ends the file inside that record's
    // data.
    Sostituisci(formato::kFileLocalita, luoghi.substr(0, 2 * formato::kPassoLocalita - 3));
    EXPECT_EQ(CaricaTutto(),
              "file danneggiato o incompleto: WxDllclt0.xde finisce dentro il record 2 (83 byte)");
    Sostituisci(formato::kFileLocalita, luoghi);
    // Even the optional validity file is refused when it is present but empty.
    Sostituisci(formato::kFileValidita, "");
    EXPECT_EQ(CaricaTutto(), "file danneggiato o incompleto: WxDllclt2.xde non ha alcun record");
    Sostituisci(formato::kFileValidita, m_file.at(std::string(formato::kFileValidita)));
    const std::string alias = m_file.at(std::string(formato::kFileAlias));
    // One whole alias record is kept plus 10 bytes of the second, so the error names record 2.
    Sostituisci(formato::kFileAlias, alias.substr(0, formato::kPassoAlias + 10));
    EXPECT_EQ(CaricaTutto(),
              "file danneggiato o incompleto: WxDllclt3.xde finisce dentro il record 2 (70 byte)");
}

// The history is read a record at a time on demand; the check at start reads it whole.
TEST_F(CartellaLuoghi, TheCheckOfAFileReadOnDemandRefusesItWhenDamaged) {
    // Byte 5 of the first history record is overwritten. VerificaFile reads the whole file against
    // the manifest and raises EInOutError naming both the file and the manifest.
    std::string storia = m_file.at(std::string(formato::kFileVariazioni));
    storia[5] = 'X';
    Sostituisci(formato::kFileVariazioni, storia);
    try {
        VerificaFile(Percorso(formato::kFileVariazioni), Formato::Variazione);
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(),
                     "file danneggiato o incompleto: WxDllclt1.xde non ha la somma di controllo "
                     "(CRC-32) indicata in WxDllsum.txt");
    }
    // Unlike the SePresente loaders, VerificaFile treats a missing file as a failure.
    fs::remove(Percorso(formato::kFileVariazioni));
    EXPECT_THROW(VerificaFile(Percorso(formato::kFileVariazioni), Formato::Variazione), EInOutError)
        << "a missing file";
}

// The committed files, damaged as an outside check damaged them: 60 random one-byte changes
// to each file (a fixed seed), then the cut, short and empty files it found accepted.
class FileReali : public ::testing::Test {
protected:
    // The five data files, without the manifest.
    static constexpr std::string_view kFile[] = {formato::kFileLocalita, formato::kFileAggregazioni,
                                                 formato::kFileVariazioni, formato::kFileValidita,
                                                 formato::kFileAlias};

    // Copies the delivered manifest and data files into a fresh temporary folder, keeping the
    // bytes in m_file, so the damage never reaches the delivered files.
    FileReali() {
        const fs::path dati = QUADRIX_DATA_DIR;
        m_cartella.Scrivi(formato::kFileManifesto, test::LeggiFile(dati / formato::kFileManifesto));
        for (std::string_view nome : kFile) {
            m_file[std::string(nome)] = test::LeggiFile(dati / nome);
            m_cartella.Scrivi(nome, m_file[std::string(nome)]);
        }
    }

    // Loads file `nome` with the loader the programs use for it; the message of its
    // failure, "" when it is accepted.
    std::string Carica(std::string_view nome) const {
        // Each branch fills a local table that is then dropped; only the message counts. Validity
        // and alias go through the SePresente loaders, as in CaricaTutto.
        const fs::path percorso = m_cartella.Percorso() / nome;
        try {
            if (nome == formato::kFileLocalita) {
                TabellaLocalita t;
                CaricaLocalita(percorso, t);
            } else if (nome == formato::kFileAggregazioni) {
                TabellaAggregazioni t;
                CaricaAggregazioni(percorso, t);
            } else if (nome == formato::kFileVariazioni) {
                std::vector<Variazione> t;
                CaricaVariazioni(percorso, t);
            } else if (nome == formato::kFileValidita) {
                TabellaValidita t;
                CaricaValiditaSePresente(percorso, t);
            } else {
                TabellaAlias t;
                CaricaAliasSePresente(percorso, t);
            }
        } catch (const EInOutError& e) {
            return e.what();
        }
        return "";
    }

    test::CartellaTemporanea m_cartella;
    std::map<std::string, std::string> m_file;
};

TEST_F(FileReali, EveryOneByteChangeIsRefusedNamingTheFile) {
    // Seed 14 gives the same positions and additions on every run. The ASSERTs first check that
    // the intact file loads, so every later refusal is owed to the change alone.
    std::mt19937 caso(14);
    for (std::string_view nome : kFile) {
        const std::string& intero = m_file.at(std::string(nome));
        ASSERT_FALSE(intero.empty()) << nome;
        ASSERT_EQ(Carica(nome), "") << nome;
        for (int prova = 0; prova < 60; ++prova) {
            const std::size_t posizione =
                std::uniform_int_distribution<std::size_t>(0, intero.size() - 1)(caso);
            // An addition of 1 to 255 always alters the byte, since it is never a multiple of 256.
            const int aggiunta = std::uniform_int_distribution<int>(1, 255)(caso);
            std::string cambiato = intero;
            cambiato[posizione] = static_cast<char>(cambiato[posizione] + aggiunta);
            m_cartella.Scrivi(nome, cambiato);
            EXPECT_TRUE(Carica(nome).starts_with(
                "file danneggiato o incompleto: " + std::string(nome) + " "))
                << nome << ": byte " << posizione << " + " << aggiunta;
        }
        // Restores the intact file before moving to the next.
        m_cartella.Scrivi(nome, intero);
    }
}

// The cases run first with the manifest, then after it is deleted, when only those refused by
// their shape run. Dropping a whole aggregation record leaves a well-formed file, so only the
// manifest can catch it.
TEST_F(FileReali, FilesCutShortOrEmptyAreRefusedWithOrWithoutTheManifest) {
    const std::string& luoghi = m_file.at(std::string(formato::kFileLocalita));
    const std::string& aggregazioni = m_file.at(std::string(formato::kFileAggregazioni));
    const struct {
        std::string_view file;
        std::string dati;
        bool ancheSenzaManifesto;  // refused by the shape alone
    } casi[] = {
        {formato::kFileLocalita, luoghi.substr(0, luoghi.size() - 3), true},
        {formato::kFileAggregazioni,
         aggregazioni.substr(0, aggregazioni.size() - formato::kPassoAggregazione), false},
        {formato::kFileValidita, "", true},
        {formato::kFileAlias, "", true},
    };
    for (const bool conManifesto : {true, false}) {
        // The manifest is removed once, at the start of the second pass, and stays removed.
        if (!conManifesto) fs::remove(m_cartella.Percorso() / formato::kFileManifesto);
        for (const auto& c : casi) {
            if (!conManifesto && !c.ancheSenzaManifesto) continue;
            m_cartella.Scrivi(c.file, c.dati);
            EXPECT_TRUE(Carica(c.file).starts_with(
                "file danneggiato o incompleto: " + std::string(c.file) + " "))
                << c.file << (conManifesto ? " with" : " without") << " the manifest";
            // Restores the delivered bytes after each case, so the next one meets intact files.
            m_cartella.Scrivi(c.file, m_file.at(std::string(c.file)));
        }
    }
}

}  // namespace
}  // namespace quadrix
