// quadrix-cf: the command-line companion of Quadrix.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BancaLuoghi.h"
#include "cli/Comandi.h"
#include "engine/Calcolo.h"
#include "places/Caricamento.h"
#include "base/CartelleDati.h"
#include "base/Orologio.h"
#include "base/Eccezioni.h"

namespace {

using namespace quadrix;
using namespace quadrix::cli;

constexpr const char* kAiuto = R"(Uso:
  quadrix-cf calcola COGNOME NOME SESSO DATA LUOGO
  quadrix-cf controlla CODICE
  quadrix-cf piva NUMERO
  quadrix-cf luogo TESTO
  quadrix-cf calcola|controlla|piva --csv [OPZIONI] [FILE]
  quadrix-cf --help | --version

calcola     calcola il codice fiscale e lo stampa su una riga.
            SESSO: M o F. DATA: GG/MM/AA, GG/MM/AAAA o AAAA-MM-GG.
            LUOGO: il nome del luogo di nascita (se il nome è di più
            luoghi, quello in uso alla data di nascita, altrimenti il
            primo nell'ordine dell'elenco), NOME (PR) per sceglierne la
            provincia, oppure il codice catastale. Un luogo il cui codice
            non era in uso alla data di nascita dà un avviso.
controlla   controlla un codice fiscale: stampa "valido" o "non valido",
            i dati ricavati, il luogo alla data di nascita se era un
            altro, un avviso se il codice non era in uso allora, e
            l'elenco degli errori.
piva        controlla una Partita I.V.A.
luogo       elenca i luoghi il cui codice è TESTO o il cui nome inizia
            con TESTO, ciascuno con i periodi in uso e la sua storia.

Con --csv legge un CSV (con intestazione) dal FILE o dallo standard input
e scrive un CSV sullo standard output, una riga per ogni riga letta:
  calcola:   colonne cognome,nome,sesso,data_nascita,luogo
             aggiunge codice_fiscale,errore,avviso
  controlla: colonna codice_fiscale
             aggiunge valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,
             luogo_alla_nascita,provincia_alla_nascita,avviso
  piva:      colonna partita_iva
             aggiunge valida,messaggio
Una riga con più campi dell'intestazione li tiene dopo le colonne aggiunte.
Virgolette aperte e mai chiuse fino alla fine del file sono un errore:
le righe precedenti sono scritte, e lo stato di uscita è 1.
Il CSV può essere separato da virgole, punti e virgola o tabulazioni (il
separatore è il primo dei tre nell'intestazione), in UTF-8, anche con BOM,
o in Windows-1252 (se non è UTF-8 valido), con righe che terminano con LF,
CR LF o CR. L'uscita ha lo stesso separatore, la stessa codifica e lo
stesso BOM, e righe che terminano con CR LF se l'ingresso ha CR LF o CR.
  --separatore C   impone il separatore: ";", "," oppure "tab"
  --codifica C     impone la codifica: utf-8 oppure windows-1252
  -j N             lavora con N thread (predefinito: uno per core)

Nel cognome e nel nome gli apostrofi tipografici ’ ‘ ´ e l'accento grave `
valgono come l'apostrofo ', che il calcolo tralascia.

Stato di uscita: 0 riuscito o valido; 1 errore o non valido;
2 codice rifiutato dai controlli di formato, o uso errato.
)";

int Uso(const char* messaggio) {
    std::fprintf(stderr, "quadrix-cf: %s\nProvare 'quadrix-cf --help'.\n", messaggio);
    return kEsitoFormato;
}

// The day of this run, read once from the clock: every command and the place data see
// the same day, also across midnight on New Year's Eve.
const Data& Oggi() {
    static const Data oggi = OrologioDiSistema().Oggi();
    return oggi;
}

// The VAT check needs no place.
const Luoghi& NessunaBanca() {
    static const NessunLuogo nessuno;
    static const Luoghi luoghi{nessuno,
                               [](std::string_view) { return std::optional<LuogoScelto>(); }};
    return luoghi;
}

int BatchDa(TipoBatch tipo, const std::vector<std::string_view>& argomenti, const Luoghi& luoghi) {
    OpzioniBatch opzioni;
    std::vector<std::string_view> resto;
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string_view a = argomenti[i];
        if (a != "--separatore" && a != "--codifica" && a != "-j") {
            resto.push_back(a);
            continue;
        }
        if (++i == argomenti.size()) return Uso("manca il valore di un'opzione");
        const std::string_view valore = argomenti[i];
        if (a == "--separatore") {
            if (valore == "tab" || valore == "\t")
                opzioni.separatore = '\t';
            else if (valore == ";" || valore == ",")
                opzioni.separatore = valore[0];
            else
                return Uso("--separatore vuole \";\", \",\" oppure \"tab\"");
        } else if (a == "--codifica") {
            if (valore == "utf-8" || valore == "UTF-8")
                opzioni.codifica = Codifica::Utf8;
            else if (valore == "windows-1252" || valore == "WINDOWS-1252")
                opzioni.codifica = Codifica::Win1252;
            else
                return Uso("--codifica vuole utf-8 oppure windows-1252");
        } else {
            const std::string numero(valore);
            char* fine = nullptr;
            errno = 0;
            const long n = std::strtol(numero.c_str(), &fine, 10);
            if (numero.empty() || *fine != '\0' || errno != 0 || n < 1 || n > kMassimoLavoratori)
                return Uso("-j vuole un numero di thread da 1 a 256");
            opzioni.lavoratori = static_cast<unsigned>(n);
        }
    }
    if (resto.size() > 1) return Uso("troppi argomenti dopo --csv");
    if (resto.empty() || resto[0] == "-")
        return Batch(tipo, stdin, 0, luoghi, Oggi().Anno, {}, opzioni);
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
    const int esito =
        Batch(tipo, f, static_cast<std::size_t>(st.st_size), luoghi, Oggi().Anno, {}, opzioni);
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
        TabellaValidita validita;
        try {
            CaricaValiditaSePresente(CartellaDati() / formato::kFileValidita, validita);
        } catch (const EInOutError&) {
            // The version is told all the same; the data then have no date.
        }
        ScriviRiga(stdout, RigaVersioneDati(validita));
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

    // The place files are read from the first data folder that holds them; when none
    // does, reading fails in the first folder and the message names every folder searched.
    const std::vector<std::filesystem::path> cartelle = CartelleDati();
    const std::optional<std::filesystem::path> trovata = TrovaCartellaDati(cartelle);
    const BancaLuoghi banca(trovata.value_or(cartelle.front()), stderr, Oggi());
    if (!trovata)
        std::fprintf(stderr, "quadrix-cf: cartelle dei dati cercate: %s\n",
                     ElencoCartelle(cartelle).c_str());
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
        return Calcola(a, luoghi, Oggi().Anno);
    }
    if (comando == "controlla") {
        if (csv) return BatchDa(TipoBatch::Controlla, resto, luoghi);
        if (resto.size() != 1) return Uso("controlla vuole un CODICE");
        return Controlla(resto[0], luoghi, Oggi().Anno);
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
    try {
        return ConUscitaScritta(Comando(std::vector<std::string_view>(argv + 1, argv + argc)));
    } catch (const std::exception& e) {  // out of memory, or no thread to be had
        std::fprintf(stderr, "quadrix-cf: %s\n", e.what());
        return kEsitoNo;
    }
}
