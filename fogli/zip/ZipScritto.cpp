// SPDX-License-Identifier: EUPL-1.2
#include "fogli/zip/ZipScritto.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "base/ErroriSistema.h"
#include "fogli/Foglio.h"

namespace quadrix::fogli {
namespace {

// Fast deflate: a sheet's XML is so repetitive that the fastest level already packs it
// about twentyfold, at several times the speed of the default level. The rows, nearly all
// of a sheet, are deflated by ISA-L's igzip at its level 1, several times faster again
// than zlib's fastest level for about the same size; the small pieces around them by zlib.
constexpr int kLivello = 1;

// Write errors name the output file and add the text TestoErrore gives for the system error code.
[[noreturn]] void Errore(const std::string& nome, int errore) {
    throw ErroreFoglio("impossibile scrivere «" + nome + "»: " + TestoErrore(errore));
}

// A file with no name in `cartella` (gone when closed), else in the system's temporary
// folder.
std::FILE* FileAnonimo(const std::string& cartella) {
    // O_TMPFILE on a folder makes a file with no name there, gone when closed. When the open is
    // refused, std::tmpfile is used instead; if fdopen fails, the descriptor is closed and null is
    // returned with no fallback.
    const int fd = ::open(cartella.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::FILE* f = ::fdopen(fd, "w+b");
        if (f == nullptr) ::close(fd);
        return f;
    }
    return std::tmpfile();
}

// Deflates a whole piece on its own: `fine` is Z_SYNC_FLUSH for a piece that others
// follow, Z_FINISH for the last one.
std::string Comprimi(std::string_view dati, int fine) {
    // Window bits of -15 give raw deflate with no zlib header or trailer, so the piece can be
    // joined into a ZIP entry's stream.
    z_stream z{};
    if (deflateInit2(&z, kLivello, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ErroreFoglio("memoria insufficiente per scrivere il foglio");
    // deflateBound covers the whole input in one call, and the 64 extra bytes leave room for the
    // empty stored block a sync flush adds, so a single deflate call is enough.
    std::string uscita(deflateBound(&z, static_cast<uLong>(dati.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.data()));
    z.avail_in = static_cast<uInt>(dati.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data());
    z.avail_out = static_cast<uInt>(uscita.size());
    const int esito = deflate(&z, fine);
    uscita.resize(z.total_out);
    deflateEnd(&z);
    // Z_FINISH must end the stream, while a sync flush leaves it open and reports Z_OK; any other
    // result, such as the output room running out, counts as an internal error.
    if (esito != (fine == Z_FINISH ? Z_STREAM_END : Z_OK))
        throw ErroreFoglio("errore interno nella compressione del foglio");
    return uscita;
}

unsigned long Crc(std::string_view dati) {
    // crc32(0, nullptr, 0) gives zlib's starting value for the CRC.
    return crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(dati.data()), dati.size());
}

zip_fileinfo Adesso() {
    zip_fileinfo info{};
    const std::time_t adesso = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&adesso, &t);
    // The local time is given as minizip's tm_zip: tm_mon stays 0-based and the year is made a
    // full one.
    info.tmz_date = {static_cast<uInt>(t.tm_sec),  static_cast<uInt>(t.tm_min),
                     static_cast<uInt>(t.tm_hour), static_cast<uInt>(t.tm_mday),
                     static_cast<uInt>(t.tm_mon),  static_cast<uInt>(t.tm_year + 1900)};
    return info;
}

}  // namespace

struct FlussoXml::Deflate {
    isal_zstream z{};
    // The level buffer is sized to what igzip's level 1 needs by default; the output buffer takes
    // one kBlocco per round.
    std::vector<std::uint8_t> livello = std::vector<std::uint8_t>(ISAL_DEF_LVL1_DEFAULT);
    std::vector<std::uint8_t> uscita = std::vector<std::uint8_t>(kBlocco);

    Deflate() {
        isal_deflate_init(&z);
        z.level = 1;
        z.level_buf = livello.data();
        z.level_buf_size = static_cast<std::uint32_t>(livello.size());
        // IGZIP_DEFLATE produces raw deflate, the same form as the zlib pieces made with window
        // bits -15, so the streams can be joined.
        z.gzip_flag = IGZIP_DEFLATE;
    }
};

FlussoXml::FlussoXml(const std::string& cartella, std::string nome) : m_nome(std::move(nome)) {
    m_file = FileAnonimo(cartella);
    if (m_file == nullptr) Errore(m_nome, errno != 0 ? errno : EIO);
    m_deflate = new Deflate;
    // Both buffers are reserved past kBlocco because Avanti hands a block over only after a row
    // pushes m_xml to at least kBlocco. Swapping them back and forth keeps both capacities.
    m_xml.reserve(kBlocco + 4096);
    m_consegnato.reserve(kBlocco + 4096);
    // If the thread cannot start, the destructor will not run, so the file and the state are freed
    // here.
    try {
        m_thread = std::thread(&FlussoXml::Lavora, this);
    } catch (const std::system_error&) {
        delete m_deflate;
        std::fclose(m_file);
        throw ErroreFoglio("impossibile avviare la scrittura del foglio");
    }
}

FlussoXml::~FlussoXml() {
    // A joinable thread means Termina was not reached. Setting m_basta lets Lavora finish any
    // block still handed over, then return.
    if (m_thread.joinable()) {
        {
            std::lock_guard blocco(m_mutex);
            m_basta = true;
        }
        m_cambiato.notify_all();
        m_thread.join();
    }
    delete m_deflate;
    if (m_file != nullptr) std::fclose(m_file);
}

// This runs on the worker for handed-over blocks, and on the caller's thread only after the join
// in Termina. Attendi keeps the two from overlapping, so m_crc, m_grezzi and the deflate state
// need no lock.
bool FlussoXml::Comprimi(const std::string& dati, bool fine) {
    isal_zstream& z = m_deflate->z;
    const auto* byte = reinterpret_cast<const std::uint8_t*>(dati.data());
    // The CRC and the count cover the raw XML before compression; VoceComposta combines them with
    // the other pieces.
    m_crc = crc32_gzip_refl(m_crc, byte, dati.size());
    m_grezzi += dati.size();
    z.next_in = const_cast<std::uint8_t*>(byte);
    z.avail_in = static_cast<std::uint32_t>(dati.size());
    // A sync flush at the end leaves the stream byte-aligned and open for the end piece.
    z.flush = fine ? SYNC_FLUSH : NO_FLUSH;
    // A full output buffer means isal_deflate may have more to give, so it runs again. A partly
    // filled one means the input is consumed and any flush is done.
    do {
        z.next_out = m_deflate->uscita.data();
        z.avail_out = static_cast<std::uint32_t>(m_deflate->uscita.size());
        if (isal_deflate(&z) != COMP_OK) {
            std::lock_guard blocco(m_mutex);
            // Only the first error is kept. Lavora ignores the return value, so the error surfaces
            // at the next Attendi.
            if (m_errore == 0) m_errore = ENOMEM;
            return false;
        }
        const std::size_t n = m_deflate->uscita.size() - z.avail_out;
        if (n > 0 && std::fwrite(m_deflate->uscita.data(), 1, n, m_file) != n) {
            std::lock_guard blocco(m_mutex);
            if (m_errore == 0) m_errore = errno != 0 ? errno : EIO;
            return false;
        }
    } while (z.avail_out == 0);
    return true;
}

void FlussoXml::Lavora() {
    std::unique_lock blocco(m_mutex);
    for (;;) {
        // The thread returns only when m_basta is set and no block is pending, so a block handed
        // over before the stop is still compressed.
        m_cambiato.wait(blocco, [this] { return m_pronto || m_basta; });
        if (!m_pronto) return;
        // The lock is released while compressing so the producer can keep filling m_xml;
        // m_consegnato is used here only while m_pronto is true.
        blocco.unlock();
        Comprimi(m_consegnato, false);
        // clear keeps the capacity, and the swap in Consegna gives it back to m_xml.
        m_consegnato.clear();
        blocco.lock();
        m_pronto = false;
        m_cambiato.notify_all();
    }
}

void FlussoXml::Attendi(std::unique_lock<std::mutex>& blocco) {
    m_cambiato.wait(blocco, [this] { return !m_pronto; });
    if (m_errore != 0) Errore(m_nome, m_errore);
}

void FlussoXml::Consegna() {
    {
        std::unique_lock blocco(m_mutex);
        Attendi(blocco);
        // For example, a row takes m_xml to 262,300 bytes and Avanti calls here. The emptied
        // m_consegnato becomes m_xml, and the full block goes to the worker.
        m_consegnato.swap(m_xml);
        m_pronto = true;
    }
    m_cambiato.notify_all();
}

void FlussoXml::Termina() {
    {
        std::unique_lock blocco(m_mutex);
        Attendi(blocco);
        // After Attendi no block is pending, so Lavora returns at once.
        m_basta = true;
    }
    m_cambiato.notify_all();
    m_thread.join();
    // The thread is gone: the rest is compressed here.
    if (!Comprimi(m_xml, true)) Errore(m_nome, m_errore);
    m_xml.clear();
    delete m_deflate;
    // Nulling the pointer makes the destructor's delete do nothing.
    m_deflate = nullptr;
    if (std::fflush(m_file) != 0) Errore(m_nome, errno);
    // The file is rewound so VoceComposta reads the compressed rows from the start.
    std::rewind(m_file);
}

ZipInScrittura::ZipInScrittura(const std::string& percorso, std::string nome)
    : m_nome(std::move(nome)) {
    // errno is cleared so Errore can tell a system error from a minizip failure that sets none,
    // which then reads as EIO.
    errno = 0;
    m_zip = zipOpen64(percorso.c_str(), APPEND_STATUS_CREATE);
    if (m_zip == nullptr) Errore();
}

ZipInScrittura::~ZipInScrittura() {
    // This runs only when Chiudi was not called, since Chiudi nulls m_zip; the result is ignored.
    if (m_zip != nullptr) zipClose(static_cast<zipFile>(m_zip), nullptr);
}

void ZipInScrittura::Errore() const {
    fogli::Errore(m_nome, errno != 0 ? errno : EIO);
}

void ZipInScrittura::Voce(const char* nome, std::string_view dati, bool comprimi) {
    const zip_fileinfo info = Adesso();
    auto* zip = static_cast<zipFile>(m_zip);
    // A stored entry is written with method 0 and level 0. Compressed entries use zlib's default
    // level, as they are written whole from memory.
    if (zipOpenNewFileInZip(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr,
                            comprimi ? Z_DEFLATED : 0,
                            comprimi ? Z_DEFAULT_COMPRESSION : 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, dati.data(), static_cast<unsigned>(dati.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        Errore();
}

void ZipInScrittura::VoceComposta(const char* nome, std::string_view inizio, FlussoXml& righe,
                                  std::string_view fine) {
    // The start ends on a sync flush, the rows ended on one in Termina, and the end piece finishes
    // the stream, so the three in order form one deflate stream.
    const std::string inizioZ = Comprimi(inizio, Z_SYNC_FLUSH);
    const std::string fineZ = Comprimi(fine, Z_FINISH);
    uLong crc = Crc(inizio);
    // crc32_combine64 takes the CRC of A, the CRC of B and B's length, and gives the CRC of A
    // followed by B without rereading either.
    crc = crc32_combine64(crc, righe.Crc(), static_cast<z_off64_t>(righe.Grezzi()));
    crc = crc32_combine64(crc, Crc(fine), static_cast<z_off64_t>(fine.size()));
    const std::uint64_t totale = inizio.size() + righe.Grezzi() + fine.size();

    const zip_fileinfo info = Adesso();
    auto* zip = static_cast<zipFile>(m_zip);
    // Sizes of 0xFFFFFFFF or more need zip64 fields in the entry.
    const int zip64 = totale >= 0xFFFFFFFFu ? 1 : 0;
    // With raw set to 1, minizip writes the given bytes unchanged and only records Z_DEFLATED and
    // the level in the header; zipCloseFileInZipRaw64 then supplies the size and the CRC.
    if (zipOpenNewFileInZip2_64(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                kLivello, 1, zip64) != ZIP_OK)
        Errore();
    auto scrivi = [&](const void* dati, std::size_t n) {
        if (zipWriteInFileInZip(zip, dati, static_cast<unsigned>(n)) != ZIP_OK) Errore();
    };
    scrivi(inizioZ.data(), inizioZ.size());
    std::vector<char> blocco(1 << 20);
    for (;;) {
        const std::size_t n = std::fread(blocco.data(), 1, blocco.size(), righe.File());
        if (n > 0) scrivi(blocco.data(), n);
        // A short read means either the end of the file or an error, and ferror tells them apart.
        if (n < blocco.size()) {
            if (std::ferror(righe.File())) Errore();
            break;
        }
    }
    scrivi(fineZ.data(), fineZ.size());
    if (zipCloseFileInZipRaw64(zip, totale, crc) != ZIP_OK) Errore();
}

void ZipInScrittura::Chiudi() {
    auto* zip = static_cast<zipFile>(m_zip);
    // m_zip is nulled first so the destructor does not close the archive again, even when zipClose
    // fails.
    m_zip = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK) Errore();
}

}  // namespace quadrix::fogli
