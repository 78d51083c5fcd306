// SPDX-License-Identifier: EUPL-1.2
#include "places/SelezioneLuogo.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "places/Chiave.h"

namespace quadrix {

namespace {

// Only this many characters of the place field take part in a search.
constexpr std::size_t kCaratteriCercati = 255;

constexpr std::string_view SenzaBlanchiFinali(std::string_view testo) {
    const auto fine = testo.find_last_not_of(' ');
    return fine == std::string_view::npos ? std::string_view{} : testo.substr(0, fine + 1);
}

// Step 1: the first row whose stored name begins with `testo`; `intero` tells whether it
// is the whole name.
struct PerInizio {
    std::size_t riga = 0;
    bool intero = false;
};
std::optional<PerInizio> CercaPerInizio(const TabellaLocalita& tabella, std::string_view testo) {
    const std::size_t n = testo.size();
    if (!IndiceIniziali::EUnaLettera(testo[0])) return std::nullopt;
    for (std::size_t r = tabella.Iniziali().Voce(testo[0]); r < tabella.Righe(); ++r) {
        const std::string_view nome = tabella.Riga(r).Nome();
        if (nome.substr(0, n) == testo) {
            const std::string_view intero = SenzaBlanchiFinali(nome);
            // The whole name followed by a blank: look for a longer name.
            if (intero.size() + 1 == n) continue;
            return PerInizio{r, testo == intero};
        }
        if (nome[0] != testo[0]) return std::nullopt;  // the run of the initial is over
    }
    return std::nullopt;
}

// A row found by its key, with the other name it was found through.
struct PerChiave {
    std::size_t riga = 0;
    const AltroNome* alias = nullptr;  // null for its own name (or the whole of it)
};

// Step 2: the places whose key is a reading of the key of `testo`, one row each (its own
// name's first, else the row its other name chooses), in the order found; `abbreviato`
// tells whether a reading of an abbreviation found any.
std::vector<PerChiave> CercaPerChiave(const TabellaLocalita& tabella, const IndiceNomi& nomi,
                                      std::string_view testo, bool& abbreviato) {
    std::vector<PerChiave> posti;
    abbreviato = false;
    const std::vector<std::string> letture = LettureAbbreviazioni(ChiaveLuogo(testo));
    for (std::size_t i = 0; i < letture.size(); ++i)
        for (const VoceChiave& v : nomi.ConChiave(letture[i])) {
            abbreviato = abbreviato || i > 0;
            const AltroNome* alias = nomi.AltroNomeDi(v);
            const std::string_view codice = tabella.Riga(v.Riga).Codice();
            const auto stesso = std::find_if(posti.begin(), posti.end(), [&](const PerChiave& p) {
                return tabella.Riga(p.riga).Codice() == codice;
            });
            if (stesso == posti.end())
                posti.push_back({v.Riga, alias});
            else if (stesso->alias && !alias)
                *stesso = {v.Riga, nullptr};
        }
    return posti;
}

// Step 3: the first entry, in key order, whose key begins with a reading of the key of
// `testo` (with a blank after it when `testo` ends with one).
std::optional<PerChiave> CercaPerInizioChiave(const IndiceNomi& nomi, std::string_view testo) {
    const bool altreParole = testo.ends_with(' ');
    std::optional<PerChiave> primo;
    std::string_view chiavePrimo;
    const std::string chiave = ChiaveLuogo(testo);
    std::vector<std::string> letture = LettureAbbreviazioni(chiave);
    // "SS" on its way to "SS." begins the readings of the abbreviation too.
    if (!altreParole && (chiave == "SS" || chiave.ends_with(" SS"))) {
        std::vector<std::string> punto = LettureAbbreviazioni(chiave + ".");
        letture.insert(letture.end(), punto.begin() + 1, punto.end());
    }
    for (std::string lettura : letture) {
        if (lettura.empty()) continue;
        if (altreParole) lettura.push_back(' ');
        const auto voci = nomi.ConInizio(lettura);
        if (voci.empty()) continue;
        const VoceChiave& v = voci.front();
        if (primo && nomi.ChiaveDi(v) >= chiavePrimo) continue;
        chiavePrimo = nomi.ChiaveDi(v);
        primo = PerChiave{v.Riga, nomi.AltroNomeDi(v)};
    }
    return primo;
}

void Segna(SelezioneLuogo& s, const PerChiave& p) {
    if (p.alias) s.AltriNomi.emplace_back(p.riga, p.alias->Nome);
}

void Rendi(const TabellaLocalita& tabella, SelezioneLuogo& s, std::size_t riga, bool accettato) {
    s.RigaCorrente = s.RigaInCima = riga;
    s.RigaValida = true;
    s.LuogoSelezionato = accettato;
    if (accettato)
        s.Provincia = tabella.Riga(riga).Provincia();
    else
        s.Provincia.clear();
}

bool CercaTesto(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                std::string_view testo);

// Step 4: "A/B".
bool CercaBilingue(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                   std::string_view testo) {
    const std::size_t barra = testo.find('/');
    if (barra == std::string_view::npos || testo.find('/', barra + 1) != std::string_view::npos)
        return false;
    if (!CercaTesto(tabella, nomi, s, testo.substr(0, barra)) || !s.LuogoSelezionato) return false;
    const std::size_t luogo = s.RigaCorrente;
    const std::string_view codice = tabella.Riga(luogo).Codice();
    const std::string chiave = ChiaveLuogo(testo.substr(barra + 1));
    if (chiave.empty()) return true;  // "A/": A still
    const auto stessoCodice = [&](const VoceChiave& v) {
        return tabella.Riga(v.Riga).Codice() == codice;
    };
    const auto intere = nomi.ConChiave(chiave);
    const bool intero = std::any_of(intere.begin(), intere.end(), stessoCodice);
    const auto iniziate = nomi.ConInizio(chiave);
    if (!intero && std::none_of(iniziate.begin(), iniziate.end(), stessoCodice)) return false;
    s.AltriNomi.clear();
    Rendi(tabella, s, luogo, intero);
    return true;
}

// One run of the search on `testo` (not empty). False when nothing matches.
bool CercaTesto(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                std::string_view testo) {
    s.AltriNomi.clear();
    const std::optional<PerInizio> perInizio = CercaPerInizio(tabella, testo);
    if (perInizio && perInizio->intero) {
        Rendi(tabella, s, perInizio->riga, true);
        return true;
    }
    if (!testo.ends_with(' ')) {
        bool abbreviato = false;
        const std::vector<PerChiave> posti = CercaPerChiave(tabella, nomi, testo, abbreviato);
        if (!posti.empty()) {
            const std::string_view nome = tabella.Riga(posti.front().riga).Nome();
            // Several places of one stored name are that name's, as when it is typed whole.
            const bool unNome =
                !abbreviato && std::all_of(posti.begin(), posti.end(), [&](const PerChiave& p) {
                    return !p.alias && tabella.Riga(p.riga).Nome() == nome;
                });
            const bool uno = posti.size() == 1 || unNome;
            std::size_t prima = posti.front().riga;
            for (const PerChiave& p : posti) {
                Segna(s, p);
                if (!uno) prima = std::min(prima, p.riga);
            }
            Rendi(tabella, s, prima, uno);
            return true;
        }
    }
    if (perInizio) {
        Rendi(tabella, s, perInizio->riga, false);
        return true;
    }
    if (const std::optional<PerChiave> p = CercaPerInizioChiave(nomi, testo)) {
        Segna(s, *p);
        Rendi(tabella, s, p->riga, false);
        return true;
    }
    return CercaBilingue(tabella, nomi, s, testo);
}

// One run of the search on s.Testo. False when no row matches: the caller takes the
// last character back.
bool Cerca(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
           bool calcoloAbilitato) {
    s.LuogoSelezionato = false;
    if (calcoloAbilitato && !s.ListaAbilitata) MostraLista(s);
    const std::string_view testo = std::string_view(s.Testo).substr(0, kCaratteriCercati);
    if (testo.empty()) {
        s.Provincia.clear();
        s.RigaCorrente = s.RigaInCima = 0;
        s.RigaValida = true;
        s.AltriNomi.clear();
        return true;
    }
    s.ListaAbilitata = true;
    if (CercaTesto(tabella, nomi, s, testo)) return true;
    s.RigaValida = false;
    s.LuogoSelezionato = false;
    s.AltriNomi.clear();
    return false;
}

}  // namespace

void MostraLista(SelezioneLuogo& s) {
    s.ListaAbilitata = s.ListaVisibile = true;
}

void NascondiLista(SelezioneLuogo& s) {
    s.ListaAbilitata = s.ListaVisibile = false;
}

bool CercaLuogo(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                bool calcoloAbilitato) {
    if (Cerca(tabella, nomi, s, calcoloAbilitato)) return false;
    // Each shortening is a change of the focused field, so the search runs again.
    for (std::size_t n = std::min(s.Testo.size(), kCaratteriCercati); n > 1; n = s.Testo.size()) {
        s.Testo.resize(n - 1);
        if (Cerca(tabella, nomi, s, calcoloAbilitato)) break;
    }
    return true;
}

void ScegliRiga(SelezioneLuogo& s, std::size_t riga) {
    s.RigaCorrente = riga;
    s.RigaValida = true;
}

void AccettaRigaCorrente(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                         bool campoHaFuoco, bool calcoloAbilitato) {
    if (s.RigaCorrente >= tabella.Righe() || !s.RigaValida) return;
    s.LuogoSelezionato = true;
    std::string nome(Trim(tabella.Riga(s.RigaCorrente).Nome()));
    if (nome != s.Testo) {
        s.Testo = std::move(nome);
        if (campoHaFuoco) CercaLuogo(tabella, nomi, s, calcoloAbilitato);
    }
    s.Provincia = tabella.Riga(s.RigaCorrente).Provincia();
}

}  // namespace quadrix
