// SPDX-License-Identifier: EUPL-1.2
#include "places/Corrispondenza.h"

#include <algorithm>
#include <span>

#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "engine/Confronto.h"
#include "engine/Decodifica.h"
#include "engine/Tabelle.h"
#include "places/Luoghi.h"

namespace quadrix {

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

EsitoCorrispondenza Corrispondenza(std::string_view codice, const PersonaDaConfrontare& persona,
                                   const TabellaLocalita& localita, const IndiceNomi& nomi,
                                   const RisolutoreLuoghi& risolutore, int annoCorrente) {
    EsitoCorrispondenza esito;
    if (const auto rifiuto = ControllaFormatoCodice(codice)) {
        esito.Rifiuto = std::string(rifiuto->Messaggio);
        esito.RifiutoFormato = true;
        return esito;
    }
    const DataDaLeggere d = DataPerIlCalcolo(persona.DataNascita, annoCorrente);
    const std::string_view luogo = Trim(persona.Luogo);
    const EsitoLuogo scelto = risolutore.Cerca(
        luogo, {d.testo, d.annoCompleto ? std::optional<int>(d.anno) : std::nullopt});
    if (scelto.Esito == EsitoLuogo::Stato::Ambiguo) {
        esito.Rifiuto = TestoAmbiguo(luogo, localita, scelto.Candidati);
        return esito;
    }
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
    const bool perNome = !CandidateLuogo(localita, nomi, luogo).Vuote();
    const std::vector<std::string_view> codici =
        CodiciDelLuogo(localita, nomi, perNome ? luogo : Trim(riga->Nome()));
    esito.Verdetto = TestoConfronto(
        ConfrontaCodice(Trim(codice), calcolo.CodiceTesto(), [&](std::string_view c) {
            return std::any_of(codici.begin(), codici.end(),
                               [&](std::string_view v) { return Trim(v) == c; });
        }));
    return esito;
}

}  // namespace quadrix
