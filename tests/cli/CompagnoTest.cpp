// SPDX-License-Identifier: EUPL-1.2
// The companion driven from outside: arguments, standard input, files, exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Esegui.h"
#include "base/ErroriSistema.h"
#include "cli/BancaLuoghi.h"
#include "cli/Comandi.h"
#include "elenchi/Colonne.h"
#include "places/LuoghiTabelle.h"

namespace quadrix::test {
namespace {

// One row of the command table: the arguments after the program name, the exit status, and
// standard output and standard error compared byte for byte. Any change to a message's wording,
// spacing or final line end fails its case.
struct Caso {
    const char* nome;
    std::vector<std::string> argomenti;
    int stato;
    std::string out;  // expected standard output, exactly
    std::string err;  // expected standard error, exactly
};

class Comandi : public testing::TestWithParam<Caso> {};

// The three results are checked separately, so a wrong status and a wrong message are both
// reported, and neither hides the other.
TEST_P(Comandi, PrintTheirResultAndExitStatus) {
    const Caso& c = GetParam();
    const Risultato r = Esegui(c.argomenti);
    EXPECT_EQ(r.stato, c.stato);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

// The error block printed after the decoded fields when a code's only fault is its last character.
// Both the upper-case and the lower-case check cases share it, so both must give exactly the same
// report.
const std::string kR7DaSolo =
    "ERRORI in: RSSMRA80A01H501X\n\n"
    "- Il carattere di controllo, in \n"
    "  posizione n° 16, è errato!\n"
    "  Dovrebbe essere: U\n\n";

// For controlla in this table, 1 means a code that was decoded but has an error, and 2 means text
// that is not a complete code at all: wrong length, blanks, digits in letter places or a character
// outside the code page. Each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Tabella, Comandi,
    testing::Values(
        Caso{"PivaCorrect", {"piva", "00743110157"}, 0, "Partita IVA formalmente corretta\n", ""},
        Caso{"CheckCompanyCode",
             {"controlla", "00743110157"},
             0,
             "valido\ncodice fiscale numerico\n",
             ""},
        Caso{"CheckCompanyCodeWrongDigit",
             {"controlla", "00743110158"},
             1,
             "non valido\ncodice fiscale numerico\n",
             ""},
        Caso{"PivaZeros",
             {"piva", "00000000000"},
             0,
             "Partita IVA formalmente corretta\n",
             "avviso: Partita IVA di soli zeri: non pu\xC3\xB2 essere stata attribuita\n"},
        Caso{"PivaViesForm",
             {"piva", "IT00743110157"},
             0,
             "Partita IVA formalmente corretta\n",
             "avviso: letta senza il prefisso IT\n"},
        Caso{"PivaWrongCheckDigit", {"piva", "12345678901"}, 1, "Partita IVA non corretta\n", ""},
        Caso{"PivaTenDigits",
             {"piva", "1234567890"},
             1,
             "La Partita I.V.A. deve essere di 11 caratteri.\n",
             ""},
        Caso{"PivaEmpty", {"piva", ""}, 1, "Nessuna Partita I.V.A. immessa\n", ""},
        Caso{"PivaLetter", {"piva", "1234567890A"}, 1, "Partita IVA non corretta\n", ""},
        Caso{"PivaBlanksAroundAreTrimmed",
             {"piva", " 1234567890"},
             1,
             "La Partita I.V.A. deve essere di 11 caratteri.\n",
             ""},
        Caso{"CheckWrongCheckCharacter",
             {"controlla", "RSSMRA80A01H501X"},
             1,
             "non valido\nsesso: M\ndata di nascita: 01/01/80\n"
             "luogo di nascita: ROMA (RM)\n" +
                 kR7DaSolo,
             ""},
        Caso{"CheckLowerCaseIsCapitalised",
             {"controlla", "rssmra80a01h501x"},
             1,
             "non valido\nsesso: M\ndata di nascita: 01/01/80\n"
             "luogo di nascita: ROMA (RM)\n" +
                 kR7DaSolo,
             ""},
        Caso{"CheckEmpty", {"controlla", "   "}, 2, "", "Nessun Codice Fiscale immesso !\n"},
        Caso{"CheckShort",
             {"controlla", "RSSMRA80A01H501"},
             2,
             "",
             "Il codice fiscale deve essere di 16 caratteri.\n"},
        Caso{"CheckBlankInside",
             {"controlla", "RSSMRA80 01H501U"},
             2,
             "",
             "Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z\n"},
        // A digit among the name letters, or a letter outside L-V among the digits: no
        // complete code, as the code field would hold it.
        Caso{"CheckDigitAmongTheNameLetters",
             {"controlla", "1SSMRA80A01H501M"},
             2,
             "",
             "Il codice fiscale deve essere di 16 caratteri.\n"},
        Caso{"CheckDigitInTheFirstNameLetters",
             {"controlla", "RSSMR480A01H501Y"},
             2,
             "",
             "Il codice fiscale deve essere di 16 caratteri.\n"},
        Caso{"CheckDigitsForEveryNameLetter",
             {"controlla", "12345680A01H501U"},
             2,
             "",
             "Il codice fiscale deve essere di 16 caratteri.\n"},
        Caso{"CheckLetterOutsideTheSubstitutionsAmongDigits",
             {"controlla", "RSSMRA8AA01H501U"},
             2,
             "",
             "Il codice fiscale deve essere di 16 caratteri.\n"},
        Caso{"CheckEveryDigitSubstituted",
             {"controlla", "RSSMRAULALMHRLMD"},
             0,
             "valido\nsesso: M\ndata di nascita: 01/01/80\nluogo di nascita: ROMA (RM)\n",
             ""},
        Caso{"CheckCharacterOutsideCodePage",
             {"controlla", "RSSMRA80A01H50ČU"},
             2,
             "",
             "Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z\n"},
        Caso{"ComputeWorkedExample",
             {"calcola", "ROSSI", "MARIO", "M", "01/01/80", "ROMA"},
             0,
             "RSSMRA80A01H501U\n",
             ""},
        Caso{"ComputeLowerCaseAndFourDigitYear",
             {"calcola", "rossi", "mario", "f", "01/01/1980", "roma"},
             0,
             "RSSMRA80A41H501Y\n",
             ""},
        Caso{"ComputeIsoDateAndProvince",
             {"calcola", "Rossi", "Mario", "M", "1980-01-01", "Roma (RM)"},
             0,
             "RSSMRA80A01H501U\n",
             ""},
        Caso{"ComputeByPlaceCode",
             {"calcola", "ROSSI", "MARIO", "M", "01/01/80", "Z404"},
             0,
             "RSSMRA80A01Z404R\n",
             ""},
        Caso{"ComputeAccentedPlaceName",
             {"calcola", "Nicolò", "José", "M", "05/05/05", "Agliè"},
             0,
             "NCLJSO05E05A074C\n",
             ""},
        Caso{"ComputeLeapDayOf2000",
             {"calcola", "ROSSI", "MARIO", "M", "29/02/2000", "ROMA"},
             0,
             "RSSMRA00B29H501Y\n",
             ""},
        Caso{"ComputeNoLeapDayIn1900",
             {"calcola", "ROSSI", "MARIO", "M", "29/02/1900", "ROMA"},
             1,
             "",
             "Data non valida\n"},
        Caso{"ComputeShortSurname",
             {"calcola", "R", "MARIO", "M", "01/01/80", "ROMA"},
             1,
             "",
             "Il Cognome non è valido.\nDeve contenere almeno 2 caratteri.\n"},
        // A hyphen is read as a blank, and says so.
        Caso{"ComputeHyphenatedSurname",
             {"calcola", "ROSSI-BIANCHI", "MARIO", "M", "01/01/80", "ROMA"},
             0,
             "RSSMRA80A01H501U\n",
             "avviso: cognome letto come ROSSI BIANCHI\n"},
        Caso{"ComputeOtherSignsStillRefused",
             {"calcola", "ROSSI_BIANCHI", "MARIO", "M", "01/01/80", "ROMA"},
             1,
             "",
             "Il Cognome contiene caratteri non validi.\n\nI caratteri ammessi sono:\nA-Z\n"
             "À Á Â Ã Ä Å Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö\nÙ Ú Û Ü Ý  \nspazio    \napostrofo \n"},
        Caso{"ComputeSexOtherThanMOrF",
             {"calcola", "ROSSI", "MARIO", "X", "01/01/80", "ROMA"},
             1,
             "",
             "Indicare il sesso\n"},
        Caso{"ComputeUnknownPlace",
             {"calcola", "ROSSI", "MARIO", "M", "01/01/80", "ATLANTIDE"},
             1,
             "",
             "Selezionare il Luogo di Nascita!\n"},
        Caso{"ComputeUnknownPlaceCode",
             {"calcola", "ROSSI", "MARIO", "M", "01/01/80", "Z999"},
             1,
             "",
             "Selezionare il Luogo di Nascita!\n"},
        Caso{"ComputeTypographicApostrophe",
             {"calcola", "D’Amico", "Mario", "M", "01/01/80", "Roma"},
             0,
             "DMCMRA80A01H501G\n",
             "avviso: cognome letto come D'AMICO\n"},
        Caso{"ComputeBlanksInAFourDigitYearDate",
             {"calcola", "ROSSI", "MARIO", "M", " 1/ 1/1980", "ROMA"},
             0,
             "RSSMRA80A01H501U\n",
             ""},
        Caso{"ComputeYearZero",
             {"calcola", "ROSSI", "MARIO", "M", "01/01/0000", "ROMA"},
             1,
             "",
             "Data non valida\n"},
        Caso{"ComputeBadDate",
             {"calcola", "ROSSI", "MARIO", "M", "31/04/60", "ROMA"},
             1,
             "",
             "Data non valida\n"},
        Caso{"PlaceByCode", {"luogo", "H501"}, 0, "ROMA (RM) H501\n  in uso: dal 11/09/1884\n", ""},
        Caso{"PlaceForeignState", {"luogo", "Z404"}, 0, "STATI UNITI D'AMERICA (EE) Z404\n", ""},
        Caso{"PlaceMergedIntoAnother",
             {"luogo", "abetone"},
             0,
             "ABETONE (PT) A012\n  in uso: dal 26/07/1936 al 31/12/2016\n"
             "  INFORMAZIONI:\n  \n  ABETONE (PT)\n  è, oggi, aggregata a: \n"
             "  ABETONE CUTIGLIANO (PT)\nABETONE CUTIGLIANO (PT) M376\n  in uso: dal 01/01/2017\n",
             ""},
        Caso{"PlaceUnknown", {"luogo", "ATLANTIDE"}, 2, "", "Luogo non trovato: ATLANTIDE\n"},
        Caso{"PlaceUnknownWithNearNames",
             {"luogo", "FORLY"},
             2,
             "",
             "Luogo non trovato: FORLY. Forse: FORL\xC3\x8C (FC), FORL\xC3\x8C DEL SANNIO (IS)\n"},
        Caso{"PlaceByAnOtherName",
             {"luogo", "BOZEN"},
             0,
             "BOLZANO (BZ) A952\n  altro nome: BOZEN\n  in uso: dal 12/01/1927\n",
             ""},
        Caso{"UnknownCommand",
             {"stampa"},
             2,
             "",
             "quadrix-cf: comando sconosciuto\nProvare 'quadrix-cf --help'.\n"},
        Caso{"MissingArguments",
             {"controlla"},
             2,
             "",
             "quadrix-cf: controlla vuole un CODICE\nProvare 'quadrix-cf --help'.\n"},
        // Options anywhere, "--" ending them, unknown ones named.
        Caso{"DoubleDashMakesAWordOfAnOptionLikeText",
             {"luogo", "--", "-H501"},
             2,
             "",
             "Luogo non trovato: -H501\n"},
        Caso{"UnknownLongOption",
             {"piva", "--foo", "00743110157"},
             2,
             "",
             "quadrix-cf: opzione sconosciuta: --foo\nProvare 'quadrix-cf --help'.\n"},
        Caso{"UnknownLongOptionWithValue",
             {"--foo=bar", "piva", "00743110157"},
             2,
             "",
             "quadrix-cf: opzione sconosciuta: --foo\nProvare 'quadrix-cf --help'.\n"},
        Caso{"UnknownShortOption",
             {"piva", "-x", "00743110157"},
             2,
             "",
             "quadrix-cf: opzione sconosciuta: -x\nProvare 'quadrix-cf --help'.\n"},
        Caso{"OptionWithoutItsValue",
             {"piva", "--csv", "--codifica"},
             2,
             "",
             "quadrix-cf: manca il valore dell'opzione --codifica\n"
             "Provare 'quadrix-cf --help'.\n"},
        Caso{"ShortOptionWithoutItsValue",
             {"piva", "--csv", "-j"},
             2,
             "",
             "quadrix-cf: manca il valore dell'opzione -j\nProvare 'quadrix-cf --help'.\n"},
        Caso{"BatchOptionWithoutBatch",
             {"piva", "-j2", "00743110157"},
             2,
             "",
             "quadrix-cf: --separatore, --codifica e -j valgono con --csv\n"
             "Provare 'quadrix-cf --help'.\n"},
        // confronta: the verdict on one line, 0 for sì, 1 for no, 2 for a refusal.
        Caso{"MatchWorkedExample",
             {"confronta", "RSSMRA80A01H501U", "Rossi", "Mario", "M", "01/01/80", "Roma"},
             0,
             "sì\n",
             ""},
        Caso{"MatchDisplayFormSubstitutionsAndLowerCase",
             {"confronta", "rss mra 80a01 h50mm", "rossi", "mario", "m", "1980-01-01", "Roma (RM)"},
             0,
             "sì (omocodia)\n",
             ""},
        Caso{
            "MatchRenamedPlace",
            {"confronta", "RSSMRA50A01A072H", "Rossi", "Mario", "M", "01/01/1950", "Agliano Terme"},
            0,
            "sì\n",
            ""},
        Caso{"MatchFormerNameInAnotherProvince",
             {"confronta", "RSSMRA50A01A072H", "Rossi", "Mario", "M", "01/01/1950", "Agliano (AL)"},
             0,
             "sì\n",
             ""},
        // Castelfranco di Sopra (C112, to 31/12/2013) went into Castelfranco Piandiscò (M322).
        Caso{"MatchPlaceMergedIntoTheNamedOne",
             {"confronta", "RSSMRA70A01C112G", "ROSSI", "MARIO", "M", "01/01/1970",
              "CASTELFRANCO PIANDISCÒ"},
             0,
             "sì\n",
             ""},
        Caso{"MatchNamedPlaceCodeNotYetInUse",
             {"confronta", "RSSMRA70A01M322Y", "ROSSI", "MARIO", "M", "01/01/1970",
              "CASTELFRANCO PIANDISCÒ"},
             1,
             "no: luogo di nascita\n",
             "avviso: il codice M322 è in uso dal 01/01/2014\n"},
        Caso{"MatchPlaceCodeGiven",
             {"confronta", "RSSMRA80A01Z404R", "Rossi", "Mario", "M", "01/01/1980", "Z404"},
             0,
             "sì\n",
             ""},
        Caso{"MatchNameAndSexDiffer",
             {"confronta", "RSSMRA80A01H501U", "Rossi", "Anna", "F", "01/01/1980", "Roma"},
             1,
             "no: nome, sesso\n",
             ""},
        Caso{"MatchEveryPartDiffers",
             {"confronta", "RSSMRA80A01H501X", "Verdi", "Anna", "F", "02/03/1981", "Milano"},
             1,
             "no: cognome, nome, data di nascita, sesso, luogo di nascita, "
             "carattere di controllo\n",
             ""},
        // SAN TEODORO is I328 in Messina and I329 in Sardinia: the name alone has both.
        Caso{"MatchNameOfSeveralPlaces",
             {"confronta", "RSSMRA80A01I328K", "Rossi", "Mario", "M", "01/01/1980", "San Teodoro"},
             0,
             "sì\n",
             ""},
        Caso{"MatchProvinceLimitsThePlace",
             {"confronta", "RSSMRA80A01I328K", "Rossi", "Mario", "M", "01/01/1980",
              "San Teodoro (SS)"},
             1,
             "no: luogo di nascita\n",
             ""},
        Caso{"MatchIncompleteCode",
             {"confronta", "RSSMRA80A01H501", "Rossi", "Mario", "M", "01/01/1980", "Roma"},
             2,
             "",
             "Il codice fiscale deve essere di 16 caratteri.\n"},
        Caso{"MatchRefusedDate",
             {"confronta", "RSSMRA80A01H501U", "Rossi", "Mario", "M", "29/02/1900", "Roma"},
             2,
             "",
             "Data non valida\n"},
        Caso{"MatchUnknownPlace",
             {"confronta", "RSSMRA80A01H501U", "Rossi", "Mario", "M", "01/01/1980", "Atlantide"},
             2,
             "",
             "Selezionare il Luogo di Nascita!\n"},
        Caso{"MatchMissingArgument",
             {"confronta", "RSSMRA80A01H501U", "Rossi", "Mario", "M", "01/01/1980"},
             2,
             "",
             "quadrix-cf: confronta vuole CODICE COGNOME NOME SESSO DATA LUOGO\n"
             "Provare 'quadrix-cf --help'.\n"}),
    [](const testing::TestParamInfo<Caso>& caso) { return caso.param.nome; });

// Help and version are not errors: status 0, with the text on standard output. rfind with position
// 0 returns 0 only when the version text starts with the program name and a blank.
TEST(Compagno, HelpAndVersionGoToStandardOutput) {
    const Risultato aiuto = Esegui({"--help"});
    EXPECT_EQ(aiuto.stato, 0);
    EXPECT_NE(aiuto.out.find("quadrix-cf calcola COGNOME NOME SESSO DATA LUOGO"),
              std::string::npos);
    const Risultato versione = Esegui({"--version"});
    EXPECT_EQ(versione.stato, 0);
    EXPECT_EQ(versione.out.rfind("quadrix-cf ", 0), 0u);
}

// The other names of the columns, as --help, the manual page and the README give them:
// the text between `da` and `a`, split at `;`, `,` and `/`, with roff's and Markdown's
// marks dropped.
std::vector<std::string> NomiScritti(const std::string& testo, const std::string& da,
                                     const std::string& a) {
    // Only the first `da` and the first `a` after it count; if either is missing the list is
    // empty, which the caller treats as a failure.
    const std::size_t inizio = testo.find(da);
    if (inizio == std::string::npos) return {};
    const std::size_t fine = testo.find(a, inizio + da.size());
    if (fine == std::string::npos) return {};
    std::string parte = testo.substr(inizio + da.size(), fine - inizio - da.size());
    // The roff font requests are removed wherever they occur in the span, before splitting, so
    // they never stick to a name.
    for (const std::string segno : {".BR ", ".B "})
        for (std::size_t i; (i = parte.find(segno)) != std::string::npos;) parte.erase(i, 4);
    // The list starts with one empty name, and each ';', ',' or '/' opens a new one. So "a;;b"
    // leaves an empty entry, which the cleanup below drops.
    std::vector<std::string> nomi(1);
    for (char c : parte) {
        if (c == ';' || c == ',' || c == '/') {
            nomi.emplace_back();
        } else if (c == '\n' || c == ' ') {
            if (!nomi.back().empty() && nomi.back().back() != ' ') nomi.back() += ' ';
        } else if (c != '"' && c != '`') {
            nomi.back() += c;
        }
    }
    std::vector<std::string> puliti;
    // Trailing blanks and dots go, so the last name of a sentence comes out clean. For example,
    // the span " cf; codice fiscale/CF.\n" gives "cf", "codice fiscale" and "CF".
    for (std::string n : nomi) {
        while (!n.empty() && (n.back() == ' ' || n.back() == '.')) n.pop_back();
        if (!n.empty()) puliti.push_back(n);
    }
    return puliti;
}

// A name as the table of column names holds it: capitals, without blanks, underscores or
// dots.
std::string Chiave(std::string_view nome) {
    // For example, "codice fiscale" and "Codice_Fiscale" both become CODICEFISCALE. The cast to
    // unsigned char keeps bytes above 127 from reaching toupper as negative values, which it does
    // not accept.
    std::string chiave;
    for (char c : nome)
        if (c != ' ' && c != '_' && c != '.')
            chiave += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return chiave;
}

// Every name the companion takes for a column is in --help, the manual page and the
// README, and every name they give is one it takes, for that column.
TEST(Compagno, TheColumnNamesTakenAreTheOnesDocumented) {
    // QUADRIX_SOURCE_DIR is defined outside this file. The manual page template and the README are
    // read from the source tree, so the test checks what will be shipped.
    const std::string sorgenti = QUADRIX_SOURCE_DIR;
    const struct {
        const char* documento;
        std::string testo, da, a;
    } documenti[] = {
        {"--help", Esegui({"--help"}).out, "forme consuete:", "L'intestazione"},
        {"quadrix-cf.1", LeggiFile(sorgenti + "/share/man/quadrix-cf.1.in"),
         "forme consuete:", "L'intestazione"},
        {"README.md", LeggiFile(sorgenti + "/README.md"), "as aliases:", "The header is"},
    };
    // tabella holds every name of the table, own names and other names alike, in the stored key
    // form.
    std::set<std::string> tabella;
    for (const elenchi::NomeColonna& n : elenchi::NomiColonne())
        tabella.insert(std::string(n.nome));
    for (const auto& d : documenti) {
        const std::vector<std::string> nomi = NomiScritti(d.testo, d.da, d.a);
        // An empty list means a marker string was not found. Stopping here keeps the set
        // comparison below from blaming every name.
        ASSERT_FALSE(nomi.empty()) << d.documento << " lists no column names";
        // The columns' own names are documented with the columns each work reads.
        std::set<std::string> scritti;
        // Every Colonna value from 0 through PartitaIva adds its own name's key. The documents
        // list only the other names, so without these keys the sets could never be equal.
        for (int c = 0; c <= static_cast<int>(elenchi::Colonna::PartitaIva); ++c)
            scritti.insert(Chiave(elenchi::NomeDiColonna(static_cast<elenchi::Colonna>(c))));
        for (const std::string& nome : nomi) {
            // Every documented name must be taken by ColonnaDaNome; the document and the name are
            // printed when one is not.
            const auto colonna = elenchi::ColonnaDaNome(nome, true);
            EXPECT_TRUE(colonna.has_value()) << d.documento << ": \"" << nome << "\"";
            // The table entry whose stored name equals the key of the written name, so case,
            // blanks, underscores and dots in the documents do not matter.
            const auto voce =
                std::find_if(elenchi::NomiColonne().begin(), elenchi::NomiColonne().end(),
                             [&](const elenchi::NomeColonna& n) { return n.nome == Chiave(nome); });
            // The column is compared only when both lookups succeed. A failed lookup is already
            // reported above, and dereferencing the empty optional or the end iterator would be
            // invalid.
            if (colonna && voce != elenchi::NomiColonne().end()) {
                EXPECT_EQ(voce->colonna, *colonna) << d.documento << ": \"" << nome << "\"";
            }
            scritti.insert(Chiave(nome));
        }
        // The sets are equal only if the check holds both ways. A table name in no document, or a
        // documented name missing from the table, shows up as a difference.
        EXPECT_EQ(scritti, tabella) << d.documento;
    }
}

// A command whose answer cannot be written has failed, whatever the answer was.
TEST(Compagno, EveryCommandFailsWhenItsOutputCannotBeWritten) {
    // One command of each kind, including a check that finds an error and a batch from standard
    // input, so the failure must not depend on the answer's own status.
    const std::vector<std::vector<std::string>> comandi = {
        {"calcola", "Rossi", "Mario", "M", "01/01/1980", "Roma"},
        {"controlla", "RSSMRA80A01H501U"},
        {"controlla", "RSSMRA80A01H501X"},
        {"piva", "00743110157"},
        {"luogo", "H501"},
        {"--help"},
        {"--version"},
        {"piva", "--csv"},
    };
    // Piena and Chiusa give a standard output that is full and one that is closed; every command
    // must exit 1 under both.
    for (const Uscita uscita : {Uscita::Piena, Uscita::Chiusa}) {
        for (const auto& argomenti : comandi) {
            // The CSV text is the one the piva --csv batch needs; one call shape serves every
            // command.
            const Risultato r = Esegui(argomenti, "partita_iva\n00743110157\n", uscita);
            EXPECT_EQ(r.stato, 1) << argomenti[0] << " " << argomenti.back();
            EXPECT_NE(r.err.find("quadrix-cf: Errore di scrittura"), std::string::npos)
                << argomenti[0] << " " << argomenti.back() << ": " << r.err;
            // find and rfind meet at the same position only when the words occur once, so a
            // message written twice fails here.
            EXPECT_EQ(r.err.find("Errore di scrittura"), r.err.rfind("Errore di scrittura"))
                << "told once: " << r.err;
        }
    }
}

// Results of a list that cannot be written: to standard output (full, or closed), into a
// file of each format that grows beyond what may be written (RLIMIT_FSIZE), or into a
// folder that is not there; read from a CSV, a workbook, standard input. Each is told
// once, the command fails, and nothing is left in the output's folder.
TEST(Compagno, ListResultsThatCannotBeWrittenAreToldOnce) {
    // The folder is removed first, so files from an earlier run cannot make the emptiness check
    // below fail.
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "elenco-pieno";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "uscite");
    std::string input = "Cognome;Nome;Sesso;Data di nascita;Luogo di nascita\n";
    // 20000 rows, every third one (i = 0, 3, 6, …) the refused row "R;M;M;1;X". The outputs mix
    // codes and error messages and are far larger than the file-size limit.
    for (int i = 0; i < 20000; ++i)
        input += i % 3 ? "Rossi;Mario;M;01/01/80;Roma\n" : "R;M;M;1;X\n";
    const std::string csv = (dir / "persone.csv").string();
    std::ofstream(csv, std::ios::binary) << input;
    const std::string xlsx = (dir / "persone.xlsx").string();
    // The companion itself turns the CSV into the workbook input. The next assertion makes sure
    // even that file exceeds the limit, so every limited case must hit it.
    ASSERT_EQ(Esegui({"calcola", "--elenco", csv, "-o", xlsx}).stato, 0);
    // 32 KiB. With 20000 rows each output is many times larger, so a limited write always fails
    // part way.
    constexpr rlim_t kLimite = 32 * 1024;  // far less than any of the outputs
    ASSERT_GT(std::filesystem::file_size(xlsx), kLimite);

    const std::string uscite = (dir / "uscite").string();
    const std::string assente = (dir / "assente").string();
    // The expected message for a failed write to standard output, worded through TestoErrore, so
    // the test follows the same table of texts as the program.
    const auto scrittura = [](int errore) {
        return "quadrix-cf: Errore di scrittura: " + TestoErrore(errore) + "\n";
    };
    // The expected message when the output file cannot be created because its folder does not
    // exist; it ends with the text for ENOENT.
    const auto creazione = [&](const std::string& cartella) {
        return "quadrix-cf: impossibile creare il file di uscita nella cartella «" + cartella +
               "»: " + TestoErrore(ENOENT) + "\n";
    };
    // One way of failing: where the rows come from, where they go, what standard output is,
    // whether the file-size limit applies, and the exact standard error.
    const struct {
        const char* nome;
        std::string ingresso;  // "-": standard input
        std::string uscita;    // -o; empty: standard output
        Uscita standard;
        bool limitato;  // under RLIMIT_FSIZE
        std::string err;
    } casi[] = {
        {"CSV to a full stdout", csv, "", Uscita::Piena, false, scrittura(ENOSPC)},
        {"CSV to a closed stdout", csv, "", Uscita::Chiusa, false, scrittura(EBADF)},
        {"stdin to a full stdout", "-", "", Uscita::Piena, false, scrittura(ENOSPC)},
        {"workbook to a full stdout", xlsx, "", Uscita::Piena, false, scrittura(ENOSPC)},
        {"workbook to a closed stdout", xlsx, "", Uscita::Chiusa, false, scrittura(EBADF)},
        {"CSV into a .csv too large", csv, uscite + "/esito.csv", Uscita::File, true,
         "quadrix-cf: " + uscite + "/esito.csv: Errore di scrittura: " + TestoErrore(EFBIG) + "\n"},
        {"stdin into a .csv too large", "-", uscite + "/esito.csv", Uscita::File, true,
         "quadrix-cf: " + uscite + "/esito.csv: Errore di scrittura: " + TestoErrore(EFBIG) + "\n"},
        {"workbook into a .csv too large", xlsx, uscite + "/esito.csv", Uscita::File, true,
         "quadrix-cf: " + uscite + "/esito.csv: Errore di scrittura: " + TestoErrore(EFBIG) + "\n"},
        {"CSV into a .xlsx too large", csv, uscite + "/esito.xlsx", Uscita::File, true,
         "quadrix-cf: impossibile scrivere «" + uscite + "/esito.xlsx»: " + TestoErrore(EFBIG) +
             "\n"},
        {"CSV into a .ods too large", csv, uscite + "/esito.ods", Uscita::File, true,
         "quadrix-cf: impossibile scrivere «" + uscite + "/esito.ods»: " + TestoErrore(EFBIG) +
             "\n"},
        {"workbook into a .ods too large", xlsx, uscite + "/esito.ods", Uscita::File, true,
         "quadrix-cf: impossibile scrivere «" + uscite + "/esito.ods»: " + TestoErrore(EFBIG) +
             "\n"},
        {"CSV into a missing folder", csv, assente + "/esito.csv", Uscita::File, false,
         creazione(assente)},
        {"stdin into a missing folder", "-", assente + "/esito.csv", Uscita::File, false,
         creazione(assente)},
        {"CSV into a .xlsx in a missing folder", csv, assente + "/esito.xlsx", Uscita::File, false,
         creazione(assente)},
        {"workbook into a .ods in a missing folder", xlsx, assente + "/esito.ods", Uscita::File,
         false, creazione(assente)},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The input path is added only when it is not "-", and -o only when an output path is
        // given, so the standard-output cases run with no -o at all.
        std::vector<std::string> argomenti{"calcola", "--csv"};
        if (c.ingresso != "-") argomenti.push_back(c.ingresso);
        if (!c.uscita.empty()) argomenti.insert(argomenti.end(), {"-o", c.uscita});
        // Standard input gets the CSV text only in the "-" cases. The size limit is passed only to
        // limited cases, with 0 for the others.
        const Risultato r = EseguiProgramma(QUADRIX_CF, argomenti, c.ingresso == "-" ? input : "",
                                            c.standard, "", c.limitato ? kLimite : 0);
        EXPECT_EQ(r.stato, 1);
        // The whole of standard error is compared, so a second or extra message fails the case.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        // A partly written .csv, .xlsx or .ods must be removed, so the output folder is empty
        // after every case.
        EXPECT_TRUE(std::filesystem::is_empty(uscite)) << "a file left behind";
        // The missing folder must not be created along the way.
        EXPECT_FALSE(std::filesystem::exists(assente));
    }
}

TEST(Compagno, CheckDecodesValidCodes) {
    // The day 41 is 1 plus 40 for a woman, so the code decodes as sex F born on 01/01/80.
    const Risultato r = Esegui({"controlla", "RSSMRA80A41H501Y"});
    EXPECT_EQ(r.stato, 0);
    EXPECT_EQ(r.out, "valido\nsesso: F\ndata di nascita: 01/01/80\nluogo di nascita: ROMA (RM)\n");
    // The spaced display form, with letters in place of its last digits, must also be valid.
    const Risultato omocodice = Esegui({"controlla", "RSS MRA 80A01 H50MM"});
    EXPECT_EQ(omocodice.stato, 0) << omocodice.out;
}

TEST(Compagno, BatchOfVatNumbersKeepsInputColumnsAndOrder) {
    // The quoted "1234567890" comes back without quotes because it needs none. The empty field of
    // row 3 gives the message for nothing entered, and each row keeps its id in place.
    const Risultato r = Esegui(
        {"piva", "--csv"}, "id,partita_iva\n1,00743110157\n2,\"1234567890\"\n3,\n4,12345678901\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "id,partita_iva,valida,messaggio,avviso\n"
              "1,00743110157,1,Partita IVA formalmente corretta,\n"
              "2,1234567890,0,La Partita I.V.A. deve essere di 11 caratteri.,\n"
              "3,,0,Nessuna Partita I.V.A. immessa,\n"
              "4,12345678901,0,Partita IVA non corretta,\n");
}

TEST(Compagno, BatchOfCodesReportsEveryRow) {
    // The third code is cut short: its decoded columns stay empty and the refusal goes into
    // errori. The multi-line error of the second row is joined with " | " into one quoted field.
    const Risultato r = Esegui({"controlla", "--csv"},
                               "codice_fiscale\nRSSMRA80A01H501U\nRSSMRA80A01H501X\nRSSMRA80\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "codice_fiscale,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
              "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
              "RSSMRA80A01H501U,1,M,01/01/80,H501,ROMA,RM,,,,\n"
              "RSSMRA80A01H501X,0,M,01/01/80,H501,ROMA,RM,"
              "\"ERRORI in: RSSMRA80A01H501X | - Il carattere di controllo, in  | "
              "  posizione n° 16, è errato! |   Dovrebbe essere: U\",,,\n"
              "RSSMRA80,0,,,,,,Il codice fiscale deve essere di 16 caratteri.,,,\n");
}

// Each row is checked with its own fields, quoted ones too, whatever the row after it.
TEST(Compagno, BatchChecksEachRowWithItsOwnFields) {
    // Quoted codes must be unquoted before they are checked. The F205 row in between is a woman's
    // code of another place, so a value carried over from a neighbouring row would show.
    const Risultato r =
        Esegui({"controlla", "--csv"},
               "codice_fiscale,n\n\"RSSMRA80A01H501U\",\"a\"\n\"RSSMRA80A41F205B\",\"b\"\n"
               "RSSMRA80A01H501X,c\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "codice_fiscale,n,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
              "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
              "RSSMRA80A01H501U,a,1,M,01/01/80,H501,ROMA,RM,,,,\n"
              "RSSMRA80A41F205B,b,1,F,01/01/80,F205,MILANO,MI,,,,\n"
              "RSSMRA80A01H501X,c,0,M,01/01/80,H501,ROMA,RM,"
              "\"ERRORI in: RSSMRA80A01H501X | - Il carattere di controllo, in  | "
              "  posizione n° 16, è errato! |   Dovrebbe essere: U\",,,\n");
}

// A file of exactly 1 MiB whose last record holds a quoted line break and has no final
// line end once made the reader run past its buffer and loop for ever.
TEST(Compagno, BatchReadsTheLastQuotedRecordOfAFileOfOneMebibyte) {
    // The last record is 13 bytes: a quoted field with a line break inside, then ",9", and no line
    // end after it.
    const std::string ultimo = "\"1234\n5678\",9";
    std::string input = "partita_iva,id\n";
    std::size_t righe = 0;
    // Each plain row is 14 bytes ("00743110157,1\n"). Rows are added while one more still leaves
    // room for a line end and the 13-byte last record within 1 MiB.
    for (; input.size() + 14 + 1 + ultimo.size() <= (1u << 20); ++righe) input += "00743110157,1\n";
    // The bytes left over become a single row of 1s, sized so that the rows, that row, its line
    // end and the last record come to exactly 1048576 bytes.
    input.append((1u << 20) - input.size() - ultimo.size() - 1, '1');
    input += "\n" + ultimo;
    ASSERT_EQ(input.size(), 1u << 20);
    const std::string percorso = testing::TempDir() + "mebibyte.csv";
    std::ofstream(percorso, std::ios::binary) << input;
    const Risultato r = Esegui({"piva", "--csv", percorso});
    std::remove(percorso.c_str());
    EXPECT_EQ(r.stato, 0) << r.err;
    // The output lines are the header, the plain rows, the row of 1s, and two for the last record,
    // whose quoted field keeps its own line break.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), righe + 4) << "header, rows, 1s, last";
    const std::string fine = "\"1234\n5678\",9,0,La Partita I.V.A. deve essere di 11 caratteri.,\n";
    EXPECT_TRUE(r.out.ends_with(fine)) << r.out.substr(r.out.size() - 200);
}

// A quoted field left open would swallow the rest of the file: the rows before it are
// written and the batch fails, naming the line where the field began.
TEST(Compagno, BatchStopsAtAQuoteLeftOpen) {
    const Risultato r =
        Esegui({"piva", "--csv"}, "id,partita_iva\n1,00743110157\n2,\"123\n3,00743110157\n4,1\n");
    EXPECT_EQ(r.stato, 1);
    EXPECT_EQ(r.out,
              "id,partita_iva,valida,messaggio,avviso\n1,00743110157,1,Partita IVA formalmente "
              "corretta,\n");
    EXPECT_EQ(r.err, "quadrix-cf: Errore nel CSV alla riga 3: virgolette aperte e mai chiuse\n");
}

// Nothing of a record is lost or changed on its way: a quote inside a plain field, a CR
// inside quotes, fields beyond the header's.
TEST(Compagno, BatchKeepsEveryFieldAsItCame) {
    // Row 1 has a quote inside a plain field: it is kept, and on output the field is quoted with
    // the quote doubled. Row 2's CR inside quotes stays in the value, which makes the number
    // invalid. Row 3's fields beyond the header follow the added columns. Row 4 has no partita_iva
    // field and counts as empty.
    const Risultato r = Esegui({"piva", "--csv"},
                               "id,partita_iva\n"
                               "1,1234\"5678903\n"
                               "2,\"00743110157\r\"\n"
                               "3,00743110157,x,\"y,z\",\n"
                               "4\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "id,partita_iva,valida,messaggio,avviso\n"
              "1,\"1234\"\"5678903\",0,Partita IVA non corretta,\n"
              "2,\"00743110157\r\",0,Partita IVA non corretta,\n"
              "3,00743110157,1,Partita IVA formalmente corretta,,x,\"y,z\",\n"
              "4,,0,Nessuna Partita I.V.A. immessa,\n");
}

// A failed read is said as such, never as a missing header, and fails the batch.
TEST(Compagno, BatchReportsReadErrors) {
    // ingresso is what standard input is made of for the run: "/tmp" is a folder, and "-" is the
    // case whose name says the input is closed.
    const struct {
        const char* nome;
        std::vector<std::string> argomenti;
        std::string ingresso;
        std::string messaggio;
    } casi[] = {
        {"a folder as standard input",
         {"piva", "--csv"},
         "/tmp",
         "quadrix-cf: Errore di lettura: è una cartella\n"},
        {"standard input closed",
         {"piva", "--csv"},
         "-",
         "quadrix-cf: Errore di lettura: descrittore di file non valido\n"},
        {"a file that cannot be read",
         {"piva", "--csv", "/proc/self/mem"},
         "",
         "quadrix-cf: Errore di lettura: "},
    };
    for (const auto& c : casi) {
        const Risultato r = EseguiProgramma(QUADRIX_CF, c.argomenti, "", Uscita::File, c.ingresso);
        EXPECT_EQ(r.stato, 1) << c.nome;
        EXPECT_EQ(r.out, "") << c.nome;
        // Only the start of the message is compared, because the reason for the third case is not
        // fixed by the test.
        EXPECT_EQ(r.err.rfind(c.messaggio, 0), 0u) << c.nome << ": " << r.err;
    }
}

// What an Italian spreadsheet saves as CSV: semicolons, Windows-1252, CR LF, a
// typographic apostrophe. It comes back computed in the same dialect, accents intact.
TEST(Compagno, BatchAnswersAnItalianSpreadsheetInItsOwnDialect) {
    // Bytes that are not UTF-8 make the list read as Windows-1252. The output keeps the
    // semicolons, CR LF and those bytes unchanged, and the error text comes out in the same code
    // page, with \xE8 for è.
    const Risultato r = Esegui({"calcola", "--csv"},
                               "cognome;nome;sesso;data_nascita;luogo\r\n"
                               "D\x92"
                               "Amico;Nicol\xD2;M;01/01/1980;Roma\r\n"
                               "R;Mario;M;01/01/80;Agli\xC8\r\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "cognome;nome;sesso;data_nascita;luogo;codice_fiscale;errore;avviso\r\n"
              "D\x92"
              "Amico;Nicol\xD2;M;01/01/1980;Roma;DMCNCL80A01H501P;;cognome letto come D'AMICO\r\n"
              "R;Mario;M;01/01/80;Agli\xC8;;Il Cognome non \xE8 valido.;\r\n");
}

// UTF-8 with a byte-order mark before a quoted header: the output keeps the mark and
// the encoding; every typographic apostrophe counts as the apostrophe.
TEST(Compagno, BatchKeepsAByteOrderMarkAndReadsEveryApostrophe) {
    // The mark must not be taken as part of the first column name, and it is written back at the
    // start of the output. Four different apostrophe signs all give D'AMICO and the same code.
    const Risultato r = Esegui({"calcola", "--csv"},
                               "\xEF\xBB\xBF\"cognome\";\"nome\";sesso;data_nascita;luogo\n"
                               "D’Amico;Nicolò;M;01/01/1980;Roma\n"
                               "D‘Amico;Nicolò;M;01/01/1980;Roma\n"
                               "D´Amico;Nicolò;M;01/01/1980;Roma\n"
                               "D`Amico;Nicolò;M;01/01/1980;Roma\n"
                               "R;Mario;M;01/01/80;Roma\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "\xEF\xBB\xBF"
              "cognome;nome;sesso;data_nascita;luogo;codice_fiscale;errore;avviso\n"
              "D’Amico;Nicolò;M;01/01/1980;Roma;DMCNCL80A01H501P;;cognome letto come D'AMICO\n"
              "D‘Amico;Nicolò;M;01/01/1980;Roma;DMCNCL80A01H501P;;cognome letto come D'AMICO\n"
              "D´Amico;Nicolò;M;01/01/1980;Roma;DMCNCL80A01H501P;;cognome letto come D'AMICO\n"
              "D`Amico;Nicolò;M;01/01/1980;Roma;DMCNCL80A01H501P;;cognome letto come D'AMICO\n"
              "R;Mario;M;01/01/80;Roma;;Il Cognome non è valido.;\n");
}

TEST(Compagno, BatchDialectCanBeForced) {
    // With a lone CR ending each line, the output still uses CR LF.
    const Risultato cr = Esegui({"piva", "--csv"}, "partita_iva\r00743110157\r1\r");
    EXPECT_EQ(
        cr.out,
        "partita_iva,valida,messaggio,avviso\r\n00743110157,1,Partita IVA formalmente corretta,\r\n"
        "1,0,La Partita I.V.A. deve essere di 11 caratteri.,\r\n")
        << "lone CR in, CR LF out";
    // With ',' forced, semicolons are ordinary characters, so "id;x" is one column name and "1;2"
    // one value.
    const Risultato virgola =
        Esegui({"piva", "--csv", "--separatore", ","}, "id;x,partita_iva\n1;2,00743110157\n");
    EXPECT_EQ(virgola.out,
              "id;x,partita_iva,valida,messaggio,avviso\n1;2,00743110157,1,Partita IVA formalmente "
              "corretta,\n");
    const Risultato tab =
        Esegui({"piva", "--csv", "--separatore", "tab"}, "partita_iva;id\n00743110157;1\n");
    // With a tab forced, "partita_iva;id" is a single column name, so no partita_iva column is
    // found.
    EXPECT_EQ(tab.stato, 1) << "no column partita_iva when the separator is a tab";
    const std::string nicolo =
        "cognome,nome,sesso,data_nascita,luogo\nRossi,Nicolò,M,01/01/80,Roma\n";
    // Forced UTF-8 reads ò as one letter. Forced Windows-1252 reads its two bytes as two
    // characters and refuses the name, though the bytes are written back unchanged.
    EXPECT_EQ(Esegui({"calcola", "--csv", "--codifica", "utf-8"}, nicolo).out,
              "cognome,nome,sesso,data_nascita,luogo,codice_fiscale,errore,avviso\n"
              "Rossi,Nicolò,M,01/01/80,Roma,RSSNCL80A01H501D,,\n");
    EXPECT_EQ(Esegui({"calcola", "--csv", "--codifica", "windows-1252"}, nicolo).out,
              "cognome,nome,sesso,data_nascita,luogo,codice_fiscale,errore,avviso\n"
              "Rossi,Nicolò,M,01/01/80,Roma,,Il Nome contiene caratteri non validi.,\n")
        << "the two bytes of ò read as two characters";
}

TEST(Compagno, BatchOptionsAreChecked) {
    // A separator outside the accepted ones, an unknown encoding, a thread count of 0, a count
    // with trailing letters, and -j with no value.
    for (const std::vector<std::string>& argomenti :
         std::vector<std::vector<std::string>>{{"piva", "--csv", "--separatore", "|"},
                                               {"piva", "--csv", "--codifica", "latin1"},
                                               {"piva", "--csv", "-j", "0"},
                                               {"piva", "--csv", "-j", "2x"},
                                               {"piva", "--csv", "-j"}}) {
        // Every one is a usage error: status 2, with nothing on standard output.
        const Risultato r = Esegui(argomenti, "partita_iva\n");
        EXPECT_EQ(r.stato, 2) << argomenti[2] << " " << argomenti.back();
        EXPECT_EQ(r.out, "");
    }
}

// Every way of writing the options gives the same batch: values joined or apart, "=",
// options before or after the command and --csv, "--" before the file.
TEST(Compagno, BatchOptionsMayBeWrittenInEveryUsualForm) {
    // A semicolon file: the separator found in it and "--separatore=;" must give the same output.
    const std::string input = "partita_iva;id\n00743110157;1\n";
    const std::string atteso =
        "partita_iva;id;valida;messaggio;avviso\n00743110157;1;1;Partita IVA formalmente "
        "corretta;\n";
    const std::string percorso = testing::TempDir() + "opzioni.csv";
    std::ofstream(percorso, std::ios::binary) << input;
    // The forms tried: joined short values, "=" values, options before the command, options after
    // the file, "--" before the file name, and "-" for standard input with an upper-case encoding
    // name.
    for (const std::vector<std::string>& argomenti : std::vector<std::vector<std::string>>{
             {"piva", "--csv", "-j2", "--separatore=;", percorso},
             {"-j", "2", "--separatore", ";", "piva", "--csv", percorso},
             {"piva", percorso, "--codifica=utf-8", "--csv"},
             {"--csv", "piva", "--", percorso},
             {"piva", "--codifica", "UTF-8", "--csv", "-j1", "--", "-"},
         }) {
        // Only the form ending in "-" gets the CSV on standard input; the others read the file.
        const Risultato r = argomenti.back() == "-" ? Esegui(argomenti, input) : Esegui(argomenti);
        std::string riga;
        // The argument line is rebuilt only to name the failing form in the message.
        for (const std::string& a : argomenti) riga += a + " ";
        EXPECT_EQ(r.stato, 0) << riga << r.err;
        EXPECT_EQ(r.out, atteso) << riga;
    }
    std::remove(percorso.c_str());
}

// What the batch makes of rows that are not plain codes, in every kind of batch: a blank
// line, a header in capitals, refusals and reports on one line, codes with digits among
// their letters, a date with blanks.
TEST(Compagno, BatchAnswersEveryRowOnOneLine) {
    // A command, its input, and the whole standard output expected for it.
    const struct {
        const char* nome;
        const char* comando;
        std::string input;
        std::string out;
    } casi[] = {
        {"blank line", "controlla", "codice_fiscale\nRSSMRA80A01H501U\n\nRSSMRA80A01H501X\n",
         "codice_fiscale,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
         "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
         "RSSMRA80A01H501U,1,M,01/01/80,H501,ROMA,RM,,,,\n"
         ",,,,,,,,,,\n"
         "RSSMRA80A01H501X,0,M,01/01/80,H501,ROMA,RM,"
         "\"ERRORI in: RSSMRA80A01H501X | - Il carattere di controllo, in  | "
         "  posizione n° 16, è errato! |   Dovrebbe essere: U\",,,\n"},
        {"blank lines of several columns, at the end too", "piva",
         "id;partita_iva\r\n\r\n1;00743110157\r\n\r\n",
         "id;partita_iva;valida;messaggio;avviso\r\n;;;;\r\n"
         "1;00743110157;1;Partita IVA formalmente corretta;\r\n;;;;\r\n"},
        {"header names in any case", "piva", "ID, Partita_IVA \n1,00743110157\n",
         "ID, Partita_IVA ,valida,messaggio,avviso\n1,00743110157,1,Partita IVA formalmente "
         "corretta,\n"},
        {"refusal on one line", "controlla", "codice_fiscale\nRSSMRA80 01H501U\n",
         "codice_fiscale,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
         "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
         "RSSMRA80 01H501U,0,,,,,,Sono ammessi solo i  | caratteri da 0 a 9 e  | da A a Z,,,\n"},
        {"digits among the letters, and every digit substituted", "controlla",
         "Codice_Fiscale\n1SSMRA80A01H501M\nRSSMR480A01H501Y\n12345680A01H501U\n"
         "RSSMRAULALMHRLMD\n",
         "Codice_Fiscale,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
         "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
         "1SSMRA80A01H501M,0,,,,,,Il codice fiscale deve essere di 16 caratteri.,,,\n"
         "RSSMR480A01H501Y,0,,,,,,Il codice fiscale deve essere di 16 caratteri.,,,\n"
         "12345680A01H501U,0,,,,,,Il codice fiscale deve essere di 16 caratteri.,,,\n"
         "RSSMRAULALMHRLMD,1,M,01/01/80,H501,ROMA,RM,,,,\n"},
        {"blanks in a date with a four-digit year", "calcola",
         "cognome,nome,sesso,data_nascita,luogo\nRossi,Mario,M, 1/ 1/1980,Roma\n"
         "Rossi,Mario,M,01 /01 / 1980 ,Roma\n",
         "cognome,nome,sesso,data_nascita,luogo,codice_fiscale,errore,avviso\n"
         "Rossi,Mario,M, 1/ 1/1980,Roma,RSSMRA80A01H501U,,\n"
         "Rossi,Mario,M,01 /01 / 1980 ,Roma,RSSMRA80A01H501U,,\n"},
    };
    // Each case runs through the batch and must still succeed, so none of these rows may fail the
    // batch.
    for (const auto& c : casi) {
        const Risultato r = Esegui({c.comando, "--csv"}, c.input);
        EXPECT_EQ(r.stato, 0) << c.nome << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.nome;
    }
}

// Output appended to its own input would grow it for ever: refused before reading, the
// file left as it was.
TEST(Compagno, BatchRefusesToWriteIntoItsInput) {
    const std::string percorso = testing::TempDir() + "se-stesso.csv";
    const std::string input = "partita_iva\n00743110157\n";
    // " >> " appends standard output to the input file, and " 1<> " opens it for reading and
    // writing on descriptor 1; either way the output is the input file.
    for (const char* redirezione : {" >> ", " 1<> "}) {
        // The file is rewritten before each form, so the comparison below is made against the
        // original text.
        std::ofstream(percorso, std::ios::binary) << input;
        const Risultato r = EseguiProgramma(
            "/bin/sh",
            {"-c", std::string(QUADRIX_CF) + " piva --csv " + percorso + redirezione + percorso});
        EXPECT_EQ(r.stato, 1) << redirezione;
        EXPECT_EQ(r.err, "quadrix-cf: " + percorso + ": il file d'ingresso è il file d'uscita\n");
        EXPECT_EQ(LeggiFile(percorso), input) << redirezione;
    }
    // When the file comes through standard input, the message names it "-".
    const Risultato daStdin = EseguiProgramma(
        "/bin/sh",
        {"-c", std::string(QUADRIX_CF) + " piva --csv < " + percorso + " >> " + percorso});
    EXPECT_EQ(daStdin.stato, 1);
    EXPECT_EQ(daStdin.err, "quadrix-cf: -: il file d'ingresso è il file d'uscita\n");
    std::remove(percorso.c_str());
}

// A record has a bound: input without line ends stops at once, and a long quoted field
// stops after the rows before it, naming its line.
TEST(Compagno, BatchStopsAtARecordBeyondOneMebibyte) {
    // /dev/zero never gives a line end, so the first record passes 1 MiB at once and nothing is
    // written, not even a header.
    const Risultato zero = Esegui({"controlla", "--csv", "/dev/zero"});
    EXPECT_EQ(zero.stato, 1);
    EXPECT_EQ(zero.out, "");
    EXPECT_EQ(zero.err,
              "quadrix-cf: Errore nel CSV alla riga 1: record più lungo di 1 MiB; la lettura "
              "si ferma qui\n");

    const std::string input =
        "partita_iva,note\n00743110157,\"a\nb\"\n1,\"" + std::string(3 << 19, 'x') + "\"\n2,\n";
    const Risultato lungo = Esegui({"piva", "--csv"}, input);
    EXPECT_EQ(lungo.stato, 1);
    EXPECT_EQ(lungo.out,
              "partita_iva,note,valida,messaggio,avviso\n"
              "00743110157,\"a\nb\",1,Partita IVA formalmente corretta,\n");
    EXPECT_EQ(lungo.err,
              "quadrix-cf: Errore nel CSV alla riga 4: record più lungo di 1 MiB; la lettura "
              "si ferma qui\n");

    // Just below the bound the record is read.
    const std::string sotto = "partita_iva,note\n1,\"" + std::string((1 << 20) - 8, 'x') + "\"\n";
    const Risultato letto = Esegui({"piva", "--csv"}, sotto);
    EXPECT_EQ(letto.stato, 0) << letto.err;
}

// From a pipe the encoding is chosen on the first block: a later Windows-1252 row is
// not taken for bad letters but said to be no UTF-8, and counted at the end.
TEST(Compagno, BatchTellsRowsThatAreNotInTheEncodingRead) {
    std::string input = "cognome,nome,sesso,data_nascita,luogo\n";
    while (input.size() < (300u << 10)) input += "Rossi,Mario,M,01/01/80,Roma\n";
    input +=
        "Rossi,Nicol\xF2,M,01/01/80,Roma\nRossi,Nicolò,M,01/01/80,Roma\n"
        "Bianchi,\xC8,F,01/01/80,Roma\n";
    const std::string percorso = testing::TempDir() + "tardi.csv";
    std::ofstream(percorso, std::ios::binary) << input;
    const Risultato r = EseguiProgramma(
        "/bin/sh", {"-c", "cat " + percorso + " | " + std::string(QUADRIX_CF) + " calcola --csv"});
    std::remove(percorso.c_str());
    EXPECT_EQ(r.stato, 0) << r.err;
    const std::string errore =
        "La riga non è in UTF-8: per un file in Windows-1252 usare --codifica windows-1252";
    // The row with \xF2 and the row with \xC8 get the same message in errore, while the UTF-8 ò
    // between them is computed normally.
    EXPECT_TRUE(r.out.ends_with("Rossi,Nicol\xF2,M,01/01/80,Roma,," + errore +
                                ",\n"
                                "Rossi,Nicolò,M,01/01/80,Roma,RSSNCL80A01H501D,,\n"
                                "Bianchi,\xC8,F,01/01/80,Roma,," +
                                errore + ",\n"))
        << r.out.substr(r.out.size() - 300);
    // The summary writes thousands with a dot, as Italian does.
    EXPECT_EQ(r.err,
              "quadrix-cf: avviso: 2 righe non sono in UTF-8: per un file in Windows-1252 "
              "usare --codifica windows-1252\n"
              "quadrix-cf: 10.974 righe: 10.972 calcolati, 2 rifiutate, 0 con avvisi\n");
}

// A file that shrank while it was read (its size at the start known) ends in a fragment
// taken for a row: the batch says so and fails.
TEST(Compagno, BatchTellsAnInputThatShrankWhileRead) {
    // The input is 28 bytes. With totale 28 the read matches the size known at the start, and
    // "1234" is an ordinary short row. With totale 38 the read ends 10 bytes early and the batch
    // fails.
    const std::string input = "partita_iva\n00743110157\n1234";
    for (const std::size_t totale : {input.size(), input.size() + 10}) {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(in && out && err);
        std::fputs(input.c_str(), in);
        std::rewind(in);
        const TabellaLocalita nessunLuogo;
        const TabellaValidita nessunaData;
        // The batch is called directly rather than through the program, so the size passed as
        // totale can differ from what the stream holds; empty place tables are enough for these
        // piva rows.
        const LuoghiTabelle tabelle(nessunLuogo, nessunaData, Data{1, 1, 2024});
        const cli::Luoghi& luoghi = tabelle.Luoghi();
        const int esito =
            cli::Batch(cli::TipoBatch::Piva, in, totale, luoghi, 2024, {out, err}, {});
        // Standard error is read back from its temporary file, at most 256 bytes, enough for
        // either expected message.
        std::string messaggi(256, '\0');
        std::rewind(err);
        messaggi.resize(std::fread(messaggi.data(), 1, messaggi.size(), err));
        if (totale == input.size()) {
            EXPECT_EQ(esito, 0) << messaggi;
            EXPECT_EQ(messaggi, "quadrix-cf: 2 righe: 1 corretta, 1 errata, 0 con avvisi\n");
        } else {
            EXPECT_EQ(esito, 1);
            EXPECT_EQ(messaggi, "quadrix-cf: -: il file si è accorciato durante la lettura (" +
                                    std::to_string(input.size()) + " byte letti su " +
                                    std::to_string(totale) +
                                    "): l'ultima riga può essere troncata\n");
        }
        for (std::FILE* f : {in, out, err}) std::fclose(f);
    }
}

// The rows go out in the order they came, byte for byte the same whatever the number of
// threads, over input of several blocks with every kind of row in it.
TEST(Compagno, BatchOutputIsTheSameForEveryNumberOfThreads) {
    std::string input = "id;codice_fiscale\r\n";
    // Seven kinds of row in turn: a valid code, a wrong check character, the spaced form, a quoted
    // code, a short one, a quoted field holding a separator and a CR LF, and an empty field.
    const char* codici[] = {"RSSMRA80A01H501U",
                            "RSSMRA80A01H501X",
                            "RSS MRA 80A01 H501U",
                            "\"RSSMRA80A41H501Y\"",
                            "RSSMRA80",
                            "\"a;\r\nb\"",
                            ""};
    for (int i = 0; i < 150000; ++i) input += std::to_string(i) + ";" + codici[i % 7] + "\r\n";
    const std::string percorso = testing::TempDir() + "codici.csv";
    std::ofstream(percorso, std::ios::binary) << input;
    const Risultato uno = Esegui({"controlla", "--csv", "-j", "1", percorso});
    ASSERT_EQ(uno.stato, 0) << uno.err;
    // The output has 150000 rows, the header, and one extra line for each row with i % 7 == 5,
    // whose quoted field keeps its line break: 150000 / 7 = 21428.
    EXPECT_EQ(std::count(uno.out.begin(), uno.out.end(), '\n'), 150000 + 1 + 150000 / 7);
    for (const char* n : {"2", "3", "7"}) {
        const Risultato r = Esegui({"controlla", "--csv", "-j", n, percorso});
        EXPECT_EQ(r.stato, 0) << r.err;
        // Comparing with == inside EXPECT_TRUE avoids printing two outputs of several megabytes
        // when they differ.
        EXPECT_TRUE(r.out == uno.out) << "-j " << n;
    }
    // The default number of threads must give the same bytes too.
    const Risultato predefinito = Esegui({"controlla", "--csv", percorso});
    EXPECT_TRUE(predefinito.out == uno.out);
    std::remove(percorso.c_str());
}

TEST(Compagno, BatchWithoutItsColumnFails) {
    // A header that names other columns but not codice_fiscale names the missing column.
    const Risultato r = Esegui({"controlla", "--csv"}, "nome\nRSSMRA80A01H501U\n");
    EXPECT_EQ(r.stato, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quadrix-cf: Colonna mancante nell'intestazione CSV: codice_fiscale\n");
    // No record names a column we know: there is no header.
    const Risultato nessuna = Esegui({"controlla", "--csv"}, "codice\nRSSMRA80A01H501U\n");
    // When no row in the first 50 names a known column, a different message says that no header
    // was found.
    EXPECT_EQ(nessuna.stato, 1);
    EXPECT_EQ(nessuna.err,
              "quadrix-cf: nessuna intestazione tra le prime 50 righe: servono le colonne "
              "codice_fiscale\n");
}

// A list with nothing in it is told empty, naming the file, in the same words whatever
// its format, the command and where the results were to go; and no output file is left.
// vuoto.{xlsx,ods} are an empty CSV that LibreOffice 7.4 converted (one empty sheet),
// vuoti.{xlsx,ods} vuoti.fods converted by it (two empty sheets).
TEST(Compagno, AnEmptyListIsToldEmpty) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "elenco-vuoto";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const char* dati = std::getenv("QUADRIX_TEST_DATA");
    ASSERT_NE(dati, nullptr) << "QUADRIX_TEST_DATA is not set: ctest sets it to tests/data";
    const std::filesystem::path fogli = std::filesystem::path(dati) / "fogli";
    const auto csv = [&](const char* nome, const std::string& testo) {
        const std::string p = (dir / nome).string();
        std::ofstream(p, std::ios::binary) << testo;
        return p;
    };
    // Blank lines of every kind: CR LF, LF, blanks only, separators only, and separators with
    // blanks.
    const std::string nulla = csv("nulla.csv", "");
    const std::string bianco = csv("bianco.csv", "\r\n\n  \n,,\n , \n");
    // A byte-order mark with nothing after it counts as an empty file, not as a file of blank
    // lines.
    const std::string bom = csv("bom.csv", "\xEF\xBB\xBF");
    const std::string xlsx = (fogli / "vuoto.xlsx").string(), ods = (fogli / "vuoto.ods").string();
    const std::string xlsx2 = (fogli / "vuoti.xlsx").string();
    const std::string ods2 = (fogli / "vuoti.ods").string();
    const struct {
        const char* nome;
        std::vector<std::string> argomenti;  // after the command
        std::string input;                   // standard input
        std::string err;
    } casi[] = {
        {"empty CSV", {"--elenco", nulla}, "", "quadrix-cf: " + nulla + ": il file è vuoto\n"},
        {"CSV of blank lines",
         {"--elenco", bianco},
         "",
         "quadrix-cf: " + bianco + ": il file è vuoto: ha solo righe vuote\n"},
        {"CSV of a byte-order mark alone",
         {"--csv", bom},
         "",
         "quadrix-cf: " + bom + ": il file è vuoto\n"},
        {"empty standard input", {"--csv"}, "", "quadrix-cf: -: il file è vuoto\n"},
        {"standard input of blank lines",
         {"--csv", "-"},
         "\n\n",
         "quadrix-cf: -: il file è vuoto: ha solo righe vuote\n"},
        {"XLSX of one empty sheet",
         {"--elenco", xlsx},
         "",
         "quadrix-cf: " + xlsx +
             ": nessun foglio ha le colonne richieste (foglio «Sheet1»: vuoto)\n"},
        {"ODS of one empty sheet",
         {"--elenco", ods},
         "",
         "quadrix-cf: " + ods +
             ": nessun foglio ha le colonne richieste (foglio «Sheet1»: vuoto)\n"},
        {"XLSX of two empty sheets",
         {"--elenco", xlsx2},
         "",
         "quadrix-cf: " + xlsx2 +
             ": nessun foglio ha le colonne richieste (foglio «Foglio1»: vuoto; foglio «Foglio2»: "
             "vuoto)\n"},
        {"ODS of two empty sheets",
         {"--elenco", ods2},
         "",
         "quadrix-cf: " + ods2 +
             ": nessun foglio ha le colonne richieste (foglio «Foglio1»: vuoto; foglio «Foglio2»: "
             "vuoto)\n"},
        {"an empty sheet chosen",
         {"--elenco", xlsx2, "--foglio", "2"},
         "",
         "quadrix-cf: " + xlsx2 + ": il foglio «Foglio2» è vuoto\n"},
    };
    const std::string uscita = (dir / "esito").string();
    for (const auto& c : casi) {
        // Each empty input runs under three commands and four destinations: standard output, .csv,
        // .xlsx and .ods. The message must depend on neither.
        for (const char* comando : {"calcola", "controlla", "piva"}) {
            for (const char* formato : {"", ".csv", ".xlsx", ".ods"}) {
                // A case reads standard input when there is no file argument, or when that
                // argument is "-".
                const bool daStdin = c.argomenti.size() < 2 || c.argomenti[1] == "-";
                const std::string_view f = formato;
                if (daStdin && f != "" && f != ".csv") continue;  // read into CSV only
                std::vector<std::string> argomenti{comando};
                argomenti.insert(argomenti.end(), c.argomenti.begin(), c.argomenti.end());
                if (*formato != '\0') argomenti.insert(argomenti.end(), {"-o", uscita + formato});
                const Risultato r = Esegui(argomenti, c.input);
                SCOPED_TRACE(std::string(c.nome) + ", " + comando + " " + formato);
                EXPECT_EQ(r.stato, 1);
                EXPECT_EQ(r.err, c.err);
                EXPECT_EQ(r.out, "");
                // Not even an empty output file may be left.
                EXPECT_FALSE(std::filesystem::exists(uscita + formato));
            }
        }
    }
}

// A title above the header, a blank line under it: they go out as they came, above the
// header, in the input's dialect.
TEST(Compagno, BatchFindsTheHeaderUnderATitle) {
    // The blank line before the title is not written back; the title, the row of empty fields and
    // the header follow in the CR LF of the input. "partita iva", with a blank, is taken as the
    // partita_iva column.
    const Risultato r = Esegui({"piva", "--csv"},
                               "\r\nFornitori 2026;;\r\n;;\r\nragione sociale;partita iva\r\n"
                               "Alfa;00743110157\r\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "Fornitori 2026;;\r\n;;\r\nragione sociale;partita iva;valida;messaggio;avviso\r\n"
              "Alfa;00743110157;1;Partita IVA formalmente corretta;\r\n");
}

// A title without any separator above the header: the separator is the first line's that
// has one, on every path that reads a CSV list; one given is the one taken.
TEST(Compagno, ATitleWithoutASeparatorDoesNotHideTheHeaders) {
    // The title has no separator, and the comma of the note line is inside quotes, so ';' from the
    // header line is the separator taken.
    const std::string input =
        "Elenco fornitori 2026\n\n\"Note: nessuna, per ora\"\nragione sociale;partita iva\n"
        "Alfa;00743110157\n";
    const std::string atteso =
        "Elenco fornitori 2026\n\n\"Note: nessuna, per ora\"\n"
        "ragione sociale;partita iva;valida;messaggio;avviso\n"
        "Alfa;00743110157;1;Partita IVA formalmente corretta;\n";
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "elenco-titolo";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "fornitori.csv").string();
    std::ofstream(file, std::ios::binary) << input;
    const Risultato daStdin = Esegui({"piva", "--csv"}, input);
    EXPECT_EQ(daStdin.stato, 0) << daStdin.err;
    EXPECT_EQ(daStdin.out, atteso);
    const Risultato daFile = Esegui({"piva", "--elenco", file});
    EXPECT_EQ(daFile.stato, 0) << daFile.err;
    EXPECT_EQ(daFile.out, atteso);
    // Through the run over a list, which a workbook's output takes.
    const Risultato inLibro =
        Esegui({"piva", "--elenco", file, "-o", (dir / "esito.ods").string()});
    EXPECT_EQ(inLibro.stato, 0);
    EXPECT_EQ(inLibro.err, "quadrix-cf: 1 riga: 1 corretta, 0 errate, 0 con avvisi\n");
    // Forcing ',' makes the header line a single field, so no header is found within the first 50
    // rows.
    const Risultato virgola = Esegui({"piva", "--csv", "--separatore", ","}, input);
    EXPECT_EQ(virgola.stato, 1);
    EXPECT_EQ(virgola.err,
              "quadrix-cf: nessuna intestazione tra le prime 50 righe: servono le colonne "
              "partita_iva\n");
}

TEST(Compagno, BatchFromAnUnreadableFileFails) {
    const Risultato mancante = Esegui({"piva", "--csv", "/nonexistent/input.csv"});
    EXPECT_EQ(mancante.stato, 1);
    // The message must name the path that could not be opened.
    EXPECT_NE(mancante.err.find("/nonexistent/input.csv"), std::string::npos);
    EXPECT_EQ(Esegui({"piva", "--csv", "/tmp"}).stato, 1) << "a folder";
}

TEST(Compagno, BatchComputationGivesCodeOrFirstLineOfTheMessage) {
    // Row 2 has a quoted place with province and accents, an ISO date and sex F: the day in its
    // code is 45, 5 plus 40. Row 4 has no place field.
    const Risultato r = Esegui({"calcola", "--csv"},
                               "cognome,nome,sesso,data_nascita,luogo\n"
                               "Rossi,Mario,M,01/01/80,Roma\n"
                               "Nicolò,José,F,1980-05-05,\"AGLIÈ (TO)\"\n"
                               "R,Mario,M,01/01/80,Roma\n"
                               "Rossi,Mario,M,01/01/80\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    // The errore column holds only the first line of a refusal: "Il Cognome non è valido." without
    // the line on the minimum length that calcola prints alone.
    EXPECT_EQ(r.out,
              "cognome,nome,sesso,data_nascita,luogo,codice_fiscale,errore,avviso\n"
              "Rossi,Mario,M,01/01/80,Roma,RSSMRA80A01H501U,,\n"
              "Nicolò,José,F,1980-05-05,AGLIÈ (TO),NCLJSO80E45A074T,,\n"
              "R,Mario,M,01/01/80,Roma,,Il Cognome non è valido.,\n"
              "Rossi,Mario,M,01/01/80,,,Selezionare il Luogo di Nascita!,\n");
}

// The companion installed in a tree of folders: it finds its place files beside its
// executable, under ../share/quadrix or in $XDG_DATA_DIRS, never in the working folder;
// found nowhere, it says which folders it searched and finds no place.
struct CasoAlbero {
    const char* nome;
    std::vector<const char*> conDati;  // folders of the tree that get the place files
    // "vuota" is never created, so in those cases $XDG_DATA_DIRS names a folder with nothing in
    // it.
    const char* xdg;                   // $XDG_DATA_DIRS, inside the tree
    bool trova;
};

class Installato : public testing::TestWithParam<CasoAlbero> {};

TEST_P(Installato, FindsItsDataWhereTheyAreInstalled) {
    namespace fs = std::filesystem;
    const CasoAlbero& c = GetParam();
    // mkdtemp replaces the Xs in place, so the string holds the real folder name afterwards.
    std::string modello = (fs::temp_directory_path() / "quadrix-albero-XXXXXX").string();
    ASSERT_NE(mkdtemp(modello.data()), nullptr);
    const fs::path radice = modello;
    fs::create_directories(radice / "prefix/bin");
    fs::create_directories(radice / "lavoro");
    // Only the executable is copied; the place files go only where the case puts them.
    fs::copy_file(QUADRIX_CF, radice / "prefix/bin/quadrix-cf");
    for (const char* cartella : c.conDati) {
        fs::create_directories(radice / cartella);
        // The three place files are copied from the data folder beside the built program.
        for (const char* file : {"WxDllclt0.xde", "WxDllslap.xde", "WxDllclt1.xde"})
            fs::copy_file(fs::path(QUADRIX_CF).parent_path() / "data" / file,
                          radice / cartella / file);
    }

    const char* xdgPrima = std::getenv("XDG_DATA_DIRS");
    // The previous value is restored after the run, so later tests see the same environment.
    const std::string salvato = xdgPrima != nullptr ? xdgPrima : "";
    setenv("XDG_DATA_DIRS", (radice / c.xdg).c_str(), 1);
    const fs::path prima = fs::current_path();
    // The program runs from "lavoro", so the OnlyInTheWorkingFolder case shows that files there
    // are not found.
    fs::current_path(radice / "lavoro");
    const Risultato r = EseguiProgramma((radice / "prefix/bin/quadrix-cf").string(),
                                        {"calcola", "Rossi", "Mario", "M", "01/01/1980", "Roma"});
    fs::current_path(prima);
    if (xdgPrima != nullptr) {
        setenv("XDG_DATA_DIRS", salvato.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_DIRS");
    }

    if (c.trova) {
        EXPECT_EQ(r.stato, 0) << r.err;
        EXPECT_EQ(r.out, "RSSMRA80A01H501U\n");
        EXPECT_EQ(r.err, "");
    } else {
        const std::string b = (radice / "prefix/bin").string();
        EXPECT_EQ(r.stato, 1);
        EXPECT_EQ(r.out, "");
        // The first place file is reported missing in the first folder searched. The list of
        // folders has the executable's folder, its data folder, ../share/quadrix and the one
        // $XDG_DATA_DIRS folder, and no system folders, because $XDG_DATA_DIRS is set.
        EXPECT_EQ(r.err, "quadrix-cf: " + b + "/WxDllclt0.xde: File not found\n" +
                             "quadrix-cf: cartelle dei dati cercate: " + b + ", " + b + "/data, " +
                             (radice / "prefix/share/quadrix").string() + ", " +
                             (radice / c.xdg / "quadrix").string() + "\n");
    }
    fs::remove_all(radice);
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, Installato,
    testing::Values(CasoAlbero{"BesideTheExecutable", {"prefix/bin"}, "vuota", true},
                    CasoAlbero{"InDataLikeTheBuildFolder", {"prefix/bin/data"}, "vuota", true},
                    CasoAlbero{"UnderThePrefixShare", {"prefix/share/quadrix"}, "vuota", true},
                    CasoAlbero{"InAnXdgDataFolder", {"xdg/quadrix"}, "xdg", true},
                    CasoAlbero{"Nowhere", {}, "vuota", false},
                    CasoAlbero{
                        "OnlyInTheWorkingFolder", {"lavoro", "lavoro/data"}, "vuota", false}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// Places in time, on the real data: the place in force at birth and the warning for a code
// that did not exist then are notes; the verdict and the exit status stay.
TEST(Compagno, CheckAddsThePlaceAtBirthOrAWarning) {
    const std::string valido = "valido\nsesso: M\n";
    const struct {
        const char* codice;
        std::string out;
    } casi[] = {
        {"RSSMRA80A01A072N", valido +
                                 "data di nascita: 01/01/80\nluogo di nascita: AGLIANO TERME (AT)\n"
                                 "luogo alla nascita: AGLIANO (AT)\n"},
        {"RSSMRA80A01A005O",
         valido + "data di nascita: 01/01/80\nluogo di nascita: ABBADIA LARIANA (LC)\n"
                  "luogo alla nascita: ABBADIA LARIANA (CO)\n"},
        {"RSSMRA80A01M435L",
         valido + "data di nascita: 01/01/80\nluogo di nascita: UGGIATE CON RONAGO (CO)\n"
                  "avviso: il codice M435 non era in uso alla data di nascita\n"},
        {"RSSMRA80A01H501U", valido + "data di nascita: 01/01/80\nluogo di nascita: ROMA (RM)\n"},
        // 2020 is out of force, 1920 in force: the same place, nothing to add.
        {"RSSMRA20A01A003U",
         valido + "data di nascita: 01/01/20\nluogo di nascita: ABBADIA ALPINA (TO)\n"},
    };
    for (const auto& c : casi) {
        const Risultato r = Esegui({"controlla", c.codice});
        EXPECT_EQ(r.stato, 0) << c.codice;
        EXPECT_EQ(r.out, c.out) << c.codice;
        EXPECT_EQ(r.err, "") << c.codice;
    }
    // A wrong check character together with the warning: status 1, and the warning comes before
    // the error block.
    const Risultato errato = Esegui({"controlla", "RSSMRA80A01M435X"});
    EXPECT_EQ(errato.stato, 1) << "the note changes no verdict";
    EXPECT_NE(
        errato.out.find("avviso: il codice M435 non era in uso alla data di nascita\nERRORI in:"),
        std::string::npos)
        << errato.out;
}

TEST(Compagno, BatchCheckAddsThePlaceAtBirthColumns) {
    // In the batch, the place at birth fills its own two columns and the warning goes into avviso,
    // with status 0 for both rows.
    const Risultato r =
        Esegui({"controlla", "--csv"}, "codice_fiscale\nRSSMRA80A01A005O\nRSSMRA80A01M435L\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "codice_fiscale,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
              "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
              "RSSMRA80A01A005O,1,M,01/01/80,A005,ABBADIA LARIANA,LC,,ABBADIA LARIANA,CO,\n"
              "RSSMRA80A01M435L,1,M,01/01/80,M435,UGGIATE CON RONAGO,CO,,,,"
              "il codice M435 non era in uso alla data di nascita\n");
}

TEST(Compagno, ComputationPrefersThePlaceInForceOnTheBirthDate) {
    // BELLAGIO (CO) is M335 since 2014, A744 before; BELLIZZI is BELLIZZI (SA) M294 since
    // 1990 and was BELLIZZI (AV) A753 until 1934. A name alone takes the place of then.
    const struct {
        const char* data;
        const char* luogo;
        const char* out;
        const char* err;
    } casi[] = {
        {"01/01/1980", "BELLAGIO", "RSSMRA80A01A744E\n", ""},
        {"01/01/80", "BELLAGIO", "RSSMRA80A01A744E\n", ""},  // 2080 is no birth day yet
        {"01/01/2020", "BELLAGIO", "RSSMRA20A01M335V\n", ""},
        {"01/01/1920", "BELLIZZI", "RSSMRA20A01A753P\n", ""},
        // Neither in force: the table's first, with the warning.
        {"01/01/1950", "BELLIZZI", "RSSMRA50A01M294D\n",
         "avviso: il codice M294 non era in uso alla data di nascita\n"},
        {"01/01/1980", "UGGIATE CON RONAGO", "RSSMRA80A01M435L\n",
         "avviso: il codice M435 non era in uso alla data di nascita\n"},
        {"01/01/1980", "M435", "RSSMRA80A01M435L\n",
         "avviso: il codice M435 non era in uso alla data di nascita\n"},
    };
    // Every case has status 0: a warning only adds a line on standard error and never changes the
    // code.
    for (const auto& c : casi) {
        const Risultato r = Esegui({"calcola", "ROSSI", "MARIO", "M", c.data, c.luogo});
        EXPECT_EQ(r.stato, 0) << c.luogo << " " << c.data;
        EXPECT_EQ(r.out, c.out) << c.luogo << " " << c.data;
        EXPECT_EQ(r.err, c.err) << c.luogo << " " << c.data;
    }
    // In a batch the warning goes into the avviso column, and standard error gets no line for it.
    const Risultato csv = Esegui({"calcola", "--csv"},
                                 "cognome,nome,sesso,data_nascita,luogo\n"
                                 "Rossi,Mario,M,1980-01-01,Bellagio\n"
                                 "Rossi,Mario,M,01/01/1980,M435\n");
    EXPECT_EQ(csv.stato, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "cognome,nome,sesso,data_nascita,luogo,codice_fiscale,errore,avviso\n"
              "Rossi,Mario,M,1980-01-01,Bellagio,RSSMRA80A01A744E,,\n"
              "Rossi,Mario,M,01/01/1980,M435,RSSMRA80A01M435L,,"
              "il codice M435 non era in uso alla data di nascita\n");
}

TEST(Compagno, VersionNamesTheDateOfThePlaceData) {
    const Risultato r = Esegui({"--version"});
    EXPECT_EQ(r.stato, 0);
    // The date is written literally, so it must follow any new release of the place data files.
    EXPECT_NE(r.out.find("\ndati dei luoghi al 13/06/2025\n"), std::string::npos) << r.out;
}

// Without the validity file the companion says nothing about dates and chooses as before.
TEST(Compagno, WithoutTheValidityFileEverythingIsAsBefore) {
    // A char array, because mkdtemp writes the real name into the template.
    char cartella[] = "/tmp/quadrix-senza-date-XXXXXX";
    ASSERT_NE(mkdtemp(cartella), nullptr);
    const std::string dir = cartella;
    // The data folder beside the built program: everything up to the last '/' of QUADRIX_CF, plus
    // "/data/".
    const std::string dati =
        std::string(QUADRIX_CF).substr(0, std::string(QUADRIX_CF).rfind('/')) + "/data/";
    mkdir((dir + "/data").c_str(), 0755);
    const auto copia = [](const std::string& da, const std::string& a) {
        std::ifstream in(da, std::ios::binary);
        std::ofstream out(a, std::ios::binary);
        out << in.rdbuf();
    };
    copia(QUADRIX_CF, dir + "/quadrix-cf");
    // The copy made through streams is created without the execute bit, so it is set here before
    // running it.
    chmod((dir + "/quadrix-cf").c_str(), 0755);
    // Only the three place files are copied, and the validity file is left out.
    for (const char* file : {"WxDllclt0.xde", "WxDllslap.xde", "WxDllclt1.xde"})
        copia(dati + file, dir + "/data/" + file);

    const std::string programma = dir + "/quadrix-cf";
    const Risultato controllo = EseguiProgramma(programma, {"controlla", "RSSMRA80A01M435L"});
    EXPECT_EQ(controllo.stato, 0);
    EXPECT_EQ(controllo.out,
              "valido\nsesso: M\ndata di nascita: 01/01/80\n"
              "luogo di nascita: UGGIATE CON RONAGO (CO)\n");
    EXPECT_EQ(controllo.err, "");
    const Risultato calcolo =
        EseguiProgramma(programma, {"calcola", "ROSSI", "MARIO", "M", "01/01/1980", "BELLAGIO"});
    // M335 here, where the date-aware test gives A744: without validity dates, table order
    // decides.
    EXPECT_EQ(calcolo.out, "RSSMRA80A01M335J\n") << "the first BELLAGIO in table order";
    EXPECT_EQ(calcolo.err, "");
    EXPECT_EQ(EseguiProgramma(programma, {"luogo", "H501"}).out, "ROMA (RM) H501\n");
    EXPECT_NE(EseguiProgramma(programma, {"--version"})
                  .out.find("\ndati dei luoghi: date non disponibili\n"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

// A copy of the program in a folder of its own, with the data files a test gives it.
class Installazione {
public:
    // The copy folder for one test. An empty map leaves out the data folder altogether.
    explicit Installazione(const std::map<std::string, std::string>& dati) {
        char modello[] = "/tmp/quadrix-solo-XXXXXX";
        // mkdtemp can fail; throwing stops the test before anything is copied to an unset path.
        if (mkdtemp(modello) == nullptr) throw std::runtime_error("mkdtemp");
        m_cartella = modello;
        // std::filesystem::copy_file copies the permissions too, so unlike the stream copy above
        // no chmod is needed.
        std::filesystem::copy_file(QUADRIX_CF, m_cartella / "quadrix-cf");
        if (dati.empty()) return;
        std::filesystem::create_directory(m_cartella / "data");
        for (const auto& [nome, contenuto] : dati)
            std::ofstream(m_cartella / "data" / nome, std::ios::binary) << contenuto;
    }
    // The folder and everything in it go when the object goes, at the end of each case.
    ~Installazione() { std::filesystem::remove_all(m_cartella); }
    // Copying is forbidden because two copies would remove the same folder twice.
    Installazione(const Installazione&) = delete;
    Installazione& operator=(const Installazione&) = delete;

    Risultato Esegui(const std::vector<std::string>& argomenti,
                     const std::string& input = "") const {
        return EseguiProgramma(m_cartella / "quadrix-cf", argomenti, input);
    }

private:
    std::filesystem::path m_cartella;
};

// The program reads its place files from the folder of its own executable.
TEST(Compagno, WithoutItsDataFilesSaysSoAndStops) {
    // An empty map gives no data folder at all, so the first place file is reported not found.
    const Installazione sola({});
    const Risultato r = sola.Esegui({"calcola", "ROSSI", "MARIO", "M", "01/01/80", "ROMA"});
    EXPECT_EQ(r.stato, 1);
    EXPECT_NE(r.err.find("WxDllclt0.xde: File not found\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// Damaged tables would make every code look invalid: the companion refuses them, names the
// file, and writes nothing.
TEST(Compagno, RefusesDamagedDataFiles) {
    const std::string dati = QUADRIX_DATA_DIR;
    // The real data files are read once, and each case below is built from them.
    const std::string luoghi = LeggiFile(dati + "/WxDllclt0.xde");
    const std::string aggregazioni = LeggiFile(dati + "/WxDllslap.xde");
    const std::string storia = LeggiFile(dati + "/WxDllclt1.xde");
    const std::string validita = LeggiFile(dati + "/WxDllclt2.xde");
    const std::string alias = LeggiFile(dati + "/WxDllclt3.xde");
    std::string inserito = luoghi;
    // One blank inserted at the middle shifts every later byte of the place file.
    inserito.insert(inserito.size() / 2, 1, ' ');
    // The first two alias records swapped: every record whole, the names out of order.
    std::string scambiati = alias;
    std::swap_ranges(scambiati.begin(), scambiati.begin() + 60, scambiati.begin() + 60);
    const struct {
        const char* nome;
        std::map<std::string, std::string> file;
        const char* nominato;
    } casi[] = {
        {"no place file",
         {{"WxDllslap.xde", aggregazioni}, {"WxDllclt1.xde", storia}},
         "WxDllclt0.xde: File not found"},
        {"empty place file",
         {{"WxDllclt0.xde", ""}, {"WxDllslap.xde", aggregazioni}, {"WxDllclt1.xde", storia}},
         "WxDllclt0.xde: file danneggiato o incompleto: WxDllclt0.xde non ha alcun record"},
        {"place file cut short",
         {{"WxDllclt0.xde", luoghi.substr(0, luoghi.size() / 2)},
          {"WxDllslap.xde", aggregazioni},
          {"WxDllclt1.xde", storia}},
         "WxDllclt0.xde: file danneggiato o incompleto: "},
        {"a byte inserted",
         {{"WxDllclt0.xde", inserito}, {"WxDllslap.xde", aggregazioni}, {"WxDllclt1.xde", storia}},
         "WxDllclt0.xde: file danneggiato o incompleto: "},
        {"no history file",
         {{"WxDllclt0.xde", luoghi}, {"WxDllslap.xde", aggregazioni}},
         "WxDllclt1.xde: File not found"},
        {"validity file cut short",
         {{"WxDllclt0.xde", luoghi},
          {"WxDllslap.xde", aggregazioni},
          {"WxDllclt1.xde", storia},
          {"WxDllclt2.xde", validita.substr(0, validita.size() / 2)}},
         "WxDllclt2.xde: file danneggiato o incompleto: "},
        {"alias file cut short",
         {{"WxDllclt0.xde", luoghi},
          {"WxDllslap.xde", aggregazioni},
          {"WxDllclt1.xde", storia},
          {"WxDllclt3.xde", alias.substr(0, alias.size() - 3)}},
         "WxDllclt3.xde: file danneggiato o incompleto: WxDllclt3.xde finisce dentro il record "},
        {"alias file out of order",
         {{"WxDllclt0.xde", luoghi},
          {"WxDllslap.xde", aggregazioni},
          {"WxDllclt1.xde", storia},
          {"WxDllclt3.xde", scambiati}},
         "WxDllclt3.xde: file danneggiato o incompleto: record 2: nome fuori ordine"},
    };
    for (const auto& c : casi) {
        const Installazione installata(c.file);
        // A batch is used, so a refusal must give status 1 and nothing on standard output, not
        // even the header.
        const Risultato r =
            installata.Esegui({"controlla", "--csv"}, "codice_fiscale\nRSSMRA80A01H501U\n");
        EXPECT_EQ(r.stato, 1) << c.nome;
        EXPECT_EQ(r.out, "") << c.nome;
        EXPECT_NE(r.err.find(c.nominato), std::string::npos) << c.nome << ": " << r.err;
    }
    // The three required files alone give a working installation; the validity and alias files may
    // be absent.
    const Installazione intera(
        {{"WxDllclt0.xde", luoghi}, {"WxDllslap.xde", aggregazioni}, {"WxDllclt1.xde", storia}});
    EXPECT_EQ(intera.Esegui({"controlla", "RSSMRA80A01H501U"}).stato, 0) << "the whole files";
}

// The place database of the companion holds the aliases beside the places; without the
// alias file it is whole all the same, with no aliases, also when the manifest names it.
TEST(Compagno, ThePlaceDatabaseHoldsTheAliasesWhenTheFileIsThere) {
    // A fixed date, so the result does not depend on the day the test runs.
    const Data oggi{17, 12, 2026};
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const cli::BancaLuoghi intera(QUADRIX_DATA_DIR, err, oggi);
    EXPECT_TRUE(intera.Integra());
    // The real alias file has more than 400 rows.
    EXPECT_GT(intera.Alias().Righe(), 400u);

    char cartella[] = "/tmp/quadrix-senza-alias-XXXXXX";
    ASSERT_NE(mkdtemp(cartella), nullptr);
    const std::filesystem::path dati = QUADRIX_DATA_DIR;
    // Every file but the alias one is copied, including WxDllsum.txt.
    for (const char* file :
         {"WxDllclt0.xde", "WxDllslap.xde", "WxDllclt1.xde", "WxDllclt2.xde", "WxDllsum.txt"})
        std::filesystem::copy_file(dati / file, std::filesystem::path(cartella) / file);
    const cli::BancaLuoghi senza(cartella, err, oggi);
    EXPECT_TRUE(senza.Integra());
    EXPECT_EQ(senza.Alias().Righe(), 0u);
    // Nothing was written to err, so the missing alias file gives no message.
    EXPECT_EQ(std::ftell(err), 0) << "nothing to say";
    std::fclose(err);
    std::filesystem::remove_all(cartella);
}

// A check whose list names the person too says whether each code is that person's; the
// header is the first row with something in it, its names written as people write them.
TEST(Compagno, BatchChecksEachCodeAgainstItsPerson) {
    // The empty rows before the first row with something in it are not written back. The header
    // names "Codice Fiscale" and "Comune di nascita" are taken as people write them. The last
    // row's unknown place leaves the code valid, puts the place refusal in errori and leaves
    // corrispondenza empty.
    const Risultato r =
        Esegui({"controlla", "--csv"},
               "\r\n;;\r\nCodice Fiscale;Cognome;Nome;Sesso;Data di nascita;Comune di nascita\r\n"
               "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;Roma\r\n"
               "RSSMRA80A01H501U;Verdi;Mario;M;01/01/1980;Roma\r\n"
               "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;Atlantide\r\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "Codice Fiscale;Cognome;Nome;Sesso;Data di nascita;Comune di nascita;valido;sesso;"
              "data_nascita;codice_luogo;luogo;provincia;errori;luogo_alla_nascita;"
              "provincia_alla_nascita;avviso;corrispondenza\r\n"
              "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;Roma;1;M;01/01/80;H501;ROMA;RM;;;;;sì\r\n"
              "RSSMRA80A01H501U;Verdi;Mario;M;01/01/1980;Roma;1;M;01/01/80;H501;ROMA;RM;;;;;"
              "no: cognome\r\n"
              "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;Atlantide;1;M;01/01/80;H501;ROMA;RM;"
              "Selezionare il Luogo di Nascita!;;;;\r\n");
    // Without every person column there is nothing to compare.
    const Risultato solo = Esegui({"controlla", "--csv"}, "cf,cognome\nRSSMRA80A01H501U,Rossi\n");
    EXPECT_EQ(solo.out,
              "cf,cognome,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,"
              "luogo_alla_nascita,provincia_alla_nascita,avviso\n"
              "RSSMRA80A01H501U,Rossi,1,M,01/01/80,H501,ROMA,RM,,,,\n");
}

// --elenco FILE is --csv FILE; -o writes the results into a file of their own, whole or
// not at all, the same for every number of threads.
TEST(Compagno, ListIntoAnOutputFile) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "elenco-uscita";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string input = "Cognome;Nome;Sesso;Data di nascita;Luogo di nascita\n";
    for (int i = 0; i < 20000; ++i)
        input += i % 3 ? "Rossi;Mario;M;01/01/80;Roma\n" : "R;M;M;1;X\n";
    const std::string ingresso = (dir / "persone.csv").string();
    std::ofstream(ingresso, std::ios::binary) << input;

    // The expected text is the batch written to standard output; each output file must hold
    // exactly the same bytes.
    const Risultato atteso = Esegui({"calcola", "--csv", ingresso});
    ASSERT_EQ(atteso.stato, 0) << atteso.err;
    // One thread and four must write the same file.
    for (const char* j : {"1", "4"}) {
        const std::string uscita = (dir / (std::string("esito-") + j + ".csv")).string();
        const Risultato r = Esegui({"calcola", "--elenco", ingresso, "-o", uscita, "-j", j});
        EXPECT_EQ(r.stato, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(LeggiFile(uscita), atteso.out) << "-j " << j;
    }
    // The "--elenco=FILE" form gives the same output as --csv FILE.
    EXPECT_EQ(Esegui({"calcola", "--elenco=" + ingresso}).out, atteso.out);
    const std::string daStdin = (dir / "da-stdin.csv").string();
    const Risultato r = Esegui({"calcola", "--csv", "-o", daStdin}, input);
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(LeggiFile(daStdin), atteso.out) << "standard input into a file";
}

TEST(Compagno, ListFilesThatCannotBeUsed) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "elenco-rifiuti";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A workbook LibreOffice saved in the legacy format, and the start of an XLSX cut off.
    const char* dati = std::getenv("QUADRIX_TEST_DATA");
    ASSERT_NE(dati, nullptr) << "QUADRIX_TEST_DATA is not set: ctest sets it to tests/data; "
                                "set it so to run cli_tests by hand";
    const std::filesystem::path fogli = std::filesystem::path(dati) / "fogli";
    const std::string vecchio = (dir / "vecchio.xls").string();
    std::filesystem::copy_file(fogli / "elenco.xls", vecchio);
    const std::string troncato = (dir / "troncato.xlsx").string();
    std::filesystem::copy_file(fogli / "elenco.xlsx", troncato);
    // Cutting the file to 3000 bytes leaves a damaged ZIP archive.
    std::filesystem::resize_file(troncato, 3000);
    const std::string buono = (dir / "buono.csv").string();
    // A readable list, used for the cases that fail on options or on the output path.
    std::ofstream(buono) << "partita_iva\n00743110157\n";
    const std::string uscita = (dir / "esito.csv").string();
    const struct {
        const char* nome;
        std::vector<std::string> argomenti;
        int stato;
        std::string err;
    } casi[] = {
        {"legacy workbook",
         {"piva", "--elenco", vecchio, "-o", uscita},
         1,
         "quadrix-cf: " + vecchio +
             ": il file è un foglio .xls del vecchio formato: salvarlo come .xlsx, .ods o .csv\n"},
        {"damaged workbook",
         {"piva", "--elenco", troncato, "-o", uscita},
         1,
         "quadrix-cf: " + troncato +
             ": il file non è un archivio ZIP valido (è danneggiato o troncato)\n"},
        {"missing sheet",
         {"piva", "--elenco", (fogli / "elenco.xlsx").string(), "--foglio", "Altro", "-o", uscita},
         1,
         "quadrix-cf: " + (fogli / "elenco.xlsx").string() +
             ": il foglio «Altro» non c'è; i fogli sono «elenco»\n"},
        {"no such file",
         {"piva", "--elenco", (dir / "nessuno.csv").string(), "-o", uscita},
         1,
         "quadrix-cf: " + (dir / "nessuno.csv").string() +
             ": impossibile aprire il file (file o cartella inesistente)\n"},
        {"output is the input",
         {"piva", "--elenco", buono, "-o", buono},
         1,
         "quadrix-cf: " + buono + ": il file d'ingresso è il file d'uscita\n"},
        {"output of no known format",
         {"piva", "--elenco", buono, "-o", "esito.txt"},
         2,
         "quadrix-cf: -o vuole un file .csv, .xlsx oppure .ods\nProvare 'quadrix-cf --help'.\n"},
        {"output without a list",
         {"piva", "-o", uscita, "00743110157"},
         2,
         "quadrix-cf: -o e --foglio valgono con --elenco\nProvare 'quadrix-cf --help'.\n"},
        {"sheet number 0",
         {"piva", "--elenco", buono, "--foglio", "0"},
         2,
         "quadrix-cf: --foglio vuole il nome del foglio o il suo numero da 1\n"
         "Provare 'quadrix-cf --help'.\n"},
        {"two lists",
         {"piva", "--elenco", buono, buono},
         2,
         "quadrix-cf: con --elenco o --csv si legge un solo FILE\nProvare 'quadrix-cf --help'.\n"},
        {"a list for luogo",
         {"luogo", "--elenco", buono},
         2,
         "quadrix-cf: luogo non legge un CSV\nProvare 'quadrix-cf --help'.\n"},
    };
    // Every case fails before anything is written.
    for (const auto& c : casi) {
        const Risultato r = Esegui(c.argomenti);
        EXPECT_EQ(r.stato, c.stato) << c.nome;
        EXPECT_EQ(r.err, c.err) << c.nome;
        EXPECT_EQ(r.out, "") << c.nome;
        EXPECT_FALSE(std::filesystem::exists(uscita)) << c.nome;
        // The folder still holds only the three files made above: no output, and no stray file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3) << c.nome;
    }
}

TEST(Compagno, BatchReadsAFile) {
    const std::string percorso = testing::TempDir() + "piva.csv";
    // The input ends lines with CR LF.
    std::ofstream(percorso) << "partita_iva\r\n00743110157\r\n";
    // The output keeps the input's line ends and the default comma.
    const Risultato r = Esegui({"piva", "--csv", percorso});
    EXPECT_EQ(r.stato, 0);
    EXPECT_EQ(r.out,
              "partita_iva,valida,messaggio,avviso\r\n00743110157,1,Partita IVA formalmente "
              "corretta,\r\n")
        << "the input's line ends";
}

}  // namespace
}  // namespace quadrix::test
