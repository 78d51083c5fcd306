// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Loaded place tables as the list machinery and the single commands take them: the name
// index, places in time, and the look-ups of Luoghi over them.

#include <span>

#include "base/Data.h"
#include "places/DateLuoghi.h"
#include "places/IndiceNomi.h"
#include "places/Luoghi.h"
#include "places/Successioni.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

class LuoghiTabelle {
public:
    // Over tables already read, which must outlive the object (the other names need not:
    // the name index keeps what it needs of them); `oggi` bounds the days a two-digit year
    // may be. Without validity periods, Luoghi() knows no dates. The aggregation table and
    // the history records (one per place row) say what each place became; without them no
    // place is known to have gone into another.
    LuoghiTabelle(const TabellaLocalita& localita, const TabellaValidita& validita,
                  const Data& oggi, const TabellaAlias& alias = {},
                  const TabellaAggregazioni& aggregazioni = {},
                  std::span<const Variazione> variazioni = {});
    LuoghiTabelle(const LuoghiTabelle&) = delete;
    LuoghiTabelle& operator=(const LuoghiTabelle&) = delete;

    const IndiceNomi& Nomi() const { return m_nomi; }
    const DateLuoghi& Date() const { return m_date; }
    const quadrix::Luoghi& Luoghi() const { return m_luoghi; }

private:
    IndiceNomi m_nomi;
    SuccessioniLuoghi m_successioni;
    DateLuoghi m_date;
    quadrix::Luoghi m_luoghi;
};

}  // namespace quadrix
