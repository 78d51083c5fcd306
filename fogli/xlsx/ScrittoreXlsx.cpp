// SPDX-License-Identifier: EUPL-1.2
#include "fogli/xlsx/ScrittoreXlsx.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "fogli/Celle.h"

namespace quadrix::fogli {
namespace {

constexpr const char* kFoglio = "Risultati";
// Excel's widths count the digits of the default font; a little room beside the text,
// no narrower than Excel's default, no wider than half a screen.
constexpr double kMargine = 1.5;
constexpr double kMinima = 8.43;
constexpr double kMassima = 80;

constexpr const char* kTipi =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>
)";

constexpr const char* kRelazioni =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>
)";

constexpr const char* kApp =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Quadrix</Application></Properties>
)";

constexpr const char* kRelazioniLibro =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>
)";

// The cell formats (cellXfs): for each row's look but the header's (StileRiga Normale,
// Avviso, Errore) one per kind of value (Genere), then the header's; what the s attribute
// of a cell names is kGeneri * stile + genere, or kXfIntestazione.
constexpr int kGeneri = 6;
constexpr int kXfIntestazione = 3 * kGeneri;
// The number formats of the kinds, 0 (General) for text, numbers and booleans.
constexpr const char* kNumFmt[kGeneri] = {"0", "164", "165", "166", "167", "168"};
constexpr const char* kRiempimento[3] = {"0", "2", "3"};

std::string Stili() {
    std::string s =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="5"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="dd/mm/yyyy\ hh:mm"/><numFmt numFmtId="166" formatCode="dd/mm/yyyy\ hh:mm:ss"/><numFmt numFmtId="167" formatCode="hh:mm"/><numFmt numFmtId="168" formatCode="hh:mm:ss"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts><fills count="4"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFEB9C"/><bgColor indexed="64"/></patternFill></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFC7CE"/><bgColor indexed="64"/></patternFill></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count=")";
    s += std::to_string(kXfIntestazione + 1);
    s += "\">";
    for (const char* riempimento : kRiempimento) {
        for (const char* formato : kNumFmt) {
            s += "<xf numFmtId=\"";
            s += formato;
            s += "\" fontId=\"0\" fillId=\"";
            s += riempimento;
            s += "\" borderId=\"0\" xfId=\"0\"";
            if (std::string_view(formato) != "0") s += " applyNumberFormat=\"1\"";
            if (std::string_view(riempimento) != "0") s += " applyFill=\"1\"";
            s += "/>";
        }
    }
    s +=
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>
)";
    return s;
}

// "A1:F5", the table's range from the row `prima` (from 0); "$A$1:$F$5" with `assoluto`.
std::string Area(std::size_t colonne, std::uint32_t prima, std::uint32_t righe, bool assoluto) {
    const char* d = assoluto ? "$" : "";
    std::string area = d;
    area += 'A';
    area += d;
    area += std::to_string(prima + 1);
    area += ':';
    area += d;
    area += LettereColonna(colonne - 1);
    area += d;
    area += std::to_string(righe);
    return area;
}

std::string Libro(bool filtro, std::size_t colonne, std::uint32_t intestazione,
                  std::uint32_t righe) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView/></bookViews><sheets><sheet name=")";
    s += kFoglio;
    s += R"(" sheetId="1" r:id="rId1"/></sheets>)";
    // Excel keeps an autofilter's range as this hidden name too.
    if (filtro)
        s +=
            std::string(
                R"(<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">)") +
            kFoglio + "!" + Area(colonne, intestazione, righe, true) +
            "</definedName></definedNames>";
    s += "</workbook>\n";
    return s;
}

// `intestazione`: the header's row from 0, when there is one; the rows down to it frozen.
std::string FoglioInizio(std::optional<std::uint32_t> intestazione, std::size_t colonne,
                         std::uint32_t righe, const std::vector<double>& larghezze,
                         const std::vector<bool>& nascoste) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
    if (colonne > 0 && righe > 0)
        s += "<dimension ref=\"" + Area(colonne, 0, righe, false) + "\"/>";
    s += R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)";
    if (intestazione) {
        std::string sotto = "A";
        sotto += std::to_string(*intestazione + 2);
        s += "<pane ySplit=\"";
        s += std::to_string(*intestazione + 1);
        s += "\" topLeftCell=\"";
        s += sotto;
        s +=
            R"(" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell=")";
        s += sotto;
        s += "\" sqref=\"";
        s += sotto;
        s += "\"/>";
    }
    s += R"(</sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/>)";
    if (colonne > 0) {
        s += "<cols>";
        char larghezza[32];
        for (std::size_t c = 0; c < colonne; ++c) {
            std::snprintf(larghezza, sizeof larghezza, "%.2f", larghezze[c]);
            const std::string n = std::to_string(c + 1);
            s += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + larghezza +
                 (nascoste[c] ? "\" customWidth=\"1\" hidden=\"1\"/>" : "\" customWidth=\"1\"/>");
        }
        s += "</cols>";
    }
    s += "<sheetData>";
    return s;
}

std::string FoglioFine(bool filtro, std::size_t colonne, std::uint32_t intestazione,
                       std::uint32_t righe, const std::vector<AreaUnita>& unite) {
    std::string s = "</sheetData>";
    if (filtro) s += "<autoFilter ref=\"" + Area(colonne, intestazione, righe, false) + "\"/>";
    if (!unite.empty()) {
        s += "<mergeCells count=\"" + std::to_string(unite.size()) + "\">";
        for (const AreaUnita& a : unite)
            s += "<mergeCell ref=\"" + LettereColonna(a.colonna0 - 1) + std::to_string(a.riga0) +
                 ":" + LettereColonna(a.colonna1 - 1) + std::to_string(a.riga1) + "\"/>";
        s += "</mergeCells>";
    }
    s +=
        R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";
    s += '\n';
    return s;
}

bool Esadecimale(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The bytes AccodaTesto looks at: the XML specials, the underscore, and the whitespace
// that asks for xml:space="preserve".
constexpr bool Speciale(unsigned char c) {
    return c == '&' || c == '<' || c == '>' || c == '_' || c == '\t' || c == '\n' || c == '\r';
}

// Text for <t>: the XML specials escaped, and a "_xHHHH_" of the text itself escaped as
// "_x005F_xHHHH_", since Excel reads that form as a character code. True when the text
// has tabs or line breaks.
bool AccodaTesto(std::string& o, std::string_view t) {
    bool spazi = false;
    std::size_t inizio = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (!Speciale(static_cast<unsigned char>(c))) continue;
        o.append(t, inizio, i - inizio);
        inizio = i + 1;
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '_':
                if (i + 6 < t.size() && t[i + 1] == 'x' && Esadecimale(t[i + 2]) &&
                    Esadecimale(t[i + 3]) && Esadecimale(t[i + 4]) && Esadecimale(t[i + 5]) &&
                    t[i + 6] == '_') {
                    o += "_x005F_";
                } else {
                    o += c;
                }
                break;
            default:
                spazi = true;
                o += c;
        }
    }
    o.append(t, inizio, t.size() - inizio);
    return spazi;
}

// The day's serial in LibreOffice's count of the 1900 date system (ContoSeriali of
// fogli/Celle.h): days from 30/12/1899, those before it negative. LibreOffice shows every
// day as it is; Excel shows the same from 01/03/1900 on, none before 1900, and the days
// of January and February 1900 one day later than they are (it counts a 29/02/1900).
long SerialeXlsx(const quadrix::Data& g) {
    return static_cast<long>(GiorniDaData(g.Anno, g.Mese, g.Giorno));
}

// Whether a text must keep its blanks as they are: spaces at either end, tabs, line breaks.
bool ConservaSpazi(std::string_view testo) {
    return testo.front() == ' ' || testo.back() == ' ' ||
           testo.find_first_of("\t\n\r") != std::string_view::npos;
}

}  // namespace

// The shared strings. A text that repeats (a sex, a province, a place, a verdict) is
// written once in the table and its cells name it by number, which makes the sheet much
// shorter to write, to deflate and to read. A column whose texts keep being new (codes)
// is given up once nine in ten of its first kProva texts or more were new, and writes
// them in its cells; the table stops growing at kMassimoTesti texts or kMassimoByte
// bytes, so that memory stays bounded whatever the list.
class ScrittoreXlsx::TestiCondivisi {
public:
    static constexpr std::uint32_t kProva = 4096;
    static constexpr std::size_t kMassimoTesti = std::size_t{1} << 18;
    static constexpr std::size_t kMassimoByte = std::size_t{16} << 20;

    TestiCondivisi() : m_posti(std::size_t{1} << 12, 0) { m_inizi.push_back(0); }

    // The text's number in the table, or nothing when the cell is to hold it.
    std::optional<std::uint32_t> Indice(std::size_t colonna, std::string_view testo) {
        if (colonna >= m_colonne.size()) m_colonne.resize(colonna + 1);
        Colonna& c = m_colonne[colonna];
        if (c.provati >= kProva && 10 * c.nuovi > 9 * c.provati) return std::nullopt;
        ++c.provati;
        const std::uint64_t h = Hash(testo);
        const std::uint64_t alto = h & ~std::uint64_t{0xFFFFFFFF};
        const std::size_t maschera = m_posti.size() - 1;
        std::size_t i = static_cast<std::size_t>(h) & maschera;
        for (; m_posti[i] != 0; i = (i + 1) & maschera) {
            if ((m_posti[i] & ~std::uint64_t{0xFFFFFFFF}) != alto) continue;
            const auto n = static_cast<std::uint32_t>(m_posti[i]) - 1;
            if (Testo(n) == testo) {
                ++m_usi;
                return n;
            }
        }
        ++c.nuovi;
        const std::size_t quanti = m_inizi.size() - 1;
        if (quanti >= kMassimoTesti || m_testi.size() + testo.size() > kMassimoByte)
            return std::nullopt;
        const auto n = static_cast<std::uint32_t>(quanti);
        m_testi.append(testo);
        m_inizi.push_back(static_cast<std::uint32_t>(m_testi.size()));
        m_posti[i] = alto | (n + 1);
        if (2 * (quanti + 1) > m_posti.size()) Allarga();
        ++m_usi;
        return n;
    }

    std::string Xml() const {
        std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")";
        const std::size_t quanti = m_inizi.size() - 1;
        s += std::to_string(m_usi) + "\" uniqueCount=\"" + std::to_string(quanti) + "\">";
        s.reserve(s.size() + m_testi.size() + 32 * quanti);
        for (std::uint32_t n = 0; n < quanti; ++n) {
            const std::string_view testo = Testo(n);
            s += ConservaSpazi(testo) ? R"(<si><t xml:space="preserve">)" : "<si><t>";
            AccodaTesto(s, testo);
            s += "</t></si>";
        }
        s += "</sst>\n";
        return s;
    }

private:
    struct Colonna {
        std::uint32_t provati = 0, nuovi = 0;
    };

    // A hash of short texts, eight bytes at a time.
    static std::uint64_t Hash(std::string_view t) {
        std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ t.size();
        std::size_t i = 0;
        for (;; i += 8) {
            std::uint64_t w = 0;
            const std::size_t k = std::min<std::size_t>(8, t.size() - i);
            std::memcpy(&w, t.data() + i, k);
            h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
            if (i + 8 >= t.size()) break;
        }
        h *= 0xC4CEB9FE1A85EC53ULL;
        return h ^ (h >> 29);
    }

    std::string_view Testo(std::uint32_t n) const {
        return std::string_view(m_testi).substr(m_inizi[n], m_inizi[n + 1] - m_inizi[n]);
    }

    void Allarga() {
        std::vector<std::uint64_t> posti(2 * m_posti.size(), 0);
        const std::size_t maschera = posti.size() - 1;
        for (const std::uint64_t p : m_posti) {
            if (p == 0) continue;
            std::size_t i =
                static_cast<std::size_t>(Hash(Testo(static_cast<std::uint32_t>(p) - 1))) & maschera;
            while (posti[i] != 0) i = (i + 1) & maschera;
            posti[i] = p;
        }
        m_posti = std::move(posti);
    }

    // Open addressing: the hash's high half and the text's number + 1; 0 is free.
    std::vector<std::uint64_t> m_posti;
    std::string m_testi;                 // the texts, one after another
    std::vector<std::uint32_t> m_inizi;  // where each starts, and the end of the last
    std::vector<Colonna> m_colonne;
    std::uint64_t m_usi = 0;
};

ScrittoreXlsx::ScrittoreXlsx(const std::string& nome, std::span<const std::string> ingressi)
    : ScrittoreZip(nome, ingressi, 32767, ".xlsx"),
      m_condivisi(std::make_unique<TestiCondivisi>()) {}

ScrittoreXlsx::~ScrittoreXlsx() = default;

bool ScrittoreXlsx::DataAmmessa(const quadrix::Data& giorno) const {
    return ScrittoreTabella::DataAmmessa(giorno);
}

void ScrittoreXlsx::IniziaRiga(std::uint32_t riga, StileRiga stile) {
    NuovaRiga(stile);
    m_numeroRiga = std::to_string(riga + 1);
    m_xml += "<row r=\"";
    m_xml += m_numeroRiga;
    m_xml += "\">";
    m_colonnaAttesa = 0;
}

void ScrittoreXlsx::FineRiga() {
    m_xml += "</row>";
    m_righe->Avanti();
}

// A cell names its place ("C7") only when it does not follow the one before it: the
// reference is optional, and without it most cells are a fifth shorter to write and to
// deflate.
void ScrittoreXlsx::ApriCella(std::size_t colonna, Genere genere) {
    if (colonna == m_colonnaAttesa) {
        m_xml += "<c";
    } else {
        while (m_lettere.size() <= colonna) m_lettere.push_back(LettereColonna(m_lettere.size()));
        m_xml += "<c r=\"";
        m_xml += m_lettere[colonna];
        m_xml += m_numeroRiga;
        m_xml += '"';
    }
    m_colonnaAttesa = colonna + 1;
    const int xf = m_stile == StileRiga::Intestazione
                       ? kXfIntestazione
                       : kGeneri * static_cast<int>(m_stile) + static_cast<int>(genere);
    if (xf != 0) {
        char cifre[8];
        m_xml += " s=\"";
        m_xml.append(cifre, std::to_chars(cifre, cifre + sizeof cifre, xf).ptr);
        m_xml += '"';
    }
}

void ScrittoreXlsx::Testo(std::size_t colonna, std::string_view testo) {
    ApriCella(colonna, Genere::Testo);
    if (const auto indice = m_condivisi->Indice(colonna, testo)) {
        char cifre[16];
        const auto fine = std::to_chars(cifre, cifre + sizeof cifre, *indice).ptr;
        m_xml += R"( t="s"><v>)";
        m_xml.append(cifre, fine);
        m_xml += "</v></c>";
        return;
    }
    // Spaces at either end, tabs and line breaks are kept only when asked.
    m_xml += ConservaSpazi(testo) ? R"( t="inlineStr"><is><t xml:space="preserve">)"
                                  : R"( t="inlineStr"><is><t>)";
    AccodaTesto(m_xml, testo);
    m_xml += "</t></is></c>";
}

void ScrittoreXlsx::Numero(std::size_t colonna, std::string_view valore, std::string_view) {
    ApriCella(colonna, Genere::Testo);
    m_xml += "><v>";
    m_xml += valore;
    m_xml += "</v></c>";
}

void ScrittoreXlsx::Data(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) {
    ApriCella(colonna, Genere::Data);
    if (secondi != 0) {
        Valore(static_cast<double>(SerialeXlsx(giorno)) + static_cast<double>(secondi) / 86400);
        return;
    }
    m_xml += "><v>";
    m_xml += std::to_string(SerialeXlsx(giorno));
    m_xml += "</v></c>";
}

void ScrittoreXlsx::Valore(double valore) {
    char cifre[32];
    m_xml += "><v>";
    m_xml.append(cifre, std::to_chars(cifre, cifre + sizeof cifre, valore).ptr);
    m_xml += "</v></c>";
}

void ScrittoreXlsx::DataOra(std::size_t colonna, const quadrix::Data& giorno,
                            std::int64_t secondi) {
    ApriCella(colonna, secondi % 60 != 0 ? Genere::DataOraSecondi : Genere::DataOra);
    Valore(static_cast<double>(SerialeXlsx(giorno)) + static_cast<double>(secondi) / 86400);
}

void ScrittoreXlsx::Ora(std::size_t colonna, double valore, std::string_view, bool secondi) {
    ApriCella(colonna, secondi ? Genere::OraSecondi : Genere::Ora);
    Valore(valore);
}

void ScrittoreXlsx::Booleano(std::size_t colonna, bool valore) {
    ApriCella(colonna, Genere::Testo);
    m_xml += valore ? R"( t="b"><v>1</v></c>)" : R"( t="b"><v>0</v></c>)";
}

void ScrittoreXlsx::Vuota(std::size_t colonna) {
    // An empty cell of a plain row is no cell at all.
    if (m_stile == StileRiga::Normale) return;
    ApriCella(colonna, Genere::Testo);
    m_xml += "/>";
}

void ScrittoreXlsx::ScriviPacchetto(ZipInScrittura& zip, FlussoXml& righe) {
    std::vector<double> larghezze(Colonne());
    for (std::size_t c = 0; c < Colonne(); ++c)
        larghezze[c] = std::clamp(static_cast<double>(Larghezza(c)) + kMargine, kMinima, kMassima);
    const bool filtro = HaIntestazione() && Colonne() > 0;
    zip.Voce("[Content_Types].xml", kTipi);
    zip.Voce("_rels/.rels", kRelazioni);
    zip.Voce("docProps/app.xml", kApp);
    zip.Voce("xl/workbook.xml", Libro(filtro, Colonne(), RigaIntestazione(), Righe()));
    zip.Voce("xl/_rels/workbook.xml.rels", kRelazioniLibro);
    zip.Voce("xl/styles.xml", Stili());
    std::vector<bool> nascoste(Colonne());
    for (std::size_t c = 0; c < Colonne(); ++c) nascoste[c] = ColonnaNascosta(c);
    zip.VoceComposta(
        "xl/worksheets/sheet1.xml",
        FoglioInizio(HaIntestazione() ? std::optional(RigaIntestazione()) : std::nullopt, Colonne(),
                     Righe(), larghezze, nascoste),
        righe, FoglioFine(filtro, Colonne(), RigaIntestazione(), Righe(), Unite()));
    zip.Voce("xl/sharedStrings.xml", m_condivisi->Xml());
}

}  // namespace quadrix::fogli
