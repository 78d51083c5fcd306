// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The results as an OpenDocument spreadsheet (.ods), with the features of the .xlsx
// writer: one sheet "Risultati", the header bold, frozen (settings.xml) and with an
// autofilter (a database range with filter buttons), columns as wide as their content,
// error rows light red and note rows light yellow (cell styles), and the cells' kinds kept
// (float with its value, date with its day and a dd/mm/yyyy style, string).
//
// Memory does not grow with the rows: each row's XML is compressed as it comes into a
// temporary file beside the output; Chiudi() then builds the ZIP (minizip, straight
// into the output's temporary file) with content.xml made of the column styles, known
// only then, compressed on their own, the rows' compressed stream copied as it is, and
// the closing part. The three deflate pieces join into one stream because the first two
// end on a sync flush, which leaves them byte-aligned and not final.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "elenchi/FileSicuro.h"
#include "elenchi/ScrittoreTabella.h"

namespace quadrix::elenchi {

class ScrittoreOds final : public ScrittoreTabella {
public:
    // The spreadsheet that will be `nome`; ErroreFoglio as FileSicuro says (`ingressi`:
    // the files read, which the output must not be).
    explicit ScrittoreOds(const std::string& nome, std::span<const std::string> ingressi = {});
    ~ScrittoreOds() override;

    void Chiudi() override;

private:
    struct Compressore;

    void IniziaRiga(std::uint32_t riga, StileRiga stile) override;
    void Testo(std::size_t colonna, std::string_view testo) override;
    void Numero(std::size_t colonna, double numero, std::string_view valore,
                std::string_view testo) override;
    void Data(std::size_t colonna, const quadrix::Data& giorno) override;
    void Vuota(std::size_t colonna) override;
    void FineRiga() override;

    // Opens a cell at `colonna`, first filling the skipped columns with empty cells.
    void ApriCella(std::size_t colonna, bool data);
    void Svuota(bool fine);

    FileSicuro file_;
    std::FILE* righe_ = nullptr;  // the rows' compressed stream, a nameless file
    Compressore* compressore_ = nullptr;
    std::string xml_;  // rows' XML not yet compressed
    std::uint64_t grezzi_ = 0;
    unsigned long crc_ = 0;
    StileRiga stile_ = StileRiga::Normale;
    std::size_t colonna_ = 0;  // the next column of the row
    bool chiuso_ = false;
};

}  // namespace quadrix::elenchi
