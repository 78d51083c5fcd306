// SPDX-License-Identifier: EUPL-1.2
#include "platform/StatoCampoMascherato.h"

#include <gtest/gtest.h>

#include <string>

#include "Tasti.h"
#include "base/Win1252.h"
#include "platform/EccezioniFinestre.h"

namespace quadrix {
namespace {

// As the tests below show, the part before the first ';' gives the positions ('>' for capitals,
// 'L' a letter, '0' or '9' a digit, anything else a separator), the middle '0' or '1' says whether
// Text() keeps the separators, and the last character is the blank. The code has 19 positions, the
// date 8.
constexpr const char* kCodice = ">LLL LLL 00L00 L000L;0; ";
constexpr const char* kData = "!99/99/99;1; ";

// Each key read by LeggiTasti becomes one call on the field, so a string of keys replays typing;
// an unknown name fails the test and returns, so later keys are not sent.
void Premi(StatoCampoMascherato& campo, std::string_view tasti) {
    for (const test::Tasto& t : test::LeggiTasti(tasti)) {
        if (t.nome.empty())
            campo.Digita(t.carattere);
        else if (t.nome == "BS")
            campo.Indietro();
        else if (t.nome == "DEL")
            campo.Canc();
        else if (t.nome == "LEFT")
            campo.Sinistra(false);
        else if (t.nome == "RIGHT")
            campo.Destra(false);
        else if (t.nome == "S-LEFT")
            campo.Sinistra(true);
        else if (t.nome == "S-RIGHT")
            campo.Destra(true);
        else if (t.nome == "C-LEFT")
            campo.ParolaPrecedente();
        else if (t.nome == "C-RIGHT")
            campo.ParolaSuccessiva();
        else if (t.nome == "HOME")
            campo.Inizio(false);
        else if (t.nome == "END")
            campo.Fine(false);
        else if (t.nome == "S-HOME")
            campo.Inizio(true);
        else if (t.nome == "S-END")
            campo.Fine(true);
        else if (t.nome == "ESC")
            campo.Ripristina();
        else if (t.nome == "ALL")
            campo.SelectAll();
        else
            FAIL() << "unknown key " << t.nome;
    }
}

// One parameterised case: the mask and valore go to the constructor and SetText, then the keys are
// pressed. A caret standing on an editable position shows as a selection of length 1, while at the
// end (19 for the code) the length is 0.
struct CasoTasti {
    const char* descrizione;
    const char* maschera;
    const char* valore;  // set before the keys
    const char* tasti;
    const char* testo;  // edit text afterwards
    std::size_t selStart;
    std::size_t selLength;
    bool modificato;
};

// Makes gtest name a failing case by its description rather than by its raw bytes.
void PrintTo(const CasoTasti& c, std::ostream* os) {
    *os << c.descrizione;
}

class TastiNelCampo : public testing::TestWithParam<CasoTasti> {};

TEST_P(TastiNelCampo, EditTheTextAndMoveTheCaret) {
    const CasoTasti& c = GetParam();
    StatoCampoMascherato campo{Maschera(c.maschera)};
    campo.SetText(c.valore);
    Premi(campo, c.tasti);
    EXPECT_EQ(campo.EditText(), c.testo);
    EXPECT_EQ(campo.SelStart(), c.selStart);
    EXPECT_EQ(campo.SelLength(), c.selLength);
    EXPECT_EQ(campo.Modified(), c.modificato);
}

// kVuoto is the edit text of an empty code, 19 blanks with the blank separators; kPieno is a full
// code as shown with its separators.
constexpr const char* kVuoto = "                   ";
constexpr const char* kPieno = "RSS MRA 80A01 H501U";

// Positions in the code: letters at 0-2 and 4-6, a separator at 3, 7 and 13, the end at 19. Five
// Shift+Right steps from 0 cover 0 to 5, so typing writes Z at 0 and blanks 1 to 5.
INSTANTIATE_TEST_SUITE_P(
    CodiceFiscale, TastiNelCampo,
    testing::Values(
        CasoTasti{"a set text puts the caret on the first position", kCodice, "RSSMRA80A01H501U",
                  "", kPieno, 0, 1, false},
        CasoTasti{"typing fills in capitals and skips the separators", kCodice, "",
                  "rssmra80a01h501u", kPieno, 19, 0, true},
        CasoTasti{"a digit where a letter goes is refused", kCodice, "", "rs5",
                  "RS                 ", 2, 1, true},
        CasoTasti{"a blank typed at a letter jumps past the next separator", kCodice, "", "rss ",
                  "RSS                ", 8, 1, true},
        CasoTasti{"typing at the end does nothing", kCodice, "RSSMRA80A01H501U", "{END}x", kPieno,
                  19, 0, false},
        CasoTasti{"backspace blanks the previous position and steps over separators", kCodice, "",
                  "rssm{BS}{BS}", "RS                 ", 2, 1, true},
        CasoTasti{"backspace at the first position does nothing", kCodice, "RSSMRA80A01H501U",
                  "{BS}", kPieno, 0, 1, false},
        CasoTasti{"delete blanks the caret's position and stays", kCodice, "RSSMRA80A01H501U",
                  "{RIGHT}{DEL}{DEL}", "R S MRA 80A01 H501U", 1, 1, true},
        CasoTasti{"delete at the end does nothing", kCodice, "RSSMRA80A01H501U", "{END}{DEL}",
                  kPieno, 19, 0, false},
        CasoTasti{"left steps over a separator", kCodice, "RSSMRA80A01H501U",
                  "{END}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}", kPieno, 12, 1, false},
        CasoTasti{"right steps over a separator and reaches the end", kCodice, "RSSMRA80A01H501U",
                  "{RIGHT}{RIGHT}{RIGHT}", kPieno, 4, 1, false},
        CasoTasti{"right past the last position stops at the end", kCodice, "RSSMRA80A01H501U",
                  "{END}{LEFT}{RIGHT}{RIGHT}", kPieno, 19, 0, false},
        CasoTasti{"home and typing overwrite the first letter", kCodice, "RSSMRA80A01H501U",
                  "{END}{HOME}b", "BSS MRA 80A01 H501U", 1, 1, true},
        CasoTasti{"typing over a selection blanks it first", kCodice, "RSSMRA80A01H501U",
                  "{S-RIGHT}{S-RIGHT}{S-RIGHT}{S-RIGHT}{S-RIGHT}z", "Z     A 80A01 H501U", 1, 1,
                  true},
        CasoTasti{"typing over all of it", kCodice, "RSSMRA80A01H501U", "{ALL}v",
                  "V                  ", 1, 1, true},
        CasoTasti{"shift+home selects to the start", kCodice, "", "rssmra{S-HOME}",
                  "RSS MRA            ", 0, 9, true},
        CasoTasti{"shift+end selects to the end", kCodice, "RSSMRA80A01H501U", "{S-END}", kPieno, 0,
                  19, false},
        CasoTasti{"ctrl+right goes to the next word", kCodice, "RSSMRA80A01H501U",
                  "{C-RIGHT}{C-RIGHT}", kPieno, 8, 1, false},
        CasoTasti{"ctrl+left goes to the start of the word", kCodice, "RSSMRA80A01H501U",
                  "{END}{C-LEFT}", kPieno, 14, 1, false},
        CasoTasti{"escape returns to the text set last", kCodice, "RSSMRA80A01H501U",
                  "{END}{BS}{BS}x{ESC}", kPieno, 0, 1, false}));

// The date's positions are 0-1, 3-4 and 6-7, with '/' at 2 and 5. A '/' typed inside a section
// leaves the rest of that section blank and moves to the next one, so "1/5/80" gives "1 /5 /80".
INSTANTIATE_TEST_SUITE_P(
    DataDiNascita, TastiNelCampo,
    testing::Values(CasoTasti{"digits fill the date and skip the separators", kData, "", "120580",
                              "12/05/80", 8, 0, true},
                    CasoTasti{"a separator typed after one digit moves to the month", kData, "",
                              "1/5/80", "1 /5 /80", 8, 0, true},
                    CasoTasti{"a separator typed after the day skips the month", kData, "", "12/",
                              "12/  /  ", 6, 1, true},
                    CasoTasti{"a letter is refused", kData, "", "1a", "1 /  /  ", 1, 1, true},
                    CasoTasti{"typing over the selected date starts it anew", kData, "12/05/80",
                              "{ALL}3", "3 /  /  ", 1, 1, true},
                    CasoTasti{"backspace over the separator", kData, "12/05/80",
                              "{RIGHT}{RIGHT}{RIGHT}{BS}", "12/ 5/80", 3, 1, true}));

// Text() drops the separators and trailing blanks but keeps the blanks inside: edit text "RSS   A"
// has blanks at 4 and 5, so Text() is "RSS" plus two blanks plus "A".
TEST(StatoCampoMascherato, TextIsTheValueWithoutSeparatorsForTheCode) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    Premi(campo, "rssmra80a01h501u");
    EXPECT_EQ(campo.Text(), "RSSMRA80A01H501U");
    campo.SetText(" ");
    EXPECT_EQ(campo.EditText(), kVuoto);
    EXPECT_EQ(campo.Text(), "");
    Premi(campo, "rss{RIGHT}{RIGHT}a");
    EXPECT_EQ(campo.EditText(), "RSS   A            ");
    EXPECT_EQ(campo.Text(), "RSS  A");
}

// With the middle field '1', Text() equals the edit text, separators and blanks included, even
// when nothing has been typed.
TEST(StatoCampoMascherato, TextOfTheDateKeepsSeparatorsAndBlanks) {
    StatoCampoMascherato campo{Maschera(kData)};
    EXPECT_EQ(campo.EditText(), "  /  /  ");
    EXPECT_EQ(campo.Text(), "  /  /  ");
    Premi(campo, "{RIGHT}5");
    EXPECT_EQ(campo.Text(), " 5/  /  ");
}

// After a paste the caret may stand on a separator; a key typed there writes the
// separator and moves on.
TEST(StatoCampoMascherato, TypingOnASeparatorWritesTheSeparatorAndLosesTheKey) {
    // After pasting "RSS" the caret is at 3, the first separator; Digita still returns true, the
    // separator stays, the caret moves to 4, and the 'm' is not written anywhere.
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetSelStart(0);
    campo.Incolla("RSS");
    ASSERT_EQ(campo.SelStart(), 3u);
    EXPECT_TRUE(campo.Digita('m'));
    EXPECT_EQ(campo.EditText(), "RSS                ");
    EXPECT_EQ(campo.SelStart(), 4u);
    EXPECT_TRUE(campo.Modified());
}

// The keys are given as bytes through W; è is uppercased to È, while ß passes through unchanged.
TEST(StatoCampoMascherato, AccentedLettersBecomeCapitals) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    const std::string tasti = W("èß").str();
    Premi(campo, tasti);
    EXPECT_EQ(campo.Text(), W("Èß").str());
}

// Moves still work: Right twice takes the caret from 0 to 2, since Backspace does nothing. Cut
// still returns the selected "S" but leaves it in place, and no edit sets Modified.
TEST(StatoCampoMascherato, ReadOnlyFieldMovesButDoesNotChange) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetText("RSSMRA80A01H501U");
    campo.SetReadOnly(true);
    Premi(campo, "x{DEL}{RIGHT}{BS}{RIGHT}");
    campo.Incolla("ABC");
    EXPECT_EQ(campo.Taglia(), "S");
    EXPECT_EQ(campo.EditText(), kPieno);
    EXPECT_FALSE(campo.Modified());
    EXPECT_EQ(campo.SelStart(), 2u);
}

// Four Right steps from 0 go 1, 2, 4 (over the separator at 3) and 5, the R of MRA. 'z' becomes Z
// at 5; '9' meets the letter position 6, which ends up blank, and the caret stops at 7.
TEST(StatoCampoMascherato, PasteAtTheCaretBlanksItsPositionThenWritesThroughTheMask) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetText("RSSMRA80A01H501U");
    Premi(campo, "{RIGHT}{RIGHT}{RIGHT}{RIGHT}");  // on the R of MRA
    campo.Incolla("z9");
    EXPECT_EQ(campo.EditText(), "RSS MZ  80A01 H501U");
    EXPECT_EQ(campo.SelStart(), 7u);
}

// The paste command: caret to the start, then the clipboard's text.
TEST(StatoCampoMascherato, PasteCommandOverwritesFromTheStartAndKeepsTheRest) {
    // The pasted blank matches the separator at 3, so "bnc lcu" overwrites positions 0-6 and
    // leaves 7 onwards. In the second paste the trailing newline is not written, and all sixteen
    // characters fill the code.
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetText("RSSMRA80A01H501U");
    Premi(campo, "{END}");
    campo.SetSelStart(0);
    campo.Incolla("bnc lcu");
    EXPECT_EQ(campo.EditText(), "BNC LCU 80A01 H501U");
    EXPECT_EQ(campo.SelStart(), 7u);
    EXPECT_EQ(campo.SelLength(), 1u);

    campo.SetText(" ");
    campo.SetSelStart(0);
    campo.Incolla("RSSMRA80A01H501U\n");
    EXPECT_EQ(campo.Text(), "RSSMRA80A01H501U");
    EXPECT_TRUE(campo.Completo());
}

// A paste sets the text as the program would: the field counts as unchanged, and
// Esc goes back to the pasted text, not to the one before it.
TEST(StatoCampoMascherato, PasteSetsTheTextLikeTheProgram) {
    // After the paste Modified is cleared, and Esc restores "BNC", not the earlier "R".
    StatoCampoMascherato campo{Maschera(kCodice)};
    Premi(campo, "r");
    ASSERT_TRUE(campo.Modified());
    campo.SetSelStart(0);
    campo.Incolla("BNC");
    EXPECT_FALSE(campo.Modified());
    Premi(campo, "x{ESC}");
    EXPECT_EQ(campo.Text(), "BNC");
}

// Three Shift+Right steps from 0 reach 4 over the separator, so the selection and the cut text
// include it.
TEST(StatoCampoMascherato, CutCopiesTheSelectionAndBlanksIt) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetText("RSSMRA80A01H501U");
    Premi(campo, "{S-RIGHT}{S-RIGHT}{S-RIGHT}");
    EXPECT_EQ(campo.Selezione(), "RSS ");
    EXPECT_EQ(campo.Taglia(), "RSS ");
    EXPECT_EQ(campo.EditText(), "    MRA 80A01 H501U");
    EXPECT_TRUE(campo.Modified());
}

// Entra(false) keeps the caret where it was (3, past the '/') and records the text that Esc
// restores; Entra(true) selects all 8 positions.
TEST(StatoCampoMascherato, EnteringRemembersTheTextForEscAndMaySelectAll) {
    StatoCampoMascherato campo{Maschera(kData)};
    campo.SetText("12/05/80");
    Premi(campo, "{RIGHT}{RIGHT}");
    campo.Entra(false);
    EXPECT_EQ(campo.SelStart(), 3u);
    EXPECT_EQ(campo.SelLength(), 1u);
    Premi(campo, "7{ESC}");
    EXPECT_EQ(campo.EditText(), "12/05/80");
    EXPECT_FALSE(campo.Modified());

    campo.Entra(true);
    EXPECT_EQ(campo.SelStart(), 0u);
    EXPECT_EQ(campo.SelLength(), 8u);
}

// Ripristina returns false when the text already equals the one recorded.
TEST(StatoCampoMascherato, EscWithoutChangesDoesNothing) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetText("RSS");
    EXPECT_FALSE(campo.Ripristina());
    EXPECT_EQ(campo.Text(), "RSS");
}

// SetText with the text already shown leaves Modified set; a different text clears it.
TEST(StatoCampoMascherato, SettingTheSameTextKeepsModified) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    Premi(campo, "r{BS}");
    ASSERT_TRUE(campo.Modified());
    campo.SetText(" ");  // the field already shows exactly this
    EXPECT_TRUE(campo.Modified());
    campo.SetText("X");
    EXPECT_FALSE(campo.Modified());
}

// After "RSS MRA 80A", position 11 is the first still empty, so the caret is moved there with a
// one-position selection.
TEST(StatoCampoMascherato, ValidateEditRefusesAChangedIncompleteCode) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    Premi(campo, "rssmra80a{END}");
    try {
        campo.ValidateEdit();
        FAIL() << "no error";
    } catch (const EDBEditError& e) {
        EXPECT_STREQ(e.ClassName(), "EDBEditError");
        EXPECT_EQ(e.Message(), "I dati inseriti non sono validi");
        EXPECT_EQ(e.HelpContext(), 0);
    }
    EXPECT_EQ(campo.SelStart(), 11u);  // on the first unfilled position
    EXPECT_EQ(campo.SelLength(), 1u);
}

// Only a code changed by typing and left incomplete is refused: program-set text and a full code
// pass, and the date's '9' positions may stay blank.
TEST(StatoCampoMascherato, ValidateEditLetsGoWhatItNeedNotRefuse) {
    StatoCampoMascherato codice{Maschera(kCodice)};
    codice.SetText("RSS");  // incomplete, but set by the program
    EXPECT_NO_THROW(codice.ValidateEdit());
    Premi(codice, "{ALL}rssmra80a01h501u");
    EXPECT_NO_THROW(codice.ValidateEdit());

    StatoCampoMascherato data{Maschera(kData)};
    Premi(data, "1");
    EXPECT_NO_THROW(data.ValidateEdit());
}

// The value is re-laid on the new mask, which has '-' as its separator and '_' as its blank, and
// Text() is unchanged.
TEST(StatoCampoMascherato, NewMaskKeepsTheValue) {
    StatoCampoMascherato campo{Maschera(kCodice)};
    campo.SetText("RSSMRA");
    campo.SetEditMask(Maschera("LLLLLL-LLLLLLLLLL;0;_"));
    EXPECT_EQ(campo.EditText(), "RSSMRA-__________");
    EXPECT_EQ(campo.Text(), "RSSMRA");
}

}  // namespace
}  // namespace quadrix
