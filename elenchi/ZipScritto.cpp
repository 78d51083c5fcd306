// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/ZipScritto.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "elenchi/Foglio.h"

namespace quadrix::elenchi {
namespace {

// Fast deflate: a sheet's XML is so repetitive that the fastest level already packs it
// about twentyfold, at several times the speed of the default level.
constexpr int kLivello = 1;

// Never returns: it always throws ErroreFoglio with the system's text for `errore`, so a caller
// may end a failing path with it.
[[noreturn]] void Errore(const std::string& nome, int errore) {
    throw ErroreFoglio("impossibile scrivere «" + nome + "»: " + std::strerror(errore));
}

// A file with no name in `cartella` (gone when closed), else in the system's temporary
// folder.
std::FILE* FileAnonimo(const std::string& cartella) {
    // O_TMPFILE makes a file with no name in the folder, mode 0600. When the open fails (the
    // folder is missing, or the system or file system lacks the flag), tmpfile() is tried instead.
    // A failed fdopen closes the descriptor and returns null without that fallback.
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
    // Negative window bits give raw deflate, with no zlib header or trailer. That lets the piece
    // sit inside a ZIP entry and be joined to other raw pieces.
    z_stream z{};
    if (deflateInit2(&z, kLivello, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ErroreFoglio("memoria insufficiente per scrivere il foglio");
    // The bound plus a little slack is enough for the single deflate call below to take all the
    // input and write all its output at once.
    std::string uscita(deflateBound(&z, static_cast<uLong>(dati.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.data()));
    z.avail_in = static_cast<uInt>(dati.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data());
    z.avail_out = static_cast<uInt>(uscita.size());
    const int esito = deflate(&z, fine);
    // total_out is read before deflateEnd, while the stream state is still valid.
    uscita.resize(z.total_out);
    deflateEnd(&z);
    // Z_FINISH is done only on Z_STREAM_END; a completed sync flush returns Z_OK.
    if (esito != (fine == Z_FINISH ? Z_STREAM_END : Z_OK))
        throw ErroreFoglio("errore interno nella compressione del foglio");
    return uscita;
}

unsigned long Crc(std::string_view dati) {
    return crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(dati.data()), dati.size());
}

// The entry time is local time. The month stays 0-11 as in struct tm, and the year is the full
// year.
zip_fileinfo Adesso() {
    zip_fileinfo info{};
    const std::time_t adesso = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&adesso, &t);
    info.tmz_date = {static_cast<uInt>(t.tm_sec),  static_cast<uInt>(t.tm_min),
                     static_cast<uInt>(t.tm_hour), static_cast<uInt>(t.tm_mday),
                     static_cast<uInt>(t.tm_mon),  static_cast<uInt>(t.tm_year + 1900)};
    return info;
}

}  // namespace

// For "out/a.ods" it returns "out/" with the slash kept, and for "a.ods" it returns ".".
std::string CartellaDi(const std::string& percorso) {
    const auto barra = percorso.rfind('/');
    return barra == std::string::npos ? "." : percorso.substr(0, barra + 1);
}

// The deflate state, and one output buffer of kBlocco bytes reused by every deflate round.
struct FlussoXml::Zlib {
    z_stream z{};
    std::vector<unsigned char> uscita = std::vector<unsigned char>(kBlocco);
};

// The file, the deflate state and the thread are set up in that order. Each failure undoes the
// earlier steps by hand, because a constructor that throws never reaches the destructor.
FlussoXml::FlussoXml(const std::string& cartella, std::string nome) : nome_(std::move(nome)) {
    file_ = FileAnonimo(cartella);
    if (file_ == nullptr) Errore(nome_, errno != 0 ? errno : EIO);
    zlib_ = new Zlib;
    if (deflateInit2(&zlib_->z, kLivello, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete zlib_;
        std::fclose(file_);
        throw ErroreFoglio("memoria insufficiente per scrivere il foglio");
    }
    crc_ = crc32(0, nullptr, 0);
    // Both buffers are reserved because Consegna swaps them. Each keeps its capacity, so a full
    // block seldom reallocates.
    xml_.reserve(kBlocco + 4096);
    consegnato_.reserve(kBlocco + 4096);
    try {
        // The worker starts last, once everything Lavora touches is ready.
        thread_ = std::thread(&FlussoXml::Lavora, this);
    } catch (const std::system_error&) {
        deflateEnd(&zlib_->z);
        delete zlib_;
        std::fclose(file_);
        throw ErroreFoglio("impossibile avviare la scrittura del foglio");
    }
}

// Reached without Termina, this stops the worker. A block already handed over is still compressed
// before Lavora returns.
FlussoXml::~FlussoXml() {
    if (thread_.joinable()) {
        {
            std::lock_guard blocco(mutex_);
            basta_ = true;
        }
        cambiato_.notify_all();
        thread_.join();
    }
    if (zlib_ != nullptr) {
        deflateEnd(&zlib_->z);
        delete zlib_;
    }
    if (file_ != nullptr) std::fclose(file_);
}

// The CRC and the raw count run over the uncompressed bytes. Deflate then runs in rounds of one
// buffer each. With `fine`, the sync flush leaves the stream byte-aligned and unfinished, so a
// separately compressed closing piece can follow it. On a write failure, only the first errno is
// stored, under the mutex shared with Attendi.
bool FlussoXml::Comprimi(const std::string& dati, bool fine) {
    z_stream& z = zlib_->z;
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(dati.data()), dati.size());
    grezzi_ += dati.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.data()));
    z.avail_in = static_cast<uInt>(dati.size());
    do {
        z.next_out = zlib_->uscita.data();
        z.avail_out = static_cast<uInt>(zlib_->uscita.size());
        deflate(&z, fine ? Z_SYNC_FLUSH : Z_NO_FLUSH);
        const std::size_t n = zlib_->uscita.size() - z.avail_out;
        if (n > 0 && std::fwrite(zlib_->uscita.data(), 1, n, file_) != n) {
            std::lock_guard blocco(mutex_);
            if (errore_ == 0) errore_ = errno != 0 ? errno : EIO;
            return false;
        }
    } while (z.avail_out == 0);
    return true;
}

// The worker compresses each block handed over by Consegna. It does this without the lock, so the
// caller can fill the other buffer at the same time. Clearing pronto_ then wakes Attendi. When
// basta_ is set and no block is pending, the worker returns.
void FlussoXml::Lavora() {
    std::unique_lock blocco(mutex_);
    for (;;) {
        cambiato_.wait(blocco, [this] { return pronto_ || basta_; });
        if (!pronto_) return;
        blocco.unlock();
        Comprimi(consegnato_, false);
        consegnato_.clear();
        blocco.lock();
        pronto_ = false;
        cambiato_.notify_all();
    }
}

// Blocks until the worker has finished the previous block, then raises any write error it
// recorded.
void FlussoXml::Attendi(std::unique_lock<std::mutex>& blocco) {
    cambiato_.wait(blocco, [this] { return !pronto_; });
    if (errore_ != 0) Errore(nome_, errore_);
}

// Double buffering: the swap gives the worker the full buffer and returns the emptied one. Only
// one block is ever in flight.
void FlussoXml::Consegna() {
    {
        std::unique_lock blocco(mutex_);
        Attendi(blocco);
        consegnato_.swap(xml_);
        pronto_ = true;
    }
    cambiato_.notify_all();
}

// Must come before the file is read. It waits for the last block and stops the worker, then
// compresses the rest on this thread. It frees the deflate state and rewinds the file so reading
// starts at its first compressed byte.
void FlussoXml::Termina() {
    {
        std::unique_lock blocco(mutex_);
        Attendi(blocco);
        basta_ = true;
    }
    cambiato_.notify_all();
    thread_.join();
    // The thread is gone: the rest is compressed here.
    if (!Comprimi(xml_, true)) Errore(nome_, errore_);
    xml_.clear();
    deflateEnd(&zlib_->z);
    delete zlib_;
    zlib_ = nullptr;
    if (std::fflush(file_) != 0) Errore(nome_, errno);
    std::rewind(file_);
}

ZipInScrittura::ZipInScrittura(const std::string& percorso, std::string nome)
    : nome_(std::move(nome)) {
    // errno is cleared so a failure that sets no errno reports EIO instead of a stale value.
    errno = 0;
    zip_ = zipOpen64(percorso.c_str(), APPEND_STATUS_CREATE);
    if (zip_ == nullptr) Errore();
}

// Closes the archive only when Chiudi did not.
ZipInScrittura::~ZipInScrittura() {
    if (zip_ != nullptr) zipClose(static_cast<zipFile>(zip_), nullptr);
}

void ZipInScrittura::Errore() const {
    elenchi::Errore(nome_, errno != 0 ? errno : EIO);
}

// With `comprimi` false, the entry is stored uncompressed (method 0). The || chain stops at the
// first step that fails.
void ZipInScrittura::Voce(const char* nome, std::string_view dati, bool comprimi) {
    const zip_fileinfo info = Adesso();
    auto* zip = static_cast<zipFile>(zip_);
    if (zipOpenNewFileInZip(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr,
                            comprimi ? Z_DEFLATED : 0,
                            comprimi ? Z_DEFAULT_COMPRESSION : 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, dati.data(), static_cast<unsigned>(dati.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        Errore();
}

// The entry is opened raw (the 1 argument), so minizip writes the three deflate pieces as given.
// The uncompressed size and CRC are passed at close, since minizip cannot compute them over raw
// data. The CRC is combined piece by piece, each step taking the byte length of the piece added.
// For example, crc(inizio) is combined with the rows' CRC over Grezzi() bytes, then with crc(fine)
// over fine.size().
void ZipInScrittura::VoceComposta(const char* nome, std::string_view inizio, FlussoXml& righe,
                                  std::string_view fine) {
    const std::string inizioZ = Comprimi(inizio, Z_SYNC_FLUSH);
    const std::string fineZ = Comprimi(fine, Z_FINISH);
    uLong crc = Crc(inizio);
    crc = crc32_combine64(crc, righe.Crc(), static_cast<z_off64_t>(righe.Grezzi()));
    crc = crc32_combine64(crc, Crc(fine), static_cast<z_off64_t>(fine.size()));
    const std::uint64_t totale = inizio.size() + righe.Grezzi() + fine.size();

    const zip_fileinfo info = Adesso();
    auto* zip = static_cast<zipFile>(zip_);
    // Sizes that reach 0xFFFFFFFF do not fit the 32-bit ZIP fields, so the entry needs Zip64.
    const int zip64 = totale >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip2_64(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                kLivello, 1, zip64) != ZIP_OK)
        Errore();
    auto scrivi = [&](const void* dati, std::size_t n) {
        if (zipWriteInFileInZip(zip, dati, static_cast<unsigned>(n)) != ZIP_OK) Errore();
    };
    scrivi(inizioZ.data(), inizioZ.size());
    // The rows file is copied in 1 MiB blocks. A short read ends the loop, and ferror tells a read
    // error apart from the end of the file.
    std::vector<char> blocco(1 << 20);
    for (;;) {
        const std::size_t n = std::fread(blocco.data(), 1, blocco.size(), righe.File());
        if (n > 0) scrivi(blocco.data(), n);
        if (n < blocco.size()) {
            if (std::ferror(righe.File())) Errore();
            break;
        }
    }
    scrivi(fineZ.data(), fineZ.size());
    if (zipCloseFileInZipRaw64(zip, totale, crc) != ZIP_OK) Errore();
}

// zip_ is cleared first so the destructor never closes the archive a second time, even when
// zipClose fails.
void ZipInScrittura::Chiudi() {
    auto* zip = static_cast<zipFile>(zip_);
    zip_ = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK) Errore();
}

}  // namespace quadrix::elenchi
