#include "base/Orologio.h"

#include <gtest/gtest.h>

namespace quadrix {
namespace {

TEST(OrologioFisso, TellsTheTimeItIsSetTo) {
    OrologioFisso orologio({{31, 12, 2026}, 23, 59, 58});
    const Orologio& o = orologio;
    EXPECT_EQ(o.Adesso(), (DataOra{{31, 12, 2026}, 23, 59, 58}));
    EXPECT_EQ(o.AnnoCorrente(), 2026);
    orologio.Imposta({{2, 1, 1998}, 3, 4, 5});
    EXPECT_EQ(o.AnnoCorrente(), 1998);
    EXPECT_EQ(o.Adesso().Mese, 1);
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

}  // namespace
}  // namespace quadrix
