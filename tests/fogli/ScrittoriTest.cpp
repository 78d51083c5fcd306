// SPDX-License-Identifier: EUPL-1.2
// The result writers and the safe output file: the files are read back with libzip and
// parsed with expat, so a fault of the writers' own XML shows as a parse error here.
#include <expat.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fogli/FileSicuro.h"
#include "fogli/ods/ScrittoreOds.h"
#include "fogli/xlsx/ScrittoreXlsx.h"

namespace quadrix::fogli {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with everything in it.
class Cartella {
public:
    // Builds a unique folder under the system temp directory: mkdtemp replaces the trailing XXXXXX
    // of the template in place and creates the folder, so two tests never share one.
    Cartella() {
        std::string modello = (fs::temp_directory_path() / "scrittori-XXXXXX").string();
        percorso_ = ::mkdtemp(modello.data());
    }
    // Removes the folder and everything a writer left in it, so each test starts and ends with
    // nothing on disk.
    ~Cartella() { fs::remove_all(percorso_); }
    // Joins a name to the folder and returns it as a string, so a test can write c / "esito.csv"
    // wherever a path is wanted.
    std::string operator/(const std::string& nome) const { return (percorso_ / nome).string(); }
    // The names in the folder, sorted: what a writer left behind.
    std::vector<std::string> Nomi() const {
        // Every entry is listed, hidden ones too, which is how the tests see a temporary file left
        // beside the output.
        std::vector<std::string> nomi;
        for (const auto& voce : fs::directory_iterator(percorso_))
            nomi.push_back(voce.path().filename().string());
        // Sorted because directory_iterator gives no fixed order, so the result can be compared
        // with a literal vector.
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }

private:
    fs::path percorso_;
};

// Reads the whole file in binary mode, so bytes are compared exactly, with no newline translation.
std::string Leggi(const std::string& percorso) {
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the next line reads it.
void Scrivi(const std::string& percorso, const std::string& testo) {
    std::ofstream(percorso, std::ios::binary) << testo;
}

// ---------------------------------------------------------------------------------------
// An XML element tree, from expat.
struct Nodo {
    // The name as the parser gives it: with the writers' own prefixes, or normalised by NomeOdf()
    // when parsed with namespaces.
    std::string nome;
    std::map<std::string, std::string> attributi;
    std::vector<std::unique_ptr<Nodo>> figli;
    // Holds every run of text concatenated, while figli holds the same runs as nameless children
    // placed between the elements.
    std::string testo;  // the character data directly inside
    // Mixed content in order: a child with no name is a run of character data.

    std::string Attr(const std::string& a) const {
        // An absent attribute and an empty one both give "", so a test such as Attr("t") == ""
        // only says the cell carries no non-empty type.
        const auto it = attributi.find(a);
        return it == attributi.end() ? std::string() : it->second;
    }
    // Every descendant (itself included) named `n`, in document order.
    std::vector<const Nodo*> Tutti(const std::string& n) const {
        std::vector<const Nodo*> trovati;
        // A std::function so the lambda can call itself; visiting the node before its children
        // gives pre-order, that is document order.
        std::function<void(const Nodo&)> visita = [&](const Nodo& x) {
            if (x.nome == n) trovati.push_back(&x);
            for (const auto& f : x.figli) visita(*f);
        };
        visita(*this);
        return trovati;
    }
    // Builds the full list and takes its front, or nullptr when nothing matches.
    const Nodo* Primo(const std::string& n) const {
        const auto tutti = Tutti(n);
        return tutti.empty() ? nullptr : tutti.front();
    }
    // Only direct children, unlike Tutti(): a row's "c" cells but not elements nested inside them.
    std::vector<const Nodo*> Figli(const std::string& n) const {
        std::vector<const Nodo*> trovati;
        for (const auto& f : figli)
            if (f->nome == n) trovati.push_back(f.get());
        return trovati;
    }
    // All character data inside, in order.
    std::string TestoTutto() const {
        // A nameless node is a text run and gives its own text; an element joins its children's
        // text recursively, so text split over nested elements (a shared string's runs) comes back
        // whole. The element's own testo is not used, since the same runs are already its nameless
        // children and would count twice.
        if (nome.empty()) return testo;
        std::string t;
        for (const auto& f : figli) t += f->TestoTutto();
        return t;
    }
};

// An OpenDocument name "URI|locale" as a reader that knows the namespaces sees it, written
// with the usual prefix whatever the document's ("table:table-cell").
std::string NomeOdf(const XML_Char* nome) {
    // std::less<> lets find() take the string_view below without building a std::string.
    static const std::map<std::string, std::string, std::less<>> prefissi = {
        {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", "office"},
        {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", "table"},
        {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", "text"},
        {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", "style"},
        {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", "fo"},
        {"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0", "number"},
        {"urn:oasis:names:tc:opendocument:xmlns:config:1.0", "config"},
        {"urn:oasis:names:tc:opendocument:xmlns:meta:1.0", "meta"},
        {"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0", "manifest"},
    };
    // With namespace processing expat gives "URI|local"; a name with no separator (no namespace,
    // or a parse without namespaces) is returned unchanged.
    const std::string_view n = nome;
    const std::size_t barra = n.find('|');
    if (barra == std::string_view::npos) return std::string(n);
    // A known URI becomes its usual prefix:
    // "urn:oasis:names:tc:opendocument:xmlns:table:1.0|table-cell" gives "table:table-cell". An
    // unknown URI stays as the prefix.
    const auto i = prefissi.find(n.substr(0, barra));
    return (i == prefissi.end() ? std::string(n.substr(0, barra)) : i->second) + ":" +
           std::string(n.substr(barra + 1));
}

// With `spazi`, names as NomeOdf() gives them, whatever prefixes the document uses.
std::unique_ptr<Nodo> AnalizzaXml(const std::string& xml, bool spazi = false) {
    // radice owns the whole tree; pila holds raw pointers to the elements still open, the last
    // being where new children and text go. The pointers stay valid because each Nodo lives on the
    // heap and moving its unique_ptr does not move it.
    struct Stato {
        std::unique_ptr<Nodo> radice;
        std::vector<Nodo*> pila;
    } stato;
    // The '|' separator is the one NomeOdf() splits on; without namespaces prefixed names reach
    // the tree as written in the file.
    XML_Parser p = spazi ? XML_ParserCreateNS("UTF-8", '|') : XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &stato);
    XML_SetElementHandler(
        p,
        [](void* d, const XML_Char* nome, const XML_Char** attr) {
            auto& s = *static_cast<Stato*>(d);
            auto nodo = std::make_unique<Nodo>();
            nodo->nome = NomeOdf(nome);
            // expat's attribute array alternates name and value and ends with a null name, hence
            // the step of two.
            for (int i = 0; attr[i] != nullptr; i += 2)
                nodo->attributi[NomeOdf(attr[i])] = attr[i + 1];
            Nodo* grezzo = nodo.get();
            // The first element becomes the root; each later one is appended to the innermost open
            // element.
            if (s.pila.empty()) {
                s.radice = std::move(nodo);
            } else {
                s.pila.back()->figli.push_back(std::move(nodo));
            }
            s.pila.push_back(grezzo);
        },
        [](void* d, const XML_Char*) { static_cast<Stato*>(d)->pila.pop_back(); });
    XML_SetCharacterDataHandler(p, [](void* d, const XML_Char* t, int n) {
        auto& s = *static_cast<Stato*>(d);
        // Text with no open element is ignored, so only text inside the root is kept.
        if (s.pila.empty()) return;
        Nodo& su = *s.pila.back();
        su.testo.append(t, static_cast<std::size_t>(n));
        // expat may split one run of text over several calls, so a call extends the last nameless
        // child and starts a new one only after an element. For "a<b/>c" the children are the run
        // "a", element b, then the run "c".
        if (su.figli.empty() || !su.figli.back()->nome.empty())
            su.figli.push_back(std::make_unique<Nodo>());
        su.figli.back()->testo.append(t, static_cast<std::size_t>(n));
    });
    // The whole document goes in one call marked final, so an unclosed element is reported as an
    // error here.
    const auto esito = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    // The message is read before the parser is freed, since the error code is kept in the parser.
    const std::string errore = esito == XML_STATUS_OK ? "" : XML_ErrorString(XML_GetErrorCode(p));
    XML_ParserFree(p);
    if (esito != XML_STATUS_OK) throw std::runtime_error("XML non valido: " + errore);
    // On success the caller owns the tree; a parse error has already thrown.
    return std::move(stato.radice);
}

// ---------------------------------------------------------------------------------------
// A ZIP read back with libzip: its entries in order, their content and whether stored.
struct Voce {
    // The entry name as stored in the central directory, such as "xl/styles.xml".
    std::string nome;
    std::string dati;
    // True when the entry is stored without compression, as the ODS mimetype entry must be.
    bool memorizzata = false;
};

// Local headers are checked against the central directory too.
std::vector<Voce> LeggiZip(const std::string& percorso) {
    int errore = 0;
    // On failure libzip puts its error code in errore, which the exception below reports as a
    // number.
    zip_t* z = zip_open(percorso.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    if (z == nullptr) throw std::runtime_error("ZIP non leggibile: " + std::to_string(errore));
    std::vector<Voce> voci;
    // Entries come in central-directory order, so voci[0] is the first entry written, which the
    // ODS test relies on.
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        Voce v;
        v.nome = st.name;
        v.memorizzata = st.comp_method == ZIP_CM_STORE;
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (f == nullptr) throw std::runtime_error("voce non leggibile: " + v.nome);
        // Sized to the uncompressed length from the central directory before reading into it.
        v.dati.resize(st.size);
        const zip_int64_t letti = zip_fread(f, v.dati.data(), st.size);
        // libzip checks the CRC at the end of the data: a wrong one fails the read.
        char resto = 0;
        // This extra one-byte read must return 0: a failed check returns -1 and data beyond the
        // declared size returns 1, and either counts as a damaged entry below.
        const zip_int64_t oltre = zip_fread(f, &resto, 1);
        zip_fclose(f);
        if (letti != static_cast<zip_int64_t>(st.size) || oltre != 0)
            throw std::runtime_error("voce danneggiata: " + v.nome);
        voci.push_back(std::move(v));
    }
    // The archive was opened read-only, so closing it writes nothing.
    zip_close(z);
    return voci;
}

// Returns the first entry with that name and throws when none has it, so a missing part fails the
// test with its name.
const std::string& Dati(const std::vector<Voce>& voci, const std::string& nome) {
    for (const Voce& v : voci)
        if (v.nome == nome) return v.dati;
    throw std::runtime_error("manca " + nome);
}

// ---------------------------------------------------------------------------------------
Cella T(std::string t) {
    // Cells are built as {type, shown text, number, day/month/year}; a text cell has no number and
    // no date.
    return {TipoCella::Testo, std::move(t), 0, {}};
}
// The number and the text the writer was given are separate, so a test can check the value
// written, not the text.
Cella N(double n, std::string t) {
    return {TipoCella::Numero, std::move(t), n, {}};
}
// The shown text is built as dd/mm/yyyy, e.g. D(1, 1, 1980, 29221) gives "01/01/1980" with serial
// 29221; the serial is passed in, not computed, and 16 bytes hold any four-digit year.
Cella D(int g, int m, int a, double seriale) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d/%02d/%04d", g, m, a);
    return {TipoCella::Data, t, seriale, {g, m, a}};
}
// A default Cella, used in the fixture as the empty cell of the note row.
Cella V() {
    return {};
}

// One row as handed to a writer: its input cells, the texts of the added columns, and the state
// that picks its shading.
struct RigaProva {
    std::vector<Cella> ingresso;
    std::vector<std::string> aggiunte;
    StatoRiga stato = StatoRiga::Normale;
};

// The fixture sheet: a header of four input columns and two added ones; a plain row, a
// note row with an empty cell, an error row, and a short (ragged) row.
const std::vector<Cella> kIntestazione = {T("codice fiscale"), T("luogo"), T("data"),
                                          T("partita iva")};
// Four input and two added columns make six, so the fixture sheet spans A1:F5 with the header and
// four rows.
const std::vector<std::string> kAggiunte = {"esito", "errore"};
std::vector<RigaProva> Righe() {
    return {
        {{T("RSSMRA80A01H501U"), T("FORLÌ"), D(1, 1, 1980, 29221), N(743110157, "743110157")},
         {"valido", ""},
         StatoRiga::Normale},
        {{T("D'AMICO <&> \"x\""), V(), D(29, 2, 2000, 36585), N(12.5, "12.5")},
         {"valido", "nota"},
         StatoRiga::Avviso},
        {{T("Ü"), T("a  b"), T("x"), N(-3, "-3")}, {"non valido", "errore"}, StatoRiga::Errore},
        {{T("corta")}, {"non valido", "manca"}, StatoRiga::Errore},
    };
}

// Writers are driven in the order header, rows, close; the writer is destroyed only after Chiudi()
// at the end of the scope.
template <class S>
void ScriviFoglio(const std::string& nome, const std::vector<RigaProva>& righe) {
    S s(nome);
    s.Intestazione(kIntestazione, kAggiunte);
    for (const RigaProva& r : righe) s.Riga(r.ingresso, r.aggiunte, r.stato);
    s.Chiudi();
}

// =======================================================================================
// FileSicuro

TEST(FileSicuro, CompareSoloAlCommitConIPermessiDiUnFileNuovo) {
    // Two masks show the final mode follows the process umask rather than a fixed mode.
    for (const mode_t maschera : {mode_t{022}, mode_t{027}}) {
        SCOPED_TRACE(maschera);
        Cartella c;
        // umask returns the mask in force, which is put back once the file is committed.
        const mode_t prima = ::umask(maschera);
        {
            // Until Commit() the data goes to a hidden temporary file in the same folder; the
            // target name does not exist yet.
            FileSicuro f(c / "esito.csv");
            std::fputs("a,b\n", f.Flusso());
            EXPECT_FALSE(fs::exists(c / "esito.csv"));
            // Exactly one entry before the commit: the temporary file and nothing else.
            ASSERT_EQ(c.Nomi().size(), 1u);
            EXPECT_EQ(c.Nomi()[0].front(), '.');  // the temporary file is hidden
            f.Commit();
        }
        ::umask(prima);
        // After the commit the data is under the target name and no temporary name is left.
        EXPECT_EQ(Leggi(c / "esito.csv"), "a,b\n");
        EXPECT_EQ(c.Nomi(), std::vector<std::string>{"esito.csv"});
        struct stat st {};
        ASSERT_EQ(::stat((c / "esito.csv").c_str(), &st), 0);
        // The mode a new file gets from 0666 under the mask: 0644 with 022, 0640 with 027.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~maschera);
    }
}

// Writing through a symbolic link replaces the file it points to and leaves the link itself as a
// link.
TEST(FileSicuro, SostituisceIlFileEsistenteEQuelloPuntatoDaUnCollegamento) {
    Cartella c;
    Scrivi(c / "vero.csv", "vecchio");
    fs::create_symlink(c / "vero.csv", c / "link.csv");
    {
        FileSicuro f(c / "link.csv");
        // The raw descriptor is written to directly; write() returns the five bytes it wrote.
        ASSERT_EQ(::write(f.Descrittore(), "nuovo", 5), 5);
        f.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(c / "link.csv"));
    EXPECT_EQ(Leggi(c / "vero.csv"), "nuovo");
    // Only the link and its target remain, so no temporary file is left beside either.
    EXPECT_EQ(c.Nomi(), (std::vector<std::string>{"link.csv", "vero.csv"}));
}

// A FileSicuro destroyed without Commit() removes its temporary file and never touches a file
// already under the target name.
TEST(FileSicuro, AbbandonatoNonLasciaNullaENonToccaIlFileCheCera) {
    Cartella c;
    { FileSicuro f(c / "nuovo.csv"); }
    // Abandoned at once, it leaves the folder empty: not even an empty target file.
    EXPECT_TRUE(c.Nomi().empty());
    Scrivi(c / "vecchio.csv", "dati di prima");
    {
        FileSicuro f(c / "vecchio.csv");
        // A partial write that is never committed must not reach the existing file.
        std::fputs("metà", f.Flusso());
    }
    EXPECT_EQ(Leggi(c / "vecchio.csv"), "dati di prima");
    EXPECT_EQ(c.Nomi(), std::vector<std::string>{"vecchio.csv"});
}

// Every output that is a folder, is one of the inputs by any path, or lies in a folder that does
// not exist is refused with ErroreFoglio when constructed.
TEST(FileSicuro, RifiutaLaCartellaEIlFileLetto) {
    Cartella c;
    Scrivi(c / "elenco.csv", "cf\n");
    fs::create_directory(c / "sotto");
    fs::create_symlink(c / "elenco.csv", c / "link.csv");
    fs::create_hard_link(c / "elenco.csv", c / "fisso.csv");
    // altro.csv does not exist, so an input list naming a missing file still lets the real input
    // be recognised.
    const std::vector<std::string> ingressi = {c / "altro.csv", c / "elenco.csv"};
    struct Caso {
        std::string uscita;
        const char* messaggio;
    };
    // The same input reached through "..", a symbolic link and a hard link must all be caught; a
    // trailing slash must not hide the folder.
    const Caso casi[] = {
        {c / "sotto", "è una cartella"},
        {c / "sotto/", "è una cartella"},
        {c / "elenco.csv", "l'elenco stesso"},
        {c / "sotto/../elenco.csv", "l'elenco stesso"},
        {c / "link.csv", "l'elenco stesso"},
        {c / "fisso.csv", "l'elenco stesso"},
        {c / "manca/esito.csv", "impossibile creare"},
    };
    // Each case must throw; getting past the constructor is a failure, and the message must
    // contain the expected phrase.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.uscita);
        try {
            FileSicuro f(caso.uscita, ingressi);
            ADD_FAILURE() << "accettato";
        } catch (const ErroreFoglio& e) {
            EXPECT_NE(std::string(e.what()).find(caso.messaggio), std::string::npos) << e.what();
        }
    }
    // No refused attempt may change the input or leave a temporary file behind.
    EXPECT_EQ(Leggi(c / "elenco.csv"), "cf\n");
    EXPECT_EQ(c.Nomi(), (std::vector<std::string>{"elenco.csv", "fisso.csv", "link.csv", "sotto"}));
}

// The one test of an output that is its own input, which the companion and the batch ask
// too: one file by any name, never two files alike or a file that is not there.
TEST(FileSicuro, StessoFileDaOgniNome) {
    // A copy with equal content is a different file, and a name that does not exist is never the
    // same as anything, not even as itself.
    Cartella c;
    Scrivi(c / "elenco.csv", "cf\n");
    Scrivi(c / "copia.csv", "cf\n");
    fs::create_directory(c / "sotto");
    fs::create_symlink(c / "elenco.csv", c / "link.csv");
    fs::create_hard_link(c / "elenco.csv", c / "fisso.csv");
    const struct {
        std::string a, b;
        bool stesso;
    } casi[] = {
        {c / "elenco.csv", c / "elenco.csv", true},
        {c / "elenco.csv", c / "sotto/../elenco.csv", true},
        {c / "link.csv", c / "elenco.csv", true},
        {c / "elenco.csv", c / "fisso.csv", true},
        {c / "elenco.csv", c / "copia.csv", false},
        {c / "elenco.csv", c / "manca.csv", false},
        {c / "manca.csv", c / "manca.csv", false},
    };
    // The order of the two paths is not symmetric in the cases, so a link as the first argument is
    // covered too.
    for (const auto& caso : casi)
        EXPECT_EQ(StessoFile(caso.a, caso.b), caso.stesso) << caso.a << " " << caso.b;
}

// =======================================================================================
// The XLSX writer

// The sheet's cells by reference ("B2") and the styles' fills and number formats.
struct LibroXlsx {
    // All archive entries plus the three parts the queries read, parsed without namespaces so
    // names keep the writer's prefixes, such as plain "row" and "c".
    std::vector<Voce> voci;
    std::unique_ptr<Nodo> foglio, stili, testi;

    // Every XML and relationships entry is parsed once and thrown away, only so that any part that
    // is not well-formed throws here.
    explicit LibroXlsx(const std::string& percorso) : voci(LeggiZip(percorso)) {
        for (const Voce& v : voci)
            if (v.nome.ends_with(".xml") || v.nome.ends_with(".rels")) AnalizzaXml(v.dati);
        foglio = AnalizzaXml(Dati(voci, "xl/worksheets/sheet1.xml"));
        stili = AnalizzaXml(Dati(voci, "xl/styles.xml"));
        testi = AnalizzaXml(Dati(voci, "xl/sharedStrings.xml"));
    }
    // A cell by its reference, or by its place where it has none: after the cell before
    // it, or first in its row.
    const Nodo* Cella(const std::string& rif) const {
        // Rows are taken in document order; a cell's column is tracked so that a cell without an
        // "r" attribute is placed one column after the previous one.
        for (const Nodo* riga : foglio->Tutti("row")) {
            int colonna = 0;
            for (const Nodo* c : riga->Figli("c")) {
                std::string r = c->Attr("r");
                if (r.empty()) {
                    std::string lettere;
                    // Turns a 1-based column number into letters in bijective base 26: 27 gives
                    // 'A' (26 % 26) then n = 1 gives another 'A', so "AA".
                    for (int n = colonna + 1; n > 0; n = (n - 1) / 26)
                        lettere.insert(lettere.begin(), static_cast<char>('A' + (n - 1) % 26));
                    // An implicit cell takes its letters from its place and its row number from
                    // the row's own "r".
                    r = lettere + riga->Attr("r");
                }
                if (r == rif) return c;
                // The letters of the reference read back to a column number, digits skipped: "AB"
                // gives 1 * 26 + 2 = 28.
                colonna = 0;
                for (const char ch : r)
                    if (ch >= 'A' && ch <= 'Z') colonna = colonna * 26 + (ch - 'A' + 1);
            }
        }
        return nullptr;
    }
    // A missing cell gives "<assente>", which no expected value equals, so a failing comparison
    // shows it plainly.
    std::string Valore(const std::string& rif) const {
        const Nodo* c = Cella(rif);
        if (c == nullptr) return "<assente>";
        // A shared string's "v" is an index into sharedStrings' "si" list; at() throws on an index
        // past the end.
        if (c->Attr("t") == "s")
            return testi->Figli("si").at(std::stoul(c->Primo("v")->testo))->TestoTutto();
        if (const Nodo* v = c->Primo("v")) return v->testo;
        // An inline string keeps its text under "is"; a cell with neither value nor inline text
        // reads as "".
        if (const Nodo* is = c->Primo("is")) return is->TestoTutto();
        return "";
    }
    // The cell's "s" is an index into cellXfs; a missing cell or missing "s" means the first xf,
    // the default style.
    const Nodo* Xf(const std::string& rif) const {
        const Nodo* c = Cella(rif);
        const auto xfs = stili->Primo("cellXfs")->Figli("xf");
        const std::size_t i = c == nullptr || c->Attr("s").empty() ? 0 : std::stoul(c->Attr("s"));
        return xfs.at(i);
    }
    // The cell's fill colour, "" for none.
    std::string Sfondo(const std::string& rif) const {
        // The xf's fillId picks the fill; the colour is the ARGB of its fgColor, such as
        // "FFFFEB9C".
        const auto fills = stili->Primo("fills")->Figli("fill");
        const Nodo* fill = fills.at(std::stoul(Xf(rif)->Attr("fillId")));
        const Nodo* fg = fill->Primo("fgColor");
        return fg == nullptr ? "" : fg->Attr("rgb");
    }
    bool Grassetto(const std::string& rif) const {
        const auto fonts = stili->Primo("fonts")->Figli("font");
        // Bold when the xf's font has a "b" element.
        return fonts.at(std::stoul(Xf(rif)->Attr("fontId")))->Primo("b") != nullptr;
    }
    std::string FormatoNumero(const std::string& rif) const {
        // A custom format gives its formatCode; a built-in id with no numFmt entry is returned as
        // the id itself.
        const std::string id = Xf(rif)->Attr("numFmtId");
        for (const Nodo* f : stili->Tutti("numFmt"))
            if (f->Attr("numFmtId") == id) return f->Attr("formatCode");
        return id;
    }
};

TEST(ScrittoreXlsx, CelleDelTipoGiustoIntestazioneFissaFiltroEFasce) {
    Cartella c;
    ScriviFoglio<ScrittoreXlsx>(c / "esito.xlsx", Righe());
    EXPECT_EQ(c.Nomi(), std::vector<std::string>{"esito.xlsx"});
    const LibroXlsx x(c / "esito.xlsx");

    // Types: text as text, numbers and dates as numbers, the date with its format.
    EXPECT_EQ(x.Cella("A2")->Attr("t"), "s");
    // A shared string, read back through the sharedStrings part.
    EXPECT_EQ(x.Valore("A2"), "RSSMRA80A01H501U");
    EXPECT_EQ(x.Valore("B2"), "FORLÌ");
    // No "t" attribute, so the cell is stored as a number.
    EXPECT_EQ(x.Cella("D2")->Attr("t"), "");
    EXPECT_EQ(x.Valore("D2"), "743110157");
    EXPECT_EQ(x.Valore("D3"), "12.5");
    // The serial given to D() is written as the number: 29221 days after 30/12/1899 is 01/01/1980.
    EXPECT_EQ(x.Valore("C2"), "29221");
    EXPECT_EQ(x.Valore("C3"), "36585");  // 29/02/2000
    EXPECT_EQ(x.FormatoNumero("C2"), "dd/mm/yyyy");
    EXPECT_EQ(x.Valore("A3"), "D'AMICO <&> \"x\"");
    EXPECT_EQ(x.Valore("B4"), "a  b");
    // E is the first added column, after the four input ones.
    EXPECT_EQ(x.Valore("E2"), "valido");
    EXPECT_EQ(x.Cella("F2"), nullptr);  // an empty added cell of a plain row
    // The short row: its added columns where the header has them.
    EXPECT_EQ(x.Valore("A5"), "corta");
    // The short row has only A; its added texts still land in E and F.
    EXPECT_EQ(x.Valore("E5"), "non valido");
    EXPECT_EQ(x.Valore("F5"), "manca");

    // Header bold; rows shaded by their state, their empty cells too; plain rows not.
    EXPECT_TRUE(x.Grassetto("A1"));
    EXPECT_TRUE(x.Grassetto("F1"));
    EXPECT_FALSE(x.Grassetto("A2"));
    // B2 is not listed, and F2 does not exist because the plain row's second added text is empty.
    for (const char* rif : {"A2", "C2", "D2", "E2"}) EXPECT_EQ(x.Sfondo(rif), "") << rif;
    // B3 is the row's empty input cell, written only so it can carry the note shading.
    for (const char* rif : {"A3", "B3", "C3", "D3", "F3"})
        EXPECT_EQ(x.Sfondo(rif), "FFFFEB9C") << rif;
    // B5 and D5 lie past the short row's input, shaded all the same.
    for (const char* rif : {"A4", "D4", "F4", "B5", "D5"})
        EXPECT_EQ(x.Sfondo(rif), "FFFFC7CE") << rif;
    EXPECT_EQ(x.FormatoNumero("C3"), "dd/mm/yyyy");  // shaded and still a date

    // Frozen below the header; the filter over all columns and rows.
    const Nodo* pane = x.foglio->Primo("pane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Attr("ySplit"), "1");
    EXPECT_EQ(pane->Attr("state"), "frozen");
    ASSERT_NE(x.foglio->Primo("autoFilter"), nullptr);
    // Six columns, and the header plus the four fixture rows.
    EXPECT_EQ(x.foglio->Primo("autoFilter")->Attr("ref"), "A1:F5");

    // Widths by content: the code's column wider than the default, each fitting its text.
    std::map<int, double> larghezze;
    // Each col element covers min..max, expanded so every column index has its width.
    for (const Nodo* col : x.foglio->Tutti("col"))
        for (int i = std::stoi(col->Attr("min")); i <= std::stoi(col->Attr("max")); ++i)
            larghezze[i] = std::stod(col->Attr("width"));
    // Every one of the six columns gets a width, none left to the default.
    ASSERT_EQ(larghezze.size(), 6u);
    EXPECT_GE(larghezze[1], 16 + 1);  // RSSMRA80A01H501U and the filter button
    EXPECT_GE(larghezze[4], 11 + 2);  // "partita iva" with the button
    EXPECT_LT(larghezze[2], larghezze[1]);
}

TEST(ScrittoreXlsx, TestiCheSiRipetonoCondivisiGliAltriNellaCella) {
    // A column of codes, all different, and one of sexes: the codes are shared only until
    // the column proves to repeat nothing.
    std::vector<RigaProva> righe;
    // Codes never repeat; sexes alternate " F" for even i and "M" for odd, the leading space being
    // kept on purpose.
    for (int i = 0; i < 6000; ++i)
        righe.push_back({{T("CODICE" + std::to_string(i)), T(i % 2 ? "M" : " F")}, {}, {}});
    Cartella c;
    {
        ScrittoreXlsx s(c / "esito.xlsx");
        s.Intestazione(std::vector<Cella>{T("codice"), T("sesso")}, {});
        for (const RigaProva& r : righe) s.Riga(r.ingresso, r.aggiunte, r.stato);
        s.Chiudi();
    }
    const LibroXlsx x(c / "esito.xlsx");
    // Rows 2 to 6001 hold i = row − 2, checked early, past the switch and at the last row.
    for (const int riga : {2, 500, 5000, 6001}) {
        const std::string n = std::to_string(riga);
        EXPECT_EQ(x.Valore("A" + n), "CODICE" + std::to_string(riga - 2)) << riga;
        EXPECT_EQ(x.Valore("B" + n), riga % 2 ? "M" : " F") << riga;
        // Column B stays shared at every row, since its texts repeat.
        EXPECT_EQ(x.Cella("B" + n)->Attr("t"), "s") << riga;
    }
    EXPECT_EQ(x.Cella("A2")->Attr("t"), "s");
    // Column A moves to inline strings once it has stopped sharing, so its last code is not in
    // sharedStrings.
    EXPECT_EQ(x.Cella("A6001")->Attr("t"), "inlineStr");
    // Column A's first 4,096 texts (its header among them), B's header and two sexes.
    EXPECT_EQ(x.testi->Figli("si").size(), 4096u + 3);
    EXPECT_EQ(x.testi->Figli("si")[3]->TestoTutto(), " F");
    // The leading space survives only with xml:space="preserve" on its t element; without
    // namespaces the attribute keeps the name xml:space.
    EXPECT_EQ(x.testi->Figli("si")[3]->Primo("t")->Attr("xml:space"), "preserve");
}

TEST(ScrittoreXlsx, TestoOltreIlLimiteTagliatoConIPuntini) {
    Cartella c;
    std::string lungo;
    // 40,000 characters alternating "a" and the two-byte "è", well over the cell limit.
    for (int i = 0; i < 40000; ++i) lungo += i % 2 ? "è" : "a";
    ScriviFoglio<ScrittoreXlsx>(c / "esito.xlsx", {{{T(lungo)}, {}, StatoRiga::Normale}});
    const std::string scritto = LibroXlsx(c / "esito.xlsx").Valore("A2");
    // The first nine bytes are three "aè" pairs, each "è" whole.
    EXPECT_EQ(scritto.substr(0, 9), "aèaèaè");
    // The cut text ends with the ellipsis character.
    EXPECT_TRUE(scritto.ends_with("\u2026"));
    std::size_t caratteri = 0;
    // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so this counts
    // characters, the ellipsis included.
    for (const char ch : scritto) caratteri += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_EQ(caratteri, 32767u);
}

TEST(ScrittoreXlsx, DateComeLeContaLibreOffice) {
    // Days from 30/12/1899 all the way, those before it negative: what LibreOffice shows
    // as the same days (Excel counts a 29/02/1900 that never was; see ContoSeriali).
    struct Caso {
        Cella data;
        const char* valore;
    };
    const Caso casi[] = {
        {D(31, 12, 1899, 1), "1"},        {D(1, 1, 1900, 2), "2"},
        {D(28, 2, 1900, 60), "60"},       {D(1, 3, 1900, 61), "61"},
        {D(1, 1, 1980, 29221), "29221"},  {D(31, 12, 9999, 2958465), "2958465"},
        {D(10, 5, 1895, -1695), "-1695"}, {D(1, 1, 1, -693593), "-693593"},
    };
    // All eight dates go into one row, columns A to H.
    std::vector<Cella> riga;
    for (const Caso& caso : casi) riga.push_back(caso.data);
    Cartella c;
    {
        ScrittoreXlsx s(c / "esito.xlsx");
        // A header as wide as the row, so every date falls under a column.
        s.Intestazione(std::vector<Cella>(riga.size(), T("data")), {});
        s.Riga(riga, {}, StatoRiga::Normale);
        s.Chiudi();
    }
    const LibroXlsx x(c / "esito.xlsx");
    for (std::size_t i = 0; i < std::size(casi); ++i) {
        // The column letter is 'A' + i, enough for the eight cases.
        const std::string rif = std::string(1, static_cast<char>('A' + i)) + "2";
        EXPECT_EQ(x.Valore(rif), casi[i].valore) << casi[i].data.testo;
    }
    // G2 holds 10/05/1895, serial −1695: a negative serial still gets the date style.
    EXPECT_EQ(x.Cella("G2")->Attr("s"), "1");  // a date, dd/mm/yyyy
}

TEST(ScrittoreXlsx, TestoCheExcelLeggerebbeComeCodiceDiCarattere) {
    // "_x0041_" would show as "A": its underscore goes as the code of an underscore.
    Cartella c;
    ScriviFoglio<ScrittoreXlsx>(c / "esito.xlsx",
                                {{{T("_x0041_"), T("_x41_ e _xZZZZ_")}, {}, StatoRiga::Normale}});
    const LibroXlsx x(c / "esito.xlsx");
    // The reader here sees the raw XML text, not a spreadsheet's decoding, so the escape written
    // for the underscore is visible.
    EXPECT_EQ(x.Valore("A2"), "_x005F_x0041_");
    // Neither "_x41_" nor "_xZZZZ_" is four hex digits between underscores, so both are written as
    // they are.
    EXPECT_EQ(x.Valore("B2"), "_x41_ e _xZZZZ_");
}

// =======================================================================================
// The ODS writer

struct FoglioOds {
    // All entries, the content and settings parts parsed with namespaces, and the cells laid out
    // row by row.
    std::vector<Voce> voci;
    std::unique_ptr<Nodo> contenuto, impostazioni;
    std::vector<std::vector<const Nodo*>> righe;  // cells by row, repeats expanded

    // Every XML entry is parsed once only to make a part that is not well-formed throw; the two
    // kept are parsed with namespaces so names read "table:..." whatever prefixes the writer
    // chose.
    explicit FoglioOds(const std::string& percorso) : voci(LeggiZip(percorso)) {
        for (const Voce& v : voci)
            if (v.nome.ends_with(".xml")) AnalizzaXml(v.dati);
        contenuto = AnalizzaXml(Dati(voci, "content.xml"), true);
        impostazioni = AnalizzaXml(Dati(voci, "settings.xml"), true);
        for (const Nodo* r : contenuto->Tutti("table:table-row")) {
            righe.emplace_back();
            for (const Nodo* cella : r->Figli("table:table-cell")) {
                const std::string rip = cella->Attr("table:number-columns-repeated");
                // A cell with number-columns-repeated="3" takes three slots pointing at the same
                // node, so indices below are real column numbers.
                for (int k = 0; k < (rip.empty() ? 1 : std::stoi(rip)); ++k)
                    righe.back().push_back(cella);
            }
        }
    }
    // Past the end of a row gives nullptr; a row that does not exist makes at() throw.
    const Nodo* Cella(std::size_t riga, std::size_t colonna) const {
        return colonna < righe.at(riga).size() ? righe[riga][colonna] : nullptr;
    }
    // A cell's paragraphs, joined by line feeds; <text:s>/<text:tab> as the spaces and
    // tabs they stand for.
    std::string Testo(std::size_t riga, std::size_t colonna) const {
        const Nodo* c = Cella(riga, colonna);
        if (c == nullptr) return "";
        std::string t;
        // Only the cell's text:p children count, each one a line of the result.
        const auto paragrafi = c->Figli("text:p");
        for (std::size_t i = 0; i < paragrafi.size(); ++i) {
            if (i > 0) t += '\n';
            for (const auto& parte : paragrafi[i]->figli) {
                // A nameless child is a run of text; any element other than text:s and text:tab
                // contributes nothing.
                if (parte->nome.empty()) {
                    t += parte->testo;
                } else if (parte->nome == "text:s") {
                    const std::string k = parte->Attr("text:c");
                    // text:c is the number of spaces, one when absent: <text:s text:c="2"/> gives
                    // two.
                    t.append(k.empty() ? 1 : std::stoul(k), ' ');
                } else if (parte->nome == "text:tab") {
                    t += '\t';
                }
            }
        }
        return t;
    }
    // Searched in the content part only; nullptr when no style there has that name.
    const Nodo* Stile(const std::string& nome) const {
        for (const Nodo* s : contenuto->Tutti("style:style"))
            if (s->Attr("style:name") == nome) return s;
        return nullptr;
    }
    std::string Sfondo(std::size_t riga, std::size_t colonna) const {
        // The cell must exist, since its style name is read without a check; a cell with no style
        // gives "".
        const Nodo* s = Stile(Cella(riga, colonna)->Attr("table:style-name"));
        const Nodo* p = s == nullptr ? nullptr : s->Primo("style:table-cell-properties");
        return p == nullptr ? "" : p->Attr("fo:background-color");
    }
    std::string Impostazione(const std::string& nome) const {
        // The text of the first config item with that name, or "" when there is none.
        for (const Nodo* i : impostazioni->Tutti("config:config-item"))
            if (i->Attr("config:name") == nome) return i->testo;
        return "";
    }
};

TEST(ScrittoreOds, PartiDelloZipNellOrdineGiusto) {
    Cartella c;
    ScriviFoglio<ScrittoreOds>(c / "esito.ods", Righe());
    EXPECT_EQ(c.Nomi(), std::vector<std::string>{"esito.ods"});
    const FoglioOds o(c / "esito.ods");
    ASSERT_FALSE(o.voci.empty());
    // The mimetype must be the first entry and stored, so its bytes can be read without unpacking.
    EXPECT_EQ(o.voci[0].nome, "mimetype");
    EXPECT_TRUE(o.voci[0].memorizzata);
    // 46 bytes long: after the 30-byte fixed local header and the 8-byte name, with no extra
    // field, it starts at offset 38.
    EXPECT_EQ(o.voci[0].dati, "application/vnd.oasis.opendocument.spreadsheet");
    // The mimetype's bytes at offset 38, where a reader of the file's magic looks.
    EXPECT_EQ(Leggi(c / "esito.ods").substr(30, 8 + 46),
              "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
    // The other parts must be present; their order is not checked.
    std::vector<std::string> nomi;
    for (const Voce& v : o.voci) nomi.push_back(v.nome);
    for (const char* parte :
         {"META-INF/manifest.xml", "content.xml", "styles.xml", "meta.xml", "settings.xml"})
        EXPECT_NE(std::find(nomi.begin(), nomi.end(), parte), nomi.end()) << parte;
    const auto manifesto = AnalizzaXml(Dati(o.voci, "META-INF/manifest.xml"));
    // The manifest is parsed without namespaces, so its element names are matched with the prefix
    // as written.
    EXPECT_EQ(manifesto->Tutti("manifest:file-entry").size(), 5u);
}

TEST(ScrittoreOds, CelleDelTipoGiustoIntestazioneFissaFiltroEFasce) {
    Cartella c;
    ScriviFoglio<ScrittoreOds>(c / "esito.ods", Righe());
    const FoglioOds o(c / "esito.ods");
    // The header and the four fixture rows.
    ASSERT_EQ(o.righe.size(), 5u);

    EXPECT_EQ(o.Cella(1, 0)->Attr("office:value-type"), "string");
    EXPECT_EQ(o.Testo(1, 0), "RSSMRA80A01H501U");
    EXPECT_EQ(o.Testo(1, 1), "FORLÌ");
    EXPECT_EQ(o.Cella(1, 3)->Attr("office:value-type"), "float");
    EXPECT_EQ(o.Cella(1, 3)->Attr("office:value"), "743110157");
    EXPECT_EQ(o.Cella(2, 3)->Attr("office:value"), "12.5");
    EXPECT_EQ(o.Cella(1, 2)->Attr("office:value-type"), "date");
    // The date value is written in ISO form while the cell shows the dd/mm/yyyy text.
    EXPECT_EQ(o.Cella(1, 2)->Attr("office:date-value"), "1980-01-01");
    EXPECT_EQ(o.Testo(1, 2), "01/01/1980");
    EXPECT_EQ(o.Cella(2, 2)->Attr("office:date-value"), "2000-02-29");
    // The dates' style shows dd/mm/yyyy, shaded or not.
    for (const std::size_t riga : {1u, 2u}) {
        // Row 1 is plain and row 2 shaded; both date cells must point at a style that names a date
        // format.
        const Nodo* stile = o.Stile(o.Cella(riga, 2)->Attr("table:style-name"));
        ASSERT_NE(stile, nullptr);
        std::string formato;
        for (const Nodo* d : o.contenuto->Tutti("number:date-style")) {
            if (d->Attr("style:name") != stile->Attr("style:data-style-name")) continue;
            // A literal part adds its text, any other part its name and style, so the format reads
            // day long, "/", month long, "/", year long.
            for (const auto& parte : d->figli)
                formato += parte->nome == "number:text"
                               ? parte->testo
                               : parte->nome + ":" + parte->Attr("number:style") + " ";
        }
        EXPECT_EQ(formato, "number:day:long /number:month:long /number:year:long ");
    }
    EXPECT_EQ(o.Testo(2, 0), "D'AMICO <&> \"x\"");
    EXPECT_EQ(o.Testo(3, 1), "a  b");
    EXPECT_EQ(o.Testo(1, 4), "valido");
    EXPECT_EQ(o.Testo(4, 0), "corta");
    EXPECT_EQ(o.Testo(4, 4), "non valido");
    EXPECT_EQ(o.Testo(4, 5), "manca");

    // Header bold, shading by state over every cell of the row.
    const Nodo* grassetto =
        o.Stile(o.Cella(0, 0)->Attr("table:style-name"))->Primo("style:text-properties");
    ASSERT_NE(grassetto, nullptr);
    EXPECT_EQ(grassetto->Attr("fo:font-weight"), "bold");
    // The plain row's sixth cell is skipped, since its empty added text may leave no cell for
    // Sfondo() to read.
    for (std::size_t col = 0; col < 6; ++col) {
        SCOPED_TRACE(col);
        if (col < 5) {
            EXPECT_EQ(o.Sfondo(1, col), "");
        }
        // Every column of a shaded row is shaded, the empty B3 included.
        EXPECT_EQ(o.Sfondo(2, col), "#ffeb9c");
        EXPECT_EQ(o.Sfondo(3, col), "#ffc7ce");
        EXPECT_EQ(o.Sfondo(4, col), "#ffc7ce");
    }

    // The header frozen, the filter over the table.
    EXPECT_EQ(o.Impostazione("VerticalSplitMode"), "2");
    // The split falls after one row, the single header row.
    EXPECT_EQ(o.Impostazione("VerticalSplitPosition"), "1");
    EXPECT_EQ(o.Impostazione("HorizontalSplitMode"), "0");
    const Nodo* filtro = o.contenuto->Primo("table:database-range");
    ASSERT_NE(filtro, nullptr);
    // The filter covers the header and the four rows across all six columns of the sheet named
    // Risultati.
    EXPECT_EQ(filtro->Attr("table:target-range-address"), "Risultati.A1:Risultati.F5");
    EXPECT_EQ(filtro->Attr("table:display-filter-buttons"), "true");

    // A column style for each column, wider for the longer content.
    const auto colonne = o.contenuto->Tutti("table:table-column");
    ASSERT_EQ(colonne.size(), 6u);
    // std::stod reads the leading number and stops at the unit, so "3.9cm" gives 3.9.
    auto cm = [&](std::size_t i) {
        const Nodo* s = o.Stile(colonne[i]->Attr("table:style-name"));
        return std::stod(s->Primo("style:table-column-properties")->Attr("style:column-width"));
    };
    EXPECT_GT(cm(0), 3.5);  // 16 characters and the filter button
    EXPECT_LT(cm(1), cm(0));
}

TEST(ScrittoreOds, SpaziTabulazioniECapiRigaConservati) {
    // Leading, trailing and repeated spaces, a tab, line feeds and a CRLF.
    const std::string testi[] = {" inizio",      "fine ",  "tre   spazi", "a\tb",
                                 "riga1\nriga2", "  \n  ", "x\r\ny"};
    const std::string attesi[] = {" inizio",      "fine ",  "tre   spazi", "a\tb",
                                  "riga1\nriga2", "  \n  ", "x\ny"};
    Cartella c;
    std::vector<RigaProva> righe;
    for (const std::string& t : testi) righe.push_back({{T(t)}, {}, StatoRiga::Normale});
    ScriviFoglio<ScrittoreOds>(c / "esito.ods", righe);
    const FoglioOds o(c / "esito.ods");
    for (std::size_t i = 0; i < std::size(testi); ++i)
        EXPECT_EQ(o.Testo(i + 1, 0), attesi[i]) << testi[i];
}

// =======================================================================================
// Both writers

struct Formato {
    // Also names each instantiated test, as "xlsx" or "ods".
    const char* nome;
    const char* estensione;
    // Builds a writer for an output path, given the input paths it must refuse to overwrite.
    std::function<std::unique_ptr<ScrittoreFoglio>(const std::string&,
                                                   std::span<const std::string>)>
        crea;
};

const Formato kFormati[] = {
    {"xlsx", ".xlsx",
     [](const std::string& n, std::span<const std::string> i) {
         return std::make_unique<ScrittoreXlsx>(n, i);
     }},
    {"ods", ".ods",
     [](const std::string& n, std::span<const std::string> i) {
         return std::make_unique<ScrittoreOds>(n, i);
     }},
};

class Scrittori : public testing::TestWithParam<Formato> {};
// Each TEST_P below runs once per format, named after the format.
INSTANTIATE_TEST_SUITE_P(Formati, Scrittori, testing::ValuesIn(kFormati),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// The text of the only data cell of a one-column sheet.
std::string TestoScritto(const Formato& f, const std::string& percorso) {
    // The data cell is A2 in the XLSX and row 1, column 0 in the ODS, the header being the first
    // row in both.
    if (std::string(f.nome) == "xlsx") return LibroXlsx(percorso).Valore("A2");
    return FoglioOds(percorso).Testo(1, 0);
}

TEST_P(Scrittori, TestoRipulitoPerUtf8EXml) {
    struct Caso {
        std::string ingresso, atteso;
    };
    const Caso casi[] = {
        {"FORL\xCC", "FORLÌ"},        // a Windows-1252 byte
        {"\x80 \x93x\x94", "€ “x”"},  // its 0x80-0x9F range
        {"a\x01"
         "b\x1F"
         "c\x7F",
         "a\uFFFDb\uFFFDc\x7F"},  // controls XML forbids, replaced visibly
        {"\xEF\xBF\xBE"
         "d",
         "\uFFFDd"},                   // U+FFFE
        {"\xC3", "Ã"},                 // a cut sequence
        {"\xED\xA0\x80", "í\u00A0€"},  // a surrogate is no UTF-8: three bytes
        {"D'AMICO Ü \xF0\x9F\x98\x80", "D'AMICO Ü \xF0\x9F\x98\x80"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.atteso);
        // A fresh folder per case, so each case writes its own file.
        Cartella c;
        const std::string nome = c / (std::string("esito") + GetParam().estensione);
        {
            // No inputs, so any output path is allowed.
            auto s = GetParam().crea(nome, {});
            s->Intestazione(std::vector<Cella>{T("x")}, {});
            s->Riga(std::vector<Cella>{T(caso.ingresso)}, {}, StatoRiga::Normale);
            s->Chiudi();
        }
        // The text must come back after both the writer's cleaning and a full XML parse.
        EXPECT_EQ(TestoScritto(GetParam(), nome), caso.atteso);
    }
}

TEST_P(Scrittori, FoglioVuotoOSoloIntestazioneValido) {
    // Both an empty workbook and one with only a header must still be valid files.
    for (const bool intestazione : {false, true}) {
        SCOPED_TRACE(intestazione);
        Cartella c;
        const std::string nome = c / (std::string("esito") + GetParam().estensione);
        {
            auto s = GetParam().crea(nome, {});
            if (intestazione) s->Intestazione(kIntestazione, kAggiunte);
            s->Chiudi();
            // Once closed, the writer refuses further rows.
            EXPECT_THROW(s->Riga(std::vector<Cella>{T("tardi")}, {}, StatoRiga::Normale),
                         ErroreFoglio);
        }
        // Every part parses; the header, when there is one, is all there is.
        if (std::string(GetParam().nome) == "xlsx") {
            const LibroXlsx x(nome);
            // Only the header row when there is one, no row at all otherwise.
            EXPECT_EQ(x.foglio->Tutti("row").size(), intestazione ? 1u : 0u);
        } else {
            const FoglioOds o(nome);
            // righe.at(0) throws if the table has no row, so an ODS with no header must still hold
            // an empty row.
            EXPECT_EQ(o.Testo(0, 0), intestazione ? "codice fiscale" : "");
            EXPECT_FALSE(o.contenuto->Tutti("table:table-column").empty());
        }
        // Only the output file remains, no temporary one.
        EXPECT_EQ(c.Nomi().size(), 1u);
    }
}

// A title and a blank row above the list: they stay above, as they are; the header,
// bold, comes after them, and the frozen rows and the filter start from it.
TEST_P(Scrittori, RigheSopraLIntestazioneRestanoSopra) {
    Cartella c;
    const std::string nome = c / (std::string("esito") + GetParam().estensione);
    {
        auto s = GetParam().crea(nome, {});
        // A title row written before any header, kept as an ordinary unshaded row.
        s->Riga(std::vector<Cella>{T("Elenco dipendenti 2026")}, {}, StatoRiga::Normale);
        // An empty row written as is, to keep the blank line under the title.
        s->Riga(std::vector<Cella>{}, {}, StatoRiga::Normale);
        s->Intestazione(kIntestazione, kAggiunte);
        s->Riga(std::vector<Cella>{T("RSSMRA80A01H501U")}, std::vector<std::string>{"valido"},
                StatoRiga::Normale);
        // A second header once data rows exist is refused.
        EXPECT_THROW(s->Intestazione(kIntestazione, kAggiunte), ErroreFoglio);
        s->Chiudi();
    }
    if (std::string(GetParam().nome) == "xlsx") {
        const LibroXlsx x(nome);
        EXPECT_EQ(x.Valore("A1"), "Elenco dipendenti 2026");
        EXPECT_FALSE(x.Grassetto("A1"));
        // The empty row leaves no cell at A2.
        EXPECT_EQ(x.Cella("A2"), nullptr);
        EXPECT_EQ(x.Valore("A3"), "codice fiscale");
        EXPECT_TRUE(x.Grassetto("A3"));
        EXPECT_EQ(x.Valore("A4"), "RSSMRA80A01H501U");
        EXPECT_EQ(x.Valore("E4"), "valido");
        const Nodo* pane = x.foglio->Primo("pane");
        ASSERT_NE(pane, nullptr);
        // Three rows frozen, title, blank and header, with data starting at A4.
        EXPECT_EQ(pane->Attr("ySplit"), "3");
        EXPECT_EQ(pane->Attr("topLeftCell"), "A4");
        // The filter starts at the header row, not at the title.
        EXPECT_EQ(x.foglio->Primo("autoFilter")->Attr("ref"), "A3:F4");
    } else {
        const FoglioOds o(nome);
        // Title, blank row, header and one data row.
        ASSERT_EQ(o.righe.size(), 4u);
        EXPECT_EQ(o.Testo(0, 0), "Elenco dipendenti 2026");
        EXPECT_EQ(o.Testo(1, 0), "");
        EXPECT_EQ(o.Testo(2, 0), "codice fiscale");
        EXPECT_EQ(o.Testo(3, 4), "valido");
        // The split falls after the third row, the header.
        EXPECT_EQ(o.Impostazione("VerticalSplitPosition"), "3");
        EXPECT_EQ(o.contenuto->Primo("table:database-range")->Attr("table:target-range-address"),
                  "Risultati.A3:Risultati.F4");
    }
}

// A writer destroyed without Chiudi() must leave neither the output nor a temporary file.
TEST_P(Scrittori, NullaRestaSeNonSiChiude) {
    Cartella c;
    {
        auto s = GetParam().crea(c / (std::string("esito") + GetParam().estensione), {});
        s->Intestazione(kIntestazione, kAggiunte);
        for (const RigaProva& r : Righe()) s->Riga(r.ingresso, r.aggiunte, r.stato);
    }
    EXPECT_TRUE(c.Nomi().empty());
}

TEST_P(Scrittori, RifiutaDiScrivereSulFileLetto) {
    Cartella c;
    const std::string ingresso = c / (std::string("elenco") + GetParam().estensione);
    Scrivi(ingresso, "dati");
    const std::vector<std::string> ingressi = {ingresso};
    // Refused when constructed, before any temporary file is made.
    EXPECT_THROW(GetParam().crea(ingresso, ingressi), ErroreFoglio);
    EXPECT_EQ(Leggi(ingresso), "dati");
    // Only the input remains, unchanged.
    EXPECT_EQ(c.Nomi().size(), 1u);
}

TEST_P(Scrittori, TroppeColonneRifiutateSenzaLasciareNulla) {
    Cartella c;
    {
        auto s = GetParam().crea(c / (std::string("esito") + GetParam().estensione), {});
        // 16,383 input columns plus two added ones make 16,385, one more than the 16,384 an XLSX
        // sheet holds.
        const std::vector<Cella> intestazione(16383, T("x"));
        const std::vector<std::string> aggiunte = {"esito", "errore"};
        EXPECT_THROW(s->Intestazione(intestazione, aggiunte), ErroreFoglio);
    }
    // The refused header leaves nothing behind once the writer is destroyed.
    EXPECT_TRUE(c.Nomi().empty());
}

TEST_P(Scrittori, UnaRigaOltreIlFoglioRifiutataSenzaLasciareNulla) {
    Cartella c;
    {
        auto s = GetParam().crea(c / (std::string("esito") + GetParam().estensione), {});
        s->Intestazione(std::vector<Cella>{T("cf")}, {});
        const std::vector<Cella> vuota;
        // The header plus kMassimoRighe − 1 empty rows fill the sheet exactly, so the next row is
        // one too many.
        for (std::uint32_t i = 1; i < kMassimoRighe; ++i) s->Riga(vuota, {}, StatoRiga::Normale);
        try {
            s->Riga(vuota, {}, StatoRiga::Normale);
            ADD_FAILURE() << "accettata";
        } catch (const ErroreFoglio& e) {
            // The message gives the limit with dots as thousands separators.
            EXPECT_NE(std::string(e.what()).find("1.048.576"), std::string::npos) << e.what();
        }
    }
    // Even after a million rows written, the refused row leaves nothing on disk.
    EXPECT_TRUE(c.Nomi().empty());
}

// A closed workbook takes no more rows and no second close, with the one message, and
// the file written stays as it was.
TEST_P(Scrittori, ChiusoNonScrivePiu) {
    Cartella c;
    const std::string nome = c / (std::string("esito") + GetParam().estensione);
    auto s = GetParam().crea(nome, {});
    s->Intestazione(std::vector<Cella>{T("cf")}, {});
    s->Riga(std::vector<Cella>{T("RSSMRA80A01H501U")}, {}, StatoRiga::Normale);
    s->Chiudi();
    // The bytes after the first close, to prove the calls after it change nothing.
    const std::string scritto = Leggi(nome);
    // A second row and a second close are each refused.
    const std::function<void()> dopo[] = {
        [&] { s->Riga(std::vector<Cella>{T("altro")}, {}, StatoRiga::Normale); },
        [&] { s->Chiudi(); },
    };
    for (const auto& azione : dopo) {
        try {
            azione();
            ADD_FAILURE() << "accettato";
        } catch (const ErroreFoglio& e) {
            // The exact message, with the full path between the quotes.
            EXPECT_EQ(std::string(e.what()), "il file «" + nome + "» è già chiuso");
        }
    }
    // The file is byte for byte the one the first close wrote, and no other file appeared.
    EXPECT_EQ(Leggi(nome), scritto);
    EXPECT_EQ(c.Nomi(), std::vector<std::string>{std::string("esito") + GetParam().estensione});
}

}  // namespace
}  // namespace quadrix::fogli
