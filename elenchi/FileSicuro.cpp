// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/FileSicuro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "elenchi/Foglio.h"

namespace quadrix::elenchi {
namespace {

// Joins the `cosa` text to the system's message for the error number `errore` and always throws,
// so callers can pass a saved errno after later calls have changed it.
[[noreturn]] void Errore(const std::string& cosa, int errore) {
    throw ErroreFoglio(cosa + ": " + std::strerror(errore));
}

// The folder part of a path, for example "out/lista.csv" gives "out", "lista.csv" gives "." and
// "/lista.csv" gives "/".
std::string Cartella(const std::string& nome) {
    const auto barra = nome.rfind('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return nome.substr(0, barra);
}

// The part after the last slash, for example "out/lista.csv" gives "lista.csv"; a path ending in
// '/' gives an empty text.
std::string Base(const std::string& nome) {
    const auto barra = nome.rfind('/');
    return barra == std::string::npos ? nome : nome.substr(barra + 1);
}

}  // namespace

FileSicuro::FileSicuro(const std::string& nome, std::span<const std::string> ingressi)
    : nome_(nome) {
    if (nome.empty()) throw ErroreFoglio("manca il nome del file di uscita");
    struct stat uscita {};
    if (::stat(nome.c_str(), &uscita) == 0) {
        if (S_ISDIR(uscita.st_mode))
            throw ErroreFoglio("«" + nome + "» è una cartella: indicare il nome di un file");
        for (const std::string& ingresso : ingressi) {
            struct stat letto {};
            // Compares device and inode rather than text, so a different path to the same file is
            // still refused.
            if (::stat(ingresso.c_str(), &letto) == 0 && letto.st_dev == uscita.st_dev &&
                letto.st_ino == uscita.st_ino)
                throw ErroreFoglio("il file di uscita «" + nome +
                                   "» è l'elenco stesso che si legge: scegliere un altro nome");
        }
        struct stat collegamento {};
        // For a symbolic link, the resolved target becomes the name to replace, so the rename in
        // Commit overwrites the target and leaves the link in place; if realpath fails the link
        // itself is replaced.
        if (::lstat(nome.c_str(), &collegamento) == 0 && S_ISLNK(collegamento.st_mode)) {
            char vero[PATH_MAX];
            if (::realpath(nome.c_str(), vero) != nullptr) nome_ = vero;
        }
    } else if (!nome.empty() && nome.back() == '/') {
        throw ErroreFoglio("«" + nome + "» è una cartella: indicare il nome di un file");
    }

    // mkstemp would make the file 0600; O_EXCL with 0666 gives the umask its say.
    const std::string cartella = Cartella(nome_);
    // The temporary file is hidden in the same folder, for example "out/.lista.csv.k3x9a0qz.tmp",
    // so the rename in Commit never crosses filesystems.
    const std::string prefisso = cartella + "/." + Base(nome_) + ".";
    std::random_device fonte;
    std::uniform_int_distribution<int> cifra(0, 35);
    // Only a name clash (EEXIST) earns another try; any other error stops at once, and after 100
    // clashes errno is still EEXIST for the message.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        std::string prova = prefisso;
        for (int k = 0; k < 8; ++k) prova += "0123456789abcdefghijklmnopqrstuvwxyz"[cifra(fonte)];
        prova += ".tmp";
        fd_ = ::open(prova.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporaneo_ = std::move(prova);
            return;
        }
        if (errno != EEXIST) break;
    }
    Errore("impossibile creare il file di uscita nella cartella «" + cartella + "»", errno);
}

FileSicuro::~FileSicuro() {
    Chiudi();
    // Without Commit, the temporary file is removed and any existing output stays as it was.
    if (!confermato_ && !temporaneo_.empty()) ::unlink(temporaneo_.c_str());
}

void FileSicuro::Chiudi() noexcept {
    if (flusso_ != nullptr) {
        // After fdopen the stream owns the descriptor, so it must not also be closed with close.
        std::fclose(flusso_);  // closes fd_ as well
        flusso_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Wraps the descriptor in a stream on first use and keeps that stream; after Chiudi or Commit it
// returns nullptr.
std::FILE* FileSicuro::Flusso() {
    if (flusso_ == nullptr && fd_ >= 0) {
        flusso_ = ::fdopen(fd_, "w");
        if (flusso_ == nullptr) Errore("impossibile scrivere «" + nome_ + "»", errno);
    }
    return flusso_;
}

void FileSicuro::Commit() {
    if (confermato_ || fd_ < 0) throw ErroreFoglio("il file «" + nome_ + "» è già chiuso");
    const std::string cosa = "impossibile scrivere «" + nome_ + "»";
    if (flusso_ != nullptr && (std::fflush(flusso_) != 0 || std::ferror(flusso_) != 0)) {
        // ferror can be set by an earlier write whose errno has since been overwritten, so EIO
        // stands in when errno is 0.
        const int errore = errno != 0 ? errno : EIO;
        Chiudi();
        Errore(cosa, errore);
    }
    // The data reaches the disk before the rename, so the name never points at a partly written
    // file.
    if (::fsync(fd_) != 0) {
        const int errore = errno;
        Chiudi();
        Errore(cosa, errore);
    }
    int errore = 0;
    if (flusso_ != nullptr) {
        if (std::fclose(flusso_) != 0) errore = errno;
        flusso_ = nullptr;
    } else if (::close(fd_) != 0) {
        errore = errno;
    }
    fd_ = -1;
    // A close failure stops before the rename, leaving the old file untouched.
    if (errore != 0) Errore(cosa, errore);
    // On failure confermato_ stays false, so the destructor removes the temporary file.
    if (::rename(temporaneo_.c_str(), nome_.c_str()) != 0) Errore(cosa, errno);
    confermato_ = true;
    // The new name itself reaches the disk with its folder.
    const int cartella = ::open(Cartella(nome_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Errors in syncing the folder are ignored: the rename has already succeeded.
    if (cartella >= 0) {
        ::fsync(cartella);
        ::close(cartella);
    }
}

}  // namespace quadrix::elenchi
