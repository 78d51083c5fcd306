// SPDX-License-Identifier: EUPL-1.2
#include "places/Luoghi.h"

#include "engine/Confronto.h"
#include "engine/Tabelle.h"
#include "places/DateLuoghi.h"

namespace quadrix {

namespace {

// The sex field keeps only "F" or "M".
std::string_view Sesso(std::string_view campo) {
    campo = Trim(campo);
    return campo == "M" || campo == "F" ? campo : std::string_view();
}

}  // namespace

// `avviso` receives the warning of a place not in use on the birth date, "" for none.
EsitoCalcolo CalcolaCampi(std::string_view cognome, std::string_view nome, std::string_view sesso,
                          std::string_view data, std::string_view luogo, const Luoghi& luoghi,
                          int annoCorrente, std::string& avviso) {
    const DataDaLeggere d = DataPerIlCalcolo(data, annoCorrente);
    avviso.clear();
    std::optional<LuogoScelto> scelto;
    if (luoghi.date) {
        scelto = luoghi.date->Risolvi(Trim(luogo), d.testo, d.anno, d.annoCompleto, avviso);
    } else if (const auto r = luoghi.risolutore.Risolvi(Trim(luogo))) {
        // Without dates: the first place of a name in table order.
        const Localita& l = luoghi.tabella.Riga(r->Riga);
        scelto = LuogoScelto{l.Provincia(), l.Codice()};
    }
    DatiAnagrafici dati{cognome,
                        nome,
                        Sesso(sesso),
                        scelto.has_value(),
                        scelto ? scelto->Provincia : std::string_view(),
                        scelto ? scelto->Codice : std::string_view(),
                        d.testo};
    return CalcolaCodice(dati, d.anno);
}

}  // namespace quadrix
