// SPDX-License-Identifier: EUPL-1.2
#include "engine/Campi.h"

#include <algorithm>

#include "base/Win1252.h"
#include "engine/Decodifica.h"
#include "engine/Tabelle.h"

namespace quadrix {

namespace {

// The lines of a message or of a decoding's report on one line, as a CSV cell shows
// them: joined by " | ", blank lines left out. Out of line, away from the common row.
void AggiungiRiga(std::string& testo, std::string_view riga) {
    if (Trim(riga).empty()) return;
    if (!testo.empty()) testo += " | ";
    testo += riga;
}

}  // namespace

// A code typed in its display form ("RSS MRA 80A01 H501U") goes through the code
// field's mask like a pasted one: the three separators drop out. The result is
// `codice` itself or a view of `spazio`.
std::string_view SenzaSeparatori(std::string_view codice,
                                 std::array<char, kLunghezzaCodice>& spazio) {
    if (codice.size() != kLunghezzaFormaEstesa || codice[3] != ' ' || codice[7] != ' ' ||
        codice[13] != ' ')
        return codice;
    std::size_t n = 0;
    for (std::size_t i = 0; i < codice.size(); ++i)
        if (i != 3 && i != 7 && i != 13) spazio[n++] = codice[i];
    return {spazio.data(), n};
}

std::string_view PrimaRiga(std::string_view testo) {
    return testo.substr(0, testo.find('\n'));
}

std::string InUnaRiga(std::string_view messaggio) {
    std::string testo;
    for (std::size_t da = 0; da <= messaggio.size();) {
        const std::size_t a = std::min(messaggio.find('\n', da), messaggio.size());
        AggiungiRiga(testo, messaggio.substr(da, a - da));
        da = a + 1;
    }
    return testo;
}

std::string InUnaRiga(const EsitoDecodifica& e) {
    std::string testo;
    ScriviRapporto(e, [&](std::string_view riga) { AggiungiRiga(testo, riga); });
    return testo;
}

std::string TestoCampo(std::string_view utf8) {
    std::string testo = Utf8InWin1252(utf8);
    for (char& c : testo) c = Maiuscola(c);
    return testo;
}

std::string CampoCodice(std::string_view utf8) {
    std::array<char, kLunghezzaCodice> spazio{};
    const std::string campo = TestoCampo(utf8);
    return std::string(SenzaSeparatori(campo, spazio));
}

bool SegniComeNelCampo(std::string& win1252) {
    bool cambiato = false;
    for (char& c : win1252) {
        const char prima = c;
        c = SegnoComeNelCampo(c);
        cambiato = cambiato || c != prima;
    }
    return cambiato;
}

std::string AvvisoSegni(std::string_view campo, std::string_view letto) {
    std::string avviso(campo);
    avviso.append(" letto come ").append(letto);
    return avviso;
}

}  // namespace quadrix
