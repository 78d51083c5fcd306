// SPDX-License-Identifier: EUPL-1.2
// Reading the data files: record formats, blocks, damaged files and file errors.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "base/Eccezioni.h"
#include "places/Caricamento.h"
#include "places/Formato.h"

namespace quadrix {
namespace {

using formato::Formato;
using test::Aggregata;
using test::Alias;
using test::CartellaTemporanea;
using test::Immagine;
using test::LuoghiNumerati;
using test::Luogo;
using test::PeriodoRiga;
using test::SorgenteMemoria;
using test::Storia;

// The EInOutError that `carica` raises; one with an empty message, and a test failure,
// when it raises none.
template <typename F>
EInOutError Errore(F&& carica) {
    // Runs the load and hands back the first EInOutError it raises; any other exception type
    // escapes to gtest and fails the test on its own.
    try {
        carica();
    } catch (const EInOutError& e) {
        return e;
    }
    // Reached only when `carica` returned normally. The failure is non-fatal, so the caller's
    // check on the message still runs and fails a second time against the empty text.
    ADD_FAILURE() << "no error raised";
    return EInOutError("");
}

// Each of the five formats is checked with every byte value filled across a whole record.
// Enciphering must change the byte at every position, so no value is ever stored as itself.
// Deciphering must then give back the plain record exactly.
TEST(DecifraRecord, UndoesTheWriterForEveryByteAtEveryPosition) {
    for (const Formato f : {Formato::Localita, Formato::Aggregazione, Formato::Variazione,
                            Formato::Validita, Formato::Alias}) {
        const std::size_t l = formato::Lunghezza(f);
        for (int b = 0; b < 256; ++b) {
            const std::string chiaro(l, static_cast<char>(b));
            std::string record = chiaro;
            CifraRecord(record, f);
            for (std::size_t i = 0; i < l; ++i)
                ASSERT_NE(record[i], chiaro[i]) << "byte " << b << " stored unchanged at " << i;
            DecifraRecord(record, f);
            ASSERT_EQ(record, chiaro) << "format of length " << l << ", byte " << b;
        }
    }
}

// Deciphering the first 3 bytes of a longer buffer must match deciphering a 3-byte string alone,
// and must leave bytes 3 to 7 ("DEFGH") untouched.
TEST(DecifraRecord, TouchesOnlyTheBytesItIsGiven) {
    std::string record = "ABCDEFGH";
    std::string atteso = record;
    DecifraRecord(std::span<char>(record).first(3), Formato::Localita);
    std::string primi = atteso.substr(0, 3);
    DecifraRecord(primi, Formato::Localita);
    EXPECT_EQ(record, primi + atteso.substr(3));
}

TEST(CaricaLocalita, ReadsEveryFieldBackAsWritten) {
    const std::vector<Localita> righe = {
        Luogo("ABANO", "PD", "A001", 'O'),
        Luogo("AGLIÈ", "TO", "A074"),
        Luogo("CASTELVECCHIO DI SANTA MARIA MAGG.", "IM", "C277", 'A'),
    };
    SorgenteMemoria file(Immagine(righe, Formato::Localita));
    TabellaLocalita tabella;
    CaricaLocalita(file, tabella);
    // ASSERT rather than EXPECT, so the loop below never indexes past the rows actually loaded.
    ASSERT_EQ(tabella.Righe(), 3u);
    for (std::size_t r = 0; r < righe.size(); ++r) EXPECT_EQ(tabella.Riga(r), righe[r]) << r;
    EXPECT_EQ(tabella.Riga(1).Nome(), test::W1252("AGLIÈ") + std::string(29, ' '));
    EXPECT_EQ(tabella.Riga(2).Provincia(), "IM");
    EXPECT_EQ(tabella.Riga(2).Codice(), "C277");
    EXPECT_EQ(tabella.Riga(0).TipoVariazione(), 'O');
}

// Both aggregations name the same absorbed place, so each row must carry albanova's key alongside
// its own new province and code.
TEST(CaricaAggregazioni, ReadsEveryFieldBackAsWritten) {
    const Localita albanova = Luogo("ALBANOVA", "CE", "A133", 'P');
    const std::vector<Aggregazione> righe = {
        Aggregata(albanova, "CASAL DI PRINCIPE", "CE", "B872"),
        Aggregata(albanova, "SAN CIPRIANO D'AVERSA", "CE", "H798"),
    };
    SorgenteMemoria file(Immagine(righe, Formato::Aggregazione));
    TabellaAggregazioni tabella;
    CaricaAggregazioni(file, tabella);
    ASSERT_EQ(tabella.Righe(), 2u);
    EXPECT_EQ(tabella.Riga(1), righe[1]);
    EXPECT_EQ(tabella.Riga(0).Chiave(), albanova.Chiave());
    EXPECT_EQ(tabella.Riga(1).NuovaProvincia(), "CE");
    EXPECT_EQ(tabella.Riga(1).NuovoCodice(), "H798");
}

// How many rows a file of a given length yields, and how many reads it takes; or that it
// is refused as damaged, leaving the table empty.
struct CasoLunghezza {
    // Label for SCOPED_TRACE, so a failure names the case it came from.
    const char* caso;
    std::size_t recordInteri;  // records with terminator
    std::size_t byteInPiu;     // bytes after them
    std::size_t righe;         // 0 when refused
    // Reads the loader is expected to ask of the source, as counted by SorgenteMemoria::Letture.
    std::size_t letture;
    // True when the loader must throw the "damaged or incomplete" error and leave the table with
    // no rows.
    bool rifiutato = false;
};

// One run of the length cases per record format, named by the generator at the instantiation
// below.
class LunghezzaFile : public ::testing::TestWithParam<Formato> {};

TEST_P(LunghezzaFile, GivesTheRowsTheBlockRulesSay) {
    const Formato f = GetParam();
    const std::size_t l = formato::Lunghezza(f);
    // The cases show the loader reading 100 records per block. Exactly 100 records fill the first
    // read, so a second, empty read is needed to see the end, while 101 records end on a short
    // second read. A last record lacking its 2-byte terminator, or half of it (l+1 bytes), still
    // counts as a row. Any tail shorter than a full record is refused: 1, 2 or l-1 bytes.
    const CasoLunghezza casi[] = {
        {"an empty file is refused", 0, 0, 0, 1, true},
        {"one record", 1, 0, 1, 1},
        {"exactly 100 records end with an empty read", 100, 0, 100, 2},
        {"101 records", 101, 0, 101, 2},
        {"the last record without terminator is read", 3, l, 4, 1},
        {"the last record with half its terminator is read", 3, l + 1, 4, 1},
        {"the 100th record without terminator ends the first block", 99, l, 100, 1},
        {"a single stray byte at the end is refused", 3, 1, 0, 1, true},
        {"a stray byte after a full block is refused", 100, 1, 0, 2, true},
        {"a record cut after two bytes is refused", 3, 2, 0, 1, true},
        {"a record cut short of its last byte is refused", 3, l - 1, 0, 1, true},
    };
    // For each case the image holds recordInteri+1 records, so the extra one supplies the
    // byteInPiu bytes kept after truncation.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        std::string bytes;
        if (f == Formato::Aggregazione) {
            std::vector<Aggregazione> righe;
            for (const auto& luogo : LuoghiNumerati(c.recordInteri + 1))
                righe.push_back(Aggregata(luogo, "ALTROVE", "RM", "H501"));
            bytes = Immagine(righe, f);
        } else if (f == Formato::Validita) {
            std::vector<RecordValidita> righe;
            // `r <= recordInteri` gives recordInteri+1 periods, matching the extra record built
            // for the other formats.
            for (std::uint32_t r = 0; r <= c.recordInteri; ++r)
                righe.push_back(PeriodoRiga(r, "1861-03-17", ""));
            bytes = Immagine(righe, f);
        } else if (f == Formato::Alias) {
            std::vector<RecordAlias> righe;
            for (const auto& luogo : LuoghiNumerati(c.recordInteri + 1))
                righe.push_back(Alias(Trim(luogo.Nome()), luogo.Codice(), 'L'));
            bytes = Immagine(righe, f);
        } else {
            bytes = Immagine(LuoghiNumerati(c.recordInteri + 1), Formato::Localita);
        }
        // Keeps whole steps (record plus terminator) and then the leading bytes of the next
        // record. For example, 3 records with byteInPiu = l+1 leave the fourth record followed by
        // only the first byte of its terminator.
        bytes.resize(c.recordInteri * formato::Passo(f) + c.byteInPiu);
        SorgenteMemoria file(bytes);
        // Each table holds two rows before: all the rows read replace them, or none.
        TabellaLocalita luoghi(LuoghiNumerati(2));
        // Every table starts with two rows. A refusal must leave 0 and a success exactly the rows
        // read, so any leftover or appended row shows up in the count.
        TabellaAggregazioni aggregazioni(std::vector<Aggregazione>(2));
        TabellaValidita validita(std::vector<RecordValidita>(2));
        TabellaAlias alias(std::vector<RecordAlias>(2));
        std::string errore;
        try {
            if (f == Formato::Aggregazione)
                CaricaAggregazioni(file, aggregazioni);
            else if (f == Formato::Validita)
                CaricaValidita(file, validita);
            else if (f == Formato::Alias)
                CaricaAlias(file, alias);
            else
                CaricaLocalita(file, luoghi);
        } catch (const EInOutError& e) {
            errore = e.what();
        }
        // The validity table is counted in periods; the other tables count rows.
        const std::size_t righe = f == Formato::Aggregazione ? aggregazioni.Righe()
                                  : f == Formato::Validita   ? validita.Periodi()
                                  : f == Formato::Alias      ? alias.Righe()
                                                             : luoghi.Righe();
        if (f == Formato::Localita) {
            // The code index must hold one entry per loaded row, including after a refusal, when
            // both are 0.
            EXPECT_EQ(luoghi.Codici().Voci(), righe);
        }
        // A refusal is recognised by its message prefix. Any other error makes the check on the
        // next line fail and prints that error.
        const bool rifiutato = errore.starts_with("file danneggiato o incompleto: il file ");
        EXPECT_TRUE(rifiutato || errore.empty()) << errore;
        EXPECT_EQ(rifiutato, c.rifiutato);
        EXPECT_EQ(righe, c.righe);
        // An empty file still takes one read to discover it is empty.
        EXPECT_EQ(file.Letture(), c.letture);
    }
}

// The empty first argument leaves the suite without a prefix. The generator gives each format an
// identifier-safe name; the default branch covers Validita.
INSTANTIATE_TEST_SUITE_P(, LunghezzaFile,
                         ::testing::Values(Formato::Localita, Formato::Aggregazione,
                                           Formato::Validita, Formato::Alias),
                         [](const ::testing::TestParamInfo<Formato>& formatoProvato) {
                             switch (formatoProvato.param) {
                                 case Formato::Localita:
                                     return "Luoghi";
                                 case Formato::Aggregazione:
                                     return "Aggregazioni";
                                 case Formato::Alias:
                                     return "Alias";
                                 default:
                                     return "Validita";
                             }
                         });

// The last alias is out of alphabetical order on purpose: the table must keep the order of the
// file, not sort it.
TEST(CaricaAlias, ReadsEveryFieldBackAsWrittenInFileOrder) {
    const std::vector<RecordAlias> righe = {
        Alias("BOZEN", "A952", formato::kAliasAltraLingua),
        Alias("CASTELVECCHIO DI SANTA MARIA MAGGIORE", "C277", formato::kAliasNomeIntero, 70000),
        Alias("EPPAN AN DER WEINSTRAßE", "A332", formato::kAliasAltraLingua),
        Alias("ABTEI", "A537", formato::kAliasAltraLingua),  // out of order: kept as read
    };
    SorgenteMemoria file(Immagine(righe, Formato::Alias));
    TabellaAlias tabella;
    CaricaAlias(file, tabella);
    ASSERT_EQ(tabella.Righe(), 4u);
    for (std::size_t r = 0; r < righe.size(); ++r) EXPECT_EQ(tabella.Riga(r), righe[r]) << r;
    // The name field is blank-padded: 5 characters plus 45 blanks make 50 bytes.
    EXPECT_EQ(tabella.Riga(0).Nome(), "BOZEN" + std::string(45, ' '));
    EXPECT_EQ(tabella.Riga(0).Codice(), "A952");
    EXPECT_EQ(tabella.Riga(0).Tipo(), 'L');
    // An alias written without a row number reads back as 0xFFFFFF, the all-ones value of the
    // 3-byte field.
    EXPECT_EQ(tabella.Riga(0).Riga(), 0xFFFFFFu);
    // 70000 is above 65535, so a loader reading only two bytes would return a different number.
    EXPECT_EQ(tabella.Riga(1).Riga(), 70000u) << "row numbers take 3 bytes";
    EXPECT_EQ(tabella.Riga(1).Tipo(), 'E');
    EXPECT_EQ(Trim(tabella.Riga(2).Nome()), test::W1252("EPPAN AN DER WEINSTRAßE"));
    EXPECT_EQ(Trim(tabella.Riga(3).Nome()), "ABTEI");
}

// Without the alias file the programs find places by their own names: a missing file or
// folder is no failure; anything else that is wrong with it is.
TEST(CaricaAlias, MissingFileIsNoErrorWhileOneThereMustBeWhole) {
    // Each step below changes the alias file inside one temporary folder, which is removed at the
    // end of the test.
    CartellaTemporanea cartella;
    const auto percorso = cartella.Percorso() / "WxDllclt3.xde";
    TabellaAlias tabella(std::vector<RecordAlias>{Alias("BOZEN", "A952", 'L')});
    // A missing optional file returns false and still empties the table, which held one alias
    // before.
    EXPECT_FALSE(CaricaAliasSePresente(percorso, tabella));
    EXPECT_EQ(tabella.Righe(), 0u);
    EXPECT_FALSE(CaricaAliasSePresente(cartella.Percorso() / "no" / "WxDllclt3.xde", tabella));
    // The non-optional loader turns the same missing file into "File not found".
    EXPECT_EQ(Errore([&] { CaricaAlias(percorso, tabella); }).Message(), "File not found");
    // A path that names a folder exists but cannot be read, so even the optional loader raises.
    EXPECT_EQ(Errore([&] { CaricaAliasSePresente(cartella.Percorso(), tabella); }).Message(),
              "Read error");

    // A present but empty file is refused, and the message names the file instead of "il file".
    cartella.Scrivi("WxDllclt3.xde", "");
    EXPECT_EQ(Errore([&] { CaricaAliasSePresente(percorso, tabella); }).Message(),
              "file danneggiato o incompleto: WxDllclt3.xde non ha alcun record");
    cartella.Scrivi("WxDllclt3.xde",
                    Immagine(std::vector<RecordAlias>{Alias("BOZEN", "A952", 'L'),
                                                      Alias("BRIXEN", "B160", 'L')},
                             Formato::Alias));
    // A whole file returns true and replaces the table's contents with its two aliases.
    EXPECT_TRUE(CaricaAliasSePresente(percorso, tabella));
    ASSERT_EQ(tabella.Righe(), 2u);
    EXPECT_EQ(tabella.Riga(1).Codice(), "B160");
}

TEST(CaricaValidita, ReadsEveryPeriodBackAndKeepsThemByRowThenFirstDay) {
    // Out of order, as only a damaged file would be: the table orders them.
    const std::vector<RecordValidita> righe = {
        PeriodoRiga(2, "1945-10-05", ""),
        PeriodoRiga(0, "", ""),
        PeriodoRiga(2, "1861-03-17", "1927-01-11"),
        PeriodoRiga(70000, "", "1991-12-31"),
    };
    SorgenteMemoria file(Immagine(righe, Formato::Validita));
    TabellaValidita tabella;
    CaricaValidita(file, tabella);
    ASSERT_EQ(tabella.Periodi(), 4u);
    // Row 2 was written with its later period first; PeriodiDi must return both sorted by first
    // day.
    const auto aglie = tabella.PeriodiDi(2);
    ASSERT_EQ(aglie.size(), 2u);
    EXPECT_EQ(aglie[0], (Periodo{test::Giorno("1861-03-17"), test::Giorno("1927-01-11")}));
    EXPECT_EQ(aglie[1].Dal, test::Giorno("1945-10-05"));
    EXPECT_TRUE(aglie[1].Aperto());
    // An empty first day reads as an unknown start, and an empty last day as an open period.
    EXPECT_FALSE(tabella.PeriodiDi(0)[0].InizioNoto());
    EXPECT_TRUE(tabella.PeriodiDi(0)[0].Aperto());
    EXPECT_TRUE(tabella.PeriodiDi(1).empty()) << "a row without periods";
    EXPECT_EQ(tabella.PeriodiDi(70000).size(), 1u) << "row numbers take 3 bytes";
    // Only 1991-12-31 counts here: 1945-10-05 begins an open period and 1927-01-11 is earlier.
    EXPECT_EQ(tabella.UltimoGiorno(), test::Giorno("1991-12-31"))
        << "the latest day named, unknown starts and open ends left out";
}

// Blanks for the missing bytes of the last day would make a closed period open.
TEST(CaricaValidita, ShortFinalRecordIsRefusedInsteadOfReadWithBlanks) {
    // One full step plus kValAl+1 bytes leaves record 2 cut inside its last day. The message
    // reports the bytes of that record that are present.
    std::string bytes =
        Immagine(std::vector<RecordValidita>{PeriodoRiga(0, "1861-03-17", ""),
                                             PeriodoRiga(1, "2024-01-01", "2024-12-31")},
                 Formato::Validita);
    bytes.resize(formato::kPassoValidita + formato::kValAl + 1);
    SorgenteMemoria file(bytes);
    TabellaValidita tabella;
    EXPECT_EQ(Errore([&] { CaricaValidita(file, tabella); }).Message(),
              "file danneggiato o incompleto: il file finisce dentro il record 2 (18 byte)");
    // A refused file leaves nothing behind, not even the complete first period.
    EXPECT_TRUE(tabella.Vuota());
}

TEST(CaricaValidita, ReadErrorKeepsThePeriodsOfTheBlocksReadBefore) {
    std::vector<RecordValidita> righe;
    for (std::uint32_t r = 0; r < 150; ++r) righe.push_back(PeriodoRiga(r, "1861-03-17", ""));
    // The second argument makes a later read fail. Only the first block of 100 periods is loaded
    // before the error.
    SorgenteMemoria file(Immagine(righe, Formato::Validita), 2);
    TabellaValidita tabella;
    EXPECT_THROW(CaricaValidita(file, tabella), EInOutError);
    EXPECT_EQ(tabella.Periodi(), 100u);
}

TEST(CaricaValidita, MissingFileIsNoErrorWhenTheFileIsOptional) {
    CartellaTemporanea cartella;
    // The table starts with one period, so the check below proves the missing file empties it.
    TabellaValidita tabella(std::vector<RecordValidita>{PeriodoRiga(0, "", "")});
    EXPECT_FALSE(CaricaValiditaSePresente(cartella.Percorso() / "WxDllclt2.xde", tabella));
    EXPECT_TRUE(tabella.Vuota());
    // A missing parent folder counts as a missing file, not as an error.
    EXPECT_FALSE(CaricaValiditaSePresente(cartella.Percorso() / "no" / "WxDllclt2.xde", tabella));
    EXPECT_EQ(
        Errore([&] { CaricaValidita(cartella.Percorso() / "WxDllclt2.xde", tabella); }).Message(),
        "File not found");
}

TEST(CaricaValidita, FolderInsteadOfTheFileIsStillAnError) {
    CartellaTemporanea cartella;
    TabellaValidita tabella;
    EXPECT_EQ(Errore([&] { CaricaValiditaSePresente(cartella.Percorso(), tabella); }).Message(),
              "Read error");
}

TEST(CaricaValidita, ReadsAWholeFileFromDisk) {
    CartellaTemporanea cartella;
    const auto percorso = cartella.Scrivi(
        "WxDllclt2.xde", Immagine(std::vector<RecordValidita>{PeriodoRiga(0, "1861-03-17", ""),
                                                              PeriodoRiga(1, "", "")},
                                  Formato::Validita));
    TabellaValidita tabella;
    EXPECT_TRUE(CaricaValiditaSePresente(percorso, tabella));
    EXPECT_EQ(tabella.Periodi(), 2u);
}

// Read with blanks, a record cut by 3 bytes would lose its code and its history letter.
TEST(CaricaLocalita, RecordCutByTheEndOfTheFileIsRefusedAndLeavesNoRows) {
    // Cutting 5 bytes removes the 2-byte terminator of record 2 and 3 of its own bytes.
    const std::string bytes = Immagine(
        std::vector<Localita>{Luogo("MILANO", "MI", "F205"), Luogo("ETROUBLES", "AO", "D444", 'O')},
        Formato::Localita);
    CartellaTemporanea cartella;
    const auto percorso = cartella.Scrivi("WxDllclt0.xde", bytes.substr(0, bytes.size() - 5));
    // Three rows already in the table must be gone after the refusal.
    TabellaLocalita tabella(LuoghiNumerati(3));
    EXPECT_EQ(Errore([&] { CaricaLocalita(percorso, tabella); }).Message(),
              "file danneggiato o incompleto: WxDllclt0.xde finisce dentro il record 2 (81 byte)");
    EXPECT_EQ(tabella.Righe(), 0u);
}

TEST(CaricaLocalita, ReadErrorKeepsTheRowsOfTheBlocksReadBefore) {
    // The source fails on its third read, after two blocks of 100 rows, so 200 of the 250 rows are
    // kept. They replace the 7 rows the table started with.
    SorgenteMemoria file(Immagine(LuoghiNumerati(250), Formato::Localita), 3);
    TabellaLocalita tabella(LuoghiNumerati(7));
    EXPECT_EQ(Errore([&] { CaricaLocalita(file, tabella); }).Message(), "Read error");
    ASSERT_EQ(tabella.Righe(), 200u);
    // The code index is built over exactly the rows kept, so a lookup of row 199's code below
    // still works.
    EXPECT_EQ(tabella.Codici().Voci(), 200u);
    // Names are blank-padded, so only the first 9 bytes are compared.
    EXPECT_EQ(tabella.Riga(199).Nome().substr(0, 9), "LUOGO 199");
    EXPECT_EQ(tabella.RigaPerCodice("A199"), 199u);
}

TEST(CaricaAggregazioni, ReadErrorKeepsTheRowsOfTheBlocksReadBefore) {
    std::vector<Aggregazione> righe;
    for (const auto& luogo : LuoghiNumerati(150))
        righe.push_back(Aggregata(luogo, "ALTROVE", "RM", "H501"));
    // Failing on the second read keeps just the first block of 100 aggregations.
    SorgenteMemoria file(Immagine(righe, Formato::Aggregazione), 2);
    TabellaAggregazioni tabella;
    EXPECT_THROW(CaricaAggregazioni(file, tabella), EInOutError);
    EXPECT_EQ(tabella.Righe(), 100u);
}

TEST(CaricaLocalita, MissingFileRaisesFileNotFoundAndEmptiesTheTable) {
    CartellaTemporanea cartella;
    TabellaLocalita tabella(LuoghiNumerati(3));
    const EInOutError e =
        Errore([&] { CaricaLocalita(cartella.Percorso() / "WxDllclt0.xde", tabella); });
    EXPECT_EQ(e.Message(), "File not found");
    EXPECT_STREQ(e.ClassName(), "EInOutError");
    EXPECT_EQ(tabella.Righe(), 0u);
    // The code lookup is emptied along with the rows, so a code from the old contents is no longer
    // found.
    EXPECT_FALSE(tabella.CercaPerCodice("A001"));
}

TEST(CaricaAggregazioni, MissingFolderRaisesFileNotFound) {
    CartellaTemporanea cartella;
    TabellaAggregazioni tabella;
    // A missing folder in the path gives the same message as a missing file.
    EXPECT_EQ(Errore([&] {
                  CaricaAggregazioni(cartella.Percorso() / "manca" / "WxDllslap.xde", tabella);
              }).Message(),
              "File not found");
}

// Unreadable for every user, root included: a folder opens but cannot be read.
TEST(CaricaLocalita, PathThatNamesAFolderRaisesReadError) {
    CartellaTemporanea cartella;
    TabellaLocalita tabella;
    // Opening a folder succeeds and the read fails; the system error is kept in ErrorCode.
    const EInOutError e = Errore([&] { CaricaLocalita(cartella.Percorso(), tabella); });
    EXPECT_EQ(e.Message(), "Read error");
    EXPECT_EQ(e.ErrorCode(), EISDIR);
    EXPECT_EQ(tabella.Righe(), 0u);
}

// What cannot be a data file is refused before a byte is read: a FIFO would block the
// open for ever, a device or a huge sparse file would be read without end or bound.
TEST(CaricaLocalita, RefusesWhatIsNotARegularFileOfAPlausibleSize) {
    CartellaTemporanea cartella;
    const auto fifo = cartella.Percorso() / "fifo.xde";
    // mkfifo makes a named pipe, a path that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto grande = cartella.Scrivi("grande.xde", "");
    // Growing an empty file makes it one byte over the limit without writing its bytes.
    std::filesystem::resize_file(grande, kDimensioneMassimaFile + 1);
    const auto alLimite = cartella.Scrivi("limite.xde", "");
    std::filesystem::resize_file(alLimite, 43 * 10);
    const struct {
        std::filesystem::path percorso;
        const char* messaggio;
    } casi[] = {{fifo, "Not a regular file"},
                {"/dev/zero", "Not a regular file"},
                {grande, "File too large"}};
    for (const auto& c : casi) {
        TabellaLocalita tabella(LuoghiNumerati(3));
        EXPECT_EQ(Errore([&] { CaricaLocalita(c.percorso, tabella); }).Message(), c.messaggio)
            << c.percorso;
        EXPECT_EQ(tabella.Righe(), 0u) << c.percorso;
        // The single-record reader applies the same refusals to each of these paths.
        EXPECT_THROW(LeggiVariazione(c.percorso, 0), EInOutError) << c.percorso;
    }
    TabellaLocalita tabella;
    // A zero-filled regular file well under the limit is not refused and loads rows.
    CaricaLocalita(alLimite, tabella);
    EXPECT_EQ(tabella.Righe(), 10u) << "a regular file of a plausible size is read";
}

// Root reads a file whatever its permissions: run as root (as in CI), the load is made
// as the unprivileged user nobody, through the effective user id, given back after.
class ComeNessuno {
public:
    // Leaves the ids alone when the process is not root; a mode-0 file already refuses its owner
    // then.
    ComeNessuno() {
        if (::geteuid() != 0) return;
        // The group is changed first, because once the effective user is no longer root, setegid
        // would be refused.
        if (::setegid(kNessuno) != 0 || ::seteuid(kNessuno) != 0)
            throw std::runtime_error("cannot become the user nobody");
        m_root = true;
    }
    ~ComeNessuno() {
        // Root is taken back before the group, for the same reason. A process left with the wrong
        // ids cannot go on running tests, so it aborts.
        if (m_root && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
    }
    ComeNessuno(const ComeNessuno&) = delete;
    ComeNessuno& operator=(const ComeNessuno&) = delete;

private:
    // Used both as the user id and as the group id.
    static constexpr uid_t kNessuno = 65534;
    // Set only when the ids were actually changed, so the destructor restores only what it
    // changed.
    bool m_root = false;
};

TEST(CaricaLocalita, FileWithoutReadPermissionRaisesAccessDenied) {
    CartellaTemporanea cartella;
    // The folder open to anyone, so that only the file's own permission refuses.
    ::chmod(cartella.Percorso().c_str(), 0755);
    const auto percorso = cartella.Scrivi("WxDllclt0.xde", "");
    ::chmod(percorso.c_str(), 0);
    TabellaLocalita tabella;
    std::string messaggio;
    {
        // The inner scope restores root before the checks run and before the temporary folder is
        // removed.
        const ComeNessuno nessuno;
        messaggio = Errore([&] { CaricaLocalita(percorso, tabella); }).Message();
    }
    EXPECT_EQ(messaggio, "Access denied");
}

TEST(CaricaLocalita, ReadsAWholeFileFromDisk) {
    CartellaTemporanea cartella;
    // 257 rows are two full blocks plus one, so the last row comes from the third, short read.
    const auto righe = LuoghiNumerati(257);
    std::string bytes = Immagine(righe, Formato::Localita);
    // Two pops drop the 2-byte terminator of the last record.
    bytes.pop_back();  // the last terminator lost, and nothing else
    bytes.pop_back();
    TabellaLocalita tabella;
    CaricaLocalita(cartella.Scrivi("WxDllclt0.xde", bytes), tabella);
    ASSERT_EQ(tabella.Righe(), 257u);
    EXPECT_EQ(tabella.Riga(256), righe[256]);
}

TEST(IndiceIniziali, PointsAtTheStartOfTheLastRunOfEachInitial) {
    // The index records, for each initial, where its last run of consecutive names begins. The run
    // of B starting at row 2 is broken by row 3, so B points at row 4.
    const TabellaLocalita tabella({
        Luogo("ABANO", "PD", "A001"),             // 0
        Luogo("ACATE", "RG", "A014"),             // 1
        Luogo("BARI", "BA", "A662"),              // 2
        Luogo("'S-HERTOGENBOSCH", "EE", "Z999"),  // 3: no letter, breaks the run
        Luogo("BOLOGNA", "BO", "A944"),           // 4: B again
        Luogo("ÈTROUBLES", "AO", "D444"),         // 5
        Luogo("ZUNGRI", "VV", "M204"),            // 6
    });
    const auto& indice = tabella.Iniziali();
    EXPECT_EQ(indice.Voce('A'), 0u);
    EXPECT_EQ(indice.Voce('B'), 4u);
    EXPECT_EQ(indice.Voce('Z'), 6u);
    // Entries never set stay 0, the same value as a run that really starts at row 0.
    EXPECT_EQ(indice.Voce('C'), 0u) << "a letter that begins no name keeps 0";
    EXPECT_EQ(indice.Voce('\''), 0u);
    // The first byte of "È" is not a letter the index records.
    EXPECT_EQ(indice.Voce(test::W1252("È")[0]), 0u);
}

TEST(IndiceCodici, SortsRowNumbersOfOneCodeAsText) {
    std::vector<Localita> righe = LuoghiNumerati(12);
    // Four rows share the code A001. Their entries differ only by the row number written as text
    // after the code.
    for (const std::size_t r : {0u, 1u, 9u, 10u}) righe[r] = Luogo("UGUALE", "RM", "A001");
    const TabellaLocalita tabella(righe);
    const auto& indice = tabella.Codici();
    std::vector<std::string> voci;
    // Walks from the first entry not below "A001" until the code prefix changes.
    for (std::size_t i = indice.PrimaNonMinore("A001"); i < indice.Voci(); ++i) {
        if (indice[i].Vista().substr(0, 4) != "A001") break;
        voci.emplace_back(indice[i].Vista());
        EXPECT_EQ(std::to_string(indice[i].Riga), indice[i].Vista().substr(4));
    }
    // Sorted as text, "A00110" comes before "A0019" because '1' is less than '9' at the fifth
    // character.
    EXPECT_EQ(voci, (std::vector<std::string>{"A0010", "A0011", "A00110", "A0019"}));
}

TEST(IndiceCodici, ComparesWithoutCaseAndFindsTheFirstEntryNotLess) {
    EXPECT_EQ(IndiceCodici::Confronta("a001", "A001"), 0);
    // Same rule as the sorted entries: the comparison is character by character, not numeric.
    EXPECT_LT(IndiceCodici::Confronta("A00110", "A0019"), 0);
    // A prefix sorts before any longer text that begins with it.
    EXPECT_LT(IndiceCodici::Confronta("A00", "A0010"), 0);
    const TabellaLocalita tabella({Luogo("X", "RM", "B001"), Luogo("Y", "RM", "C001")});
    const auto& indice = tabella.Codici();
    // The entries here are "B0010" and "C0011".
    EXPECT_EQ(indice.PrimaNonMinore("A"), 0u);
    EXPECT_EQ(indice.PrimaNonMinore("b00"), 0u);
    // "B0011" is above "B0010", so the first entry not below it is the C entry, at index 1.
    EXPECT_EQ(indice.PrimaNonMinore("B0011"), 1u);
    // A key above every entry gives Voci(), one past the last entry.
    EXPECT_EQ(indice.PrimaNonMinore("D"), 2u);
}

class LeggiVariazioneTest : public ::testing::Test {
protected:
    // Builds six histories, "NUOVO 0" to "NUOVO 5", with provinces P0 to P5 and codes Z000 to
    // Z005.
    void SetUp() override {
        for (char i = '0'; i < '6'; ++i)
            m_storie.push_back(
                Storia(std::string("NUOVO ") + i, std::string("P") + i, std::string("Z00") + i));
    }
    // Writes the histories to the same file name on each call, cutting `tagliaFinale` bytes off
    // the end.
    std::filesystem::path File(std::size_t tagliaFinale = 0) {
        std::string bytes = Immagine(m_storie, Formato::Variazione);
        bytes.resize(bytes.size() - tagliaFinale);
        return m_cartella.Scrivi("WxDllclt1.xde", bytes);
    }
    CartellaTemporanea m_cartella;
    std::vector<Variazione> m_storie;
};

TEST_F(LeggiVariazioneTest, ReadsTheRecordOfTheRowAtRowTimes42) {
    const auto percorso = File();
    for (std::size_t r = 0; r < m_storie.size(); ++r)
        EXPECT_EQ(LeggiVariazione(percorso, r), m_storie[r]) << "row " << r;
    const Variazione v = LeggiVariazione(percorso, 5);
    EXPECT_EQ(Trim(v.NuovoNome()), "NUOVO 5");
    EXPECT_EQ(v.NuovaProvincia(), "P5");
    EXPECT_EQ(v.NuovoCodice(), "Z005");
}

TEST_F(LeggiVariazioneTest, LastRecordWithoutTerminatorIsRead) {
    // Cutting 2 bytes removes only the final terminator, and row 5 must still be read.
    EXPECT_EQ(LeggiVariazione(File(2), 5), m_storie[5]);
}

TEST_F(LeggiVariazioneTest, HistoryFileShorterThanThePlaceTableRaises) {
    const auto percorso = File();
    // Row 6 is one past the last record. The largest size_t is also checked, and each must get the
    // same end-of-file error.
    for (const std::size_t riga : {std::size_t{6}, std::size_t{1000}, ~std::size_t{0}})
        EXPECT_EQ(Errore([&] { LeggiVariazione(percorso, riga); }).Message(),
                  "Read beyond end of file")
            << "row " << riga;
}

TEST_F(LeggiVariazioneTest, RecordCutShortRaisesInsteadOfGivingGarbage) {
    // Cutting 3 bytes removes the terminator and one byte of record 5, so that record is short and
    // must not be returned.
    EXPECT_THROW(LeggiVariazione(File(3), 5), EInOutError);
}

TEST_F(LeggiVariazioneTest, MissingFileRaisesFileNotFound) {
    EXPECT_EQ(
        Errore([&] { LeggiVariazione(m_cartella.Percorso() / "WxDllclt1.xde", 0); }).Message(),
        "File not found");
}

TEST_F(LeggiVariazioneTest, PathThatNamesAFolderRaisesReadError) {
    // A folder path fails to read here just as it does for the table loaders.
    EXPECT_THROW(LeggiVariazione(m_cartella.Percorso(), 0), EInOutError);
}

}  // namespace
}  // namespace quadrix
