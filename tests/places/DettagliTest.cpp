// SPDX-License-Identifier: EUPL-1.2
// The history lines of the Details command and the rules around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "places/Dettagli.h"

namespace quadrix {
namespace {

using test::Aggregata;
using test::Luogo;
using test::Storia;
using Righe = std::vector<std::string>;

// Converts each expected line from UTF-8 to Windows-1252, the form the results are compared in.
Righe InWin1252(std::initializer_list<const char*> utf8) {
    Righe righe;
    for (const char* r : utf8) righe.push_back(test::W1252(r));
    return righe;
}

// Holds one case of the table below: a label for the failure message, the place row, its history
// record and the expected lines.
struct CasoStoria {
    const char* caso;
    Localita luogo;
    Variazione storia;
    Righe attese;
};

// Covers each variation kind with an empty aggregation table. O gives a line per change (name,
// province, both, or code), and V adds the pointer to the later place but has no code line. A
// names the place it is merged into, and P with no aggregation rows stops at the sentence. A blank
// or other letter gives no lines at all.
TEST(RigheDettagli, TellWhatBecameOfThePlace) {
    // The table is empty, so the P case finds no rows to list.
    const TabellaAggregazioni nessuna;
    const CasoStoria casi[] = {
        {"O, only the name changed", Luogo("ABANO", "PD", "A001", 'O'),
         Storia("ABANO TERME", "PD", "A001"),
         InWin1252({"INFORMAZIONI:", "", "ABANO (PD)", "ha cambiato denominazione in",
                    "ABANO TERME (PD)"})},
        {"O, only the province changed", Luogo("AGLIÈ", "AO", "A074", 'O'),
         Storia("AGLIÈ", "TO", "A074"),
         InWin1252({"INFORMAZIONI:", "", "AGLIÈ (AO)", "ha cambiato provincia in", "AGLIÈ (TO)"})},
        {"O, name and province changed", Luogo("AGLIANO", "AL", "A072", 'O'),
         Storia("AGLIANO TERME", "AT", "A072"),
         InWin1252({"INFORMAZIONI:", "", "AGLIANO (AL)", "ha cambiato denominazione e provincia in",
                    "AGLIANO TERME (AT)"})},
        {"O, only the code changed", Luogo("BRUSASCO CAVAGNOLO", "TO", "B226", 'O'),
         Storia("BRUSASCO CAVAGNOLO", "TO", "B225"),
         InWin1252({"INFORMAZIONI:", "", "BRUSASCO CAVAGNOLO (TO)",
                    "ha cambiato Sigla Fiscale in B225"})},
        {"O, name and code changed", Luogo("BRUSASCO CAVAGNOLO", "TO", "B226", 'O'),
         Storia("BRUSASCO", "TO", "B225"),
         InWin1252({"INFORMAZIONI:", "", "BRUSASCO CAVAGNOLO (TO)", "ha cambiato denominazione in",
                    "BRUSASCO (TO)", "ha inoltre cambiato Sigla Fiscale in B225"})},
        {"O, nothing different", Luogo("ROMA", "RM", "H501", 'O'), Storia("ROMA", "RM", "H501"),
         InWin1252({"INFORMAZIONI:", "", "ROMA (RM)"})},
        {"V, name and province changed", Luogo("CHALLANT", "AO", "C592", 'V'),
         Storia("CHALLANT ST. ANS. ET CHA. ST. VIC.", "TO", "C592"),
         InWin1252(
             {"INFORMAZIONI:", "", "CHALLANT (AO)", "ha cambiato denominazione e provincia in",
              "CHALLANT ST. ANS. ET CHA. ST. VIC. (TO)", "che ha, a sua volta, subito modifiche.",
              "", "Per ulteriori informazioni vedi: ", "CHALLANT ST. ANS. ET CHA. ST. VIC. (TO)"})},
        {"V, code changed only, no line about the code", Luogo("VECCHIO", "TO", "A001", 'V'),
         Storia("VECCHIO", "TO", "A002"),
         InWin1252({"INFORMAZIONI:", "", "VECCHIO (TO)", "che ha, a sua volta, subito modifiche.",
                    "", "Per ulteriori informazioni vedi: ", "VECCHIO (TO)"})},
        {"A", Luogo("ABETONE", "PT", "A012", 'A'), Storia("ABETONE CUTIGLIANO", "PT", "M376"),
         InWin1252({"INFORMAZIONI:", "", "ABETONE (PT)",
                    "è, oggi, aggregata a: ", "ABETONE CUTIGLIANO (PT)"})},
        {"P without aggregation rows", Luogo("ALBANOVA", "CE", "A133", 'P'), Storia("", "", ""),
         InWin1252({"INFORMAZIONI:", "", "ALBANOVA (CE)", "è, oggi, aggregata a: "})},
        {"blank", Luogo("ROMA", "RM", "H501"), Storia("", "", ""), {}},
        {"another letter", Luogo("ROMA", "RM", "H501", 'X'), Storia("ALTRO", "XX", "X000"), {}},
    };
    // The case label in each failure message shows which history went wrong.
    for (const auto& c : casi)
        EXPECT_EQ(RigheDettagli(c.luogo, c.storia, nessuna), c.attese) << c.caso;
}

// Only rows of the apuania place are listed. ALTROVE's row differs from it by code alone, and the
// ALBANOVA and BARI rows differ by name.
TEST(RigheDettagli, PListsEveryAggregationRowWithNamesPaddedTo34) {
    const Localita apuania = Luogo("APUANIA", "MS", "A342", 'P');
    const Localita altra = Luogo("APUANIA", "MS", "A343", 'P');
    const TabellaAggregazioni aggregazioni({
        Aggregata(Luogo("ALBANOVA", "CE", "A133", 'P'), "CASAL DI PRINCIPE", "CE", "B872"),
        Aggregata(apuania, "CARRARA", "MS", "B832"),
        Aggregata(altra, "ALTROVE", "MS", "B000"),
        Aggregata(apuania, "MASSA", "MS", "F023"),
        Aggregata(apuania, "MONTIGNOSO", "MS", "F679"),
        Aggregata(Luogo("BARI", "BA", "A662", 'P'), "BARI", "BA", "A662"),
    });
    // A blank history is enough here, since the listed places come from the aggregation rows.
    const Righe righe = RigheDettagli(apuania, Storia("", "", ""), aggregazioni);
    // Holds thirty-four blanks: padding.substr(7) pads CARRARA's seven letters to 34 before "
    // (MS)".
    const std::string padding = "                                  ";
    EXPECT_EQ(righe,
              (Righe{"INFORMAZIONI:", "", "APUANIA (MS)", test::W1252("è, oggi, aggregata a: "),
                     "CARRARA" + padding.substr(7) + " (MS)", "MASSA" + padding.substr(5) + " (MS)",
                     "MONTIGNOSO" + padding.substr(10) + " (MS)"}));
}

// Row 0 belongs to the Z place but sits before BARI, outside the run of rows that start with Z, so
// only row 2 is found.
TEST(ElencaAggregazioni, ScansOnlyTheRunOfTheKeysInitial) {
    const Localita luogo = Luogo("ZONA", "UD", "Z001", 'P');
    const TabellaAggregazioni aggregazioni({
        Aggregata(luogo, "PRIMA", "UD", "A001"),  // 0: before the run of Z, not scanned
        Aggregata(Luogo("BARI", "BA", "A662", 'P'), "BARI", "BA", "A662"),
        Aggregata(luogo, "SECONDA", "UD", "A002"),
    });
    EXPECT_EQ(ElencaAggregazioni(aggregazioni, luogo.Chiave()).size(), 1u);
    // An empty key, or one starting with an apostrophe, gives no rows.
    EXPECT_TRUE(ElencaAggregazioni(aggregazioni, "").empty());
    EXPECT_TRUE(ElencaAggregazioni(aggregazioni, "'S ZONA").empty());
}

TEST(DettagliDisponibili, ForTheLettersAOPVOrAfterACheckWithErrors) {
    const TabellaLocalita tabella({
        Luogo("A", "AA", "A001", 'A'),
        Luogo("B", "AA", "A002", 'O'),
        Luogo("C", "AA", "A003", 'P'),
        Luogo("D", "AA", "A004", 'V'),
        Luogo("E", "AA", "A005", ' '),
        Luogo("F", "AA", "A006", 'X'),
    });
    // Rows of kind A, O, P or V have details, while a blank or another letter does not.
    const bool attesi[] = {true, true, true, true, false, false};
    for (std::size_t r = 0; r < 6; ++r) {
        EXPECT_EQ(DettagliDisponibili(tabella, r, false), attesi[r]) << "row " << r;
        // After a check with errors, details are offered for any row.
        EXPECT_TRUE(DettagliDisponibili(tabella, r, true)) << "row " << r;
    }
    // On an empty table, row 0 does not exist and the flag alone decides the answer.
    EXPECT_FALSE(DettagliDisponibili(TabellaLocalita(), 0, false)) << "empty table";
    EXPECT_TRUE(DettagliDisponibili(TabellaLocalita(), 0, true));
}

TEST(DecidiDettagli, FollowsTheDecodingFlags) {
    struct Caso {
        const char* caso;
        bool luogoNoto, daAggiungere, errori;
        AzioneDettagli attesa;
    };
    // The first two cases share the same flags and the same answer. Setting errors alone turns
    // Riscrivi into Accoda, clearing daAggiungere then gives SoloMostra, and an unknown place
    // gives SoloMostra.
    const Caso casi[] = {
        {"compute mode", true, true, false, AzioneDettagli::Riscrivi},
        {"check without errors", true, true, false, AzioneDettagli::Riscrivi},
        {"check with errors, first time", true, true, true, AzioneDettagli::Accoda},
        {"check with errors, lines already added", true, false, true, AzioneDettagli::SoloMostra},
        {"place of the code not found", false, true, true, AzioneDettagli::SoloMostra},
    };
    for (const auto& c : casi)
        EXPECT_EQ(DecidiDettagli(c.luogoNoto, c.daAggiungere, c.errori), c.attesa) << c.caso;
}

}  // namespace
}  // namespace quadrix
