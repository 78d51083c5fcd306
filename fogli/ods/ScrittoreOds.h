// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The results as an OpenDocument spreadsheet (.ods), with the features of the .xlsx
// writer: one sheet "Risultati", the header bold, frozen (settings.xml) and with an
// autofilter (a database range with filter buttons), columns as wide as their content,
// error rows light red and note rows light yellow (cell styles), and the cells' kinds kept
// (float with its value, date with its day and a dd/mm/yyyy style, string).
//
// Memory does not grow with the rows: they are compressed as they come (ZipScritto.h),
// and content.xml's beginning, with the column styles known only at the end, is put
// before them when the file is closed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "fogli/ScrittoreZip.h"

namespace quadrix::fogli {

class ScrittoreOds final : public ScrittoreZip {
public:
    // The spreadsheet that will be `nome`; ErroreFoglio as FileSicuro says (`ingressi`:
    // the files read, which the output must not be).
    explicit ScrittoreOds(const std::string& nome, std::span<const std::string> ingressi = {});
    ~ScrittoreOds() override;

private:
    void IniziaRiga(std::uint32_t riga, StileRiga stile) override;
    void Testo(std::size_t colonna, std::string_view testo) override;
    void Numero(std::size_t colonna, std::string_view valore, std::string_view testo) override;
    void Data(std::size_t colonna, const quadrix::Data& giorno) override;
    void Vuota(std::size_t colonna) override;
    void FineRiga() override;
    void ScriviPacchetto(ZipInScrittura& zip, FlussoXml& righe) override;

    // Opens a cell at `colonna`, first filling the skipped columns with empty cells.
    void ApriCella(std::size_t colonna, bool data);

    std::size_t m_colonna = 0;  // the next column of the row
};

}  // namespace quadrix::fogli
