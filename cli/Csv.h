#pragma once
// RFC 4180 CSV, read in blocks and written through a buffer. Fields are handed out
// as views that stay valid until the next record is read.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix::cli {

class LettoreCsv {
public:
    // Reads from `file`, which the caller keeps open.
    explicit LettoreCsv(std::FILE* file);

    // The next record's fields; false at the end of the input. A record that ends
    // inside quotes at the end of the input keeps what it read.
    bool Prossimo(std::vector<std::string_view>& campi);
    // Bytes consumed so far, for progress.
    std::size_t ByteLetti() const { return m_consumati; }
    bool Errore() const { return std::ferror(m_file) != 0; }
    // The last record as it stands in the input, without its line break, when none of
    // its fields was quoted: its fields then need no quotes either, and the record can
    // be written out as it is. Empty otherwise.
    std::string_view RigaSemplice() const { return m_rigaSemplice; }

private:
    bool Riempi();

    std::FILE* m_file;
    std::string m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_consumati = 0;
    bool m_fine = false;
    std::string m_spazio;  // unquoted copies of quoted fields
    std::vector<std::size_t> m_inizi;
    std::string_view m_rigaSemplice;
};

// Appends `testo` to `out` as one CSV field, quoted when it holds a comma, a quote
// or a line break.
void AccodaCampo(std::string& out, std::string_view testo);

class ScrittoreCsv {
public:
    explicit ScrittoreCsv(std::FILE* file) : m_file(file), m_buffer(kCapacita) {}
    ~ScrittoreCsv() { Svuota(); }
    ScrittoreCsv(const ScrittoreCsv&) = delete;
    ScrittoreCsv& operator=(const ScrittoreCsv&) = delete;

    // A field, quoted when it holds a comma, a quote or a line break.
    void Campo(std::string_view testo);
    // Fields already joined by commas and quoted where needed, such as
    // LettoreCsv::RigaSemplice.
    void Campi(std::string_view csv) { CampoSemplice(csv); }
    // A field, or several already joined by commas, that needs no quotes.
    void CampoSemplice(std::string_view testo) {
        Separatore();
        Accoda(testo);
    }
    void FineRiga() {
        Accoda("\n");
        m_inizioRiga = true;
        if (m_usati >= kSoglia) Svuota();
    }
    // Writes out what is buffered; false once a write has failed.
    bool Svuota();

private:
    static constexpr std::size_t kSoglia = 1 << 20;
    static constexpr std::size_t kCapacita = 2 * kSoglia;

    void Separatore() {
        if (!m_inizioRiga) Accoda(",");
        m_inizioRiga = false;
    }
    void Accoda(std::string_view testo) {
        if (testo.empty()) return;  // its data() may be null, which memcpy does not take
        if (testo.size() > m_buffer.size() - m_usati) AccodaLungo(testo);
        else {
            std::memcpy(m_buffer.data() + m_usati, testo.data(), testo.size());
            m_usati += testo.size();
        }
    }
    void AccodaLungo(std::string_view testo);

    std::FILE* m_file;
    std::vector<char> m_buffer;
    std::size_t m_usati = 0;
    bool m_inizioRiga = true;
    bool m_errore = false;
};

}  // namespace quadrix::cli
