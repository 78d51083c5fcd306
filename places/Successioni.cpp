// SPDX-License-Identifier: EUPL-1.2
#include "places/Successioni.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "engine/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

namespace {

// The rows of `codice` that are the place `nome` (`provincia`): with both, else with the
// name alone.
void RigheDelLuogo(const TabellaLocalita& localita, std::string_view codice, std::string_view nome,
                   std::string_view provincia, std::vector<std::uint32_t>& dopo) {
    // RigheDelCodice trims nothing itself, so the code is trimmed here; it returns the code's rows
    // in ascending order, which keeps the successors in table order, and returns none when the
    // trimmed code is not 4 characters long.
    const std::vector<std::size_t> righe = RigheDelCodice(localita, Trim(codice));
    // `dopo` is shared with earlier calls for the same row (one per aggregation row of a divided
    // place), so only what is appended after this offset counts as this call's result.
    const std::size_t prima = dopo.size();
    // The second pass, by name alone, runs only when the first, by name and province, added
    // nothing. For rows "X (AA)" and "X (BB)" and province "AA", only the AA row is taken; for
    // province "CC", both are taken.
    for (const bool conProvincia : {true, false}) {
        for (std::size_t r : righe) {
            const Localita& l = localita.Riga(r);
            if (Trim(l.Nome()) == Trim(nome) &&
                (!conProvincia || Trim(l.Provincia()) == Trim(provincia)))
                dopo.push_back(static_cast<std::uint32_t>(r));
        }
        if (dopo.size() > prima) return;
    }
}

}  // namespace

SuccessioniLuoghi::SuccessioniLuoghi(const TabellaLocalita& localita,
                                     const TabellaAggregazioni& aggregazioni,
                                     std::span<const Variazione> variazioni) {
    // The aggregation rows of each divided place, by its whole record.
    std::unordered_map<std::string_view, std::vector<std::size_t>> parti;
    // The keys are views into the aggregation table's rows, which outlive this map.
    for (std::size_t i = 0; i < aggregazioni.Righe(); ++i)
        parti[aggregazioni.Riga(i).Chiave()].push_back(i);
    m_inizio.reserve(localita.Righe() + 1);
    for (std::size_t r = 0; r < localita.Righe(); ++r) {
        // This row's successors start at the current end of m_dopo; m_inizio.back() marks that
        // start below.
        m_inizio.push_back(static_cast<std::uint32_t>(m_dopo.size()));
        const Localita& l = localita.Riga(r);
        switch (l.TipoVariazione()) {
            case 'O':
            case 'V':
            case 'A':
                // Rows past the end of `variazioni` have no history record and so get no
                // successor.
                if (r < variazioni.size()) {
                    const Variazione& v = variazioni[r];
                    RigheDelLuogo(localita, v.NuovoCodice(), v.NuovoNome(), v.NuovaProvincia(),
                                  m_dopo);
                }
                break;
            case 'P':
                // Every aggregation row whose key equals this row's whole record adds its
                // successors, in aggregation table order.
                if (const auto p = parti.find(l.Chiave()); p != parti.end())
                    for (std::size_t i : p->second) {
                        const Aggregazione& a = aggregazioni.Riga(i);
                        RigheDelLuogo(localita, a.NuovoCodice(), a.NuovoNome(), a.NuovaProvincia(),
                                      m_dopo);
                    }
                break;
            // A blank or any other letter leaves the row with no successor.
            default:
                break;
        }
        // A row is not its own successor.
        const auto inizio = m_dopo.begin() + m_inizio.back();
        m_dopo.erase(std::remove(inizio, m_dopo.end(), static_cast<std::uint32_t>(r)),
                     m_dopo.end());
    }
    // The closing offset gives m_inizio Righe() + 1 entries, so the last row's range has an end
    // too.
    m_inizio.push_back(static_cast<std::uint32_t>(m_dopo.size()));
}

std::span<const std::uint32_t> SuccessioniLuoghi::Dopo(std::size_t riga) const {
    // Covers a row past the table and a default-built object, whose m_inizio is empty.
    if (riga + 1 >= m_inizio.size()) return {};
    return std::span<const std::uint32_t>(m_dopo).subspan(m_inizio[riga],
                                                          m_inizio[riga + 1] - m_inizio[riga]);
}

bool SuccessioniLuoghi::DivenutoIn(std::size_t riga,
                                   const std::function<bool(std::size_t)>& meta) const {
    // Depth-first walk with an explicit stack; each lookup in `visti` is linear in the rows
    // already seen.
    std::vector<std::size_t> daVedere{riga};
    std::vector<std::size_t> visti;
    while (!daVedere.empty()) {
        const std::size_t r = daVedere.back();
        daVedere.pop_back();
        // A row met again, through a second path or a loop, is skipped.
        if (std::find(visti.begin(), visti.end(), r) != visti.end()) continue;
        visti.push_back(r);
        // `meta` is asked of `riga` itself first, so a match there returns before any successor is
        // read.
        if (meta(r)) return true;
        for (std::uint32_t d : Dopo(r)) daVedere.push_back(d);
    }
    return false;
}

}  // namespace quadrix
