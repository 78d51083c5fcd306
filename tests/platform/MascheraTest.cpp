// SPDX-License-Identifier: EUPL-1.2
#include "platform/Maschera.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Win1252.h"

namespace quadrix {
namespace {

constexpr const char* kCodice = ">LLL LLL 00L00 L000L;0; ";
constexpr const char* kData = "!99/99/99;1; ";

// What each position is: its literal, X required, x optional.
std::string Profilo(const Maschera& m) {
    std::string r;
    const std::string vuoto = m.TestoVuoto();
    for (std::size_t pos = 0; pos < m.Lunghezza(); ++pos)
        r.push_back(m.Letterale(pos) ? vuoto[pos] : m.Obbligatoria(pos) ? 'X' : 'x');
    return r;
}

struct CasoStruttura {
    const char* maschera;
    const char* profilo;
    bool salva;
    char vuoto;
    bool rovesciata;
};

class StrutturaMaschera : public testing::TestWithParam<CasoStruttura> {};

TEST_P(StrutturaMaschera, ReadsPositionsAndFields) {
    const CasoStruttura& c = GetParam();
    const Maschera m(c.maschera);
    EXPECT_EQ(Profilo(m), c.profilo);
    EXPECT_EQ(m.SalvaLetterali(), c.salva);
    EXPECT_EQ(m.Vuoto(), c.vuoto);
    EXPECT_EQ(m.Rovesciata(), c.rovesciata);
    EXPECT_EQ(m.HaObbligatorie(), std::string(c.profilo).find('X') != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Maschere, StrutturaMaschera,
    testing::Values(CasoStruttura{kCodice, "XXX XXX XXXXX XXXXX", false, ' ', false},
                    CasoStruttura{kData, "xx/xx/xx", true, ' ', true},
                    CasoStruttura{"(999) 000-0000;1;_", "(xxx) XXX-XXXX", true, '_', false},
                    CasoStruttura{"!90:00", "xX:XX", true, '_', true},
                    // Escapes: \L is a literal L, \\ a literal backslash; the 0 after it is a mask.
                    CasoStruttura{"\\L\\\\0;0;*", "L\\X", false, '*', false},
                    CasoStruttura{"<>Aa#Cc;1;_", "XxxXx", true, '_', false},
                    // Fields only within the last four characters: none in a shorter mask,
                    // no blank field without a save field before it.
                    CasoStruttura{"a;0", "x;X", true, '_', false},
                    CasoStruttura{"00;0", "XX", false, '_', false},
                    CasoStruttura{"", "", true, '_', false}));

struct CasoFormato {
    const char* maschera;
    const char* valore;
    const char* testo;      // the edit text the value shows as
    const char* rilettura;  // the value read back from it
};

class FormatoMaschera : public testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoMaschera, ShowsValueAndReadsItBack) {
    const CasoFormato& c = GetParam();
    const Maschera m(c.maschera);
    const std::string testo = m.Formatta(c.valore);
    EXPECT_EQ(testo, c.testo) << "value \"" << c.valore << '"';
    EXPECT_EQ(m.Valore(testo), c.rilettura);
}

INSTANTIATE_TEST_SUITE_P(
    CodiceFiscale, FormatoMaschera,
    testing::Values(
        CasoFormato{kCodice, "", "                   ", ""},
        CasoFormato{kCodice, " ", "                   ", ""},
        CasoFormato{kCodice, "RSSMRA80A01H501U", "RSS MRA 80A01 H501U", "RSSMRA80A01H501U"},
        CasoFormato{kCodice, "RSS", "RSS                ", "RSS"},
        // An inner blank is a position like any other and stays in the value.
        CasoFormato{kCodice, "RSS MR", "RSS  MR            ", "RSS MR"},
        // Assigned text is not checked against the mask, only cut to its length.
        CasoFormato{kCodice, "rss123", "rss 123            ", "rss123"},
        CasoFormato{kCodice, "RSSMRA80A01H501UX", "RSS MRA 80A01 H501U", "RSSMRA80A01H501U"}));

INSTANTIATE_TEST_SUITE_P(
    DataDiNascita, FormatoMaschera,
    testing::Values(CasoFormato{kData, "", "  /  /  ", "  /  /  "},
                    CasoFormato{kData, "12/05/80", "12/05/80", "12/05/80"},
                    // Each part between separators is right-aligned in its two positions...
                    CasoFormato{kData, "1/5/80", " 1/ 5/80", " 1/ 5/80"},
                    // ...and cut from the front when longer.
                    CasoFormato{kData, "12/05/1980", "12/05/80", "12/05/80"},
                    CasoFormato{kData, "123/5/80", "23/ 5/80", "23/ 5/80"},
                    // Without separators the whole text is the first part.
                    CasoFormato{kData, "120580", "80/  /  ", "80/  /  "},
                    // A typed day with the month and year missing: trailing blanks stay.
                    CasoFormato{kData, "1 /  /  ", "1 /  /  ", "1 /  /  "}));

INSTANTIATE_TEST_SUITE_P(
    AltreMaschere, FormatoMaschera,
    testing::Values(
        // Left-aligned parts are padded after their text, with the mask's blank
        // character; the value reads it as a blank.
        CasoFormato{"99/99/99;1;_", "1/5/80", "1_/5_/80", "1 /5 /80"},
        CasoFormato{"!90:00;1;_", "9:30", "_9:30", " 9:30"},
        // Right-aligned without saved literals: leading blanks drop out of the value.
        CasoFormato{"!999;0;_", "7", "__7", "7"},
        CasoFormato{"(999) 000-0000;0;_", "0612345678", "(061) 234-5678", "0612345678"}));

TEST(FormatoMaschera, DateSeparatorIsTheLocaleOne) {
    const Maschera m("!99/99/99;1; ", '.', ':');
    EXPECT_EQ(m.TestoVuoto(), "  .  .  ");
    EXPECT_EQ(m.Formatta("1.5.80"), " 1. 5.80");
    EXPECT_EQ(m.Accetta(2, '/'), '.');
    EXPECT_EQ(m.DopoLetterale(0, '.'), 3u);
}

struct CasoAccetta {
    const char* maschera;
    std::size_t posizione;
    char carattere;
    std::optional<char> atteso;
};

class AccettaCarattere : public testing::TestWithParam<CasoAccetta> {};

TEST_P(AccettaCarattere, TakesWhatFitsInItsCase) {
    const CasoAccetta& c = GetParam();
    EXPECT_EQ(Maschera(c.maschera).Accetta(c.posizione, c.carattere), c.atteso)
        << c.maschera << " @" << c.posizione << " '" << c.carattere << "'";
}

consteval char Cp(const char (&utf8)[3]) {
    return W(utf8)[0];
}

INSTANTIATE_TEST_SUITE_P(
    Caratteri, AccettaCarattere,
    testing::Values(
        CasoAccetta{kCodice, 0, 'a', 'A'}, CasoAccetta{kCodice, 0, 'Z', 'Z'},
        CasoAccetta{kCodice, 0, '5', std::nullopt}, CasoAccetta{kCodice, 0, ' ', std::nullopt},
        CasoAccetta{kCodice, 8, '5', '5'}, CasoAccetta{kCodice, 8, 'a', std::nullopt},
        // The letters of the code page are letters, in capitals as Windows makes them.
        CasoAccetta{kCodice, 0, Cp("è"), Cp("È")}, CasoAccetta{kCodice, 0, Cp("ÿ"), Cp("Ÿ")},
        CasoAccetta{kCodice, 0, Cp("ß"), Cp("ß")}, CasoAccetta{kCodice, 0, Cp("×"), std::nullopt},
        // A literal position stores its literal whatever is typed.
        CasoAccetta{kCodice, 3, 'x', ' '}, CasoAccetta{kData, 2, '7', '/'},
        CasoAccetta{kData, 0, '7', '7'}, CasoAccetta{kData, 0, 'a', std::nullopt},
        CasoAccetta{kCodice, 19, 'A', std::nullopt}, CasoAccetta{"<L", 0, Cp("Ä"), Cp("ä")},
        CasoAccetta{"><L", 0, 'A', 'a'}, CasoAccetta{"<>L", 0, 'a', 'a'},
        CasoAccetta{"<>L", 0, 'A', 'A'}, CasoAccetta{"L>L", 0, 'a', 'a'},
        CasoAccetta{"L>L", 1, 'a', 'A'}, CasoAccetta{"A", 0, '5', '5'},
        CasoAccetta{"a", 0, '-', std::nullopt}, CasoAccetta{">C", 0, 'a', 'A'},
        CasoAccetta{"C", 0, '-', '-'}, CasoAccetta{"#", 0, '+', '+'}, CasoAccetta{"#", 0, ' ', ' '},
        CasoAccetta{"#", 0, 'a', std::nullopt}));

TEST(Maschera, SeparatorTypedAheadJumpsPastTheNextLiteralOnlyWhenItMatches) {
    const Maschera data(kData), codice(kCodice);
    EXPECT_EQ(data.DopoLetterale(0, '/'), 3u);
    EXPECT_EQ(data.DopoLetterale(1, '/'), 3u);
    // From the month the next literal is the second separator.
    EXPECT_EQ(data.DopoLetterale(3, '/'), 6u);
    EXPECT_EQ(data.DopoLetterale(6, '/'), std::nullopt);
    EXPECT_EQ(codice.DopoLetterale(0, ' '), 4u);
    EXPECT_EQ(codice.DopoLetterale(9, ' '), 14u);
    EXPECT_EQ(codice.DopoLetterale(0, '/'), std::nullopt);
}

TEST(Maschera, NextAndPriorEditPositionsStepOverLiterals) {
    const Maschera codice(kCodice), telefono("(999) 000;1;_");
    EXPECT_EQ(codice.Successiva(3), 4u);
    EXPECT_EQ(codice.Successiva(19), 19u);
    EXPECT_EQ(codice.Precedente(3), 2u);
    EXPECT_EQ(codice.Precedente(-1), 0u);
    EXPECT_EQ(telefono.Successiva(0), 1u);
    EXPECT_EQ(telefono.Successiva(4), 6u);
    EXPECT_EQ(telefono.Precedente(5), 3u);
    // Nothing before the first edit position: the first one.
    EXPECT_EQ(telefono.Precedente(0), 1u);
}

struct CasoMancante {
    const char* maschera;
    const char* testo;
    std::optional<std::size_t> atteso;
};

class PrimaMancante : public testing::TestWithParam<CasoMancante> {};

TEST_P(PrimaMancante, FindsTheFirstUnfilledRequiredPosition) {
    const CasoMancante& c = GetParam();
    EXPECT_EQ(Maschera(c.maschera).PrimaMancante(c.testo), c.atteso) << '"' << c.testo << '"';
}

INSTANTIATE_TEST_SUITE_P(Testi, PrimaMancante,
                         testing::Values(CasoMancante{kCodice, "RSS MRA 80A01 H501U", std::nullopt},
                                         CasoMancante{kCodice, "                   ", 0},
                                         CasoMancante{kCodice, "RSS MRA 8 A01 H501U", 9},
                                         CasoMancante{kCodice, "RSS MRA 80A01 H501 ", 18},
                                         // Only optional positions: never incomplete.
                                         CasoMancante{kData, "  /  /  ", std::nullopt},
                                         // C takes a blank, but not the blank character.
                                         CasoMancante{"CC;1;_", " a", std::nullopt},
                                         CasoMancante{"CC;1;_", "_a", 0},
                                         CasoMancante{"00;1;_", " 1", 0}));

struct CasoIncolla {
    const char* maschera;
    const char* prima;  // edit text
    const char* incollato;
    std::size_t inizio;
    const char* dopo;
    std::size_t caret;
};

class IncollaNellaMaschera : public testing::TestWithParam<CasoIncolla> {};

TEST_P(IncollaNellaMaschera, OverwritesThroughTheMask) {
    const CasoIncolla& c = GetParam();
    const Maschera m(c.maschera);
    std::string testo = c.prima;
    EXPECT_EQ(m.Inserisci(testo, c.incollato, c.inizio), c.caret);
    EXPECT_EQ(testo, c.dopo) << "pasted \"" << c.incollato << '"';
}

constexpr const char* kVuoto = "                   ";
constexpr const char* kPieno = "RSS MRA 80A01 H501U";

INSTANTIATE_TEST_SUITE_P(
    CodiceFiscale, IncollaNellaMaschera,
    testing::Values(
        // With or without its blanks, a code fills the field the same way.
        CasoIncolla{kCodice, kVuoto, "RSSMRA80A01H501U", 0, kPieno, 19},
        CasoIncolla{kCodice, kVuoto, "RSS MRA 80A01 H501U", 0, kPieno, 19},
        CasoIncolla{kCodice, kVuoto, "rssmra80a01h501u", 0, kPieno, 19},
        // Past the last position nothing is taken.
        CasoIncolla{kCodice, kVuoto, "RSSMRA80A01H501U\r\n", 0, kPieno, 19},
        CasoIncolla{kCodice, kVuoto, "RSS MRA 80A01 H501U XYZ", 0, kPieno, 19},
        // A refused character leaves a blank in its position.
        CasoIncolla{kCodice, kVuoto, "RSS1RA80A01H501U", 0, "RSS  RA 80A01 H501U", 19},
        CasoIncolla{kCodice, kVuoto, "RSSMRAXXA01H501U", 0, "RSS MRA   A01 H501U", 19},
        // Two blanks: the first is the separator, the second a refused character.
        CasoIncolla{kCodice, kVuoto, "RSS  MRA", 0, "RSS  MR            ", 9},
        // The positions after the pasted text keep theirs.
        CasoIncolla{kCodice, kPieno, "BNC", 0, "BNC MRA 80A01 H501U", 3},
        CasoIncolla{kCodice, kPieno, "lcu", 4, "RSS LCU 80A01 H501U", 7},
        CasoIncolla{kCodice, kPieno, "", 0, kPieno, 0},
        CasoIncolla{kCodice, kPieno, "X", 19, kPieno, 19}));

INSTANTIATE_TEST_SUITE_P(DataDiNascita, IncollaNellaMaschera,
                         testing::Values(CasoIncolla{kData, "  /  /  ", "120580", 0, "12/05/80", 8},
                                         CasoIncolla{kData, "  /  /  ", "12/05/80", 0, "12/05/80",
                                                     8},
                                         CasoIncolla{kData, "  /  /  ", "1/5/80", 0, "1 /5 /80", 8},
                                         CasoIncolla{kData, "12/05/80", "7", 3, "12/75/80", 4}));

// A rule of the positions takes the place of the mask characters' classes: position by
// position the mask takes exactly what the rule takes, in the mask's case, and keeps its
// literals; pasting goes through it too.
TEST(Maschera, ARuleOfThePositionsDecidesWhatEachTakes) {
    constexpr Maschera::Regola kRegola = [](std::size_t posizione, char c) noexcept {
        return posizione % 2 == 0 ? c >= 'A' && c <= 'Z' : c >= '0' && c <= '9';
    };
    const Maschera m(kCodice, kRegola);
    std::size_t valore = 0;
    for (std::size_t pos = 0; pos < m.Lunghezza(); ++pos) {
        if (m.Letterale(pos)) {
            EXPECT_EQ(m.Accetta(pos, 'x'), ' ') << pos;
            continue;
        }
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const char maiuscola = Maiuscola(c);
            const std::optional<char> atteso =
                kRegola(valore, maiuscola) ? std::optional<char>(maiuscola) : std::nullopt;
            ASSERT_EQ(m.Accetta(pos, c), atteso) << pos << " " << b;
        }
        ++valore;
    }
    EXPECT_EQ(valore, 16u);
    std::string testo = m.TestoVuoto();
    m.Inserisci(testo, "a1b2c3d4e5f6g7h8", 0);
    EXPECT_EQ(testo, "A1B 2C3 D4E5F 6G7H8");
    testo = m.TestoVuoto();
    m.Inserisci(testo, "11", 0);
    EXPECT_EQ(testo, " 1" + std::string(17, ' '))
        << "a refused character leaves its position blank";
}

TEST(Maschera, ClearsOnlyEditPositions) {
    const Maschera m(kCodice);
    std::string testo = kPieno;
    m.Svuota(testo, 2, 3);
    EXPECT_EQ(testo, "RS   RA 80A01 H501U");
    m.Svuota(testo, 17, 10);
    EXPECT_EQ(testo, "RS   RA 80A01 H50  ");
}

TEST(Maschera, WithoutAMaskTheTextIsTheValue) {
    const Maschera m;
    EXPECT_TRUE(m.Vuota());
    EXPECT_EQ(m.Lunghezza(), 0u);
    EXPECT_EQ(m.Formatta("abc "), "abc ");
    EXPECT_EQ(m.Valore("abc "), "abc ");
}

TEST(LetteraWin1252, KnowsTheLettersOfTheCodePage) {
    static constexpr auto kLettere = W("AzàÉÿŸŠœƒªµº");
    static constexpr auto kAltri = W("09 ×÷€§'-_¿");
    for (const char c : kLettere.view()) EXPECT_TRUE(LetteraWin1252(c)) << int(c);
    for (const char c : kAltri.view()) EXPECT_FALSE(LetteraWin1252(c)) << int(c);
}

}  // namespace
}  // namespace quadrix
