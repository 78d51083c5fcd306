// SPDX-License-Identifier: EUPL-1.2
#include "base/Orologio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quadrix {
namespace {

TEST(OrologioFisso, TellsTheTimeItIsSetTo) {
    OrologioFisso orologio({{31, 12, 2026}, 23, 59, 58});
    const Orologio& o = orologio;
    EXPECT_EQ(o.Adesso(), (DataOra{{31, 12, 2026}, 23, 59, 58}));
    EXPECT_EQ(o.Oggi(), (Data{31, 12, 2026}));
    EXPECT_EQ(o.AnnoCorrente(), 2026);
    orologio.Imposta({{2, 1, 1998}, 3, 4, 5});
    EXPECT_EQ(o.Oggi(), (Data{2, 1, 1998}));
    EXPECT_EQ(o.AnnoCorrente(), 1998);
}

TEST(OrologioDiSistema, GivesAPlausibleLocalTime) {
    const DataOra adesso = OrologioDiSistema().Adesso();
    EXPECT_GE(adesso.Anno, 2024);
    EXPECT_LT(adesso.Anno, 2200);
    EXPECT_GE(adesso.Mese, 1);
    EXPECT_LE(adesso.Mese, 12);
    EXPECT_GE(adesso.Giorno, 1);
    EXPECT_LE(adesso.Giorno, 31);
    EXPECT_LE(adesso.Ore, 23);
    EXPECT_LE(adesso.Minuti, 59);
}

// The day depends on the time zone: in UTC+14 and UTC-12, 26 hours apart, the calendar
// day is never the same, where a clock that reads UTC would give one day for both.
TEST(OrologioDiSistema, ReadsTheLocalDayOfTheTimeZone) {
    const char* prima = std::getenv("TZ");
    const std::optional<std::string> salvato =
        prima ? std::optional<std::string>(prima) : std::nullopt;
    const auto giornoIn = [](const char* zona) {
        setenv("TZ", zona, 1);
        tzset();
        const Data d = OrologioDiSistema().Oggi();
        return std::chrono::sys_days(std::chrono::year(d.Anno) / d.Mese / d.Giorno);
    };
    const auto est = giornoIn("<+14>-14");
    const auto ovest = giornoIn("<-12>12");
    if (salvato)
        setenv("TZ", salvato->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    const auto giorni = (est - ovest).count();
    EXPECT_GE(giorni, 1);
    EXPECT_LE(giorni, 2);
}

}  // namespace
}  // namespace quadrix
