// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The real place data of the source tree (QUADRIX_DATA_DIR), read once for the tests of a
// list's work: the tables, places in time, and the look-ups a Luoghi gives.

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/Data.h"
#include "elenchi/DateLuoghi.h"
#include "elenchi/Luoghi.h"
#include "places/Caricamento.h"
#include "places/Formato.h"
#include "places/IndiceNomi.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix::elenchi::test {

class BancaProva {
public:
    static const BancaProva& Una() {
        static const BancaProva banca;
        return banca;
    }
    const Luoghi& PerLavoro() const { return m_luoghi; }
    static constexpr int kAnno = 2026;

private:
    BancaProva()
        : m_date(m_localita, m_validita, m_nomi, Data{17, 12, kAnno}),
          m_luoghi{m_localita, [this](std::string_view testo) -> std::optional<LuogoScelto> {
                       const auto luogo = m_date.Risolutore().Risolvi(testo);
                       if (!luogo) return std::nullopt;
                       const Localita& l = m_localita.Riga(luogo->Riga);
                       return LuogoScelto{l.Provincia(), l.Codice()};
                   }} {
        const std::filesystem::path cartella = QUADRIX_DATA_DIR;
        CaricaLocalita(cartella / formato::kFileLocalita, m_localita);
        CaricaValidita(cartella / formato::kFileValidita, m_validita);
        m_nomi = IndiceNomi(m_localita);
        m_luoghi.date = &m_date;
    }

    TabellaLocalita m_localita;
    IndiceNomi m_nomi{m_localita};
    TabellaValidita m_validita;
    DateLuoghi m_date;
    Luoghi m_luoghi;
};

}  // namespace quadrix::elenchi::test
