// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The results as an OpenDocument spreadsheet (.ods), with the features of the .xlsx
// writer: one sheet "Risultati", the header bold, frozen (settings.xml) and with an
// autofilter (a database range with filter buttons), columns as wide as their content,
// error rows light red and note rows light yellow (cell styles), the input's hidden
// columns collapsed and the merged areas above the header spanned, and the cells' kinds
// kept (float with its value, date with its day and a dd/mm/yyyy style, date and time,
// time, boolean, string). No blank text lies between the elements of content.xml.
//
// Memory does not grow with the rows: they are compressed as they come (ZipScritto.h),
// and content.xml's beginning, with the column styles known only at the end, is put
// before them when the file is closed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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
    void Data(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) override;
    void DataOra(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) override;
    void Ora(std::size_t colonna, double valore, std::string_view testo, bool secondi) override;
    void Booleano(std::size_t colonna, bool valore) override;
    void Vuota(std::size_t colonna) override;
    void FineRiga() override;
    void ScriviPacchetto(ZipInScrittura& zip, FlussoXml& righe) override;

    // Opens a cell at `colonna` in the style of the row and the kind of value `genere`,
    // first filling the skipped columns with empty cells; true when a merged area covers
    // it and it was opened as a covered cell (closed by ChiudiCella).
    bool ApriCella(std::size_t colonna, int genere);
    void ChiudiCella(bool coperta);
    // Empty cells up to `colonna` (covered ones under a merged area).
    void Salta(std::size_t colonna);
    // The merged area of this row over `colonna` (from 0), if any.
    const AreaUnita* Area(std::size_t colonna) const;
    static std::string Campata(const AreaUnita& area);
    // The day as "AAAA-MM-GG", and "AAAA-MM-GGThh:mm:ss" with a time.
    void Giorno(const quadrix::Data& giorno);
    void GiornoOra(const quadrix::Data& giorno, std::int64_t secondi);

    std::size_t m_colonna = 0;       // the next column of the row
    std::uint32_t m_riga = 0;        // the row's number, from 1
    std::vector<AreaUnita> m_unite;  // the merged areas over this row
};

}  // namespace quadrix::fogli
