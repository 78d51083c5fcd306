// SPDX-License-Identifier: EUPL-1.2
#include "places/SelezioneLuogo.h"

#include <algorithm>
#include <string_view>

namespace quadrix {

namespace {

// Only this many characters of the place field take part in a search.
constexpr std::size_t kCaratteriCercati = 255;

constexpr std::string_view SenzaBlanchiFinali(std::string_view testo) {
    const auto fine = testo.find_last_not_of(' ');
    return fine == std::string_view::npos ? std::string_view{} : testo.substr(0, fine + 1);
}

// One run of the search on s.Testo. False when no row matches: the caller takes the
// last character back.
bool Cerca(const TabellaLocalita& tabella, SelezioneLuogo& s, bool calcoloAbilitato) {
    s.LuogoSelezionato = false;
    if (calcoloAbilitato && !s.ListaAbilitata) MostraLista(s);
    const std::string_view testo = std::string_view(s.Testo).substr(0, kCaratteriCercati);
    const std::size_t n = testo.size();
    if (n == 0) {
        s.Provincia.clear();
        s.RigaCorrente = s.RigaInCima = 0;
        return true;
    }
    s.ListaAbilitata = true;
    if (!IndiceIniziali::EUnaLettera(testo[0])) return false;

    for (std::size_t r = tabella.Iniziali().Voce(testo[0]); r < tabella.Righe(); ++r) {
        const Localita& luogo = tabella.Riga(r);
        const std::string_view nome = luogo.Nome();
        if (nome.substr(0, n) == testo) {
            const std::string_view intero = SenzaBlanchiFinali(nome);
            // The whole name followed by a blank: look for a longer name.
            if (intero.size() + 1 == n) continue;
            s.RigaCorrente = s.RigaInCima = r;
            if (testo == intero) {
                s.LuogoSelezionato = true;
                s.Provincia = luogo.Provincia();
            } else {
                s.Provincia.clear();
            }
            return true;
        }
        if (nome[0] != testo[0]) return false;  // the run of the initial is over
    }
    return false;
}

}  // namespace

void MostraLista(SelezioneLuogo& s) {
    s.ListaAbilitata = s.ListaVisibile = true;
}

void NascondiLista(SelezioneLuogo& s) {
    s.ListaAbilitata = s.ListaVisibile = false;
}

bool CercaLuogo(const TabellaLocalita& tabella, SelezioneLuogo& s, bool calcoloAbilitato) {
    if (Cerca(tabella, s, calcoloAbilitato)) return false;
    // Each shortening is a change of the focused field, so the search runs again.
    for (std::size_t n = std::min(s.Testo.size(), kCaratteriCercati); n > 1; n = s.Testo.size()) {
        s.Testo.resize(n - 1);
        if (Cerca(tabella, s, calcoloAbilitato)) break;
    }
    return true;
}

void AccettaRigaCorrente(const TabellaLocalita& tabella, SelezioneLuogo& s, bool campoHaFuoco,
                         bool calcoloAbilitato) {
    if (s.RigaCorrente >= tabella.Righe()) return;
    s.LuogoSelezionato = true;
    std::string nome(Trim(tabella.Riga(s.RigaCorrente).Nome()));
    if (nome != s.Testo) {
        s.Testo = std::move(nome);
        if (campoHaFuoco) CercaLuogo(tabella, s, calcoloAbilitato);
    }
    s.Provincia = tabella.Riga(s.RigaCorrente).Provincia();
}

}  // namespace quadrix
