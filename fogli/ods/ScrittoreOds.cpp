// SPDX-License-Identifier: EUPL-1.2
#include "fogli/ods/ScrittoreOds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Calendario.h"
#include "fogli/Celle.h"

namespace quadrix::fogli {
namespace {

constexpr const char* kFoglio = "Risultati";
// Liberation Sans (LibreOffice's default) at 10 pt: about 0.21 cm a character, plus a
// margin; no narrower than LibreOffice's default column, no wider than half a page.
constexpr double kCmCarattere = 0.21;
constexpr double kCmMargine = 0.35;
constexpr double kCmMinima = 2.258;
constexpr double kCmMassima = 17;

constexpr const char* kMimetype = "application/vnd.oasis.opendocument.spreadsheet";

constexpr const char* kManifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
)";

constexpr const char* kStili =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2">
<office:styles>
<style:style style:name="Default" style:family="table-cell"/>
</office:styles>
</office:document-styles>
)";

constexpr const char* kMeta =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" office:version="1.2">
<office:meta><meta:generator>Quadrix</meta:generator></office:meta>
</office:document-meta>
)";

// The header row frozen: the view split (mode 2, frozen) below row 1, the lower pane
// active and starting at row 1.
// The view: the rows down to the header's (`riga`, from 0) frozen.
std::string Impostazioni(std::uint32_t riga) {
    const std::string foglio = kFoglio;
    const std::string sotto = std::to_string(riga + 1);
    auto voce = [](const char* nome, const char* tipo, const std::string& valore) {
        return std::string("<config:config-item config:name=\"") + nome + "\" config:type=\"" +
               tipo + "\">" + valore + "</config:config-item>\n";
    };
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.2">
<office:settings>
<config:config-item-set config:name="ooo:view-settings">
<config:config-item-map-indexed config:name="Views">
<config:config-item-map-entry>
)" + voce("ViewId", "string", "view1") +
           "<config:config-item-map-named config:name=\"Tables\">\n"
           "<config:config-item-map-entry config:name=\"" +
           foglio + "\">\n" + voce("HorizontalSplitMode", "short", "0") +
           voce("VerticalSplitMode", "short", "2") + voce("HorizontalSplitPosition", "int", "0") +
           voce("VerticalSplitPosition", "int", sotto) + voce("ActiveSplitRange", "short", "2") +
           voce("PositionLeft", "int", "0") + voce("PositionRight", "int", "0") +
           voce("PositionTop", "int", "0") + voce("PositionBottom", "int", sotto) +
           "</config:config-item-map-entry>\n</config:config-item-map-named>\n" +
           voce("ActiveTable", "string", foglio) +
           "</config:config-item-map-entry>\n</config:config-item-map-indexed>\n"
           "</config:config-item-set>\n</office:settings>\n</office:document-settings>\n";
}

// The kinds of value with a data style of their own.
enum Genere { kTesto, kData, kDataOra, kDataOraSecondi, kOra, kOraSecondi, kBooleano, kGeneri };
// Their data styles (none for text and numbers) and the suffix of their cell styles.
constexpr const char* kStileDati[kGeneri] = {nullptr, "N1", "N2", "N3", "N4", "N5", "N6"};
constexpr const char* kSuffisso[kGeneri] = {"", "D", "DO", "DS", "O", "OS", "B"};
// The cell styles by StileRiga: their prefix and background; the header's is one.
constexpr const char* kPrefisso[3] = {"ce", "ceA", "ceE"};
constexpr const char* kSfondo[3] = {nullptr, "#ffeb9c", "#ffc7ce"};

// The cell style of a row's look and a kind of value; empty for a plain row's text.
std::string StileCella(StileRiga stile, int genere) {
    if (stile == StileRiga::Intestazione) return "ceT";
    if (stile == StileRiga::Normale && genere == kTesto) return {};
    return std::string(kPrefisso[static_cast<int>(stile)]) + kSuffisso[genere];
}

// "dd/mm/yyyy", "dd/mm/yyyy hh:mm", "hh:mm:ss"... as ODF data styles, and the cell styles.
std::string StiliAutomatici() {
    const std::string data =
        R"(<number:day number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/>)";
    const std::string ora =
        R"(<number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/>)";
    const std::string secondi =
        R"(<number:text>:</number:text><number:seconds number:style="long"/>)";
    std::string s = R"(<number:date-style style:name="N1">)" + data + "</number:date-style>";
    s += R"(<number:date-style style:name="N2">)" + data + "<number:text> </number:text>" + ora +
         "</number:date-style>";
    s += R"(<number:date-style style:name="N3">)" + data + "<number:text> </number:text>" + ora +
         secondi + "</number:date-style>";
    s += R"(<number:time-style style:name="N4">)" + ora + "</number:time-style>";
    s += R"(<number:time-style style:name="N5">)" + ora + secondi + "</number:time-style>";
    s += R"(<number:boolean-style style:name="N6"><number:boolean/></number:boolean-style>)";
    s +=
        R"(<style:style style:name="ceT" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:font-weight="bold" style:font-weight-asian="bold" style:font-weight-complex="bold"/></style:style>)";
    for (int stile = 0; stile < 3; ++stile)
        for (int genere = 0; genere < kGeneri; ++genere) {
            const std::string nome = StileCella(static_cast<StileRiga>(stile), genere);
            if (nome.empty()) continue;
            s += R"(<style:style style:name=")" + nome +
                 R"(" style:family="table-cell" style:parent-style-name="Default")";
            if (kStileDati[genere] != nullptr)
                s += std::string(R"( style:data-style-name=")") + kStileDati[genere] + '"';
            if (kSfondo[stile] != nullptr)
                s += std::string(R"(><style:table-cell-properties fo:background-color=")") +
                     kSfondo[stile] + R"("/></style:style>)";
            else
                s += "/>";
        }
    return s;
}

// The content names its namespaces office, table and text with one letter (o, t, x): a
// sheet of a million rows is then well under the 2 GiB of XML our own reader takes (1.1 GB
// for a check of a million people with the correspondence), and much quicker to deflate.
// A text cell says it is one (o:value-type="string"), which LibreOffice does without, but
// odfpy's readers (pandas) take a cell without a value type for an empty one.
std::string ContenutoInizio(std::size_t colonne, std::uint32_t righe, const std::vector<double>& cm,
                            const std::vector<bool>& nascoste) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<o:document-content xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:x="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:t="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" o:version="1.2">
<o:automatic-styles>)";
    s += StiliAutomatici();
    s += R"()";
    char numero[32];
    for (std::size_t c = 0; c < colonne; ++c) {
        std::snprintf(numero, sizeof numero, "%.3f", cm[c]);
        s += "<style:style style:name=\"co" + std::to_string(c + 1) +
             "\" style:family=\"table-column\"><style:table-column-properties "
             "fo:break-before=\"auto\" style:column-width=\"" +
             numero + "cm\"/></style:style>";
    }
    // No blank between the elements from here on: a reader that walks the nodes (odfpy,
    // and pandas through it) takes a line break for the spreadsheet or a row.
    s += "</o:automatic-styles><o:body><o:spreadsheet><t:table t:name=\"";
    s += kFoglio;
    s += "\">";
    for (std::size_t c = 0; c < colonne; ++c)
        s += "<t:table-column t:style-name=\"co" + std::to_string(c + 1) +
             (nascoste[c] ? "\" t:visibility=\"collapse\"" : "\"") +
             " t:default-cell-style-name=\"Default\"/>";
    // A table has at least a column and a row, even an empty one.
    if (colonne == 0) s += "<t:table-column/>";
    if (righe == 0) s += "<t:table-row><t:table-cell/></t:table-row>";
    return s;
}

// The filter's range runs from the header's row (`prima`, from 0) to the last.
std::string ContenutoFine(bool filtro, std::size_t colonne, std::uint32_t prima,
                          std::uint32_t righe) {
    std::string s = "</t:table>";
    if (filtro && colonne > 0) {
        const std::string foglio = kFoglio;
        s += "<t:database-ranges><t:database-range "
             "t:name=\"__Anonymous_Sheet_DB__0\" t:target-range-address=\"" +
             foglio + ".A" + std::to_string(prima + 1) + ":" + foglio + "." +
             LettereColonna(colonne - 1) + std::to_string(righe) +
             "\" t:display-filter-buttons=\"true\"/></t:database-ranges>";
    }
    s += "</o:spreadsheet></o:body></o:document-content>\n";
    return s;
}

// Text for a <x:p>: the XML specials escaped, and what ODF would collapse kept: runs
// of spaces (and spaces at either end) as <x:s/>, tabs as <x:tab/>, line breaks as
// new paragraphs. `testo` is clean UTF-8.
void AccodaParagrafi(std::string& o, std::string_view testo) {
    o += "<x:p>";
    std::size_t i = 0, inizio = 0;  // inizio: the first byte not yet copied
    while (i < testo.size()) {
        const char c = testo[i];
        if (c != ' ' && c != '&' && c != '<' && c != '>' && c != '\t' && c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        o.append(testo, inizio, i - inizio);
        if (c == ' ') {
            std::size_t j = i;
            while (j < testo.size() && testo[j] == ' ') ++j;
            std::size_t n = j - i;
            const bool bordo = i == 0 || testo[i - 1] == '\n' || testo[i - 1] == '\r' ||
                               j == testo.size() || testo[j] == '\n' || testo[j] == '\r';
            if (!bordo) {
                o += ' ';
                --n;
            }
            if (n == 1) {
                o += "<x:s/>";
            } else if (n > 1) {
                o += "<x:s x:c=\"" + std::to_string(n) + "\"/>";
            }
            i = j;
            inizio = i;
            continue;
        }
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
            case '\t':
                o += "<x:tab/>";
                break;
            case '\r':
                if (i + 1 < testo.size() && testo[i + 1] == '\n') break;
                [[fallthrough]];
            default:
                o += "</x:p><x:p>";  // a line feed
        }
        ++i;
        inizio = i;
    }
    o.append(testo, inizio, testo.size() - inizio);
    o += "</x:p>";
}

// `valore` (0 to 9999) in `cifre` digits, zeros in front.
void AccodaCifre(std::string& o, int valore, int cifre) {
    char t[4];
    for (int i = cifre - 1; i >= 0; --i) {
        t[i] = static_cast<char>('0' + valore % 10);
        valore /= 10;
    }
    o.append(t, static_cast<std::size_t>(cifre));
}

}  // namespace

ScrittoreOds::ScrittoreOds(const std::string& nome, std::span<const std::string> ingressi)
    : ScrittoreZip(nome, ingressi, 0, ".ods") {}

ScrittoreOds::~ScrittoreOds() = default;

void ScrittoreOds::IniziaRiga(std::uint32_t riga, StileRiga stile) {
    NuovaRiga(stile);
    m_colonna = 0;
    m_riga = riga + 1;
    m_unite.clear();
    for (const AreaUnita& a : Unite())
        if (a.riga0 <= m_riga && m_riga <= a.riga1) m_unite.push_back(a);
    m_xml += "<t:table-row>";
}

void ScrittoreOds::FineRiga() {
    // The covered cells of the areas that reach past the row's last cell.
    std::size_t fine = m_colonna;
    for (const AreaUnita& a : m_unite) fine = std::max<std::size_t>(fine, a.colonna1);
    if (fine > m_colonna) Salta(fine);
    m_xml += "</t:table-row>";
    m_righe->Avanti();
}

const AreaUnita* ScrittoreOds::Area(std::size_t colonna) const {
    for (const AreaUnita& a : m_unite)
        if (a.colonna0 <= colonna + 1 && colonna + 1 <= a.colonna1) return &a;
    return nullptr;
}

void ScrittoreOds::Salta(std::size_t colonna) {
    if (!m_unite.empty()) {
        // Cells under a merged area are covered ones; the area's top-left is a spanning
        // one even when empty.
        for (; m_colonna < colonna; ++m_colonna) {
            const AreaUnita* a = Area(m_colonna);
            if (a == nullptr)
                m_xml += "<t:table-cell/>";
            else if (a->colonna0 == m_colonna + 1 && a->riga0 == m_riga)
                m_xml += "<t:table-cell" + Campata(*a) + "/>";
            else
                m_xml += "<t:covered-table-cell/>";
        }
        return;
    }
    if (colonna > m_colonna) {
        const std::size_t salto = colonna - m_colonna;
        if (salto == 1) {
            m_xml += "<t:table-cell/>";
        } else {
            m_xml += "<t:table-cell t:number-columns-repeated=\"" + std::to_string(salto) + "\"/>";
        }
    }
    m_colonna = colonna;
}

std::string ScrittoreOds::Campata(const AreaUnita& a) {
    return " t:number-columns-spanned=\"" + std::to_string(a.colonna1 - a.colonna0 + 1) +
           "\" t:number-rows-spanned=\"" + std::to_string(a.riga1 - a.riga0 + 1) + '"';
}

bool ScrittoreOds::ApriCella(std::size_t colonna, int genere) {
    Salta(colonna);
    m_colonna = colonna + 1;
    if (const AreaUnita* a = m_unite.empty() ? nullptr : Area(colonna)) {
        if (a->colonna0 != colonna + 1 || a->riga0 != m_riga) {
            // What a merged area covers is not shown: it goes as a covered cell.
            m_xml += "<t:covered-table-cell";
            return true;
        }
        m_xml += "<t:table-cell" + Campata(*a);
    } else {
        m_xml += "<t:table-cell";
    }
    const std::string stile = StileCella(m_stile, genere);
    if (!stile.empty()) {
        m_xml += " t:style-name=\"";
        m_xml += stile;
        m_xml += '"';
    }
    return false;
}

void ScrittoreOds::ChiudiCella(bool coperta) {
    m_xml += coperta ? "</t:covered-table-cell>" : "</t:table-cell>";
}

void ScrittoreOds::Testo(std::size_t colonna, std::string_view testo) {
    const bool coperta = ApriCella(colonna, kTesto);
    m_xml += R"( o:value-type="string">)";
    AccodaParagrafi(m_xml, testo);
    ChiudiCella(coperta);
}

void ScrittoreOds::Numero(std::size_t colonna, std::string_view valore, std::string_view testo) {
    const bool coperta = ApriCella(colonna, kTesto);
    m_xml += " o:value-type=\"float\" o:value=\"";
    m_xml += valore;
    m_xml += "\">";
    AccodaParagrafi(m_xml, testo);
    ChiudiCella(coperta);
}

void ScrittoreOds::Giorno(const quadrix::Data& giorno) {
    AccodaCifre(m_xml, giorno.Anno, 4);
    m_xml += '-';
    AccodaCifre(m_xml, giorno.Mese, 2);
    m_xml += '-';
    AccodaCifre(m_xml, giorno.Giorno, 2);
}

void ScrittoreOds::GiornoOra(const quadrix::Data& giorno, std::int64_t secondi) {
    Giorno(giorno);
    m_xml += 'T';
    AccodaCifre(m_xml, static_cast<int>(secondi / 3600), 2);
    m_xml += ':';
    AccodaCifre(m_xml, static_cast<int>(secondi / 60 % 60), 2);
    m_xml += ':';
    AccodaCifre(m_xml, static_cast<int>(secondi % 60), 2);
}

void ScrittoreOds::Data(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) {
    const bool coperta = ApriCella(colonna, kData);
    m_xml += " o:value-type=\"date\" o:date-value=\"";
    if (secondi != 0)
        GiornoOra(giorno, secondi);  // a time the style does not show
    else
        Giorno(giorno);
    m_xml += "\"><x:p>";
    const auto testo = ScriviData(giorno);
    m_xml.append(testo.data(), testo.size());
    m_xml += "</x:p>";
    ChiudiCella(coperta);
}

void ScrittoreOds::DataOra(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) {
    const bool coperta = ApriCella(colonna, secondi % 60 != 0 ? kDataOraSecondi : kDataOra);
    m_xml += " o:value-type=\"date\" o:date-value=\"";
    GiornoOra(giorno, secondi);
    m_xml += "\"><x:p>";
    const auto testo = ScriviData(giorno);
    m_xml.append(testo.data(), testo.size());
    m_xml += ' ';
    AccodaOra(m_xml, secondi);
    m_xml += "</x:p>";
    ChiudiCella(coperta);
}

void ScrittoreOds::Ora(std::size_t colonna, double valore, std::string_view testo, bool secondi) {
    const bool coperta = ApriCella(colonna, secondi ? kOraSecondi : kOra);
    // A duration in hours, minutes and seconds (the hours may pass 24), to the second.
    const double tutti = std::round(valore * 86400);
    const auto totale = static_cast<std::uint64_t>(std::min(std::fabs(tutti), 1e15));
    m_xml += " o:value-type=\"time\" o:time-value=\"";
    if (tutti < 0) m_xml += '-';
    m_xml += "PT" + std::to_string(totale / 3600) + "H";
    AccodaCifre(m_xml, static_cast<int>(totale / 60 % 60), 2);
    m_xml += 'M';
    AccodaCifre(m_xml, static_cast<int>(totale % 60), 2);
    m_xml += "S\">";
    AccodaParagrafi(m_xml, testo);
    ChiudiCella(coperta);
}

void ScrittoreOds::Booleano(std::size_t colonna, bool valore) {
    const bool coperta = ApriCella(colonna, kBooleano);
    // The paragraph is what a reader that does not format the value shows: pandas takes
    // a boolean for true only when it reads "TRUE" (LibreOffice shows it by the style, in
    // the words of its language: VERO, FALSO in Italian).
    m_xml += valore ? R"( o:value-type="boolean" o:boolean-value="true"><x:p>TRUE</x:p>)"
                    : R"( o:value-type="boolean" o:boolean-value="false"><x:p>FALSE</x:p>)";
    ChiudiCella(coperta);
}

void ScrittoreOds::Vuota(std::size_t colonna) {
    ApriCella(colonna, kTesto);
    m_xml += "/>";
}

void ScrittoreOds::ScriviPacchetto(ZipInScrittura& zip, FlussoXml& righe) {
    std::vector<double> cm(Colonne());
    for (std::size_t c = 0; c < Colonne(); ++c)
        cm[c] = std::clamp(
            static_cast<double>(Larghezza(c)) * kCmCarattere * (HaIntestazione() ? 1.1 : 1.0) +
                kCmMargine,
            kCmMinima, kCmMassima);
    // The mimetype first and stored, so that the kind of file shows at a fixed offset.
    zip.Voce("mimetype", kMimetype, false);
    zip.Voce("META-INF/manifest.xml", kManifest);
    zip.Voce("styles.xml", kStili);
    zip.Voce("meta.xml", kMeta);
    zip.Voce("settings.xml", Impostazioni(RigaIntestazione()));
    std::vector<bool> nascoste(Colonne());
    for (std::size_t c = 0; c < Colonne(); ++c) nascoste[c] = ColonnaNascosta(c);
    zip.VoceComposta("content.xml", ContenutoInizio(Colonne(), Righe(), cm, nascoste), righe,
                     ContenutoFine(HaIntestazione(), Colonne(), RigaIntestazione(), Righe()));
}

}  // namespace quadrix::fogli
