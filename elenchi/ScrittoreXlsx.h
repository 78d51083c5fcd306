// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The results as an Excel workbook (.xlsx), written by libxlsxwriter in its
// constant-memory mode: each row goes to a temporary file as it is written, so memory
// does not grow with the rows.
//
// One sheet, "Risultati": the header row bold, frozen and with an autofilter over all
// columns; columns as wide as their widest cell; rows with an error shaded light red,
// rows with a note light yellow. Cells keep their kind: text, numbers (their value),
// dates (date numbers shown as dd/mm/yyyy; a day before 1900, which Excel cannot hold,
// as its text). A text over Excel's 32,767 characters is cut and ends in "…".

#include <memory>
#include <span>
#include <string>

#include "elenchi/FileSicuro.h"
#include "elenchi/ScrittoreTabella.h"

namespace quadrix::elenchi {

class ScrittoreXlsx final : public ScrittoreTabella {
public:
    // The workbook that will be `nome`; ErroreFoglio as FileSicuro says (`ingressi`: the
    // files read, which the output must not be).
    explicit ScrittoreXlsx(const std::string& nome, std::span<const std::string> ingressi = {});
    ~ScrittoreXlsx() override;

    void Chiudi() override;

private:
    struct Libreria;

    void IniziaRiga(std::uint32_t riga, StileRiga stile) override;
    void Testo(std::size_t colonna, std::string_view testo) override;
    void Numero(std::size_t colonna, double numero, std::string_view valore,
                std::string_view testo) override;
    void Data(std::size_t colonna, const quadrix::Data& giorno) override;
    void Vuota(std::size_t colonna) override;
    void FineRiga() override {}
    bool DataAmmessa(const quadrix::Data& giorno) const override;

    FileSicuro file_;
    std::unique_ptr<Libreria> lib_;
};

}  // namespace quadrix::elenchi
