// SPDX-License-Identifier: EUPL-1.2
#include "places/LuoghiTabelle.h"

#include <optional>
#include <string_view>

namespace quadrix {

LuoghiTabelle::LuoghiTabelle(const TabellaLocalita& localita, const TabellaValidita& validita,
                             const Data& oggi)
    : m_localita(localita),
      m_nomi(localita),
      m_date(localita, validita, m_nomi, oggi),
      m_luoghi{localita, [this](std::string_view testo) -> std::optional<LuogoScelto> {
                   // Without a birth date: the first place of a name in table order.
                   const auto luogo = m_date.Risolutore().Risolvi(testo);
                   if (!luogo) return std::nullopt;
                   const Localita& l = m_localita.Riga(luogo->Riga);
                   return LuogoScelto{l.Provincia(), l.Codice()};
               }} {
    if (!validita.Vuota()) m_luoghi.date = &m_date;
}

}  // namespace quadrix
