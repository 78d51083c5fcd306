// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The results as an Excel workbook (.xlsx).
//
// One sheet, "Risultati": the header row bold, frozen and with an autofilter over all
// columns; columns as wide as their widest cell; rows with an error shaded light red,
// rows with a note light yellow; the input's hidden columns hidden, the merged areas above
// the header merged. Cells keep their kind: text (shared strings where they repeat down a
// column, inline strings elsewhere), numbers (their value), booleans, dates (serials of the
// 1900 system as LibreOffice counts them, days before 1900 negative, shown as dd/mm/yyyy),
// dates with a time (dd/mm/yyyy hh:mm, or hh:mm:ss when the seconds are not zero) and
// times (hh:mm or hh:mm:ss). A text over Excel's 32,767 characters is cut and ends in "…".
//
// The sheet is streamed like the .ods one (ZipScritto.h): memory does not grow with the
// rows, and the widths, known only at the end, go in the sheet's beginning when the file
// is closed. The workbook is written here rather than through libxlsxwriter, whose
// constant-memory mode formats every cell through stdio, spools the sheet uncompressed to
// disk and deflates it at the default level: several times slower on a full sheet.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fogli/ScrittoreZip.h"

namespace quadrix::fogli {

class ScrittoreXlsx final : public ScrittoreZip {
public:
    // The workbook that will be `nome`; ErroreFoglio as FileSicuro says (`ingressi`: the
    // files read, which the output must not be).
    explicit ScrittoreXlsx(const std::string& nome, std::span<const std::string> ingressi = {});
    ~ScrittoreXlsx() override;

private:
    void IniziaRiga(std::uint32_t riga, StileRiga stile) override;
    void Testo(std::size_t colonna, std::string_view testo) override;
    void Numero(std::size_t colonna, std::string_view valore, std::string_view testo) override;
    void Data(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) override;
    void DataOra(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) override;
    void Ora(std::size_t colonna, double valore, std::string_view testo, bool secondi) override;
    void Booleano(std::size_t colonna, bool valore) override;
    void Vuota(std::size_t colonna) override;
    void FineRiga() override;
    bool DataAmmessa(const quadrix::Data& giorno) const override;
    void ScriviPacchetto(ZipInScrittura& zip, FlussoXml& righe) override;

    // The kinds of value with a number format of their own, in the order of the styles.
    enum class Genere : unsigned char { Testo, Data, DataOra, DataOraSecondi, Ora, OraSecondi };
    // Opens <c> with its reference and the style of the row and `genere`.
    void ApriCella(std::size_t colonna, Genere genere);
    // Closes the opened <c> with `valore`, in the shortest form that reads back the same.
    void Valore(double valore);

    class TestiCondivisi;

    std::string m_numeroRiga;            // the row's number as text
    std::size_t m_colonnaAttesa = 0;     // the column a cell without reference is in
    std::vector<std::string> m_lettere;  // the columns' letters, as far as used
    std::unique_ptr<TestiCondivisi> m_condivisi;
};

}  // namespace quadrix::fogli
