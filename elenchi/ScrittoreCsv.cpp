// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/ScrittoreCsv.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "elenchi/RecordCsv.h"

namespace quadrix::elenchi {

namespace {

// The path is prefixed only when there is one. The writer built over a caller's FILE* has an empty
// path, so its errors carry just the message.
[[noreturn]] void ErroreScrittura(const std::filesystem::path& nome, int errore) {
    throw ErroreFoglio((nome.empty() ? std::string() : nome.string() + ": ") +
                       "Errore di scrittura: " + std::strerror(errore));
}

// Rows gather in memory up to this size between writes.
constexpr std::size_t kDaScrivere = 1 << 18;

}  // namespace

// Rows go to a hidden temporary beside the target, named ".name.XXXXXX". Chiudi renames it over
// the path only after a successful flush, fsync and close, so until then any existing target is
// left as it was.
ScrittoreCsv::ScrittoreCsv(const std::filesystem::path& percorso, DialettoCsv dialetto)
    : m_proprio(true), m_percorso(percorso), m_dialetto(dialetto) {
    const std::filesystem::path cartella =
        percorso.has_parent_path() ? percorso.parent_path() : std::filesystem::path(".");
    std::string nascosto(1, '.');
    nascosto.append(percorso.filename().string()).append(".XXXXXX");
    std::string modello = (cartella / nascosto).string();
    const int fd = mkstemp(modello.data());
    if (fd < 0) ErroreScrittura(percorso, errno);
    // mkstemp makes the file for its owner alone; the result gets a new file's mode.
    const mode_t maschera = umask(0);
    umask(maschera);
    fchmod(fd, 0666 & ~maschera);
    m_temporaneo = modello;
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int errore = errno;
        close(fd);
        std::filesystem::remove(m_temporaneo);
        ErroreScrittura(percorso, errore);
    }
    // The BOM is put in the buffer first, so it is written ahead of the first row.
    if (m_dialetto.bom) m_testo = "\xEF\xBB\xBF";
}

ScrittoreCsv::ScrittoreCsv(std::FILE* file, DialettoCsv dialetto)
    : m_file(file), m_dialetto(dialetto) {
    if (m_dialetto.bom) m_testo = "\xEF\xBB\xBF";
}

// An owned file that was never closed is discarded: it is closed and its temporary is removed with
// errors ignored, so a failure midway leaves no partial file at the path.
ScrittoreCsv::~ScrittoreCsv() {
    if (m_proprio && !m_chiuso) {
        std::fclose(m_file);
        std::error_code e;
        std::filesystem::remove(m_temporaneo, e);
    }
}

void ScrittoreCsv::Scrivi(std::span<const Cella> ingresso, std::span<const std::string> aggiunte) {
    {
        UscitaCsv u(m_testo, m_dialetto.separatore, m_dialetto.fineRiga);
        for (const Cella& c : ingresso) u.Campo(c.testo);
        for (const std::string& a : aggiunte) u.Campo(a);
        u.FineRiga();
    }
    // Rows build up in m_testo and reach the FILE only once 256 KiB (1 << 18) have gathered, or in
    // Chiudi.
    if (m_testo.size() >= kDaScrivere) Svuota();
}

void ScrittoreCsv::Svuota() {
    if (m_testo.empty()) return;
    if (std::fwrite(m_testo.data(), 1, m_testo.size(), m_file) != m_testo.size())
        ErroreScrittura(m_percorso, errno != 0 ? errno : EIO);
    m_testo.clear();
}

void ScrittoreCsv::Intestazione(std::span<const Cella> ingresso,
                                std::span<const std::string> aggiunte) {
    Scrivi(ingresso, aggiunte);
}

void ScrittoreCsv::Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                        StatoRiga) {
    Scrivi(ingresso, aggiunte);
}

void ScrittoreCsv::Chiudi() {
    if (m_chiuso) return;
    Svuota();
    if (std::fflush(m_file) != 0) ErroreScrittura(m_percorso, errno);
    // A FILE given by the caller is flushed but neither synced nor closed; it stays the caller's.
    if (!m_proprio) {
        m_chiuso = true;
        return;
    }
    // errno is captured right after fsync so that fclose cannot overwrite it. On either failure
    // the temporary is removed before raising.
    const bool scritto = fsync(fileno(m_file)) == 0;
    const int errore = errno;
    m_chiuso = true;
    if (std::fclose(m_file) != 0 || !scritto) {
        std::filesystem::remove(m_temporaneo);
        ErroreScrittura(m_percorso, errore != 0 ? errore : EIO);
    }
    std::error_code e;
    // rename replaces any file already at the path with the finished temporary.
    std::filesystem::rename(m_temporaneo, m_percorso, e);
    if (e) {
        std::filesystem::remove(m_temporaneo);
        ErroreScrittura(m_percorso, e.value());
    }
}

}  // namespace quadrix::elenchi
