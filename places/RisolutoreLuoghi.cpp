// SPDX-License-Identifier: EUPL-1.2
#include "places/RisolutoreLuoghi.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "places/Chiave.h"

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
    // A code has four characters: no other text need be put in capitals for it.
    if (m_righe.empty() && testo.size() == formato::kLarghezzaCodice)
        m_perCodice = localita.RigaPerCodice(Maiuscole(testo));
}

bool CandidateLuogo::Ammessa(std::size_t riga) const {
    return m_provincia.empty() || Trim(m_localita.Riga(riga).Provincia()) == m_provincia;
}

// One place a key leads to: the rows of one code, in table order.
struct RisolutoreLuoghi::Posto {
    std::string_view codice;
    std::vector<std::size_t> righe;
    // Reached only through another name or a reading of an abbreviation.
    bool perAltroNome = true;

    template <class F>
    std::optional<std::size_t> Prima(F&& scelta) const {
        for (std::size_t r : righe)
            if (scelta(r)) return r;
        return std::nullopt;
    }
};

namespace {

// A text "NOME (PR)" as its name and province; nothing for any other text.
std::optional<std::pair<std::string_view, std::string_view>> NomeEProvincia(
    std::string_view testo) {
    if (testo.size() <= 4 || testo.back() != ')') return std::nullopt;
    const std::size_t aperta = testo.rfind('(');
    if (aperta == std::string_view::npos) return std::nullopt;
    return std::pair{Trim(testo.substr(0, aperta)),
                     Trim(testo.substr(aperta + 1, testo.size() - aperta - 2))};
}

}  // namespace

template <class Candidate>
LuogoRisolto RisolutoreLuoghi::Scegli(const Candidate& candidate,
                                      const NascitaPerLuogo& nascita) const {
    const auto primaAlGiorno = [&](std::uint32_t giorno) {
        return candidate.Prima([&](std::size_t r) { return m_validita.InVigore(r, giorno); });
    };
    const std::size_t prima = *candidate.Prima([](std::size_t) { return true; });
    if (nascita.Data.empty() || m_validita.Vuota()) return LuogoRisolto{prima};

    // Most often a candidate was in force on the first of the days a two-digit year may
    // stand for: then it is the one, whatever the other days.
    if (!nascita.Anno)
        if (const auto giorno = GiornoDellaRegolaDelSecolo(nascita.Data, m_oggi))
            if (const auto r = primaAlGiorno(*giorno)) return LuogoRisolto{*r};

    // The birth days: the day itself when its year is known, else every day its two digits
    // may stand for, in order of preference. A date that cannot be read leaves the first.
    const Letture giorni = GiorniDiNascita(nascita);
    if (giorni.empty()) return LuogoRisolto{prima};
    for (const Data& d : giorni)
        if (const auto r = primaAlGiorno(GiornoPacchetto(d))) return LuogoRisolto{*r};

    // None in force on a birth day: the first, and whether its code was in use then at all
    // (under another name, or not at all).
    const LuogoAllaNascita allaNascita =
        CercaLuogoAllaNascita(m_localita, m_validita, m_localita.Riga(prima).Codice(), giorni);
    return LuogoRisolto{prima, allaNascita.Stato == LuogoAllaNascita::Esito::NonInUso};
}

Letture RisolutoreLuoghi::GiorniDiNascita(const NascitaPerLuogo& nascita) const {
    Letture giorni;
    if (nascita.Data.empty() || m_validita.Vuota()) return giorni;
    if (nascita.Anno) {
        if (const std::optional<Data> d = LeggiData(nascita.Data, *nascita.Anno))
            giorni.Aggiungi(*d);
    } else if (const std::optional<DataDueCifre> d = LeggiDataDueCifre(nascita.Data)) {
        giorni = LettureAnno(d->Giorno, d->Mese, d->Anno, m_oggi);
    }
    return giorni;
}

std::vector<RisolutoreLuoghi::Posto> RisolutoreLuoghi::PostiPerChiave(std::string_view testo,
                                                                      bool& abbreviato) const {
    std::vector<Posto> posti;
    const auto aggiungi = [&](std::size_t riga, bool perAltroNome) {
        const std::string_view codice = m_localita.Riga(riga).Codice();
        auto posto = std::find_if(posti.begin(), posti.end(),
                                  [&](const Posto& p) { return p.codice == codice; });
        if (posto == posti.end()) posto = posti.insert(posti.end(), Posto{codice, {}});
        posto->perAltroNome = posto->perAltroNome && perAltroNome;
        const auto dove = std::lower_bound(posto->righe.begin(), posto->righe.end(), riga);
        if (dove == posto->righe.end() || *dove != riga) posto->righe.insert(dove, riga);
    };
    const auto cercaChiave = [&](std::string_view chiave, bool lettura) {
        for (const VoceChiave& v : m_nomi.ConChiave(chiave)) {
            abbreviato = abbreviato || lettura;
            if (const AltroNome* altro = m_nomi.AltroNomeDi(v)) {
                for (std::size_t r : RigheDelCodice(m_localita, altro->Codice)) aggiungi(r, true);
            } else {
                aggiungi(v.Riga, lettura);
            }
        }
    };
    const auto cerca = [&](std::string_view nome) {
        std::string chiave = ChiaveLuogo(nome);
        // A cell of a list may hold anything: no reading of a key longer than every key in
        // the index is made.
        if (chiave.size() > m_nomi.ChiaveMassima()) return;
        const std::vector<std::string> letture = LettureAbbreviazioni(std::move(chiave));
        for (std::size_t i = 0; i < letture.size(); ++i) cercaChiave(letture[i], i > 0);
    };
    if (const auto np = NomeEProvincia(testo)) {
        cerca(np->first);
        const std::string provincia = Maiuscole(np->second);
        for (Posto& p : posti)
            std::erase_if(p.righe, [&](std::size_t r) {
                return Trim(m_localita.Riga(r).Provincia()) != provincia;
            });
        std::erase_if(posti, [](const Posto& p) { return p.righe.empty(); });
        if (!posti.empty()) return posti;
        abbreviato = false;
    }
    cerca(testo);
    return posti;
}

EsitoLuogo RisolutoreLuoghi::Decidi(std::vector<Posto> posti, bool abbreviato,
                                    const NascitaPerLuogo& nascita) const {
    EsitoLuogo esito;
    if (posti.empty()) return esito;
    const auto trovato = [&](const Posto& p) {
        esito.Esito = EsitoLuogo::Stato::Trovato;
        esito.Luogo = Scegli(p, nascita);
        esito.PerAltroNome = p.perAltroNome;
        return esito;
    };
    if (posti.size() == 1) return trovato(posti.front());

    // Places that bear one stored name are the name's places, as when it is typed exactly.
    const std::string_view nome = m_localita.Riga(posti.front().righe.front()).Nome();
    if (!abbreviato && std::all_of(posti.begin(), posti.end(), [&](const Posto& p) {
            return !p.perAltroNome &&
                   std::all_of(p.righe.begin(), p.righe.end(),
                               [&](std::size_t r) { return m_localita.Riga(r).Nome() == nome; });
        })) {
        Posto tutti{posti.front().codice, {}, false};
        for (const Posto& p : posti)
            tutti.righe.insert(tutti.righe.end(), p.righe.begin(), p.righe.end());
        std::sort(tutti.righe.begin(), tutti.righe.end());
        return trovato(tutti);
    }

    // Those a birth day, or else today, finds in force.
    const auto restano = [&](auto&& inVigore) {
        std::vector<Posto> rimasti;
        for (const Posto& p : posti)
            if (std::any_of(p.righe.begin(), p.righe.end(), inVigore)) rimasti.push_back(p);
        if (rimasti.empty()) return false;
        posti = std::move(rimasti);
        return true;
    };
    if (const Letture giorni = GiorniDiNascita(nascita); !giorni.empty()) {
        for (const Data& d : giorni) {
            const std::uint32_t giorno = GiornoPacchetto(d);
            if (restano([&](std::size_t r) { return m_validita.InVigore(r, giorno); })) break;
        }
    } else if (abbreviato) {
        restano([&](std::size_t r) { return m_localita.Riga(r).TipoVariazione() == ' '; });
    }
    if (posti.size() == 1) return trovato(posti.front());

    esito.Esito = EsitoLuogo::Stato::Ambiguo;
    for (const Posto& p : posti) {
        const auto scelta = m_localita.RigaPerCodice(p.codice);
        esito.Candidati.push_back(
            scelta && std::binary_search(p.righe.begin(), p.righe.end(), *scelta)
                ? *scelta
                : p.righe.front());
    }
    std::sort(esito.Candidati.begin(), esito.Candidati.end());
    return esito;
}

EsitoLuogo RisolutoreLuoghi::Cerca(std::string_view testo, const NascitaPerLuogo& nascita) const {
    testo = Trim(testo);
    const CandidateLuogo esatte(m_localita, m_nomi, testo);
    if (!esatte.Vuote()) {
        EsitoLuogo esito;
        esito.Esito = EsitoLuogo::Stato::Trovato;
        esito.Luogo = Scegli(esatte, nascita);
        return esito;
    }
    bool abbreviato = false;
    std::vector<Posto> posti = PostiPerChiave(testo, abbreviato);
    EsitoLuogo esito = Decidi(std::move(posti), abbreviato, nascita);
    if (esito.Esito != EsitoLuogo::Stato::NonTrovato) return esito;

    // ISTAT's bilingual form: both halves must lead to one place.
    const std::size_t barra = testo.find('/');
    if (barra == std::string_view::npos || testo.find('/', barra + 1) != std::string_view::npos)
        return esito;
    const EsitoLuogo a = Cerca(testo.substr(0, barra), nascita);
    const EsitoLuogo b = Cerca(testo.substr(barra + 1), nascita);
    if (a.Trovato() && b.Trovato() &&
        m_localita.Riga(a.Luogo.Riga).Codice() == m_localita.Riga(b.Luogo.Riga).Codice()) {
        esito = a;
        esito.PerAltroNome = true;
    }
    return esito;
}

std::optional<LuogoRisolto> RisolutoreLuoghi::Risolvi(std::string_view testo,
                                                      const NascitaPerLuogo& nascita) const {
    const EsitoLuogo esito = Cerca(testo, nascita);
    if (!esito.Trovato()) return std::nullopt;
    return esito.Luogo;
}

}  // namespace quadrix
