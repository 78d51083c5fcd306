// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/ScrittoreOds.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace quadrix::elenchi {
namespace {

// Fast deflate: the rows' XML is so repetitive that the fastest level already packs it
// tenfold, at several times the speed of the default.
constexpr int kLivello = 1;
// The XML size at which buffered rows are handed to deflate. It is also the size of the
// compressor's output buffer.
constexpr std::size_t kBlocco = 1 << 18;  // the XML compressed at a time
constexpr const char* kFoglio = "Risultati";
// Liberation Sans (LibreOffice's default) at 10 pt: about 0.21 cm a character, plus a
// margin; no narrower than LibreOffice's default column, no wider than half a page.
constexpr double kCmCarattere = 0.21;
constexpr double kCmMargine = 0.35;
constexpr double kCmMinima = 2.258;
constexpr double kCmMassima = 17;

// The content of the "mimetype" entry; the manifest's root entry gives the same media type.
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
std::string Impostazioni() {
    const std::string foglio = kFoglio;
    auto voce = [](const char* nome, const char* tipo, const std::string& valore) {
        return std::string("<config:config-item config:name=\"") + nome + "\" config:type=\"" +
               tipo + "\">" + valore + "</config:config-item>\n";
    };
    // The view settings name the sheet kFoglio twice, as the table entry and as ActiveTable, so
    // they apply only because content.xml gives its table the same name.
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
           voce("VerticalSplitPosition", "int", "1") + voce("ActiveSplitRange", "short", "2") +
           voce("PositionLeft", "int", "0") + voce("PositionRight", "int", "0") +
           voce("PositionTop", "int", "0") + voce("PositionBottom", "int", "1") +
           "</config:config-item-map-entry>\n</config:config-item-map-named>\n" +
           voce("ActiveTable", "string", foglio) +
           "</config:config-item-map-entry>\n</config:config-item-map-indexed>\n"
           "</config:config-item-set>\n</office:settings>\n</office:document-settings>\n";
}

// The cell styles by StileRiga, for text and numbers and for dates.
constexpr const char* kStileCella[4][2] = {
    {nullptr, "ceD"}, {"ceA", "ceAD"}, {"ceE", "ceED"}, {"ceT", "ceT"}};

// Builds content.xml up to the first row. It writes the fixed cell styles used for row states and
// dates, then one column style "coN" per column with its width from `cm`, which must hold at least
// `colonne` values. It then opens the table and declares each column with its style. For example,
// cm[0] = 2.258 gives style "co1" with width "2.258cm".
std::string ContenutoInizio(std::size_t colonne, const std::vector<double>& cm) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2">
<office:automatic-styles>
<number:date-style style:name="N1"><number:day number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="ceT" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:font-weight="bold" style:font-weight-asian="bold" style:font-weight-complex="bold"/></style:style>
<style:style style:name="ceD" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
<style:style style:name="ceA" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#ffeb9c"/></style:style>
<style:style style:name="ceAD" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"><style:table-cell-properties fo:background-color="#ffeb9c"/></style:style>
<style:style style:name="ceE" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#ffc7ce"/></style:style>
<style:style style:name="ceED" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"><style:table-cell-properties fo:background-color="#ffc7ce"/></style:style>
)";
    char numero[32];
    for (std::size_t c = 0; c < colonne; ++c) {
        std::snprintf(numero, sizeof numero, "%.3f", cm[c]);
        s += "<style:style style:name=\"co" + std::to_string(c + 1) +
             "\" style:family=\"table-column\"><style:table-column-properties "
             "fo:break-before=\"auto\" style:column-width=\"" +
             numero + "cm\"/></style:style>\n";
    }
    s += "</office:automatic-styles>\n<office:body>\n<office:spreadsheet>\n<table:table "
         "table:name=\"";
    s += kFoglio;
    s += "\">\n";
    for (std::size_t c = 0; c < colonne; ++c)
        s += "<table:table-column table:style-name=\"co" + std::to_string(c + 1) +
             "\" table:default-cell-style-name=\"Default\"/>\n";
    return s;
}

// Spreadsheet column letters, in base 26 with no zero digit: index 0 gives "A", 25 gives "Z", 26
// gives "AA". Tracing 26: n = 27 gives 'A' from (27−1)%26 = 0, then n = 26/26 = 1 gives another
// 'A', so the result is "AA".
std::string NomeColonna(std::size_t colonna) {
    std::string lettere;
    for (std::size_t n = colonna + 1; n > 0; n = (n - 1) / 26)
        lettere.insert(lettere.begin(), static_cast<char>('A' + (n - 1) % 26));
    return lettere;
}

// Closes the table. With a header, it adds an anonymous database range from A1 to the last column
// and row `righe`, which makes the filter buttons show. For example, 3 columns and 10 rows give
// "Risultati.A1:Risultati.C10".
std::string ContenutoFine(bool filtro, std::size_t colonne, std::uint32_t righe) {
    std::string s = "</table:table>\n";
    if (filtro && colonne > 0) {
        const std::string foglio = kFoglio;
        s += "<table:database-ranges><table:database-range "
             "table:name=\"__Anonymous_Sheet_DB__0\" table:target-range-address=\"" +
             foglio + ".A1:" + foglio + "." + NomeColonna(colonne - 1) + std::to_string(righe) +
             "\" table:display-filter-buttons=\"true\"/></table:database-ranges>\n";
    }
    s += "</office:spreadsheet>\n</office:body>\n</office:document-content>\n";
    return s;
}

// Text for a <text:p>: the XML specials escaped, and what ODF would collapse kept: runs
// of spaces (and spaces at either end) as <text:s/>, tabs as <text:tab/>, line breaks as
// new paragraphs. `testo` is clean UTF-8.
void AccodaParagrafi(std::string& o, std::string_view testo) {
    o += "<text:p>";
    std::size_t i = 0;
    bool inizio = true;
    while (i < testo.size()) {
        const char c = testo[i];
        if (c == ' ') {
            std::size_t j = i;
            while (j < testo.size() && testo[j] == ' ') ++j;
            std::size_t n = j - i;
            // A run is at an edge when it is at the text's start, at its end, or right before a
            // line break. At an edge every space becomes <text:s/>; elsewhere the first space
            // stays plain and only the rest are marked. For example, "a   b" gives "a <text:s
            // text:c="2"/>b", and " a" gives "<text:s/>a".
            const bool bordo = inizio || j == testo.size() || testo[j] == '\n' || testo[j] == '\r';
            if (!bordo) {
                o += ' ';
                --n;
            }
            if (n == 1) {
                o += "<text:s/>";
            } else if (n > 1) {
                o += "<text:s text:c=\"" + std::to_string(n) + "\"/>";
            }
            i = j;
            inizio = false;
            continue;
        }
        inizio = false;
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
                o += "<text:tab/>";
                break;
            case '\r':
                // A CR followed by LF is skipped here, so the pair makes one paragraph break
                // rather than two; a lone CR breaks like LF.
                if (i + 1 < testo.size() && testo[i + 1] == '\n') break;
                [[fallthrough]];
            case '\n':
                o += "</text:p><text:p>";
                // Spaces that open the next line count as an edge and are all kept as <text:s/>.
                inizio = true;
                break;
            default:
                o += c;
        }
        ++i;
    }
    o += "</text:p>";
}

// The value is zero-padded to `cifre` digits: 5 with 2 gives "05", and 7 with 4 gives "0007".
void AccodaCifre(std::string& o, int valore, int cifre) {
    char t[16];
    std::snprintf(t, sizeof t, "%0*d", cifre, valore);
    o += t;
}

[[noreturn]] void Errore(const std::string& nome, const char* cosa) {
    throw ErroreFoglio("impossibile scrivere «" + nome + "»: " + cosa);
}

// A file with no name in `cartella` (gone when closed), else in the system's temporary
// folder.
std::FILE* FileAnonimo(const std::string& cartella) {
    // If the unnamed file opens but fdopen fails, the descriptor is closed and nullptr is
    // returned; tmpfile() is tried only when open itself fails.
    int fd = ::open(cartella.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::FILE* f = ::fdopen(fd, "w+b");
        if (f == nullptr) ::close(fd);
        return f;
    }
    return std::tmpfile();
}

// Deflates a whole piece of XML on its own: `fine` is Z_SYNC_FLUSH for a piece that
// others follow, Z_FINISH for the last one.
std::string Comprimi(std::string_view dati, int fine) {
    // Each call uses a fresh raw deflate stream (windowBits −15, no zlib header or trailer), so
    // its output can be spliced with the rows' stream. A Z_SYNC_FLUSH piece ends on a byte
    // boundary, and the Z_FINISH piece carries the final block.
    z_stream z{};
    if (deflateInit2(&z, kLivello, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ErroreFoglio("memoria insufficiente per il foglio .ods");
    // The output is sized by deflateBound plus slack, so one deflate call is expected to take all
    // input. The result must be Z_STREAM_END for the last piece and Z_OK otherwise.
    std::string uscita(deflateBound(&z, static_cast<uLong>(dati.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.data()));
    z.avail_in = static_cast<uInt>(dati.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data());
    z.avail_out = static_cast<uInt>(uscita.size());
    const int esito = deflate(&z, fine);
    uscita.resize(z.total_out);
    deflateEnd(&z);
    if (esito != (fine == Z_FINISH ? Z_STREAM_END : Z_OK))
        throw ErroreFoglio("errore interno nella compressione del foglio .ods");
    return uscita;
}

}  // namespace

// Holds the rows' deflate stream and its 256 KiB output buffer. It is allocated in the constructor
// and freed in Chiudi or in the destructor.
struct ScrittoreOds::Compressore {
    z_stream z{};
    std::vector<unsigned char> uscita = std::vector<unsigned char>(kBlocco);
};

ScrittoreOds::ScrittoreOds(const std::string& nome, std::span<const std::string> ingressi)
    : ScrittoreTabella(0, ".ods"), file_(nome, ingressi) {
    const auto barra = file_.Nome().rfind('/');
    // The rows' compressed XML goes into an unnamed file in the target's directory: the path up to
    // and including its last '/', or "." for a bare name.
    righe_ = FileAnonimo(barra == std::string::npos ? "." : file_.Nome().substr(0, barra + 1));
    if (righe_ == nullptr)
        Errore(file_.Nome(), "non si può creare un file temporaneo accanto ad esso");
    compressore_ = new Compressore;
    // These are the same raw deflate settings as Comprimi, so the head, the rows and the tail form
    // one stream. On failure the parts already made are released here, because the destructor does
    // not run for a constructor that throws.
    if (deflateInit2(&compressore_->z, kLivello, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete compressore_;
        compressore_ = nullptr;
        std::fclose(righe_);
        throw ErroreFoglio("memoria insufficiente per il foglio .ods");
    }
    // crc_ and grezzi_ cover only the uncompressed rows' XML; Chiudi combines them with the head
    // and the tail.
    crc_ = crc32(0, nullptr, 0);
    xml_.reserve(kBlocco + 4096);
}

ScrittoreOds::~ScrittoreOds() {
    if (compressore_ != nullptr) {
        deflateEnd(&compressore_->z);
        delete compressore_;
    }
    if (righe_ != nullptr) std::fclose(righe_);
}

// Compresses the XML gathered so far into the rows' file; `fine`: with the sync flush
// that ends the rows' stream.
void ScrittoreOds::Svuota(bool fine) {
    z_stream& z = compressore_->z;
    // The CRC and the byte count are taken over the uncompressed XML, as the ZIP entry for
    // content.xml needs both.
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(xml_.data()), xml_.size());
    grezzi_ += xml_.size();
    z.next_in = reinterpret_cast<Bytef*>(xml_.data());
    z.avail_in = static_cast<uInt>(xml_.size());
    // The loop repeats while deflate fills the whole output buffer, since more output may still be
    // pending. With Z_NO_FLUSH, deflate may keep consumed input back for later calls.
    do {
        z.next_out = compressore_->uscita.data();
        z.avail_out = static_cast<uInt>(compressore_->uscita.size());
        deflate(&z, fine ? Z_SYNC_FLUSH : Z_NO_FLUSH);
        const std::size_t n = compressore_->uscita.size() - z.avail_out;
        if (n > 0 && std::fwrite(compressore_->uscita.data(), 1, n, righe_) != n)
            Errore(file_.Nome(), std::strerror(errno));
    } while (z.avail_out == 0);
    xml_.clear();
}

// The row number is not used here; rows are written in the order of the calls.
void ScrittoreOds::IniziaRiga(std::uint32_t, StileRiga stile) {
    stile_ = stile;
    colonna_ = 0;
    xml_ += "<table:table-row>";
}

void ScrittoreOds::FineRiga() {
    xml_ += "</table:table-row>\n";
    // The size is checked only at row ends, so a flush happens after a whole row.
    if (xml_.size() >= kBlocco) Svuota(false);
}

void ScrittoreOds::ApriCella(std::size_t colonna, bool data) {
    // Columns skipped since the last cell are filled with empty cells, written as one repeated
    // element. For example, after a cell at column 1 (colonna_ = 2), a cell at column 5 gives
    // salto 3 and number-columns-repeated="3". A column at or below the last one emits no filler.
    if (colonna > colonna_) {
        const std::size_t salto = colonna - colonna_;
        if (salto == 1) {
            xml_ += "<table:table-cell/>";
        } else {
            xml_ += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(salto) +
                    "\"/>";
        }
    }
    colonna_ = colonna + 1;
    xml_ += "<table:table-cell";
    // The style is chosen by the row's stile_ and by whether the cell is a date. Text and number
    // cells in state 0 get no style attribute and fall back to the column's default cell style.
    if (const char* stile = kStileCella[static_cast<int>(stile_)][data]) {
        xml_ += " table:style-name=\"";
        xml_ += stile;
        xml_ += '"';
    }
}

void ScrittoreOds::Testo(std::size_t colonna, std::string_view testo) {
    ApriCella(colonna, false);
    xml_ += " office:value-type=\"string\">";
    AccodaParagrafi(xml_, testo);
    xml_ += "</table:table-cell>";
}

void ScrittoreOds::Numero(std::size_t colonna, double numero, std::string_view valore,
                          std::string_view testo) {
    // NaN and infinities have no ODF float value, so such a cell is written as its text.
    if (!std::isfinite(numero)) {
        Testo(colonna, testo);
        return;
    }
    ApriCella(colonna, false);
    xml_ += " office:value-type=\"float\" office:value=\"";
    // `valore` is the stored number as written into office:value; `testo` is what the cell shows.
    xml_ += valore;
    xml_ += "\">";
    AccodaParagrafi(xml_, testo);
    xml_ += "</table:table-cell>";
}

// The value is written in ISO order, year-month-day, and the shown text as day/month/year, the
// same order as the N1 date style.
void ScrittoreOds::Data(std::size_t colonna, const quadrix::Data& giorno) {
    ApriCella(colonna, true);
    xml_ += " office:value-type=\"date\" office:date-value=\"";
    AccodaCifre(xml_, giorno.Anno, 4);
    xml_ += '-';
    AccodaCifre(xml_, giorno.Mese, 2);
    xml_ += '-';
    AccodaCifre(xml_, giorno.Giorno, 2);
    xml_ += "\"><text:p>";
    AccodaCifre(xml_, giorno.Giorno, 2);
    xml_ += '/';
    AccodaCifre(xml_, giorno.Mese, 2);
    xml_ += '/';
    AccodaCifre(xml_, giorno.Anno, 4);
    xml_ += "</text:p></table:table-cell>";
}

// An empty cell that still carries the row's style, closed at once.
void ScrittoreOds::Vuota(std::size_t colonna) {
    ApriCella(colonna, false);
    xml_ += "/>";
}

namespace {

// One entry of the ZIP, whole from memory; `comprimi` false stores it.
void Voce(zipFile zip, const char* nome, std::string_view dati, bool comprimi,
          const zip_fileinfo& info, const std::string& file) {
    // Writes one whole entry. A failure to open, write or close it raises with errno, or with EIO
    // when errno is 0.
    if (zipOpenNewFileInZip(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr,
                            comprimi ? Z_DEFLATED : 0,
                            comprimi ? Z_DEFAULT_COMPRESSION : 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, dati.data(), static_cast<unsigned>(dati.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        Errore(file, std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

void ScrittoreOds::Chiudi() {
    // chiuso_ is set before any work, so Chiudi runs at most once, and a call after a failed
    // Chiudi raises as well.
    if (chiuso_) throw ErroreFoglio("il file «" + file_.Nome() + "» è già chiuso");
    chiuso_ = true;
    // The final sync flush byte-aligns the rows' stream, so the tail compressed on its own with
    // Z_FINISH can follow it directly.
    Svuota(true);
    deflateEnd(&compressore_->z);
    delete compressore_;
    compressore_ = nullptr;
    if (std::fflush(righe_) != 0) Errore(file_.Nome(), std::strerror(errno));

    // Each width is characters × 0.21 cm, times 1.1 with a header, plus 0.35 cm, clamped to
    // 2.258–17 cm. For example, 20 characters with a header give 20×0.21×1.1+0.35 = 4.97 cm; 5
    // characters without one give 1.4 cm, raised to 2.258.
    std::vector<double> cm(Colonne());
    for (std::size_t c = 0; c < Colonne(); ++c)
        cm[c] = std::clamp(
            static_cast<double>(Larghezza(c)) * kCmCarattere * (HaIntestazione() ? 1.1 : 1.0) +
                kCmMargine,
            kCmMinima, kCmMassima);
    const std::string inizio = ContenutoInizio(Colonne(), cm);
    const std::string fine = ContenutoFine(HaIntestazione(), Colonne(), Righe());
    const std::string inizioZ = Comprimi(inizio, Z_SYNC_FLUSH);
    const std::string fineZ = Comprimi(fine, Z_FINISH);
    // The CRC of content.xml over the head, the rows and the tail in order. It is built from three
    // separate CRCs joined with crc32_combine64, each step taking the later piece's uncompressed
    // length.
    uLong crc =
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(inizio.data()), inizio.size());
    crc = crc32_combine64(crc, crc_, static_cast<z_off64_t>(grezzi_));
    crc = crc32_combine64(
        crc,
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(fine.data()), fine.size()),
        static_cast<z_off64_t>(fine.size()));
    // The uncompressed size of content.xml, which is passed to zipCloseFileInZipRaw64 when the
    // entry is closed.
    const std::uint64_t totale = inizio.size() + grezzi_ + fine.size();

    zip_fileinfo info{};
    const std::time_t adesso = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&adesso, &t);
    info.tmz_date = {static_cast<uInt>(t.tm_sec),  static_cast<uInt>(t.tm_min),
                     static_cast<uInt>(t.tm_hour), static_cast<uInt>(t.tm_mday),
                     static_cast<uInt>(t.tm_mon),  static_cast<uInt>(t.tm_year + 1900)};

    // errno is cleared so that a failure which leaves it untouched reports EIO rather than an
    // older error.
    errno = 0;
    // The archive is written at file_'s temporary path; only file_.Commit() at the end puts it in
    // place.
    zipFile zip = zipOpen64(file_.Temporaneo().c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) Errore(file_.Nome(), std::strerror(errno != 0 ? errno : EIO));
    try {
        // The mimetype first and stored, so that the kind of file shows at a fixed offset.
        Voce(zip, "mimetype", kMimetype, false, info, file_.Nome());
        Voce(zip, "META-INF/manifest.xml", kManifest, true, info, file_.Nome());
        Voce(zip, "styles.xml", kStili, true, info, file_.Nome());
        Voce(zip, "meta.xml", kMeta, true, info, file_.Nome());
        Voce(zip, "settings.xml", Impostazioni(), true, info, file_.Nome());

        // ZIP64 is turned on when either size reaches the 32-bit limit.
        const int zip64 = totale >= 0xFFFFFFFFu || grezzi_ >= 0xFFFFFFFFu ? 1 : 0;
        // The entry is opened for raw data (the argument 1), so the already deflated head, rows
        // and tail are copied in unchanged. Its size and CRC are supplied later to
        // zipCloseFileInZipRaw64.
        if (zipOpenNewFileInZip2_64(zip, "content.xml", &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, kLivello, 1, zip64) != ZIP_OK)
            Errore(file_.Nome(), std::strerror(errno != 0 ? errno : EIO));
        auto scrivi = [&](const void* dati, std::size_t n) {
            if (zipWriteInFileInZip(zip, dati, static_cast<unsigned>(n)) != ZIP_OK)
                Errore(file_.Nome(), std::strerror(errno != 0 ? errno : EIO));
        };
        scrivi(inizioZ.data(), inizioZ.size());
        // The rows' file is read back from its start in 1 MiB pieces; a short read ends the loop,
        // and a read error raises.
        std::rewind(righe_);
        std::vector<char> blocco(1 << 20);
        for (;;) {
            const std::size_t n = std::fread(blocco.data(), 1, blocco.size(), righe_);
            if (n > 0) scrivi(blocco.data(), n);
            if (n < blocco.size()) {
                if (std::ferror(righe_)) Errore(file_.Nome(), std::strerror(errno));
                break;
            }
        }
        scrivi(fineZ.data(), fineZ.size());
        if (zipCloseFileInZipRaw64(zip, totale, crc) != ZIP_OK)
            Errore(file_.Nome(), std::strerror(errno != 0 ? errno : EIO));
    } catch (...) {
        zipClose(zip, nullptr);
        throw;
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        Errore(file_.Nome(), std::strerror(errno != 0 ? errno : EIO));
    // Setting righe_ to null keeps the destructor from closing the file a second time.
    std::fclose(righe_);
    righe_ = nullptr;
    file_.Commit();
}

}  // namespace quadrix::elenchi
