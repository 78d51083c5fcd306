// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the spreadsheet writers (XLSX, ODS) share: where each cell of a row goes, the
// cleaning and cutting of text, the widths of the columns as the rows pass, and the
// limits of a sheet (kMassimoRighe and kMassimoColonne of fogli/Celle.h, the readers'
// too). A format implements the emitting of one cell.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fogli/Celle.h"
#include "fogli/Foglio.h"

namespace quadrix::fogli {

// The letters of a column in a sheet's references, from 0: "A", ..., "Z", "AA", ...
std::string LettereColonna(std::size_t colonna);

// How a row is drawn: the header (bold), or a result row of its StatoRiga.
enum class StileRiga : unsigned char { Normale, Avviso, Errore, Intestazione };

// The notes a written row gets in its "avviso" column, after its own, for what the format
// could not hold as it was.
inline constexpr const char* kAvvisoTagliato = "testo di oltre 32.767 caratteri tagliato";
// "N caratteri di controllo sostituiti con «�»" ("1 carattere ... sostituito ...").
std::string AvvisoControllo(std::size_t quanti);

class ScrittoreTabella : public ScrittoreFoglio {
public:
    void Aspetto(const AspettoFoglio& aspetto) final;
    void Intestazione(std::span<const Cella> ingresso, std::span<const std::string> aggiunte) final;
    StatoRiga Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                   StatoRiga stato) final;

protected:
    // `massimoTesto`: the most UTF-16 units of a text cell (0: no limit); a longer text is
    // cut and ends in "…", and the row's "avviso" column says so (kAvvisoTagliato), as it
    // says how many characters XML cannot hold were replaced (AvvisoControllo). `formato`:
    // ".xlsx" or ".ods", for the messages.
    ScrittoreTabella(std::size_t massimoTesto, std::string formato);

    // One row: IniziaRiga, then its cells in increasing column order, then FineRiga.
    // Empty cells are emitted (as Vuota) only in shaded rows, up to the table's width, so
    // that the shading is one band. Text is valid UTF-8 with only the characters XML allows.
    virtual void IniziaRiga(std::uint32_t riga, StileRiga stile) = 0;
    virtual void Testo(std::size_t colonna, std::string_view testo) = 0;
    // A finite number. `valore`: the number in the shortest form that reads back the
    // same; `testo`: as the cell showed it.
    virtual void Numero(std::size_t colonna, std::string_view valore, std::string_view testo) = 0;
    // A day; `secondi`, the time of day its value holds without showing it (mostly 0).
    virtual void Data(std::size_t colonna, const quadrix::Data& giorno, std::int64_t secondi) = 0;
    // A day and a time of day, `secondi` from midnight (0..86399).
    virtual void DataOra(std::size_t colonna, const quadrix::Data& giorno,
                         std::int64_t secondi) = 0;
    // A time: `valore` the fraction of a day (a duration may be 1 or more, or negative),
    // `testo` as the cell showed it; `secondi`: whether it shows seconds.
    virtual void Ora(std::size_t colonna, double valore, std::string_view testo, bool secondi) = 0;
    virtual void Booleano(std::size_t colonna, bool valore) = 0;
    virtual void Vuota(std::size_t colonna) = 0;
    virtual void FineRiga() = 0;
    // Whether the format can hold this day as a date (else it is written as its text).
    virtual bool DataAmmessa(const quadrix::Data& giorno) const;

    // The rows written so far, header included.
    std::uint32_t Righe() const { return m_righe; }
    // The columns of the table: those of the header, or more when a row had more.
    std::size_t Colonne() const { return m_larghezze.size(); }
    bool HaIntestazione() const { return m_intestazione; }
    // The header's row, from 0: after the rows written above it (a title), when any.
    std::uint32_t RigaIntestazione() const { return m_rigaIntestazione; }
    // The characters of the widest cell of column `colonna` (the header's counted with
    // room for the filter button).
    std::size_t Larghezza(std::size_t colonna) const { return m_larghezze[colonna]; }
    const std::string& Formato() const { return m_formato; }
    // Whether column `colonna` of the output is hidden: an input column the sheet hid.
    bool ColonnaNascosta(std::size_t colonna) const;
    // The merged areas to write (rows of the output, from 1).
    const std::vector<AreaUnita>& Unite() const { return m_aspetto.unite; }

private:
    void Scrivi(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
                StileRiga stile);
    void EmettiCella(std::size_t colonna, const Cella& cella, StileRiga stile);
    void Testuale(std::size_t colonna, std::string_view testo, StileRiga stile);
    void Misura(std::size_t colonna, std::size_t caratteri);

    std::size_t m_massimoTesto;
    std::string m_formato;
    std::uint32_t m_righe = 0;
    bool m_intestazione = false;
    std::uint32_t m_rigaIntestazione = 0;
    std::size_t m_colonneIngresso = 0;       // the header's input cells
    std::size_t m_colonneAggiunte = 0;       // the header's added cells
    std::size_t m_colonnaAvviso = SIZE_MAX;  // the added "avviso" column, when there is one
    AspettoFoglio m_aspetto;
    std::vector<std::string> m_avvisate;  // scratch: a row's added cells with a note more
    std::vector<std::size_t> m_larghezze;
    std::string m_pulito;  // scratch: the cleaned text of one cell
};

}  // namespace quadrix::fogli
