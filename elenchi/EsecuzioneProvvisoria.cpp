// SPDX-License-Identifier: EUPL-1.2
// A provisional run over one list file, until the workbook readers and writers are in:
// CSV only, on one thread. The rows go through the CSV batch (Elenco.h) into a temporary
// file, whose rows are then handed back one by one with their counts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "elenchi/Esecuzione.h"
#include "elenchi/RecordCsv.h"

namespace quadrix::elenchi {

namespace {

// Deleter for File: closes the stream only when one was opened, so a failed fopen, fmemopen or
// tmpfile leaves nothing to close.
struct ChiudiFile {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, ChiudiFile>;

// What a batch said on its error stream, as one line without the companion's prefix.
std::string Messaggio(std::string testo) {
    constexpr std::string_view kPrefisso = "quadrix-cf: ";
    if (testo.starts_with(kPrefisso)) testo.erase(0, kPrefisso.size());
    // Only the first line survives, so "a\nb" becomes "a".
    if (const auto a = testo.find('\n'); a != std::string::npos) testo.resize(a);
    // An empty stream, or one holding only the prefix, gives a generic message, so the
    // ErroreFoglio raised from it never carries an empty text.
    return testo.empty() ? std::string("errore nella lettura dell'elenco") : testo;
}

// An error stream held in memory.
class Errori {
public:
    // m_testo and m_lunghezza are declared before m_file, so they are zeroed before open_memstream
    // receives their addresses and fills them in.
    Errori() : m_file(open_memstream(&m_testo, &m_lunghezza)) {}
    // The stream is closed first because closing it updates m_testo; only then is the buffer the
    // stream allocated freed.
    ~Errori() {
        m_file.reset();
        std::free(m_testo);
    }
    Errori(const Errori&) = delete;
    Errori& operator=(const Errori&) = delete;
    std::FILE* File() const { return m_file.get(); }
    std::string Testo() {
        // fflush brings m_testo and m_lunghezza up to date with what the batch has written so far;
        // a null m_testo, from a stream that never opened, gives an empty text.
        std::fflush(m_file.get());
        return m_testo ? std::string(m_testo, m_lunghezza) : std::string();
    }

private:
    char* m_testo = nullptr;
    std::size_t m_lunghezza = 0;
    quadrix::elenchi::File m_file;
};

// An empty field stays a default-constructed Cella; any other text becomes a Testo cell.
Cella CellaDi(std::string_view testo) {
    Cella c;
    if (!testo.empty()) {
        c.tipo = TipoCella::Testo;
        c.testo = testo;
    }
    return c;
}

// Inserts a dot every three digits from the right: 1048576 has i at 4, then 1, giving "1048.576"
// and then "1.048.576". With 125, i starts at 0 and the loop never runs, so there is no leading
// dot.
std::string Migliaia(std::size_t n) {
    std::string cifre = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(cifre.size()) - 3; i > 0; i -= 3)
        cifre.insert(static_cast<std::size_t>(i), 1, '.');
    return cifre;
}

// Writes CSV into a temporary file beside the output, renamed over it by Chiudi.
class ScrittoreCsvProvvisorio : public ScrittoreFoglio {
public:
    explicit ScrittoreCsvProvvisorio(std::filesystem::path percorso)
        : m_percorso(std::move(percorso)) {
        // The temporary file sits beside the output, so the rename in Chiudi stays within one
        // directory.
        std::string modello = m_percorso.string() + ".XXXXXX";
        const int fd = mkstemp(modello.data());
        if (fd < 0)
            throw ErroreFoglio(m_percorso.string() +
                               ": impossibile scrivere: " + std::strerror(errno));
        m_temporaneo = modello;
        // The permissions a new file gets, not mkstemp's owner-only ones.
        const mode_t maschera = umask(0);
        umask(maschera);
        fchmod(fd, 0666 & ~maschera);
        m_file.reset(fdopen(fd, "wb"));
        // When fdopen fails, no FILE owns the descriptor, so it is closed by hand and the
        // temporary file removed.
        if (!m_file) {
            ::close(fd);
            Scarta();
            throw ErroreFoglio(m_percorso.string() + ": impossibile scrivere");
        }
    }
    // Without a successful Chiudi (a cancelled run, a failed write), the temporary file is closed
    // and deleted, and the output path keeps whatever it held before.
    ~ScrittoreCsvProvvisorio() override {
        if (!m_chiuso) {
            m_file.reset();
            Scarta();
        }
    }
    // The header is written as an ordinary row, with the same quoting.
    void Intestazione(std::span<const Cella> ingresso,
                      std::span<const std::string> aggiunte) override {
        Riga(ingresso, aggiunte, StatoRiga::Normale);
    }
    // Only each cell's text goes out, as comma-separated fields ended by CRLF; the row's state has
    // no place in CSV and is ignored.
    void Riga(std::span<const Cella> ingresso, std::span<const std::string> aggiunte,
              StatoRiga) override {
        std::string testo;
        {
            UscitaCsv u(testo, ',', "\r\n");
            for (const Cella& c : ingresso) u.Campo(c.testo);
            for (const std::string& a : aggiunte) u.Campo(a);
            u.FineRiga();
        }
        // A short write is reported with errno's text.
        if (std::fwrite(testo.data(), 1, testo.size(), m_file.get()) != testo.size())
            throw ErroreFoglio(m_percorso.string() +
                               ": errore di scrittura: " + std::strerror(errno));
    }
    void Chiudi() override {
        // Data is flushed and synced before the rename, so the file that takes the output's name
        // is complete on disk. If this throws, m_chiuso stays false and the destructor discards
        // the temporary file.
        if (std::fflush(m_file.get()) != 0 || fsync(fileno(m_file.get())) != 0)
            throw ErroreFoglio(m_percorso.string() +
                               ": errore di scrittura: " + std::strerror(errno));
        m_file.reset();
        std::error_code e;
        // std::filesystem::rename replaces an existing output file.
        std::filesystem::rename(m_temporaneo, m_percorso, e);
        // After a failed rename the temporary file is removed, and m_chiuso is set so the
        // destructor does not try again.
        if (e) {
            Scarta();
            m_chiuso = true;
            throw ErroreFoglio(m_percorso.string() + ": " + e.message());
        }
        m_chiuso = true;
    }

private:
    void Scarta() {
        std::error_code ignorato;
        std::filesystem::remove(m_temporaneo, ignorato);
    }
    std::filesystem::path m_percorso;
    std::filesystem::path m_temporaneo;
    File m_file;
    bool m_chiuso = false;
};

}  // namespace

// What the constructor settles and Esegui reuses: the work, the header's cells and the added
// columns' names. luoghi is a reference, so the Luoghi must outlive the Esecuzione.
struct Esecuzione::Stato {
    std::filesystem::path ingresso;
    const Luoghi& luoghi;
    int anno;
    OpzioniElenco opzioni;
    TipoBatch tipo = TipoBatch::Controlla;
    RigaCelle intestazione;
    std::vector<std::string> aggiunte;
};

Esecuzione::Esecuzione(const std::filesystem::path& ingresso, const Luoghi& luoghi,
                       int annoCorrente, const OpzioniElenco& opzioni)
    : m_stato(new Stato{ingresso, luoghi, annoCorrente, opzioni, {}, {}, {}}) {
    // The file is opened here only to read its first block; Esegui opens it again.
    const File in(std::fopen(ingresso.c_str(), "rb"));
    if (!in)
        throw ErroreFoglio(ingresso.filename().string() +
                           ": impossibile aprire il file: " + std::strerror(errno));
    // The header alone, through the batch, tells the work and the added columns.
    LettoreCsv lettore(in.get(), opzioni.separatore, 1 << 16);
    std::string blocco;
    const LettoreCsv::Stato letto = lettore.Prossimo(blocco);
    // Anything but a block or the end of the file means the file cannot be read. An empty file
    // ends at once, leaving the header without cells.
    if (letto != LettoreCsv::Stato::Blocco && letto != LettoreCsv::Stato::Fine)
        throw ErroreFoglio(ingresso.filename().string() + ": il file non si può leggere");
    // Content starting with "PK" is a ZIP container, as XLSX and ODS files are, so they are
    // refused by content whatever their extension.
    if (blocco.size() >= 2 && blocco[0] == 'P' && blocco[1] == 'K')
        throw ErroreFoglio(ingresso.filename().string() +
                           ": fogli XLSX e ODS non ancora disponibili in questa versione");
    ParserCsv parser(blocco, lettore.Separatore());
    RecordCsv record;
    std::string intestazione;
    // Only the first record is used: its raw text plus a newline becomes a one-line input for the
    // batch.
    if (parser.Prossimo(record)) {
        for (std::string_view campo : record.campi) m_stato->intestazione.push_back(CellaDi(campo));
        intestazione.assign(record.grezzo);
        intestazione += '\n';
    }
    // With no work asked for, this order sets the priority: a header the check accepts is never
    // taken for a computation or a VAT check.
    const std::vector<TipoBatch> tipi =
        opzioni.tipo
            ? std::vector<TipoBatch>{*opzioni.tipo}
            : std::vector<TipoBatch>{TipoBatch::Controlla, TipoBatch::Calcola, TipoBatch::Piva};
    std::string primoErrore;
    for (const TipoBatch tipo : tipi) {
        // Each attempt gets a fresh header stream, because Batch consumes it, plus its own output
        // and error streams.
        const File testa(fmemopen(intestazione.data(), intestazione.size(), "rb"));
        const File fuori(std::tmpfile());
        Errori err;
        if (!testa || !fuori) throw ErroreFoglio("memoria insufficiente");
        OpzioniBatch ob{opzioni.separatore, opzioni.codifica, 1, ingresso.filename().string()};
        // A nonzero result means this work does not fit the header. Only the first failure's
        // message is kept: that of the work asked for, or else of the check.
        if (Batch(tipo, testa.get(), 0, luoghi, annoCorrente, {fuori.get(), err.File()}, ob) != 0) {
            if (primoErrore.empty()) primoErrore = Messaggio(err.Testo());
            continue;
        }
        // The batch's output begins with its header: the input's columns, then the added ones.
        // With 3 input columns and 5 output fields, fields 3 and 4 become the added column names.
        std::rewind(fuori.get());
        LettoreCsv uscita(fuori.get(), lettore.Separatore());
        std::string righe;
        uscita.Prossimo(righe);
        ParserCsv p(righe, uscita.Separatore());
        RecordCsv r;
        if (p.Prossimo(r))
            for (std::size_t i = m_stato->intestazione.size(); i < r.campi.size(); ++i)
                m_stato->aggiunte.emplace_back(r.campi[i]);
        m_stato->tipo = tipo;
        return;
    }
    // Reached only when every work tried was refused.
    throw ErroreFoglio(primoErrore);
}

Esecuzione::~Esecuzione() = default;

// Always CSV, since the constructor refuses workbooks.
FormatoFoglio Esecuzione::Formato() const {
    return FormatoFoglio::Csv;
}
TipoBatch Esecuzione::Tipo() const {
    return m_stato->tipo;
}
// Always false: no correspondence is chosen in this run.
bool Esecuzione::ConCorrispondenza() const {
    return false;
}
const RigaCelle& Esecuzione::Intestazione() const {
    return m_stato->intestazione;
}
const std::vector<std::string>& Esecuzione::ColonneAggiunte() const {
    return m_stato->aggiunte;
}

// The whole batch runs first into a temporary file, which is then read back row by row. So the
// progress counts the temporary file's bytes, and nothing is handed out before the batch has
// finished.
Riepilogo Esecuzione::Esegui(ScrittoreFoglio* uscita,
                             const std::function<void(RigaRisultato&&)>& riga,
                             const std::function<void(std::uint64_t, std::uint64_t)>& progresso,
                             const std::atomic<bool>* annulla) {
    const Stato& s = *m_stato;
    Riepilogo riepilogo;
    riepilogo.tipo = s.tipo;
    const File in(std::fopen(s.ingresso.c_str(), "rb"));
    if (!in)
        throw ErroreFoglio(s.ingresso.filename().string() +
                           ": impossibile aprire il file: " + std::strerror(errno));
    const File fuori(std::tmpfile());
    if (!fuori) throw ErroreFoglio("impossibile creare un file temporaneo");
    {
        Errori err;
        struct stat st {};
        const std::size_t totale =
            fstat(fileno(in.get()), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
        OpzioniBatch ob{s.opzioni.separatore, s.opzioni.codifica, 1,
                        s.ingresso.filename().string()};
        // A batch failure raises before any row is handed out or any output written.
        if (Batch(s.tipo, in.get(), totale, s.luoghi, s.anno, {fuori.get(), err.File()}, ob) != 0)
            throw ErroreFoglio(Messaggio(err.Testo()));
    }
    // The flush lets fstat see every byte the batch wrote.
    std::fflush(fuori.get());
    struct stat st {};
    const std::uint64_t totale =
        fstat(fileno(fuori.get()), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::rewind(fuori.get());
    if (uscita) uscita->Intestazione(s.intestazione, s.aggiunte);
    if (progresso) progresso(0, totale);

    const std::size_t colonne = s.intestazione.size();
    const std::size_t aggiunte = s.aggiunte.size();
    LettoreCsv lettore(fuori.get(), s.opzioni.separatore, 1 << 16);
    std::string blocco;
    std::uint64_t letti = 0;
    // The output's first record is the header, already known from the constructor, so it is
    // skipped.
    bool intestazione = true;
    // The header is row 1, so the first data row gets 2.
    std::size_t numero = 1;
    // Where the outcome of a row is among its added columns.
    const std::size_t esito = s.tipo == TipoBatch::Calcola ? 1 : 0;
    RecordCsv r;
    while (lettore.Prossimo(blocco) == LettoreCsv::Stato::Blocco) {
        ParserCsv parser(blocco, lettore.Separatore());
        while (parser.Prossimo(r, colonne + aggiunte)) {
            if (intestazione) {
                intestazione = false;
                continue;
            }
            // Cancelling is checked before each row. The early return skips Chiudi, so a
            // ScrittoreCsvProvvisorio discards its temporary file when destroyed.
            if (annulla && annulla->load(std::memory_order_relaxed)) {
                riepilogo.annullato = true;
                return riepilogo;
            }
            RigaRisultato rr;
            rr.numero = ++numero;
            // Input cells are taken up to the header's width, then trailing empty ones dropped, so
            // a row with nothing in it ends with no cells and counts as empty.
            for (std::size_t i = 0; i < colonne; ++i)
                rr.ingresso.push_back(CellaDi(i < r.campi.size() ? r.campi[i] : ""));
            while (!rr.ingresso.empty() && rr.ingresso.back().tipo == TipoCella::Vuota)
                rr.ingresso.pop_back();
            // Missing added fields become empty strings, so each row carries exactly `aggiunte` of
            // them.
            for (std::size_t i = 0; i < aggiunte; ++i)
                rr.aggiunte.emplace_back(colonne + i < r.campi.size() ? r.campi[colonne + i] : "");
            const bool vuota = rr.ingresso.empty();
            const std::string& primo = rr.aggiunte[esito];
            // A non-empty last added column marks a warning, except for VAT checks.
            const bool avviso = !rr.aggiunte.back().empty() && s.tipo != TipoBatch::Piva;
            bool buona = false, cattiva = false;
            // Empty rows are neither good nor bad. For a computation, an empty outcome means
            // computed and any text means refused. Otherwise only "1" is valid: a check whose
            // outcome is "0" is bad.
            if (!vuota) {
                if (s.tipo == TipoBatch::Calcola) {
                    cattiva = !primo.empty();
                    buona = !cattiva;
                } else {
                    buona = primo == "1";
                    cattiva = !buona;
                }
            }
            ++riepilogo.righe;
            riepilogo.buone += buona;
            riepilogo.cattive += cattiva;
            riepilogo.avvisi += avviso;
            // An error outweighs a warning: a bad row with a warning is shown as Errore.
            rr.stato = cattiva  ? StatoRiga::Errore
                       : avviso ? StatoRiga::Avviso
                                : StatoRiga::Normale;
            // The output gets the row before it is moved into the callback, which empties rr.
            if (uscita) uscita->Riga(rr.ingresso, rr.aggiunte, rr.stato);
            if (riga) riga(std::move(rr));
        }
        // Progress is reported once per block, from the parser's position in it.
        letti += parser.Posizione();
        if (progresso) progresso(letti, totale);
    }
    // Reached only when the run was not cancelled.
    if (uscita) uscita->Chiudi();
    return riepilogo;
}

std::string TestoCompito(TipoBatch tipo, bool corrispondenza) {
    switch (tipo) {
        case TipoBatch::Controlla:
            return corrispondenza ? "Controllo dei codici fiscali e della corrispondenza con i "
                                    "dati anagrafici"
                                  : "Controllo dei codici fiscali";
        case TipoBatch::Calcola:
            return "Calcolo dei codici fiscali";
        case TipoBatch::Piva:
            return "Controllo delle partite IVA";
    }
    // Reached only for a value outside TipoBatch's named cases.
    return {};
}

std::string TestoRiepilogo(const Riepilogo& r) {
    std::string t = Migliaia(r.righe) + " righe: ";
    switch (r.tipo) {
        case TipoBatch::Controlla:
            // With 1250 rows, 1168 of them valid, 70 invalid and 12 with warnings: "1.250 righe:
            // 1.168 valide, 70 non valide, 12 con avvisi".
            return t + Migliaia(r.buone) + " valide, " + Migliaia(r.cattive) + " non valide, " +
                   Migliaia(r.avvisi) + " con avvisi";
        case TipoBatch::Calcola:
            return t + Migliaia(r.buone) + " calcolati, " + Migliaia(r.cattive) + " rifiutate, " +
                   Migliaia(r.avvisi) + " con avvisi";
        case TipoBatch::Piva:
            // A VAT run's text ends with the wrong numbers' count; no warnings are named.
            return t + Migliaia(r.buone) + " corrette, " + Migliaia(r.cattive) + " errate";
    }
    return t;
}

std::optional<FormatoFoglio> FormatoDaNome(const std::filesystem::path& nome) {
    // The extension is lowered for ASCII letters only, so "Elenco.CSV" gives Csv; no extension, or
    // any other one, gives nullopt.
    std::string est = nome.extension().string();
    for (char& c : est)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (est == ".csv") return FormatoFoglio::Csv;
    if (est == ".xlsx") return FormatoFoglio::Xlsx;
    if (est == ".ods") return FormatoFoglio::Ods;
    return std::nullopt;
}

std::unique_ptr<ScrittoreFoglio> ApriScrittore(FormatoFoglio formato,
                                               const std::filesystem::path& percorso,
                                               const std::filesystem::path& ingresso) {
    std::error_code e;
    // equivalent catches an output that already exists as the input under another path; comparing
    // weakly canonical paths also catches an output not yet created.
    if (std::filesystem::equivalent(percorso, ingresso, e) ||
        std::filesystem::weakly_canonical(percorso, e) ==
            std::filesystem::weakly_canonical(ingresso, e))
        throw ErroreFoglio(percorso.filename().string() +
                           ": il file d'uscita è il file d'ingresso");
    // Checked before the writer exists, so a refused output leaves no temporary file behind.
    if (formato != FormatoFoglio::Csv)
        throw ErroreFoglio("fogli XLSX e ODS non ancora disponibili in questa versione");
    return std::make_unique<ScrittoreCsvProvvisorio>(percorso);
}

}  // namespace quadrix::elenchi
