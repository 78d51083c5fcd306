// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Results written as CSV: the cells as a person sees them (numbers by their text, dates as
// GG/MM/AAAA), quoted where they hold the separator, a quote or a line break, in the
// dialect of fogli/csv/DialettoCsv.h (by default a workbook's: comma, LF, UTF-8).

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "fogli/FileSicuro.h"
#include "fogli/Foglio.h"
#include "fogli/csv/DialettoCsv.h"

namespace quadrix::fogli {

class ScrittoreCsv : public ScrittoreFoglio {
public:
    // Writes to a temporary file beside `nome`, put under that name by Chiudi()
    // (fogli/FileSicuro.h, which also refuses a `nome` that is one of `ingressi`).
    explicit ScrittoreCsv(const std::string& nome, std::span<const std::string> ingressi = {},
                          DialettoCsv dialetto = {});
    // Writes to `file`, which the caller keeps open (standard output): Chiudi() flushes it.
    explicit ScrittoreCsv(std::FILE* file, DialettoCsv dialetto = {});
    ~ScrittoreCsv() override;
    ScrittoreCsv(const ScrittoreCsv&) = delete;
    ScrittoreCsv& operator=(const ScrittoreCsv&) = delete;

    void Intestazione(std::span<const Cella> ingresso,
                      std::span<const std::string> aggiunte) override;
    StatoRiga Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                   StatoRiga stato) override;
    void Chiudi() override;

private:
    void Scrivi(std::span<const Cella> ingresso, std::span<const std::string> aggiunte);
    void Svuota();

    std::unique_ptr<FileSicuro> m_sicuro;  // the output file, when it is one of ours
    std::FILE* m_file = nullptr;
    std::string m_nome;
    DialettoCsv m_dialetto;
    std::string m_testo;  // rows not yet written
    std::string m_riga;   // the row being made
    std::string m_campo;  // a field turned into Windows-1252
    bool m_chiuso = false;
};

}  // namespace quadrix::fogli
