// SPDX-License-Identifier: EUPL-1.2
#include "places/RisolutoreLuoghi.h"

#include <algorithm>
#include <span>
#include <string>

#include "base/Win1252.h"
#include "engine/Calcolo.h"

namespace quadrix {

CandidateLuogo::CandidateLuogo(const TabellaLocalita& localita, const IndiceNomi& nomi,
                               std::string_view testo)
    : m_localita(localita) {
    testo = Trim(testo);
    if (testo.size() > 4 && testo.back() == ')') {
        const std::size_t aperta = testo.rfind('(');
        if (aperta != std::string_view::npos) {
            m_provincia = Maiuscole(Trim(testo.substr(aperta + 1, testo.size() - aperta - 2)));
            m_righe = nomi.Righe(testo.substr(0, aperta));
            if (m_provincia.empty() || std::none_of(m_righe.begin(), m_righe.end(),
                                                    [&](std::size_t r) { return Ammessa(r); }))
                m_righe = {};
        }
    }
    if (m_righe.empty()) {
        m_provincia.clear();
        m_righe = nomi.Righe(testo);
    }
    if (m_righe.empty()) m_perCodice = localita.RigaPerCodice(Maiuscole(testo));
}

bool CandidateLuogo::Ammessa(std::size_t riga) const {
    return m_provincia.empty() || Trim(m_localita.Riga(riga).Provincia()) == m_provincia;
}

std::optional<LuogoRisolto> RisolutoreLuoghi::Risolvi(std::string_view testo,
                                                      const NascitaPerLuogo& nascita) const {
    const CandidateLuogo candidate(m_localita, m_nomi, testo);
    const auto primaAlGiorno = [&](std::uint32_t giorno) {
        return candidate.Prima([&](std::size_t r) { return m_validita.InVigore(r, giorno); });
    };
    const std::optional<std::size_t> primaQualsiasi =
        candidate.Prima([](std::size_t) { return true; });
    if (!primaQualsiasi) return std::nullopt;
    const std::size_t prima = *primaQualsiasi;
    if (nascita.Data.empty() || m_validita.Vuota()) return LuogoRisolto{prima};

    // Most often a candidate was in force on the first of the days a two-digit year may
    // stand for: then it is the one, whatever the other days.
    if (!nascita.Anno)
        if (const auto giorno = GiornoDellaRegolaDelSecolo(nascita.Data, m_oggi))
            if (const auto r = primaAlGiorno(*giorno)) return LuogoRisolto{*r};

    // The birth days: the day itself when its year is known, else every day its two digits
    // may stand for, in order of preference. A date that cannot be read leaves the first.
    Letture giorni;
    if (nascita.Anno) {
        if (const std::optional<Data> d = LeggiData(nascita.Data, *nascita.Anno))
            giorni.Aggiungi(*d);
    } else if (const std::optional<DataDueCifre> d = LeggiDataDueCifre(nascita.Data)) {
        giorni = LettureAnno(d->Giorno, d->Mese, d->Anno, m_oggi);
    }
    if (giorni.empty()) return LuogoRisolto{prima};
    for (const Data& d : giorni)
        if (const auto r = primaAlGiorno(GiornoPacchetto(d))) return LuogoRisolto{*r};

    // None in force on a birth day: the first, and whether its code was in use then at all
    // (under another name, or not at all).
    const LuogoAllaNascita allaNascita =
        CercaLuogoAllaNascita(m_localita, m_validita, m_localita.Riga(prima).Codice(), giorni);
    return LuogoRisolto{prima, allaNascita.Stato == LuogoAllaNascita::Esito::NonInUso};
}

}  // namespace quadrix
