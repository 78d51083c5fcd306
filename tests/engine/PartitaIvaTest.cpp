// SPDX-License-Identifier: EUPL-1.2
#include "engine/PartitaIva.h"

#include <gtest/gtest.h>

#include <string>

namespace quadrix {
namespace {

// One row of the table: the input text and the verdict VerificaPartitaIva must give for it.
struct CasoPiva {
    const char* testo;
    EsitoPIVA atteso;
};

class PartiteIva : public testing::TestWithParam<CasoPiva> {};

// Both checks are held to the same table. ControllaPIVA must answer true for exactly the inputs
// whose verdict is Corretta, so the two cannot disagree on any listed case. The quotes around the
// input in the failure message make leading or trailing blanks visible.
TEST_P(PartiteIva, GiveTheCommandsVerdict) {
    const CasoPiva& c = GetParam();
    EXPECT_EQ(VerificaPartitaIva(c.testo), c.atteso) << '"' << c.testo << '"';
    EXPECT_EQ(ControllaPIVA(c.testo), c.atteso == EsitoPIVA::Corretta) << '"' << c.testo << '"';
}

// The cases fix where length and content are judged. The empty text is Vuota, and ten characters
// (even ten blanks) are Corta. Eleven characters holding a letter or a blank, and twelve digits,
// are NonCorretta rather than a length verdict. Pairs differing only in the last digit separate
// right check digits from wrong ones.
INSTANTIATE_TEST_SUITE_P(Tabella, PartiteIva,
                         testing::Values(CasoPiva{"00000000000", EsitoPIVA::Corretta},
                                         CasoPiva{"12345678903", EsitoPIVA::Corretta},
                                         CasoPiva{"12345678901", EsitoPIVA::NonCorretta},
                                         CasoPiva{"07643520567", EsitoPIVA::Corretta},
                                         CasoPiva{"07643520568", EsitoPIVA::NonCorretta},
                                         CasoPiva{"1234567890", EsitoPIVA::Corta},
                                         CasoPiva{"", EsitoPIVA::Vuota},
                                         CasoPiva{"          ", EsitoPIVA::Corta},
                                         CasoPiva{"1234567890A", EsitoPIVA::NonCorretta},
                                         CasoPiva{" 1234567890", EsitoPIVA::NonCorretta},
                                         CasoPiva{"0000000000 ", EsitoPIVA::NonCorretta},
                                         CasoPiva{"123456789031", EsitoPIVA::NonCorretta}));

// The messages are compared character for character, so any wording change in MessaggioPIVA must
// change these lines too.
TEST(PartitaIva, MessagesAreExact) {
    EXPECT_EQ(MessaggioPIVA(EsitoPIVA::Vuota), "Nessuna Partita I.V.A. immessa");
    EXPECT_EQ(MessaggioPIVA(EsitoPIVA::Corta), "La Partita I.V.A. deve essere di 11 caratteri.");
    EXPECT_EQ(MessaggioPIVA(EsitoPIVA::Corretta), "Partita IVA formalmente corretta");
    EXPECT_EQ(MessaggioPIVA(EsitoPIVA::NonCorretta), "Partita IVA non corretta");
}

// Every single-digit change of a correct number is caught by the check digit.
TEST(PartitaIva, AnyChangedDigitIsRefused) {
    const std::string buona = "12345678903";
    // At each of the eleven places the loop tries the nine other digits, giving 99 variants, and
    // every one must be refused.
    for (std::size_t i = 0; i < buona.size(); ++i) {
        for (char d = '0'; d <= '9'; ++d) {
            if (d == buona[i]) continue;
            std::string altra = buona;
            altra[i] = d;
            EXPECT_FALSE(ControllaPIVA(altra)) << altra;
        }
    }
}

}  // namespace
}  // namespace quadrix
