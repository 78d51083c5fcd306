#include "cli/DateLuoghi.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/Win1252.h"
#include "places/Dettagli.h"

namespace quadrix::cli {

namespace {

std::string DataLunga(const Data& d) {
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d/%02d/%04d", d.Giorno % 100, d.Mese % 100,
                  d.Anno % 10000);
    return testo;
}

}  // namespace

Data OggiDiSistema() {
    const std::time_t adesso = std::time(nullptr);
    std::tm locale{};
    localtime_r(&adesso, &locale);
    return {locale.tm_mday, locale.tm_mon + 1, locale.tm_year + 1900};
}

std::string DateLuoghi::TestoAvviso(std::string_view codice) {
    return "il codice " + std::string(codice) + " non era in uso alla data di nascita";
}

NotaNascita DateLuoghi::Nota(const EsitoDecodifica& esito) const {
    return NotaPerNascita(
        m_localita, m_validita, esito.CodiceLuogo.view(),
        esito.Luogo ? std::optional<std::size_t>(esito.Luogo->Riga) : std::nullopt,
        esito.DataTesto(), m_oggi);
}

std::vector<std::string> DateLuoghi::RigheControllo(const EsitoDecodifica& esito) const {
    std::vector<std::string> righe;
    const NotaNascita nota = Nota(esito);
    if (nota.RigaAllaNascita)
        righe.push_back("luogo alla nascita: " + NomeEProvincia(m_localita.Riga(*nota.RigaAllaNascita)));
    if (nota.NonInUso) righe.push_back("avviso: " + TestoAvviso(nota.Codice));
    return righe;
}

std::array<std::string, 3> DateLuoghi::ColonneControllo(const NotaNascita& nota) const {
    std::array<std::string, 3> colonne;
    if (nota.RigaAllaNascita) {
        const Localita& l = m_localita.Riga(*nota.RigaAllaNascita);
        colonne[0] = Trim(l.Nome());
        colonne[1] = Trim(l.Provincia());
    }
    if (nota.NonInUso) colonne[2] = TestoAvviso(nota.Codice);
    return colonne;
}

std::optional<LuogoScelto> DateLuoghi::Risolvi(std::string_view testo, std::string_view dataTesto,
                                               int anno, bool annoCompleto,
                                               std::string& avviso) const {
    avviso.clear();
    // The candidates, in table order, as the place field would accept the text: the places
    // of a name in a province, of a name, or the place of a code.
    std::span<const std::size_t> candidate;
    std::string_view provincia;
    if (testo.size() > 4 && testo.back() == ')') {
        const std::size_t aperta = testo.rfind('(');
        if (aperta != std::string_view::npos) {
            provincia = Trim(testo.substr(aperta + 1, testo.size() - aperta - 2));
            candidate = m_nomi.Righe(Trim(testo.substr(0, aperta)));
            if (std::none_of(candidate.begin(), candidate.end(), [&](std::size_t r) {
                    return Trim(m_localita.Riga(r).Provincia()) == provincia;
                }))
                candidate = {};
        }
    }
    if (candidate.empty()) {
        provincia = {};
        candidate = m_nomi.Righe(testo);
    }
    std::size_t perCodice = 0;
    if (candidate.empty()) {
        const auto riga = m_localita.RigaPerCodice(testo);
        if (!riga) return std::nullopt;
        perCodice = *riga;
        candidate = {&perCodice, 1};
    }
    const auto ammessa = [&](std::size_t r) {
        return provincia.empty() || Trim(m_localita.Riga(r).Provincia()) == provincia;
    };

    // Most often a place of that name was in force on the first of the days a two-digit year
    // may stand for: then it is the one, whatever the other days.
    if (!annoCompleto)
        if (const auto giorno = GiornoDellaRegolaDelSecolo(dataTesto, m_oggi))
            for (std::size_t r : candidate)
                if (ammessa(r) && m_validita.InVigore(r, *giorno)) {
                    const Localita& l = m_localita.Riga(r);
                    return LuogoScelto{l.Provincia(), l.Codice()};
                }

    // The birth days: the day itself when its year is known, else every day its two digits
    // may stand for. A date that cannot be read leaves the choice as it is without dates.
    Letture giorni;
    if (const std::optional<Data> d = LeggiData(dataTesto, annoCompleto ? anno : kAnnoDueCifre)) {
        if (annoCompleto)
            giorni.Aggiungi(*d);
        else
            giorni = LettureAnno(d->Giorno, d->Mese, d->Anno, m_oggi);
    }
    std::size_t scelta = *std::find_if(candidate.begin(), candidate.end(), ammessa);
    bool trovata = false;
    for (const Data& d : giorni) {
        for (std::size_t r : candidate) {
            if (ammessa(r) && m_validita.InVigore(r, GiornoPacchetto(d))) {
                scelta = r;
                trovata = true;
                break;
            }
        }
        if (trovata) break;
    }

    const Localita& l = m_localita.Riga(scelta);
    // A place in force on a birth day has its code in use then; otherwise ask the code.
    if (!trovata && !giorni.empty()) {
        const LuogoAllaNascita allaNascita =
            CercaLuogoAllaNascita(m_localita, m_validita, l.Codice(), giorni);
        if (allaNascita.Stato == LuogoAllaNascita::Esito::NonInUso)
            avviso = TestoAvviso(Trim(l.Codice()));
    }
    return LuogoScelto{l.Provincia(), l.Codice()};
}

std::vector<std::string> DateLuoghi::RighePeriodi(std::size_t riga) const {
    std::vector<std::string> righe;
    for (const Periodo& p : m_validita.PeriodiDi(riga)) {
        std::string testo = "  in uso:";
        if (p.InizioNoto())
            testo += " dal " + DataLunga(DataDaPacchetto(p.Dal));
        else if (p.Aperto())
            continue;  // no date at all
        if (!p.Aperto())
            testo += (p.InizioNoto() ? " al " : " fino al ") + DataLunga(DataDaPacchetto(p.Al));
        righe.push_back(testo);
    }
    return righe;
}

}  // namespace quadrix::cli
