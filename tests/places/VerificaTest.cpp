// SPDX-License-Identifier: EUPL-1.2
// The check of the place tables as a whole: consistent tables pass, and each kind of
// damage, in memory or in the files themselves, is named with its file.

#include "places/Verifica.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Caricamento.h"

namespace quadrix {
namespace {

using test::Aggregata;
using test::Alias;
using test::Luogo;
using test::Storia;

// Four places in name order: one of today, one renamed, one merged, one split in two.
struct Tabelle {
    std::vector<Localita> luoghi{Luogo("ALFA", "RM", "A001"), Luogo("BETA", "RM", "A002", 'O'),
                                 Luogo("GAMMA", "RM", "A003", 'A'),
                                 Luogo("ZETA", "TO", "Z004", 'P')};
    std::vector<Aggregazione> aggregazioni{Aggregata(luoghi[3], "ALFA", "RM", "A001"),
                                           Aggregata(luoghi[3], "ETA", "TO", "E005")};
    std::vector<Variazione> storia{Storia("", "", ""), Storia("BETA NUOVA", "RM", "B002"),
                                   Storia("ALFA", "RM", "A001"), Storia("", "", "")};

    std::optional<DifettoDati> Verifica() const {
        // Builds the tables afresh from the vectors on every call, so a case can damage the
        // vectors first and then check them as a whole.
        return VerificaTabelle(TabellaLocalita(luoghi), TabellaAggregazioni(aggregazioni), storia);
    }
};

TEST(VerificaTabelle, ConsistentTablesPass) {
    // The check returns an empty optional when it finds no fault, so "pass" means no DifettoDati
    // at all.
    EXPECT_FALSE(Tabelle{}.Verifica());
}

// One kind of damage: `nome` becomes the instance's name, `danneggia` changes a fresh Tabelle, and
// the check must blame `file` with exactly `motivo`. Record numbers in the reasons count from 1,
// so damage to luoghi[0] reads "record 1".
struct Danno {
    const char* nome;
    std::function<void(Tabelle&)> danneggia;
    FileDati file;
    std::string motivo;
};

class Danni : public testing::TestWithParam<Danno> {};

TEST_P(Danni, AreNamedWithTheirFile) {
    // A new Tabelle per instance, so each damage is the only one in the tables.
    Tabelle t;
    GetParam().danneggia(t);
    const auto d = t.Verifica();
    // ASSERT rather than EXPECT, because the two lines below dereference `d`.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->File, GetParam().file);
    EXPECT_EQ(d->Motivo, GetParam().motivo);
}

// The last argument names each instance after Danno::nome, so every nome must be unique and a
// valid identifier. NoPlaces clears the history too, keeping both counts at zero;
// PlacesShorterThanTheHistory drops ZETA and clears the aggregations that pointed at it, so only
// the count differs.
INSTANTIATE_TEST_SUITE_P(
    , Danni,
    testing::Values(
        Danno{"NoPlaces", [](Tabelle& x) { x.luoghi.clear(), x.storia.clear(); },
              FileDati::Localita, "nessun luogo"},
        Danno{"BlankName", [](Tabelle& x) { x.luoghi[0] = Luogo("", "RM", "A001"); },
              FileDati::Localita, "record 1: nome mancante"},
        Danno{"CodeOfBlanks", [](Tabelle& x) { x.luoghi[2] = Luogo("GAMMA", "RM", "", 'A'); },
              FileDati::Localita, "record 3: codice del luogo non valido"},
        Danno{"CodeWithASmallLetter", [](Tabelle& x) { x.luoghi[0] = Luogo("ALFA", "RM", "a001"); },
              FileDati::Localita, "record 1: codice del luogo non valido"},
        Danno{"UnknownLetter", [](Tabelle& x) { x.luoghi[1].Dati[40] = 'X'; }, FileDati::Localita,
              "record 2: lettera di variazione sconosciuta"},
        Danno{"NamesOutOfOrder", [](Tabelle& x) { std::swap(x.luoghi[0], x.luoghi[1]); },
              FileDati::Localita, "record 2: nome fuori ordine"},
        Danno{"AggregationOfAnUnknownPlace",
              [](Tabelle& x) {
                  // The record keeps ZETA's name and province but carries the code Z009, which no
                  // row of the table has.
                  x.aggregazioni[1] =
                      Aggregata(Luogo("ZETA", "TO", "Z009", 'P'), "ETA", "TO", "E005");
              },
              FileDati::Aggregazioni, "record 2: luogo assente dalla tabella dei luoghi"},
        Danno{"AggregationToABadCode",
              [](Tabelle& x) { x.aggregazioni[0] = Aggregata(x.luoghi[3], "ALFA", "RM", "A0"); },
              FileDati::Aggregazioni, "record 1: codice di destinazione non valido"},
        Danno{"SplitPlaceWithoutAggregations", [](Tabelle& x) { x.aggregazioni.clear(); },
              FileDati::Aggregazioni, "1 luoghi divisi senza i loro record"},
        Danno{"PlacesShorterThanTheHistory",
              [](Tabelle& x) { x.luoghi.pop_back(), x.aggregazioni.clear(); }, FileDati::Localita,
              "3 record, il file della storia ne ha 4"},
        Danno{"HistoryShorterThanThePlaces", [](Tabelle& x) { x.storia.pop_back(); },
              FileDati::Variazioni, "3 record, la tabella dei luoghi ne ha 4"},
        Danno{"HistoryOfAMergedPlaceWithoutCode",
              [](Tabelle& x) { x.storia[2] = Storia("ALFA", "RM", ""); }, FileDati::Variazioni,
              "record 3: codice di destinazione non valido"}),
    [](const testing::TestParamInfo<Danno>& d) { return d.param.nome; });

// Aliases of the four places of Tabelle: two names for ALFA's code, the whole name of
// ZETA's row, and a name that leads to two codes.
struct TabelleAlias {
    // The same four places as Tabelle, so every alias code below names one of them.
    std::vector<Localita> luoghi = Tabelle{}.luoghi;
    // Names are in order, and one name may repeat with another code, as ALTA does for A001 and
    // A002. The last argument of Alias is a row of the place table: 3 is ZETA's row, the one row
    // whose code is Z004.
    std::vector<RecordAlias> alias{Alias("ALPHA", "A001", formato::kAliasInglese),
                                   Alias("ALTA", "A001", formato::kAliasAltraLingua),
                                   Alias("ALTA", "A002", formato::kAliasAltraLingua),
                                   Alias("ZETA INTERA", "Z004", formato::kAliasNomeIntero, 3)};

    std::optional<DifettoDati> Verifica() const {
        return VerificaAlias(TabellaLocalita(luoghi), TabellaAlias(alias));
    }
};

TEST(VerificaAlias, AliasesThatAgreeWithThePlacesPassAndNoFileIsNoFault) {
    EXPECT_FALSE(TabelleAlias{}.Verifica());
    // An empty TabellaAlias stands for no alias file, and that is no fault.
    EXPECT_FALSE(VerificaAlias(TabellaLocalita(Tabelle{}.luoghi), TabellaAlias()));
}

// Each fault a damaged or foreign alias file leaves, named with the alias file.
TEST(VerificaAlias, EveryFaultIsNamedWithItsRecord) {
    // A plain table of cases rather than parameters, because every fault is blamed on the alias
    // file and only the reason changes.
    const struct {
        const char* nome;
        std::function<void(TabelleAlias&)> danneggia;
        const char* motivo;
    } casi[] = {
        {"blank name", [](TabelleAlias& x) { x.alias[0] = Alias("", "A001", 'I'); },
         "record 1: nome mancante"},
        {"name after a blank", [](TabelleAlias& x) { x.alias[1] = Alias(" ALTA", "A001", 'L'); },
         "record 2: nome mancante"},
        {"names out of order", [](TabelleAlias& x) { std::swap(x.alias[0], x.alias[3]); },
         "record 2: nome fuori ordine"},
        {"unknown kind", [](TabelleAlias& x) { x.alias[2].Dati[formato::kAliasTipo] = 'X'; },
         "record 3: tipo di alias sconosciuto"},
        {"code of no place", [](TabelleAlias& x) { x.alias[2] = Alias("ALTA", "A009", 'L'); },
         "record 3: codice assente dalla tabella dei luoghi"},
        {"code that is no code", [](TabelleAlias& x) { x.alias[0] = Alias("ALPHA", "", 'I'); },
         "record 1: codice assente dalla tabella dei luoghi"},
        {"a row for an alias of every row",
         [](TabelleAlias& x) { x.alias[1] = Alias("ALTA", "A001", 'L', 0); },
         "record 2: riga di un luogo per un alias di ogni riga del codice"},
        {"whole name of a row beyond the table",
         [](TabelleAlias& x) { x.alias[3] = Alias("ZETA INTERA", "Z004", 'E', 4); },
         "record 4: nome intero di una riga che non ha il suo codice"},
        {"whole name of a row of another code",
         [](TabelleAlias& x) { x.alias[3] = Alias("ZETA INTERA", "Z004", 'E', 0); },
         "record 4: nome intero di una riga che non ha il suo codice"},
        {"whole name that leads to every row",
         [](TabelleAlias& x) { x.alias[3] = Alias("ZETA INTERA", "Z004", 'E'); },
         "record 4: nome intero di una riga che non ha il suo codice"},
    };
    // Each case starts again from the whole alias table, so the damage of one case never carries
    // into the next.
    for (const auto& c : casi) {
        TabelleAlias t;
        c.danneggia(t);
        const auto d = t.Verifica();
        ASSERT_TRUE(d) << c.nome;
        EXPECT_EQ(d->File, FileDati::Alias) << c.nome;
        EXPECT_EQ(d->Motivo, c.motivo) << c.nome;
    }
}

// The committed files, whole and damaged as files get damaged: each damage is found, by
// the loader (an empty file, one that ends inside a record) or by the check of the tables.
// No manifest here: these are the checks that hold without one.
class FileDanneggiati : public testing::Test {
protected:
    // Writes the two texts to a temporary folder and loads them in the program's order (places,
    // aggregations, history), then checks them. A loader's EInOutError becomes a DifettoDati
    // naming the file being read, so faults from the loader and from the check compare alike. The
    // aggregations always come from the committed file, and their load is not caught.
    static std::optional<DifettoDati> Carica(const std::string& luoghi, const std::string& storia) {
        test::CartellaTemporanea cartella;
        TabellaLocalita l;
        TabellaAggregazioni a;
        std::vector<Variazione> v;
        const auto rifiuto = [](FileDati file, const EInOutError& e) {
            return std::optional<DifettoDati>(DifettoDati{file, e.what()});
        };
        try {
            CaricaLocalita(cartella.Scrivi("l", luoghi), l);
        } catch (const EInOutError& e) {
            return rifiuto(FileDati::Localita, e);
        }
        CaricaAggregazioni(cartella.Scrivi("a", s_aggregazioni), a);
        try {
            CaricaVariazioni(cartella.Scrivi("v", storia), v);
        } catch (const EInOutError& e) {
            return rifiuto(FileDati::Variazioni, e);
        }
        return VerificaTabelle(l, a, v);
    }
    // Reads the committed files from QUADRIX_DATA_DIR once for the whole suite; every case shares
    // them through the static strings.
    static void SetUpTestSuite() {
        const std::filesystem::path dati = QUADRIX_DATA_DIR;
        s_luoghi = test::LeggiFile(dati / formato::kFileLocalita);
        s_aggregazioni = test::LeggiFile(dati / formato::kFileAggregazioni);
        s_storia = test::LeggiFile(dati / formato::kFileVariazioni);
    }
    static inline std::string s_luoghi, s_aggregazioni, s_storia;
};

TEST_F(FileDanneggiati, CommittedFilesPass) {
    // Makes sure the real place file was read before asking that it pass.
    ASSERT_GT(s_luoghi.size(), 100000u);
    EXPECT_FALSE(Carica(s_luoghi, s_storia));
}

// The cases treat 43 bytes as one place record: cutting 43*10 bytes removes ten whole records,
// which still load but no longer match the history, while cutting 20 bytes ends inside a record.
// The inserted 'x' shifts every record after the middle by one byte.
TEST_F(FileDanneggiati, EveryDamageIsFound) {
    std::string inserito = s_luoghi;
    inserito.insert(inserito.size() / 2, 1, 'x');
    const struct {
        const char* nome;
        std::string luoghi, storia;
        FileDati file;
    } casi[] = {
        {"empty place file", "", s_storia, FileDati::Localita},
        {"one byte inserted", inserito, s_storia, FileDati::Localita},
        {"place file cut by whole records", s_luoghi.substr(0, s_luoghi.size() - 43 * 10), s_storia,
         FileDati::Localita},
        {"place file cut inside a record", s_luoghi.substr(0, s_luoghi.size() - 20), s_storia,
         FileDati::Localita},
        {"empty history", s_luoghi, "", FileDati::Variazioni},
        {"history cut short", s_luoghi, s_storia.substr(0, s_storia.size() / 2),
         FileDati::Variazioni},
    };
    for (const auto& c : casi) {
        const auto d = Carica(c.luoghi, c.storia);
        ASSERT_TRUE(d) << c.nome;
        // Only the file is compared. Motivo is printed on failure because either the loader or the
        // check may find the damage.
        EXPECT_EQ(d->File, c.file) << c.nome << ": " << d->Motivo;
    }
}

// The validity file against the committed place table: whole, it passes; missing, there is
// nothing to check; cut short, shifted by a byte or naming rows the table lacks, it is
// named as the damaged file.
TEST_F(FileDanneggiati, EveryDamageOfTheValidityFileIsFound) {
    // The validity file is checked against the committed place table. The cases treat 11 bytes as
    // one validity record, so 11*50 removes fifty whole records, and half the size plus 5 ends
    // inside one.
    const std::string validita =
        test::LeggiFile(std::filesystem::path(QUADRIX_DATA_DIR) / formato::kFileValidita);
    test::CartellaTemporanea cartella;
    TabellaLocalita luoghi;
    CaricaLocalita(cartella.Scrivi("l", s_luoghi), luoghi);
    // A failure to load becomes a fault of the validity file, like any fault VerificaValidita
    // reports.
    const auto verifica = [&](const std::string& contenuto, const TabellaLocalita& l) {
        TabellaValidita tabella;
        try {
            CaricaValidita(cartella.Scrivi("p", contenuto), tabella);
        } catch (const EInOutError& e) {
            return std::optional<DifettoDati>(DifettoDati{FileDati::Validita, e.what()});
        }
        return VerificaValidita(l, tabella);
    };
    EXPECT_FALSE(verifica(validita, luoghi)) << "the committed file";

    std::string inserito = validita;
    inserito.insert(inserito.size() / 2, 1, 'x');
    // `meta` holds only the first 7000 place records, so the whole validity file names rows that
    // this table does not have.
    TabellaLocalita meta;
    CaricaLocalita(cartella.Scrivi("m", s_luoghi.substr(0, 43 * 7000)), meta);
    // `luoghi` is held by reference, so the place tables must outlive the loop, as `luoghi` and
    // `meta` do.
    const struct {
        const char* nome;
        const TabellaLocalita& luoghi;
        std::string validita;
    } casi[] = {
        {"cut by whole records", luoghi, validita.substr(0, validita.size() - 11 * 50)},
        {"empty", luoghi, ""},
        {"cut inside a record", luoghi, validita.substr(0, validita.size() / 2 + 5)},
        {"one byte inserted", luoghi, inserito},
        {"rows beyond the place table", meta, validita},
    };
    for (const auto& c : casi) {
        const auto d = verifica(c.validita, c.luoghi);
        ASSERT_TRUE(d) << c.nome;
        EXPECT_EQ(d->File, FileDati::Validita) << c.nome << ": " << d->Motivo;
    }
}

// The committed alias file read with a place table it does not belong to (one cut short,
// one whose rows moved by one): the check names the alias file.
TEST_F(FileDanneggiati, AnAliasFileOfOtherPlacesIsFound) {
    test::CartellaTemporanea cartella;
    TabellaAlias alias;
    // The committed alias file is loaded once and read against each place table in turn.
    CaricaAlias(std::filesystem::path(QUADRIX_DATA_DIR) / formato::kFileAlias, alias);
    const struct {
        const char* nome;
        std::string luoghi;
        bool trovato;
    } casi[] = {
        {"the committed place file", s_luoghi, false},
        {"the place file cut short", s_luoghi.substr(0, 43 * 7000), true},
        {"the place file without its first row", s_luoghi.substr(43), true},
    };
    for (const auto& c : casi) {
        TabellaLocalita luoghi;
        CaricaLocalita(cartella.Scrivi("l", c.luoghi), luoghi);
        const auto d = VerificaAlias(luoghi, alias);
        // Prints the reason when the outcome is not the expected one, whether a fault was found or
        // missed.
        ASSERT_EQ(d.has_value(), c.trovato) << c.nome << ": " << (d ? d->Motivo : "");
        if (d) {
            EXPECT_EQ(d->File, FileDati::Alias) << c.nome;
        }
    }
}

}  // namespace
}  // namespace quadrix
