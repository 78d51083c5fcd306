// SPDX-License-Identifier: EUPL-1.2
#include "fogli/xlsx/LettoreXlsx.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>

#include "base/Calendario.h"
#include "fogli/Celle.h"
#include "fogli/xml/ParserXml.h"
#include "fogli/zip/ArchivioZip.h"

namespace quadrix::fogli {

namespace {

using std::string_view;

// Parses a whole (small) part through `gestore`; false when it is missing.
bool Analizza(const ArchivioZip& archivio, const std::string& nome, GestoreXml& gestore) {
    // Opens the named part; when Aperta() is false the part counts as missing and nothing is
    // parsed.
    VoceZip voce(archivio, nome, true);
    if (!voce.Aperta()) return false;
    ParserXml parser(voce, gestore);
    // Avanza is called until it returns false, and every result lands in `gestore` through its
    // Inizio, Fine and Testo callbacks, so the caller reads the handler afterwards.
    while (parser.Avanza()) {
    }
    return true;
}

// Only a text made wholly of decimal digits that fits in 64 bits gives a value; an empty text, a
// sign, spaces, trailing characters or an overflow give nullopt.
std::optional<std::uint64_t> Intero(string_view testo) {
    std::uint64_t v = 0;
    const auto r = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    if (r.ec != std::errc{} || r.ptr != testo.data() + testo.size()) return std::nullopt;
    return v;
}

// A cell reference "BC12" as column and row (0 when absent or out of range).
struct Riferimento {
    std::uint32_t colonna = 0, riga = 0;
};

// The letters are a base-26 number with A as 1 and no zero, in either case: "BC12" gives column
// 2*26+3 = 55 and row 12. One '$' may come before the letters and one before the digits, as in
// "$B$3".
Riferimento LeggiRiferimento(string_view r) {
    Riferimento rif;
    std::size_t i = 0;
    if (i < r.size() && r[i] == '$') ++i;
    std::uint64_t colonna = 0;
    for (; i < r.size(); ++i) {
        char c = r[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        colonna = colonna * 26 + static_cast<unsigned>(c - 'A' + 1);
        // Clamping to one past the limit keeps long letter runs from overflowing while the caller
        // can still see the value as out of range.
        if (colonna > kMassimoColonne) colonna = kMassimoColonne + 1;
    }
    if (i < r.size() && r[i] == '$') ++i;
    std::uint64_t riga = 0;
    const std::size_t cifre = i;
    for (; i < r.size() && r[i] >= '0' && r[i] <= '9'; ++i) {
        riga = riga * 10 + static_cast<unsigned>(r[i] - '0');
        // Rows are clamped the same way, one past kMassimoRighe.
        if (riga > kMassimoRighe) riga = kMassimoRighe + 1;
    }
    // With no digits, or anything after them, the row is 0: "A" and "A1B" both give row 0, while
    // "A" keeps column 1.
    if (i != r.size() || i == cifre) riga = 0;
    rif.colonna = static_cast<std::uint32_t>(colonna);
    rif.riga = static_cast<std::uint32_t>(riga);
    return rif;
}

// OOXML text escapes a character the XML cannot hold as "_xHHHH_" ("_x005F_" for '_').
void DecodificaXstring(std::string& testo) {
    // A text with no "_x" is left as it is, without building a copy.
    if (testo.find("_x") == std::string::npos) return;
    std::string fuori;
    fuori.reserve(testo.size());
    for (std::size_t i = 0; i < testo.size(); ++i) {
        unsigned c = 0;
        // An escape takes seven characters: "_x", four hex digits and "_". Anything shorter or
        // shaped otherwise is copied one character at a time.
        bool ok =
            i + 7 <= testo.size() && testo[i] == '_' && testo[i + 1] == 'x' && testo[i + 6] == '_';
        for (std::size_t k = 2; ok && k < 6; ++k) {
            const char h = testo[i + k];
            const int v = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            ok = v >= 0;
            c = c * 16 + static_cast<unsigned>(ok ? v : 0);
        }
        // A malformed escape, or one naming a UTF-16 surrogate half, keeps its '_' and scanning
        // goes on at the next character, so that escape stays as written.
        if (!ok || (c >= 0xD800 && c <= 0xDFFF)) {
            fuori.push_back(testo[i]);
            continue;
        }
        // Four hex digits give at most 0xFFFF, written as one to three UTF-8 bytes: "_x00E9_"
        // gives 0xC3 0xA9, and "_x000D_" gives a carriage return.
        if (c < 0x80) {
            fuori.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            fuori.push_back(static_cast<char>(0xC0 | c >> 6));
            fuori.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            fuori.push_back(static_cast<char>(0xE0 | c >> 12));
            fuori.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            fuori.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        // Together with the loop's ++i, this skips all seven characters of the escape.
        i += 6;
    }
    testo.swap(fuori);
}

// "Folder/part.xml" of a relationship's target, from the folder of the part that has it.
std::string Risolvi(string_view cartella, string_view obiettivo) {
    std::vector<std::string> parti;
    std::string percorso = !obiettivo.empty() && obiettivo[0] == '/'
                               ? std::string(obiettivo.substr(1))
                               : std::string(cartella) + std::string(obiettivo);
    std::size_t inizio = 0;
    // The "<=" bound lets the last segment be seen too. ".." drops the previous segment (and does
    // nothing at the root), while "." and empty segments are skipped: from "xl/worksheets/",
    // "../media/a.png" gives "xl/media/a.png".
    while (inizio <= percorso.size()) {
        auto fine = percorso.find('/', inizio);
        if (fine == std::string::npos) fine = percorso.size();
        const std::string parte = percorso.substr(inizio, fine - inizio);
        if (parte == "..") {
            if (!parti.empty()) parti.pop_back();
        } else if (!parte.empty() && parte != ".") {
            parti.push_back(parte);
        }
        inizio = fine + 1;
    }
    std::string r;
    for (const std::string& p : parti) r += (r.empty() ? "" : "/") + p;
    return r;
}

// The folder of a part with its trailing '/', such as "xl/" for "xl/workbook.xml"; empty for a
// part at the root.
string_view Cartella(string_view parte) {
    const auto p = parte.rfind('/');
    return p == string_view::npos ? string_view() : parte.substr(0, p + 1);
}

// Relationship types are URIs; only their last segment, such as "worksheet" or "styles", is
// compared.
string_view UltimaParola(string_view tipo) {
    const auto p = tipo.rfind('/');
    return p == string_view::npos ? tipo : tipo.substr(p + 1);
}

struct Relazione {
    std::string id, tipo, obiettivo;
};

// Collects the relationships of one .rels part, skipping those with TargetMode "External" and
// those lacking Id, Type or Target.
class GestoreRelazioni final : public GestoreXml {
public:
    std::vector<Relazione> relazioni;
    void Inizio(string_view nome, const char** a) override {
        if (Locale(nome) != "Relationship") return;
        const char* modo = Attributo(a, "TargetMode");
        if (modo != nullptr && string_view(modo) == "External") return;
        const char* id = Attributo(a, "Id");
        const char* tipo = Attributo(a, "Type");
        const char* obiettivo = Attributo(a, "Target");
        if (id && tipo && obiettivo) relazioni.push_back({id, tipo, obiettivo});
    }
    void Fine(string_view) override {}
    void Testo(string_view) override {}
};

// Keeps three parallel vectors with one entry per <sheet>, in document order, so an index into
// `nomi` also indexes `id` and `nascosti`. A missing name or relationship id becomes an empty
// string.
class GestoreCartella final : public GestoreXml {
public:
    std::vector<std::string> nomi, id;
    std::vector<bool> nascosti;
    bool sistema1904 = false;
    void Inizio(string_view nome, const char** a) override {
        const string_view l = Locale(nome);
        if (l == "sheet") {
            const char* n = Attributo(a, "name");
            const char* stato = Attributo(a, "state");
            nascosti.push_back(stato != nullptr && (string_view(stato) == "hidden" ||
                                                    string_view(stato) == "veryHidden"));
            const char* r = nullptr;
            // The relationship id is a qualified "id" attribute, told apart from an unqualified
            // one; if there are several, the last one wins.
            for (const char** p = a; *p != nullptr; p += 2)
                if (Qualificato(p[0]) && Locale(p[0]) == "id") r = p[1];
            nomi.emplace_back(n ? n : "");
            id.emplace_back(r ? r : "");
        } else if (l == "workbookPr") {
            const char* d = Attributo(a, "date1904");
            // Only "1" and "true" set sistema1904; any other value, or no attribute, leaves it
            // false.
            sistema1904 = d != nullptr && (string_view(d) == "1" || string_view(d) == "true");
        }
    }
    void Fine(string_view) override {}
    void Testo(string_view) override {}
};

// Maps each cell style index (an <xf>'s position within <cellXfs>) to the kind of number format
// its numFmtId names, so a cell's "s" attribute finds its format by index.
class GestoreStili final : public GestoreXml {
public:
    std::vector<FormatoNumero> formatoPerStile;
    void Inizio(string_view nome, const char** a) override {
        const string_view l = Locale(nome);
        if (l == "numFmt") {
            const char* id = Attributo(a, "numFmtId");
            const char* codice = Attributo(a, "formatCode");
            if (id && codice)
                if (auto v = Intero(id)) m_personalizzati.push_back({*v, TipoFormato(codice)});
        } else if (l == "cellXfs") {
            m_inXf = true;
        } else if (l == "xf" && m_inXf) {
            const char* id = Attributo(a, "numFmtId");
            // A missing or unparsable numFmtId counts as 0.
            m_formati.push_back(id ? Intero(id).value_or(0) : 0);
        }
    }
    void Fine(string_view nome) override {
        const string_view l = Locale(nome);
        if (l == "cellXfs") m_inXf = false;
        // Concludi runs at the stylesheet's end and again from Apri; it starts by clearing, so a
        // second run gives the same result.
        if (l == "styleSheet") Concludi();
    }
    void Testo(string_view) override {}
    void Concludi() {
        formatoPerStile.clear();
        for (const std::uint64_t f : m_formati) {
            // Ids up to 0xFFFF are looked up among the built-in formats, and larger ones are plain
            // numbers. A custom format with the same id then replaces the built-in one, and the
            // last such format wins.
            FormatoNumero formato = f <= 0xFFFF ? TipoFormatoPredefinito(static_cast<unsigned>(f))
                                                : FormatoNumero::Numero;
            for (const auto& [id, d] : m_personalizzati)
                if (id == f) formato = d;
            formatoPerStile.push_back(formato);
        }
    }

private:
    bool m_inXf = false;
    std::vector<std::uint64_t> m_formati;
    std::vector<std::pair<std::uint64_t, FormatoNumero>> m_personalizzati;
};

// The shared strings, in one buffer.
class GestoreTesti final : public GestoreXml {
public:
    std::string testi;
    // The strings are stored back to back, and string k spans inizi[k] to inizi[k+1], so there are
    // inizi.size() - 1 of them: "ab", "" and "c" give testi "abc" and inizi {0, 2, 2, 3}.
    std::vector<std::uint32_t> inizi{0};

    void Inizio(string_view nome, const char**) override {
        const string_view l = Locale(nome);
        if (l == "si") {
            m_corrente.clear();
            m_inSi = true;
        } else if (l == "rPh") {
            ++m_fonetica;
        } else if (l == "t" && m_inSi && m_fonetica == 0) {
            m_inT = true;
        }
    }
    void Fine(string_view nome) override {
        const string_view l = Locale(nome);
        if (l == "t") {
            m_inT = false;
        } else if (l == "rPh") {
            if (m_fonetica > 0) --m_fonetica;
        } else if (l == "si" && m_inSi) {
            m_inSi = false;
            // The escapes are decoded on the joined text, so an escape split between text
            // callbacks or runs is still found.
            DecodificaXstring(m_corrente);
            testi += m_corrente;
            inizi.push_back(static_cast<std::uint32_t>(testi.size()));
        }
    }
    void Testo(string_view t) override {
        if (m_inT) m_corrente.append(t);
    }

private:
    std::string m_corrente;
    bool m_inSi = false, m_inT = false;
    int m_fonetica = 0;
};

// The program that wrote the workbook (docProps/app.xml's Application), for the count
// of its serials (ContoSeriali of fogli/Celle.h).
class GestoreApplicazione final : public GestoreXml {
public:
    std::string applicazione;
    // m_in is set only by an Application start tag and is cleared by the next start or end tag, so
    // only that element's direct text is gathered.
    void Inizio(string_view nome, const char**) override { m_in = Locale(nome) == "Application"; }
    void Fine(string_view) override { m_in = false; }
    void Testo(string_view t) override {
        // The size is checked before appending, so the text stops growing once it has passed 256
        // bytes.
        if (m_in && applicazione.size() < 256) applicazione.append(t);
    }

private:
    bool m_in = false;
};

// "2010-03-01T08:30:15" (seconds, fraction and zone optional) as days since 30/12/1899 with
// the time as their fraction, and whether a time of day is there and not midnight.
std::optional<std::pair<double, bool>> GiorniEOraIso(string_view t) {
    // The first ten characters must be an ISO date. A longer text needs 'T' and the colon of
    // "hh:mm"; seconds are read only when a colon follows the minutes, and any fraction or zone
    // after them is ignored.
    const std::optional<Data> d = LeggiDataIso(t.substr(0, 10));
    if (!d) return std::nullopt;
    const auto giorni = static_cast<double>(GiorniDaData(d->Anno, d->Mese, d->Giorno));
    if (t.size() <= 10) return std::pair{giorni, false};
    if (t.size() < 16 || t[10] != 'T' || t[13] != ':') return std::nullopt;
    // The two digits at `i` as a number, or -1 when they are missing or not digits.
    const auto due = [&t](std::size_t i) -> int {
        if (i + 2 > t.size() || t[i] < '0' || t[i] > '9' || t[i + 1] < '0' || t[i + 1] > '9')
            return -1;
        return (t[i] - '0') * 10 + (t[i + 1] - '0');
    };
    const int h = due(11), m = due(14);
    int sec = 0;
    if (t.size() >= 19 && t[16] == ':') sec = due(17);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return std::nullopt;
    const int secondi = h * 3600 + m * 60 + sec;
    // "2010-03-01T12:00" adds 43200/86400 = 0.5 to the day count and reports a time;
    // "2010-03-01T00:00:00" adds nothing and reports none, so the caller reads it as a plain date.
    return std::pair{giorni + secondi / 86400.0, secondi != 0};
}

// Finds <mergeCell ref="A1:B2"/> tags in the sheet's bytes.
class CercaUnioni {
public:
    // The sheet part is scanned as raw text, block by block, because the row parser stops at the
    // end of sheetData, before the merged cells that follow it. The areas found go to `aree`.
    explicit CercaUnioni(AreeUnite& aree) : m_aree(aree) {}

    void Aggiungi(string_view blocco, bool ultimo) {
        string_view v = blocco;
        // The tail kept from the previous block is joined to this one, so a name or tag cut
        // between blocks is seen whole; with no tail, the block is read where it lies.
        if (!m_coda.empty()) {
            m_coda.append(blocco);
            v = m_coda;
        }
        // What is kept for the next block: enough to see a name cut at the block's end.
        std::size_t resto = v.size() > kNome.size() ? v.size() - kNome.size() - 1 : 0;
        for (std::size_t pos = 0;;) {
            const auto p = v.find(kNome, pos);
            if (p == string_view::npos) break;
            pos = p + kNome.size();
            // Only an element name counts, right after '<' or after a namespace prefix's ':';
            // other text that contains the word is skipped.
            if (p == 0 || (v[p - 1] != '<' && v[p - 1] != ':')) continue;
            const auto fine = pos < v.size() ? v.find('>', pos) : string_view::npos;
            // When the name ends the view, or its '>' has not come yet, the tag is taken as cut.
            if (fine == string_view::npos) {
                // A tag cut by the block's end, unless it is longer than any real one.
                resto = v.size() - p > 4096 ? v.size() : p - 1;
                break;
            }
            const char dopo = v[pos];
            // Whitespace must follow the name, which leaves out the enclosing <mergeCells>
            // element.
            if (dopo == ' ' || dopo == '\t' || dopo == '\n' || dopo == '\r')
                Etichetta(v.substr(pos, fine - pos));
            pos = fine;
            // A completed tag is dropped from the tail, so it is not found again with the next
            // block.
            resto = std::max(resto, std::min(fine + 1, v.size()));
        }
        // At the part's end nothing is carried over. Otherwise the tail is trimmed in place when
        // it is the view, or copied out, since the view then points into the caller's buffer.
        if (ultimo) {
            m_coda.clear();
        } else if (!m_coda.empty()) {
            m_coda.erase(0, resto);
        } else {
            m_coda.assign(v.substr(resto));
        }
    }

private:
    static constexpr string_view kNome = "mergeCell";

    // Looks for a "ref" preceded by whitespace, which leaves out a name merely ending in "ref",
    // and allows spaces around '=' and either quote.
    void Etichetta(string_view attributi) {
        for (std::size_t p = attributi.find("ref"); p != string_view::npos;
             p = attributi.find("ref", p + 3)) {
            if (p > 0 && attributi[p - 1] != ' ' && attributi[p - 1] != '\t' &&
                attributi[p - 1] != '\n' && attributi[p - 1] != '\r')
                continue;
            std::size_t i = p + 3;
            while (i < attributi.size() && attributi[i] == ' ') ++i;
            if (i >= attributi.size() || attributi[i] != '=') continue;
            ++i;
            while (i < attributi.size() && attributi[i] == ' ') ++i;
            if (i >= attributi.size() || (attributi[i] != '"' && attributi[i] != '\'')) continue;
            const auto chiusa = attributi.find(attributi[i], i + 1);
            // The first ref that reaches a quote decides. An unclosed value, a value without ':',
            // or a corner with a zero row or column adds nothing and ends the search.
            if (chiusa == string_view::npos) return;
            const string_view ref = attributi.substr(i + 1, chiusa - i - 1);
            const auto due = ref.find(':');
            if (due == string_view::npos) return;
            const Riferimento a = LeggiRiferimento(ref.substr(0, due));
            const Riferimento b = LeggiRiferimento(ref.substr(due + 1));
            // The corners are put in order, so "C5:A2" gives rows 2 to 5 and columns 1 to 3.
            if (a.riga && a.colonna && b.riga && b.colonna)
                m_aree.Aggiungi({std::min(a.riga, b.riga), std::min(a.colonna, b.colonna),
                                 std::max(a.riga, b.riga), std::max(a.colonna, b.colonna)});
            return;
        }
    }

    AreeUnite& m_aree;
    std::string m_coda;
};

}  // namespace

// The sheet's rows, as the parser's handler.
struct LettoreXlsx::Stato final : GestoreXml {
    // The package, and where it comes from (to open it again).
    std::unique_ptr<ArchivioZip> archivio;
    std::filesystem::path percorso;
    std::span<const unsigned char> memoria;

    // A second opening of the same file, or of the same bytes under the same name, for the thread
    // that looks for merged areas while `archivio` reads other parts.
    std::unique_ptr<ArchivioZip> Riapri() const {
        return percorso.empty() ? std::make_unique<ArchivioZip>(memoria, archivio->Nome())
                                : std::make_unique<ArchivioZip>(percorso);
    }

    std::vector<std::string> fogli;
    InfoFoglio foglio;  // the one read
    bool sistema1904 = false;
    // How serial day numbers are counted, chosen in Apri from docProps/app.xml.
    ContoSeriali conto = ContoSeriali::Excel;
    std::vector<FormatoNumero> formatoPerStile;
    // Index c-1 is true when column c (counted from 1) is hidden; the vector ends at the last
    // hidden column.
    std::vector<bool> colonneNascoste;
    GestoreTesti testi;
    // Filled by the scanning thread in Apri, then used by Prossima and Aspetto.
    AreeUnite aree;
    std::unique_ptr<VoceZip> voce;
    // Created last in Apri; its callbacks are this Stato's Inizio, Fine and Testo.
    std::unique_ptr<ParserXml> parser;

    // The row being read, and then ready to be handed out.
    RigaCelle riga;
    std::size_t usate = 0;  // cells of `riga` in this row
    // The number of the row in `riga`, from 1; kMassimoRighe + 1 stands for any number past the
    // limit.
    std::uint32_t numeroRiga = 0;
    // Set by FineRiga when `riga` holds a row, and cleared when Prossima hands it over.
    bool pronta = false;
    // Set when the parser has nothing more, after which Letti reports the part's full size.
    bool finito = false;
    std::uint32_t ultimaVista = 0;     // the number of the last <row>
    std::uint32_t ultimaProdotta = 0;  // of the last row handed out

    // The cell being read.
    bool inDati = false, inRiga = false, inCella = false, inValore = false, inInline = false,
         inT = false;
    int fonetica = 0;
    // Columns count from 1; ultimaColonna is the previous cell's column, used for cells without
    // "r".
    std::uint32_t colonna = 0, ultimaColonna = 0;
    char tipo = 'n';  // n, s (shared), t (str), i (inline), b, e, d
    std::uint64_t stile = 0;
    std::string valore;

    void Inizio(string_view nome, const char** a) override {
        const string_view l = Locale(nome);
        // Outside sheetData only <col> matters, for the hidden columns, and <sheetData> switches
        // to reading rows.
        if (!inDati) {
            if (l == "sheetData")
                inDati = true;
            else if (l == "col")
                Colonne(a);
            return;
        }
        if (l == "row") {
            InizioRiga(a);
        } else if (l == "c" && inRiga) {
            InizioCella(a);
        } else if (inCella) {
            if (l == "v") {
                inValore = true;
            } else if (l == "is") {
                inInline = true;
            } else if (l == "rPh") {
                ++fonetica;
            } else if (l == "t" && inInline && fonetica == 0) {
                inT = true;
            }
        }
    }

    void Fine(string_view nome) override {
        const string_view l = Locale(nome);
        if (!inDati) return;
        if (l == "v") {
            inValore = false;
        } else if (l == "t") {
            inT = false;
        } else if (l == "rPh") {
            if (fonetica > 0) --fonetica;
        } else if (l == "is") {
            inInline = false;
        } else if (l == "c" && inCella) {
            FineCella();
        } else if (l == "row" && inRiga) {
            FineRiga();
        } else if (l == "sheetData") {
            parser->Termina();  // nothing after the rows is needed
        }
    }

    void Testo(string_view t) override {
        // Text is appended, so a value given in more than one call, or the several <t> runs of an
        // inline string, ends up joined.
        if (inValore || inT) valore.append(t);
    }

    // <col min="2" max="3" hidden="1"/>: the columns a sheet hides, as far as the sheet
    // may have columns.
    void Colonne(const char** a) {
        // Only hidden="1" or hidden="true" marks columns.
        const char* nascosta = Attributo(a, "hidden");
        if (nascosta == nullptr ||
            (string_view(nascosta) != "1" && string_view(nascosta) != "true"))
            return;
        const char* min = Attributo(a, "min");
        const char* max = Attributo(a, "max");
        const auto da = min ? Intero(min) : std::nullopt;
        // Without max, the range is the single column min.
        const auto a2 = max ? Intero(max) : da;
        // A zero or unparsable min, a max below min, or a min past the limit marks nothing, while
        // a max past the limit is cut to it: min="2" max="3" marks indices 1 and 2 and makes the
        // vector at least 3 long.
        if (!da || !a2 || *da == 0 || *a2 < *da || *da > kMassimoColonne) return;
        const auto fine = static_cast<std::size_t>(std::min<std::uint64_t>(*a2, kMassimoColonne));
        if (colonneNascoste.size() < fine) colonneNascoste.resize(fine, false);
        for (std::size_t c = static_cast<std::size_t>(*da); c <= fine; ++c)
            colonneNascoste[c - 1] = true;
    }

    void InizioRiga(const char** a) {
        inRiga = true;
        usate = 0;
        ultimaColonna = 0;
        // The number comes from "r" only when it is larger than the last one seen. Otherwise, as
        // with a missing or unparsable "r", the row follows the last one: after r="5", a row with
        // no r or with r="3" is row 6.
        std::uint32_t numero = ultimaVista + 1;
        if (const char* r = Attributo(a, "r"))
            if (auto v = Intero(r); v && *v > ultimaVista)
                numero = static_cast<std::uint32_t>(std::min<std::uint64_t>(*v, kMassimoRighe + 1));
        numeroRiga = numero;
        ultimaVista = std::min(numero, kMassimoRighe + 1);
    }

    void InizioCella(const char** a) {
        inCella = true;
        valore.clear();
        fonetica = 0;
        // Without a usable "r", a cell takes the column after the previous cell's.
        colonna = ultimaColonna + 1;
        // The three attributes looked at, in one pass over them all (the first of a name,
        // as Attributo() finds it).
        const char *r = nullptr, *t = nullptr, *st = nullptr;
        for (; *a != nullptr; a += 2) {
            const char* n = *a;
            // Only one-letter names are considered, so longer or prefixed names are passed over.
            if (n[0] == '\0' || n[1] != '\0') continue;
            if (n[0] == 'r' && r == nullptr)
                r = a[1];
            else if (n[0] == 't' && t == nullptr)
                t = a[1];
            else if (n[0] == 's' && st == nullptr)
                st = a[1];
        }
        if (r != nullptr) {
            const Riferimento rif = LeggiRiferimento(r);
            // A reference with no letters keeps the column that follows the previous cell.
            if (rif.colonna != 0) colonna = rif.colonna;
        }
        // Clamped to one past the limit, which FineCella reports when the cell has a value.
        ultimaColonna = std::min(colonna, kMassimoColonne + 1);
        tipo = 'n';
        if (t != nullptr) {
            const string_view v = t;
            // An unknown type is read as a number.
            tipo = v == "s"           ? 's'
                   : v == "str"       ? 't'
                   : v == "inlineStr" ? 'i'
                   : v == "b"         ? 'b'
                   : v == "e"         ? 'e'
                   : v == "d"         ? 'd'
                                      : 'n';
        }
        stile = 0;
        // A missing or unparsable style falls back to index 0.
        if (st != nullptr) stile = Intero(st).value_or(0);
    }

    void FineCella() {
        inCella = inValore = inInline = inT = false;
        // The return comes before the column check, so an empty cell past the last column is no
        // error.
        if (valore.empty()) return;  // an empty (perhaps only formatted) cell
        if (colonna > kMassimoColonne) {
            parser->Fallisci(kOltreLeColonne);
            return;
        }
        Cella& c = CellaRiusata(riga, usate, colonna - 1);
        switch (tipo) {
            case 's': {
                const auto i = Intero(valore);
                // The index must be below the number of strings, inizi.size() - 1: with three
                // strings, 0 to 2 are accepted, and a text that is not a number fails too.
                if (!i || *i + 1 >= testi.inizi.size()) {
                    parser->Fallisci("una cella rimanda a un testo condiviso che non c'è");
                    return;
                }
                const auto k = static_cast<std::size_t>(*i);
                c.testo.assign(testi.testi, testi.inizi[k], testi.inizi[k + 1] - testi.inizi[k]);
                // An empty shared string gives an empty cell rather than empty text.
                c.tipo = c.testo.empty() ? TipoCella::Vuota : TipoCella::Testo;
                return;
            }
            case 'b':
                // Any other spelling falls through and is shown as text.
                if (valore == "1" || valore == "true" || valore == "0" || valore == "false") {
                    CellaBooleano(valore == "1" || valore == "true", c);
                    return;
                }
                break;
            case 'd':
                // The day in ISO form, with its time of day when there is one.
                if (const auto g = GiorniEOraIso(valore)) {
                    // With a time of day the fractional day count is used, otherwise the whole
                    // days. When the helper returns false, the value falls through to text.
                    if (g->second ? CellaDataOra(g->first, c)
                                  : CellaData(static_cast<std::int64_t>(g->first), c))
                        return;
                }
                break;
            case 'n':
                if (const auto v = LeggiNumero(valore)) {
                    // A style index past the styles read means a plain number. Any other format
                    // makes the value a serial, read with the workbook's 1904 flag and the writing
                    // program's count; a text that is no number falls through to text.
                    const FormatoNumero formato =
                        stile < formatoPerStile.size()
                            ? formatoPerStile[static_cast<std::size_t>(stile)]
                            : FormatoNumero::Numero;
                    if (formato != FormatoNumero::Numero)
                        CellaSeriale(*v, sistema1904, c, formato, conto);
                    else
                        CellaNumero(*v, c);
                    return;
                }
                break;
            default:
                break;
        }
        // Text, a formula's text, an error's text, or a value that is not what its type
        // says: shown as written.
        DecodificaXstring(valore);
        // The number and date are reset, so only the text holds a value.
        c.tipo = TipoCella::Testo;
        c.numero = 0;
        c.data = {};
        c.testo = valore;
    }

    void FineRiga() {
        inRiga = false;
        ChiudiRiga(riga, usate);
        // A row that ChiudiRiga leaves empty is not handed out by itself: when a later row has
        // cells, Prossima fills the gap with empty rows, and empty rows at the end are dropped.
        if (riga.empty()) return;
        // Only rows that hold something are checked against the limit.
        if (numeroRiga > kMassimoRighe) {
            parser->Fallisci(kOltreLeRighe);
            return;
        }
        pronta = true;
        // Parsing pauses here, so Prossima sees pronta and hands the row out before reading more.
        parser->Sospendi();
    }
};

// The path is kept so Riapri can open the file a second time.
LettoreXlsx::LettoreXlsx(const std::filesystem::path& percorso, const SceltaFoglio& scelta)
    : m_stato(std::make_unique<Stato>()) {
    m_stato->archivio = std::make_unique<ArchivioZip>(percorso);
    m_stato->percorso = percorso;
    Apri(scelta);
}

// The bytes are kept as a span, which Riapri opens again under the same name.
LettoreXlsx::LettoreXlsx(std::span<const unsigned char> dati, std::string nome,
                         const SceltaFoglio& scelta)
    : m_stato(std::make_unique<Stato>()) {
    m_stato->archivio = std::make_unique<ArchivioZip>(dati, std::move(nome));
    m_stato->memoria = dati;
    Apri(scelta);
}

LettoreXlsx::~LettoreXlsx() = default;

// Reads, in order, the package relationships, app.xml, the workbook and its relationships. It then
// reads the styles and shared strings while a thread scans for merged areas, and last opens the
// chosen sheet for Prossima.
void LettoreXlsx::Apri(const SceltaFoglio& scelta) {
    Stato& s = *m_stato;
    const ArchivioZip& archivio = *s.archivio;

    // The workbook part, from the package's relationships.
    std::string cartella = "xl/workbook.xml";
    {
        GestoreRelazioni rel;
        // A missing _rels/.rels keeps the default path; the first officeDocument relationship
        // replaces it (`cartella` holds the workbook part's path, not a folder).
        Analizza(archivio, "_rels/.rels", rel);
        for (const Relazione& r : rel.relazioni)
            if (UltimaParola(r.tipo) == "officeDocument") {
                cartella = Risolvi("", r.obiettivo);
                break;
            }
    }
    {
        // Serials as LibreOffice counts them, unless Excel (or a library that writes as
        // Excel does and says so) wrote the workbook: see ContoSeriali in fogli/Celle.h.
        GestoreApplicazione app;
        Analizza(archivio, "docProps/app.xml", app);
        const string_view nome = app.applicazione;
        // Only these two prefixes select the LibreOffice count; any other name, or a missing
        // app.xml, gives Excel's.
        s.conto = nome.starts_with("LibreOffice") || nome.starts_with("Quadrix")
                      ? ContoSeriali::LibreOffice
                      : ContoSeriali::Excel;
    }
    GestoreCartella libro;
    // A workbook part that cannot be opened is reported through archivio.Errore.
    if (!Analizza(archivio, cartella, libro))
        archivio.Errore("manca la parte " + cartella + ": il file non è una cartella di lavoro");
    s.fogli = libro.nomi;
    s.sistema1904 = libro.sistema1904;
    const std::size_t scelto = ScegliFoglio(libro.nomi, scelta, archivio.Nome());
    // `scelto` indexes the workbook handler's parallel vectors.
    s.foglio = {libro.nomi[scelto], libro.nascosti[scelto]};

    GestoreRelazioni rel;
    const std::string cartellaLibro(Cartella(cartella));
    // For "xl/workbook.xml" this reads "xl/_rels/workbook.xml.rels".
    Analizza(
        archivio,
        cartellaLibro + "_rels/" + std::string(cartella.substr(cartellaLibro.size())) + ".rels",
        rel);
    std::string foglio, stili, testi;
    for (const Relazione& r : rel.relazioni) {
        const string_view tipo = UltimaParola(r.tipo);
        // The sheet is the worksheet relationship whose Id matches the chosen sheet's id; styles
        // and shared strings each take the last relationship of their type.
        if (r.id == libro.id[scelto] && tipo == "worksheet")
            foglio = Risolvi(cartellaLibro, r.obiettivo);
        else if (tipo == "styles")
            stili = Risolvi(cartellaLibro, r.obiettivo);
        else if (tipo == "sharedStrings")
            testi = Risolvi(cartellaLibro, r.obiettivo);
    }
    // A chartsheet, or an id that matches no worksheet relationship, leaves `foglio` empty.
    if (foglio.empty())
        archivio.Errore("il foglio «" + libro.nomi[scelto] +
                        "» non è un foglio di celle (forse un grafico) o manca");

    // The merged areas are looked for in a second opening of the package, on a thread
    // of its own while the shared strings are read.
    std::exception_ptr erroreScansione;
    // The thread writes only s.aree and reads through its own archive, while this thread fills
    // formatoPerStile and testi. If reading those throws, the jthread's destructor requests a stop
    // and joins, so the captured references outlive the thread.
    std::jthread scansione([&s, &foglio, &erroreScansione](std::stop_token fine) {
        try {
            const auto copia = s.Riapri();
            CercaUnioni cerca(s.aree);
            VoceZip voce(*copia, foglio);
            // The same buffer is reused for every read; Aggiungi copies whatever it keeps.
            std::string blocco(kBloccoXml, '\0');
            while (!fine.stop_requested()) {  // asked when the opening fails meanwhile
                const std::size_t n = voce.Leggi(blocco.data(), blocco.size());
                // The last call, with n == 0, passes ultimo and drops any tail.
                cerca.Aggiungi(string_view(blocco).substr(0, n), n == 0);
                if (n == 0) break;
            }
        } catch (...) {
            // The exception is kept and rethrown on this thread after the join.
            erroreScansione = std::current_exception();
        }
    });
    if (!stili.empty()) {
        GestoreStili g;
        if (Analizza(archivio, stili, g)) {
            g.Concludi();
            s.formatoPerStile = std::move(g.formatoPerStile);
        }
    }
    // Without a sharedStrings part, inizi stays {0}, so any "s" cell fails.
    if (!testi.empty()) Analizza(archivio, testi, s.testi);
    scansione.join();
    if (erroreScansione) std::rethrow_exception(erroreScansione);

    // The rows are read through the first archive, opened only after the scan is over.
    s.voce = std::make_unique<VoceZip>(archivio, foglio);
    s.parser = std::make_unique<ParserXml>(*s.voce, s);
}

// Runs the parser until FineRiga marks a row ready. Row numbers skipped come out first as empty
// rows, one per call: with row 2 handed out last and row 5 ready, the calls return empty rows 3
// and 4, then row 5. Each row gets its merged areas through aree.Applica with its number.
bool LettoreXlsx::Prossima(RigaCelle& riga) {
    Stato& s = *m_stato;
    for (;;) {
        if (s.pronta) {
            if (s.ultimaProdotta + 1 < s.numeroRiga) {
                riga.clear();
                s.aree.Applica(++s.ultimaProdotta, riga);
                return true;
            }
            riga.swap(s.riga);
            s.pronta = false;
            s.ultimaProdotta = s.numeroRiga;
            s.aree.Applica(s.ultimaProdotta, riga);
            return true;
        }
        // The parser's end ends the rows; a row left unready is not returned.
        if (!s.parser->Avanza()) {
            s.finito = true;
            return false;
        }
    }
}

// The bytes of the sheet part read so far, or its whole size once finished, so the progress
// reaches Totale.
std::uint64_t LettoreXlsx::Letti() const {
    // The end of the rows may come before the end of the part.
    return m_stato->finito ? m_stato->voce->Dimensione() : m_stato->voce->Letti();
}
std::uint64_t LettoreXlsx::Totale() const {
    return m_stato->voce->Dimensione();
}
InfoFoglio LettoreXlsx::Foglio() const {
    return m_stato->foglio;
}
// The hidden columns and all merged areas found by Apri's scan.
AspettoFoglio LettoreXlsx::Aspetto() const {
    return {m_stato->colonneNascoste, m_stato->aree.Tutte()};
}
const std::vector<std::string>& LettoreXlsx::Fogli() const {
    return m_stato->fogli;
}

}  // namespace quadrix::fogli
