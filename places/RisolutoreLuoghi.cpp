// SPDX-License-Identifier: EUPL-1.2
#include "places/RisolutoreLuoghi.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/Calcolo.h"
#include "engine/Win1252.h"

namespace quadrix {

std::optional<LuogoRisolto> RisolutoreLuoghi::Risolvi(std::string_view testo,
                                                      const NascitaPerLuogo& nascita) const {
    testo = Trim(testo);
    // The candidates, in table order, and the province they must be in ("" for any).
    std::span<const std::size_t> candidate;
    std::string provincia;
    if (testo.size() > 4 && testo.back() == ')') {
        const std::size_t aperta = testo.rfind('(');
        if (aperta != std::string_view::npos) {
            provincia = Maiuscole(Trim(testo.substr(aperta + 1, testo.size() - aperta - 2)));
            candidate = m_nomi.Righe(testo.substr(0, aperta));
            if (provincia.empty() ||
                std::none_of(candidate.begin(), candidate.end(), [&](std::size_t r) {
                    return Trim(m_localita.Riga(r).Provincia()) == provincia;
                }))
                candidate = {};
        }
    }
    if (candidate.empty()) {
        provincia.clear();
        candidate = m_nomi.Righe(testo);
    }
    std::size_t perCodice = 0;
    if (candidate.empty()) {
        const auto riga = m_localita.RigaPerCodice(Maiuscole(testo));
        if (!riga) return std::nullopt;
        perCodice = *riga;
        candidate = {&perCodice, 1};
    }
    const auto ammessa = [&](std::size_t r) {
        return provincia.empty() || Trim(m_localita.Riga(r).Provincia()) == provincia;
    };
    const std::size_t prima = *std::find_if(candidate.begin(), candidate.end(), ammessa);
    if (nascita.Data.empty() || m_validita.Vuota()) return LuogoRisolto{prima};

    // Most often a candidate was in force on the first of the days a two-digit year may
    // stand for: then it is the one, whatever the other days.
    if (!nascita.Anno)
        if (const auto giorno = GiornoDellaRegolaDelSecolo(nascita.Data, m_oggi))
            for (std::size_t r : candidate)
                if (ammessa(r) && m_validita.InVigore(r, *giorno)) return LuogoRisolto{r};

    // The birth days: the day itself when its year is known, else every day its two digits
    // may stand for, in order of preference. A date that cannot be read leaves the first.
    Letture giorni;
    if (const std::optional<Data> d =
            LeggiData(nascita.Data, nascita.Anno ? *nascita.Anno : kAnnoDueCifre)) {
        if (nascita.Anno)
            giorni.Aggiungi(*d);
        else
            giorni = LettureAnno(d->Giorno, d->Mese, d->Anno, m_oggi);
    }
    if (giorni.empty()) return LuogoRisolto{prima};
    for (const Data& d : giorni)
        for (std::size_t r : candidate)
            if (ammessa(r) && m_validita.InVigore(r, GiornoPacchetto(d))) return LuogoRisolto{r};

    // None in force on a birth day: the first, and whether its code was in use then at all
    // (under another name, or not at all).
    const LuogoAllaNascita allaNascita =
        CercaLuogoAllaNascita(m_localita, m_validita, m_localita.Riga(prima).Codice(), giorni);
    return LuogoRisolto{prima, allaNascita.Stato == LuogoAllaNascita::Esito::NonInUso};
}

}  // namespace quadrix
