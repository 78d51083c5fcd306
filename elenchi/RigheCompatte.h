// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The rows of a run's results, held compactly for the list window: the input's cells and
// the added columns of every row, with the row's state and its number in the sheet. The
// rows go in lots of kRighePerBlocco, each lot one arena of text with the end of each cell;
// nothing is kept per row beyond that, the row's state and its number. A sheet of a million
// rows so takes little more memory than its text.
//
// Text is UTF-8, as the list machinery gives it. A cell's text is read back as a view into
// the arena, valid until the next Aggiungi or ImpostaColonne.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "elenchi/Esecuzione.h"
#include "fogli/Foglio.h"

namespace quadrix::elenchi {

class RigheCompatte {
public:
    // Rows in one lot of text.
    static constexpr std::size_t kRighePerBlocco = 4096;

    // Empties the store and sets each row's shape: `ingresso` cells of the input, then
    // `aggiunte` added columns.
    void ImpostaColonne(std::size_t ingresso, std::size_t aggiunte);

    // Appends a row. Input cells it lacks are empty, and so are added columns it lacks;
    // those beyond the shape are not kept. The number in the sheet is kept in 32 bits
    // (a sheet has at most 1,048,576 rows).
    void Aggiungi(const RigaRisultato& riga);

    std::size_t Righe() const { return m_stati.size(); }
    std::size_t ColonneIngresso() const { return m_ingresso; }
    // The input's cells and the added columns.
    std::size_t Colonne() const { return m_ingresso + m_aggiunte; }

    // A cell's text, the input's cells first, then the added ones. `riga` < Righe(),
    // `colonna` < Colonne().
    std::string_view Testo(std::size_t riga, std::size_t colonna) const;
    // The kind of an input cell; `colonna` < ColonneIngresso().
    fogli::TipoCella Tipo(std::size_t riga, std::size_t colonna) const;
    // An input cell as it went in: its kind, its text, a number's or a date's value, and
    // a date's day (read back from its text "GG/MM/AAAA").
    fogli::Cella CellaIngresso(std::size_t riga, std::size_t colonna) const;
    fogli::StatoRiga Stato(std::size_t riga) const { return m_stati[riga]; }
    std::size_t Numero(std::size_t riga) const { return m_numeri[riga]; }

private:
    struct Blocco {
        std::string testi;
        // The end of each cell in `testi`, row after row; a cell begins where the one
        // before it ends. A number or date cell of the input has its value's 8 bytes
        // after its text.
        std::vector<std::uint32_t> fini;
        // The kind of each input cell, row after row.
        std::vector<fogli::TipoCella> tipi;
    };

    std::size_t m_ingresso = 0;
    std::size_t m_aggiunte = 0;
    std::vector<Blocco> m_blocchi;
    std::vector<fogli::StatoRiga> m_stati;
    std::vector<std::uint32_t> m_numeri;
};

}  // namespace quadrix::elenchi
