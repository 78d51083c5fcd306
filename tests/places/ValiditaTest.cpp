// SPDX-License-Identifier: EUPL-1.2
// Places in time: the periods of a code, the rows in force on a day, the days a two-digit
// year allows and the place a code named at birth, on a small fixture with a rename, a
// move, a merge, a gap, the D588 overlap and foreign states with and without dates.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Validita.h"

namespace quadrix {
namespace {

using test::Giorno;
using test::Luogo;
using test::PeriodoRiga;

const Data kOggi{17, 12, 2026};

// The rows (in table order) and their periods, as the real data have them.
class LuoghiNelTempo : public ::testing::Test {
protected:
    LuoghiNelTempo()
        : m_luoghi(std::vector<Localita>{
              Luogo("ABANO", "PD", "A001", 'O'),             // 0: renamed in 1924
              Luogo("ABANO TERME", "PD", "A001"),            // 1
              Luogo("ABBADIA ALPINA", "TO", "A003", 'A'),    // 2: merged away in 1928
              Luogo("ABBADIA LARIANA", "CO", "A005", 'O'),   // 3: moved to LC in 1992
              Luogo("ABBADIA LARIANA", "LC", "A005"),        // 4
              Luogo("ABBASANTA", "CA", "A007", 'O'),         // 5: suppressed 1927-1934
              Luogo("ABBASANTA", "OR", "A007"),              // 6
              Luogo("FILAGO", "BG", "D588"),                 // 7: D588 twice until 1928
              Luogo("MARNE", "BG", "D588", 'O'),             // 8
              Luogo("UGGIATE CON RONAGO", "CO", "M435"),     // 9: new in 2024
              Luogo("UNIONE SOVIETICA", "EE", "Z135", 'P'),  // 10: only an end
              Luogo("ZIMBABWE", "EE", "Z337"),               // 11: no dates at all
          }),
          m_validita(std::vector<RecordValidita>{
              PeriodoRiga(0, "1866-11-19", "1924-11-13"),
              PeriodoRiga(1, "1924-11-14", ""),
              PeriodoRiga(2, "1864-04-01", "1928-12-05"),
              PeriodoRiga(3, "1928-03-06", "1992-04-15"),
              PeriodoRiga(4, "1992-04-16", ""),
              PeriodoRiga(5, "1861-03-17", "1927-07-27"),
              PeriodoRiga(5, "1934-11-02", "1974-08-19"),
              PeriodoRiga(6, "1974-08-20", ""),
              PeriodoRiga(7, "1861-03-17", "1928-01-25"),
              PeriodoRiga(7, "1958-09-10", ""),
              PeriodoRiga(8, "1861-03-17", "1958-09-09"),
              PeriodoRiga(9, "2024-01-01", ""),
              PeriodoRiga(10, "", "1991-12-31"),
              PeriodoRiga(11, "", ""),
          }) {}

    std::vector<std::string> Nomi(const std::vector<std::size_t>& righe) const {
        std::vector<std::string> nomi;
        for (std::size_t r : righe)
            nomi.push_back(std::string(Trim(m_luoghi.Riga(r).Nome())) + " (" +
                           std::string(m_luoghi.Riga(r).Provincia()) + ")");
        return nomi;
    }

    // The note of a check as text: "", "NOME (PR)" for a different place at birth, or
    // "non in uso".
    std::string Nota(std::string_view codice, std::string_view data,
                     const TabellaValidita& validita) const {
        const NotaNascita nota =
            NotaPerNascita(m_luoghi, validita, codice, m_luoghi.RigaPerCodice(codice), data, kOggi);
        EXPECT_FALSE(nota.RigaAllaNascita && nota.NonInUso);
        if (nota.NonInUso) return "non in uso";
        return nota.RigaAllaNascita ? Nomi({*nota.RigaAllaNascita})[0] : "";
    }

    TabellaLocalita m_luoghi;
    TabellaValidita m_validita;
};

TEST_F(LuoghiNelTempo, RowsInForceOnADay) {
    const struct {
        const char* codice;
        const char* giorno;
        std::vector<std::string> righe;
    } casi[] = {
        {"A001", "1924-11-13", {"ABANO (PD)"}},
        {"A001", "1924-11-14", {"ABANO TERME (PD)"}},
        {"A001", "1866-11-18", {}},
        {"A005", "1980-01-01", {"ABBADIA LARIANA (CO)"}},
        {"A007", "1930-06-01", {}},  // the gap
        {"A007", "1934-11-02", {"ABBASANTA (CA)"}},
        {"A003", "1928-12-06", {}},  // merged away
        {"D588", "1900-01-01", {"FILAGO (BG)", "MARNE (BG)"}},
        {"D588", "1940-01-01", {"MARNE (BG)"}},
        {"D588", "1958-09-10", {"FILAGO (BG)"}},
        {"Z135", "1800-01-01", {"UNIONE SOVIETICA (EE)"}},  // no start: any day before its end
        {"Z135", "1992-01-01", {}},
        {"Z337", "1861-01-01", {"ZIMBABWE (EE)"}},
        {"Q000", "1980-01-01", {}},  // a code no row has
        {"A00", "1980-01-01", {}},   // not a code
    };
    for (const auto& c : casi)
        EXPECT_EQ(Nomi(RigheInVigore(m_luoghi, m_validita, c.codice, Giorno(c.giorno))), c.righe)
            << c.codice << " on " << c.giorno;
}

TEST_F(LuoghiNelTempo, PeriodsOfACodeAreThoseOfItsRows) {
    EXPECT_EQ(Nomi(RigheDelCodice(m_luoghi, "A007")),
              (std::vector<std::string>{"ABBASANTA (CA)", "ABBASANTA (OR)"}));
    const auto periodi = m_validita.PeriodiDi(5);
    ASSERT_EQ(periodi.size(), 2u);
    EXPECT_EQ(periodi[1], (Periodo{Giorno("1934-11-02"), Giorno("1974-08-19")}));
    EXPECT_TRUE(m_validita.PeriodiDi(6)[0].Aperto());
}

TEST(LettureAnno, OneDayPerCenturyFrom1861UpToTodayRuleFirstThenLatest) {
    const struct {
        const char* caso;
        int giorno, mese, aa;
        Data oggi;
        std::vector<int> anni;  // the years of the days, in order
    } casi[] = {
        {"2080 is in the future", 1, 1, 80, kOggi, {1980, 1880}},
        {"1820 is before 1861", 1, 1, 20, kOggi, {2020, 1920}},
        {"29 February exists in 2000 only", 29, 2, 0, kOggi, {2000}},
        {"today is a reading", 17, 12, 26, kOggi, {2026, 1926}},
        {"tomorrow is not", 18, 12, 26, kOggi, {1926}},
        {"1861 counts from its first day", 1, 1, 61, kOggi, {1961, 1861}},
        {"in 2101 the rule's century is the 22nd", 1, 1, 0, {1, 6, 2101}, {2100, 2000, 1900}},
        {"a day that exists in no year", 31, 4, 80, kOggi, {}},
    };
    for (const auto& c : casi) {
        std::vector<int> anni;
        for (const Data& d : LettureAnno(c.giorno, c.mese, c.aa, c.oggi)) {
            EXPECT_EQ(d.Giorno, c.giorno) << c.caso;
            EXPECT_EQ(d.Mese, c.mese) << c.caso;
            anni.push_back(d.Anno);
        }
        EXPECT_EQ(anni, c.anni) << c.caso;
    }
}

// The quick first reading of a decoded date agrees with LettureAnno on every day of every
// two-digit year, and leaves to it only 29 February and days that do not exist.
TEST(LettureAnno, TheQuickFirstReadingIsLettureAnnosFirst) {
    for (const Data& oggi : {kOggi, Data{1, 6, 2101}, Data{28, 2, 2000}}) {
        for (int aa = 0; aa < 100; ++aa) {
            for (int mese = 1; mese <= 12; ++mese) {
                for (int giorno = 1; giorno <= 31; ++giorno) {
                    char testo[16];
                    std::snprintf(testo, sizeof testo, "%02d/%02d/%02d", giorno, mese, aa);
                    const auto rapida = GiornoDellaRegolaDelSecolo(testo, oggi);
                    const Letture letture = LettureAnno(giorno, mese, aa, oggi);
                    if (rapida) {
                        ASSERT_FALSE(letture.empty()) << testo;
                        EXPECT_EQ(*rapida, GiornoPacchetto(*letture.begin())) << testo;
                    } else {
                        EXPECT_TRUE(letture.empty() || (giorno == 29 && mese == 2)) << testo;
                    }
                }
            }
        }
    }
    for (const char* forma : {"1/01/80", "01/01/1980", "01-01-80", "01/01/8 ", ""})
        EXPECT_FALSE(GiornoDellaRegolaDelSecolo(forma, kOggi)) << forma;
}

TEST_F(LuoghiNelTempo, NoteOfACheckNamesThePlaceAtBirthOrWarns) {
    const struct {
        const char* caso;
        const char* codice;
        const char* data;  // as the decoder writes it
        const char* nota;
    } casi[] = {
        {"moved: at birth in its old province", "A005", "01/01/80", "ABBADIA LARIANA (CO)"},
        {"renamed, read in the rule's century", "A001", "01/01/10", ""},
        {"renamed: of 2070 and 1870 the latest day in the past wins", "A001", "01/01/70", ""},
        {"merged: 2020 out of force, 1920 in force, same place", "A003", "01/01/20", ""},
        {"merged before any reading", "A003", "01/01/50", "non in uso"},
        {"in the gap", "A007", "01/01/30", "non in uso"},
        {"after the gap, in the old province", "A007", "01/01/40", "ABBASANTA (CA)"},
        {"D588 when both were in force: the place of today", "D588", "01/01/27", ""},
        {"D588 when only MARNE was", "D588", "01/01/40", "MARNE (BG)"},
        {"new comune, born before it", "M435", "01/01/80", "non in uso"},
        {"new comune, born in it", "M435", "01/01/24", ""},
        {"ceased state: no start, so 1895 counts", "Z135", "01/01/95", ""},
        {"state without dates", "Z337", "01/01/99", ""},
        {"code in no row", "Q000", "01/01/80", ""},
        {"no decoded date", "A005", "", ""},
    };
    for (const auto& c : casi) EXPECT_EQ(Nota(c.codice, c.data, m_validita), c.nota) << c.caso;
}

TEST_F(LuoghiNelTempo, WithoutDatesThereIsNeverANote) {
    EXPECT_EQ(Nota("A005", "01/01/80", TabellaValidita()), "") << "no validity file";
    // A file that covers ABBADIA LARIANA (CO) but not (LC): the code's use is unknowable.
    const TabellaValidita parziale(std::vector<RecordValidita>{PeriodoRiga(3, "1928-03-06", "")});
    EXPECT_EQ(Nota("A005", "01/01/80", parziale), "");
    EXPECT_EQ(Nota("A005", "01/01/20", parziale), "") << "not a warning either";
}

TEST_F(LuoghiNelTempo, PlaceAtBirthPrefersTheGivenRowAmongRowsInForce) {
    const std::vector<Data> letture = {{1, 1, 1900}};
    EXPECT_EQ(CercaLuogoAllaNascita(m_luoghi, m_validita, "D588", letture).Riga, 7u)
        << "first in table order";
    const LuogoAllaNascita marne = CercaLuogoAllaNascita(m_luoghi, m_validita, "D588", letture, 8);
    EXPECT_EQ(marne.Stato, LuogoAllaNascita::Esito::InUso);
    EXPECT_EQ(marne.Riga, 8u);
    EXPECT_EQ(marne.Giorno.Anno, 1900);
    EXPECT_EQ(CercaLuogoAllaNascita(m_luoghi, m_validita, "D588", {}).Stato,
              LuogoAllaNascita::Esito::NonInUso);
}

}  // namespace
}  // namespace quadrix
