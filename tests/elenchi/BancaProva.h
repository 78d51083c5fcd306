// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The real place data of the source tree (QUADRIX_DATA_DIR), read once for the tests of a
// list's work: the tables, places in time, the other names of places, and the look-ups a
// Luoghi gives.

#include <filesystem>
#include <optional>

#include "base/Data.h"
#include "places/Caricamento.h"
#include "places/Formato.h"
#include "places/Luoghi.h"
#include "places/LuoghiTabelle.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix::elenchi::test {

class BancaProva {
public:
    static const BancaProva& Una() {
        static const BancaProva banca;
        return banca;
    }
    const Luoghi& PerLavoro() const { return m_luoghi->Luoghi(); }
    static constexpr int kAnno = 2026;

private:
    BancaProva() {
        const std::filesystem::path cartella = QUADRIX_DATA_DIR;
        CaricaLocalita(cartella / formato::kFileLocalita, m_localita);
        CaricaValidita(cartella / formato::kFileValidita, m_validita);
        TabellaAlias alias;
        CaricaAlias(cartella / formato::kFileAlias, alias);
        CaricaAggregazioni(cartella / formato::kFileAggregazioni, m_aggregazioni);
        std::vector<Variazione> variazioni;
        CaricaVariazioni(cartella / formato::kFileVariazioni, variazioni);
        m_luoghi.emplace(m_localita, m_validita, Data{17, 12, kAnno}, alias, m_aggregazioni,
                         variazioni);
    }

    TabellaLocalita m_localita;
    TabellaAggregazioni m_aggregazioni;
    TabellaValidita m_validita;
    std::optional<LuoghiTabelle> m_luoghi;
};

}  // namespace quadrix::elenchi::test
