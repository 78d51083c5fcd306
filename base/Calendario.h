// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The calendar of the programs (proleptic Gregorian, as <chrono> keeps it): which days
// exist, days counted as the spreadsheets count them, the forms a date is read in, the one
// it is written in, and the rules that give a two-digit year its century.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Data.h"

namespace quadrix {

// --- Days that exist

// Every fourth year, but of the years that end a century only every fourth one (1900 is
// not, 2000 is; year 0 is).
bool Bisestile(int anno);
// 28 to 31; 0 for a month outside 1-12.
int GiorniDelMese(int mese, int anno);
// Whether the day exists in that month of that full year.
bool DataEsiste(const Data& data);

// --- Counting days

// Days since 30/12/1899, day 0 of the spreadsheets' serials, of a month 1-12 and a day
// 1-31 of any year from -32767 to 32767; a day past the end of its month counts on into
// the next month (31/04 is 01/05).
std::int64_t GiorniDaData(int anno, int mese, int giorno);
// The day `giorni` days after 30/12/1899.
Data DataDaGiorni(std::int64_t giorni);

// --- Reading

// A day with only the last two digits of its year, as a tax code and the date field give
// it.
struct DataDueCifre {
    int Giorno = 0;
    int Mese = 0;
    int Anno = 0;  // 0-99

    friend bool operator==(const DataDueCifre&, const DataDueCifre&) = default;
};

// "GG/MM/AA": three runs of one or two digits separated by "/"; blanks may stand before a
// number, before a separator and at the end. Empty for text of another shape and for a
// day that exists in no century (31/04, 30/02, 29/02 of a year whose two digits are no
// multiple of 4; 29/02/00 exists in 2000).
std::optional<DataDueCifre> LeggiDataDueCifre(std::string_view testo);

// "AAAA-MM-GG", alone or followed by "T" and a time of day, as ODS writes a date value.
// The year is any four characters from_chars reads as a whole ("-001" is year -1), month
// and day two such characters. Empty for another shape and for a day that does not
// exist.
std::optional<Data> LeggiDataIso(std::string_view testo);

// --- The centuries of a two-digit year

// The tax code's rule: the two digits in the century of the current year (in 2026, 00-99
// are 2000-2099).
int AnnoNelSecoloCorrente(int dueCifre, int annoCorrente);

// The place data's rule: the day in the century of `oggi`, or in the century before when
// that day is still to come. Empty when the day the rule gives does not exist, and for 29
// February, which exists in some centuries only.
std::optional<Data> GiornoNonOltreOggi(int giorno, int mese, int dueCifre, const Data& oggi);

// The two digits in one century given by its number (19: 1900-1999), for the look-ups that
// try each century in turn.
int AnnoNelSecolo(int dueCifre, int secolo);

// --- Writing

inline constexpr std::size_t kLunghezzaTestoData = 10;
// "GG/MM/AAAA", the one form the programs show a date in: two digits of day and month, four
// of the year, with leading zeros (a part wider than that keeps its last digits).
std::array<char, kLunghezzaTestoData> ScriviData(const Data& data);
std::string TestoData(const Data& data);

}  // namespace quadrix
