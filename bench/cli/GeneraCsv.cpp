// SPDX-License-Identifier: EUPL-1.2
// Writes CSV input for timing the companion's batches: `calcola N` or `controlla N`
// rows of made-up people born in today's places, the same rows for the same seed.
// `persone N` writes whole people with their codes, as a list to check with the
// correspondence: cognome,nome,sesso,data_nascita (four-digit years),luogo,codice_fiscale.
// `calcola-senza-accenti N` writes calcola's rows with every place by its key (places/
// Chiave.h): no accents, blanks for apostrophes, as the lists of some offices have them.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "engine/Tabelle.h"
#include "places/Caricamento.h"
#include "places/Chiave.h"
#include "places/Tabelle.h"

namespace {

using namespace quadrix;

constexpr const char* kCognomi[] = {"ROSSI",  "RUSSO",    "FERRARI", "ESPOSITO", "BIANCHI",
                                    "ROMANO", "COLOMBO",  "RICCI",   "MARINO",   "GRECO",
                                    "BRUNO",  "GALLO",    "CONTI",   "DE LUCA",  "D'ANGELO",
                                    "COSTA",  "GIORDANO", "MANCINI", "RIZZO",    "LOMBARDI"};
constexpr const char* kNomi[] = {"MARIO",  "GIUSEPPE",  "ANNA",  "MARIA GRAZIA", "LUCA",
                                 "GIULIA", "FRANCESCO", "SARA",  "NICOLÒ",       "CHIARA",
                                 "ANDREA", "ELENA",     "MARCO", "FEDERICA",     "PAOLO"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "uso: %s calcola|calcola-senza-accenti|controlla|persone RIGHE [SEME]\n",
                     argv[0]);
        return 2;
    }
    const bool senzaAccenti = std::string_view(argv[1]) == "calcola-senza-accenti";
    const std::string_view tipo = senzaAccenti ? "calcola" : argv[1];
    const long righe = std::atol(argv[2]);
    std::mt19937_64 caso(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);

    TabellaLocalita tabella;
    CaricaLocalita(CartellaDati() / "WxDllclt0.xde", tabella);
    std::vector<std::size_t> oggi;  // places that exist today
    for (std::size_t r = 0; r < tabella.Righe(); ++r)
        if (tabella.Riga(r).TipoVariazione() == ' ') oggi.push_back(r);
    if (oggi.empty()) return 1;

    std::string out;
    out.reserve(1 << 22);
    const bool persone = tipo == "persone";
    out += tipo == "calcola" ? "cognome,nome,sesso,data_nascita,luogo\n"
           : persone         ? "cognome,nome,sesso,data_nascita,luogo,codice_fiscale\n"
                             : "codice_fiscale\n";
    const auto scegli = [&](std::size_t n) { return static_cast<std::size_t>(caso() % n); };
    for (long i = 0; i < righe; ++i) {
        const char* cognomeUtf8 = kCognomi[scegli(std::size(kCognomi))];
        const char* nomeUtf8 = kNomi[scegli(std::size(kNomi))];
        const std::string cognome = Utf8InWin1252(cognomeUtf8), nome = Utf8InWin1252(nomeUtf8);
        const char* sesso = caso() % 2 ? "M" : "F";
        char data[9];
        std::size_t giorno = 0, mese = 0, anno = 0;
        if (persone) {
            // A list's years have four digits, 1927-2025; the computation takes two.
            giorno = 1 + scegli(28);
            mese = 1 + scegli(12);
            anno = 1927 + scegli(99);
            std::snprintf(data, sizeof data, "%02zu/%02zu/%02zu", giorno, mese, anno % 100);
        } else {
            std::snprintf(data, sizeof data, "%02zu/%02zu/%02zu", 1 + scegli(28), 1 + scegli(12),
                          scegli(100));
        }
        const Localita& luogo = tabella.Riga(oggi[scegli(oggi.size())]);
        if (tipo == "calcola") {
            out += std::string(cognomeUtf8) + "," + nomeUtf8 + "," + sesso + "," + data + ",";
            out += Win1252InUtf8(senzaAccenti ? ChiaveLuogo(luogo.Nome()) : Trim(luogo.Nome()));
        } else if (persone) {
            const EsitoCalcolo e = CalcolaCodice(
                {cognome, nome, sesso, true, luogo.Provincia(), luogo.Codice(), data}, 2026);
            std::string codice(e.CodiceTesto());
            if (scegli(20) == 0) codice[15] = codice[15] == 'A' ? 'B' : 'A';  // 5% wrong
            char data4[11];
            std::snprintf(data4, sizeof data4, "%02zu/%02zu/%04zu", giorno, mese, anno);
            out += std::string(cognomeUtf8) + "," + nomeUtf8 + "," + sesso + "," + data4 + ",";
            out += Win1252InUtf8(Trim(luogo.Nome()));
            out += ',';
            out += codice;
        } else {
            const EsitoCalcolo e = CalcolaCodice(
                {cognome, nome, sesso, true, luogo.Provincia(), luogo.Codice(), data}, 2026);
            std::string codice(e.CodiceTesto());
            if (scegli(20) == 0) codice[15] = codice[15] == 'A' ? 'B' : 'A';  // 5% wrong
            out += codice;
        }
        out += '\n';
        if (out.size() > (1 << 21)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
