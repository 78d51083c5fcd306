/*
 * Reads CSV records from a stdio stream in 1 MiB blocks and writes fields through a fixed buffer.
 * LettoreCsv::Prossimo looks for a whole line without quotes and hands out views straight into its
 * buffer. A record holding any quote takes a byte-by-byte path that copies field contents into
 * m_spazio and marks their bounds in m_inizi. Riempi slides the unread tail to the front and
 * appends another block, so views live only until the next Prossimo call. ScrittoreCsv appends to
 * its buffer, quotes fields through AccodaCampo, and flushes on request or once a line ends past
 * its threshold.
 */
#include "cli/Csv.h"

#include <array>
#include <cstring>

namespace quadrix::cli {

namespace {
// Bytes asked of fread on each refill.
constexpr std::size_t kBlocco = 1 << 20;

// Builds at compile time a table indexed by unsigned byte value that is true only for comma,
// double quote, CR and LF.
constexpr std::array<bool, 256> TabellaSpeciali() {
    std::array<bool, 256> t{};
    for (char c : {',', '"', '\r', '\n'}) t[static_cast<unsigned char>(c)] = true;
    return t;
}
// The characters that make a field need quotes.
constexpr std::array<bool, 256> kSpeciali = TabellaSpeciali();

// True when any byte of testo is special, so an empty text never gets quotes.
bool RichiedeVirgolette(std::string_view testo) {
    for (char c : testo)
        if (kSpeciali[static_cast<unsigned char>(c)]) return true;
    return false;
}
}  // namespace

// Two blocks are reserved so that a carried-over tail plus one new block usually fits without
// reallocating.
LettoreCsv::LettoreCsv(std::FILE* file) : m_file(file) { m_buffer.reserve(2 * kBlocco); }

// Keeps the unread tail and appends the next block; false when nothing was added.
bool LettoreCsv::Riempi() {
    // Once a short read has set m_fine, fread is not tried again.
    if (m_fine) return false;
    // Dropping the consumed bytes moves the rest of the buffer, so views handed out for the
    // previous record stop being valid here.
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::size_t vecchi = m_buffer.size();
    // The buffer grows first, fread writes into the new space, and then it shrinks to what was
    // read: a 10-byte tail and 300 bytes read leave 310 bytes.
    m_buffer.resize(vecchi + kBlocco);
    const std::size_t letti = std::fread(m_buffer.data() + vecchi, 1, kBlocco, m_file);
    m_buffer.resize(vecchi + letti);
    if (letti < kBlocco) m_fine = true;
    return letti > 0;
}

// Each call clears the output and the scratch state, so fields from the previous record must be
// used before calling again.
bool LettoreCsv::Prossimo(std::vector<std::string_view>& campi) {
    campi.clear();
    m_spazio.clear();
    m_inizi.clear();
    m_rigaSemplice = {};
    while (true) {
        // Fast path: the record lies whole in the buffer and has no quotes.
        const char* inizio = m_buffer.data() + m_pos;
        const std::size_t resto = m_buffer.size() - m_pos;
        const void* nl = std::memchr(inizio, '\n', resto);
        // The fast path needs the line end in the buffer, or the end of input, where the rest is a
        // last record with no newline.
        if (nl != nullptr || m_fine) {
            const std::size_t lun =
                nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - inizio) : resto;
            // Nothing left and no newline means the input is over; an empty line that does end in
            // a newline still gives one record with one empty field.
            if (lun == 0 && !nl) return false;  // end of input
            // A quote anywhere in the line, even in mid-field, sends the whole record to the slow
            // path.
            if (std::memchr(inizio, '"', lun) == nullptr) {
                std::string_view riga(inizio, lun);
                // A CR before the LF is dropped, so CR LF lines give the same fields as LF lines.
                if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
                m_rigaSemplice = riga;
                std::size_t da = 0;
                while (true) {
                    // The last field has no comma after it, and npos makes substr take the rest:
                    // "a,,b" gives "a", "" and "b".
                    const std::size_t virgola = riga.find(',', da);
                    campi.push_back(riga.substr(da, virgola - da));
                    if (virgola == std::string_view::npos) break;
                    da = virgola + 1;
                }
                const std::size_t usati = lun + (nl ? 1 : 0);
                m_pos += usati;
                m_consumati += usati;
                return true;
            }
        }
        // With no newline yet, more is read and the search starts again, so a long line grows the
        // buffer block by block.
        if (nl == nullptr && !m_fine) {
            Riempi();
            continue;
        }
        break;
    }

    // Slow path: quoted fields, possibly holding line breaks and spanning blocks.
    std::size_t i = m_pos;
    bool virgolette = false;
    bool inizioCampo = true;
    // m_inizi holds where each field starts in m_spazio; an end marker is added after the loop.
    m_inizi.push_back(0);
    while (true) {
        // Riempi moves m_pos to 0, so the scan position is kept as an offset and rebuilt
        // afterwards; with nothing more to read, the record ends as it stands.
        if (i >= m_buffer.size()) {
            const std::size_t offset = i - m_pos;
            if (!Riempi()) break;
            i = m_pos + offset;
            continue;
        }
        const char c = m_buffer[i];
        if (virgolette) {
            if (c == '"') {
                // A quote on the last byte cannot yet be told from the first half of a doubled
                // quote, so more is read before deciding.
                if (i + 1 >= m_buffer.size() && !m_fine) {
                    const std::size_t offset = i - m_pos;
                    Riempi();
                    i = m_pos + offset;
                    continue;
                }
                if (i + 1 < m_buffer.size() && m_buffer[i + 1] == '"') {
                    m_spazio.push_back('"');
                    i += 2;
                    continue;
                }
                virgolette = false;
                ++i;
                continue;
            }
            m_spazio.push_back(c);
            ++i;
            continue;
        }
        // A quote opens a quoted section only at the start of a field; anywhere else it is kept as
        // an ordinary character.
        if (c == '"' && inizioCampo) {
            virgolette = true;
            inizioCampo = false;
            ++i;
            continue;
        }
        inizioCampo = false;
        if (c == ',') {
            m_inizi.push_back(m_spazio.size());
            inizioCampo = true;
            ++i;
            continue;
        }
        // Only an LF outside quotes ends the record; line breaks inside quotes stay in the field.
        if (c == '\n') {
            ++i;
            break;
        }
        m_spazio.push_back(c);
        ++i;
    }
    m_consumati += i - m_pos;
    m_pos = i;
    m_inizi.push_back(m_spazio.size());
    for (std::size_t k = 0; k + 1 < m_inizi.size(); ++k) {
        std::string_view campo(m_spazio.data() + m_inizi[k], m_inizi[k + 1] - m_inizi[k]);
        // Only the last field loses a trailing CR, which is the one that came before the LF of a
        // CR LF line.
        if (k + 2 == m_inizi.size() && !campo.empty() && campo.back() == '\r')
            campo.remove_suffix(1);
        campi.push_back(campo);
    }
    return true;
}

// A field with a special byte is wrapped in quotes and each quote inside it is doubled: a"b
// becomes "a""b".
void AccodaCampo(std::string& out, std::string_view testo) {
    if (!RichiedeVirgolette(testo)) {
        out.append(testo);
        return;
    }
    out.push_back('"');
    std::size_t da = 0;
    for (std::size_t q = testo.find('"'); q != std::string_view::npos; q = testo.find('"', da)) {
        out.append(testo.substr(da, q + 1 - da));  // up to and with the quote
        out.push_back('"');
        da = q + 1;
    }
    out.append(testo.substr(da));
    out.push_back('"');
}

// The separator comes first, and a temporary string is built only when the field needs quoting.
void ScrittoreCsv::Campo(std::string_view testo) {
    Separatore();
    if (!RichiedeVirgolette(testo)) {
        Accoda(testo);
        return;
    }
    std::string quotato;
    AccodaCampo(quotato, testo);
    Accoda(quotato);
}

// This is reached when the text does not fit the free space: the buffer is flushed, then the text
// is copied if it fits the empty buffer, else written directly.
void ScrittoreCsv::AccodaLungo(std::string_view testo) {
    Svuota();
    if (testo.size() <= m_buffer.size()) {
        std::memcpy(m_buffer.data(), testo.data(), testo.size());
        m_usati = testo.size();
    } else if (std::fwrite(testo.data(), 1, testo.size(), m_file) != testo.size()) {
        m_errore = true;
    }
}

// m_errore never goes back to false, so after one failed write every later call returns false;
// fflush also pushes out stdio's own buffer.
bool ScrittoreCsv::Svuota() {
    if (m_usati > 0 && std::fwrite(m_buffer.data(), 1, m_usati, m_file) != m_usati)
        m_errore = true;
    // The count is reset even when the write failed, so unwritten bytes are dropped rather than
    // tried again.
    m_usati = 0;
    if (std::fflush(m_file) != 0) m_errore = true;
    return !m_errore;
}

}  // namespace quadrix::cli
