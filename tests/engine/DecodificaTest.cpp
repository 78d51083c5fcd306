// SPDX-License-Identifier: EUPL-1.2
#include "engine/Decodifica.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestoW.h"

namespace quadrix {
namespace {

using test::Utf8;

// Current year for decoding; LeapDay passes 1950 instead to move year 00 into another century.
constexpr int kAnno = 2026;

// A place table of two codes.
class DueLuoghi final : public RicercaLuogo {
public:
    // Lookup stub that knows only H501 and Z404; any other code gets nullopt, which decoding
    // reports as an unknown place. The third value is read back as Luogo->Riga.
    std::optional<LuogoTrovato> CercaPerCodice(std::string_view codice) const override {
        if (codice == "H501") return LuogoTrovato{"ROMA", "RM", 7};
        if (codice == "Z404") return LuogoTrovato{"STATI UNITI D'AMERICA", "EE", 9};
        return std::nullopt;
    }
};

// Builds a fresh DueLuoghi for each call; the temporary lives until DecodificaCodice returns.
EsitoDecodifica Decodifica(std::string_view codice, int anno = kAnno) {
    return DecodificaCodice(codice, DueLuoghi{}, anno);
}

std::vector<std::string> Rapporto(std::string_view codice) {
    std::vector<std::string> righe;
    // Report lines go through Utf8 so they can be compared with literals containing accents and
    // the degree-like sign of "n°".
    for (const std::string& r : RigheRapporto(Decodifica(codice))) righe.push_back(Utf8(r));
    return righe;
}

TEST(DecodificaCodice, ValidCodeDecodesSexDatePlaceAndNames) {
    const EsitoDecodifica e = Decodifica("RSSMRA80A01H501U");
    EXPECT_TRUE(e.Valido);
    EXPECT_FALSE(e.ErroriDecodifica);
    EXPECT_TRUE(e.LuogoNoto);
    EXPECT_TRUE(e.DettagliDaAggiungere);
    EXPECT_EQ(e.Sesso, 'M');
    EXPECT_EQ(e.DataTesto(), "01/01/80");
    ASSERT_TRUE(e.Luogo);
    EXPECT_EQ(e.Luogo->Nome, "ROMA");
    EXPECT_EQ(e.Luogo->Riga, 7u);
    EXPECT_EQ(e.FormaEstesa(), "RSS MRA 80A01 H501U");
    // The names cannot be rebuilt, so each comes back as its three code letters, each set between
    // dots.
    EXPECT_EQ(e.Cognome(), "..R..S..S..");
    EXPECT_EQ(e.Nome(), "..M..R..A..");
    EXPECT_TRUE(RigheRapporto(e).empty());
}

struct CasoValido {
    const char* codice;
    char sesso;
    const char* data;
    // The place code after decoding, with any substitution letters turned back into digits, so
    // H50MM gives H501.
    const char* codiceLuogo;
};

class CodiciValidi : public testing::TestWithParam<CasoValido> {};

TEST_P(CodiciValidi, DecodeToTheirPlainValues) {
    const CasoValido& c = GetParam();
    const EsitoDecodifica e = Decodifica(c.codice);
    EXPECT_TRUE(e.Valido) << c.codice;
    EXPECT_EQ(e.Sesso, c.sesso) << c.codice;
    EXPECT_EQ(e.DataTesto(), c.data) << c.codice;
    EXPECT_EQ(e.CodiceLuogo.view(), c.codiceLuogo) << c.codice;
    // The result's grouped form shows the code as typed, substitution letters included.
    EXPECT_EQ(e.FormaEstesa(), FormaEstesa(c.codice)) << "shown as typed: " << c.codice;
}

// The cases cover a woman's day plus 40, the leap day of 2000 and a foreign place code. The last
// three put letters in digit positions and still decode to the plain date and place codes listed.
INSTANTIATE_TEST_SUITE_P(
    Tabella, CodiciValidi,
    testing::Values(CasoValido{"RSSMRA80A41H501Y", 'F', "01/01/80", "H501"},
                    CasoValido{"RSSMRA00B29H501Y", 'M', "29/02/00", "H501"},
                    CasoValido{"RSSMRA00B69H501C", 'F', "29/02/00", "H501"},
                    CasoValido{"RSSMRA80A01Z404R", 'M', "01/01/80", "Z404"},
                    // Letters standing for digits, as in codes that would be equal.
                    CasoValido{"RSSMRA80A01H50MM", 'M', "01/01/80", "H501"},
                    CasoValido{"RSSMRAUPALMHRLMH", 'M', "01/01/83", "H501"},
                    CasoValido{"RSSMRA8LA01H501F", 'M', "01/01/80", "H501"}));

// The year characters are read as the date field reads its year: one digit with a
// blank beside it still makes a year, two blanks none.
TEST(DecodificaCodice, RefusesACurrentYearOutsideOneTo9999) {
    // The same year range as CalcolaCodice; 9999 is accepted.
    for (int anno : {-150, 0, 10000, std::numeric_limits<int>::max()})
        EXPECT_THROW(Decodifica("RSSMRA80A01H501U", anno), std::invalid_argument) << anno;
    EXPECT_TRUE(Decodifica("RSSMRA80A01H501U", 9999).Valido);
}

// One year digit with a blank on either side reads as that digit zero-filled, giving 08 both ways.
// Two blanks, a letter that stands for no digit, or a code ending before the year give no date at
// all.
TEST(DecodificaCodice, YearCharactersAreReadAsTheDateFieldReadsThem) {
    EXPECT_EQ(Decodifica("RSSMRA8 A01H501").DataTesto(), "01/01/08");
    EXPECT_EQ(Decodifica("RSSMRA 8A01H501").DataTesto(), "01/01/08");
    EXPECT_FALSE(Decodifica("RSSMRA  A01H501").Data);
    EXPECT_FALSE(Decodifica("RSSMRA8XA01H501").Data);
    EXPECT_FALSE(Decodifica("RSSMRA").Data);
}

TEST(DecodificaCodice, LeapDayOfYear00DependsOnTheCentury) {
    // With current year 1950, 00 is read as 1900, which is not a leap year, so 29 February fails;
    // the same code is valid with 2026.
    EXPECT_FALSE(Decodifica("RSSMRA00B29H501Y", 1950).Valido);
}

// Only the check character is wrong, so the other fields still decode and the date is kept. The
// report names the right letter with "Dovrebbe essere"; every block of the report ends with an
// empty line.
TEST(DecodificaCodice, WrongCheckCharacterAloneSaysWhatItShouldBe) {
    const std::vector<std::string> atteso = {"ERRORI in: RSSMRA80A01H501X",
                                             "",
                                             "- Il carattere di controllo, in ",
                                             "  posizione n° 16, è errato!",
                                             "  Dovrebbe essere: U",
                                             ""};
    EXPECT_EQ(Rapporto("RSSMRA80A01H501X"), atteso);
    const EsitoDecodifica e = Decodifica("RSSMRA80A01H501X");
    EXPECT_FALSE(e.Valido);
    EXPECT_TRUE(e.ErroriDecodifica);
    EXPECT_EQ(e.DataTesto(), "01/01/80");
}

// Day 35 is above a man's 31 and below a woman's 41, so the day, date and check blocks are set and
// the sex is left unwritten. The day block says "errati" here and "mancanti" when the characters
// are absent. With other errors present, the check block gives the letter the code would have had
// without them.
TEST(DecodificaCodice, DayBetween32And40GivesDayDateAndCheckBlocks) {
    const std::vector<std::string> atteso = {"ERRORI in: RSSMRA80A35H501U",
                                             "",
                                             "- I caratteri, in posizione n°10 e n°11,",
                                             "  relativi al giorno di nascita, sono",
                                             "  errati. ",
                                             "",
                                             "- Il Sesso non è ricavabile.",
                                             "",
                                             "- La Data di nascita non è ricavabile",
                                             "  in quanto alcuni o tutti i caratteri,",
                                             "  nelle posizioni da n° 7 a n° 11 sono ",
                                             "  errati",
                                             "",
                                             "- Il carattere di controllo, in ",
                                             "  posizione n° 16, è errato!",
                                             "  Se non vi fossero stati errori,",
                                             "  sarebbe dovuto essere: K",
                                             ""};
    EXPECT_EQ(Rapporto("RSSMRA80A35H501U"), atteso);
    const EsitoDecodifica e = Decodifica("RSSMRA80A35H501U");
    EXPECT_EQ(e.Sesso, 0) << "the sex field is not written";
    EXPECT_FALSE(e.Data);
}

// F is not a month letter, so only the date block appears and the check letter G counts as right.
TEST(DecodificaCodice, UnknownMonthLetterGivesOnlyTheDateBlock) {
    const std::vector<std::string> atteso = {"ERRORI in: RSSMRA80F01H501G",
                                             "",
                                             "- La Data di nascita non è ricavabile",
                                             "  in quanto alcuni o tutti i caratteri,",
                                             "  nelle posizioni da n° 7 a n° 11 sono ",
                                             "  errati",
                                             ""};
    EXPECT_EQ(Rapporto("RSSMRA80F01H501G"), atteso);
    const EsitoDecodifica e = Decodifica("RSSMRA80B71H501A");
    EXPECT_EQ(e.Sesso, 'F');
    // Day 71 decodes as a woman's 31, so the sex is found. Since 31 February does not exist, the
    // date block is the only one set, as the equality check proves.
    EXPECT_EQ(e.Blocchi, kR5Data) << "31 February";
}

// An unknown place leaves Luogo empty and sets kR6Comune. Its block is one line plus a blank,
// right after the header and its blank.
TEST(DecodificaCodice, UnknownPlaceCodeIsReportedAndNotFound) {
    const EsitoDecodifica e = Decodifica("RSSMRA80A01H999F");
    EXPECT_FALSE(e.LuogoNoto);
    EXPECT_FALSE(e.Luogo);
    EXPECT_EQ(e.Blocchi & kR6Comune, kR6Comune);
    const auto righe = Rapporto("RSSMRA80A01H999F");
    ASSERT_GE(righe.size(), 4u);
    EXPECT_EQ(righe[2], "- Il codice del comune è inesistente.");
    EXPECT_EQ(righe[3], "");
}

// From four characters, every later field is reported wrong or missing. The check block says
// "mancante" and gives CarattereControllo of the short text.
TEST(DecodificaCodice, ShortCodesGetTheBlocksOfWhatIsMissing) {
    EXPECT_EQ(Rapporto("RSSM"),
              (std::vector<std::string>{
                  "ERRORI in: RSSM",
                  "",
                  "- I caratteri, in posizione da n°1 a n°6,",
                  "  relativi a cognome e nome, sono errati",
                  "",
                  "- Il carattere, in posizione n°9, relativo",
                  "  al mese di nascita, è errato",
                  "",
                  "- I caratteri, in posizione n°10 e n°11,",
                  "  relativi al giorno di nascita, sono ",
                  "  mancanti.",
                  "",
                  "- La Data di nascita non è ricavabile",
                  "  in quanto alcuni o tutti i caratteri,",
                  "  nelle posizioni da n° 7 a n° 11 sono ",
                  "  errati",
                  "",
                  "- Il codice del comune è inesistente.",
                  "",
                  "- Il carattere di controllo, in ",
                  "  posizione n° 16, è mancante!",
                  "  Se non vi fossero stati errori,",
                  "  sarebbe dovuto essere: " + std::string(1, CarattereControllo("RSSM")),
                  ""}));
    // With 15 characters, or a 16th that is a blank, only the check block is set and
    // ControlloMancante is true.
    const EsitoDecodifica e = Decodifica("RSSMRA80A01H501");
    EXPECT_EQ(e.Blocchi, kR7Controllo);
    EXPECT_TRUE(e.ControlloMancante);
    EXPECT_EQ(Decodifica("RSSMRA80A01H501 ").Blocchi, kR7Controllo);
}

TEST(DecodificaCodice, ForeignCharactersInDigitPositionsAreErrorsNotCrashes) {
    // Letters that stand for no digit in digit positions set the day, date and place blocks. The
    // empty text and a 40-byte run of a non-ASCII byte are refused without a crash.
    const EsitoDecodifica e = Decodifica("RSSMRA8AAZZHA0AU");
    EXPECT_FALSE(e.Valido);
    EXPECT_EQ(e.Blocchi & (kR4GiornoErrato | kR5Data | kR6Comune),
              kR4GiornoErrato | kR5Data | kR6Comune);
    EXPECT_FALSE(Decodifica("").Valido);
    EXPECT_FALSE(Decodifica(std::string(40, '\xFF')).Valido);
}

struct CasoFormato {
    const char* testo;
    const char* messaggio;  // nullptr: accepted
    // The FocusAlCampo value expected with the refusal; unused when messaggio is nullptr.
    bool focus;
};

class FormatoCodice : public testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoCodice, RefusesIncompleteTexts) {
    const CasoFormato& c = GetParam();
    // If no message is expected, the result must be empty; otherwise both the message and the
    // focus flag must match.
    const auto r = ControllaFormatoCodice(c.testo);
    if (!c.messaggio) {
        EXPECT_FALSE(r) << c.testo;
        return;
    }
    ASSERT_TRUE(r) << c.testo;
    EXPECT_EQ(r->Messaggio, c.messaggio) << c.testo;
    EXPECT_EQ(r->FocusAlCampo, c.focus) << c.testo;
}

// Outer blanks are trimmed, so " RSSMRA80A01H501U " passes while fifteen characters plus a blank
// are too short. Inner blanks and lower case get the character message without focus. Shape errors
// in the middle get the length message with focus.
INSTANTIATE_TEST_SUITE_P(
    Tabella, FormatoCodice,
    testing::Values(
        CasoFormato{"                ", "Nessun Codice Fiscale immesso !", true},
        CasoFormato{"RSSMRA80A01H501 ", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMRA80A01H501UU", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMRA80 01H501U", "Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z",
                    false},
        CasoFormato{"rssmra80a01h501u", "Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z",
                    false},
        CasoFormato{"RSSMRA80A01H501U", nullptr, false},
        CasoFormato{" RSSMRA80A01H501U ", nullptr, false},
        // A digit among the name letters, or a letter other than L-V among the digits:
        // a code the field cannot hold, so no complete code.
        CasoFormato{"1SSMRA80A01H501M", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMR480A01H501Y", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"12345680A01H501U", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMRA80101H501U", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMRA80A01H5015", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMRAK0A01H501U", "Il codice fiscale deve essere di 16 caratteri.", true},
        CasoFormato{"RSSMRA8WA01H501U", "Il codice fiscale deve essere di 16 caratteri.", true},
        // Every digit position substituted.
        CasoFormato{"RSSMRAUMALMHRLMM", nullptr, false},
        CasoFormato{"RSSMRA80A01H5Q1U", nullptr, false}));

// The shape of a code, position by position and class by class: letters A-Z, digits,
// the substitution letters L-V, the other capitals, and what is none of those.
TEST(FormaDiCodice, EachPositionTakesItsOwnClassOfCharacters) {
    // Capitals that are not substitution letters, so they are allowed only in letter positions.
    constexpr std::string_view kLettere = "ABCDEFGHIJKWXYZ";  // no substitution letter
    constexpr std::string_view kSostituzioni = "LMNPQRSTUV";
    constexpr std::string_view kCifre = "0123456789";
    // A blank, lower case, a slash, a hyphen and two bytes above 0x7F: refused at every position.
    constexpr std::string_view kAltri = " a/\xC0\xFF-";
    // Letter positions are 0-5, 8, 11 and 15; digit positions are 6-7, 9-10 and 12-14.
    const std::string_view forma = "LLLLLLDDLDDLDDDL";  // L letter, D digit position
    for (std::size_t p = 0; p < forma.size(); ++p) {
        const bool cifra = forma[p] == 'D';
        for (char c : kLettere) EXPECT_EQ(CarattereDelCodice(p, c), !cifra) << p << c;
        for (char c : kSostituzioni) EXPECT_TRUE(CarattereDelCodice(p, c)) << p << c;
        for (char c : kCifre) EXPECT_EQ(CarattereDelCodice(p, c), cifra) << p << c;
        // int(c) prints the byte as a number, since the high bytes are not printable.
        for (char c : kAltri) EXPECT_FALSE(CarattereDelCodice(p, c)) << p << int(c);
    }
    // Position 16 lies past the code and takes nothing.
    EXPECT_FALSE(CarattereDelCodice(16, 'A'));
    // Unlike ControllaFormatoCodice, no trimming is done: exactly 16 characters of the right shape
    // are needed, so a leading blank is refused.
    EXPECT_TRUE(FormaDiCodice("RSSMRA80A01H501U"));
    EXPECT_FALSE(FormaDiCodice("RSSMRA80A01H501"));
    EXPECT_FALSE(FormaDiCodice("RSSMRA80A01H501UU"));
    EXPECT_FALSE(FormaDiCodice(" RSSMRA80A01H501U"));
}

}  // namespace
}  // namespace quadrix
