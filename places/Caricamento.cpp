#include "places/Caricamento.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/CartelleDati.h"
#include "base/Eccezioni.h"

namespace quadrix {

namespace {

using formato::Formato;

EInOutError ErroreApertura(int errore) {
    switch (errore) {
        case ENOENT:
        case ENOTDIR:
            return EInOutError("File not found", errore);
        case EACCES:
        case EPERM:
            return EInOutError("Access denied", errore);
        default:
            return EInOutError("Cannot open file", errore);
    }
}

// A file open for reading, closed when the object goes.
class File {
public:
    // Opens without waiting, so that a FIFO cannot block, and refuses what no data file
    // can be before reading a byte. A folder opens and then fails at the first read.
    explicit File(const std::filesystem::path& percorso)
        : m_fd(::open(percorso.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (m_fd < 0) throw ErroreApertura(errno);
        struct stat stato {};
        if (::fstat(m_fd, &stato) != 0) Rifiuta(EInOutError("Cannot open file", errno));
        if (!S_ISREG(stato.st_mode) && !S_ISDIR(stato.st_mode))
            Rifiuta(EInOutError("Not a regular file"));
        if (static_cast<std::uintmax_t>(stato.st_size) > kDimensioneMassimaFile)
            Rifiuta(EInOutError("File too large", EFBIG));
        const int flag = ::fcntl(m_fd, F_GETFL);
        if (flag < 0 || ::fcntl(m_fd, F_SETFL, flag & ~O_NONBLOCK) != 0)
            Rifiuta(EInOutError("Cannot open file", errno));
    }
    ~File() { ::close(m_fd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to blocco.size() bytes from `posizione`, or from the current position when
    // it is negative; fewer only at the end of the file.
    std::size_t Leggi(std::span<char> blocco, off_t posizione = -1) {
        std::size_t letti = 0;
        while (letti < blocco.size()) {
            const auto resto = blocco.subspan(letti);
            const ssize_t n = posizione < 0 ? ::read(m_fd, resto.data(), resto.size())
                                            : ::pread(m_fd, resto.data(), resto.size(),
                                                      posizione + static_cast<off_t>(letti));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EInOutError("Read error", errno);
            }
            if (n == 0) break;
            letti += static_cast<std::size_t>(n);
        }
        return letti;
    }

    // The size of the file, 0 when it cannot be told (then it is only a hint).
    std::size_t Dimensione() const {
        struct stat stato {};
        if (::fstat(m_fd, &stato) != 0 || !S_ISREG(stato.st_mode)) return 0;
        return static_cast<std::size_t>(stato.st_size);
    }

private:
    [[noreturn]] void Rifiuta(const EInOutError& errore) {
        ::close(m_fd);
        throw errore;
    }

    int m_fd;
};

class SorgenteFile final : public Sorgente {
public:
    explicit SorgenteFile(const std::filesystem::path& percorso) : m_file(percorso) {}
    std::size_t Leggi(std::span<char> blocco) override { return m_file.Leggi(blocco); }
    std::size_t ByteAttesi() const override { return m_file.Dimensione(); }

private:
    File m_file;
};

// The plain record at the start of `stored`: the bytes present, unscrambled; positions
// past the end of a damaged file read as blanks.
template <typename Record>
Record Decifra(std::span<const char> stored, Formato f) {
    Record r;
    r.Dati.fill(' ');
    const std::size_t n = std::min(stored.size(), r.Dati.size());
    std::copy_n(stored.begin(), n, r.Dati.begin());
    DecifraRecord(std::span<char>(r.Dati.data(), n), f);
    return r;
}

// The block loop shared by all the files read whole: hands every record read, in order,
// to `riceve`. An EInOutError from the source comes after the records of the earlier blocks.
template <typename Record, typename Riceve>
void PerOgniRecord(Sorgente& sorgente, Formato f, Riceve&& riceve) {
    const std::size_t passo = formato::Passo(f);
    std::vector<char> blocco(passo * formato::kRecordPerBlocco);
    std::size_t letti = 0;
    do {
        letti = sorgente.Leggi(blocco);
        for (std::size_t inizio = 0; inizio + formato::kLarghezzaTerminatore <= letti;
             inizio += passo) {
            const std::size_t presenti = std::min(formato::Lunghezza(f), letti - inizio);
            riceve(Decifra<Record>({blocco.data() + inizio, presenti}, f));
        }
    } while (letti == blocco.size());
}

// Appends every record read to `righe`; an EInOutError from the source leaves the records
// of the earlier blocks in it.
template <typename Record>
void LeggiRecord(Sorgente& sorgente, Formato f, std::vector<Record>& righe) {
    righe.reserve(sorgente.ByteAttesi() / formato::Passo(f) + 1);
    PerOgniRecord<Record>(sorgente, f, [&righe](const Record& r) { righe.push_back(r); });
}

// Reads the records, then builds the table over them, also when reading failed.
template <typename Record, typename Tabella>
void Carica(Sorgente& sorgente, Formato f, Tabella& tabella) {
    std::vector<Record> righe;
    try {
        LeggiRecord(sorgente, f, righe);
    } catch (...) {
        tabella = Tabella(std::move(righe));
        throw;
    }
    tabella = Tabella(std::move(righe));
}

}  // namespace

std::optional<std::filesystem::path> TrovaCartellaDati(
    const std::vector<std::filesystem::path>& cartelle) {
    const auto file = TrovaFileDati(cartelle, formato::kFileLocalita);
    if (!file) return std::nullopt;
    return file->parent_path();
}

std::filesystem::path CartellaDati() {
    const auto cartelle = CartelleDati();
    return TrovaCartellaDati(cartelle).value_or(cartelle.front());
}

void CaricaLocalita(Sorgente& sorgente, TabellaLocalita& tabella) {
    Carica<Localita>(sorgente, Formato::Localita, tabella);
}

void CaricaLocalita(const std::filesystem::path& percorso, TabellaLocalita& tabella) {
    tabella = TabellaLocalita();
    SorgenteFile file(percorso);
    CaricaLocalita(file, tabella);
}

void CaricaAggregazioni(Sorgente& sorgente, TabellaAggregazioni& tabella) {
    Carica<Aggregazione>(sorgente, Formato::Aggregazione, tabella);
}

void CaricaAggregazioni(const std::filesystem::path& percorso, TabellaAggregazioni& tabella) {
    tabella = TabellaAggregazioni();
    SorgenteFile file(percorso);
    CaricaAggregazioni(file, tabella);
}

void CaricaValidita(Sorgente& sorgente, TabellaValidita& tabella) {
    // Straight into the table's two columns, with no list of records in between.
    const std::size_t attesi = sorgente.ByteAttesi() / formato::kPassoValidita + 1;
    std::vector<std::uint32_t> righe;
    std::vector<Periodo> periodi;
    righe.reserve(attesi);
    periodi.reserve(attesi);
    try {
        PerOgniRecord<RecordValidita>(sorgente, Formato::Validita, [&](const RecordValidita& r) {
            righe.push_back(r.Riga());
            periodi.push_back({r.Dal(), r.Al()});
        });
    } catch (...) {
        tabella = TabellaValidita(std::move(righe), std::move(periodi));
        throw;
    }
    tabella = TabellaValidita(std::move(righe), std::move(periodi));
}

void CaricaValidita(const std::filesystem::path& percorso, TabellaValidita& tabella) {
    tabella = TabellaValidita();
    SorgenteFile file(percorso);
    CaricaValidita(file, tabella);
}

bool CaricaValiditaSePresente(const std::filesystem::path& percorso, TabellaValidita& tabella) {
    tabella = TabellaValidita();
    std::optional<SorgenteFile> file;
    try {
        file.emplace(percorso);
    } catch (const EInOutError& e) {
        if (e.ErrorCode() == ENOENT || e.ErrorCode() == ENOTDIR) return false;
        throw;
    }
    CaricaValidita(*file, tabella);
    return true;
}

void CaricaVariazioni(const std::filesystem::path& percorso, std::vector<Variazione>& righe) {
    righe.clear();
    SorgenteFile file(percorso);
    LeggiRecord(file, Formato::Variazione, righe);
}

Variazione LeggiVariazione(const std::filesystem::path& percorso, std::size_t riga) {
    File file(percorso);
    constexpr std::size_t passo = formato::kPassoVariazione;
    if (riga > static_cast<std::size_t>(std::numeric_limits<off_t>::max()) / passo)
        throw EInOutError("Read beyond end of file");
    std::array<char, passo> record{};
    const std::size_t letti = file.Leggi(record, static_cast<off_t>(riga * passo));
    if (letti < formato::kLunghezzaVariazione) throw EInOutError("Read beyond end of file");
    return Decifra<Variazione>(record, Formato::Variazione);
}

}  // namespace quadrix
