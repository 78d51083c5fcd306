// SPDX-License-Identifier: EUPL-1.2
#include "engine/Calcolo.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "TestoW.h"
#include "engine/Tabelle.h"

namespace quadrix {
namespace {

using test::Utf8;
using test::W1252;

// Current year handed to every computation. It sets the century in which two-digit years are read:
// in the Date table, 29/02/00 is accepted with 2026 but refused with 1999 and with 2100.
constexpr int kAnno = 2026;

// One computation's input, defaulting to the worked example that yields RSSMRA80A01H501U. Each
// case changes only the fields it is about, so that exactly one rule is under test.
struct Persona {
    std::string cognome = "ROSSI";
    std::string nome = "MARIO";
    std::string sesso = "M";
    // Stands for a birthplace having been accepted; false makes the computation fail with
    // LuogoNonSelezionato.
    bool selezionato = true;
    std::string provincia = "RM";
    std::string codiceLuogo = "H501";
    // Date text in the field's two-digit-year form GG/MM/AA.
    std::string data = "01/01/80";

    // Only the surname and first name go through W1252, so tests can spell accented names as plain
    // literals. The other fields are passed as written, in the brace order the argument expects.
    EsitoCalcolo Calcola(int anno = kAnno) const {
        const std::string c = W1252(cognome), n = W1252(nome);
        return CalcolaCodice({c, n, sesso, selezionato, provincia, codiceLuogo, data}, anno);
    }
};

TEST(CalcolaCodice, WorkedExampleGivesCodeDisplayFormAndDate) {
    const EsitoCalcolo e = Persona{}.Calcola();
    ASSERT_TRUE(e.Riuscito());
    EXPECT_EQ(e.CodiceTesto(), "RSSMRA80A01H501U");
    EXPECT_EQ(e.FormaEstesaTesto(), "RSS MRA 80A01 H501U");
    EXPECT_EQ(e.DataTesto(), "01/01/80");
    // A successful result still carries a dialog height, the normal one.
    EXPECT_EQ(e.AltezzaErrore, kAltezzaErroreNormale);

    Persona donna;
    donna.sesso = "F";
    // A woman's code differs from the man's in the day digits (01 becomes 41) and in the final
    // check character.
    EXPECT_EQ(donna.Calcola().CodiceTesto(), "RSSMRA80A41H501Y");
}

// Surname and first-name codes, through the whole computation.
struct CasoNomi {
    const char* cognome;
    const char* nome;
    // The first six characters of the code: three from the surname, then three from the first
    // name.
    const char* attesi;  // the six letters
};

class CodiciDiNomi : public testing::TestWithParam<CasoNomi> {};

TEST_P(CodiciDiNomi, GiveTheirLetters) {
    const CasoNomi& c = GetParam();
    Persona p;
    p.cognome = c.cognome;
    p.nome = c.nome;
    const EsitoCalcolo e = p.Calcola();
    ASSERT_TRUE(e.Riuscito()) << c.cognome << " / " << c.nome;
    EXPECT_EQ(e.CodiceTesto().substr(0, 6), c.attesi) << c.cognome << " / " << c.nome;
}

// The table covers several rules. Blanks and apostrophes are dropped (D'ANGELO gives DNG), accents
// are folded (NICOLÒ gives NCL), and consonants come before vowels (ODI gives DOI). Short names
// are padded with X (FO gives FOX). A first name with four or more consonants takes the first,
// third and fourth: GIANFRANCO has G N F R N C and gives GFR, while MARCO gives MRC.
INSTANTIATE_TEST_SUITE_P(
    Tabella, CodiciDiNomi,
    testing::Values(CasoNomi{"D'ANGELO", "MARIO", "DNGMRA"}, CasoNomi{"DE LUCA", "MARIO", "DLCMRA"},
                    CasoNomi{"NICOLÒ", "JOSÉ", "NCLJSO"}, CasoNomi{"NICOLO", "ÝVES", "NCLYVS"},
                    CasoNomi{"ROSSI", "GIANFRANCO", "RSSGFR"}, CasoNomi{"ROSSI", "MARCO", "RSSMRC"},
                    CasoNomi{"FO", "LI", "FOXLIX"}, CasoNomi{"NG", "EA", "NGXEAX"},
                    CasoNomi{"AIE", "UO", "AIEUOX"}, CasoNomi{"ODI", "LUCA", "DOILCU"},
                    CasoNomi{"ODI", "JOHN", "DOIJHN"}, CasoNomi{"B'", "''", "BXXXXX"},
                    CasoNomi{"  ROSSI  ", " MARIA  GRAZIA ", "RSSMGR"},
                    CasoNomi{"ÀÉÌÒÙ", "ÇÑ", "AEICNX"}));

// Only the first 255 characters are validated. A hyphen as the 256th character is never seen and
// the name passes; as the 255th it is seen and refused.
TEST(CalcolaCodice, OnlyTheFirst255CharactersOfANameAreLookedAt) {
    Persona p;
    p.cognome = std::string(255, 'A') + "-";
    EXPECT_TRUE(p.Calcola().Riuscito());
    p.cognome = std::string(254, 'A') + "-";
    EXPECT_EQ(p.Calcola().Errore, Fallimento::CognomeNonValido);
}

struct CasoFallimento {
    const char* nomeCaso;
    Persona persona;
    Fallimento atteso;
    // nullopt where the failure reports no dialog height at all, as for a one-letter surname.
    std::optional<int> altezza;
};

// A capture-less lambda converts to this function pointer, so each table case can build its
// modified Persona in one expression.
Persona Con(void (*modifica)(Persona&)) {
    Persona p;
    modifica(p);
    return p;
}

class Fallimenti : public testing::TestWithParam<CasoFallimento> {};

// Only the first failure is reported, so the order of the checks matters. NoSexAndBadDate expects
// SessoMancante although its date 31/02/80 is also wrong. A blank place code is reported before a
// blank province.
TEST_P(Fallimenti, ReportTheFirstFailureWithItsDialogHeight) {
    const CasoFallimento& c = GetParam();
    const EsitoCalcolo e = c.persona.Calcola();
    ASSERT_FALSE(e.Riuscito()) << c.nomeCaso;
    EXPECT_EQ(e.Errore, c.atteso) << c.nomeCaso;
    EXPECT_EQ(e.AltezzaErrore, c.altezza) << c.nomeCaso;
}

// Invalid characters (a hyphen, a typographic apostrophe, a lower-case letter, a letter with no
// fold, a digit) expect kAltezzaErroreAlta, matching the longer message that lists the allowed
// characters. The other failures expect the normal height or none. The final lambda names each
// generated test after nomeCaso, so that text must be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Tabella, Fallimenti,
    testing::Values(
        CasoFallimento{"SurnameOfOneLetter", Con([](Persona& p) { p.cognome = " R "; }),
                       Fallimento::CognomeCorto, std::nullopt},
        CasoFallimento{"SurnameWithHyphen", Con([](Persona& p) { p.cognome = "ROSSI-BIANCHI"; }),
                       Fallimento::CognomeNonValido, kAltezzaErroreAlta},
        CasoFallimento{"TypographicApostrophe", Con([](Persona& p) { p.cognome = "D’ANGELO"; }),
                       Fallimento::CognomeNonValido, kAltezzaErroreAlta},
        CasoFallimento{"LowerCaseLetter", Con([](Persona& p) { p.cognome = "Rossi"; }),
                       Fallimento::CognomeNonValido, kAltezzaErroreAlta},
        CasoFallimento{"UnfoldedLetter", Con([](Persona& p) { p.cognome = "ØRSTED"; }),
                       Fallimento::CognomeNonValido, kAltezzaErroreAlta},
        CasoFallimento{"EmptyFirstName", Con([](Persona& p) { p.nome = ""; }),
                       Fallimento::NomeCorto, kAltezzaErroreNormale},
        CasoFallimento{"FirstNameWithDigit", Con([](Persona& p) { p.nome = "MARIO2"; }),
                       Fallimento::NomeNonValido, kAltezzaErroreAlta},
        CasoFallimento{"NoSexAndBadDate", Con([](Persona& p) {
                           // Sex is missing and the date is impossible: the expected failure shows
                           // that sex is checked before the date.
                           p.sesso = "";
                           p.data = "31/02/80";
                       }),
                       Fallimento::SessoMancante, kAltezzaErroreNormale},
        CasoFallimento{"NoPlaceAccepted", Con([](Persona& p) { p.selezionato = false; }),
                       Fallimento::LuogoNonSelezionato, kAltezzaErroreNormale},
        CasoFallimento{"EmptyPlaceCodeBeforeEmptyProvince", Con([](Persona& p) {
                           // Both fields are blank; the place code is checked first, so the result
                           // is LuogoInesistente rather than ProvinciaInesistente.
                           p.codiceLuogo = "    ";
                           p.provincia = "  ";
                       }),
                       Fallimento::LuogoInesistente, kAltezzaErroreNormale},
        CasoFallimento{"PlaceCodeOfWrongLength", Con([](Persona& p) { p.codiceLuogo = "H50"; }),
                       Fallimento::LuogoInesistente, kAltezzaErroreNormale},
        CasoFallimento{"EmptyProvince", Con([](Persona& p) { p.provincia = "  "; }),
                       Fallimento::ProvinciaInesistente, kAltezzaErroreNormale},
        CasoFallimento{"UntouchedDateField", Con([](Persona& p) { p.data = "  /  /  "; }),
                       Fallimento::DataNonValida, kAltezzaErroreNormale}),
    [](const testing::TestParamInfo<CasoFallimento>& caso) { return caso.param.nomeCaso; });

// Messages are compared byte for byte: accented ones after Utf8, the plain one directly.
// CampoFallimento maps a failure to the field it concerns.
TEST(CalcolaCodice, MessagesAreExact) {
    EXPECT_EQ(Utf8(MessaggioFallimento(Fallimento::CognomeCorto)),
              "Il Cognome non è valido.\nDeve contenere almeno 2 caratteri.");
    EXPECT_EQ(Utf8(MessaggioFallimento(Fallimento::NomeNonValido)),
              "Il Nome contiene caratteri non validi.\n\nI caratteri ammessi sono:\nA-Z\n"
              "À Á Â Ã Ä Å Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö\nÙ Ú Û Ü Ý  \nspazio    \napostrofo ");
    EXPECT_EQ(MessaggioFallimento(Fallimento::LuogoNonSelezionato),
              "Selezionare il Luogo di Nascita!");
    EXPECT_EQ(CampoFallimento(Fallimento::ProvinciaInesistente), Campo::Luogo);
    EXPECT_EQ(CampoFallimento(Fallimento::DataNonValida), Campo::Data);
}

TEST(CalcolaCodice, WomenHaveFortyAddedToTheDay) {
    Persona p;
    p.data = "05/01/80";
    // Characters 9-10 (from 0) are the day: 05 for a man, 05 + 40 = 45 for a woman.
    EXPECT_EQ(p.Calcola().CodiceTesto().substr(9, 2), "05");
    p.sesso = "F";
    EXPECT_EQ(p.Calcola().CodiceTesto().substr(9, 2), "45");
}

struct CasoData {
    const char* testo;
    int anno;
    // When normalizzata is set, LeggiData must succeed and its normalised text must match.
    const char* normalizzata;  // nullptr: not a date
};

class Date : public testing::TestWithParam<CasoData> {};

// The normalised text is compared only when both sides expect a date; a mismatch in has_value is
// already reported by the first check.
TEST_P(Date, AreReadInTheCurrentCentury) {
    const CasoData& c = GetParam();
    const auto d = LeggiData(c.testo, c.anno);
    EXPECT_EQ(d.has_value(), c.normalizzata != nullptr) << c.testo;
    if (d && c.normalizzata) {
        const auto n = DataNormalizzata(*d);
        EXPECT_EQ(std::string(n.data(), n.size()), c.normalizzata) << c.testo;
    }
}

// Single-digit or blank-padded day, month and year are zero-filled (" 1/ 5/ 6" and "1/5/6" both
// give 01/05/06). A blank year, a four-digit year, other separators, trailing characters and the
// empty text are refused. Impossible days such as 31/04 or 00/05 and month 13 are refused too.
INSTANTIATE_TEST_SUITE_P(
    Tabella, Date,
    testing::Values(CasoData{"29/02/00", 2026, "29/02/00"}, CasoData{"29/02/00", 1999, nullptr},
                    CasoData{"29/02/01", 2026, nullptr}, CasoData{"31/04/60", 2026, nullptr},
                    CasoData{"00/05/60", 2026, nullptr}, CasoData{"12/13/60", 2026, nullptr},
                    CasoData{"  /  /  ", 2026, nullptr}, CasoData{" 1/ 5/60", 2026, "01/05/60"},
                    CasoData{" 1/ 5/ 6", 2026, "01/05/06"}, CasoData{"01/05/  ", 2026, nullptr},
                    CasoData{"1/5/6", 2026, "01/05/06"}, CasoData{"31/12/99", 2026, "31/12/99"},
                    CasoData{"01/01/1980", 2026, nullptr}, CasoData{"01-01-80", 2026, nullptr},
                    CasoData{"01/01/80x", 2026, nullptr}, CasoData{"", 2026, nullptr},
                    CasoData{"29/02/96", 2026, "29/02/96"}, CasoData{"29/02/00", 2100, nullptr}));

TEST(CalcolaCodice, WritesTheNormalisedDate) {
    Persona p;
    p.data = " 1/ 5/60";
    // The result holds the normalised date, not the text as typed.
    EXPECT_EQ(p.Calcola().DataTesto(), "01/05/60");
}

// The current year comes from the caller, never from the user: one outside 1-9999 is
// refused as a mistake, before it can index the digit table or overflow the century.
TEST(CalcolaCodice, RefusesACurrentYearOutsideOneTo9999) {
    // std::invalid_argument is thrown for years outside 1-9999, by CalcolaCodice and LeggiData
    // alike. Both bounds are accepted and give the same code as 2026 does for a 1980 birth.
    const Persona p;
    for (int anno :
         {-150, 0, 10000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        EXPECT_THROW(p.Calcola(anno), std::invalid_argument) << anno;
    EXPECT_THROW(LeggiData("01/01/80", std::numeric_limits<int>::max()), std::invalid_argument);
    EXPECT_EQ(p.Calcola(1).CodiceTesto(), "RSSMRA80A01H501U");
    EXPECT_EQ(p.Calcola(9999).CodiceTesto(), "RSSMRA80A01H501U");
}

// A 16th character does not change the result, and even the empty text yields a character, 'A'.
// Day 35 gives K, the letter the decoding report of RSSMRA80A35H501U expects.
TEST(CarattereControllo, ReadsOnlyTheFirstFifteenCharacters) {
    EXPECT_EQ(CarattereControllo("RSSMRA80A01H501"), 'U');
    EXPECT_EQ(CarattereControllo("RSSMRA80A01H501X"), 'U');
    EXPECT_EQ(CarattereControllo("RSSMRA80A35H501"), 'K');
    EXPECT_EQ(CarattereControllo(""), 'A');
}

// Blanks and apostrophes are dropped and accents folded. Text made only of those gives an empty
// result rather than a failure, while ß or a tab makes the result fail.
TEST(NormalizzaLettere, FoldsAccentsAndDropsBlanksAndApostrophes) {
    EXPECT_EQ(NormalizzaLettere(W1252("D'ANGELÒ  DÉ")), "DANGELODE");
    EXPECT_EQ(NormalizzaLettere(" ' "), "");
    EXPECT_FALSE(NormalizzaLettere(W1252("ß")));
    EXPECT_FALSE(NormalizzaLettere("A\tB"));
}

TEST(SoloCifre, AcceptsOnlyDigits) {
    EXPECT_TRUE(SoloCifre("2026"));
    EXPECT_TRUE(SoloCifre("0"));
    // The empty text is refused, as are a leading blank and a sign.
    EXPECT_FALSE(SoloCifre(""));
    EXPECT_FALSE(SoloCifre("19a8"));
    EXPECT_FALSE(SoloCifre(" 99"));
    EXPECT_FALSE(SoloCifre("-1"));
}

TEST(FormaEstesa, GroupsThreeThreeFiveFive) {
    EXPECT_EQ(FormaEstesa("RSSMRA80A01H501U"), "RSS MRA 80A01 H501U");
    // A short code is cut where it ends: "RSSMRA80" gives three groups and a trailing blank after
    // the partial third one.
    EXPECT_EQ(FormaEstesa("RSSMRA80"), "RSS MRA 80 ");
}

}  // namespace
}  // namespace quadrix
