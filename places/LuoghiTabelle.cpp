// SPDX-License-Identifier: EUPL-1.2
#include "places/LuoghiTabelle.h"

namespace quadrix {

// The members are built in their declared order: the name index and the successions exist before
// DateLuoghi receives them, and Luoghi takes the resolver DateLuoghi already holds.
LuoghiTabelle::LuoghiTabelle(const TabellaLocalita& localita, const TabellaValidita& validita,
                             const Data& oggi, const TabellaAlias& alias,
                             const TabellaAggregazioni& aggregazioni,
                             std::span<const Variazione> variazioni)
    : m_nomi(localita, alias),
      m_successioni(localita, aggregazioni, variazioni),
      m_date(localita, validita, m_nomi, oggi, &m_successioni),
      m_luoghi{localita, m_date.Risolutore()} {
    // With no validity periods, `date` stays null and CalcolaCampi looks up places without the
    // birth date.
    if (!validita.Vuota()) m_luoghi.date = &m_date;
}

}  // namespace quadrix
