// SPDX-License-Identifier: EUPL-1.2
#include "places/Dettagli.h"

#include "base/Win1252.h"

namespace quadrix {

namespace {

inline constexpr auto kInformazioni = W("INFORMAZIONI:");
inline constexpr auto kNomeEProvincia = W("ha cambiato denominazione e provincia in");
inline constexpr auto kSoloNome = W("ha cambiato denominazione in");
inline constexpr auto kSoloProvincia = W("ha cambiato provincia in");
inline constexpr auto kCodice = W("ha cambiato Sigla Fiscale in ");
inline constexpr auto kAncheCodice = W("ha inoltre cambiato Sigla Fiscale in ");
inline constexpr auto kModificato = W("che ha, a sua volta, subito modifiche.");
inline constexpr auto kVedi = W("Per ulteriori informazioni vedi: ");
inline constexpr auto kAggregata = W("è, oggi, aggregata a: ");

// Builds "NOME (PR)" from the values as given, so callers trim first. The three extra bytes
// reserved are " (" and ")".
std::string RigaLuogo(std::string_view nome, std::string_view provincia) {
    std::string riga;
    riga.reserve(nome.size() + provincia.size() + 3);
    riga.append(nome).append(" (").append(provincia).append(")");
    return riga;
}

}  // namespace

std::string NomeEProvincia(const Localita& luogo) {
    return RigaLuogo(Trim(luogo.Nome()), Trim(luogo.Provincia()));
}

std::vector<std::string> RigheDettagli(const Localita& luogo, const Variazione& variazione,
                                       const TabellaAggregazioni& aggregazioni) {
    const char tipo = luogo.TipoVariazione();
    if (tipo != 'O' && tipo != 'V' && tipo != 'A' && tipo != 'P') return {};

    const auto nome = Trim(luogo.Nome());
    const auto provincia = Trim(luogo.Provincia());
    // Every non-empty result begins with these three lines: the header, a blank line and the place
    // itself.
    std::vector<std::string> righe = {kInformazioni.str(), "", RigaLuogo(nome, provincia)};

    // Merged places stop here, with no rename or code lines. "A" takes the receiving place from
    // `variazione`. "P" lists every aggregation row whose key matches this row's trimmed 41 bytes.
    if (tipo == 'A' || tipo == 'P') {
        righe.push_back(kAggregata.str());
        if (tipo == 'A') {
            righe.push_back(
                RigaLuogo(Trim(variazione.NuovoNome()), Trim(variazione.NuovaProvincia())));
        } else {
            const std::string chiave(Trim(luogo.Chiave()));
            for (auto& riga : ElencaAggregazioni(aggregazioni, chiave))
                righe.push_back(std::move(riga));
        }
        return righe;
    }

    const auto nuovoNome = Trim(variazione.NuovoNome());
    const auto nuovaProvincia = Trim(variazione.NuovaProvincia());
    // Both comparisons use trimmed values. When both are false, no rename wording and no new-place
    // line are added.
    const bool altroNome = nome != nuovoNome;
    const bool altraProvincia = provincia != nuovaProvincia;
    if (altroNome && altraProvincia)
        righe.push_back(kNomeEProvincia.str());
    else if (altroNome)
        righe.push_back(kSoloNome.str());
    else if (altraProvincia)
        righe.push_back(kSoloProvincia.str());
    if (altroNome || altraProvincia) righe.push_back(RigaLuogo(nuovoNome, nuovaProvincia));

    // For "O" the code line appears only when the trimmed code changed. It says "inoltre" when a
    // rename line came before it. Example: same name and province with a new code gives the
    // header, a blank line, the place and "ha cambiato Sigla Fiscale in" plus the code.
    if (tipo == 'O') {
        const auto nuovoCodice = Trim(variazione.NuovoCodice());
        if (Trim(luogo.Codice()) != nuovoCodice) {
            const std::string_view testo =
                (altroNome || altraProvincia) ? kAncheCodice.view() : kCodice.view();
            righe.push_back(std::string(testo).append(nuovoCodice));
        }
    } else {
        righe.push_back(kModificato.str());
        righe.push_back("");
        righe.push_back(kVedi.str());
        righe.push_back(RigaLuogo(nuovoNome, nuovaProvincia));
    }
    return righe;
}

std::vector<std::string> ElencaAggregazioni(const TabellaAggregazioni& aggregazioni,
                                            std::string_view chiave) {
    std::vector<std::string> righe;
    if (chiave.empty() || !IndiceIniziali::EUnaLettera(chiave[0])) return righe;
    // The scan depends on the aggregation rows of one name initial being contiguous from the
    // IndiceIniziali entry of that initial. It breaks at the first row whose name starts with
    // another letter.
    for (std::size_t r = aggregazioni.Iniziali().Voce(chiave[0]); r < aggregazioni.Righe(); ++r) {
        const Aggregazione& riga = aggregazioni.Riga(r);
        if (riga.Nome()[0] != chiave[0]) break;
        // The whole 41-byte key must match, so a place merged into several others yields one line
        // per matching row.
        if (riga.Chiave() == chiave)
            righe.push_back(RigaLuogo(riga.NuovoNome(), riga.NuovaProvincia()));
    }
    return righe;
}

bool DettagliDisponibili(const TabellaLocalita& tabella, std::size_t rigaCorrente,
                         bool erroriDecodifica) {
    // Decoding errors make the command available even when the current row is out of range.
    if (erroriDecodifica) return true;
    if (rigaCorrente >= tabella.Righe()) return false;
    switch (tabella.Riga(rigaCorrente).TipoVariazione()) {
        case 'A':
        case 'O':
        case 'P':
        case 'V':
            return true;
        default:
            return false;
    }
}

AzioneDettagli DecidiDettagli(bool luogoNoto, bool dettagliDaAggiungere, bool erroriDecodifica) {
    // Equal flags let the errors choose the action. Example: luogoNoto and dettagliDaAggiungere
    // both true without errors gives Riscrivi, and with errors gives Accoda.
    if (luogoNoto != dettagliDaAggiungere) return AzioneDettagli::SoloMostra;
    return erroriDecodifica ? AzioneDettagli::Accoda : AzioneDettagli::Riscrivi;
}

std::vector<std::string> RigheNotaNascita(const NotaNascita& nota, const TabellaLocalita& tabella) {
    std::vector<std::string> righe;
    // The row is checked against the table size, so a row out of range gives no place lines
    // instead of a read past the table.
    if (nota.RigaAllaNascita && *nota.RigaAllaNascita < tabella.Righe()) {
        righe.insert(righe.end(), {"Alla data di nascita:", "",
                                   NomeEProvincia(tabella.Riga(*nota.RigaAllaNascita))});
    }
    if (nota.NonInUso)
        righe.insert(righe.end(), {"ATTENZIONE:", "",
                                   "il codice " + std::string(nota.Codice) + " non era in uso",
                                   "alla data di nascita."});
    return righe;
}

}  // namespace quadrix
