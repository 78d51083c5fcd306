// SPDX-License-Identifier: EUPL-1.2
#include "places/Corrispondenza.h"

#include <algorithm>
#include <span>

#include "base/Calendario.h"
#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "engine/Confronto.h"
#include "engine/Decodifica.h"
#include "engine/Tabelle.h"
#include "places/Luoghi.h"

namespace quadrix {

// Gathers the codes from the candidate rows that CandidateLuogo gives for the text, dropping
// repeats with a linear search so each code appears once, in the order the rows are visited.
std::vector<std::string_view> CodiciDelLuogo(const TabellaLocalita& localita,
                                             const IndiceNomi& nomi, std::string_view testo) {
    std::vector<std::string_view> codici;
    CandidateLuogo(localita, nomi, testo).Prima([&](std::size_t riga) {
        const std::string_view c = localita.Riga(riga).Codice();
        if (std::find(codici.begin(), codici.end(), c) == codici.end()) codici.push_back(c);
        return false;  // every candidate
    });
    return codici;
}

namespace {

// The warning of a code of the named place that was in use on none of `giorni`: from when
// or until when it was, when all the days fall on one side of its periods.
std::string AvvisoNonInUso(std::string_view codice, std::span<const std::size_t> righe,
                           const TabellaValidita& validita, const Letture& giorni) {
    // dal and al become the earliest start and the latest end over every period of the given rows;
    // inizioNoto stays true only while every period's start is known.
    std::uint32_t dal = formato::kAlAperto, al = 0;
    bool inizioNoto = true;
    for (std::size_t r : righe)
        for (const Periodo& p : validita.PeriodiDi(r)) {
            inizioNoto = inizioNoto && p.InizioNoto();
            dal = std::min(dal, p.Dal);
            al = std::max(al, p.Al);
        }
    const auto tutti = [&](auto&& vero) { return std::all_of(giorni.begin(), giorni.end(), vero); };
    // The "in uso dal" warning needs every possible birth day to fall before the earliest start,
    // and that start to be known; the "fino al" warning needs every day to fall after a latest end
    // that is not open.
    if (inizioNoto && al >= dal && tutti([&](const Data& d) { return GiornoPacchetto(d) < dal; }))
        return "il codice " + std::string(codice) + " \xE8 in uso dal " +
               TestoData(DataDaPacchetto(dal));
    if (al != formato::kAlAperto && al >= dal &&
        tutti([&](const Data& d) { return GiornoPacchetto(d) > al; }))
        return "il codice " + std::string(codice) + " era in uso fino al " +
               TestoData(DataDaPacchetto(al));
    // When the days fall inside the span or on both sides of it, the generic warning for the code
    // is used.
    return DateLuoghi::TestoAvviso(codice);
}

}  // namespace

EsitoCorrispondenza Corrispondenza(std::string_view codice, const PersonaDaConfrontare& persona,
                                   const DateLuoghi& date, int annoCorrente) {
    const TabellaLocalita& localita = date.Tabella();
    const IndiceNomi& nomi = date.Nomi();
    const RisolutoreLuoghi& risolutore = date.Risolutore();
    const TabellaValidita& validita = date.Validita();
    EsitoCorrispondenza esito;
    // The code's form is checked before anything else, and RifiutoFormato tells this refusal apart
    // from one raised by the computation.
    if (const auto rifiuto = ControllaFormatoCodice(codice)) {
        esito.Rifiuto = std::string(rifiuto->Messaggio);
        esito.RifiutoFormato = true;
        return esito;
    }
    // The year reaches the resolver only when it is complete, so a two-digit year never picks a
    // place by date.
    const DataDaLeggere d = DataPerIlCalcolo(persona.DataNascita, annoCorrente);
    const std::string_view luogo = Trim(persona.Luogo);
    const NascitaPerLuogo nascita{d.testo,
                                  d.annoCompleto ? std::optional<int>(d.anno) : std::nullopt};
    const EsitoLuogo scelto = risolutore.Cerca(luogo, nascita);
    // A text that may mean several places is refused here, before any computation, naming the
    // candidates.
    if (scelto.Esito == EsitoLuogo::Stato::Ambiguo) {
        esito.Rifiuto = TestoAmbiguo(luogo, localita, scelto.Candidati);
        return esito;
    }
    // riga is null when the resolver found no place; the computation is then told the place is
    // unknown, and province and code stay empty.
    const Localita* riga = scelto.Trovato() ? &localita.Riga(scelto.Luogo.Riga) : nullptr;
    const std::string_view sesso = Trim(persona.Sesso);
    const DatiAnagrafici dati{persona.Cognome,
                              persona.Nome,
                              sesso == "M" || sesso == "F" ? sesso : std::string_view(),
                              riga != nullptr,
                              riga ? riga->Provincia() : std::string_view(),
                              riga ? riga->Codice() : std::string_view(),
                              d.testo};
    const EsitoCalcolo calcolo = CalcolaCodice(dati, d.anno);
    if (!calcolo.Riuscito()) {
        esito.Rifiuto = std::string(MessaggioFallimento(*calcolo.Errore));
        return esito;
    }
    // When the text itself names rows, it stands for the place; otherwise the stored name of the
    // resolved row does, as for a place found by its key.
    const bool perNome = !CandidateLuogo(localita, nomi, luogo).Vuote();
    const std::string_view nominato = perNome ? luogo : Trim(riga->Nome());
    const std::vector<std::string_view> codici = CodiciDelLuogo(localita, nomi, nominato);
    // The named place's rows, and the rows they were renamed or moved as under the same
    // code: one place under its names of every time.
    std::vector<std::size_t> righeLuogo;
    CandidateLuogo(localita, nomi, nominato).Prima([&](std::size_t r) {
        righeLuogo.push_back(r);
        return false;
    });
    const auto delLuogo = [&](std::size_t r) {
        return std::find(righeLuogo.begin(), righeLuogo.end(), r) != righeLuogo.end();
    };
    const SuccessioniLuoghi* successioni = date.Successioni();
    // Indexing rather than iterators lets the loop walk rows appended during the loop, so chains
    // of renames are followed, and the delLuogo check keeps any row from being added twice, which
    // ends the loop.
    for (std::size_t i = 0; successioni != nullptr && i < righeLuogo.size(); ++i) {
        const Localita& l = localita.Riga(righeLuogo[i]);
        // Only rows of change type 'O' or 'V' are followed, and only to successors that keep the
        // same code.
        if (l.TipoVariazione() != 'O' && l.TipoVariazione() != 'V') continue;
        for (std::uint32_t s : successioni->Dopo(righeLuogo[i]))
            if (localita.Riga(s).Codice() == l.Codice() && !delLuogo(s)) righeLuogo.push_back(s);
    }
    const auto divenuto = [&](std::size_t r) {
        return delLuogo(r) || (successioni != nullptr && successioni->DivenutoIn(r, delLuogo));
    };
    const Letture giorni = risolutore.GiorniDiNascita(nascita);
    const auto luogoCorrisponde = [&](std::string_view c) {
        const bool delNome = std::any_of(codici.begin(), codici.end(),
                                         [&](std::string_view v) { return Trim(v) == c; });
        // With the code's dates known, the code matches only if a row in force on one of the birth
        // days is the place or became it. A code of the named place that fails this leaves a
        // warning in esito.Avviso, and the last such code's warning remains.
        if (!giorni.empty() && DateNote(localita, validita, c)) {
            for (const Data& giorno : giorni)
                for (std::size_t r : RigheInVigore(localita, validita, c, GiornoPacchetto(giorno)))
                    if (divenuto(r)) return true;
            if (delNome) {
                std::vector<std::size_t> righe = RigheDelCodice(localita, c);
                // Only the named place's own rows of the code shape the warning's dates.
                std::erase_if(righe, [&](std::size_t r) { return !delLuogo(r); });
                esito.Avviso = AvvisoNonInUso(c, righe, validita, giorni);
            }
            return false;
        }
        // Without dates, being one of the place's codes is enough; otherwise any row of the code
        // that became the place matches.
        if (delNome) return true;
        const std::vector<std::size_t> righe = RigheDelCodice(localita, c);
        return std::any_of(righe.begin(), righe.end(), divenuto);
    };
    esito.Verdetto =
        TestoConfronto(ConfrontaCodice(Trim(codice), calcolo.CodiceTesto(), luogoCorrisponde));
    return esito;
}

}  // namespace quadrix
