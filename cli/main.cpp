// SPDX-License-Identifier: EUPL-1.2
// quadrix-cf: the command-line companion of Quadrix.
#include <fcntl.h>
#include <getopt.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CartelleDati.h"
#include "base/Eccezioni.h"
#include "base/ErroriSistema.h"
#include "base/Orologio.h"
#include "cli/BancaLuoghi.h"
#include "cli/Comandi.h"
#include "elenchi/Esecuzione.h"
#include "engine/Calcolo.h"
#include "fogli/Apertura.h"
#include "fogli/FileSicuro.h"
#include "fogli/Formato.h"
#include "fogli/csv/ScrittoreCsv.h"
#include "places/Caricamento.h"

namespace {

using namespace quadrix;
using namespace quadrix::cli;
using namespace quadrix::elenchi;
using namespace quadrix::fogli;

// Written to standard output exactly as it stands by --help; it documents every command, option
// and exit status, so changes in Comando, LeggiOpzioni or the batch paths must be matched here.
constexpr const char* kAiuto = R"(Uso:
  quadrix-cf calcola COGNOME NOME SESSO DATA LUOGO
  quadrix-cf controlla CODICE
  quadrix-cf confronta CODICE COGNOME NOME SESSO DATA LUOGO
  quadrix-cf piva NUMERO
  quadrix-cf luogo TESTO
  quadrix-cf calcola|controlla|piva --csv [OPZIONI] [FILE]
  quadrix-cf calcola|controlla|piva --elenco FILE [-o USCITA] [OPZIONI]
  quadrix-cf --help | --version

Le opzioni possono stare prima o dopo il comando e i suoi argomenti; il
valore va dopo l'opzione, staccato o unito ("-j 2", "-j2", "--codifica
utf-8", "--codifica=utf-8"). Dopo "--" nulla è più un'opzione: così un
FILE o un argomento può iniziare con "-".

calcola     calcola il codice fiscale e lo stampa su una riga.
            SESSO: M o F. DATA: GG/MM/AA, GG/MM/AAAA o AAAA-MM-GG, anche
            con - o . al posto di / (01-01-1980, 1.1.1980); un anno di
            quattro cifre dopo oggi dà un avviso.
            LUOGO: il nome del luogo di nascita (se il nome è di più
            luoghi, quello in uso alla data di nascita, altrimenti il
            primo nell'ordine dell'elenco), NOME (PR) per sceglierne la
            provincia, oppure il codice catastale. Il nome vale anche
            senza accenti o con l'apostrofo al loro posto (FORLI'), con
            le abbreviazioni S., SS., S.TA (S. GIOVANNI ROTONDO), nel nome
            intero se più lungo di 34 caratteri, nell'altra lingua o nel
            nome comune (BOZEN, CINA, REGGIO EMILIA) e nella forma A/B
            (BOLZANO/BOZEN); allora un avviso dice quale luogo si è preso.
            Un testo che può essere più luoghi è rifiutato, con i luoghi.
            Un luogo il cui codice non era in uso alla data di nascita dà
            un avviso.
controlla   controlla un codice fiscale (11 cifre: il codice numerico di una
            società o di un ente, controllato come una Partita I.V.A.,
            con la riga "codice fiscale numerico"): stampa "valido" o "non valido",
            i dati ricavati, il luogo alla data di nascita se era un
            altro, un avviso se il codice non era in uso allora, e
            l'elenco degli errori.
confronta   dice se il codice fiscale è di quella persona: stampa sì;
            sì (omocodia) se corrisponde attraverso le lettere che
            sostituiscono le cifre; oppure no: e le parti diverse
            (cognome, nome, data di nascita, sesso, luogo di nascita,
            carattere di controllo). SESSO, DATA e LUOGO come per
            calcola; il luogo corrisponde se il luogo del codice, com'era
            alla data di nascita, è il luogo dato o uno confluito in esso
            (per fusione, divisione, cambio di nome o di codice); un
            codice del luogo non ancora in uso alla data di nascita dà
            no: luogo di nascita e un avviso che dice da quando è in uso.
            Stato: 0 sì, 1 no, 2 codice incompleto o dati
            rifiutati dal calcolo (il messaggio sullo standard error).
piva        controlla una Partita I.V.A. (senza gli spazi intorno; IT e 11
            cifre si leggono come le 11 cifre, con un avviso); un avviso
            anche per un numero corretto che non può essere stato
            attribuito (soli zeri, codice dell'ufficio inesistente).
luogo       elenca i luoghi il cui codice è TESTO o il cui nome (o un
            altro nome, detto sotto) inizia con TESTO, senza badare ad
            accenti e apostrofi, ciascuno con i periodi in uso e la sua
            storia. Se nessuno, lo dice sullo standard error con i nomi
            vicini (stato 2).

Con --elenco FILE (o --csv [FILE]) legge un elenco con intestazione, un CSV
(anche dallo standard input), un foglio XLSX o ODS, riconosciuto dal
contenuto, e scrive i risultati, una riga per ogni riga letta, in CSV sullo
standard output oppure nel file di -o USCITA, in CSV, XLSX o ODS secondo
l'estensione (.csv, .xlsx, .ods):
  calcola:   colonne cognome,nome,sesso,data_nascita,luogo
             aggiunge codice_fiscale,errore,avviso
  controlla: colonna codice_fiscale
             aggiunge valido,sesso,data_nascita,codice_luogo,luogo,provincia,errori,
             luogo_alla_nascita,provincia_alla_nascita,avviso
             e, se ci sono anche le colonne della persona (cognome, nome,
             sesso, data_nascita, luogo), corrispondenza: sì, sì (omocodia)
             o no: e le parti diverse, come confronta
  piva:      colonna partita_iva
             aggiunge valida,messaggio,avviso
I nomi delle colonne valgono senza badare a maiuscole, accenti, spazi,
trattini bassi e punti, anche nelle forme consuete: codice fiscale, cf;
data di nascita, data nascita, nato il; luogo di nascita, comune di
nascita, luogo nascita; partita iva, p.iva, piva. L'intestazione è la
prima riga, tra le prime 50, con il nome di una colonna; le righe sopra di
essa (un titolo) si scrivono sopra l'intestazione, le righe vuote in cima no.
Una Partita IVA in una cella numerica di un foglio ha perso gli zeri
iniziali: si completa a 11 cifre e la colonna avviso lo dice.
Alla fine lo standard error riporta il riepilogo, ogni riga contata una
volta: "N righe: V valide, E non valide, A con avvisi" (controlla; con la
corrispondenza: corrispondenti, non corrispondenti, codici non validi, dati
anagrafici rifiutati, con avvisi), "N righe: C calcolati, R rifiutate, A con
avvisi" (calcola), "N righe: C corrette, E errate, A con avvisi" (piva),
seguiti da senza dati anagrafici e vuote quando ce ne sono.
Una riga con più campi dell'intestazione li tiene dopo le colonne aggiunte;
una riga vuota dà una riga di campi vuoti. Lo standard output e USCITA non
possono essere il FILE. Il file di USCITA compare solo intero: un errore
non lascia nulla con quel nome.
  -o USCITA        scrive i risultati nel file USCITA (.csv, .xlsx o .ods)
  --foglio NOME|N  legge il foglio di quel nome o numero (da 1) di un
                   XLSX o di un ODS, anche nascosto (predefinito: il primo
                   foglio visibile con le colonne richieste)
Virgolette aperte e mai chiuse fino alla fine del file sono un errore:
le righe precedenti sono scritte, e lo stato di uscita è 1.
Il CSV può essere separato da virgole, punti e virgola o tabulazioni (il
separatore è il primo dei tre nella prima riga che ne ha uno, l'intestazione
o una riga del titolo sopra di essa, tra le prime 50 righe non vuote), in
UTF-8, anche con BOM, o in Windows-1252 (se non è UTF-8 valido), con righe
che terminano con LF, CR LF o CR. L'uscita ha lo stesso separatore, la stessa codifica e lo
stesso BOM, e righe che terminano con CR LF se l'ingresso ha CR LF o CR.
  --separatore=C   impone il separatore: ";", "," oppure "tab"
  --codifica=C     impone la codifica: utf-8 oppure windows-1252
  -j N             lavora con N thread (predefinito: uno per core)
Un record più lungo di 1 MiB ferma la lettura con un errore (stato 1).
Una riga che non è UTF-8 valido, letta come UTF-8, ha un errore che lo
dice, e alla fine un avviso conta queste righe.

Nel cognome e nel nome gli apostrofi tipografici ’ ‘ ´ e l'accento grave `
valgono come l'apostrofo ', che il calcolo tralascia, e il trattino come uno
spazio; un avviso lo dice ("cognome letto come AL HASSAN").

Esempi:
  quadrix-cf controlla --elenco dipendenti.csv > esito.csv
  quadrix-cf controlla --elenco dipendenti.xlsx -o dipendenti-controllato.xlsx
  quadrix-cf calcola --elenco persone.ods --foglio Iscritti -o codici.ods

Stato di uscita: 0 riuscito o valido; 1 errore o non valido (anche un
elenco illeggibile o danneggiato); 2 codice rifiutato dai controlli di
formato, o uso errato.
)";

// Every usage error ends here: the message and a pointer to --help go to stderr, and kEsitoFormato
// is returned, which the help text gives as status 2.
int Uso(const std::string& messaggio) {
    std::fprintf(stderr, "quadrix-cf: %s\nProvare 'quadrix-cf --help'.\n", messaggio.c_str());
    return kEsitoFormato;
}

// The day of this run, read once from the clock: every command and the place data see
// the same day, also across midnight on New Year's Eve.
const Data& Oggi() {
    // A function-local static is initialised once, on the first call and thread-safely by the
    // language rules, so the clock is read only then.
    static const Data oggi = OrologioDiSistema().Oggi();
    return oggi;
}

// The VAT check needs no place.
const Luoghi& NessunaBanca() {
    // Declared before luoghi, these tables are built before it and destroyed after it, and their
    // static storage outlives the reference this function returns.
    static const TabellaLocalita nessunLuogo;
    static const TabellaValidita nessunaData;
    static const LuoghiTabelle luoghi(nessunLuogo, nessunaData, Oggi());
    return luoghi.Luoghi();
}

// The command line, options apart from the words.
struct RigaDiComando {
    bool aiuto = false;
    bool versione = false;
    bool csv = false;
    bool opzioniBatch = false;  // --separatore, --codifica or -j was given
    OpzioniBatch opzioni;
    std::optional<std::string> elenco;  // --elenco FILE
    std::optional<std::string> uscita;  // -o USCITA
    // Empty unless --foglio was given.
    std::optional<SceltaFoglio> foglio;
    // Views into argv's strings, which last for the whole program.
    std::vector<std::string_view> parole;  // the command and its arguments, in order
};

// Codes for long options with no short letter start at 256, so none can equal a character, 1, ':'
// or '?' returned by getopt_long.
enum : int { kOpzCsv = 256, kOpzSeparatore, kOpzCodifica, kOpzVersione, kOpzElenco, kOpzFoglio };

// The name of the option at argv[indice] as typed, without any "=value".
std::string NomeOpzione(char* const* argv, int indice) {
    // For "--codifica=x" this gives "--codifica"; the dashes stay as typed.
    const std::string_view a = argv[indice];
    return std::string(a.substr(0, a.find('=')));
}

// Reads the options with getopt_long, wherever they stand among the words: joined to
// their values or not ("-j2", "-j 2", "--codifica=utf-8", "--codifica utf-8"); after
// "--" everything is a word. Returns the exit status of a usage error.
std::optional<int> LeggiOpzioni(int argc, char** argv, RigaDiComando& riga) {
    // Each long option maps either to a short letter or to a kOpz code that the switch below
    // handles.
    static const option kLunghe[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kOpzVersione},
        {"csv", no_argument, nullptr, kOpzCsv},
        {"separatore", required_argument, nullptr, kOpzSeparatore},
        {"codifica", required_argument, nullptr, kOpzCodifica},
        {"elenco", required_argument, nullptr, kOpzElenco},
        {"foglio", required_argument, nullptr, kOpzFoglio},
        {nullptr, 0, nullptr, 0},
    };
    // "-": the words come back in order as the option 1, whatever POSIXLY_CORRECT says;
    // ":": a missing value is told apart from an unknown option. The messages are ours.
    opterr = 0;
    // optind goes back to 1 so that parsing always starts at argv[1], and opterr set to 0 above
    // keeps getopt_long silent.
    optind = 1;
    int c = 0;
    // The leading "-" returns each word as option 1 with the word in optarg, keeping words in
    // order among options; the leading ":" returns ':' for a missing value; -j and -o take values.
    while ((c = getopt_long(argc, argv, "-:hj:o:", kLunghe, nullptr)) != -1) {
        // optarg is null for options without a value, and an empty view keeps the cases below
        // uniform.
        const std::string_view valore = optarg != nullptr ? optarg : "";
        switch (c) {
            // The command first, then its arguments, as typed.
            case 1:
                riga.parole.push_back(valore);
                break;
            case 'h':
                riga.aiuto = true;
                break;
            case kOpzVersione:
                riga.versione = true;
                break;
            case kOpzCsv:
                riga.csv = true;
                break;
            case kOpzElenco:
                // --elenco may appear only once, and it also sets list mode just as --csv does.
                if (riga.elenco) return Uso("con --elenco si legge un solo FILE");
                riga.csv = true;
                riga.elenco = std::string(valore);
                break;
            case 'o':
                // -o is checked by its name alone here: a name with no format known to
                // FormatoDaNome is refused before any file is touched.
                if (valore.empty()) return Uso("-o vuole il nome del file d'uscita");
                if (!FormatoDaNome(std::string(valore)))
                    return Uso("-o vuole un file .csv, .xlsx oppure .ods");
                riga.uscita = std::string(valore);
                break;
            case kOpzFoglio: {
                SceltaFoglio scelta;
                // All digits means a sheet number; anything else, such as "1a", is a sheet name.
                if (!valore.empty() && std::all_of(valore.begin(), valore.end(), [](char ch) {
                        return ch >= '0' && ch <= '9';
                    })) {
                    // More than six digits becomes 0 and is refused, which keeps strtol and the
                    // int cast in range; "0" is refused the same way, so numbers start at 1.
                    const long n = valore.size() > 6
                                       ? 0
                                       : std::strtol(std::string(valore).c_str(), nullptr, 10);
                    if (n < 1) return Uso("--foglio vuole il nome del foglio o il suo numero da 1");
                    scelta.numero = static_cast<int>(n);
                } else if (valore.empty()) {
                    return Uso("--foglio vuole il nome del foglio o il suo numero da 1");
                } else {
                    scelta.nome = std::string(valore);
                }
                riga.foglio = scelta;
                break;
            }
            case kOpzSeparatore:
                riga.opzioniBatch = true;
                // Both the word "tab" and a real tab character are accepted; ";" and "," are
                // stored as that character.
                if (valore == "tab" || valore == "\t")
                    riga.opzioni.separatore = '\t';
                else if (valore == ";" || valore == ",")
                    riga.opzioni.separatore = valore[0];
                else
                    return Uso("--separatore vuole \";\", \",\" oppure \"tab\"");
                break;
            case kOpzCodifica:
                riga.opzioniBatch = true;
                // Only the all-lower and all-upper spellings are accepted, so "Utf-8" is refused.
                if (valore == "utf-8" || valore == "UTF-8")
                    riga.opzioni.codifica = Codifica::Utf8;
                else if (valore == "windows-1252" || valore == "WINDOWS-1252")
                    riga.opzioni.codifica = Codifica::Win1252;
                else
                    return Uso("--codifica vuole utf-8 oppure windows-1252");
                break;
            case 'j': {
                riga.opzioniBatch = true;
                const std::string numero(valore);
                char* fine = nullptr;
                errno = 0;
                // errno is cleared above so that an overflow reported by strtol is not mixed up
                // with an earlier error.
                const long n = std::strtol(numero.c_str(), &fine, 10);
                // The whole text must be a number with no overflow, from 1 to kMassimoLavoratori:
                // "", "2x" and "0" are all refused.
                if (numero.empty() || *fine != '\0' || errno != 0 || n < 1 ||
                    n > kMassimoLavoratori)
                    return Uso("-j vuole un numero di thread da 1 a 256");
                riga.opzioni.lavoratori = static_cast<unsigned>(n);
                break;
            }
            // For a short option optopt holds its letter; for a long one it holds a code of 256 or
            // more, so the name is read back as typed from argv at optind - 1.
            case ':':
                return Uso("manca il valore dell'opzione " + (optopt > 0 && optopt < 256
                                                                  ? std::string("-") + char(optopt)
                                                                  : NomeOpzione(argv, optind - 1)));
            // An unknown long option leaves optopt outside 1..255, so its text, too, is taken from
            // argv.
            default:  // '?'
                return Uso("opzione sconosciuta: " + (optopt > 0 && optopt < 256
                                                          ? std::string("-") + char(optopt)
                                                          : NomeOpzione(argv, optind - 1)));
        }
    }
    // Whatever getopt_long leaves from optind on, such as the words after "--", is taken as words
    // even when it starts with "-".
    for (int i = optind; i < argc; ++i) riga.parole.emplace_back(argv[i]);
    return std::nullopt;
}

// A batch from standard input or a CSV file to standard output, as it always was.
int BatchCsv(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi,
             const OpzioniBatch& opzioni, std::FILE* out) {
    // Only the year of this run's day goes to Batch, with results to out and messages to stderr.
    return Batch(tipo, in, totale, luoghi, Oggi().Anno, {out, stderr}, opzioni);
}

// A CSV batch into the file `uscita`: written beside it and put in its place when whole.
int BatchInFile(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi,
                const OpzioniBatch& opzioni, const std::filesystem::path& uscita) {
    // Commit runs only for kEsitoOk, so a batch ending with any other status leaves no file under
    // that name; an ErroreFoglio raised in this block becomes a message and kEsitoNo.
    try {
        FileSicuro file(uscita.string());
        OpzioniBatch conNome = opzioni;
        // The batch gets the output path in its options as well as the open stream.
        conNome.uscita = uscita.string();
        const int esito = BatchCsv(tipo, in, totale, luoghi, conNome, file.Flusso());
        if (esito == kEsitoOk) file.Commit();
        return esito;
    } catch (const ErroreFoglio& e) {
        std::fprintf(stderr, "quadrix-cf: %s\n", e.what());
        return kEsitoNo;
    }
}

// A list through the worksheet run: a workbook read, or results written as a workbook.
int EsecuzioneDa(TipoBatch tipo, const RigaDiComando& riga, const std::filesystem::path& ingresso,
                 const Luoghi& luoghi) {
    // The separator, encoding and thread count come from the CSV batch options; with no --foglio
    // the sheet choice is a default SceltaFoglio.
    OpzioniElenco opzioni;
    opzioni.tipo = tipo;
    opzioni.foglio = riga.foglio.value_or(SceltaFoglio{});
    opzioni.separatore = riga.opzioni.separatore;
    opzioni.codifica = riga.opzioni.codifica;
    opzioni.lavoratori = riga.opzioni.lavoratori;
    Esecuzione esecuzione(ingresso, luoghi, Oggi().Anno, opzioni);
    std::unique_ptr<ScrittoreFoglio> uscita;
    // With -o the format comes from the name, already checked in LeggiOpzioni, so the dereference
    // holds; otherwise the results go to standard output as CSV.
    if (riga.uscita)
        uscita = ApriScrittore(*FormatoDaNome(*riga.uscita), *riga.uscita, ingresso,
                               esecuzione.DialettoUscita());
    else
        uscita = std::make_unique<ScrittoreCsv>(stdout, esecuzione.DialettoUscita());
    Riepilogo riepilogo;
    try {
        // The writer is created before Esegui, with the dialect Esecuzione chose for the output.
        riepilogo = esecuzione.Esegui(uscita.get(), {}, {});
    } catch (const ErroreFoglio&) {
        // Told once, by the caller: what standard output could not take is dropped, so
        // that the last flush neither fails again nor tells it a second time.
        if (!riga.uscita) {
            // __fpurge drops stdout's pending bytes and clearerr resets its error flag, so the
            // final check in ConUscitaScritta finds no failure; the rethrown error reaches
            // BatchDa, which prints it.
            __fpurge(stdout);
            std::clearerr(stdout);
        }
        throw;
    }
    // A run that completes always returns kEsitoOk; how the rows fared shows only in the summary.
    std::fprintf(stderr, "quadrix-cf: %s\n", TestoRiepilogo(riepilogo).c_str());
    return kEsitoOk;
}

int BatchDa(TipoBatch tipo, const RigaDiComando& riga, const Luoghi& luoghi) {
    // parole[0] is the command, as Comando checked; the --elenco file goes first among the words,
    // and only one input may be named in all.
    std::vector<std::string_view> resto(riga.parole.begin() + 1, riga.parole.end());
    if (riga.elenco) resto.insert(resto.begin(), *riga.elenco);
    if (resto.size() > 1) return Uso("con --elenco o --csv si legge un solo FILE");
    OpzioniBatch opzioni = riga.opzioni;
    // The output is CSV when there is no -o or when -o names a .csv file.
    const bool uscitaCsv = !riga.uscita || FormatoDaNome(*riga.uscita) == FormatoFoglio::Csv;
    // No file, or "-", means standard input, which only the CSV streaming path reads; its total is
    // 0.
    if (resto.empty() || resto[0] == "-") {
        if (!uscitaCsv) return Uso("lo standard input si legge solo con un'uscita CSV");
        if (riga.uscita) return BatchInFile(tipo, stdin, 0, luoghi, opzioni, *riga.uscita);
        return BatchCsv(tipo, stdin, 0, luoghi, opzioni, stdout);
    }
    const std::string percorso(resto[0]);
    opzioni.nome = percorso;
    try {
        if (riga.uscita) {
            // The same file as input and output is refused before anything is opened or written.
            if (StessoFile(percorso, *riga.uscita)) {
                std::fprintf(stderr, "quadrix-cf: %s: il file d'ingresso è il file d'uscita\n",
                             percorso.c_str());
                return kEsitoNo;
            }
        }
        // When either side is not CSV, as judged by RiconosciFormato for the input, the run goes
        // through Esecuzione; only CSV to CSV uses the streaming Batch.
        if (!uscitaCsv || RiconosciFormato(percorso) != FormatoFoglio::Csv)
            return EsecuzioneDa(tipo, riga, percorso, luoghi);
        struct stat st {};
        const FileIngresso f = ApriIngresso(percorso, st);
        // Only a regular file's size is passed as the total; a pipe or a device gives 0, as
        // standard input does.
        const std::size_t totale = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
        return riga.uscita ? BatchInFile(tipo, f.get(), totale, luoghi, opzioni, *riga.uscita)
                           : BatchCsv(tipo, f.get(), totale, luoghi, opzioni, stdout);
    } catch (const ErroreFoglio& e) {
        std::fprintf(stderr, "quadrix-cf: %s\n", e.what());
        return kEsitoNo;
    }
}

int Comando(int argc, char** argv) {
    RigaDiComando riga;
    if (const std::optional<int> errore = LeggiOpzioni(argc, argv, riga)) return *errore;
    // --help, then --version, take effect over any command, but only after all options were read,
    // so a usage error among the options is reported first.
    if (riga.aiuto) {
        std::fputs(kAiuto, stdout);
        return kEsitoOk;
    }
    if (riga.versione) {
        std::printf("quadrix-cf %s\n", QUADRIX_VERSION);
        TabellaValidita validita;
        try {
            // Only a failed read of the validity file is caught here; RigaVersioneDati then
            // describes the empty table.
            CaricaValiditaSePresente(CartellaDati() / formato::kFileValidita, validita);
        } catch (const EInOutError&) {
            // The version is told all the same; the data then have no date.
        }
        ScriviRiga(stdout, RigaVersioneDati(validita));
        return kEsitoOk;
    }
    if (riga.parole.empty()) return Uso("manca il comando");

    const std::string_view comando = riga.parole[0];
    const std::vector<std::string_view> resto(riga.parole.begin() + 1, riga.parole.end());
    const bool csv = riga.csv;
    // Only these five commands exist; anything else is refused before option combinations are
    // checked.
    if (comando != "calcola" && comando != "controlla" && comando != "confronta" &&
        comando != "luogo" && comando != "piva")
        return Uso("comando sconosciuto");
    // csv is also set by --elenco, so both forms are refused for luogo and confronta; the
    // batch-only options and -o or --foglio need list mode.
    if (csv && comando == "luogo") return Uso("luogo non legge un CSV");
    if (csv && comando == "confronta") return Uso("confronta non legge un CSV");
    if (!csv && riga.opzioniBatch) return Uso("--separatore, --codifica e -j valgono con --csv");
    if (!csv && (riga.uscita || riga.foglio)) return Uso("-o e --foglio valgono con --elenco");

    // piva is handled before any place data are looked for, so it runs with no data folder; in a
    // batch it gets the empty tables of NessunaBanca.
    if (comando == "piva") {
        if (csv) return BatchDa(TipoBatch::Piva, riga, NessunaBanca());
        if (resto.size() != 1) return Uso("piva vuole un NUMERO");
        return Piva(resto[0]);
    }

    // The place files are read from the first data folder that holds them; when none
    // does, reading fails in the first folder and the message names every folder searched.
    const std::vector<std::filesystem::path> cartelle = CartelleDati();
    const std::optional<std::filesystem::path> trovata = TrovaCartellaDati(cartelle);
    // With no folder found, the first folder is used so that loading fails with its message;
    // front() needs CartelleDati to return at least one folder.
    const BancaLuoghi banca(trovata.value_or(cartelle.front()), stderr, Oggi());
    if (!trovata)
        std::fprintf(stderr, "quadrix-cf: cartelle dei dati cercate: %s\n",
                     ElencoCartelle(cartelle).c_str());
    // Place data that are not whole stop every remaining command with kEsitoNo.
    if (!banca.Integra()) return kEsitoNo;
    const Luoghi& luoghi = banca.Tabelle().Luoghi();

    if (comando == "luogo") {
        if (resto.size() != 1) return Uso("luogo vuole un TESTO");
        // luogo and confronta take the whole bank; calcola and controlla take only its Luoghi.
        return Luogo(TestoCampo(resto[0]), banca);
    }
    if (comando == "confronta") {
        if (resto.size() != 6) return Uso("confronta vuole CODICE COGNOME NOME SESSO DATA LUOGO");
        // The words are copied into strings to match the fixed-size array parameter.
        const std::string a[6] = {std::string(resto[0]), std::string(resto[1]),
                                  std::string(resto[2]), std::string(resto[3]),
                                  std::string(resto[4]), std::string(resto[5])};
        return Confronta(a, banca, Oggi().Anno);
    }
    if (comando == "calcola") {
        if (csv) return BatchDa(TipoBatch::Calcola, riga, luoghi);
        if (resto.size() != 5) return Uso("calcola vuole COGNOME NOME SESSO DATA LUOGO");
        const std::string a[5] = {std::string(resto[0]), std::string(resto[1]),
                                  std::string(resto[2]), std::string(resto[3]),
                                  std::string(resto[4])};
        return Calcola(a, luoghi, Oggi().Anno);
    }
    // Only controlla is left at this point.
    if (csv) return BatchDa(TipoBatch::Controlla, riga, luoghi);
    if (resto.size() != 1) return Uso("controlla vuole un CODICE");
    return Controlla(resto[0], luoghi, Oggi().Anno);
}

// What a command printed must reach standard output, or the command fails, whatever
// it answered.
int ConUscitaScritta(int esito) {
    // fflush reports a failure of the last write and ferror one that came earlier, such as a full
    // disk; either turns any status into kEsitoNo.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "quadrix-cf: Errore di scrittura: %s\n", TestoErrore(errno).c_str());
        return kEsitoNo;
    }
    return esito;
}

// A standard stream the program was started without gets a descriptor that fails as a
// closed one does (/dev/null open the other way: EBADF on use), so that no file opened
// later takes its number: an input read as standard output would be refused as its own
// output, and an output file would receive the messages.
void TieniFlussiStandard() {
    // open returns the lowest free descriptor, and the loop goes from 0 up, so each call fills
    // exactly the gap just found, opened in the direction that stream never uses.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before anything opens a file, so no later file can take descriptor 0, 1 or 2.
    TieniFlussiStandard();
    try {
        // The command's status stands only if everything it printed reached standard output.
        return ConUscitaScritta(Comando(argc, argv));
    } catch (const std::exception& e) {  // out of memory, or no thread to be had
        std::fprintf(stderr, "quadrix-cf: %s\n", e.what());
        return kEsitoNo;
    }
}
