// quadrix-cf: the command-line companion of Quadrix.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BancaLuoghi.h"
#include "cli/Comandi.h"
#include "engine/Calcolo.h"
#include "places/Caricamento.h"
#include "platform/Eccezioni.h"

namespace {

using namespace quadrix;
using namespace quadrix::cli;

constexpr const char* kAiuto = R"(Uso:
  quadrix-cf calcola COGNOME NOME SESSO DATA LUOGO
  quadrix-cf controlla CODICE
  quadrix-cf piva NUMERO
  quadrix-cf luogo TESTO
  quadrix-cf calcola|controlla|piva --csv [FILE]
  quadrix-cf --help | --version

calcola     calcola il codice fiscale e lo stampa su una riga.
            SESSO: M o F. DATA: GG/MM/AA, GG/MM/AAAA o AAAA-MM-GG.
            LUOGO: il nome del luogo di nascita (se il nome è di più
            luoghi, il primo nell'ordine dell'elenco), NOME (PR) per
            sceglierne la provincia, oppure il codice catastale.
controlla   controlla un codice fiscale: stampa "valido" o "non valido",
            i dati ricavati e l'elenco degli errori.
piva        controlla una Partita I.V.A.
luogo       elenca i luoghi il cui codice è TESTO o il cui nome inizia
            con TESTO, ciascuno con la sua storia.

Con --csv legge un CSV (con intestazione) dal FILE o dallo standard input
e scrive un CSV sullo standard output, una riga per ogni riga letta:
  calcola:   colonne cognome,nome,sesso,data_nascita,luogo
             aggiunge codice_fiscale,errore
  controlla: colonna codice_fiscale
             aggiunge valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori
  piva:      colonna partita_iva
             aggiunge valida,messaggio

Stato di uscita: 0 riuscito o valido; 1 errore o non valido;
2 codice rifiutato dai controlli di formato, o uso errato.
)";

int Uso(const char* messaggio) {
    std::fprintf(stderr, "quadrix-cf: %s\nProvare 'quadrix-cf --help'.\n", messaggio);
    return kEsitoFormato;
}

// The VAT check needs no place.
const Luoghi& NessunaBanca() {
    static const NessunLuogo nessuno;
    static const Luoghi luoghi{nessuno,
                               [](std::string_view) { return std::optional<LuogoScelto>(); }};
    return luoghi;
}

int BatchDa(TipoBatch tipo, const std::vector<std::string_view>& resto, const Luoghi& luoghi) {
    if (resto.size() > 1) return Uso("troppi argomenti dopo --csv");
    if (resto.empty() || resto[0] == "-") return Batch(tipo, stdin, 0, luoghi, AnnoDiSistema());
    const std::string percorso(resto[0]);
    std::FILE* f = std::fopen(percorso.c_str(), "rb");
    struct stat st {};
    if (f != nullptr && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(f);
        f = nullptr;
        errno = EISDIR;
    }
    if (f == nullptr) {
        std::fprintf(stderr, "quadrix-cf: impossibile leggere %s: %s\n", percorso.c_str(),
                     std::strerror(errno));
        return kEsitoNo;
    }
    const int esito = Batch(tipo, f, static_cast<std::size_t>(st.st_size), luoghi, AnnoDiSistema());
    std::fclose(f);
    return esito;
}

int Comando(const std::vector<std::string_view>& args) {
    if (args.empty()) return Uso("manca il comando");
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kAiuto, stdout);
        return kEsitoOk;
    }
    if (args[0] == "--version") {
        std::printf("quadrix-cf %s\n", QUADRIX_VERSION);
        return kEsitoOk;
    }

    const std::string_view comando = args[0];
    std::vector<std::string_view> resto(args.begin() + 1, args.end());
    const bool csv = !resto.empty() && resto[0] == "--csv";
    if (csv) resto.erase(resto.begin());

    if (comando == "piva") {
        if (csv) return BatchDa(TipoBatch::Piva, resto, NessunaBanca());
        if (resto.size() != 1) return Uso("piva vuole un NUMERO");
        return Piva(resto[0]);
    }
    if (comando != "calcola" && comando != "controlla" && comando != "luogo")
        return Uso("comando sconosciuto");

    std::filesystem::path cartella;
    try {
        cartella = CartellaDati();
    } catch (const EInOutError& e) {
        std::fprintf(stderr, "quadrix-cf: %s\n", e.Message().c_str());
    }
    const BancaLuoghi banca(cartella, stderr);
    if (!banca.Integra()) return kEsitoNo;
    const Luoghi& luoghi = banca.PerComandi();

    if (comando == "luogo") {
        if (csv || resto.size() != 1) return Uso("luogo vuole un TESTO");
        return Luogo(TestoCampo(resto[0]), banca);
    }
    if (comando == "calcola") {
        if (csv) return BatchDa(TipoBatch::Calcola, resto, luoghi);
        if (resto.size() != 5) return Uso("calcola vuole COGNOME NOME SESSO DATA LUOGO");
        const std::string a[5] = {std::string(resto[0]), std::string(resto[1]),
                                  std::string(resto[2]), std::string(resto[3]),
                                  std::string(resto[4])};
        return Calcola(a, luoghi, AnnoDiSistema());
    }
    if (comando == "controlla") {
        if (csv) return BatchDa(TipoBatch::Controlla, resto, luoghi);
        if (resto.size() != 1) return Uso("controlla vuole un CODICE");
        return Controlla(resto[0], luoghi, AnnoDiSistema());
    }
    return Uso("comando sconosciuto");
}

// What a command printed must reach standard output, or the command fails, whatever
// it answered.
int ConUscitaScritta(int esito) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "quadrix-cf: Errore di scrittura: %s\n", std::strerror(errno));
        return kEsitoNo;
    }
    return esito;
}

}  // namespace

int main(int argc, char** argv) {
    return ConUscitaScritta(Comando(std::vector<std::string_view>(argv + 1, argv + argc)));
}
