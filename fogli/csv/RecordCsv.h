// SPDX-License-Identifier: EUPL-1.2
#pragma once
// CSV as spreadsheets write it (RFC 4180, with the separator and line ends of the
// file): a reader that cuts the input into blocks of whole records, a parser of the
// records of one block, and a writer of records into a text.
//
// The dialect read: fields separated by `,`, `;` or a tab; records ended by LF, CR LF
// or a lone CR. A field that begins with `"` is quoted: it runs to the next lone `"`,
// holds separators and line ends as data, and `""` stands for one `"`; characters after
// its closing quote belong to it. A `"` anywhere else is a plain character. A UTF-8
// byte-order mark before the first record is not part of it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix::fogli {

// How a CSV file's text is read: UTF-8 when the whole file is, else Windows-1252
// (Automatica), or as told.
enum class Codifica { Automatica, Utf8, Win1252 };

inline constexpr std::size_t kBloccoCsv = 1 << 20;
// The longest record the reader takes, in bytes: far beyond any real row, and a bound
// on the memory that an input without line ends (a binary file, /dev/zero) can take.
inline constexpr std::size_t kMassimoRecordCsv = 1 << 20;

// The records the separator is looked for in when it is not given: as many as a list's
// header is looked for in (elenchi/Colonne.h), so that a header under title lines
// without a separator still gives it.
inline constexpr std::size_t kRigheSeparatore = 50;

// Reads the input in blocks of whole records. The separator is given, or taken from the
// first record, among the first kRigheSeparatore that are not blank lines, that holds
// one: its first `;`, `,` or tab outside quotes; `,` when none does. The records before
// it (blank lines, a title) are handed out with it, in its block, once it is known.
class LettoreCsv {
public:
    enum class Stato {
        Blocco,             // a block was handed out
        Fine,               // the input is over
        VirgoletteAperte,   // the input ends inside a quoted field: Aperto() holds its record
        ErroreLettura,      // reading failed (ErroreSistema()); a record cut short is dropped
        RecordTroppoLungo,  // a record grew beyond the limit; nothing more is read
    };

    // Reads `file`, which the caller keeps open, `blocco` bytes at a time. A record is
    // refused once more than `massimoRecord` bytes of it (line ends inside quotes
    // included) have been read without its end: so every record of at most that size
    // is read, and none of more than `massimoRecord + blocco` bytes.
    explicit LettoreCsv(std::FILE* file, char separatore = 0, std::size_t blocco = kBloccoCsv,
                        std::size_t massimoRecord = kMassimoRecordCsv);

    // Puts the next records, whole, in `testo` in place of its old content; the buffer
    // `testo` had is kept for the reading that follows.
    Stato Prossimo(std::string& testo);

    // The separator, known once the first block is out.
    char Separatore() const { return m_separatore; }
    // Whether the input began with a UTF-8 byte-order mark.
    bool Bom() const { return m_bom; }
    // The errno of a failed read.
    int ErroreSistema() const { return m_errno; }
    // The record left open at the end of the input, or the one refused as too long
    // (as far as it was read).
    std::string_view Aperto() const { return m_buffer; }

private:
    enum class Fase : unsigned char { Campo, Semplice, Virgolette, DopoVirgoletta };

    bool Leggi();
    void Scandisci();

    std::FILE* m_file;
    std::size_t m_blocco;
    std::size_t m_massimoRecord;
    std::string m_buffer;
    std::size_t m_scandito = 0;  // bytes of m_buffer looked at
    std::size_t m_finiti = 0;    // bytes of m_buffer that make whole records
    // While the separator is not known: the bytes of the whole records before it (blank
    // lines, title lines), held back, and how many of them are not blank.
    std::size_t m_attesi = 0;
    std::size_t m_righeSenza = 0;
    Fase m_fase = Fase::Campo;
    char m_separatore;
    bool m_inizio = true;
    bool m_bom = false;
    bool m_fine = false;
    bool m_troppoLungo = false;
    int m_errno = 0;
};

// One record: its first fields, unquoted, and what follows them as it stands.
struct RecordCsv {
    std::vector<std::string_view> campi;  // at most the number asked for
    std::string_view grezzo;              // the record as written, without its line end
    std::string_view eccedenza;           // the fields after those, as written
    bool eccede = false;                  // whether there are fields after those
    bool virgolette = false;              // whether the record holds a `"`
    std::string_view fineRiga;            // its line end: "\n", "\r\n", "\r" or none
    std::string spazio;                   // the unquoted copies of quoted fields
    std::vector<std::size_t> limiti;      // where each copied field ends in spazio
};

// The records of a text of whole records, such as a block of LettoreCsv.
class ParserCsv {
public:
    ParserCsv(std::string_view testo, char separatore);

    // The next record with at most `massimo` fields apart; false at the end of the text.
    bool Prossimo(RecordCsv& r, std::size_t massimo = static_cast<std::size_t>(-1));
    // Lines of the text consumed so far, line ends inside quoted fields included.
    std::size_t Righe() const { return m_righe; }
    // Bytes consumed so far.
    std::size_t Posizione() const { return m_pos; }

private:
    bool Lento(RecordCsv& r, std::size_t massimo);
    // Where the first byte from `i` on that the fast path must look at (the separator, LF,
    // a quote, a CR) is in d[0, n); n when there is none.
    std::size_t ProssimoSpeciale(const char* d, std::size_t i, std::size_t n) const;

    std::string_view m_testo;
    char m_sep;
    std::size_t m_pos = 0;
    std::size_t m_righe = 0;
    // What each byte is to the fast path: nothing special, the separator, LF, or
    // something only the slow path reads (a quote, a CR).
    static constexpr unsigned char kSeparatore = 1, kFineRiga = 2, kAltro = 3;
    std::array<unsigned char, 256> m_classe{};
};

// Writes records into a text, with the separator and line end asked for; a field is
// quoted when it holds the separator, a quote or a line break.
class UscitaCsv {
public:
    // Appends to `testo`, which holds the rows written once the object is gone; with
    // `sovrascrivi`, writes over its old content instead, using its size as room.
    UscitaCsv(std::string& testo, char separatore, std::string_view fineRiga,
              bool sovrascrivi = false)
        : m_testo(testo),
          m_punto(testo.data() + (sovrascrivi ? 0 : testo.size())),
          m_fine(testo.data() + testo.size()),
          m_sep(separatore),
          m_fineRiga(fineRiga) {
        for (char c : {separatore, '"', '\r', '\n'})
            m_speciali[static_cast<unsigned char>(c)] = true;
    }
    ~UscitaCsv() { m_testo.resize(Usati()); }
    UscitaCsv(const UscitaCsv&) = delete;
    UscitaCsv& operator=(const UscitaCsv&) = delete;

    void Campo(std::string_view testo) {
        if (VuoleVirgolette(testo)) return CampoTraVirgolette(testo);
        CampoSemplice(testo);
    }
    // Whether a field holds the separator, a quote or a line break.
    bool VuoleVirgolette(std::string_view testo) const {
        for (char c : testo)
            if (m_speciali[static_cast<unsigned char>(c)]) return true;
        return false;
    }
    // A field, or several already joined by the separator and quoted, as they are.
    void CampoSemplice(std::string_view testo) {
        const std::size_t n = testo.size();
        if (n + 1 > Libero()) Cresci(n + 1);  // room for the separator too
        char* o = m_punto;
        const bool separatore = !m_inizioRiga;
        m_inizioRiga = false;
        if (separatore) *o++ = m_sep;
        Copia(o, testo.data(), n);
        m_punto = o + n;
    }
    // Empty fields.
    void Vuoti(std::size_t n) {
        if (n == 0) return;
        if (n > Libero()) Cresci(n);
        // The first empty field of a row has no separator before it.
        const std::size_t separatori = m_inizioRiga ? n - 1 : n;
        m_inizioRiga = false;
        char* o = m_punto;
        std::memset(o, m_sep, separatori);
        m_punto = o + separatori;
    }
    void FineRiga() {
        Accoda(m_fineRiga);
        m_inizioRiga = true;
    }
    // The rest of a row from out of line: `campi` as Campo writes them, `coda` as
    // CampoSemplice does when there is one, and the line end. For rare rows, so that
    // their writing adds nothing to the inline code of the callers' common rows.
    void Finisci(std::span<const std::string_view> campi,
                 std::optional<std::string_view> coda = std::nullopt);

private:
    // The text grows in steps and is cut to what was written at the end, so that a
    // field costs a copy and no more.
    void Accoda(std::string_view t) {
        if (t.size() > Libero()) Cresci(t.size());
        char* o = m_punto;
        Copia(o, t.data(), t.size());
        m_punto = o + t.size();
    }
    void Accoda(char c) {
        if (Libero() == 0) Cresci(1);
        *m_punto++ = c;
    }
    // Most fields are short: they are copied in overlapping moves of fixed size, cheaper
    // than a call to memcpy.
    static void Copia(char* o, const char* s, std::size_t n) {
        struct Sedici {
            char b[16];
        };
        if (n > 16 && n <= 64) {
            Sedici a, b;
            std::memcpy(&a, s, 16);
            std::memcpy(&b, s + n - 16, 16);
            if (n > 32) {
                Sedici c, d;
                std::memcpy(&c, s + 16, 16);
                std::memcpy(&d, s + n - 32, 16);
                std::memcpy(o + 16, &c, 16);
                std::memcpy(o + n - 32, &d, 16);
            }
            std::memcpy(o, &a, 16);
            std::memcpy(o + n - 16, &b, 16);
        } else if (n >= 8 && n <= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + n - 8, 8);
            std::memcpy(o, &a, 8);
            std::memcpy(o + n - 8, &b, 8);
        } else if (n >= 4 && n < 8) {
            std::uint32_t a, b;
            std::memcpy(&a, s, 4);
            std::memcpy(&b, s + n - 4, 4);
            std::memcpy(o, &a, 4);
            std::memcpy(o + n - 4, &b, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) o[i] = s[i];
        } else {
            CopiaLunga(o, s, n);
        }
    }
    // Out of line: rare, and kept out of the inline code of every field.
    [[gnu::noinline]] void Cresci(std::size_t almeno);
    void Separatore() {
        if (!m_inizioRiga) Accoda(m_sep);
        m_inizioRiga = false;
    }
    void CampoTraVirgolette(std::string_view testo);
    static void CopiaLunga(char* a, const char* da, std::size_t n);

    std::size_t Usati() const { return static_cast<std::size_t>(m_punto - m_testo.data()); }
    std::size_t Libero() const { return static_cast<std::size_t>(m_fine - m_punto); }

    std::string& m_testo;
    // Where the next byte goes, and the end of the room, in m_testo: kept apart from the
    // string so that the common field loads them once.
    char* m_punto;
    char* m_fine;
    char m_sep;
    std::string_view m_fineRiga;
    bool m_inizioRiga = true;
    std::array<bool, 256> m_speciali{};  // what makes a field need quotes
};

// The input's encoding: UTF-8 when the whole of a regular file from byte `da` on, or else
// the text at hand, is valid UTF-8 (utf8::Validatore, base/Utf8.h); Windows-1252 otherwise. `da` is
// where the input began in a file, -1 when it is no file. The file's own position is left as it is.
bool InUtf8(std::FILE* in, long long da, std::string_view inizio);

}  // namespace quadrix::fogli
