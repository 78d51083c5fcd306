// SPDX-License-Identifier: EUPL-1.2
#include "fogli/csv/RecordCsv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Utf8.h"

namespace quadrix::fogli {

namespace {

bool SeparatorePossibile(char c) {
    return c == ';' || c == ',' || c == '\t';
}

const char* CercaIndietro(const char* testo, char c, std::size_t n) {
    return static_cast<const char*>(memrchr(testo, c, n));
}

}  // namespace

LettoreCsv::LettoreCsv(std::FILE* file, char separatore, std::size_t blocco,
                       std::size_t massimoRecord)
    : m_file(file),
      m_blocco(blocco == 0 ? 1 : blocco),
      m_massimoRecord(massimoRecord),
      m_separatore(separatore) {}

bool LettoreCsv::Leggi() {
    const std::size_t vecchi = m_buffer.size();
    m_buffer.resize(vecchi + m_blocco);
    errno = 0;
    const std::size_t letti = std::fread(m_buffer.data() + vecchi, 1, m_blocco, m_file);
    const int errore = errno;
    m_buffer.resize(vecchi + letti);
    if (letti < m_blocco) {
        if (std::ferror(m_file) != 0)
            m_errno = errore != 0 ? errore : EIO;
        else
            m_fine = true;
    }
    return letti > 0;
}

// Finds where the last whole record in the buffer ends, going on from where the last
// call stopped. Between quotes only the closing quote matters; outside them, a stretch
// without quotes needs only its last line end. Only the first records, while the
// separator is not yet known, are looked at byte by byte; those that end without one are
// held back until it is known.
void LettoreCsv::Scandisci() {
    const char* d = m_buffer.data();
    const std::size_t n = m_buffer.size();
    std::size_t i = m_scandito;
    Fase f = m_fase;
    const auto fineRecord = [&](std::size_t dopo) {
        i = dopo;
        m_finiti = dopo;
        f = Fase::Campo;
    };
    // A record without a separator ends before `dopo`: held back, unless it is the last
    // the separator is looked for in, which makes it the comma. Blank lines do not count.
    const auto senzaSeparatore = [&](std::size_t dopo) {
        const bool vuota = f == Fase::Campo;
        i = dopo;
        f = Fase::Campo;
        m_attesi = dopo;
        if (vuota || ++m_righeSenza < kRigheSeparatore) return;
        m_separatore = ',';
        m_finiti = dopo;
    };
    while (i < n) {
        if (f == Fase::Virgolette) {
            const void* q = std::memchr(d + i, '"', n - i);
            if (q == nullptr) {
                i = n;
                break;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(q) - d) + 1;
            f = Fase::DopoVirgoletta;
            continue;
        }
        if (f == Fase::DopoVirgoletta) {
            if (d[i] == '"') {  // "" stands for one quote
                f = Fase::Virgolette;
                ++i;
                continue;
            }
            f = Fase::Semplice;  // characters after the closing quote belong to the field
        }
        if (m_separatore == 0) {
            const char c = d[i];
            if (c == '"' && f == Fase::Campo) {
                f = Fase::Virgolette;
                ++i;
            } else if (c == '\n') {
                senzaSeparatore(i + 1);
            } else if (c == '\r') {
                if (i + 1 < n)
                    senzaSeparatore(i + (d[i + 1] == '\n' ? 2 : 1));
                else if (m_fine)
                    senzaSeparatore(i + 1);
                else
                    break;  // a CR at the end waits for the next byte
            } else if (SeparatorePossibile(c)) {
                m_separatore = c;
                f = Fase::Campo;
                ++i;
            } else {
                f = Fase::Semplice;
                ++i;
            }
            continue;
        }
        // A stretch without quotes, up to the next quote or the end of the buffer.
        const char* q = static_cast<const char*>(std::memchr(d + i, '"', n - i));
        const std::size_t fine = q ? static_cast<std::size_t>(q - d) : n;
        std::size_t limite = fine;
        // A CR at the end of the buffer may be the first half of a CR LF: it waits.
        if (q == nullptr && !m_fine && limite > i && d[limite - 1] == '\r') --limite;
        const char* lf = CercaIndietro(d + i, '\n', limite - i);
        const char* cr = CercaIndietro(d + i, '\r', limite - i);
        const char* ultimo = lf > cr ? lf : cr;
        std::size_t coda = i;  // where the bytes after the last line end begin
        if (ultimo != nullptr) {
            coda = static_cast<std::size_t>(ultimo - d) + 1;
            fineRecord(coda);
        }
        if (coda < limite) f = d[limite - 1] == m_separatore ? Fase::Campo : Fase::Semplice;
        i = limite;
        if (q == nullptr) break;
        // The quote opens a field at its start; anywhere else it is a plain character.
        f = f == Fase::Campo ? Fase::Virgolette : Fase::Semplice;
        i = fine + 1;
    }
    m_scandito = i;
    m_fase = f;
}

LettoreCsv::Stato LettoreCsv::Prossimo(std::string& testo) {
    while (true) {
        if (m_finiti > 0) {
            testo.swap(m_buffer);
            m_buffer.assign(testo, m_finiti);
            testo.resize(m_finiti);
            m_scandito -= m_finiti;
            m_finiti = 0;
            m_attesi = 0;
            return Stato::Blocco;
        }
        // Here the buffer holds one unfinished record and nothing else but the records held
        // back before the separator; its bytes looked at leave out a CR that waits to be a
        // line end.
        const bool troppoLungo = m_troppoLungo || m_scandito - m_attesi > m_massimoRecord;
        if (troppoLungo || m_errno != 0 || (m_fine && !m_inizio)) {
            // The input stops: before any record held a separator, the comma. The records
            // held back (having no separator, they are the same records whatever it is) go
            // out before a stop in a block of their own; at a good end, with the last one.
            if (m_separatore == 0) m_separatore = ',';
            const bool fineBuona = !troppoLungo && m_errno == 0 && m_fase != Fase::Virgolette;
            if (m_attesi > 0 && !fineBuona) {
                m_finiti = m_attesi;
                continue;
            }
        }
        if (troppoLungo) {
            m_troppoLungo = true;
            return Stato::RecordTroppoLungo;
        }
        if (m_errno != 0) return Stato::ErroreLettura;
        if (m_fine && !m_inizio) {
            if (m_buffer.empty()) return Stato::Fine;
            if (m_fase == Fase::Virgolette) return Stato::VirgoletteAperte;
            m_finiti = m_buffer.size();  // the last record, without its line end
            continue;
        }
        Leggi();
        if (m_inizio) {
            // The byte-order mark needs its three bytes, however small the blocks.
            if (m_buffer.size() < 3 && !m_fine && m_errno == 0) continue;
            if (m_buffer.starts_with("\xEF\xBB\xBF")) {
                m_buffer.erase(0, 3);
                m_bom = true;
            }
            m_inizio = false;
        }
        Scandisci();
    }
}

ParserCsv::ParserCsv(std::string_view testo, char separatore) : m_testo(testo), m_sep(separatore) {
    m_classe[static_cast<unsigned char>(separatore)] = kSeparatore;
    m_classe['\n'] = kFineRiga;
    m_classe['"'] = kAltro;
    m_classe['\r'] = kAltro;
}

bool ParserCsv::Prossimo(RecordCsv& r, std::size_t massimo) {
    r.campi.clear();
    r.eccede = false;
    r.eccedenza = {};
    r.virgolette = false;
    const char* d = m_testo.data();
    const std::size_t n = m_testo.size();
    if (m_pos >= n) return false;
    // Fast path: a record of one line without quotes, its fields cut as it is read.
    // Anything else (a quote, a lone CR, more fields than asked for) takes the slow one.
    std::size_t i = m_pos;
    std::size_t da = m_pos;
    std::size_t fine = n;
    while ((i = ProssimoSpeciale(d, i, n)) < n) {
        const unsigned char classe = m_classe[static_cast<unsigned char>(d[i])];
        if (classe == kSeparatore) {
            if (r.campi.size() + 1 == massimo) return Lento(r, massimo);
            r.campi.emplace_back(d + da, i - da);
            da = ++i;
        } else if (classe == kFineRiga) {
            fine = i++;
            break;
        } else if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') {
            fine = i;
            i += 2;
            break;
        } else {
            return Lento(r, massimo);
        }
    }
    r.campi.emplace_back(d + da, fine - da);
    r.grezzo = std::string_view(d + m_pos, fine - m_pos);
    r.fineRiga = std::string_view(d + fine, i - fine);
    m_pos = i;
    ++m_righe;
    return true;
}

std::size_t ParserCsv::ProssimoSpeciale(const char* d, std::size_t i, std::size_t n) const {
#if defined(__SSE2__)
    // Sixteen bytes at a time.
    const __m128i sep = _mm_set1_epi8(m_sep), lf = _mm_set1_epi8('\n'),
                  virgolette = _mm_set1_epi8('"'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i uguali =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, sep), _mm_cmpeq_epi8(w, lf)),
                         _mm_or_si128(_mm_cmpeq_epi8(w, virgolette), _mm_cmpeq_epi8(w, cr)));
        const auto maschera = static_cast<unsigned>(_mm_movemask_epi8(uguali));
        if (maschera != 0) return i + static_cast<std::size_t>(std::countr_zero(maschera));
    }
#endif
    while (i < n && m_classe[static_cast<unsigned char>(d[i])] == 0) ++i;
    return i;
}

bool ParserCsv::Lento(RecordCsv& r, std::size_t massimo) {
    enum class Fase { Campo, Semplice, Virgolette, DopoVirgoletta };
    r.campi.clear();
    const char* d = m_testo.data();
    const std::size_t n = m_testo.size();
    r.spazio.clear();
    r.limiti.clear();
    std::size_t i = m_pos;
    std::size_t fine = n;  // where the record's line end begins
    std::size_t righe = 1;
    std::size_t eccedenza = 0;
    bool copia = massimo > 0;
    Fase f = Fase::Campo;
    while (i < n) {
        const char c = d[i];
        if (f == Fase::Virgolette) {
            if (c == '"') {
                f = Fase::DopoVirgoletta;
            } else {
                if (c == '\n' || (c == '\r' && (i + 1 >= n || d[i + 1] != '\n'))) ++righe;
                if (copia) r.spazio.push_back(c);
            }
            ++i;
            continue;
        }
        if (c == '"' && f != Fase::Semplice) {
            if (f == Fase::DopoVirgoletta && copia) r.spazio.push_back('"');
            r.virgolette = true;
            f = Fase::Virgolette;
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r') {
            fine = i;
            i += (c == '\r' && i + 1 < n && d[i + 1] == '\n') ? 2 : 1;
            break;
        }
        if (c == m_sep) {
            if (copia) {
                r.limiti.push_back(r.spazio.size());
                if (r.limiti.size() == massimo) {
                    copia = false;
                    r.eccede = true;
                    eccedenza = i + 1;
                }
            }
            f = Fase::Campo;
        } else {
            if (c == '"') r.virgolette = true;
            if (copia) r.spazio.push_back(c);
            f = Fase::Semplice;
        }
        ++i;
    }
    if (copia) r.limiti.push_back(r.spazio.size());
    std::size_t da = 0;
    for (std::size_t a : r.limiti) {
        r.campi.emplace_back(r.spazio.data() + da, a - da);
        da = a;
    }
    r.grezzo = std::string_view(d + m_pos, fine - m_pos);
    r.fineRiga = std::string_view(d + fine, i - fine);
    if (r.eccede) r.eccedenza = std::string_view(d + eccedenza, fine - eccedenza);
    m_pos = i;
    m_righe += righe;
    return true;
}

// Out of line: the compiler need not weigh a copy of any length against every short
// text that the inline path copies.
void UscitaCsv::CopiaLunga(char* a, const char* da, std::size_t n) {
    std::memcpy(a, da, n);
}

void UscitaCsv::Cresci(std::size_t almeno) {
    const std::size_t usati = Usati();
    m_testo.resize(std::max(2 * m_testo.size(), usati + almeno + 256));
    m_punto = m_testo.data() + usati;
    m_fine = m_testo.data() + m_testo.size();
}

void UscitaCsv::Finisci(std::span<const std::string_view> campi,
                        std::optional<std::string_view> coda) {
    for (std::string_view c : campi) Campo(c);
    if (coda) CampoSemplice(*coda);
    FineRiga();
}

void UscitaCsv::CampoTraVirgolette(std::string_view testo) {
    Separatore();
    Accoda('"');
    for (std::size_t da = 0;;) {
        const std::size_t q = testo.find('"', da);
        if (q == std::string_view::npos) {
            Accoda(testo.substr(da));
            break;
        }
        Accoda(testo.substr(da, q + 1 - da));
        Accoda('"');  // the quote doubled
        da = q + 1;
    }
    Accoda('"');
}

bool InUtf8(std::FILE* in, long long da, std::string_view inizio) {
    const int fd = fileno(in);
    struct stat st {};
    utf8::Validatore v;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && da >= 0) {
        // The room read into sits at the same place within its page as the data within
        // the file's. The kernel's copy out of the page cache runs several times slower on
        // some processors (AMD Zen 3 among them) when its destination lies a few bytes
        // past its source within a page, as it does for the 16-byte header of the blocks
        // that malloc maps on their own: 12 ms instead of 2 for 17 MB.
        constexpr std::size_t kPagina = 4096;
        constexpr std::size_t kLettura = kBloccoCsv / 4;  // stays in the core's cache
        const auto scarto = static_cast<std::size_t>(da) % kPagina;
        const std::unique_ptr<char, void (*)(char*)> spazio(
            static_cast<char*>(::operator new (kLettura + kPagina, std::align_val_t{kPagina})),
            [](char* p) { ::operator delete (p, std::align_val_t{kPagina}); });
        char* const blocco = spazio.get() + scarto;
        for (off_t pos = static_cast<off_t>(da);;) {
            const ssize_t n = pread(fd, blocco, kLettura, pos);
            if (n <= 0) break;
            if (!v.Aggiungi({blocco, static_cast<std::size_t>(n)})) return false;
            pos += n;
        }
        return v.Valido();
    }
    return v.Aggiungi(inizio) && v.Valido();
}

}  // namespace quadrix::fogli
