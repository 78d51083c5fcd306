// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Look-ups of places by name for the command-line companion, answering as the
// window's place field would accept a place.
//
// Texts are Windows-1252. A name or province given to these functions is trimmed of
// blanks and turned into capitals (Maiuscole) first, as the place field forces capitals;
// it then has to equal a row's Nome or Provincia without their padding, byte for byte:
// accents count ("AGLIÈ", not "AGLIE"), and a name longer than 34 characters is found
// only in the abbreviated form the data files hold.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "places/Tabelle.h"

namespace quadrix {

class IndiceNomi {
public:
    // Builds the index over `tabella` in one pass (a hash map of the trimmed names). The
    // table must outlive the index and stay where it is.
    explicit IndiceNomi(const TabellaLocalita& tabella);

    // The row of the place named `nome`; for a name shared by several places (the same
    // name in other provinces, or a former place of that name) the first in table order,
    // which is the one the window accepts when the name is typed. Nothing when no place
    // has that name.
    std::optional<std::size_t> CercaPerNome(std::string_view nome) const;

    // The first row, in table order, named `nome` in province `provincia` ("ROMA", "RM"),
    // for the form "NOME (PR)". Nothing when no place has both.
    std::optional<std::size_t> CercaPerNomeEProvincia(std::string_view nome,
                                                      std::string_view provincia) const;

    // Every row named `nome`, in table order; empty when no place has that name.
    std::span<const std::size_t> Righe(std::string_view nome) const;

    // Every row, in table order and once, whose Codice equals `testo` or whose Nome begins
    // with `testo` ("ROMA" lists ROMA, ROMAGNANO, ...; "H501" lists ROMA). `testo` is
    // turned into capitals but not trimmed, so "ROMA " lists only the longer names after a
    // blank. An empty text lists every row.
    std::vector<std::size_t> Elenca(std::string_view testo) const;

private:
    struct Gruppo {
        std::size_t inizio = 0;  // into m_righePerNome
        std::size_t quante = 0;
    };

    const TabellaLocalita* m_tabella;
    // The rows grouped by trimmed name, each group in table order.
    std::vector<std::size_t> m_righePerNome;
    std::unordered_map<std::string_view, Gruppo> m_gruppi;  // views into the table
};

}  // namespace quadrix
