// The companion driven from outside: arguments, standard input, files, exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Esegui.h"

namespace quadrix::test {
namespace {

struct Caso {
    const char* nome;
    std::vector<std::string> argomenti;
    int stato;
    std::string out;  // expected standard output, exactly
    std::string err;  // expected standard error, exactly
};

class Comandi : public testing::TestWithParam<Caso> {};

TEST_P(Comandi, PrintTheirResultAndExitStatus) {
    const Caso& c = GetParam();
    const Risultato r = Esegui(c.argomenti);
    EXPECT_EQ(r.stato, c.stato);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

const std::string kR7DaSolo =
    "ERRORI in: RSSMRA80A01H501X\n\n"
    "- Il carattere di controllo, in \n"
    "  posizione n° 16, è errato!\n"
    "  Dovrebbe essere: U\n\n";

INSTANTIATE_TEST_SUITE_P(
    Tabella, Comandi,
    testing::Values(
        Caso{"PivaCorrect", {"piva", "12345678903"}, 0, "Partita IVA formalmente corretta\n", ""},
        Caso{"PivaZeros", {"piva", "00000000000"}, 0, "Partita IVA formalmente corretta\n", ""},
        Caso{"PivaWrongCheckDigit", {"piva", "12345678901"}, 1, "Partita IVA non corretta\n", ""},
        Caso{"PivaTenDigits",
             {"piva", "1234567890"},
             1,
             "La Partita I.V.A. deve essere di 11 caratteri.\n",
             ""},
        Caso{"PivaEmpty", {"piva", ""}, 1, "Nessuna Partita I.V.A. immessa\n", ""},
        Caso{"PivaLetter", {"piva", "1234567890A"}, 1, "Partita IVA non corretta\n", ""},
        Caso{"PivaLeadingBlank", {"piva", " 1234567890"}, 1, "Partita IVA non corretta\n", ""},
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
        Caso{"CheckCharacterOutsideCodePage",
             {"controlla", "RSSMRA80A01H50ČU"},
             2,
             "",
             "Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z\n"},
        Caso{"UnknownCommand", {"stampa"}, 2, "",
             "quadrix-cf: comando sconosciuto\nProvare 'quadrix-cf --help'.\n"},
        Caso{"MissingArguments", {"controlla"}, 2, "",
             "quadrix-cf: controlla vuole un CODICE\nProvare 'quadrix-cf --help'.\n"}),
    [](const testing::TestParamInfo<Caso>& caso) { return caso.param.nome; });

TEST(Compagno, HelpAndVersionGoToStandardOutput) {
    const Risultato aiuto = Esegui({"--help"});
    EXPECT_EQ(aiuto.stato, 0);
    EXPECT_NE(aiuto.out.find("quadrix-cf calcola COGNOME NOME SESSO DATA LUOGO"), std::string::npos);
    const Risultato versione = Esegui({"--version"});
    EXPECT_EQ(versione.stato, 0);
    EXPECT_EQ(versione.out.rfind("quadrix-cf ", 0), 0u);
}

TEST(Compagno, CheckDecodesValidCodes) {
    const Risultato r = Esegui({"controlla", "RSSMRA80A41H501Y"});
    EXPECT_EQ(r.stato, 0);
    EXPECT_EQ(r.out,
              "valido\nsesso: F\ndata di nascita: 01/01/80\nluogo di nascita: ROMA (RM)\n");
    const Risultato omocodice = Esegui({"controlla", "RSS MRA 80A01 H50MM"});
    EXPECT_EQ(omocodice.stato, 0) << omocodice.out;
}

TEST(Compagno, BatchOfVatNumbersKeepsInputColumnsAndOrder) {
    const Risultato r = Esegui({"piva", "--csv"},
                               "id,partita_iva\n1,12345678903\n2,\"1234567890\"\n3,\n4,12345678901\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "id,partita_iva,valida,messaggio\n"
              "1,12345678903,1,Partita IVA formalmente corretta\n"
              "2,1234567890,0,La Partita I.V.A. deve essere di 11 caratteri.\n"
              "3,,0,Nessuna Partita I.V.A. immessa\n"
              "4,12345678901,0,Partita IVA non corretta\n");
}

TEST(Compagno, BatchOfCodesReportsEveryRow) {
    const Risultato r = Esegui({"controlla", "--csv"},
                               "codice_fiscale\nRSSMRA80A01H501U\nRSSMRA80A01H501X\nRSSMRA80\n");
    EXPECT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.out,
              "codice_fiscale,valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori\n"
              "RSSMRA80A01H501U,1,M,01/01/80,H501,ROMA,RM,\n"
              "RSSMRA80A01H501X,0,M,01/01/80,H501,ROMA,RM,"
              "ERRORI in: RSSMRA80A01H501X | - Il carattere di controllo, in  | "
              "  posizione n° 16, è errato! |   Dovrebbe essere: U\n"
              "RSSMRA80,0,,,,,,Il codice fiscale deve essere di 16 caratteri.\n");
}

TEST(Compagno, BatchWithoutItsColumnFails) {
    const Risultato r = Esegui({"controlla", "--csv"}, "codice\nRSSMRA80A01H501U\n");
    EXPECT_EQ(r.stato, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Colonna mancante nell'intestazione CSV: codice_fiscale\n");
    EXPECT_EQ(Esegui({"piva", "--csv"}, "").stato, 1) << "no header at all";
}

TEST(Compagno, BatchFromAnUnreadableFileFails) {
    const Risultato mancante = Esegui({"piva", "--csv", "/nonexistent/input.csv"});
    EXPECT_EQ(mancante.stato, 1);
    EXPECT_NE(mancante.err.find("/nonexistent/input.csv"), std::string::npos);
    EXPECT_EQ(Esegui({"piva", "--csv", "/tmp"}).stato, 1) << "a folder";
}

TEST(Compagno, BatchReadsAFile) {
    const std::string percorso = testing::TempDir() + "piva.csv";
    std::ofstream(percorso) << "partita_iva\r\n00000000000\r\n";
    const Risultato r = Esegui({"piva", "--csv", percorso});
    EXPECT_EQ(r.stato, 0);
    EXPECT_EQ(r.out, "partita_iva,valida,messaggio\n00000000000,1,Partita IVA formalmente corretta\n");
}

}  // namespace
}  // namespace quadrix::test
