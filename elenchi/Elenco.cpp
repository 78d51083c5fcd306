// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Elenco.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "base/ErroriSistema.h"
#include "base/Win1252.h"
#include "elenchi/Catena.h"
#include "elenchi/Esecuzione.h"
#include "elenchi/LavoroRiga.h"
#include "engine/Calcolo.h"
#include "engine/Campi.h"
#include "engine/Confronto.h"
#include "engine/Decodifica.h"
#include "engine/PartitaIva.h"
#include "engine/Tabelle.h"
#include "fogli/FileSicuro.h"
#include "fogli/csv/DialettoCsv.h"
#include "fogli/csv/RecordCsv.h"
#include "places/DateLuoghi.h"
#include "places/Tabelle.h"

namespace quadrix::elenchi {

using fogli::Codifica;
using fogli::InUtf8;
using fogli::LettoreCsv;
using fogli::ParserCsv;
using fogli::RecordCsv;
using fogli::UscitaCsv;

using fogli::kBloccoCsv;

namespace {

class Progresso {
public:
    Progresso(std::FILE* err, std::size_t totale)
        : m_err(err), m_totale(totale), m_attivo(totale > 0 && isatty(fileno(err))) {}
    void Aggiorna(std::size_t letti) {
        if (!m_attivo) return;
        const int percento =
            static_cast<int>(100.0 * static_cast<double>(letti) / static_cast<double>(m_totale));
        if (percento == m_ultimo) return;
        m_ultimo = percento;
        constexpr int kLarghezza = 40;
        const int pieni = std::clamp(percento, 0, 100) * kLarghezza / 100;
        std::fprintf(m_err, "\r[%.*s%*s] %3d%%", pieni, "########################################",
                     kLarghezza - pieni, "", percento);
        std::fflush(m_err);
    }
    ~Progresso() {
        if (m_attivo && m_ultimo >= 0) std::fputs("\r\033[K", m_err);
    }

private:
    std::FILE* m_err;
    std::size_t m_totale;
    bool m_attivo;
    int m_ultimo = -1;
};

// What every row of one batch shares: where its columns are, and how its text is written.
struct Lavoro {
    CompitoRiga compito;
    // The place table that a check looks codes up in: its rows are asked of memory a
    // record ahead. Null for other work.
    const TabellaLocalita* tabella = nullptr;
    std::vector<std::size_t> indici;  // the read columns in the input record
    std::size_t colonneInput = 0;     // fields of the header
    std::size_t colonneAggiunte = 0;
    fogli::DialettoCsv dialetto;  // the input's, kept by the output
};

// Turns a record into its output row: the input's columns, the added ones, then any
// fields beyond the header's. One per worker, each on cache lines of its own; the caches
// make repeated texts cheap.
class alignas(64) Elaboratore {
public:
    explicit Elaboratore(const Lavoro& lavoro) : m_lavoro(lavoro), m_riga(lavoro.compito) {}

    // The output rows of the records of `testo`, in place of what `uscita` held; the
    // lines read.
    std::size_t Blocco(std::string_view testo, std::string& uscita);
    // Rows so far whose read columns were not valid in the input's encoding.
    std::size_t RigheNonValide() const { return m_righeNonValide; }
    // The rows so far of each ClasseRiga.
    const std::array<std::size_t, kClassiRiga>& Conti() const { return m_conti; }

private:
    void Riga(const RecordCsv& r, UscitaCsv& u);
    // A blank line's row. Rare, and kept out of line so as not to weigh on the common
    // row's code.
    [[gnu::cold]] void RigaVuota(UscitaCsv& u);
    // Reads the read columns of `r`; false when one is not valid in the input's encoding.
    bool LeggiColonne(const RecordCsv& r);
    // Asks memory for the table row of the place in the code of `r`, which the check of
    // `r` will read: the table is larger than a core's cache and its rows are read in no
    // order, so a row's first read otherwise waits for memory.
    void Anticipa(const RecordCsv& r) const;

    const Lavoro& m_lavoro;
    RecordCsv m_record;
    RecordCsv m_seguente;  // the record after m_record, when reading ahead
    LavoroRiga<UscitaCsv> m_riga;
    std::size_t m_righeNonValide = 0;
    std::array<std::size_t, kClassiRiga> m_conti{};
};

std::size_t Elaboratore::Blocco(std::string_view testo, std::string& uscita) {
    ParserCsv parser(testo, m_lavoro.dialetto.separatore);
    UscitaCsv u(uscita, m_lavoro.dialetto.separatore, m_lavoro.dialetto.fineRiga, true);
    const std::size_t n = m_lavoro.colonneInput;
    if (m_lavoro.tabella == nullptr) {
        while (parser.Prossimo(m_record, n)) Riga(m_record, u);
        return parser.Righe();
    }
    // One record ahead: its place row comes from memory while the record before it is
    // checked.
    RecordCsv* corrente = &m_record;
    RecordCsv* seguente = &m_seguente;
    for (bool c = parser.Prossimo(*corrente, n); c;) {
        const bool s = parser.Prossimo(*seguente, n);
        if (s) Anticipa(*seguente);
        Riga(*corrente, u);
        std::swap(corrente, seguente);
        c = s;
    }
    return parser.Righe();
}

void Elaboratore::Anticipa(const RecordCsv& r) const {
    const std::size_t i = m_lavoro.indici.front();
    if (i >= r.campi.size() || r.campi[i].size() != kLunghezzaCodice) return;
    // Positions 12-15, the letters that stand for digits made digits again; a code that
    // is not one only costs a useless read.
    const std::array<char, kLunghezzaCodice> cifre = CifreDelCodice(r.campi[i]);
    const std::string_view luogo(cifre.data() + 11, 4);
    if (luogo[0] < 'A' || luogo[0] > 'Z' ||
        !std::all_of(luogo.begin() + 1, luogo.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    if (const auto riga = m_lavoro.tabella->RigaPerCodice(luogo)) {
        const Localita& l = m_lavoro.tabella->Riga(*riga);
        __builtin_prefetch(l.Dati.data());
        __builtin_prefetch(l.Dati.data() + l.Dati.size() - 1);
    }
}

void Elaboratore::Riga(const RecordCsv& r, UscitaCsv& u) {
    const std::size_t n = m_lavoro.colonneInput;
    if (r.grezzo.empty()) return RigaVuota(u);
    if (r.campi.size() == n && !r.eccede && !r.virgolette) {
        u.CampoSemplice(r.grezzo);  // needs no quotes, so it goes out as it came
    } else {
        for (std::string_view c : r.campi) u.Campo(c);
        u.Vuoti(n - r.campi.size());
    }
    EsitoRiga esito;
    if (LeggiColonne(r)) {
        esito = m_riga.Aggiungi(u);
    } else {
        ++m_righeNonValide;
        esito = m_riga.NonValida(u);
    }
    ++m_conti[static_cast<std::size_t>(esito.classe)];
    if (r.eccede) u.CampoSemplice(r.eccedenza);  // fields beyond the header, kept as written
    u.FineRiga();
}

bool Elaboratore::LeggiColonne(const RecordCsv& r) {
    bool nonValida = false;
    for (std::size_t k = 0; k < m_lavoro.indici.size(); ++k) {
        const std::size_t i = m_lavoro.indici[k];
        m_riga.Leggi(k, i < r.campi.size() ? r.campi[i] : std::string_view(), nonValida);
    }
    return !nonValida;
}

void Elaboratore::RigaVuota(UscitaCsv& u) {
    ++m_conti[static_cast<std::size_t>(ClasseRiga::Vuota)];
    const std::vector<std::string_view> vuoti(m_lavoro.colonneInput + m_lavoro.colonneAggiunte);
    u.Finisci(vuoti);
}

void ScriviErrore(std::FILE* err, const char* cosa, int errore) {
    std::fprintf(err, "quadrix-cf: %s: %s\n", cosa, TestoErrore(errore).c_str());
}

// A write error, told once, with the output file's name when it is one: what could not be
// written is dropped and the stream's error cleared, so that flushing it later neither
// fails again nor tells it a second time.
void ScriviErroreScrittura(std::FILE* err, std::FILE* out, const std::string& nome, int errore) {
    std::fprintf(err, "quadrix-cf: %s%sErrore di scrittura: %s\n", nome.c_str(),
                 nome.empty() ? "" : ": ", TestoErrore(errore).c_str());
    __fpurge(out);
    std::clearerr(out);
}

// Whether `in` and `out` are one regular file, as when the output is appended to its
// own input: the batch would read its own rows for ever.
bool StessoFile(std::FILE* in, std::FILE* out) {
    struct stat a {
    }, b{};
    return fstat(fileno(in), &a) == 0 && fstat(fileno(out), &b) == 0 && S_ISREG(a.st_mode) &&
           fogli::StessoFile(a, b);
}

// Whether a record holds nothing but blanks: no header, and before the header no row.
bool RecordVuoto(const RecordCsv& r) {
    return std::all_of(r.campi.begin(), r.campi.end(),
                       [](std::string_view c) { return Trim(c).empty(); });
}

}  // namespace

std::string ColonneCheServono(std::optional<TipoBatch> tipo) {
    const auto nomi = [](TipoBatch t) {
        std::string n;
        for (Colonna c : ColonneDi(t, false).lette) {
            n += ' ';
            n += NomeDiColonna(c);
        }
        return n;
    };
    if (tipo) return "servono le colonne" + nomi(*tipo);
    return "servono le colonne" + nomi(TipoBatch::Controlla) + ", oppure" +
           nomi(TipoBatch::Calcola) + ", oppure" + nomi(TipoBatch::Piva);
}

std::string ElencoVuoto(bool righe) {
    return righe ? "il file è vuoto: ha solo righe vuote" : "il file è vuoto";
}

int Batch(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi, int annoCorrente,
          Uscite io, const OpzioniBatch& opzioni) {
    if (StessoFile(in, io.out)) {
        std::fprintf(io.err, "quadrix-cf: %s: il file d'ingresso è il file d'uscita\n",
                     opzioni.nome.empty() ? "-" : opzioni.nome.c_str());
        return kEsitoNo;
    }
    const auto vuoto = [&](bool righe) {
        std::fprintf(io.err, "quadrix-cf: %s: %s\n",
                     opzioni.nome.empty() ? "-" : opzioni.nome.c_str(), ElencoVuoto(righe).c_str());
        return kEsitoNo;
    };
    const off_t inizioFile = lseek(fileno(in), 0, SEEK_CUR);
    // Blocks of 256 KiB: enough rows to make a thread's hand-over cheap, few enough that
    // a block and its output stay in the cache while a worker is on them.
    LettoreCsv lettore(in, opzioni.separatore, kBloccoCsv / 4);
    std::string blocco;
    std::size_t righe = 0;  // lines of the input before the block at hand
    const auto fineInput = [&](LettoreCsv::Stato stato) {
        if (stato == LettoreCsv::Stato::ErroreLettura) {
            ScriviErrore(io.err, "Errore di lettura", lettore.ErroreSistema());
            return kEsitoNo;
        }
        if (stato == LettoreCsv::Stato::VirgoletteAperte) {
            std::fprintf(io.err,
                         "quadrix-cf: Errore nel CSV alla riga %zu: virgolette aperte e mai "
                         "chiuse\n",
                         righe + 1);
            return kEsitoNo;
        }
        if (stato == LettoreCsv::Stato::RecordTroppoLungo) {
            std::fprintf(io.err,
                         "quadrix-cf: Errore nel CSV alla riga %zu: record più lungo di 1 MiB; "
                         "la lettura si ferma qui\n",
                         righe + 1);
            return kEsitoNo;
        }
        return kEsitoOk;
    };
    LettoreCsv::Stato stato = lettore.Prossimo(blocco);
    if (stato == LettoreCsv::Stato::Fine) return vuoto(false);
    if (stato != LettoreCsv::Stato::Blocco) return fineInput(stato);

    Lavoro lavoro;
    lavoro.compito.tipo = tipo;
    lavoro.compito.luoghi = &luoghi;
    lavoro.compito.annoCorrente = annoCorrente;
    ParserCsv parser(blocco, lettore.Separatore());
    lavoro.compito.utf8 =
        opzioni.codifica == Codifica::Automatica
            ? lettore.Bom() || InUtf8(in, static_cast<long long>(inizioFile), blocco)
            : opzioni.codifica == Codifica::Utf8;
    // The header is the first record, among the first kRigheIntestazione of the first
    // block, that names a column we know. The records above it from the first with
    // something in it (a title, the blank lines under it) go to the output as they were,
    // above the header; the blank lines before them are left out.
    RecordCsv intestazione;
    std::vector<std::string> sopra;
    bool trovata = false, qualcosa = false;
    for (std::size_t n = 0; !trovata && n < kRigheIntestazione && parser.Prossimo(intestazione);
         ++n) {
        trovata = std::any_of(intestazione.campi.begin(), intestazione.campi.end(),
                              [&](std::string_view campo) {
                                  return ColonnaDaNome(campo, lavoro.compito.utf8).has_value();
                              });
        if (!trovata && (qualcosa || !RecordVuoto(intestazione))) {
            qualcosa = true;
            sopra.emplace_back(intestazione.grezzo);
        }
    }
    if (!trovata) {
        // Nothing but blank lines as far as the search looked: the file is empty when the
        // rest of it is blank too.
        if (!qualcosa) {
            bool bianco = true;
            while (bianco && parser.Prossimo(intestazione)) bianco = RecordVuoto(intestazione);
            while (bianco && (stato = lettore.Prossimo(blocco)) == LettoreCsv::Stato::Blocco) {
                ParserCsv resto(blocco, lettore.Separatore());
                while (bianco && resto.Prossimo(intestazione)) bianco = RecordVuoto(intestazione);
            }
            if (bianco) return stato == LettoreCsv::Stato::Fine ? vuoto(true) : fineInput(stato);
        }
        std::fprintf(io.err, "quadrix-cf: %s%snessuna intestazione tra le prime %zu righe: %s\n",
                     opzioni.nome.c_str(), opzioni.nome.empty() ? "" : ": ", kRigheIntestazione,
                     ColonneCheServono(tipo).c_str());
        return kEsitoNo;
    }
    lavoro.dialetto = fogli::DialettoDiCsv(lettore.Separatore(), lettore.Bom(), lavoro.compito.utf8,
                                           intestazione.fineRiga);
    const PosizioniColonne posizioni = TrovaColonne(intestazione.campi, lavoro.compito.utf8);
    const LavoroIntestazione daIntestazione =
        LavoroDaIntestazione(posizioni, tipo, luoghi.date != nullptr);
    lavoro.compito.corrispondenza = daIntestazione.corrispondenza;
    if (tipo == TipoBatch::Controlla) lavoro.tabella = &luoghi.tabella;
    if (!daIntestazione.mancanti.empty()) {
        const std::string_view nome = NomeDiColonna(daIntestazione.mancanti.front());
        std::fprintf(io.err, "quadrix-cf: %s%sColonna mancante nell'intestazione CSV: %.*s\n",
                     opzioni.nome.c_str(), opzioni.nome.empty() ? "" : ": ", int(nome.size()),
                     nome.data());
        return kEsitoNo;
    }
    const ColonneLavoro colonne = ColonneDi(tipo, lavoro.compito.corrispondenza);
    for (Colonna c : colonne.lette)
        lavoro.indici.push_back(*posizioni[static_cast<std::size_t>(c)]);
    lavoro.colonneInput = intestazione.campi.size();
    lavoro.colonneAggiunte = colonne.aggiunte.size();
    righe = parser.Righe();

    std::string uscita;
    if (lavoro.dialetto.bom) uscita = "\xEF\xBB\xBF";
    for (const std::string& riga : sopra) uscita.append(riga).append(lavoro.dialetto.fineRiga);
    {
        UscitaCsv u(uscita, lavoro.dialetto.separatore, lavoro.dialetto.fineRiga);
        for (std::string_view c : intestazione.campi) u.Campo(c);
        for (std::string_view c : colonne.aggiunte) u.CampoSemplice(c);
        u.FineRiga();
    }

    // The header goes out first; the records after it in the first block make block 0.
    if (std::fwrite(uscita.data(), 1, uscita.size(), io.out) != uscita.size()) {
        ScriviErroreScrittura(io.err, io.out, opzioni.uscita, errno);
        return kEsitoNo;
    }
    std::size_t byteLetti = parser.Posizione() + (lettore.Bom() ? 3 : 0);
    blocco.erase(0, parser.Posizione());
    bool primo = true;

    const unsigned lavoratori = opzioni.lavoratori > 0 ? opzioni.lavoratori : CoreDisponibili();
    std::vector<std::unique_ptr<Elaboratore>> elaboratori;
    for (unsigned i = 0; i < lavoratori; ++i)
        elaboratori.push_back(std::make_unique<Elaboratore>(lavoro));
    Progresso progresso(io.err, totale);
    int erroreScrittura = 0;
    Catena catena;
    catena.leggi = [&](std::string& b) {
        if (primo) {
            primo = false;
            b.swap(blocco);
            return true;
        }
        stato = lettore.Prossimo(b);
        return stato == LettoreCsv::Stato::Blocco;
    };
    catena.lavora = [&](unsigned i, std::string_view b, std::string& u) {
        return elaboratori[i]->Blocco(b, u);
    };
    catena.scrivi = [&](std::string_view u, std::size_t linee, std::size_t letti) {
        righe += linee;
        byteLetti += letti;
        if (std::fwrite(u.data(), 1, u.size(), io.out) != u.size()) {
            erroreScrittura = errno;
            return false;
        }
        progresso.Aggiorna(byteLetti);
        return true;
    };
    Esegui(catena, lavoratori, 2 * std::size_t{lavoratori} + 2);
    if (erroreScrittura != 0 || std::fflush(io.out) != 0) {
        ScriviErroreScrittura(io.err, io.out, opzioni.uscita,
                              erroreScrittura != 0 ? erroreScrittura : errno);
        return kEsitoNo;
    }
    std::size_t nonValide = 0;
    for (const auto& e : elaboratori) nonValide += e->RigheNonValide();
    if (nonValide > 0)
        std::fprintf(io.err,
                     "quadrix-cf: avviso: %zu %s in UTF-8: per un file in Windows-1252 usare "
                     "--codifica windows-1252\n",
                     nonValide, nonValide == 1 ? "riga non è" : "righe non sono");
    const int esito = fineInput(stato);
    if (esito == kEsitoOk && totale > 0 && byteLetti < totale) {
        std::fprintf(io.err,
                     "quadrix-cf: %s: il file si è accorciato durante la lettura (%zu byte "
                     "letti su %zu): l'ultima riga può essere troncata\n",
                     opzioni.nome.empty() ? "-" : opzioni.nome.c_str(), byteLetti, totale);
        return kEsitoNo;
    }
    if (esito == kEsitoOk) {
        Riepilogo riepilogo;
        riepilogo.tipo = tipo;
        riepilogo.corrispondenza = lavoro.compito.corrispondenza;
        for (const auto& e : elaboratori)
            for (std::size_t c = 0; c < kClassiRiga; ++c) {
                riepilogo.conti[c] += e->Conti()[c];
                riepilogo.righe += e->Conti()[c];
            }
        std::fprintf(io.err, "quadrix-cf: %s\n", TestoRiepilogo(riepilogo).c_str());
    }
    return esito;
}

}  // namespace quadrix::elenchi
