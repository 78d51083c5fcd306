// SPDX-License-Identifier: EUPL-1.2
// The workbook readers (XLSX, ODS) and the recognition of a list's format, over small
// workbooks made here part by part and over files LibreOffice wrote.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Pacchetti.h"
#include "fogli/Celle.h"
#include "fogli/Formato.h"
#include "fogli/ods/LettoreOds.h"
#include "fogli/xlsx/LettoreXlsx.h"

namespace quadrix::fogli {
namespace {

namespace fs = std::filesystem;
using namespace prova;
using Testi = std::vector<std::vector<std::string>>;

// Each instance owns a fresh directory under the system temp directory, named from the process id
// and a per-process counter, so two instances, or two test processes run at once, never share one;
// the directory and everything written in it go when the instance is destroyed.
class Cartella {
public:
    Cartella() {
        // The counter is post-incremented, so with process id 4242 the first instance gets
        // quadrix-fogli-4242-0 and the next quadrix-fogli-4242-1.
        percorso_ = fs::temp_directory_path() / ("quadrix-fogli-" + std::to_string(::getpid()) +
                                                 "-" + std::to_string(contatore_++));
        // This overload throws std::filesystem::filesystem_error when the directory cannot be
        // made, failing the test at once rather than later when a file is written there.
        fs::create_directories(percorso_);
    }
    ~Cartella() {
        // The error_code overload keeps the destructor from throwing; a directory that cannot be
        // removed is left behind without a report.
        std::error_code e;
        fs::remove_all(percorso_, e);
    }
    // Only builds the path of an entry in the directory; nothing is created until a caller writes
    // to it.
    fs::path operator/(const std::string& nome) const { return percorso_ / nome; }

private:
    // Shared by every instance in the process and only ever increased, which is what keeps the
    // names distinct.
    static inline int contatore_ = 0;
    fs::path percorso_;
};

// Drains a reader: calls Prossima until it returns false and copies each row out, then checks that
// the reader's Letti and Totale agree once no row is left.
std::vector<RigaCelle> LeggiTutto(LettoreFoglio& lettore) {
    std::vector<RigaCelle> righe;
    // One row buffer is handed to every call; push_back copies it, so rows already stored are not
    // changed by the next call.
    RigaCelle riga;
    while (lettore.Prossima(riga)) righe.push_back(riga);
    // EXPECT rather than ASSERT, so the rows are still returned and compared even when the two
    // counts differ.
    EXPECT_EQ(lettore.Letti(), lettore.Totale());
    return righe;
}

// Keeps only each cell's text, one inner vector per row (an empty row stays an empty vector), for
// tests where types and numeric values do not matter.
Testi TestiDi(const std::vector<RigaCelle>& righe) {
    Testi t;
    for (const RigaCelle& r : righe) {
        t.emplace_back();
        for (const Cella& c : r) t.back().push_back(c.testo);
    }
    return t;
}

// Writes the workbook's parts as a ZIP into a fresh directory and reads every row of the chosen
// sheet; the reader, declared after the directory, is destroyed first, so the file is closed
// before the directory is removed.
std::vector<RigaCelle> LeggiXlsx(const Xlsx& x, const SceltaFoglio& scelta = {}) {
    Cartella c;
    ScriviZip(c / "x.xlsx", x.Parti());
    LettoreXlsx lettore(c / "x.xlsx", scelta);
    return LeggiTutto(lettore);
}

// The ODS counterpart: `tabelle` is the table markup that PartiOds wraps into a package; an empty
// choice reads the first sheet, as the tests of the choice expect.
std::vector<RigaCelle> LeggiOds(const std::string& tabelle, const SceltaFoglio& scelta = {}) {
    Cartella c;
    ScriviZip(c / "x.ods", PartiOds(tabelle));
    LettoreOds lettore(c / "x.ods", scelta);
    return LeggiTutto(lettore);
}

// The message of the ErroreFoglio that `f` raises ("" when it raises none).
std::string Errore(const std::function<void()>& f) {
    // Only ErroreFoglio is caught: any other exception leaves the function and fails the test as
    // unexpected.
    try {
        f();
    } catch (const ErroreFoglio& e) {
        // Callers search this message for a substring, and some also check that it begins with the
        // file's path and ": ".
        return e.what();
    }
    // With no error the empty string comes back, so an EXPECT_NE on find of the expected words
    // fails, as it should when nothing was refused.
    return "";
}

}  // namespace

// Cells printed readably in failures.
void PrintTo(const Cella& c, std::ostream* os) {
    // The names are indexed by the cell type's numeric value, so their order must follow the
    // enumerators of TipoCella, starting from zero.
    static const char* const tipi[] = {"Vuota",   "Testo", "Numero",  "Data",
                                       "DataOra", "Ora",   "Booleano"};
    *os << tipi[static_cast<int>(c.tipo)] << "(\"" << c.testo << "\", " << c.numero << ", "
        << c.data.Giorno << "/" << c.data.Mese << "/" << c.data.Anno << ")";
}

namespace {

// Builders of expected cells in the order type, text, number, date; the date is left
// default-constructed wherever the type carries none.
Cella Testo(std::string t) {
    return {TipoCella::Testo, std::move(t), 0, {}};
}
Cella Numero(std::string t, double v) {
    return {TipoCella::Numero, std::move(t), v, {}};
}
// `seriale` is the number the reader is expected to store, which can differ from the serial in the
// input: Excel's 1 is stored as 2, the 1904 system's 0 as 1462.
Cella Giorno(std::string t, double seriale, Data d) {
    return {TipoCella::Data, std::move(t), seriale, d};
}
Cella GiornoOra(std::string t, double seriale, Data d) {
    return {TipoCella::DataOra, std::move(t), seriale, d};
}
Cella Ora(std::string t, double valore) {
    return {TipoCella::Ora, std::move(t), valore, {}};
}
// The text of a boolean is "VERO" or "FALSO" and its number 1 or 0, the pair the readers are
// expected to write.
Cella Vero(bool v) {
    return {TipoCella::Booleano, v ? "VERO" : "FALSO", v ? 1.0 : 0.0, {}};
}

// --- Numbers and dates as shown ----------------------------------------------------------

TEST(Celle, NumeriScrittiPerInteroSenzaEsponente) {
    // Each value must be written with all its integer digits and no exponent: 1e21 becomes
    // twenty-two digits, -0.0 becomes "0", and 1/3 keeps sixteen significant digits.
    const struct {
        double valore;
        const char* testo;
    } casi[] = {{743110157, "743110157"},
                {12.5, "12.5"},
                {0.1, "0.1"},
                {-3, "-3"},
                {1234567890123, "1234567890123"},
                {-0.0, "0"},
                {1e21, "1000000000000000000000"},
                {0.0015, "0.0015"},
                {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : casi) {
        std::string t;
        // ScriviNumero reports success for every finite value here; an infinity gives false just
        // below.
        EXPECT_TRUE(ScriviNumero(c.valore, t));
        EXPECT_EQ(t, c.testo);
    }
    std::string t;
    EXPECT_FALSE(ScriviNumero(std::numeric_limits<double>::infinity(), t));
    // Reading takes surrounding spaces, an exponent in either case and a leading plus sign, while
    // trailing letters, an empty string and "nan" yield nothing.
    EXPECT_EQ(LeggiNumero(" 1.5E-3 "), 0.0015);
    EXPECT_EQ(LeggiNumero("+7"), 7);
    EXPECT_FALSE(LeggiNumero("12abc"));
    EXPECT_FALSE(LeggiNumero(""));
    EXPECT_FALSE(LeggiNumero("nan"));
}

// What TipoFormato makes of a format code: only its first section counts ("0;[Red]dd/mm/yy" is a
// number), and letters in quotes, after a backslash, after "_", in a colour or in a locale tag
// decide nothing.
TEST(Celle, FormatiDiDataEDiOra) {
    const struct {
        const char* codice;
        FormatoNumero formato;
    } casi[] = {
        {"dd/mm/yyyy", FormatoNumero::Data},
        {"[$-410]d mmmm yyyy;@", FormatoNumero::Data},
        {"mmm", FormatoNumero::Data},
        {"mm/yy hh:mm", FormatoNumero::DataOra},
        {"dd/mm/yyyy\\ hh:mm", FormatoNumero::DataOra},
        {"h:mm", FormatoNumero::Ora},
        {"hh:mm:ss AM/PM", FormatoNumero::Ora},
        {"mm:ss", FormatoNumero::Ora},
        {"[h]:mm:ss", FormatoNumero::Numero},  // elapsed: past a day
        {"[mm]:ss", FormatoNumero::Numero},
        {"General", FormatoNumero::Numero},
        {"0.00", FormatoNumero::Numero},
        {"#,##0 \"d\"", FormatoNumero::Numero},
        {"0\\d", FormatoNumero::Numero},
        {"[Red]0", FormatoNumero::Numero},
        {"0;[Red]dd/mm/yy", FormatoNumero::Numero},
        {"_d0", FormatoNumero::Numero},
    };
    // The code is streamed with the failure so the failing case is named.
    for (const auto& c : casi) EXPECT_EQ(TipoFormato(c.codice), c.formato) << c.codice;
    // Built-in format ids, whose codes are not in the file: 14 a date, 22 a date with time, 20 a
    // time of day; 46, an elapsed time that can pass a day, stays a number, like 0.
    EXPECT_EQ(TipoFormatoPredefinito(14), FormatoNumero::Data);
    EXPECT_EQ(TipoFormatoPredefinito(22), FormatoNumero::DataOra);
    EXPECT_EQ(TipoFormatoPredefinito(20), FormatoNumero::Ora);     // h:mm
    EXPECT_EQ(TipoFormatoPredefinito(46), FormatoNumero::Numero);  // [h]:mm:ss
    EXPECT_EQ(TipoFormatoPredefinito(0), FormatoNumero::Numero);
}

// The table runs CellaSeriale over serials in both date systems (1900 and 1904) and both counts
// (Excel's, LibreOffice's), checking text, type, stored number and date together.
TEST(Celle, SerialiNeiDueSistemiDiDateENeiDueConti) {
    // Short names only to keep the rows of the table on one line each.
    constexpr auto D = FormatoNumero::Data;
    constexpr auto DO = FormatoNumero::DataOra;
    constexpr auto O = FormatoNumero::Ora;
    constexpr auto E = ContoSeriali::Excel;
    constexpr auto L = ContoSeriali::LibreOffice;
    const struct {
        double seriale;
        bool sistema1904;
        FormatoNumero formato;
        ContoSeriali conto;
        Cella cella;
    } casi[] = {
        // Excel's count: 1..59 a day ahead, 60 the day that never was.
        {1, false, D, E, Giorno("01/01/1900", 2, {1, 1, 1900})},
        {59, false, D, E, Giorno("28/02/1900", 60, {28, 2, 1900})},
        {60, false, D, E, Testo("29/02/1900")},
        {60.5, false, DO, E, Testo("29/02/1900 12:00")},
        {61, false, D, E, Giorno("01/03/1900", 61, {1, 3, 1900})},
        // LibreOffice's: days from 30/12/1899 all the way, as LibreOffice writes them.
        {1, false, D, L, Giorno("31/12/1899", 1, {31, 12, 1899})},
        {2, false, D, L, Giorno("01/01/1900", 2, {1, 1, 1900})},
        {60, false, D, L, Giorno("28/02/1900", 60, {28, 2, 1900})},
        {61, false, D, L, Giorno("01/03/1900", 61, {1, 3, 1900})},
        // Below 1 both read as LibreOffice shows them (Excel shows no date there).
        {0, false, D, E, Giorno("30/12/1899", 0, {30, 12, 1899})},
        {-1695, false, D, E, Giorno("10/05/1895", -1695, {10, 5, 1895})},
        {-36522, false, D, L, Giorno("01/01/1800", -36522, {1, 1, 1800})},
        {-693593, false, D, L, Giorno("01/01/0001", -693593, {1, 1, 1})},
        {-693594, false, D, L, Numero("-693594", -693594)},
        {29295.75, false, D, E, Giorno("15/03/1980", 29295.75, {15, 3, 1980})},  // time kept
        {2958465, false, D, E, Giorno("31/12/9999", 2958465, {31, 12, 9999})},
        {2958466, false, D, E, Numero("2958466", 2958466)},
        {0, true, D, E, Giorno("01/01/1904", 1462, {1, 1, 1904})},
        {27833, true, D, E, Giorno("15/03/1980", 29295, {15, 3, 1980})},
        {-1, true, D, L, Giorno("31/12/1903", 1461, {31, 12, 1903})},
        // Times of day, to the second, the seconds shown when not zero.
        {40238.354166666664, false, DO, L,
         GiornoOra("01/03/2010 08:30", 40238.354166666664, {1, 3, 2010})},
        {40238.35434027778, false, DO, E,
         GiornoOra("01/03/2010 08:30:15", 40238.35434027778, {1, 3, 2010})},
        {40238.999999999, false, DO, E,
         GiornoOra("02/03/2010 00:00", 40238.999999999, {2, 3, 2010})},
        {1.5, false, DO, L, GiornoOra("31/12/1899 12:00", 1.5, {31, 12, 1899})},
        {0.354166666666667, false, O, E, Ora("08:30", 0.354166666666667)},
        {0.999988425925926, false, O, E, Ora("23:59:59", 0.999988425925926)},
        {1.25, false, O, E, Ora("06:00", 1.25)},
    };
    // A fresh cell per case, so nothing left by the previous case can pass for a result.
    for (const auto& c : casi) {
        Cella cella;
        // Traced: Excel's 59 with the 1900 system gives 28/02/1900 and stores 60, LibreOffice's
        // count of the same day; Excel's 60 names no real day and comes back as text; from 61 on
        // both counts agree.
        CellaSeriale(c.seriale, c.sistema1904, cella, c.formato, c.conto);
        // The serial, with " (1904)" for the other system, names the failing case; from the 1904
        // rows, 27833 + 1462 = 29295 is the stored number of 15/03/1980.
        EXPECT_EQ(cella, c.cella) << c.seriale << (c.sistema1904 ? " (1904)" : "");
    }
}

// --- XLSX --------------------------------------------------------------------------------

TEST(LettoreXlsx, OgniTipoDiCella) {
    // Shared strings: the runs of a rich string are joined while its phonetic reading is dropped;
    // "_x000D_" becomes a carriage return and "_x005F_" an underscore, so "_x005F_x0041_" stays as
    // the literal "_x0041_".
    Xlsx x;
    x.condivisi =
        "<si><t>semplice</t></si>"
        "<si><r><t>ric</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">co </t></r>"
        "<rPh><t>FONETICA</t></rPh></si>"
        "<si><t>a_x000D_b_x005F_x0041_</t></si>";
    // One cell of each kind: a formula's cached value is read ("str", number, "e" error as text),
    // "1.25E1" is rewritten as "12.5", "d" cells hold ISO dates, and N1, formatted but empty, is
    // dropped as a trailing empty cell.
    x.fogli = {{"Dati",
                "<row r=\"1\">"
                "<c r=\"A1\" t=\"s\"><v>0</v></c>"
                "<c r=\"B1\" t=\"s\"><v>1</v></c>"
                "<c r=\"C1\" t=\"s\"><v>2</v></c>"
                "<c r=\"D1\" t=\"inlineStr\"><is><t>in linea</t></is></c>"
                "<c r=\"E1\"><v>743110157</v></c>"
                "<c r=\"F1\" t=\"n\"><v>1.25E1</v></c>"
                "<c r=\"G1\" t=\"b\"><v>1</v></c>"
                "<c r=\"H1\" t=\"b\"><v>0</v></c>"
                "<c r=\"I1\" t=\"str\"><f>A1&amp;\"x\"</f><v>sempliceX</v></c>"
                "<c r=\"J1\"><f>1/3</f><v>0.33333333333333331</v></c>"
                "<c r=\"K1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                "<c r=\"L1\" t=\"d\"><v>1980-03-15T00:00:00</v></c>"
                "<c r=\"M1\" t=\"d\"><v>1980-03-15T10:30:00</v></c>"
                "<c r=\"N1\" s=\"0\"/>"
                "</row>",
                ""}};
    // The whole sheet must come back as a single row, checked before indexing it.
    const auto righe = LeggiXlsx(x);
    ASSERT_EQ(righe.size(), 1u);
    const RigaCelle atteso{Testo("semplice"),
                           Testo("ricco "),
                           Testo("a\rb_x0041_"),
                           Testo("in linea"),
                           Numero("743110157", 743110157),
                           Numero("12.5", 12.5),
                           Vero(true),
                           Vero(false),
                           Testo("sempliceX"),
                           Numero("0.3333333333333333", 1.0 / 3),
                           Testo("#DIV/0!"),
                           Giorno("15/03/1980", 29295, {15, 3, 1980}),
                           GiornoOra("15/03/1980 10:30", 29295 + 10.5 / 24, {15, 3, 1980})};
    EXPECT_EQ(righe[0], atteso);
}

TEST(LettoreXlsx, DateDaiFormatiNeiDueSistemi) {
    Xlsx x;
    // Custom formats come first; id 14 is redefined as "0.00", and the definition in the file
    // beats the built-in meaning, so style 5 turns 3 into a plain number.
    x.formati =
        "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"h:mm\"/>"
        "<numFmt numFmtId=\"14\" formatCode=\"0.00\"/>";  // a built-in id redefined
    // Styles are matched by position in this list: s="1" is the second xf, with format 164; s="99"
    // matches none and is read as a plain number.
    x.stili =
        "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"22\"/><xf numFmtId=\"20\"/><xf numFmtId=\"14\"/>";
    const std::string riga =
        "<row><c s=\"1\"><v>29295</v></c><c s=\"0\"><v>29295</v></c><c s=\"2\"><v>0.5</v></c>"
        "<c s=\"3\"><v>60</v></c><c s=\"4\"><v>0.5</v></c><c s=\"5\"><v>3</v></c>"
        "<c s=\"99\"><v>7</v></c><c s=\"1\"><v>1</v></c></row>";
    x.fogli = {{"F", riga, ""}};
    // In the 1900 system, 60 under format 22 is Excel's day that never was and becomes the text
    // "29/02/1900 00:00", and 1 under dd/mm/yyyy becomes 01/01/1900, stored as 2.
    EXPECT_EQ(LeggiXlsx(x)[0],
              (RigaCelle{Giorno("15/03/1980", 29295, {15, 3, 1980}), Numero("29295", 29295),
                         Ora("12:00", 0.5), Testo("29/02/1900 00:00"), Ora("12:00", 0.5),
                         Numero("3", 3), Numero("7", 7), Giorno("01/01/1900", 2, {1, 1, 1900})}));

    // The same cells in the 1904 system: 29295 + 1462 is 16/03/1984, 60 + 1462 = 1522 is
    // 01/03/1904, a real day and so a date with time, and times of day do not change.
    x.sistema1904 = true;
    EXPECT_EQ(LeggiXlsx(x)[0],
              (RigaCelle{Giorno("16/03/1984", 29295 + 1462, {16, 3, 1984}), Numero("29295", 29295),
                         Ora("12:00", 0.5), GiornoOra("01/03/1904 00:00", 1522, {1, 3, 1904}),
                         Ora("12:00", 0.5), Numero("3", 3), Numero("7", 7),
                         Giorno("02/01/1904", 1463, {2, 1, 1904})}));
}

// Row 1 is absent, C2 leads row 2 and the cell without r follows it as D2, the row without r
// follows as row 3, B4 is only formatted, row 5 is absent, and "$B$6" is read as B6.
TEST(LettoreXlsx, RigheEColonneSaltateSonoVuote) {
    Xlsx x;
    x.fogli = {{"F",
                "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>c2</t></is></c>"
                "<c t=\"inlineStr\"><is><t>d2</t></is></c></row>"
                "<row><c r=\"A3\"><v>1</v></c></row>"       // no r: follows on
                "<row r=\"4\"><c r=\"B4\" s=\"0\"/></row>"  // formatted only: empty
                "<row r=\"6\"><c r=\"$B$6\"><v>2</v></c></row>"
                "<row r=\"7\"/><row r=\"9\"><c r=\"A9\" s=\"0\"/></row>",
                ""}};
    // Rows 7 to 9 bring no value and so come back as no rows at all, while empty rows before the
    // last value each come back as an empty row.
    EXPECT_EQ(TestiDi(LeggiXlsx(x)), (Testi{{}, {"", "", "c2", "d2"}, {"1"}, {}, {}, {"", "2"}}));
}

// A1:B2 copies "unita" over B1 and the absent row 2, D3:E3 copies 4 into E3, and F1:G1 has an
// empty top-left cell; single quotes and doubled spaces in a tag are read too.
TEST(LettoreXlsx, CelleUniteMostranoIlValoreInAltoASinistra) {
    Xlsx x;
    x.fogli = {{"F",
                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>unita</t></is></c>"
                "<c r=\"B1\" t=\"inlineStr\"><is><t>nascosta</t></is></c>"
                "<c r=\"D1\"><v>9</v></c></row>"
                "<row r=\"3\"><c r=\"D3\"><v>4</v></c></row>",
                "<mergeCells count=\"3\"><mergeCell ref=\"A1:B2\"/><mergeCell  ref='D3:E3' />"
                "<mergeCell ref=\"F1:G1\"/></mergeCells>"}};
    // B1 loses its own value, row 2 (absent) is filled, an area with an empty top-left
    // cell adds nothing.
    EXPECT_EQ(TestiDi(LeggiXlsx(x)),
              (Testi{{"unita", "unita", "", "9"}, {"unita", "unita"}, {"", "", "", "4", "4"}}));
}

// 6000 rows and 6000 merged areas make the sheet large enough that the merge tags fall across the
// scan's blocks; every row must still show its number in A and B.
TEST(LettoreXlsx, UnioniTrovateAncheACavalloDeiBlocchi) {
    // The merged areas' tags fall across the 128 KiB blocks of the scan somewhere
    // among many rows.
    Xlsx x;
    std::string righe, unioni;
    // Row r holds the value r in A and merges Ar:Br, so row r is expected to read {r, r}.
    for (int r = 1; r <= 6000; ++r) {
        const std::string n = std::to_string(r);
        righe += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>";
        unioni += "<mergeCell ref=\"A" + n + ":B" + n + "\"/>";
    }
    x.fogli = {{"F", righe, "<mergeCells>" + unioni + "</mergeCells>"}};
    const auto testi = TestiDi(LeggiXlsx(x));
    // ASSERT here, so a wrong row count stops before the loop indexes past the end.
    ASSERT_EQ(testi.size(), 6000u);
    for (int r = 1; r <= 6000; ++r) {
        const std::string n = std::to_string(r);
        ASSERT_EQ(testi[static_cast<std::size_t>(r - 1)], (std::vector<std::string>{n, n})) << r;
    }
}

// By default the first sheet; by name, matched whatever the case ("secondo"); by a number counted
// from one when the name is empty.
TEST(LettoreXlsx, SceltaDelFoglio) {
    Xlsx x;
    x.fogli = {{"Primo", "<row><c><v>1</v></c></row>", ""},
               {"Secondo", "<row><c><v>2</v></c></row>", ""}};
    EXPECT_EQ(TestiDi(LeggiXlsx(x)), (Testi{{"1"}}));
    EXPECT_EQ(TestiDi(LeggiXlsx(x, {"Secondo", 0})), (Testi{{"2"}}));
    EXPECT_EQ(TestiDi(LeggiXlsx(x, {"secondo", 0})), (Testi{{"2"}}));
    EXPECT_EQ(TestiDi(LeggiXlsx(x, {"", 2})), (Testi{{"2"}}));

    // An unknown name is refused with a message that lists the sheets that do exist, in workbook
    // order.
    const std::string perNome = Errore([&] { LeggiXlsx(x, {"Terzo", 0}); });
    EXPECT_NE(perNome.find("il foglio «Terzo» non c'è"), std::string::npos) << perNome;
    EXPECT_NE(perNome.find("«Primo», «Secondo»"), std::string::npos) << perNome;
    const std::string perNumero = Errore([&] { LeggiXlsx(x, {"", 3}); });
    EXPECT_NE(perNumero.find("il foglio numero 3 non c'è"), std::string::npos) << perNumero;

    // A workbook with no sheets is refused even with the default choice.
    x.fogli.clear();
    EXPECT_NE(Errore([&] { LeggiXlsx(x); }).find("non contiene fogli"), std::string::npos);
}

// The reader over bytes in memory instead of a path: the same package read back from disk and
// handed over as a span, with "mem.xlsx" as its name.
TEST(LettoreXlsx, DaMemoria) {
    Xlsx x;
    x.fogli = {{"F", "<row><c t=\"inlineStr\"><is><t>ok</t></is></c></row>", ""}};
    Cartella c;
    ScriviZip(c / "x.xlsx", x.Parti());
    const std::string dati = LeggiFile(c / "x.xlsx");
    LettoreXlsx lettore(std::span(reinterpret_cast<const unsigned char*>(dati.data()), dati.size()),
                        "mem.xlsx");
    EXPECT_EQ(TestiDi(LeggiTutto(lettore)), (Testi{{"ok"}}));
}

// --- ODS ---------------------------------------------------------------------------------

std::string Tabella(const std::string& nome, const std::string& righe) {
    // The name goes into the attribute as it is, unescaped; callers pass plain names only.
    return "<table:table table:name=\"" + nome + "\">" + righe + "</table:table>";
}

// Each ODS cell type: the value attribute is read instead of the shown text ("743.110.157",
// "12,5%"); a currency cell with no paragraph still reads -3; a date with a time becomes a date
// with time.
TEST(LettoreOds, OgniTipoDiCella) {
    // In the string cell the annotation is skipped, text:s with c="3" gives three spaces, text:tab
    // a tab, and both a line break and a new paragraph give "\n"; PT10H becomes 10/24 of a day,
    // and the impossible date 2023-02-29 stays text.
    const auto righe = LeggiOds(Tabella(
        "T",
        "<table:table-row>"
        "<table:table-cell office:value-type=\"float\" office:value=\"743110157\" "
        "calcext:value-type=\"float\"><text:p>743.110.157</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.125\">"
        "<text:p>12,5%</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"currency\" office:value=\"-3\"/>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"1980-03-15T10:30:00\">"
        "<text:p>15/03/80</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
        "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>nota</text:p>"
        "</office:annotation><text:p>due<text:s text:c=\"3\"/>spazi<text:tab/>t</text:p>"
        "<text:p><text:span>a</text:span><text:line-break/>capo</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT10H\">"
        "<text:p>10:00</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2023-02-29\">"
        "<text:p>29/02/2023</text:p></table:table-cell>"
        "</table:table-row>"));
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0],
              (RigaCelle{Numero("743110157", 743110157), Numero("0.125", 0.125), Numero("-3", -3),
                         GiornoOra("15/03/1980 10:30", 29295 + 10.5 / 24, {15, 3, 1980}),
                         Vero(true), Testo("due   spazi\tt\na\ncapo"), Ora("10:00", 10.0 / 24),
                         Testo("29/02/2023")}));
}

// Repeats are expanded where there is content: two rows with three "1"s after two empty cells,
// then three empty rows and the row "x"; repeated empty cells at a row's end, and repeated empty
// rows at the end (a billion cells, 1048000 rows), produce nothing.
TEST(LettoreOds, RipetizioniSoloDoveCeQualcosa) {
    const auto righe = LeggiOds(Tabella(
        "T",
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
        "office:value=\"1\"/>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>"
        "<table:table-row><table:table-cell><text:p>x</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"1000000000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\">"
        "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"));
    EXPECT_EQ(TestiDi(righe),
              (Testi{{"", "", "1", "1", "1"}, {"", "", "1", "1", "1"}, {}, {}, {}, {"x"}}));
}

// The spanning cell's text fills the two columns and two rows it covers; a covered cell's own text
// ("nascosta") is ignored, and a repeated covered cell covers both columns.
TEST(LettoreOds, CelleCoperteMostranoLaCellaCheLeCopre) {
    const auto righe = LeggiOds(
        Tabella("T",
                "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" "
                "table:number-rows-spanned=\"2\"><text:p>unita</text:p></table:table-cell>"
                "<table:covered-table-cell><text:p>nascosta</text:p></table:covered-table-cell>"
                "<table:table-cell><text:p>c1</text:p></table:table-cell></table:table-row>"
                "<table:table-row><table:covered-table-cell table:number-columns-repeated=\"2\"/>"
                "<table:table-cell><text:p>c2</text:p></table:table-cell></table:table-row>"));
    EXPECT_EQ(TestiDi(righe), (Testi{{"unita", "unita", "c1"}, {"unita", "unita", "c2"}}));
}

// The same choice rules as for XLSX, and the message for an unknown name lists the tables in
// document order.
TEST(LettoreOds, SceltaDelFoglio) {
    const std::string tabelle = Tabella("Uno",
                                        "<table:table-row><table:table-cell><text:p>1"
                                        "</text:p></table:table-cell></table:table-row>") +
                                Tabella("Due",
                                        "<table:table-row><table:table-cell><text:p>2"
                                        "</text:p></table:table-cell></table:table-row>");
    EXPECT_EQ(TestiDi(LeggiOds(tabelle)), (Testi{{"1"}}));
    EXPECT_EQ(TestiDi(LeggiOds(tabelle, {"Due", 0})), (Testi{{"2"}}));
    EXPECT_EQ(TestiDi(LeggiOds(tabelle, {"", 2})), (Testi{{"2"}}));
    const std::string mancante = Errore([&] { LeggiOds(tabelle, {"Tre", 0}); });
    EXPECT_NE(mancante.find("il foglio «Tre» non c'è; i fogli sono «Uno», «Due»"),
              std::string::npos)
        << mancante;
    EXPECT_NE(Errore([&] {
                  LeggiOds(tabelle, {"", 5});
              }).find("il foglio numero 5 non c'è"),
              std::string::npos);
    // A content part with no tables is refused with the same words as an XLSX without sheets.
    EXPECT_NE(Errore([&] { LeggiOds(""); }).find("non contiene fogli"), std::string::npos);
}

// Which sheets a workbook hides, as the reader of each tells it; a sheet beyond the last
// is an ErroreFoglioAssente, the end for who tries them in turn.
TEST(Lettori, IlFoglioLettoDiceSeENascosto) {
    // The XLSX sheet state "hidden" and "veryHidden" both mean hidden, "visible" and an absent
    // state do not; in the ODS the table's style decides, through table:display.
    const std::string riga = "<row><c><v>1</v></c></row>";
    Xlsx x;
    x.fogli = {{"Tabelle", riga, "", "hidden"},
               {"Dati", riga, "", ""},
               {"Vecchio", riga, "", "veryHidden"},
               {"Note", riga, "", "visible"}};
    const std::string cella =
        "<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell>"
        "</table:table-row>";
    const std::string tabelle =
        "<table:table table:name=\"Tabelle\" table:style-name=\"ta2\">" + cella +
        "</table:table><table:table table:name=\"Dati\" table:style-name=\"ta1\">" + cella +
        "</table:table><table:table table:name=\"Vecchio\" table:style-name=\"ta2\">" + cella +
        "</table:table>" + Tabella("Note", cella);
    const std::string stili =
        R"(<style:style style:name="ta1" style:family="table"><style:table-properties )"
        R"(table:display="true"/></style:style><style:style style:name="ta2" )"
        R"(style:family="table"><style:table-properties table:display="false"/></style:style>)";
    Cartella c;
    ScriviZip(c / "x.xlsx", x.Parti());
    ScriviZip(c / "x.ods", PartiOds(tabelle, "", stili));
    const struct {
        std::string nome;
        bool nascosto;
    } attesi[] = {{"Tabelle", true}, {"Dati", false}, {"Vecchio", true}, {"Note", false}};
    // The same expectations run over both packages, the trace naming the file of a failure.
    for (const char* file : {"x.xlsx", "x.ods"}) {
        SCOPED_TRACE(file);
        // The reader type follows the file's name; a sheet that cannot be found makes the
        // constructor itself throw.
        const auto apri = [&](const SceltaFoglio& scelta) -> std::unique_ptr<LettoreFoglio> {
            if (std::string(file) == "x.xlsx")
                return std::make_unique<LettoreXlsx>(c / file, scelta);
            return std::make_unique<LettoreOds>(c / file, scelta);
        };
        for (int i = 0; i < 4; ++i) {
            // Numbers count from one; the reader is a temporary, destroyed once Foglio's result is
            // copied into `info`.
            const InfoFoglio info = apri({"", i + 1})->Foglio();
            EXPECT_EQ(info.nome, attesi[i].nome);
            EXPECT_EQ(info.nascosto, attesi[i].nascosto) << info.nome;
        }
        // A hidden sheet chosen by name is still opened.
        EXPECT_EQ(apri({"Vecchio", 0})->Foglio().nome, "Vecchio");
        // One past the last sheet, or an unknown name, gives ErroreFoglioAssente, the signal that
        // ends a walk through the sheets in turn.
        EXPECT_THROW(apri({"", 5}), ErroreFoglioAssente);
        EXPECT_THROW(apri({"Altro", 0}), ErroreFoglioAssente);
    }
}

// Elements are matched by namespace URI, not by prefix: "o" and "t" are the office and table
// namespaces, "table" is bound to another URI, and the text namespace is the default.
TEST(LettoreOds, PrefissiDegliSpaziDeiNomiDelDocumento) {
    // The namespaces under other prefixes; the usual prefixes bound to something else.
    Cartella c;
    ScriviZip(
        c / "x.ods",
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
         {"content.xml",
          R"(<o:document-content xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
          R"( xmlns:t="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
          R"( xmlns:table="urn:altro" xmlns="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
          R"(<o:body><o:spreadsheet><t:table t:name="A"><t:table-row>)"
          R"(<table:table-cell><p>no</p></table:table-cell>)"
          R"(<t:table-cell o:value-type="float" o:value="2"/><t:table-cell><p>sì</p>)"
          R"(</t:table-cell></t:table-row></t:table></o:spreadsheet></o:body></o:document-content>)"}});
    // The cell under the foreign "table" prefix is no cell at all and leaves no column, so the row
    // is just "2" then "sì".
    LettoreOds lettore(c / "x.ods");
    EXPECT_EQ(TestiDi(LeggiTutto(lettore)), (Testi{{"2", "sì"}}));
}

// --- Files refused -----------------------------------------------------------------------

// Patches `byte` bytes (little-endian) of entry `nome`'s local header at `locale` and of
// its central directory record at `centrale`.
void CambiaCampo(std::string& zip, const std::string& nome, unsigned locale, unsigned centrale,
                 std::uint32_t valore, int byte) {
    // Writes `valore` low byte first into `byte` consecutive bytes at `pos`.
    const auto scrivi = [&](std::size_t pos) {
        for (int i = 0; i < byte; ++i)
            zip[pos + static_cast<std::size_t>(i)] = static_cast<char>(valore >> (8 * i) & 0xFF);
    };
    // Each pair is a ZIP record signature with the offset of the field to patch; the entry's name
    // follows 30 bytes into a local header and 46 into a central directory record.
    for (const auto& [firma, campo, nomeA] :
         {std::tuple{std::string("PK\x03\x04"), locale, 30u},
          std::tuple{std::string("PK\x01\x02"), centrale, 46u}}) {
        // Every occurrence of the signature is tried, and only where the following bytes start
        // with `nome` is the field written; both copies of the field are patched so the two
        // records still agree.
        for (std::size_t p = zip.find(firma); p != std::string::npos; p = zip.find(firma, p + 1))
            if (zip.compare(p + nomeA, nome.size(), nome) == 0) scrivi(p + campo);
    }
}

// Patches the sizes of entry `nome` in both the local header and the central directory.
void CambiaDimensione(std::string& zip, const std::string& nome, std::uint32_t dimensione) {
    // Offset 22 in a local header and 24 in a central directory record hold the uncompressed size,
    // four bytes wide.
    CambiaCampo(zip, nome, 22, 24, dimensione, 4);
}

// Each case prepares a damaged or hostile package, and reading it must fail with an error that
// starts with the file's path and holds the case's words.
TEST(Rifiuti, PacchettiPericolosiODanneggiati) {
    Xlsx buono;
    buono.fogli = {{"F", "<row><c t=\"inlineStr\"><is><t>CONTENUTO</t></is></c></row>", ""}};
    const std::string foglio = "xl/worksheets/sheet1.xml";

    Xlsx bomba = buono;
    // Twenty MiB of spaces compress far beyond 100:1, so the declared size against the compressed
    // one trips the ratio check.
    bomba.fogli[0].dati += std::string(std::size_t{20} << 20, ' ');

    Xlsx dtd = buono;
    dtd.prologo = "<!DOCTYPE worksheet>";
    Xlsx entita = buono;
    entita.prologo = "<!DOCTYPE w [<!ENTITY a \"aaaa\">]>";
    Xlsx malformato = buono;
    malformato.fogli[0].dati = "<row><c><v>1</v></row>";

    const struct {
        const char* nome;
        std::function<std::string(const fs::path&)> prepara;  // the file's bytes
        const char* messaggio;
    } casi[] = {
        {"troncato",
         [&](const fs::path& p) {
             ScriviZip(p, buono.Parti());
             const std::string d = LeggiFile(p);
             // Half the file cuts off the end of the archive, where the central directory is.
             return d.substr(0, d.size() / 2);
         },
         "archivio ZIP"},
        {"rapporto",
         [&](const fs::path& p) {
             ScriviZip(p, bomba.Parti());
             return LeggiFile(p);
         },
         "rapporto di compressione oltre 100:1"},
        {"oltre 2 GiB dichiarato",
         [&](const fs::path& p) {
             ScriviZip(p, buono.Parti());
             std::string d = LeggiFile(p);
             // 0x90000000 bytes is 2.25 GiB, over the 2 GiB limit.
             CambiaDimensione(d, foglio, 0x90000000u);
             return d;
         },
         "supera 2 GiB"},
        {"dimensione falsa",
         [&](const fs::path& p) {
             ScriviZip(p, buono.Parti());
             std::string d = LeggiFile(p);
             // A declared size of 20 bytes that the data does not match; the message must name the
             // sheet's part.
             CambiaDimensione(d, foglio, 20);
             return d;
         },
         foglio.c_str()},
        {"dati compressi guasti",
         [&](const fs::path& p) {
             // 2000 rows of values that vary (i * 7919 % 1000) make the sheet's compressed data
             // long enough to spoil bytes within it.
             Xlsx lungo = buono;
             for (int i = 0; i < 2000; ++i)
                 lungo.fogli[0].dati +=
                     "<row><c><v>" + std::to_string(i * 7919 % 1000) + "</v></c></row>";
             ScriviZip(p, lungo.Parti());
             std::string d = LeggiFile(p);
             // Sixty bytes, starting 200 past the first place the sheet's name appears, are
             // inverted.
             const std::size_t inizio = d.find(foglio) + foglio.size();
             for (std::size_t i = inizio + 200; i < inizio + 260; ++i)
                 d[i] = static_cast<char>(~d[i]);
             return d;
         },
         "la parte è danneggiata"},
        {"compressione ignota",
         [&](const fs::path& p) {
             ScriviZip(p, buono.Parti());
             std::string d = LeggiFile(p);
             // The compression method field set to 12, named bzip2 by the code's own comment.
             CambiaCampo(d, foglio, 8, 10, 12, 2);  // bzip2
             return d;
         },
         "compressione non supportata"},
        {"parte cifrata",
         [&](const fs::path& p) {
             ScriviZip(p, buono.Parti());
             std::string d = LeggiFile(p);
             CambiaCampo(d, foglio, 6, 8, 1, 2);  // the encryption flag
             return d;
         },
         "cifrata"},
        {"CRC",
         [&](const fs::path& p) {
             auto parti = buono.Parti();
             // The parts are stored uncompressed so "CONTENUTO" lies in the file as it is, and
             // changing one byte of it leaves the sizes intact but the checksum wrong.
             for (Parte& parte : parti) parte.compressa = false;
             ScriviZip(p, parti);
             std::string d = LeggiFile(p);
             d[d.find("CONTENUTO")] = 'X';
             return d;
         },
         "CRC"},
        {"DTD",
         [&](const fs::path& p) {
             ScriviZip(p, dtd.Parti());
             return LeggiFile(p);
         },
         "DTD"},
        {"entità",
         [&](const fs::path& p) {
             ScriviZip(p, entita.Parti());
             return LeggiFile(p);
         },
         "DTD"},
        {"XML malformato",
         [&](const fs::path& p) {
             ScriviZip(p, malformato.Parti());
             return LeggiFile(p);
         },
         "XML non valido alla riga 1"},
        {"senza cartella di lavoro",
         [&](const fs::path& p) {
             // Only a content types part, without the workbook.
             ScriviZip(p, {{"[Content_Types].xml", "<Types/>"}});
             return LeggiFile(p);
         },
         "manca la parte xl/workbook.xml"},
    };
    // Each case gets its own directory; `prepara` may write the package at `p` itself, and its
    // returned bytes then overwrite that file.
    for (const auto& c : casi) {
        Cartella dir;
        const fs::path p = dir / "elenco.xlsx";
        ScriviFile(p, c.prepara(p));
        // Every row is read inside the check, as some faults show only while the sheet's data is
        // read, not when the reader is built.
        const std::string e = Errore([&] {
            LettoreXlsx l(p);
            RigaCelle r;
            while (l.Prossima(r)) {
            }
        });
        // rfind from position 0 equals 0 only when the message begins with "<path>: ".
        EXPECT_EQ(e.rfind(p.string() + ": ", 0), 0u) << c.nome << ": " << e;
        EXPECT_NE(e.find(c.messaggio), std::string::npos) << c.nome << ": " << e;
    }
}

// Each limit is crossed by content: row 1048577, column XFE (the 16385th), a shared string index
// with no shared strings, and repeats that put a full cell just past the last row or column.
TEST(Rifiuti, OltreILimitiDelFoglio) {
    const auto xlsx = [](std::string dati) {
        Xlsx x;
        x.fogli = {{"F", std::move(dati), ""}};
        return [x] { LeggiXlsx(x); };
    };
    const auto ods = [](std::string righe) { return [righe] { LeggiOds(Tabella("T", righe)); }; };
    const std::string piena = "<table:table-cell><text:p>x</text:p></table:table-cell>";
    const struct {
        const char* nome;
        std::function<void()> leggi;
        const char* messaggio;
    } casi[] = {
        {"riga XLSX", xlsx("<row r=\"1048577\"><c><v>1</v></c></row>"), "1.048.576 righe"},
        {"colonna XLSX", xlsx("<row><c r=\"XFE1\"><v>1</v></c></row>"), "16.384 colonne"},
        {"testo condiviso", xlsx("<row><c t=\"s\"><v>3</v></c></row>"), "testo condiviso"},
        {"righe ODS ripetute",
         ods("<table:table-row table:number-rows-repeated=\"1048576\">" + piena +
             "</table:table-row><table:table-row>" + piena + "</table:table-row>"),
         "1.048.576 righe"},
        {"celle ODS ripetute",
         ods("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\"/>" +
             piena + "</table:table-row>"),
         "16.384 colonne"},
    };
    for (const auto& c : casi)
        EXPECT_NE(Errore(c.leggi).find(c.messaggio), std::string::npos) << c.nome;
    // Empty rows and cells beyond the limits are no reason to refuse a sheet.
    Xlsx x;
    // An empty cell beyond both limits, only formatted, is no reason to refuse; just the first row
    // comes back.
    x.fogli = {{"F",
                "<row><c><v>1</v></c></row><row r=\"1048577\"><c r=\"XFE1048577\" s=\"1\"/></row>",
                ""}};
    EXPECT_EQ(TestiDi(LeggiXlsx(x)), (Testi{{"1"}}));
}

// A DTD in content.xml is refused as soon as the reader is built, before any row is asked for.
TEST(Rifiuti, OdsConDtdOSenzaContenuto) {
    Cartella dir;
    ScriviZip(dir / "dtd.ods",
              PartiOds(Tabella("T", ""), "<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]>"));
    EXPECT_NE(Errore([&] { LettoreOds l(dir / "dtd.ods"); }).find("DTD"), std::string::npos);
    // The last of PartiOds' parts is dropped, so the refusal expected is for the missing
    // content.xml.
    auto parti = PartiOds("");
    parti.pop_back();
    ScriviZip(dir / "vuoto.ods", parti);
    EXPECT_NE(Errore([&] { LettoreOds l(dir / "vuoto.ods"); }).find("content.xml: manca la parte"),
              std::string::npos);
}

// --- Recognition by content --------------------------------------------------------------

TEST(Formato, DalContenutoNonDalNome) {
    // The format is decided by content, never by the file name given in each case.
    Xlsx x;
    x.fogli = {{"F", "", ""}};
    auto macro = x.Parti();
    // The first part, the content types, is replaced by one naming the workbook macro-enabled; it
    // must still be recognised as XLSX.
    macro[0].testo =
        "<Types><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.ms-excel.sheet.macroEnabled.main+xml\"/></Types>";
    const struct {
        const char* nome;
        std::function<void(const fs::path&)> scrivi;
        FormatoFoglio formato;
    } casi[] = {
        {"xlsx.csv", [&](const fs::path& p) { ScriviZip(p, x.Parti()); }, FormatoFoglio::Xlsx},
        {"macro.ods", [&](const fs::path& p) { ScriviZip(p, macro); }, FormatoFoglio::Xlsx},
        {"foglio.xlsx", [&](const fs::path& p) { ScriviZip(p, PartiOds("")); }, FormatoFoglio::Ods},
        {"testo.xlsx", [&](const fs::path& p) { ScriviFile(p, "PK,cf\n1,2\n"); },
         FormatoFoglio::Csv},
        {"vuoto.ods", [&](const fs::path& p) { ScriviFile(p, ""); }, FormatoFoglio::Csv},
    };
    // Each file is written under its misleading name in its own directory.
    for (const auto& c : casi) {
        Cartella dir;
        c.scrivi(dir / c.nome);
        EXPECT_EQ(RiconosciFormato(dir / c.nome), c.formato) << c.nome;
    }
}

// Files that are not readable sheets must say why, with the path at the start of the message.
TEST(Formato, FileCheNonSiLeggonoDiconoPerche) {
    const struct {
        const char* nome;
        std::function<void(const fs::path&)> scrivi;
        const char* messaggio;
    } casi[] = {
        {"docx",
         [](const fs::path& p) {
             ScriviZip(p, {{"[Content_Types].xml",
                            "<Types><Override "
                            "ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
                            "xml\"/></Types>"}});
         },
         "archivio ZIP ma non un foglio di calcolo"},
        {"zip danneggiato",
         [](const fs::path& p) {
             // A local header signature followed by junk: recognised as ZIP and refused as a
             // damaged archive.
             ScriviFile(p, std::string("PK\x03\x04", 4) + std::string(100, 'x'));
         },
         "archivio ZIP"},
        {"xls",
         [](const fs::path& p) {
             ScriviFile(p, Ole({"Workbook", "\x05SummaryInformation"}));
         },
         "il file è un foglio .xls del vecchio formato: salvarlo come .xlsx, .ods o .csv"},
        {"xls di Excel 5", [](const fs::path& p) { ScriviFile(p, Ole({"Book"})); },
         ".xls del vecchio formato"},
        {"cifrato",
         [](const fs::path& p) {
             ScriviFile(p, Ole({"EncryptionInfo", "EncryptedPackage"}));
         },
         "protetto da password"},
        {"doc", [](const fs::path& p) { ScriviFile(p, Ole({"WordDocument"})); },
         "non un foglio di calcolo"},
        {"OLE troncato", [](const fs::path& p) { ScriviFile(p, Ole({"Workbook"}).substr(0, 700)); },
         "danneggiato"},
        {"OLE con catena circolare",
         [](const fs::path& p) {
             // Even with the sector chain looping back on itself, recognition must end and still
             // report an old .xls.
             std::string f = Ole({"Workbook"});
             f[516] = 1;  // the directory's sector is followed by itself
             f[517] = f[518] = f[519] = 0;
             ScriviFile(p, f);
         },
         ".xls del vecchio formato"},
    };
    for (const auto& c : casi) {
        Cartella dir;
        const fs::path p = dir / "elenco.xlsx";
        c.scrivi(p);
        const std::string e = Errore([&] { RiconosciFormato(p); });
        EXPECT_EQ(e.rfind(p.string() + ": ", 0), 0u) << c.nome << ": " << e;
        EXPECT_NE(e.find(c.messaggio), std::string::npos) << c.nome << ": " << e;
    }
}

// --- Files LibreOffice wrote -------------------------------------------------------------
// tests/data/fogli/elenco.{xlsx,ods,xls} are elenco.csv converted by LibreOffice 7.4:
//   soffice --headless --infilter="CSV:44,34,76,1,1/2/2/4/3/1/4/1,1033"
//           --convert-to xlsx|ods|xls elenco.csv
// (the second column read as day/month/year dates, the others as text and numbers), and
// unite.{xlsx,ods} are unite.fods (two sheets, merged cells, formulas) converted by it.

fs::path DatiFogli(const std::string& nome) {
    // QUADRIX_TEST_DATA, when set, replaces "tests/data", which is otherwise taken relative to the
    // working directory.
    const char* dati = std::getenv("QUADRIX_TEST_DATA");
    return fs::path(dati ? dati : "tests/data") / "fogli" / nome;
}

TEST(FileDiLibreOffice, SiLegganoDateENumeri) {
    // The same rows are expected from the XLSX and the ODS LibreOffice wrote from one CSV: a
    // header of text, then dates, numbers and text.
    const std::vector<RigaCelle> atteso{
        {Testo("cognome"), Testo("data di nascita"), Testo("partita iva"), Testo("importo")},
        {Testo("ROSSI"), Giorno("15/03/1980", 29295, {15, 3, 1980}), Numero("743110157", 743110157),
         Numero("12.5", 12.5)},
        {Testo("D'AMICO"), Giorno("29/02/2000", 36585, {29, 2, 2000}),
         Numero("1234567890123", 1234567890123), Numero("-3", -3)},
        {Testo("VERDI"), Giorno("31/12/1950", 18628, {31, 12, 1950}), Numero("42", 42),
         Numero("0.1", 0.1)},
    };
    // ASSERT, as reading with the wrong reader would make the rest meaningless.
    ASSERT_EQ(RiconosciFormato(DatiFogli("elenco.xlsx")), FormatoFoglio::Xlsx);
    ASSERT_EQ(RiconosciFormato(DatiFogli("elenco.ods")), FormatoFoglio::Ods);
    EXPECT_EQ(RiconosciFormato(DatiFogli("elenco.csv")), FormatoFoglio::Csv);
    LettoreXlsx xlsx(DatiFogli("elenco.xlsx"));
    EXPECT_EQ(LeggiTutto(xlsx), atteso);
    // The workbook's sheet names, in order.
    EXPECT_EQ(xlsx.Fogli(), std::vector<std::string>{"elenco"});
    LettoreOds ods(DatiFogli("elenco.ods"));
    EXPECT_EQ(LeggiTutto(ods), atteso);
    EXPECT_NE(
        Errore([] { RiconosciFormato(DatiFogli("elenco.xls")); }).find(".xls del vecchio formato"),
        std::string::npos);
}

}  // namespace
}  // namespace quadrix::fogli

namespace quadrix::fogli {
namespace {

// Merged cells, formulas and a second sheet: a merged area copies "Gruppo A", a formula's cached
// value is read, and an empty row comes back as {}.
TEST(FileDiLibreOffice, CelleUniteFormuleEFogli) {
    const std::vector<RigaCelle> atteso{
        {Testo("Gruppo A"), Testo("Gruppo A"), Numero("1", 1), Numero("2", 2)},
        {Testo("Gruppo A"), Testo("Gruppo A"), Giorno("15/03/1980", 29295, {15, 3, 1980}),
         Testo("ab")},
        {},
        {Testo("riga\ndue"), Testo("#DIV/0!")},
    };
    // The sheet chosen by name and by number must give the same rows in both formats.
    for (const SceltaFoglio& scelta : {SceltaFoglio{"Persone", 0}, SceltaFoglio{"", 2}}) {
        LettoreXlsx xlsx(DatiFogli("unite.xlsx"), scelta);
        EXPECT_EQ(LeggiTutto(xlsx), atteso);
        LettoreOds ods(DatiFogli("unite.ods"), scelta);
        EXPECT_EQ(LeggiTutto(ods), atteso);
    }
    // The default choice opens the first sheet, "Vuoto", which yields no rows.
    LettoreXlsx primo(DatiFogli("unite.xlsx"));
    EXPECT_TRUE(LeggiTutto(primo).empty());
    EXPECT_EQ(primo.Fogli(), (std::vector<std::string>{"Vuoto", "Persone"}));
}

}  // namespace
}  // namespace quadrix::fogli
