// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Colonne.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quadrix::elenchi {
namespace {

// The cases show names matched whatever their case, surrounding spaces, underscores, dots or
// accents. Longer or partial phrases such as "data" or "nome e cognome" match nothing, and neither
// does the empty name.
TEST(NomiDiColonna, UsualNamesAndTheirShortFormsAreKnown) {
    const struct {
        std::string_view nome;
        std::optional<Colonna> colonna;
    } casi[] = {
        {"codice_fiscale", Colonna::CodiceFiscale},
        {"Codice Fiscale", Colonna::CodiceFiscale},
        {" CODICEFISCALE ", Colonna::CodiceFiscale},
        {"C.F.", Colonna::CodiceFiscale},
        {"cf", Colonna::CodiceFiscale},
        {"Cognome", Colonna::Cognome},
        {"NOME", Colonna::Nome},
        {"Sesso", Colonna::Sesso},
        {"data_nascita", Colonna::DataNascita},
        {"Data di nascita", Colonna::DataNascita},
        {"data nascita", Colonna::DataNascita},
        {"Nato il", Colonna::DataNascita},
        {"Luogo di nascita", Colonna::Luogo},
        {"Comune di Nascita", Colonna::Luogo},
        {"luogo_nascita", Colonna::Luogo},
        {"LUOGO", Colonna::Luogo},
        {"partita_iva", Colonna::PartitaIva},
        {"Partita IVA", Colonna::PartitaIva},
        {"P.IVA", Colonna::PartitaIva},
        {"p. iva", Colonna::PartitaIva},
        {"PIVA", Colonna::PartitaIva},
        {"Cognóme", Colonna::Cognome},  // accents do not count
        {"S\xC8SSO", std::nullopt},     // a lone Windows-1252 byte is no UTF-8
        {"codice", std::nullopt},
        {"nome e cognome", std::nullopt},
        {"data", std::nullopt},
        {"luogo di residenza", std::nullopt},
        {"", std::nullopt},
    };
    // With the flag true, the lone byte 0xC8 is refused as not UTF-8. The next check passes false,
    // and the same bytes then match Sesso.
    for (const auto& c : casi) EXPECT_EQ(ColonnaDaNome(c.nome, true), c.colonna) << c.nome;
    EXPECT_EQ(ColonnaDaNome("S\xC8SSO", false), Colonna::Sesso) << "the same in Windows-1252";
}

TEST(NomiDiColonna, TheFirstOfTwoNamesForAColumnIsTheOneRead) {
    const std::string_view intestazione[] = {"id", "CF", "codice fiscale", "Nome", "Cognome"};
    // Both "CF" (index 1) and "codice fiscale" (index 2) name the code column; index 1 is kept.
    const PosizioniColonne p = TrovaColonne(intestazione, true);
    EXPECT_EQ(p[static_cast<std::size_t>(Colonna::CodiceFiscale)], 1u);
    EXPECT_EQ(p[static_cast<std::size_t>(Colonna::Nome)], 3u);
    EXPECT_EQ(p[static_cast<std::size_t>(Colonna::Cognome)], 4u);
    EXPECT_FALSE(p[static_cast<std::size_t>(Colonna::Sesso)]);
    // With sex, birth date and place not found, ConPersona reports false.
    EXPECT_FALSE(ConPersona(p));
}

// Each name of the table is found as the column it names.
TEST(NomiDiColonna, EveryNameOfTheTableIsMatched) {
    // A round trip over the whole name table: every entry must map back to the column it lists.
    for (const NomeColonna& n : NomiColonne())
        EXPECT_EQ(ColonnaDaNome(n.nome, true), n.colonna) << n.nome;
}

// Every added column has words for a window's header; a name it does not know stays.
TEST(Colonne, EveryAddedColumnReadsAsWords) {
    // For each kind of work, the title of every added column must have no underscore and must
    // start with a capital A–Z.
    for (const TipoBatch tipo : {TipoBatch::Calcola, TipoBatch::Controlla, TipoBatch::Piva})
        for (const std::string_view aggiunta : ColonneDi(tipo, true).aggiunte) {
            const std::string_view titolo = TitoloColonna(aggiunta);
            EXPECT_EQ(titolo.find('_'), std::string_view::npos) << aggiunta;
            EXPECT_TRUE(titolo.front() >= 'A' && titolo.front() <= 'Z') << aggiunta;
        }
    // A known name gets its underscores turned into spaces and its first letter raised; an unknown
    // one comes back unchanged.
    EXPECT_EQ(TitoloColonna("provincia_alla_nascita"), "Provincia alla nascita");
    EXPECT_EQ(TitoloColonna("note del cliente"), "note del cliente");
}

}  // namespace
}  // namespace quadrix::elenchi
