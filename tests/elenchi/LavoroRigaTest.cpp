// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/LavoroRiga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fogli/csv/RecordCsv.h"
#include "tests/elenchi/BancaProva.h"

namespace quadrix::elenchi {

using fogli::StatoRiga;
using fogli::UscitaCsv;

namespace {

using test::BancaProva;

// What one row leaves behind: the added columns as strings, in the order of ColonneDi's aggiunte,
// and the classification the work returned for the row.
struct Fatto {
    std::vector<std::string> aggiunte;
    EsitoRiga esito;
};

// Builds the task for one kind of batch on the test bank's shared place table and its reference
// year, so every test resolves places and judges "future" dates against the same fixture;
// corrispondenza asks a check to also compare the code with the person columns.
CompitoRiga Compito(TipoBatch tipo, bool corrispondenza = false) {
    CompitoRiga c;
    c.tipo = tipo;
    c.luoghi = &BancaProva::Una().PerLavoro();
    c.annoCorrente = BancaProva::kAnno;
    c.corrispondenza = corrispondenza;
    return c;
}

// One row's added columns, collected as strings; `campi` are the read columns in
// ColonneDi's order, UTF-8.
Fatto Lavora(const CompitoRiga& compito, const std::vector<std::string>& campi,
             bool numero = false) {
    // The same LavoroRiga template runs here with a collecting sink and, in
    // BothSinksGetTheSameFields, with UscitaCsv, which is what lets that test compare the two.
    LavoroRiga<RaccoltaCampi> lavoro(compito);
    bool nonValido = false;
    // Columns are fed one by one with their index k; any of them may raise nonValido. The row is
    // finished only after every column has been read.
    for (std::size_t k = 0; k < campi.size(); ++k) lavoro.Leggi(k, campi[k], nonValido);
    // Set after reading and before finishing; the VAT zero-padding test relies on it to mark a
    // value as coming from a number cell.
    lavoro.DaNumero(numero);
    Fatto f;
    // The sink appends into f.aggiunte, so each collected string lines up by position with a name
    // in ColonneDi(...).aggiunte.
    RaccoltaCampi u(f.aggiunte);
    // A row flagged while reading goes to NonValida instead of the normal computation; the first
    // test checks that every row, whichever branch it takes, writes one field per added column.
    f.esito = nonValido ? lavoro.NonValida(u) : lavoro.Aggiungi(u);
    return f;
}

// The value of an added column by its name.
std::string Aggiunta(const CompitoRiga& compito, const Fatto& f, std::string_view nome) {
    // Finds the name among this task's added columns and returns the field at that position.
    // "<missing>" means fewer fields than columns were written, and "<no column>" means this kind
    // of task has no such column. Either way an expectation of an empty string still fails visibly
    // instead of passing. For example, with a check task and correspondence on, "corrispondenza"
    // resolves to the last field.
    const ColonneLavoro c = ColonneDi(compito.tipo, compito.corrispondenza);
    for (std::size_t i = 0; i < c.aggiunte.size(); ++i)
        if (c.aggiunte[i] == nome) return i < f.aggiunte.size() ? f.aggiunte[i] : "<missing>";
    return "<no column>";
}

// How each work classes a row: an error for what is wrong, a note for a row that is only
// worth a look, good otherwise.
TEST(LavoroRiga, EachWorkTellsHowItsRowIsShown) {
    // Each case gives the batch kind, the read columns in order and the expected class; the name
    // is streamed into any failure. The leading blank in the numeric-code case shows that input is
    // trimmed before it is classed.
    const struct {
        const char* nome;
        TipoBatch tipo;
        std::vector<std::string> campi;
        ClasseRiga classe;
    } casi[] = {
        {"valid code", TipoBatch::Controlla, {"RSSMRA80A01H501U"}, ClasseRiga::Buona},
        {"wrong check character",
         TipoBatch::Controlla,
         {"RSSMRA80A01H501X"},
         ClasseRiga::NonValida},
        {"no complete code", TipoBatch::Controlla, {"RSSMRA80"}, ClasseRiga::NonValida},
        {"a company's numeric code", TipoBatch::Controlla, {" 00743110157"}, ClasseRiga::ConAvvisi},
        {"a numeric code with a wrong check digit",
         TipoBatch::Controlla,
         {"00743110158"},
         ClasseRiga::NonValida},
        {"code not in use at birth",
         TipoBatch::Controlla,
         {"RSSMRA70A01M335H"},
         ClasseRiga::ConAvvisi},
        {"computed",
         TipoBatch::Calcola,
         {"Rossi", "Mario", "M", "01/01/1980", "Roma"},
         ClasseRiga::Buona},
        {"refused",
         TipoBatch::Calcola,
         {"Rossi", "Mario", "M", "31/02/1980", "Roma"},
         ClasseRiga::NonValida},
        {"computed with a warning",
         TipoBatch::Calcola,
         {"Rossi", "Mario", "M", "01/01/1970", "M335"},
         ClasseRiga::ConAvvisi},
        {"correct VAT number", TipoBatch::Piva, {"00743110157"}, ClasseRiga::Buona},
        {"wrong VAT number", TipoBatch::Piva, {"12345678901"}, ClasseRiga::NonValida},
        {"not UTF-8", TipoBatch::Piva, {"1234567890\xFF"}, ClasseRiga::NonValida},
    };
    // Besides the class, every row must write exactly one field per added column, so no branch can
    // shift the position of later columns.
    for (const auto& c : casi) {
        const CompitoRiga compito = Compito(c.tipo);
        const Fatto f = Lavora(compito, c.campi);
        EXPECT_EQ(f.esito.classe, c.classe) << c.nome;
        EXPECT_EQ(f.aggiunte.size(), ColonneDi(c.tipo, false).aggiunte.size()) << c.nome;
    }
}

// The place column is read as people write it: a row reached through another name, an
// abbreviation or "A/B" names the official place in its warning; accents and case stay
// silent; a text of several places is the row's error, with them; the correspondence of
// a check takes the place the same way.
TEST(LavoroRiga, ThePlaceColumnAsPeopleWriteIt) {
    // An empty codice means the row is refused. errore and avviso are compared whole, so their
    // exact wording is under test, including the order of the candidate places in the ambiguous
    // case.
    const struct {
        const char* luogo;
        const char* codice;
        const char* errore;
        const char* avviso;
    } casi[] = {
        {"Forli'", "RSSMRA80A01D704D", "", ""},
        {"forlì", "RSSMRA80A01D704D", "", ""},
        {"BOZEN", "RSSMRA80A01A952F", "", "BOZEN: BOLZANO (BZ)"},
        {"Bolzano/Bozen", "RSSMRA80A01A952F", "", "BOLZANO/BOZEN: BOLZANO (BZ)"},
        {"S. Giovanni Rotondo", "RSSMRA80A01H926T", "",
         "S. GIOVANNI ROTONDO: SAN GIOVANNI ROTONDO (FG)"},
        {"ST. MARTIN", "",
         "Luogo ambiguo: ST. MARTIN. Può essere: SAN MARTINO IN BADIA (BZ), SAN MARTINO IN "
         "PASSIRIA (BZ)",
         ""},
        {"FORLY", "", "Selezionare il Luogo di Nascita!", ""},
    };
    // Two tasks share the place text: one computes the code from person data, the other checks a
    // code against that data with correspondence on.
    const CompitoRiga calcola = Compito(TipoBatch::Calcola);
    const CompitoRiga controlla = Compito(TipoBatch::Controlla, true);
    for (const auto& c : casi) {
        const Fatto f = Lavora(calcola, {"Rossi", "Mario", "M", "01/01/1980", c.luogo});
        EXPECT_EQ(Aggiunta(calcola, f, "codice_fiscale"), c.codice) << c.luogo;
        EXPECT_EQ(Aggiunta(calcola, f, "errore"), c.errore) << c.luogo;
        EXPECT_EQ(Aggiunta(calcola, f, "avviso"), c.avviso) << c.luogo;
        // A refused row yields no code to check back, so the round trip runs only for rows that
        // produced one.
        if (*c.codice == 0) continue;
        // The computed code is fed back with the same person data and the same spelling of the
        // place, so any spelling the computation accepts must also be accepted by the check.
        const Fatto g = Lavora(controlla, {c.codice, "Rossi", "Mario", "M", "01/01/1980", c.luogo});
        EXPECT_EQ(Aggiunta(controlla, g, "corrispondenza"), "sì") << c.luogo;
    }
}

// Dates as people write them: dashes and dots for slashes, single digits; a four-digit
// year after today is computed with a warning, two digits stand for any century.
TEST(LavoroRiga, TheDateColumnAsPeopleWriteIt) {
    // An empty codice means the date is refused; avviso is the exact warning expected for a date
    // after the fixture's current day.
    const struct {
        const char* data;
        const char* codice;
        const char* avviso;
    } casi[] = {
        {"01-01-1980", "RSSMRA80A01H501U", ""},
        {"01.01.1980", "RSSMRA80A01H501U", ""},
        {"1/1/1980", "RSSMRA80A01H501U", ""},
        {"1.1.80", "RSSMRA80A01H501U", ""},
        {" 01 - 01 - 1980 ", "RSSMRA80A01H501U", ""},
        {"1980-01-01", "RSSMRA80A01H501U", ""},
        {"01/01/2030", "RSSMRA30A01H501I", "data di nascita futura"},
        {"18/12/2026", "RSSMRA26T18H501T", "data di nascita futura"},
        {"17/12/2026", "RSSMRA26T17H501R", ""},
        {"01/01/30", "RSSMRA30A01H501I", ""},
        {"01-01", "", ""},
        {"01-01.1980", "", ""},
    };
    // Name, sex and place stay fixed, so only the date changes the code. The two rows one day
    // apart pin the edge of "future". The two-digit year 30 gives the same code as its four-digit
    // form, with no warning.
    const CompitoRiga calcola = Compito(TipoBatch::Calcola);
    for (const auto& c : casi) {
        const Fatto f = Lavora(calcola, {"Rossi", "Mario", "M", c.data, "Roma"});
        EXPECT_EQ(Aggiunta(calcola, f, "codice_fiscale"), c.codice) << c.data;
        EXPECT_EQ(Aggiunta(calcola, f, "avviso"), c.avviso) << c.data;
        // An error is written exactly when no code is. A date without a year, or one that mixes
        // separators, is refused.
        EXPECT_EQ(Aggiunta(calcola, f, "errore").empty(), *c.codice != 0) << c.data;
    }
}

// The CSV batch and the worksheet run share the work: the same row gives the same
// fields, whichever sink takes them.
TEST(LavoroRiga, BothSinksGetTheSameFields) {
    // The cases cover an invalid code, a code with a note, a matching and a mismatching
    // correspondence, non-ASCII letters in the names and the place, and a short VAT number. Each
    // branch of the work therefore reaches both sinks.
    const struct {
        TipoBatch tipo;
        bool corrispondenza;
        std::vector<std::string> campi;
    } casi[] = {
        {TipoBatch::Controlla, false, {"RSSMRA80A01H501X"}},
        {TipoBatch::Controlla, false, {"RSSMRA70A01M335H"}},
        {TipoBatch::Controlla, true, {"RSSMRA80A01H501U", "Verdi", "Mario", "M", "1/1/80", "Roma"}},
        {TipoBatch::Controlla,
         true,
         {"RSSMRA80A01H501U", "Rossi", "Mario", "M", "1/1/80", "Nessuno"}},
        {TipoBatch::Calcola, false, {"D’Amico", "Nicolò", "M", "01/01/1980", "Forlì"}},
        {TipoBatch::Piva, false, {"1234567890"}},
    };
    for (const auto& c : casi) {
        const CompitoRiga compito = Compito(c.tipo, c.corrispondenza);
        const Fatto raccolti = Lavora(compito, c.campi);

        // The same row runs a second time, now writing CSV text directly, with ';' between fields
        // and "\n" ending the row.
        LavoroRiga<UscitaCsv> lavoro(compito);
        bool nonValido = false;
        for (std::size_t k = 0; k < c.campi.size(); ++k) lavoro.Leggi(k, c.campi[k], nonValido);
        std::string testo;
        EsitoRiga esito;
        {
            UscitaCsv u(testo, ';', "\n");
            esito = lavoro.Aggiungi(u);
            u.FineRiga();
        }
        std::string atteso;
        {
            // The expected text passes the collected strings one by one through the same CSV
            // writer, so quoting is identical on both sides. A difference can only come from the
            // fields themselves.
            UscitaCsv u(atteso, ';', "\n");
            for (const std::string& campo : raccolti.aggiunte) u.Campo(campo);
            u.FineRiga();
        }
        EXPECT_EQ(testo, atteso) << c.campi[0];
        // The row's state must also agree, not just its text.
        EXPECT_EQ(esito.Stato(), raccolti.esito.Stato()) << c.campi[0];
    }
}

// Whether a code belongs to the row's person: each part differing alone, several at once,
// the substitution letters, places renamed or given a new code, and person data the
// computation refuses.
TEST(LavoroRiga, CorrespondenceOfTheCodeWithItsPerson) {
    // campi is the code followed by the five person columns. errori holds only a part of the
    // expected message, since the full text may carry more.
    const struct {
        const char* nome;
        std::vector<std::string> campi;  // code, surname, name, sex, birth date, place
        std::string corrispondenza;
        StatoRiga stato;
        std::string errori;  // a part of it
    } casi[] = {
        {"match",
         {"RSSMRA80A01H501U", "Rossi", "Mario", "M", "01/01/1980", "Roma"},
         "sì",
         StatoRiga::Normale,
         ""},
        {"display form, two-digit year",
         {"RSS MRA 80A01 H501U", "rossi", "mario", "m", "1/1/80", "Roma (RM)"},
         "sì",
         StatoRiga::Normale,
         ""},
        {"omocodia",
         {"RSSMRA80A01H50MM", "Rossi", "Mario", "M", "01/01/1980", "Roma"},
         "sì (omocodia)",
         StatoRiga::Normale,
         ""},
        {"surname",
         {"RSSMRA80A01H501U", "Verdi", "Mario", "M", "01/01/1980", "Roma"},
         "no: cognome",
         StatoRiga::Errore,
         ""},
        {"name",
         {"RSSMRA80A01H501U", "Rossi", "Luigi", "M", "01/01/1980", "Roma"},
         "no: nome",
         StatoRiga::Errore,
         ""},
        {"birth date",
         {"RSSMRA80A01H501U", "Rossi", "Mario", "M", "02/01/1980", "Roma"},
         "no: data di nascita",
         StatoRiga::Errore,
         ""},
        {"sex",
         {"RSSMRA80A01H501U", "Rossi", "Mario", "F", "01/01/1980", "Roma"},
         "no: sesso",
         StatoRiga::Errore,
         ""},
        {"place",
         {"RSSMRA80A01H501U", "Rossi", "Mario", "M", "01/01/1980", "Milano"},
         "no: luogo di nascita",
         StatoRiga::Errore,
         ""},
        {"check character",
         {"RSSMRA80A01H501X", "Rossi", "Mario", "M", "01/01/1980", "Roma"},
         "no: carattere di controllo",
         StatoRiga::Errore,
         "carattere di controllo"},
        {"several parts",
         {"RSSMRA80A01H501X", "Verdi", "Anna", "F", "02/03/1981", "Milano"},
         "no: cognome, nome, data di nascita, sesso, luogo di nascita, carattere di controllo",
         StatoRiga::Errore,
         "carattere di controllo"},
        {"renamed place (the note names the place at birth)",
         {"RSSMRA50A01A072H", "Rossi", "Mario", "M", "01/01/1950", "Agliano Terme"},
         "sì",
         StatoRiga::Avviso,
         ""},
        {"the old code of a place with a new one",
         {"RSSMRA70A01A744C", "Rossi", "Mario", "M", "01/01/1970", "Bellagio"},
         "sì",
         StatoRiga::Normale,
         ""},
        {"the new code of a place, not in use at birth",
         {"RSSMRA70A01M335H", "Rossi", "Mario", "M", "01/01/1970", "Bellagio"},
         "no: luogo di nascita",
         StatoRiga::Errore,
         ""},
        {"refused date",
         {"RSSMRA80A01H501U", "Rossi", "Mario", "M", "31/02/1980", "Roma"},
         "",
         StatoRiga::Errore,
         "Data non valida"},
        {"refused place",
         {"RSSMRA80A01H501U", "Rossi", "Mario", "M", "01/01/1980", "Atlantide"},
         "",
         StatoRiga::Errore,
         "Luogo di Nascita"},
        {"invalid code and refused place",
         {"RSSMRA80A01H501X", "Rossi", "Mario", "M", "01/01/1980", "Atlantide"},
         "",
         StatoRiga::Errore,
         "Dovrebbe essere: U | Selezionare il Luogo di Nascita"},
        {"no complete code",
         {"RSSMRA80A01H501", "Rossi", "Mario", "M", "01/01/1980", "Roma"},
         "",
         StatoRiga::Errore,
         "16 caratteri"},
        // No person in the row: a plain check of its code.
        {"valid code, person cells empty",
         {"RSSMRA80A01H501U", "", " ", "", "", ""},
         "",
         StatoRiga::Normale,
         ""},
        {"invalid code, person cells empty",
         {"RSSMRA80A01H501X", "", "", "", "", ""},
         "",
         StatoRiga::Errore,
         "Dovrebbe essere: U"},
    };
    // A single check task with correspondence on serves every case.
    const CompitoRiga compito = Compito(TipoBatch::Controlla, true);
    for (const auto& c : casi) {
        const Fatto f = Lavora(compito, c.campi);
        // The column holds "sì", "sì (omocodia)", or "no: " followed by the differing parts in a
        // fixed order. It is empty when the person data is refused or absent, and the row then
        // falls back to a plain check of its code.
        EXPECT_EQ(Aggiunta(compito, f, "corrispondenza"), c.corrispondenza) << c.nome;
        EXPECT_EQ(f.esito.Stato(), c.stato) << c.nome;
        // errori is matched by substring when a part is expected. When none is expected the column
        // must be empty, so a stray message still fails.
        const std::string errori = Aggiunta(compito, f, "errori");
        if (c.errori.empty())
            EXPECT_EQ(errori, "") << c.nome;
        else
            EXPECT_NE(errori.find(c.errori), std::string::npos) << c.nome << ": " << errori;
    }
    // Correspondence must come last among the added columns of a check that asks for it.
    EXPECT_EQ(ColonneDi(TipoBatch::Controlla, true).aggiunte.back(), "corrispondenza");
}

// A VAT number in a number cell has lost its leading zeros: it gets them back, with a
// note; a text is taken as written.
TEST(LavoroRiga, AVatNumberFromANumberCellGetsItsZerosBack) {
    // daNumero says the value came from a number cell. valida is the "1" or "0" written for the
    // row, and avviso says only whether a note is expected, not its text.
    const struct {
        const char* nome;
        std::string numero;
        bool daNumero;
        std::string valida;
        bool avviso;
    } casi[] = {
        {"number missing two zeros", "743110157", true, "1", true},
        {"the same as text", "743110157", false, "0", false},
        {"number of eleven digits", "00743110157", true, "1", false},
        {"number with decimals", "7431101.5", true, "0", false},
        {"empty cell", "", true, "0", false},
    };
    // Only the VAT kind is used, with DaNumero taken from each case.
    const CompitoRiga compito = Compito(TipoBatch::Piva);
    for (const auto& c : casi) {
        const Fatto f = Lavora(compito, {c.numero}, c.daNumero);
        EXPECT_EQ(Aggiunta(compito, f, "valida"), c.valida) << c.nome;
        EXPECT_EQ(!Aggiunta(compito, f, "avviso").empty(), c.avviso) << c.nome;
        // The expected state follows from the two flags: a note gives Avviso, otherwise a valid
        // number gives Normale and an invalid one Errore. For example, "743110157" from a number
        // is padded back to eleven digits, is valid and carries a note, so it is Avviso. As text,
        // the same value stays nine digits and is Errore.
        EXPECT_EQ(f.esito.Stato(), c.avviso          ? StatoRiga::Avviso
                                   : c.valida == "1" ? StatoRiga::Normale
                                                     : StatoRiga::Errore)
            << c.nome;
    }
}

// A VAT number as it comes: blanks around it trimmed, the VIES form read, and a warning
// where a formally correct number cannot have been issued.
TEST(LavoroRiga, AVatNumberAsItComes) {
    // avviso is compared whole. When a number earns two notes, they are joined by "; " in the
    // order shown by the IT-prefixed case.
    const struct {
        std::string numero;
        std::string valida;
        std::string avviso;
    } casi[] = {
        {" 00743110157\t", "1", ""},
        {"\xC2\xA0"
         "00743110157"
         "\xC2\xA0",
         "1", ""},  // non-breaking blanks, UTF-8
        {"IT00743110157", "1", "letta senza il prefisso IT"},
        {"it00743110158", "0", "letta senza il prefisso IT"},
        {"00000000000", "1", "Partita IVA di soli zeri: non può essere stata attribuita"},
        {"12345678903", "1",
         "codice dell'ufficio 890 inesistente: la Partita IVA non può essere stata attribuita"},
        {"IT12345678903", "1",
         "letta senza il prefisso IT; codice dell'ufficio 890 inesistente: la Partita IVA non "
         "può essere stata attribuita"},
        {"01234561205", "1", ""},   // office 120
        {"01234569992", "1", ""},   // office 999
        {"IT0074311015", "0", ""},  // not eleven digits after IT: as it is
    };
    // DaNumero stays false here, so no zeros are added. Blanks trimmed include tabs and UTF-8
    // non-breaking spaces. The IT prefix, in either case, is dropped only when eleven digits
    // follow; otherwise the value is checked as written and fails. A number of zeros, or one whose
    // office part is unknown, still validates but gets a warning.
    const CompitoRiga compito = Compito(TipoBatch::Piva);
    for (const auto& c : casi) {
        // Each number is the only read column of its row.
        const Fatto f = Lavora(compito, {c.numero});
        EXPECT_EQ(Aggiunta(compito, f, "valida"), c.valida) << c.numero;
        EXPECT_EQ(Aggiunta(compito, f, "avviso"), c.avviso) << c.numero;
    }
}

}  // namespace
}  // namespace quadrix::elenchi
