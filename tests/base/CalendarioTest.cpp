// SPDX-License-Identifier: EUPL-1.2
#include "base/Calendario.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quadrix {
namespace {

// The cases follow the Gregorian rule: years divisible by 4 are leap years, except centuries not
// divisible by 400 (1900 and 2100 are not, 2000 and 2400 are). Years 0 and -4 count as leap years
// too.
TEST(Calendario, LeapYearsSkipThreeCenturiesInFour) {
    struct Caso {
        int anno;
        bool bisestile;
    };
    for (const Caso& c : {Caso{2024, true}, Caso{2023, false}, Caso{1900, false}, Caso{2000, true},
                          Caso{2100, false}, Caso{2400, true}, Caso{0, true}, Caso{4, true},
                          Caso{1, false}, Caso{9996, true}, Caso{-4, true}})
        EXPECT_EQ(Bisestile(c.anno), c.bisestile) << c.anno;
}

TEST(Calendario, DaysExistUpToTheEndOfTheirMonth) {
    struct Caso {
        Data data;
        bool esiste;
    };
    for (const Caso& c : {
             // Months 0 and 13 are refused, as are days 0 and -1; 29 February exists only in leap
             // years, 29/2/0 included.
             Caso{{31, 1, 2023}, true},   Caso{{1, 1, 1}, true},       Caso{{31, 12, 9999}, true},
             Caso{{30, 4, 2023}, true},   Caso{{31, 4, 2023}, false},  Caso{{0, 5, 2023}, false},
             Caso{{-1, 5, 2023}, false},  Caso{{1, 0, 2023}, false},   Caso{{1, 13, 2023}, false},
             Caso{{32, 12, 2023}, false}, Caso{{28, 2, 2023}, true},   Caso{{29, 2, 2023}, false},
             Caso{{29, 2, 2024}, true},   Caso{{30, 2, 2024}, false},  Caso{{29, 2, 1900}, false},
             Caso{{29, 2, 2000}, true},   Caso{{29, 2, 0}, true},      Caso{{31, 6, 2000}, false},
             Caso{{31, 9, 2000}, false},  Caso{{31, 11, 2000}, false}, Caso{{31, 8, 2000}, true},
         })
        EXPECT_EQ(DataEsiste(c.data), c.esiste)
            << c.data.Giorno << "/" << c.data.Mese << "/" << c.data.Anno;
    // A month out of range has 0 days.
    EXPECT_EQ(GiorniDelMese(0, 2000), 0);
    EXPECT_EQ(GiorniDelMese(13, 2000), 0);
}

TEST(Calendario, CountsDaysFromTheSpreadsheetsDayZero) {
    struct Caso {
        Data data;
        std::int64_t giorni;
    };
    // Day 0 is 30/12/1899, so 1/1/1900 is day 2. Adding 31 days for January and 28 for February
    // makes 1/3/1900 day 61, which shows 1900 is not a leap year.
    for (const Caso& c :
         {Caso{{30, 12, 1899}, 0}, Caso{{1, 1, 1900}, 2}, Caso{{1, 3, 1900}, 61},
          Caso{{1, 1, 1970}, 25569}, Caso{{1, 1, 1980}, 29221}, Caso{{29, 2, 2000}, 36585},
          Caso{{1, 1, 1}, -693593}, Caso{{31, 12, 9999}, 2958465}}) {
        EXPECT_EQ(GiorniDaData(c.data.Anno, c.data.Mese, c.data.Giorno), c.giorni) << c.giorni;
        // Each case is checked in both directions, days from the date and the date from the days.
        EXPECT_EQ(DataDaGiorni(c.giorni), c.data) << c.giorni;
    }
    // A day beyond its month's end runs on into the next month.
    EXPECT_EQ(GiorniDaData(2023, 4, 31), GiorniDaData(2023, 5, 1));
    // Day 32 of December runs on into 1 January of the next year.
    EXPECT_EQ(GiorniDaData(2023, 12, 32), GiorniDaData(2024, 1, 1));
}

TEST(Calendario, ReadsTheTwoDigitYearForm) {
    struct Caso {
        const char* testo;
        std::optional<DataDueCifre> data;
    };
    for (const Caso& c : {
             // Spaces may surround each field and a field may have one digit, but a tab, a third
             // digit, another separator or extra text makes the date refused.
             Caso{"01/05/60", DataDueCifre{1, 5, 60}},
             Caso{" 1/ 5/ 6", DataDueCifre{1, 5, 6}},
             Caso{"1/5/6", DataDueCifre{1, 5, 6}},
             Caso{"  1  /  5  /  6  ", DataDueCifre{1, 5, 6}},
             Caso{"31/12/99", DataDueCifre{31, 12, 99}},
             Caso{"29/02/00", DataDueCifre{29, 2, 0}},  // 2000
             Caso{"29/02/96", DataDueCifre{29, 2, 96}},
             Caso{"29/02/01", std::nullopt},  // in no century
             Caso{"30/02/96", std::nullopt},
             Caso{"31/04/60", std::nullopt},
             Caso{"00/05/60", std::nullopt},
             Caso{"12/13/60", std::nullopt},
             Caso{"12/00/60", std::nullopt},
             Caso{"  /  /  ", std::nullopt},
             Caso{"01/05/  ", std::nullopt},
             Caso{"001/05/60", std::nullopt},
             Caso{"01/05/1960", std::nullopt},
             Caso{"01-05-60", std::nullopt},
             Caso{"01/05/60x", std::nullopt},
             Caso{"x01/05/60", std::nullopt},
             Caso{"01/05/60/", std::nullopt},
             Caso{"01//60", std::nullopt},
             Caso{"01/05", std::nullopt},
             Caso{"\t01/05/60", std::nullopt},
             Caso{"", std::nullopt},
         })
        EXPECT_EQ(LeggiDataDueCifre(c.testo), c.data) << c.testo;
}

TEST(Calendario, ReadsTheIsoFormOfOds) {
    struct Caso {
        const char* testo;
        std::optional<Data> data;
    };
    for (const Caso& c : {
             // The expected form is a four-character year (a leading '-' may take a digit's place,
             // so "-001" is -1), two-digit month and day, and optionally 'T' with anything after
             // it.
             Caso{"2026-12-17", Data{17, 12, 2026}},
             Caso{"2026-12-17T10:30:00", Data{17, 12, 2026}},
             Caso{"2026-12-17T", Data{17, 12, 2026}},
             Caso{"0001-01-01", Data{1, 1, 1}},
             Caso{"-001-01-01", Data{1, 1, -1}},
             Caso{"2000-02-29", Data{29, 2, 2000}},
             Caso{"1900-02-29", std::nullopt},
             Caso{"2023-04-31", std::nullopt},
             Caso{"2023-13-01", std::nullopt},
             Caso{"2023-00-01", std::nullopt},
             Caso{"2023-01-00", std::nullopt},
             Caso{"2026-12-17 10:30", std::nullopt},
             Caso{"2026-12-17Z", std::nullopt},
             Caso{"2026-1-17", std::nullopt},
             Caso{"2026-01-+1", std::nullopt},
             Caso{"2026-01- 1", std::nullopt},
             Caso{" 2026-01-01", std::nullopt},
             Caso{"20261-01-01", std::nullopt},
             Caso{"17/12/2026", std::nullopt},
             Caso{"", std::nullopt},
         })
        EXPECT_EQ(LeggiDataIso(c.testo), c.data) << c.testo;
}

TEST(Calendario, TheCodesRuleTakesTheCenturyOfTheCurrentYear) {
    struct Caso {
        int dueCifre, annoCorrente, anno;
    };
    // The two digits take the current year's century even when the result lies ahead: 99 in 2026
    // gives 2099, and 0 in 1999 gives 1900.
    for (const Caso& c : {Caso{0, 2026, 2000}, Caso{99, 2026, 2099}, Caso{26, 2026, 2026},
                          Caso{80, 2000, 2080}, Caso{0, 1999, 1900}, Caso{99, 1999, 1999},
                          Caso{5, 2100, 2105}, Caso{5, 1, 5}, Caso{99, 9999, 9999}})
        EXPECT_EQ(AnnoNelSecoloCorrente(c.dueCifre, c.annoCorrente), c.anno)
            << c.dueCifre << " in " << c.annoCorrente;
    // Here the century is given as its leading digits: 7 in 18 gives 1807.
    EXPECT_EQ(AnnoNelSecolo(7, 18), 1807);
    EXPECT_EQ(AnnoNelSecolo(99, 20), 2099);
}

TEST(Calendario, ThePlaceDataRuleNeverGoesBeyondToday) {
    struct Caso {
        Data giorno;  // Anno: the two digits
        Data oggi;
        std::optional<Data> data;
    };
    for (const Caso& c : {
             // The later of the two candidate centuries that does not pass today is taken:
             // 17/12/26 on 17/12/2026 is today, while 18/12/26 would be tomorrow and so falls back
             // to 1926.
             Caso{{17, 12, 26}, {17, 12, 2026}, Data{17, 12, 2026}},  // today itself
             Caso{{18, 12, 26}, {17, 12, 2026}, Data{18, 12, 1926}},  // tomorrow
             Caso{{1, 1, 27}, {31, 12, 2026}, Data{1, 1, 1927}},
             Caso{{31, 12, 25}, {1, 1, 2026}, Data{31, 12, 2025}},
             Caso{{1, 1, 0}, {1, 1, 2000}, Data{1, 1, 2000}},
             Caso{{2, 1, 0}, {1, 1, 2000}, Data{2, 1, 1900}},
             Caso{{31, 12, 99}, {1, 1, 2000}, Data{31, 12, 1999}},
             Caso{{29, 2, 96}, {1, 1, 2026}, std::nullopt},  // 29 February never
             Caso{{31, 4, 80}, {1, 1, 2026}, std::nullopt},
             Caso{{0, 4, 80}, {1, 1, 2026}, std::nullopt},
             Caso{{1, 13, 80}, {1, 1, 2026}, std::nullopt},
         })
        EXPECT_EQ(GiornoNonOltreOggi(c.giorno.Giorno, c.giorno.Mese, c.giorno.Anno, c.oggi), c.data)
            << c.giorno.Giorno << "/" << c.giorno.Mese << "/" << c.giorno.Anno;
}

TEST(Calendario, WritesDaysAsGGMMAAAA) {
    struct Caso {
        Data data;
        const char* testo;
    };
    for (const Caso& c : {Caso{{1, 2, 1980}, "01/02/1980"}, Caso{{31, 12, 9999}, "31/12/9999"},
                          Caso{{1, 1, 1}, "01/01/0001"}, Caso{{9, 10, 999}, "09/10/0999"},
                          Caso{{0, 0, 0}, "00/00/0000"},
                          // Wider parts keep their last digits.
                          Caso{{123, 100, 12026}, "23/00/2026"}}) {
        EXPECT_EQ(TestoData(c.data), c.testo);
        const auto t = ScriviData(c.data);
        // ScriviData's result is compared through a std::string built from its data and size.
        EXPECT_EQ(std::string(t.data(), t.size()), c.testo);
    }
}

}  // namespace
}  // namespace quadrix
