// SPDX-License-Identifier: EUPL-1.2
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
#include "places/Manifesto.h"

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

// The failure of a file that is there but damaged: "file danneggiato o incompleto: ",
// then `nome` and what is wrong.
EInOutError Danneggiato(std::string_view nome, std::string_view motivo) {
    return EInOutError("file danneggiato o incompleto: " + std::string(nome), std::string(motivo));
}

// The manifest is a few lines; a larger file is not one.
constexpr std::size_t kDimensioneMassimaManifesto = 4096;

// What the manifest in the folder of `percorso` says of it: nothing when the folder has
// no manifest or the manifest does not name the file. A manifest that is there but cannot
// be read or is damaged raises EInOutError naming it.
std::optional<VoceManifesto> VoceDelManifesto(const std::filesystem::path& percorso) {
    const std::filesystem::path percorsoManifesto =
        percorso.parent_path() / formato::kFileManifesto;
    std::string testo(kDimensioneMassimaManifesto + 1, '\0');
    try {
        File file(percorsoManifesto);
        testo.resize(file.Leggi(testo));
    } catch (const EInOutError& e) {
        if (e.ErrorCode() == ENOENT) return std::nullopt;
        throw EInOutError(std::string(formato::kFileManifesto) + ": " + e.Message(), e.ErrorCode());
    }
    if (testo.size() > kDimensioneMassimaManifesto)
        throw Danneggiato(formato::kFileManifesto, "troppo grande per un manifesto");
    std::string difetto;
    const auto manifesto = LeggiManifesto(testo, &difetto);
    if (!manifesto) throw Danneggiato(formato::kFileManifesto, "(" + difetto + ")");
    const VoceManifesto* voce = manifesto->Voce(percorso.filename().string());
    if (!voce) return std::nullopt;
    return *voce;
}

// A data file read whole by a loader, checked against the manifest of its folder: its
// size when it is opened, the CRC-32 of every byte read when the loader is done.
class FileVerificato final : public Sorgente {
public:
    explicit FileVerificato(const std::filesystem::path& percorso)
        : m_file(percorso),
          m_nome(percorso.filename().string()),
          m_voce(VoceDelManifesto(percorso)) {
        if (m_voce && m_file.Dimensione() != m_voce->Byte)
            throw DimensioneSbagliata(m_file.Dimensione());
    }

    std::size_t Leggi(std::span<char> blocco) override {
        const std::size_t n = m_file.Leggi(blocco);
        if (m_voce) m_crc = Crc32({blocco.data(), n}, m_crc);
        m_letti += n;
        return n;
    }
    std::size_t ByteAttesi() const override { return m_file.Dimensione(); }
    std::string Nome() const override { return m_nome; }

    // Raises the failure of a damaged file when the bytes read are not those the manifest
    // names; to be called once the loader has read to the end.
    void Conferma() const {
        if (!m_voce) return;
        if (m_letti != m_voce->Byte) throw DimensioneSbagliata(m_letti);
        if (m_crc != m_voce->Crc)
            throw Danneggiato(m_nome, "non ha la somma di controllo (CRC-32) indicata in " +
                                          std::string(formato::kFileManifesto));
    }

private:
    EInOutError DimensioneSbagliata(std::uint64_t byte) const {
        return Danneggiato(m_nome, "ha " + std::to_string(byte) + " byte, " +
                                       std::string(formato::kFileManifesto) + " ne indica " +
                                       std::to_string(m_voce->Byte));
    }

    File m_file;
    std::string m_nome;
    std::optional<VoceManifesto> m_voce;
    std::uint32_t m_crc = 0;
    std::uint64_t m_letti = 0;
};

// Empties `tabella` when the file turns out damaged: no answer comes from such a file.
template <typename Tabella>
void Conferma(const FileVerificato& file, Tabella& tabella) {
    try {
        file.Conferma();
    } catch (...) {
        tabella = Tabella();
        throw;
    }
}

// What is wrong with the shape of a file of `n` bytes of format `f` read whole: it is
// empty, or it ends inside the data bytes of a record (the terminator of the last record
// may be missing, whole or in part).
std::optional<std::string> DifettoStruttura(std::size_t n, Formato f) {
    if (n == 0) return "non ha alcun record";
    const std::size_t resto = n % formato::Passo(f);
    if (resto != 0 && resto < formato::Lunghezza(f))
        return "finisce dentro il record " + std::to_string(n / formato::Passo(f) + 1) + " (" +
               std::to_string(n) + " byte)";
    return std::nullopt;
}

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
// to `riceve`, and returns the number of bytes read. An EInOutError from the source comes
// after the records of the earlier blocks.
template <typename Record, typename Riceve>
std::size_t PerOgniRecord(Sorgente& sorgente, Formato f, Riceve&& riceve) {
    const std::size_t passo = formato::Passo(f);
    std::vector<char> blocco(passo * formato::kRecordPerBlocco);
    std::size_t letti = 0;
    std::size_t totale = 0;
    do {
        letti = sorgente.Leggi(blocco);
        totale += letti;
        for (std::size_t inizio = 0; inizio + formato::kLarghezzaTerminatore <= letti;
             inizio += passo) {
            const std::size_t presenti = std::min(formato::Lunghezza(f), letti - inizio);
            riceve(Decifra<Record>({blocco.data() + inizio, presenti}, f));
        }
    } while (letti == blocco.size());
    return totale;
}

// Appends every record read to `righe`; an EInOutError from the source leaves the records
// of the earlier blocks in it. A file empty or ending inside a record raises the failure
// of a damaged file, with `righe` emptied.
template <typename Record>
void LeggiRecord(Sorgente& sorgente, Formato f, std::vector<Record>& righe) {
    righe.reserve(sorgente.ByteAttesi() / formato::Passo(f) + 1);
    const std::size_t n =
        PerOgniRecord<Record>(sorgente, f, [&righe](const Record& r) { righe.push_back(r); });
    if (const auto difetto = DifettoStruttura(n, f)) {
        righe.clear();
        throw Danneggiato(sorgente.Nome(), *difetto);
    }
}

// Loads an optional file with `carica` (Sorgente&, Tabella&), checked against the manifest:
// false, with `tabella` empty, when the file or its folder is missing.
template <typename Tabella, typename CaricaDa>
bool CaricaSePresente(const std::filesystem::path& percorso, Tabella& tabella, CaricaDa carica) {
    tabella = Tabella();
    std::optional<FileVerificato> file;
    try {
        // The file is opened before its manifest is read, and a missing manifest is no
        // failure: "File not found" here is about the file itself.
        file.emplace(percorso);
    } catch (const EInOutError& e) {
        if (e.ErrorCode() == ENOENT || e.ErrorCode() == ENOTDIR) return false;
        throw;
    }
    carica(*file, tabella);
    Conferma(*file, tabella);
    return true;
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
    FileVerificato file(percorso);
    CaricaLocalita(file, tabella);
    Conferma(file, tabella);
}

void CaricaAggregazioni(Sorgente& sorgente, TabellaAggregazioni& tabella) {
    Carica<Aggregazione>(sorgente, Formato::Aggregazione, tabella);
}

void CaricaAggregazioni(const std::filesystem::path& percorso, TabellaAggregazioni& tabella) {
    tabella = TabellaAggregazioni();
    FileVerificato file(percorso);
    CaricaAggregazioni(file, tabella);
    Conferma(file, tabella);
}

void CaricaValidita(Sorgente& sorgente, TabellaValidita& tabella) {
    // Straight into the table's two columns, with no list of records in between.
    const std::size_t attesi = sorgente.ByteAttesi() / formato::kPassoValidita + 1;
    std::vector<std::uint32_t> righe;
    std::vector<Periodo> periodi;
    righe.reserve(attesi);
    periodi.reserve(attesi);
    std::size_t n = 0;
    try {
        n = PerOgniRecord<RecordValidita>(sorgente, Formato::Validita,
                                          [&](const RecordValidita& r) {
                                              righe.push_back(r.Riga());
                                              periodi.push_back({r.Dal(), r.Al()});
                                          });
    } catch (...) {
        tabella = TabellaValidita(std::move(righe), std::move(periodi));
        throw;
    }
    if (const auto difetto = DifettoStruttura(n, Formato::Validita)) {
        tabella = TabellaValidita();
        throw Danneggiato(sorgente.Nome(), *difetto);
    }
    tabella = TabellaValidita(std::move(righe), std::move(periodi));
}

void CaricaValidita(const std::filesystem::path& percorso, TabellaValidita& tabella) {
    tabella = TabellaValidita();
    FileVerificato file(percorso);
    CaricaValidita(file, tabella);
    Conferma(file, tabella);
}

bool CaricaValiditaSePresente(const std::filesystem::path& percorso, TabellaValidita& tabella) {
    return CaricaSePresente(percorso, tabella,
                            [](Sorgente& s, TabellaValidita& t) { CaricaValidita(s, t); });
}

void CaricaAlias(Sorgente& sorgente, TabellaAlias& tabella) {
    Carica<RecordAlias>(sorgente, Formato::Alias, tabella);
}

void CaricaAlias(const std::filesystem::path& percorso, TabellaAlias& tabella) {
    tabella = TabellaAlias();
    FileVerificato file(percorso);
    CaricaAlias(file, tabella);
    Conferma(file, tabella);
}

bool CaricaAliasSePresente(const std::filesystem::path& percorso, TabellaAlias& tabella) {
    return CaricaSePresente(percorso, tabella,
                            [](Sorgente& s, TabellaAlias& t) { CaricaAlias(s, t); });
}

void CaricaVariazioni(const std::filesystem::path& percorso, std::vector<Variazione>& righe) {
    righe.clear();
    FileVerificato file(percorso);
    LeggiRecord(file, Formato::Variazione, righe);
    try {
        file.Conferma();
    } catch (...) {
        righe.clear();
        throw;
    }
}

void VerificaFile(const std::filesystem::path& percorso, Formato f) {
    FileVerificato file(percorso);
    std::vector<char> blocco(formato::Passo(f) * formato::kRecordPerBlocco);
    std::size_t n = 0;
    std::size_t letti = 0;
    do {
        letti = file.Leggi(blocco);
        n += letti;
    } while (letti == blocco.size());
    if (const auto difetto = DifettoStruttura(n, f)) throw Danneggiato(file.Nome(), *difetto);
    file.Conferma();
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
