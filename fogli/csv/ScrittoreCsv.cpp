// SPDX-License-Identifier: EUPL-1.2
#include "fogli/csv/ScrittoreCsv.h"

#include <cerrno>
#include <cstring>

#include "base/ErroriSistema.h"
#include "base/Win1252.h"
#include "fogli/csv/RecordCsv.h"

namespace quadrix::fogli {

namespace {

[[noreturn]] void ErroreScrittura(const std::string& nome, int errore) {
    throw ErroreFoglio((nome.empty() ? std::string() : nome + ": ") +
                       "Errore di scrittura: " + TestoErrore(errore));
}

// Rows gather in memory up to this size between writes.
constexpr std::size_t kDaScrivere = 1 << 18;

}  // namespace

ScrittoreCsv::ScrittoreCsv(const std::string& nome, std::span<const std::string> ingressi,
                           DialettoCsv dialetto)
    : m_sicuro(std::make_unique<FileSicuro>(nome, ingressi)),
      m_file(m_sicuro->Flusso()),
      m_nome(nome),
      m_dialetto(dialetto) {
    if (m_dialetto.bom) m_testo = "\xEF\xBB\xBF";
}

ScrittoreCsv::ScrittoreCsv(std::FILE* file, DialettoCsv dialetto)
    : m_file(file), m_dialetto(dialetto) {
    if (m_dialetto.bom) m_testo = "\xEF\xBB\xBF";
}

ScrittoreCsv::~ScrittoreCsv() = default;

void ScrittoreCsv::Scrivi(std::span<const Cella> ingresso, std::span<const std::string> aggiunte) {
    // The row is made in a buffer of its own, written over (its size is room already
    // made), then appended: an UscitaCsv appending to m_testo would grow it and cut it
    // back at every row, filling the new room each time.
    {
        UscitaCsv u(m_riga, m_dialetto.separatore, m_dialetto.fineRiga, true);
        const auto campo = [&](std::string_view testo) {
            if (m_dialetto.utf8 || SoloAscii(testo)) {
                u.Campo(testo);
            } else {
                m_campo = Utf8InWin1252(testo);
                u.Campo(m_campo);
            }
        };
        for (const Cella& c : ingresso) campo(c.testo);
        for (const std::string& a : aggiunte) campo(a);
        u.FineRiga();
    }
    m_testo += m_riga;
    if (m_testo.size() >= kDaScrivere) Svuota();
}

void ScrittoreCsv::Svuota() {
    if (m_testo.empty()) return;
    if (std::fwrite(m_testo.data(), 1, m_testo.size(), m_file) != m_testo.size())
        ErroreScrittura(m_nome, errno != 0 ? errno : EIO);
    m_testo.clear();
}

void ScrittoreCsv::Intestazione(std::span<const Cella> ingresso,
                                std::span<const std::string> aggiunte) {
    Scrivi(ingresso, aggiunte);
}

StatoRiga ScrittoreCsv::Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                             StatoRiga stato) {
    Scrivi(ingresso, aggiunte);
    return stato;
}

void ScrittoreCsv::Chiudi() {
    if (m_chiuso) return;
    Svuota();
    m_chiuso = true;
    if (m_sicuro) return m_sicuro->Commit();
    if (std::fflush(m_file) != 0) ErroreScrittura(m_nome, errno);
}

}  // namespace quadrix::fogli
