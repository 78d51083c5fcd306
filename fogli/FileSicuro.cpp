// SPDX-License-Identifier: EUPL-1.2
#include "fogli/FileSicuro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "base/ErroriSistema.h"
#include "fogli/Foglio.h"

namespace quadrix::fogli {
namespace {

// Appends the system's text for the errno value `errore` to `cosa` and throws it as ErroreFoglio.
[[noreturn]] void Errore(const std::string& cosa, int errore) {
    throw ErroreFoglio(cosa + ": " + TestoErrore(errore));
}

// Last path component: "out/r.csv" gives "r.csv", and a name with no '/' comes back whole.
std::string Base(const std::string& nome) {
    const auto barra = nome.rfind('/');
    return barra == std::string::npos ? nome : nome.substr(barra + 1);
}

}  // namespace

void ErroreGiaChiuso(const std::string& nome) {
    throw ErroreFoglio("il file «" + nome + "» è già chiuso");
}

// Two stat results are one file when device and inode both match, whatever paths reached them.
bool StessoFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool StessoFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // stat follows links, and if either call fails the && stops with false.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && StessoFile(sa, sb);
}

FileSicuro::FileSicuro(const std::string& nome, std::span<const std::string> ingressi)
    : m_nome(nome) {
    if (nome.empty()) throw ErroreFoglio("manca il nome del file di uscita");
    struct stat uscita {};
    // The folder and same-file checks run only when the output already exists; a missing name only
    // gets the trailing-slash test.
    if (::stat(nome.c_str(), &uscita) == 0) {
        if (S_ISDIR(uscita.st_mode))
            throw ErroreFoglio("«" + nome + "» è una cartella: indicare il nome di un file");
        for (const std::string& ingresso : ingressi) {
            struct stat letto {};
            // An input that cannot be stat'ed is skipped, not reported.
            if (::stat(ingresso.c_str(), &letto) == 0 && StessoFile(letto, uscita))
                throw ErroreFoglio("il file di uscita «" + nome +
                                   "» è l'elenco stesso che si legge: scegliere un altro nome");
        }
        struct stat collegamento {};
        // lstat sees the link itself; realpath then swaps m_nome for the target, so Cartella() and
        // the rename work in the target's folder and the link is kept. If realpath fails, m_nome
        // stays as given.
        if (::lstat(nome.c_str(), &collegamento) == 0 && S_ISLNK(collegamento.st_mode)) {
            char vero[PATH_MAX];
            if (::realpath(nome.c_str(), vero) != nullptr) m_nome = vero;
        }
    } else if (!nome.empty() && nome.back() == '/') {
        throw ErroreFoglio("«" + nome + "» è una cartella: indicare il nome di un file");
    }

    // mkstemp would make the file 0600; O_EXCL with 0666 gives the umask its say.
    const std::string cartella = Cartella();
    // "dati/r.csv" gives the prefix "dati/.r.csv.", and names such as "dati/.r.csv.k3x9a0qz.tmp".
    // The file sits beside the final name so the later rename stays in one folder.
    const std::string prefisso = cartella + "/." + Base(m_nome) + ".";
    std::random_device fonte;
    std::uniform_int_distribution<int> cifra(0, 35);
    // Up to 100 random names. O_EXCL fails with EEXIST on a taken name, which is retried; any
    // other error leaves the loop at once.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        std::string prova = prefisso;
        for (int k = 0; k < 8; ++k) prova += "0123456789abcdefghijklmnopqrstuvwxyz"[cifra(fonte)];
        prova += ".tmp";
        m_fd = ::open(prova.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporaneo = std::move(prova);
            return;
        }
        if (errno != EEXIST) break;
    }
    // errno comes from the last open: EEXIST after 100 collisions, otherwise the error that broke
    // the loop.
    Errore("impossibile creare il file di uscita nella cartella «" + cartella + "»", errno);
}

FileSicuro::~FileSicuro() {
    Chiudi();
    // Without a successful Commit the temporary file is unlinked, so nothing appears under the
    // name.
    if (!m_confermato && !m_temporaneo.empty()) ::unlink(m_temporaneo.c_str());
}

void FileSicuro::Chiudi() noexcept {
    if (m_flusso != nullptr) {
        std::fclose(m_flusso);  // closes m_fd as well
        m_flusso = nullptr;
        // fclose already closed the descriptor, so m_fd is cleared rather than closed a second
        // time.
        m_fd = -1;
    } else if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// "/r.csv" gives "/", "r.csv" gives ".", and "a/b/r.csv" gives "a/b".
std::string FileSicuro::Cartella() const {
    const auto barra = m_nome.rfind('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return m_nome.substr(0, barra);
}

std::FILE* FileSicuro::Flusso() {
    if (m_flusso == nullptr && m_fd >= 0) {
        // The stream takes over m_fd; from then on Chiudi and Commit close through the stream.
        m_flusso = ::fdopen(m_fd, "w");
        if (m_flusso == nullptr) Errore("impossibile scrivere «" + m_nome + "»", errno);
    }
    return m_flusso;
}

void FileSicuro::Commit() {
    // A second Commit, or one after a failure has closed the descriptor, throws ErroreGiaChiuso.
    if (m_confermato || m_fd < 0) ErroreGiaChiuso(m_nome);
    const std::string cosa = "impossibile scrivere «" + m_nome + "»";
    if (m_flusso != nullptr && (std::fflush(m_flusso) != 0 || std::ferror(m_flusso) != 0)) {
        // ferror can report an earlier write failure with errno left at 0; EIO is reported then.
        const int errore = errno != 0 ? errno : EIO;
        // Closed before throwing; m_confermato stays false, so the destructor removes the
        // temporary file.
        Chiudi();
        Errore(cosa, errore);
    }
    if (::fsync(m_fd) != 0) {
        const int errore = errno;
        Chiudi();
        Errore(cosa, errore);
    }
    // The descriptor is closed before the rename because close can report a delayed write error.
    // In that case the rename is skipped.
    int errore = 0;
    if (m_flusso != nullptr) {
        if (std::fclose(m_flusso) != 0) errore = errno;
        m_flusso = nullptr;
    } else if (::close(m_fd) != 0) {
        errore = errno;
    }
    m_fd = -1;
    if (errore != 0) Errore(cosa, errore);
    // rename swaps the name in one step, so readers see either the old content or the new. On
    // failure m_confermato stays false and the destructor deletes the temporary file.
    if (::rename(m_temporaneo.c_str(), m_nome.c_str()) != 0) Errore(cosa, errno);
    // Set before the folder fsync, whose result is ignored: the file is already in place.
    m_confermato = true;
    // The new name itself reaches the disk with its folder.
    const int cartella = ::open(Cartella().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cartella >= 0) {
        ::fsync(cartella);
        ::close(cartella);
    }
}

}  // namespace quadrix::fogli
