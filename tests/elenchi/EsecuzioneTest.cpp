// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Esecuzione.h"

#include "elenchi/Anteprima.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fogli/Apertura.h"
#include "tests/elenchi/BancaProva.h"
#include "tests/fogli/Pacchetti.h"

namespace quadrix::elenchi {

using fogli::Cella;
using fogli::ErroreFoglio;
using fogli::FormatoFoglio;
using fogli::LettoreFoglio;
using fogli::RigaCelle;
using fogli::ScrittoreFoglio;
using fogli::StatoRiga;
using fogli::TipoCella;

namespace {

using test::BancaProva;

// Writes the text into the test's temporary folder, replacing any file of the same name, and
// returns its path.
std::filesystem::path Scrivi(const std::string& nome, const std::string& testo) {
    const std::filesystem::path p = std::filesystem::path(testing::TempDir()) / nome;
    std::ofstream(p, std::ios::binary) << testo;
    return p;
}

// A writer that keeps what it is given, as CSV-like lines with the row's state.
class Memoria : public ScrittoreFoglio {
public:
    // Stores the header as "H:" followed by its cells and the added column names.
    void Intestazione(std::span<const Cella> ingresso,
                      std::span<const std::string> aggiunte) override {
        righe.push_back("H:" + Unisci(ingresso, aggiunte));
    }
    StatoRiga Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                   StatoRiga stato) override {
        // The row's state is kept as a two-letter prefix, so expectations can check it with
        // starts_with.
        const char* s = stato == StatoRiga::Errore   ? "E:"
                        : stato == StatoRiga::Avviso ? "A:"
                                                     : "N:";
        righe.push_back(s + Unisci(ingresso, aggiunte));
        // A row with a mark in it goes out as a note, as a format that cannot hold a
        // cell as it is writes it.
        for (const Cella& c : ingresso)
            if (c.testo.find('\x01') != std::string::npos && stato == StatoRiga::Normale)
                return StatoRiga::Avviso;
        // A row without a mark keeps the state it was given, so this writer changes no count
        // unless a cell holds \x01.
        return stato;
    }
    void Chiudi() override { chiuso = true; }
    void Aspetto(const fogli::AspettoFoglio& a) override { aspetto = a; }

    std::vector<std::string> righe;
    fogli::AspettoFoglio aspetto;
    bool chiuso = false;

private:
    // Puts '|' after every input cell and then after every added value, so n cells and m added
    // values give n + m bars, even when all are empty.
    static std::string Unisci(std::span<const Cella> ingresso,
                              std::span<const std::string> aggiunte) {
        std::string t;
        for (const Cella& c : ingresso) t += c.testo + "|";
        for (const std::string& a : aggiunte) t += a + "|";
        return t;
    }
};

// The place data is read once per test program and shared by every run below.
const Luoghi& L() {
    return BancaProva::Una().PerLavoro();
}

TEST(Esecuzione, ChoosesTheWorkFromTheColumnsAndCountsTheOutcomes) {
    const auto p = Scrivi("controllo.csv",
                          "\n;\nid;C.F.\n"
                          "1;RSSMRA80A01H501U\n"
                          "2;RSSMRA80A01H501X\n"
                          "\n"
                          "3;RSSMRA70A01M335H;oltre\n"
                          "4\n");
    Esecuzione e(p, L(), BancaProva::kAnno);
    EXPECT_EQ(e.Formato(), FormatoFoglio::Csv);
    // Only a code column is found, so the work is checking codes, and with no person columns there
    // is no match against person data.
    EXPECT_EQ(e.Tipo(), TipoBatch::Controlla);
    EXPECT_FALSE(e.ConCorrispondenza());
    ASSERT_EQ(e.Intestazione().size(), 2u);
    EXPECT_EQ(e.Intestazione()[1].testo, "C.F.");
    EXPECT_EQ(e.ColonneAggiunte().front(), "valido");

    Memoria m;
    std::vector<std::size_t> numeri;
    const Riepilogo r =
        e.Esegui(&m, [&](RigaRisultato&& riga) { numeri.push_back(riga.numero); }, {});
    EXPECT_TRUE(m.chiuso);
    EXPECT_EQ(numeri, (std::vector<std::size_t>{4, 5, 6, 7, 8})) << "the rows' own numbers";
    EXPECT_EQ(r.righe, 5u);
    EXPECT_EQ(TestoRiepilogo(r), "5 righe: 1 valida, 2 non valide, 1 con avvisi, 1 vuota")
        << "the wrong code and the row without one; the row with a note counted once";
    EXPECT_FALSE(r.annullato);
    // The blank line and the ";" line above the header are not written, so the output is the
    // header and five rows.
    ASSERT_EQ(m.righe.size(), 6u);
    EXPECT_EQ(m.righe[0].substr(0, 17), "H:id|C.F.|valido|") << "the header first";
    // After the input cells come the added columns: valido first as "1", then the values taken
    // from the code.
    EXPECT_EQ(m.righe[1].substr(0, 24), "N:1|RSSMRA80A01H501U|1|M");
    EXPECT_EQ(m.righe[2].substr(0, 4), "E:2|");
    // Twelve bars: the blank line padded to the header's two cells, then every added column left
    // empty, in state Normale.
    EXPECT_EQ(m.righe[3], "N:||||||||||||") << "an empty row stays one";
    EXPECT_EQ(m.righe[4].substr(0, 4), "A:3|");
    EXPECT_TRUE(m.righe[4].ends_with("|oltre|")) << "a cell beyond the header is kept";
    // Row "4" gets an empty code cell to fill the header's width, then valido "0".
    EXPECT_EQ(m.righe[5].substr(0, 6), "E:4||0") << "a short row is padded";
}

// The work is picked from the header: all six columns give a code check with a person match, and
// person columns without a code give the code calculation. A VAT column alone gives the VAT check,
// a code column beats a VAT column, and a work asked for in the options wins.
TEST(Esecuzione, EachWorkByItsColumns) {
    const struct {
        const char* intestazione;
        std::optional<TipoBatch> chiesto;
        TipoBatch tipo;
        bool corrispondenza;
        std::string compito;
    } casi[] = {
        {"Codice fiscale,Cognome,Nome,Sesso,Data di nascita,Luogo di nascita", std::nullopt,
         TipoBatch::Controlla, true,
         "Controllo dei codici fiscali e della corrispondenza con i dati anagrafici"},
        {"cognome,nome,sesso,nato il,comune di nascita", std::nullopt, TipoBatch::Calcola, false,
         "Calcolo dei codici fiscali"},
        {"ragione sociale,P.IVA", std::nullopt, TipoBatch::Piva, false,
         "Controllo delle partite IVA"},
        {"CF,piva", std::nullopt, TipoBatch::Controlla, false, "Controllo dei codici fiscali"},
        {"CF,piva", TipoBatch::Piva, TipoBatch::Piva, false, "Controllo delle partite IVA"},
    };
    for (const auto& c : casi) {
        const auto p = Scrivi("colonne.csv", std::string(c.intestazione) + "\n");
        OpzioniElenco o;
        // nullopt leaves the choice of work to the columns found.
        o.tipo = c.chiesto;
        const Esecuzione e(p, L(), BancaProva::kAnno, o);
        EXPECT_EQ(e.Tipo(), c.tipo) << c.intestazione;
        EXPECT_EQ(e.ConCorrispondenza(), c.corrispondenza) << c.intestazione;
        EXPECT_EQ(TestoCompito(e.Tipo(), e.ConCorrispondenza()), c.compito) << c.intestazione;
    }
}

TEST(Esecuzione, RefusesAFileItCannotWorkOn) {
    // Every message starts with the file's path, so the expected texts are built from it.
    const std::string csv = (std::filesystem::path(testing::TempDir()) / "rifiuto.csv").string();
    const struct {
        const char* nome;
        std::string testo;
        std::optional<TipoBatch> tipo;
        std::string messaggio;
    } casi[] = {
        {"an empty file", "", std::nullopt, csv + ": il file è vuoto"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", TipoBatch::Piva, csv + ": il file è vuoto"},
        {"blank lines", "\n \r\n, ,\n\n", TipoBatch::Controlla,
         csv + ": il file è vuoto: ha solo righe vuote"},
        {"more blank lines than the header is looked for in", std::string(80, '\n'), std::nullopt,
         csv + ": il file è vuoto: ha solo righe vuote"},
        {"blank lines, then text past the search", std::string(60, '\n') + "x\n", std::nullopt,
         csv +
             ": l'elenco non ha le colonne richieste: nessuna intestazione tra le prime 50 righe: "
             "servono le colonne codice_fiscale, oppure cognome nome sesso data_nascita luogo, "
             "oppure partita_iva"},
        {"no known column", "id,note\n1,x\n", std::nullopt,
         csv +
             ": l'elenco non ha le colonne richieste: nessuna intestazione tra le prime 50 righe: "
             "servono le colonne codice_fiscale, oppure cognome nome sesso data_nascita luogo, "
             "oppure partita_iva"},
        {"a column the work asked needs", "cognome,nome,sesso,luogo\n", TipoBatch::Calcola,
         csv + ": l'elenco non ha le colonne richieste: manca data_nascita"},
        {"an OLE file cut short", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "resto",
         std::nullopt,
         (std::filesystem::path(testing::TempDir()) / "vecchio.xls").string() +
             ": il file è un documento Office del vecchio formato (OLE) danneggiato: salvarlo "
             "come .xlsx, .ods o .csv"},
    };
    for (const auto& c : casi) {
        // The case whose text starts with byte 0xD0 is written as vecchio.xls, the name its
        // message expects; every other case uses rifiuto.csv.
        const auto p = Scrivi(c.testo.starts_with('\xD0') ? "vecchio.xls" : "rifiuto.csv", c.testo);
        OpzioniElenco o;
        o.tipo = c.tipo;
        try {
            Esecuzione e(p, L(), BancaProva::kAnno, o);
            ADD_FAILURE() << c.nome << ": accepted";
        } catch (const ErroreFoglio& e) {
            EXPECT_EQ(std::string(e.what()), c.messaggio) << c.nome;
        }
    }
    // A file that does not exist is refused with ErroreFoglio as well.
    EXPECT_THROW(Esecuzione(std::filesystem::path(testing::TempDir()) / "nessuno.csv", L(),
                            BancaProva::kAnno),
                 ErroreFoglio);
}

// --- Where the list is: the header under a title, the sheet among the workbook's ---------

// An XLSX row of inline texts, "" for a cell left out.
std::string RigaXlsx(const std::vector<std::string>& testi) {
    // An empty text becomes an empty <c/> so later cells keep their places. Texts go in unescaped,
    // so they must hold no XML markup characters.
    std::string r = "<row>";
    for (const std::string& t : testi)
        r += t.empty() ? "<c/>" : "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    return r + "</row>";
}
// An ODS table of such rows; `stile` a table style of the test's automatic styles.
std::string TabellaOds(const std::string& nome, const std::string& stile,
                       const std::vector<std::vector<std::string>>& righe) {
    // Whether the table shows depends on the style name, which must be one of the two that Libri
    // defines: taV shown, taN hidden.
    std::string t = "<table:table table:name=\"" + nome + "\" table:style-name=\"" + stile + "\">";
    for (const auto& riga : righe) {
        t += "<table:table-row>";
        for (const std::string& c : riga)
            t += c.empty() ? "<table:table-cell/>"
                           : "<table:table-cell><text:p>" + c + "</text:p></table:table-cell>";
        t += "</table:table-row>";
    }
    return t + "</table:table>";
}

// One sheet for Libri: its name, whether it is hidden, and its rows of texts ("" for an empty
// cell).
struct FoglioProva {
    std::string nome;
    bool nascosto = false;
    std::vector<std::vector<std::string>> righe;
};

// The same sheets as an XLSX and as an ODS.
std::vector<std::filesystem::path> Libri(const std::string& nome,
                                         const std::vector<FoglioProva>& fogli) {
    // Writes nome.xlsx and nome.ods in the temporary folder, replacing earlier files of those
    // names. Both hold the sheets in the order given, hidden in XLSX by the sheet state and in ODS
    // by table:display="false".
    fogli::prova::Xlsx x;
    std::string tabelle;
    for (const FoglioProva& f : fogli) {
        std::string dati;
        for (const auto& r : f.righe) dati += RigaXlsx(r);
        // The last value is "hidden" for a hidden sheet and empty otherwise.
        x.fogli.push_back({f.nome, dati, "", f.nascosto ? "hidden" : ""});
        tabelle += TabellaOds(f.nome, f.nascosto ? "taN" : "taV", f.righe);
    }
    const std::string stili =
        R"(<style:style style:name="taV" style:family="table"><style:table-properties )"
        R"(table:display="true"/></style:style><style:style style:name="taN" )"
        R"(style:family="table"><style:table-properties table:display="false"/></style:style>)";
    const auto dir = std::filesystem::path(testing::TempDir());
    fogli::prova::ScriviZip(dir / (nome + ".xlsx"), x.Parti());
    fogli::prova::ScriviZip(dir / (nome + ".ods"), fogli::prova::PartiOds(tabelle, "", stili));
    return {dir / (nome + ".xlsx"), dir / (nome + ".ods")};
}

// A header with one unknown column and one code column, and a row whose code is valid.
const std::vector<std::string> kIntestazioneCf = {"Matricola", "Codice fiscale"};
const std::vector<std::string> kRigaCf = {"7", "RSSMRA80A01H501U"};

TEST(Esecuzione, FindsTheHeaderUnderATitleAndTheSheetThatHasIt) {
    // In this sheet the header is row 4, under a two-cell title, a second line and a blank row, so
    // the data row is row 5.
    const FoglioProva titolo = {"Dati",
                                false,
                                {{"Elenco dipendenti 2026", "Elenco dipendenti 2026"},
                                 {"Ufficio personale"},
                                 {},
                                 kIntestazioneCf,
                                 kRigaCf}};
    const FoglioProva tabelle = {"Tabelle", true, {{"Codice fiscale"}, {"XXX"}}};
    const FoglioProva note = {"Note", false, {{"note"}, {"nessuna"}}};
    const FoglioProva semplice = {"Elenco", false, {{}, kIntestazioneCf, kRigaCf}};
    const struct {
        const char* nome;
        std::vector<FoglioProva> fogli;
        const char* foglio;               // --foglio: a name, or a number from 1 ("" for none)
        std::vector<std::string> attese;  // the output, each row as Memoria shows it
        std::size_t numero;               // the data row's number in its sheet
    } casi[] = {
        {"a title, a line under it and a blank row above the header",
         {titolo},
         "",
         {"N:Elenco dipendenti 2026|Elenco dipendenti 2026|", "N:Ufficio personale|",
          "N:", "H:Matricola|Codice fiscale|valido|", "N:7|RSSMRA80A01H501U|1|"},
         5},
        {"the header first after blank rows: as before, the blank rows left out",
         {semplice},
         "",
         {"H:Matricola|Codice fiscale|valido|", "N:7|RSSMRA80A01H501U|1|"},
         3},
        {"the list on the second sheet", {note, semplice}, "", {"H:Matricola|", "N:7|"}, 3},
        {"a hidden first sheet passed over",
         {tabelle, titolo},
         "",
         {"N:Elenco", "N:Ufficio", "N:", "H:Matricola|", "N:7|"},
         5},
        {"--foglio choosing the hidden sheet",
         {tabelle, titolo},
         "Tabelle",
         {"H:Codice fiscale|valido|", "E:XXX|0|"},
         2},
        {"--foglio by number", {semplice, tabelle}, "2", {"H:Codice fiscale|", "E:XXX|"}, 2},
    };
    for (const auto& c : casi) {
        for (const auto& libro : Libri("dove", c.fogli)) {
            SCOPED_TRACE(std::string(c.nome) + " " + libro.extension().string());
            OpzioniElenco o;
            const std::string foglio = c.foglio;
            // Only "2" is taken as a sheet number; any other text, "" included, is taken as a
            // name.
            if (foglio == "2")
                o.foglio.numero = 2;
            else
                o.foglio.nome = foglio;
            Esecuzione e(libro, L(), BancaProva::kAnno, o);
            Memoria m;
            std::vector<std::size_t> numeri;
            e.Esegui(&m, [&](RigaRisultato&& r) { numeri.push_back(r.numero); }, {});
            ASSERT_EQ(m.righe.size(), c.attese.size());
            for (std::size_t i = 0; i < m.righe.size(); ++i)
                EXPECT_TRUE(m.righe[i].starts_with(c.attese[i])) << m.righe[i];
            // Each case has one data row, reported with its row number in its own sheet.
            EXPECT_EQ(numeri, std::vector<std::size_t>{c.numero});
        }
    }
}

TEST(Esecuzione, NoSheetWithTheColumnsNamesEachSheetAndEveryMissingColumn) {
    // Fifty empty rows put the header on row 51, one past the rows searched.
    std::vector<std::vector<std::string>> tardi(50);
    tardi.push_back(kIntestazioneCf);  // row 51: too far down
    tardi.push_back(kRigaCf);
    const struct {
        const char* nome;
        std::vector<FoglioProva> fogli;
        std::optional<TipoBatch> tipo;
        // With no sheet fit for the work, the message gives one reason per sheet, in sheet order.
        // Missing columns are listed by name, "manca" for one and "mancano" for several; a hidden
        // sheet is reported as hidden, not searched.
        std::string messaggio;  // after the file's name
    } casi[] = {
        {"a header short of columns, a hidden sheet, an empty one",
         {{"Dati", false, {{"Elenco"}, {"Cognome", "Nome", "Sesso", "Comune di nascita"}}},
          {"Tabelle", true, {kIntestazioneCf}},
          {"Vuoto", false, {}}},
         std::nullopt,
         ": nessun foglio ha le colonne richieste (foglio «Dati»: manca data_nascita; foglio "
         "«Tabelle»: nascosto; foglio «Vuoto»: vuoto)"},
        {"the work asked for",
         {{"Dati", false, {{"Nome", "Luogo"}}}},
         TipoBatch::Calcola,
         ": nessun foglio ha le colonne richieste (foglio «Dati»: mancano cognome, sesso, "
         "data_nascita)"},
        {"the header on row 51",
         {{"Dati", false, tardi}},
         std::nullopt,
         ": nessun foglio ha le colonne richieste (foglio «Dati»: nessuna intestazione tra le "
         "prime 50 righe: servono le colonne codice_fiscale, oppure cognome nome sesso "
         "data_nascita luogo, oppure partita_iva)"},
    };
    for (const auto& c : casi) {
        for (const auto& libro : Libri("nessuno", c.fogli)) {
            SCOPED_TRACE(std::string(c.nome) + " " + libro.extension().string());
            OpzioniElenco o;
            o.tipo = c.tipo;
            try {
                Esecuzione e(libro, L(), BancaProva::kAnno, o);
                ADD_FAILURE() << "accepted";
            } catch (const ErroreIntestazione& err) {
                EXPECT_EQ(std::string(err.what()), libro.string() + c.messaggio);
            }
        }
    }
    // Sheets of nothing but empty rows, however many, are empty, and a sheet chosen by hand
    // is told empty in those words.
    const std::vector<FoglioProva> vuoti = {
        {"Uno", false, {}},
        {"Due", false, std::vector<std::vector<std::string>>(70, std::vector<std::string>{""})}};
    // Sheet number 0 means no sheet chosen, so every sheet is reported. A sheet of 70 rows, each a
    // single empty cell, still counts as empty; chosen by number, a sheet gets a message of its
    // own.
    for (const auto& libro : Libri("vuoti", vuoti)) {
        for (int numero : {0, 1, 2}) {
            SCOPED_TRACE(libro.extension().string() + " sheet " + std::to_string(numero));
            OpzioniElenco o;
            o.foglio.numero = numero;
            try {
                Esecuzione e(libro, L(), BancaProva::kAnno, o);
                ADD_FAILURE() << "accepted";
            } catch (const ErroreIntestazione& err) {
                EXPECT_EQ(std::string(err.what()),
                          libro.string() + (numero == 0
                                                ? ": nessun foglio ha le colonne richieste (foglio "
                                                  "«Uno»: vuoto; foglio «Due»: vuoto)"
                                            : numero == 1 ? ": il foglio «Uno» è vuoto"
                                                          : ": il foglio «Due» è vuoto"));
            }
        }
    }
    // A workbook without sheets says so, naming the file.
    for (const auto& libro : Libri("senzafogli", {})) {
        try {
            Esecuzione e(libro, L(), BancaProva::kAnno);
            ADD_FAILURE() << "accepted";
        } catch (const ErroreFoglio& err) {
            EXPECT_EQ(std::string(err.what()), libro.string() + ": il file non contiene fogli");
        }
    }
}

// --- The sheet and the header's row chosen by hand ----------------------------------------

TEST(Esecuzione, TheSheetAndHeaderRowChosenByHand) {
    // The title on row 1, rows 2 to 60 empty, the header on row 61 and the data on row 62.
    std::vector<std::vector<std::string>> tardi = {{"Elenco 2026"}};
    tardi.resize(60);
    tardi.push_back(kIntestazioneCf);  // row 61: further down than any search goes
    tardi.push_back(kRigaCf);
    const std::vector<FoglioProva> fogli = {{"Tabelle", true, {{"Codice fiscale"}, {"XXX"}}},
                                            {"Dati", false, tardi}};
    // Each case sets a sheet number and a header row counted from 1, which bypasses the search and
    // its 50-row limit.
    const struct {
        const char* nome;
        int foglio;
        std::size_t riga;
        std::size_t sopra;                // rows above the header in the output
        std::vector<std::string> attese;  // the header and the rows; empty: refused
        std::string messaggio;            // the refusal, after the file's name
    } casi[] = {
        {"row 61 of the second sheet, its title above",
         2,
         61,
         60,
         {"H:Matricola|Codice fiscale|valido|", "N:7|RSSMRA80A01H501U|1|"},
         ""},
        {"the hidden sheet", 1, 1, 0, {"H:Codice fiscale|valido|", "E:XXX|0|"}, ""},
        {"a row without the columns",
         2,
         1,
         0,
         {},
         ": l'elenco non ha le colonne richieste (foglio «Dati»: la riga 1 non è "
         "un'intestazione: servono le colonne codice_fiscale, oppure cognome nome sesso "
         "data_nascita luogo, oppure partita_iva)"},
        {"a row past the end",
         2,
         70,
         0,
         {},
         ": l'elenco non ha le colonne richieste (foglio «Dati»: il foglio ha meno di 70 righe)"},
    };
    for (const auto& c : casi) {
        for (const auto& libro : Libri("amano", fogli)) {
            SCOPED_TRACE(std::string(c.nome) + " " + libro.extension().string());
            OpzioniElenco o;
            o.foglio.numero = c.foglio;
            o.rigaIntestazione = c.riga;
            try {
                Esecuzione e(libro, L(), BancaProva::kAnno, o);
                Memoria m;
                e.Esegui(&m, {}, {});
                // Fails the case when a refusal was expected but the file was accepted.
                ASSERT_FALSE(c.attese.empty()) << "accepted";
                // The output is the rows above the header first, then the header and the data.
                ASSERT_EQ(m.righe.size(), c.sopra + c.attese.size());
                if (c.sopra > 0) {
                    EXPECT_EQ(m.righe[0], "N:Elenco 2026|");
                }
                for (std::size_t i = 0; i < c.attese.size(); ++i)
                    EXPECT_TRUE(m.righe[c.sopra + i].starts_with(c.attese[i]))
                        << m.righe[c.sopra + i];
            } catch (const ErroreIntestazione& err) {
                // A refusal passes only in the cases that expect one.
                EXPECT_TRUE(c.attese.empty()) << err.what();
                EXPECT_EQ(std::string(err.what()), libro.string() + c.messaggio);
            }
        }
    }
}

TEST(Anteprima, EachSheetsFirstRowsAndWhatARowGivesAsHeader) {
    const std::vector<FoglioProva> fogli = {
        {"Tabelle", true, {{"Codice fiscale"}, {"XXX"}}},
        {"Dati", false, {{"Elenco 2026"}, {}, {"Cognome", "Nome", "Sesso"}, {"ROSSI"}}},
        {"Vuoto", false, {}}};
    for (const auto& libro : Libri("anteprima", fogli)) {
        SCOPED_TRACE(libro.extension().string());
        // The preview lists every sheet, hidden and empty ones included, with its name, its hidden
        // flag and its first rows.
        const std::vector<FoglioAnteprima> a = LeggiAnteprima(libro);
        ASSERT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0].info.nome, "Tabelle");
        EXPECT_TRUE(a[0].info.nascosto);
        EXPECT_EQ(a[1].info.nome, "Dati");
        EXPECT_FALSE(a[1].info.nascosto);
        // The blank second row is kept in the preview.
        ASSERT_EQ(a[1].righe.size(), 4u);
        EXPECT_EQ(a[1].righe[3].at(0).testo, "ROSSI");
        EXPECT_TRUE(a[2].righe.empty());
        EXPECT_EQ(RigaIntestazioneTrovata(a[0]), std::optional<std::size_t>(1));
        // Row 3 is found even though it lacks birth date and place: known column names are enough
        // for the preview to point at it.
        EXPECT_EQ(RigaIntestazioneTrovata(a[1]), std::optional<std::size_t>(3));
        EXPECT_EQ(RigaIntestazioneTrovata(a[2]), std::nullopt);
    }
    // A CSV list is one nameless sheet.
    const auto csv = LeggiAnteprima(Scrivi("anteprima.csv", "titolo\nCF\nX\n"));
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_EQ(csv[0].info.nome, "");
    EXPECT_EQ(csv[0].righe.size(), 3u);

    // Builds a row of cells from texts, with an empty text giving an empty cell instead of an
    // empty text cell.
    const auto celle = [](std::vector<std::string> testi) {
        RigaCelle r;
        for (auto& t : testi) {
            Cella c;
            c.tipo = t.empty() ? TipoCella::Vuota : TipoCella::Testo;
            c.testo = std::move(t);
            r.push_back(std::move(c));
        }
        return r;
    };
    // A header row is judged without a file. With conDate false, the full set of person columns
    // gives only the code check; with too few columns the result names what is missing; and
    // colonne always has one entry per cell of the row.
    const struct {
        std::vector<std::string> riga;
        bool conDate;
        bool valida;
        std::string esito;
    } casi[] = {
        {{"id", "Codice fiscale"}, true, true, "Controllo dei codici fiscali"},
        {{"CF", "Cognome", "Nome", "Sesso", "Data di nascita", "Luogo"},
         true,
         true,
         "Controllo dei codici fiscali e della corrispondenza con i dati anagrafici"},
        {{"CF", "Cognome", "Nome", "Sesso", "Data di nascita", "Luogo"},
         false,
         true,
         "Controllo dei codici fiscali"},
        {{"Cognome", "", "Sesso"}, true, false, "mancano nome, data_nascita, luogo"},
        {{"Elenco 2026"}, true, false, "nessun nome di colonna conosciuto"},
        {{}, true, false, "riga vuota"},
    };
    for (const auto& c : casi) {
        const LetturaIntestazione l = LeggiIntestazioneAnteprima(celle(c.riga), c.conDate);
        EXPECT_EQ(l.valida, c.valida) << c.esito;
        EXPECT_EQ(l.esito, c.esito);
        EXPECT_EQ(l.colonne.size(), c.riga.size());
    }
}

TEST(Esecuzione, ACsvTitleLineGoesAboveTheHeader) {
    const auto p = Scrivi("titolo.csv", "\nElenco 2026;;\n;\nid;CF\n1;RSSMRA80A01H501U\n");
    Esecuzione e(p, L(), BancaProva::kAnno);
    // The leading blank line is dropped, but the title and the ";" line after it stay above the
    // header.
    ASSERT_EQ(e.RigheSopra().size(), 2u);
    Memoria m;
    std::vector<std::size_t> numeri;
    e.Esegui(&m, [&](RigaRisultato&& r) { numeri.push_back(r.numero); }, {});
    ASSERT_EQ(m.righe.size(), 4u);
    // Whole, its empty fields included: a CSV's line goes out as it came.
    EXPECT_EQ(m.righe[0], "N:Elenco 2026|||");
    // The ";" line keeps both of its empty fields.
    EXPECT_EQ(m.righe[1], "N:||");
    EXPECT_TRUE(m.righe[2].starts_with("H:id|CF|valido|"));
    EXPECT_EQ(numeri, std::vector<std::size_t>{5}) << "the row's own line in the file";

    // A title without a separator: the separator is the header's all the same.
    const auto t = Scrivi("titolo-senza.csv",
                          "Elenco dipendenti 2026\r\n\r\nid;\"CF\"\r\n1;RSSMRA80A01H501U\r\n");
    Esecuzione senza(t, L(), BancaProva::kAnno);
    EXPECT_EQ(senza.DialettoUscita(), fogli::DialettoDiCsv(';', false, true, "\r\n"));
    Memoria ms;
    senza.Esegui(&ms, {}, {});
    ASSERT_EQ(ms.righe.size(), 4u);
    EXPECT_EQ(ms.righe[0], "N:Elenco dipendenti 2026|");
    // Here the blank line after the title goes out as a row of no cells.
    EXPECT_EQ(ms.righe[1], "N:");
    EXPECT_TRUE(ms.righe[2].starts_with("H:id|CF|valido|")) << ms.righe[2];
    EXPECT_TRUE(ms.righe[3].starts_with("N:1|RSSMRA80A01H501U|1|")) << ms.righe[3];
    // A separator given is the one taken.
    OpzioniElenco virgola;
    virgola.separatore = ',';
    // With ',' forced, the header "id;"CF"" reads as one cell that names no column, so the list is
    // refused.
    EXPECT_THROW(Esecuzione(t, L(), BancaProva::kAnno, virgola), ErroreIntestazione);
}

TEST(Esecuzione, ADamagedRowStopsTheRunWithItsLine) {
    const auto p = Scrivi("aperto.csv", "partita_iva\n00743110157\n\"123\n4\n");
    Esecuzione e(p, L(), BancaProva::kAnno);
    Memoria m;
    try {
        e.Esegui(&m, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const ErroreFoglio& err) {
        EXPECT_EQ(std::string(err.what()),
                  "Errore nel CSV alla riga 3: virgolette aperte e mai chiuse");
    }
    // A run stopped by an error does not close the output.
    EXPECT_FALSE(m.chiuso);
}

// Many blocks of rows, worked by one thread or several: the same results in the same order.
TEST(Esecuzione, SeveralWorkersGiveWhatOneGives) {
    // Each row is built from i. The surname gets i mod 7 extra "a"s, the sex is F when i is a
    // multiple of 3, and the date runs over days 1–28, months 01–09 and years 1910–1999. The place
    // cycles through five names.
    std::string testo = "cognome;nome;sesso;data_nascita;luogo\n";
    const char* luoghi[] = {"Roma", "Milano", "Atlantide", "Agliano", "Bellagio"};
    for (std::size_t i = 0; i < 3000; ++i)
        testo += "Rossi" + std::string(i % 7, 'a') + ";Mario;" + (i % 3 ? "M" : "F") + ";" +
                 std::to_string(1 + i % 28) + "/0" + std::to_string(1 + i % 9) + "/19" +
                 std::to_string(10 + i % 90) + ";" + luoghi[i % 5] + "\n";
    const auto p = Scrivi("molte.csv", testo);
    // Runs the same file with the given number of workers and returns what the writer got, filling
    // r with the summary.
    const auto esegui = [&](unsigned lavoratori, Riepilogo& r) {
        OpzioniElenco o;
        o.lavoratori = lavoratori;
        Esecuzione e(p, L(), BancaProva::kAnno, o);
        Memoria m;
        r = e.Esegui(&m, {}, {});
        return m.righe;
    };
    Riepilogo uno, quattro;
    const auto a = esegui(1, uno);
    const auto b = esegui(4, quattro);
    // 3001 rows: the header and 3000 data rows, the same from one worker as from four.
    ASSERT_EQ(a.size(), 3001u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(uno.conti, quattro.conti);
    // Atlantide, the third of five places, is on every fifth row, so 3000 / 5 = 600 rows.
    EXPECT_EQ(uno.Di(ClasseRiga::NonValida), 600u) << "Atlantide";
}

TEST(Esecuzione, ACancelStopsTheRunSoon) {
    std::string testo = "partita_iva\n";
    for (int i = 0; i < 20000; ++i) testo += "00743110157\n";
    const auto p = Scrivi("annulla.csv", testo);
    OpzioniElenco o;
    o.lavoratori = 2;
    Esecuzione e(p, L(), BancaProva::kAnno, o);
    std::atomic<bool> annulla{false};
    Memoria m;
    std::size_t righe = 0;
    // The flag is set by the tenth row handed out. With two workers, rows already worked beyond it
    // must not reach the callback or the count.
    const Riepilogo r = e.Esegui(
        &m,
        [&](RigaRisultato&&) {
            if (++righe == 10) annulla = true;
        },
        {}, &annulla);
    EXPECT_TRUE(r.annullato);
    // A cancelled run leaves the output not closed, as an error does.
    EXPECT_FALSE(m.chiuso);
    EXPECT_EQ(r.righe, 10u) << "no row handed out after the cancel";
    EXPECT_EQ(righe, 10u);
}

TEST(Esecuzione, ProgressGoesUpToTheFileSize) {
    const std::string testo = "partita_iva\n00743110157\n";
    const auto p = Scrivi("progresso.csv", testo);
    Esecuzione e(p, L(), BancaProva::kAnno);
    std::uint64_t letti = 0, totale = 0;
    // Progress is reported in bytes of the file: 12 for the header line and 12 for the data line,
    // so both values end at 24.
    e.Esegui(nullptr, {}, [&](std::uint64_t l, std::uint64_t t) {
        letti = l;
        totale = t;
    });
    EXPECT_EQ(totale, testo.size());
    EXPECT_EQ(letti, testo.size());
}

// Rows as a workbook reader gives them, typed, or a damage found half-way.
class FoglioInMemoria : public LettoreFoglio {
public:
    // Gives the rows in order. When damaged, it throws only after the last row, so the run has
    // written rows before the error comes. Letti and Totale count rows, not bytes.
    explicit FoglioInMemoria(std::vector<RigaCelle> righe, bool danneggiato = false)
        : m_righe(std::move(righe)), m_danneggiato(danneggiato) {}
    bool Prossima(RigaCelle& riga) override {
        if (m_letti == m_righe.size()) {
            if (m_danneggiato) throw ErroreFoglio("il file è danneggiato");
            return false;
        }
        riga = m_righe[m_letti++];
        return true;
    }
    std::uint64_t Letti() const override { return m_letti; }
    std::uint64_t Totale() const override { return m_righe.size(); }
    fogli::AspettoFoglio Aspetto() const override { return aspetto; }

    fogli::AspettoFoglio aspetto;

private:
    std::vector<RigaCelle> m_righe;
    bool m_danneggiato;
    std::size_t m_letti = 0;
};

// The cells are built in the order type, text, number, date, leaving the date empty.
Cella Testo(std::string t) {
    return {TipoCella::Testo, std::move(t), 0, {}};
}
Cella Numero(double n, std::string t) {
    return {TipoCella::Numero, std::move(t), n, {}};
}

// Typed cells reach the work as a person sees them: a date cell by its day, a number
// in the VAT column given back its zeros, a number elsewhere by its text.
TEST(Esecuzione, TypedCellsOfAWorkbook) {
    std::vector<RigaCelle> righe = {
        {Testo("Ditta"), Testo("P. IVA")},
        {Testo("A"), Numero(743110157, "743110157")},
        {Testo("B"), Testo("743110157")},
        {Testo("C"), Numero(00743110157, "00743110157")},
    };
    Esecuzione e(std::make_unique<FoglioInMemoria>(righe), FormatoFoglio::Xlsx, L(),
                 BancaProva::kAnno);
    EXPECT_EQ(e.Formato(), FormatoFoglio::Xlsx);
    Memoria m;
    const Riepilogo r = e.Esegui(&m, {}, {});
    ASSERT_EQ(m.righe.size(), 4u);
    // Row A's VAT number came as the number 743110157, which has nine digits. It is completed to
    // eleven with a note in the added columns, while the output cell keeps the text it had.
    EXPECT_EQ(m.righe[1],
              "A:A|743110157|1|Partita IVA formalmente corretta|il numero aveva perso gli zeri "
              "iniziali: completato a 11 cifre|")
        << "the cell stays the number it was";
    // The same digits as text are not completed, so row B is an error with valido "0".
    EXPECT_EQ(m.righe[2].substr(0, 16), "E:B|743110157|0|");
    EXPECT_EQ(m.righe[3], "N:C|00743110157|1|Partita IVA formalmente corretta||");
    EXPECT_EQ(TestoRiepilogo(r), "3 righe: 1 corretta, 1 errata, 1 con avvisi");

    // A date cell: its shown text, its spreadsheet number and the day it stands for.
    const Cella nascita{TipoCella::Data, "01/01/1980", 29221, {1, 1, 1980}};
    std::vector<RigaCelle> persone = {
        {Testo("Cognome"), Testo("Nome"), Testo("Sesso"), Testo("Nato il"), Testo("Comune")},
        {Testo("Rossi"), Testo("Mario"), Testo("M"), nascita, Testo("Roma")},
    };
    OpzioniElenco o;
    o.tipo = TipoBatch::Calcola;
    try {
        // "Comune" is not a name for the place column, so the code calculation is refused. With no
        // file path behind the reader, the message has no name in front.
        Esecuzione(std::make_unique<FoglioInMemoria>(persone), FormatoFoglio::Ods, L(),
                   BancaProva::kAnno, o);
        ADD_FAILURE() << "no place column";
    } catch (const ErroreFoglio& err) {
        EXPECT_EQ(std::string(err.what()), "l'elenco non ha le colonne richieste: manca luogo");
    }
    persone[0][4] = Testo("Comune di nascita");
    Esecuzione calcolo(std::make_unique<FoglioInMemoria>(persone), FormatoFoglio::Ods, L(),
                       BancaProva::kAnno, o);
    std::vector<RigaRisultato> risultati;
    calcolo.Esegui(nullptr, [&](RigaRisultato&& riga) { risultati.push_back(std::move(riga)); },
                   {});
    ASSERT_EQ(risultati.size(), 1u);
    // The code is computed from the date cell's day.
    EXPECT_EQ(risultati[0].aggiunte[0], "RSSMRA80A01H501U");
    // The input cell comes back equal in type, text, number and date, not turned into text.
    EXPECT_EQ(risultati[0].ingresso[3], nascita) << "the date cell handed back as it came";
}

// A title merged over the columns above the header goes out once, merged again, and the
// hidden columns hidden; a birth date with a time of day is read by its day.
TEST(Esecuzione, TheSheetsLookGoesToTheOutput) {
    const Cella titolo = Testo("Elenco dipendenti 2026");
    const Cella nascita{TipoCella::DataOra, "01/01/1980 08:30", 29221 + 8.5 / 24, {1, 1, 1980}};
    // Rows: one empty, the merged title copied into three cells, a row with an area reaching into
    // the header, the header, and the data.
    auto foglio = std::make_unique<FoglioInMemoria>(std::vector<RigaCelle>{
        {},
        {titolo, titolo, titolo},  // as a reader gives a merged area: every cell
        {Testo("Sopra"), titolo},  // an area over the header is left as it is
        {Testo("Cognome"), titolo, Testo("Sesso"), Testo("Nato il"), Testo("Comune di nascita"),
         Testo("Nome")},
        {Testo("Rossi"), {}, Testo("M"), nascita, Testo("Roma"), Testo("Mario")},
    });
    // Column 2 is hidden. The three merged areas are the title's on sheet row 2, one over rows 3
    // and 4, and one below the data, on row 9.
    foglio->aspetto = {{false, true}, {{2, 1, 2, 3}, {3, 2, 4, 2}, {9, 1, 9, 2}}};
    OpzioniElenco o;
    o.tipo = TipoBatch::Calcola;
    Esecuzione e(std::move(foglio), FormatoFoglio::Xlsx, L(), BancaProva::kAnno, o);
    ASSERT_EQ(e.RigheSopra().size(), 2u);
    // The title's three copies go out as one cell, and the empty first row is not written.
    EXPECT_EQ(e.RigheSopra()[0], RigaCelle{titolo});
    EXPECT_EQ(e.RigheSopra()[1], (RigaCelle{Testo("Sopra"), titolo}));
    // Rows counted from the first above the header; only the area wholly above it.
    EXPECT_EQ(e.Aspetto().unite, (std::vector<fogli::AreaUnita>{{1, 1, 1, 3}}));
    EXPECT_EQ(e.Aspetto().colonneNascoste, (std::vector<bool>{false, true}));
    Memoria m;
    e.Esegui(&m, {}, {});
    EXPECT_EQ(m.aspetto.unite, e.Aspetto().unite);
    EXPECT_EQ(m.aspetto.colonneNascoste, e.Aspetto().colonneNascoste);
    ASSERT_EQ(m.righe.size(), 4u);
    EXPECT_EQ(m.righe[0], "N:Elenco dipendenti 2026|");
    // The date-and-time cell keeps its text, yet the code is computed from its day. The empty cell
    // under column 2 stays empty.
    EXPECT_TRUE(m.righe[3].starts_with("N:Rossi||M|01/01/1980 08:30|Roma|Mario|RSSMRA80A01H501U|"))
        << m.righe[3];
}

TEST(Esecuzione, ADamagedWorkbookStopsTheRunAndLeavesTheOutputOpen) {
    std::vector<RigaCelle> righe = {{Testo("cf")}, {Testo("RSSMRA80A01H501U")}};
    Esecuzione e(std::make_unique<FoglioInMemoria>(righe, true), FormatoFoglio::Xlsx, L(),
                 BancaProva::kAnno);
    Memoria m;
    // The reader throws only after its two rows, so rows were written before the damage was found,
    // yet the output is still not closed.
    EXPECT_THROW(e.Esegui(&m, {}, {}), ErroreFoglio);
    EXPECT_FALSE(m.chiuso);
}

// The summary counts every row once, in the class the table paints it: the red rows the
// filter "Con errori" lists are the codes not valid, not their person's, or with refused
// person data, each told by name.
TEST(Esecuzione, TheCountsAreTheRowsAsTheTableShowsThem) {
    const auto p = Scrivi("corrispondenza.csv",
                          "cf;cognome;nome;sesso;data_nascita;luogo\n"
                          "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;Roma\n"
                          "RSSMRA80A01H501U;Rossi;Luigi;M;01/01/1980;Roma\n"
                          "RSSMRA80A01H501U;ROSSI;MARIO;M;1980-01-01;ROMA\n"
                          "RSSMRA80A01H501X;Rossi;Mario;M;01/01/1980;Roma\n"
                          "RSSMRA80A01H501U;Rossi;Mario;M;31/02/1980;Roma\n"
                          "RSSMRA80A01H501U;Rossi;Mario;M;01/01/80;Roma\n"
                          "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;H501\n"
                          "RSSMRA80A01H501U;Rossi;Mario;M;01.01.1980;Roma (RM)\n"
                          "RSSMRA80A01H501U;;;;;\n"
                          ";;;;;\n"
                          "RSSMRA70A01C112G;Rossi;Mario;M;01/01/1970;Castelfranco Piandiscò\n"
                          "RSSMRA70A01M322Y;Rossi;Mario;M;01/01/1970;Castelfranco Piandiscò\n");
    Esecuzione e(p, L(), BancaProva::kAnno);
    ASSERT_TRUE(e.ConCorrispondenza());
    std::vector<RigaRisultato> righe;
    const Riepilogo r =
        e.Esegui(nullptr, [&](RigaRisultato&& riga) { righe.push_back(std::move(riga)); }, {});
    EXPECT_EQ(TestoRiepilogo(r),
              "12 righe: 6 corrispondenti, 2 non corrispondenti, 1 codice non valido, 1 dati "
              "anagrafici rifiutati, 0 con avvisi, 1 senza dati anagrafici, 1 vuota");
    // Counts the rows by the state they are painted in, indexed by the StatoRiga value.
    std::array<std::size_t, 3> dipinte{};
    for (const RigaRisultato& riga : righe) {
        // Each row's state must be the one its class maps to, so the table's colour and the
        // summary's class agree.
        EXPECT_EQ(riga.stato, StatoDi(riga.classe)) << riga.numero;
        ++dipinte[static_cast<std::size_t>(riga.stato)];
    }
    EXPECT_EQ(dipinte[static_cast<std::size_t>(StatoRiga::Errore)], 4u);
    // The four red rows are the two that do not match, the bad code and the refused date.
    EXPECT_EQ(r.InStato(StatoRiga::Errore), 4u) << "as many as \"Con errori\" shows";
    EXPECT_EQ(r.InStato(StatoRiga::Avviso), 0u);
    EXPECT_EQ(r.InStato(StatoRiga::Normale), 8u);
    // A place merged into the one named: its code in use on the birth date matches; the
    // named place's code, not yet in use, does not, and the row's warning says from when.
    ASSERT_EQ(righe.size(), 12u);
    EXPECT_EQ(righe[10].aggiunte.back(), "sì");
    EXPECT_EQ(righe[11].aggiunte.back(), "no: luogo di nascita");
    // The warning is in the second-to-last added column, just before the match column.
    EXPECT_EQ(righe[11].aggiunte[e.ColonneAggiunte().size() - 2],
              "il codice M322 è in uso dal 01/01/2014");
}

// A control character XML cannot hold goes out in a workbook as a mark, its row a note:
// the summary counts the row as the file shows it.
TEST(Esecuzione, ARowTheOutputCannotHoldIsCountedAsTheFileShowsIt) {
    const auto p =
        Scrivi("controllo-segni.csv", "id;CF\n1;RSSMRA80A01H501U\n2\x01;RSSMRA80A01H501U\n");
    const struct {
        const char* uscita;  // "" for none
        const char* riepilogo;
    } casi[] = {
        {"", "2 righe: 2 valide, 0 non valide, 0 con avvisi"},
        {"segni.csv", "2 righe: 2 valide, 0 non valide, 0 con avvisi"},
        {"segni.xlsx", "2 righe: 1 valida, 0 non valide, 1 con avvisi"},
        {"segni.ods", "2 righe: 1 valida, 0 non valide, 1 con avvisi"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.uscita);
        Esecuzione e(p, L(), BancaProva::kAnno);
        std::unique_ptr<ScrittoreFoglio> uscita;
        // An empty name means no writer, so a null pointer is passed and nothing can change a
        // row's state.
        if (*c.uscita != '\0') {
            const auto nome = std::filesystem::path(testing::TempDir()) / c.uscita;
            uscita = fogli::ApriScrittore(*fogli::FormatoDaNome(nome), nome, p, e.DialettoUscita());
        }
        // A CSV output keeps the character, so both rows stay valid. XLSX and ODS writers report
        // the row as a note, and it is counted with warnings.
        EXPECT_EQ(TestoRiepilogo(e.Esegui(uscita.get(), {}, {})), c.riepilogo);
    }
}

TEST(Esecuzione, SummaryInItalian) {
    // Builds a Riepilogo by hand from class counts, totalling righe itself, and returns its
    // Italian text.
    const auto conti = [](TipoBatch tipo, bool corrispondenza,
                          std::initializer_list<std::pair<ClasseRiga, std::size_t>> n) {
        Riepilogo r;
        r.tipo = tipo;
        r.corrispondenza = corrispondenza;
        for (const auto& [classe, quante] : n) {
            r.conti[static_cast<std::size_t>(classe)] = quante;
            r.righe += quante;
        }
        return TestoRiepilogo(r);
    };
    using enum ClasseRiga;
    // "con avvisi" is always listed, even at 0, while empty rows and rows without person data
    // appear only when there are some. Counts use a dot as the thousands separator.
    EXPECT_EQ(conti(TipoBatch::Controlla, false, {{Buona, 1168}, {NonValida, 70}, {ConAvvisi, 12}}),
              "1.250 righe: 1.168 valide, 70 non valide, 12 con avvisi");
    EXPECT_EQ(conti(TipoBatch::Controlla, true,
                    {{Buona, 5}, {NonCorrispondente, 1}, {NonValida, 1}, {DatiRifiutati, 1}}),
              "8 righe: 5 corrispondenti, 1 non corrispondente, 1 codice non valido, 1 dati "
              "anagrafici rifiutati, 0 con avvisi");
    // Each word takes its singular form for 1 and its plural otherwise, so "1 con avvisi" and "2
    // vuote".
    EXPECT_EQ(conti(TipoBatch::Controlla, true,
                    {{Buona, 1},
                     {NonCorrispondente, 2},
                     {NonValida, 2},
                     {DatiRifiutati, 2},
                     {ConAvvisi, 1},
                     {SenzaDati, 1},
                     {Vuota, 2}}),
              "11 righe: 1 corrispondente, 2 non corrispondenti, 2 codici non validi, 2 dati "
              "anagrafici rifiutati, 1 con avvisi, 1 senza dati anagrafici, 2 vuote");
    // The code calculation uses its own words: "calcolati" and "rifiutate".
    EXPECT_EQ(
        conti(TipoBatch::Calcola, false, {{Buona, 1234485}, {NonValida, 70}, {ConAvvisi, 12}}),
        "1.234.567 righe: 1.234.485 calcolati, 70 rifiutate, 12 con avvisi");
    EXPECT_EQ(conti(TipoBatch::Piva, false, {{Buona, 1}}),
              "1 riga: 1 corretta, 0 errate, 0 con avvisi");
    // The VAT check says "corrette" and "errate", and 0 takes the plural.
    EXPECT_EQ(conti(TipoBatch::Piva, false, {{NonValida, 1}, {ConAvvisi, 1}, {Vuota, 1}}),
              "3 righe: 0 corrette, 1 errata, 1 con avvisi, 1 vuota");
}

// The thousands separator the summary and the list window's row count share.
TEST(Esecuzione, CountsWithThousandsSeparator) {
    const struct {
        std::size_t n;
        const char* testo;
    } casi[] = {{0, "0"},
                {999, "999"},
                {1000, "1.000"},
                {100000, "100.000"},
                {1048576, "1.048.576"},
                {18446744073709551615u, "18.446.744.073.709.551.615"}};
    // A dot is put before every group of three digits counted from the right. The last case is the
    // largest value of a 64-bit size_t, 2^64 − 1.
    for (const auto& c : casi) EXPECT_EQ(ConPunti(c.n), c.testo) << c.n;
}

}  // namespace
}  // namespace quadrix::elenchi
