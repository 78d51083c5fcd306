// SPDX-License-Identifier: EUPL-1.2
// Whether a code belongs to a person, on a small fixture: a place renamed under the same
// code, a place whose code changed, the same name in two provinces, and the refusals of a
// text that is no code and of person data the computation refuses.

#include "places/Corrispondenza.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "engine/Decodifica.h"

namespace quadrix {
namespace {

using test::Luogo;
using test::PeriodoRiga;

const Data kOggi{17, 12, 2026};
constexpr int kAnno = 2026;

// A code from its first 15 characters and its right check character.
std::string Codice(std::string_view quindici) {
    return std::string(quindici) + CarattereControllo(quindici);
}

class CorrispondenzaTest : public ::testing::Test {
protected:
    CorrispondenzaTest()
        : m_luoghi(std::vector<Localita>{
              Luogo("AGLIANO", "AT", "A072", 'O'),   // 0: renamed in 1939, same code
              Luogo("AGLIANO TERME", "AT", "A072"),  // 1
              Luogo("BORGO", "AA", "B001", 'O'),     // 2: a new code, in another province
              Luogo("BORGO", "BB", "B002"),          // 3
              Luogo("ROMA", "RM", "H501"),           // 4
              Luogo("MILANO", "MI", "F205"),         // 5
              Luogo("SOPRA", "AR", "C112", 'A'),     // 6: merged into PIANDISCO in 2014
              Luogo("PIANDISCO", "AR", "M322"),      // 7
              Luogo("DIVISO", "AA", "D001", 'P'),    // 8: divided, a part to MILANO
          }),
          m_validita(std::vector<RecordValidita>{
              PeriodoRiga(0, "1861-03-17", "1939-05-01"),
              PeriodoRiga(1, "1939-05-02", ""),
              PeriodoRiga(2, "1861-03-17", "1990-12-31"),
              PeriodoRiga(3, "1991-01-01", ""),
              PeriodoRiga(4, "1871-02-03", ""),
              PeriodoRiga(5, "1861-03-17", ""),
              PeriodoRiga(6, "1861-03-17", "2013-12-31"),
              PeriodoRiga(7, "2014-01-01", ""),
              PeriodoRiga(8, "1861-03-17", "1999-12-31"),
          }),
          m_aggregazioni(std::vector<Aggregazione>{
              test::Aggregata(Luogo("DIVISO", "AA", "D001", 'P'), "MILANO", "MI", "F205")}),
          m_variazioni{test::Storia("AGLIANO TERME", "AT", "A072"),
                       {},
                       test::Storia("BORGO", "BB", "B002"),
                       {},
                       {},
                       {},
                       test::Storia("PIANDISCO", "AR", "M322"),
                       {},
                       {}} {}

    EsitoCorrispondenza Verifica(std::string_view codice, const PersonaDaConfrontare& p) const {
        return Corrispondenza(codice, p, m_date, kAnno);
    }

    TabellaLocalita m_luoghi;
    TabellaValidita m_validita;
    TabellaAggregazioni m_aggregazioni;
    std::vector<Variazione> m_variazioni;
    IndiceNomi m_nomi{m_luoghi};
    SuccessioniLuoghi m_successioni{m_luoghi, m_aggregazioni, m_variazioni};
    DateLuoghi m_date{m_luoghi, m_validita, m_nomi, kOggi, &m_successioni};
};

struct Caso {
    std::string codice;
    PersonaDaConfrontare persona;
    std::string verdetto;  // Windows-1252
};

const PersonaDaConfrontare kMario{"ROSSI", "MARIO", "M", "01/01/1980", "ROMA"};

TEST_F(CorrispondenzaTest, NamesEachDifferingPartInOrder) {
    const std::string mario = Codice("RSSMRA80A01H501");
    const std::vector<Caso> casi{
        {mario, kMario, "s\xEC"},
        {mario, {"ROSSI", "MARIO", "M", "1/1/80", "ROMA"}, "s\xEC"},
        {mario, {"ROSSI", "MARIO", "M", "1980-01-01", "H501"}, "s\xEC"},
        {mario, {"ROSSI", "MARIO", "M", "01/01/1980", "ROMA (RM)"}, "s\xEC"},
        {mario, {"VERDI", "MARIO", "M", "01/01/1980", "ROMA"}, "no: cognome"},
        {mario, {"ROSSI", "LUIGI", "M", "01/01/1980", "ROMA"}, "no: nome"},
        {mario, {"ROSSI", "MARIO", "M", "02/01/1980", "ROMA"}, "no: data di nascita"},
        {mario, {"ROSSI", "MARIO", "M", "01/01/1981", "ROMA"}, "no: data di nascita"},
        {mario, {"ROSSI", "MARIO", "M", "01/02/1980", "ROMA"}, "no: data di nascita"},
        {mario, {"ROSSI", "MARIO", "F", "01/01/1980", "ROMA"}, "no: sesso"},
        {mario, {"ROSSI", "MARIO", "M", "01/01/1980", "MILANO"}, "no: luogo di nascita"},
        {"RSSMRA80A01H501X", kMario, "no: carattere di controllo"},
        {mario,
         {"VERDI", "LUIGI", "F", "02/01/1980", "MILANO"},
         "no: cognome, nome, data di nascita, sesso, luogo di nascita"},
        {"VRDMRA80A01H501X",
         {"ROSSI", "MARIO", "F", "01/01/1980", "ROMA"},
         "no: cognome, sesso, carattere di controllo"},
        // A woman's day is the day plus 40: a day off by 40 is the sex alone, and a
        // different day with the right sex is the date alone.
        {Codice("RSSMRA80A41H501"), {"ROSSI", "MARIA", "F", "01/01/1980", "ROMA"}, "s\xEC"},
        {Codice("RSSMRA80A42H501"),
         {"ROSSI", "MARIA", "F", "01/01/1980", "ROMA"},
         "no: data di nascita"},
    };
    for (const Caso& c : casi) {
        const EsitoCorrispondenza e = Verifica(c.codice, c.persona);
        EXPECT_FALSE(e.Rifiuto) << c.codice << " " << c.persona.Cognome;
        EXPECT_EQ(e.Verdetto, c.verdetto) << c.codice << " " << c.persona.Cognome << " "
                                          << c.persona.DataNascita << " " << c.persona.Luogo;
    }
}

TEST_F(CorrispondenzaTest, SubstitutionLettersMatchAsOmocodia) {
    const std::vector<Caso> casi{
        {Codice("RSSMRA80A01H50M"), kMario, "s\xEC (omocodia)"},
        {Codice("RSSMRAULALMHRLM"), kMario, "s\xEC (omocodia)"},
        // The letters stand for their digits in every part: a wrong day stays wrong.
        {Codice("RSSMRA80A0NH501"), kMario, "no: data di nascita"},
        {Codice("RSSMRA80A01H50N"), kMario, "no: luogo di nascita"},
        // The check character is computed on the code as written.
        {"RSSMRA80A01H50MU", kMario, "no: carattere di controllo"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Verifica(c.codice, c.persona).Verdetto, c.verdetto) << c.codice;
}

// The code's place on the birth date must be the named place, under any of its names.
TEST_F(CorrispondenzaTest, PlaceMatchesTheCodeItsNameHadOnTheBirthDate) {
    const std::string agliano = Codice("RSSMRA50A01A072");
    const std::string borgoVecchio = Codice("RSSMRA50A01B001");
    const std::string borgoNuovo = Codice("RSSMRA95A01B002");
    const auto persona = [](std::string_view data, std::string_view luogo) {
        return PersonaDaConfrontare{"ROSSI", "MARIO", "M", data, luogo};
    };
    const std::vector<Caso> casi{
        {agliano, persona("01/01/1950", "AGLIANO TERME"), "s\xEC"},
        {agliano, persona("01/01/1950", "AGLIANO"), "s\xEC"},
        {Codice("RSSMRA35A01A072"), persona("01/01/1935", "AGLIANO TERME"), "s\xEC"},
        {agliano, persona("01/01/1950", "A072"), "s\xEC"},
        // The code the name had on the birth date, not another one.
        {borgoVecchio, persona("01/01/1950", "BORGO"), "s\xEC"},
        {Codice("RSSMRA50A01B002"), persona("01/01/1950", "BORGO"), "no: luogo di nascita"},
        {borgoNuovo, persona("01/01/1995", "BORGO"), "s\xEC"},
        {Codice("RSSMRA95A01B001"), persona("01/01/1995", "BORGO"), "no: luogo di nascita"},
        // "NOME (PR)" limits the place to that province's.
        {borgoVecchio, persona("01/01/1950", "BORGO (AA)"), "s\xEC"},
        // ... and the place that moved to it, with its old code.
        {borgoVecchio, persona("01/01/1950", "BORGO (BB)"), "s\xEC"},
        {borgoNuovo, persona("01/01/1995", "BORGO (AA)"), "no: luogo di nascita"},
        // A code names itself only.
        {borgoVecchio, persona("01/01/1950", "B001"), "s\xEC"},
        {borgoNuovo, persona("01/01/1995", "B001"), "no: luogo di nascita"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Verifica(c.codice, c.persona).Verdetto, c.verdetto)
            << c.codice << " " << c.persona.Luogo;
}

// A place named by today's name matches the codes of the places that went into it, merged
// or divided, as they were in use on the birth date; a code of the place not yet (or no
// longer) in use then does not, and the warning says when it was.
TEST_F(CorrispondenzaTest, PlaceMatchesThePlacesThatWentIntoIt) {
    const auto persona = [](std::string_view data, std::string_view luogo) {
        return PersonaDaConfrontare{"ROSSI", "MARIO", "M", data, luogo};
    };
    const struct {
        std::string codice;
        PersonaDaConfrontare persona;
        std::string verdetto;
        std::string avviso;
    } casi[] = {
        {Codice("RSSMRA70A01C112"), persona("01/01/1970", "PIANDISCO"), "s\xEC", ""},
        {Codice("RSSMRA70A01C112"), persona("01/01/1970", "SOPRA"), "s\xEC", ""},
        {Codice("RSSMRA70A01M322"), persona("01/01/1970", "PIANDISCO"), "no: luogo di nascita",
         "il codice M322 \xE8 in uso dal 01/01/2014"},
        {Codice("RSSMRA70A01M322"), persona("01/01/70", "PIANDISCO"), "no: luogo di nascita",
         "il codice M322 \xE8 in uso dal 01/01/2014"},
        {Codice("RSSMRA15A01M322"), persona("01/01/2015", "PIANDISCO"), "s\xEC", ""},
        // The merged place's code after the merger: no more a code of anything.
        {Codice("RSSMRA15A01C112"), persona("01/01/2015", "PIANDISCO"), "no: luogo di nascita", ""},
        {Codice("RSSMRA15A01C112"), persona("01/01/2015", "SOPRA"), "no: luogo di nascita",
         "il codice C112 era in uso fino al 31/12/2013"},
        {Codice("RSSMRA50A01B002"), persona("01/01/1950", "BORGO"), "no: luogo di nascita",
         "il codice B002 \xE8 in uso dal 01/01/1991"},
        // A place divided: each place that received a part.
        {Codice("RSSMRA80A01D001"), persona("01/01/1980", "MILANO"), "s\xEC", ""},
        {Codice("RSSMRA80A01D001"), persona("01/01/1980", "ROMA"), "no: luogo di nascita", ""},
    };
    for (const auto& c : casi) {
        const EsitoCorrispondenza e = Verifica(c.codice, c.persona);
        EXPECT_EQ(e.Verdetto, c.verdetto) << c.codice << " " << c.persona.Luogo;
        EXPECT_EQ(e.Avviso, c.avviso) << c.codice << " " << c.persona.Luogo;
    }
}

TEST_F(CorrispondenzaTest, RefusesNoCodeAndRefusedPersonData) {
    struct Rifiuto {
        std::string codice;
        PersonaDaConfrontare persona;
        std::string_view messaggio;
        bool formato;
    };
    const std::string mario = Codice("RSSMRA80A01H501");
    const std::vector<Rifiuto> casi{
        {"RSSMRA80A01H501", kMario, ControllaFormatoCodice("RSSMRA80A01H501")->Messaggio, true},
        {"", kMario, ControllaFormatoCodice("")->Messaggio, true},
        {"RSSMRA8XA01H501U", kMario, ControllaFormatoCodice("RSSMRA8XA01H501U")->Messaggio, true},
        {mario,
         {"R", "MARIO", "M", "01/01/1980", "ROMA"},
         MessaggioFallimento(Fallimento::CognomeCorto),
         false},
        {mario,
         {"ROSSI", "MARIO", "", "01/01/1980", "ROMA"},
         MessaggioFallimento(Fallimento::SessoMancante),
         false},
        {mario,
         {"ROSSI", "MARIO", "X", "01/01/1980", "ROMA"},
         MessaggioFallimento(Fallimento::SessoMancante),
         false},
        {mario,
         {"ROSSI", "MARIO", "M", "01/01/1980", "ATLANTIDE"},
         MessaggioFallimento(Fallimento::LuogoNonSelezionato),
         false},
        {mario,
         {"ROSSI", "MARIO", "M", "31/02/1980", "ROMA"},
         MessaggioFallimento(Fallimento::DataNonValida),
         false},
        {mario,
         {"ROSSI", "MARIO", "M", "01/01/0000", "ROMA"},
         MessaggioFallimento(Fallimento::DataNonValida),
         false},
    };
    for (const Rifiuto& c : casi) {
        const EsitoCorrispondenza e = Verifica(c.codice, c.persona);
        ASSERT_TRUE(e.Rifiuto) << c.codice << " " << c.persona.DataNascita;
        EXPECT_EQ(*e.Rifiuto, c.messaggio) << c.codice << " " << c.persona.DataNascita;
        EXPECT_EQ(e.RifiutoFormato, c.formato) << c.codice;
        EXPECT_TRUE(e.Verdetto.empty());
    }
}

}  // namespace
}  // namespace quadrix
