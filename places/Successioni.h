// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What each place row became: the place it was renamed, moved or given another code as
// (letters "O" and "V"), the place it was merged into ("A", from its history record), the
// places that received its parts ("P", from the aggregation table). Over the loaded tables,
// so that a place named by today's name is known for the places that went into it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "places/Record.h"
#include "places/Tabelle.h"

namespace quadrix {

class SuccessioniLuoghi {
public:
    SuccessioniLuoghi() = default;  // nothing known: no row became another
    // `variazioni` holds one history record per place row (places/Verifica.h); with fewer,
    // the rows past them have no history. A successor is each row of the new code that
    // bears the new name and province, else the new name, else none.
    SuccessioniLuoghi(const TabellaLocalita& localita, const TabellaAggregazioni& aggregazioni,
                      std::span<const Variazione> variazioni);

    // The rows `riga` became at the next change, in table order.
    std::span<const std::uint32_t> Dopo(std::size_t riga) const;
    // Whether `riga`, or a row it became through any number of changes, is one for which
    // `meta` is true. Each row is looked at once, whatever loops damaged data hold.
    bool DivenutoIn(std::size_t riga, const std::function<bool(std::size_t)>& meta) const;

private:
    // The successors of row i are m_dopo[m_inizio[i], m_inizio[i + 1]).
    std::vector<std::uint32_t> m_inizio;
    std::vector<std::uint32_t> m_dopo;
};

}  // namespace quadrix
