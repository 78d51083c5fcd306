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
#include <vector>

#include "elenchi/Campi.h"
#include "elenchi/Catena.h"
#include "elenchi/DateLuoghi.h"
#include "elenchi/RecordCsv.h"
#include "engine/Calcolo.h"
#include "engine/Confronto.h"
#include "engine/Decodifica.h"
#include "engine/PartitaIva.h"
#include "engine/Tabelle.h"
#include "engine/Win1252.h"

namespace quadrix::elenchi {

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

// The input columns a batch reads, and the columns it adds.
struct Colonne {
    std::vector<std::string_view> lette;
    std::vector<std::string_view> aggiunte;
};

Colonne ColonneDi(TipoBatch tipo) {
    switch (tipo) {
        case TipoBatch::Calcola:
            return {{"cognome", "nome", "sesso", "data_nascita", "luogo"},
                    {"codice_fiscale", "errore", "avviso"}};
        case TipoBatch::Controlla:
            return {{"codice_fiscale"},
                    {"valido", "sesso", "data_nascita", "codice_luogo", "luogo", "provincia",
                     "errori", "luogo_alla_nascita", "provincia_alla_nascita", "avviso"}};
        case TipoBatch::Piva:
            return {{"partita_iva"}, {"valida", "messaggio"}};
    }
    return {};
}

// What every row of one batch shares: where its columns are, and how its text is written.
struct Lavoro {
    TipoBatch tipo;
    const Luoghi& luoghi;
    int annoCorrente;
    std::vector<std::size_t> indici;  // the read columns in the input record
    std::size_t colonneInput = 0;     // fields of the header
    std::size_t colonneAggiunte = 0;
    char separatore = ',';
    std::string_view fineRiga = "\n";
    bool utf8 = true;
};

// Whether a field is ASCII without small letters, as most are: eight bytes at a time,
// where adding 0x1F sets the high bit of each byte from 'a' up and adding 0x05 of each
// byte past 'z' (no byte carries into the next, all being below 0x80).
bool GiaMaiuscolo(std::string_view campo) {
    constexpr std::uint64_t kAlti = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= campo.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, campo.data() + i, 8);
        if ((w & kAlti) != 0) return false;
        if (((w + 0x1F1F1F1F1F1F1F1Fu) & ~(w + 0x0505050505050505u) & kAlti) != 0) return false;
    }
    for (; i < campo.size(); ++i) {
        const char c = campo[i];
        if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The Windows-1252 capitals of an input field. A field read as UTF-8 that is not
// (a byte sequence UTF-8 does not have) sets `nonValido`; plain ASCII never gets that far.
class Conversione {
public:
    std::string_view operator()(std::string_view campo, bool utf8, bool& nonValido) {
        if (GiaMaiuscolo(campo)) return campo;
        m_testo.resize(campo.size());  // UTF-8 never takes fewer bytes than Windows-1252
        char* o = m_testo.data();
        for (std::size_t i = 0; i < campo.size();) {
            const auto c = static_cast<unsigned char>(campo[i]);
            if (c < 0x80 || !utf8) {
                *o++ = win1252::kMaiuscole[c];
                ++i;
                continue;
            }
            // As Utf8InWin1252: a character the code page lacks becomes '?'.
            const std::size_t da = i;
            const char32_t cp = win1252::LeggiUtf8(campo, i);
            if (cp == 0xFFFD && campo.substr(da, i - da) != "\xEF\xBF\xBD") nonValido = true;
            const int b = win1252::Byte(cp);
            *o++ = b < 0 ? '?' : win1252::kMaiuscole[static_cast<unsigned char>(b)];
        }
        m_testo.resize(static_cast<std::size_t>(o - m_testo.data()));
        return m_testo;
    }

private:
    std::string m_testo;
};

// Turns a record into its output row: the input's columns, the added ones, then any
// fields beyond the header's. One per worker, each on cache lines of its own; the caches
// make repeated texts cheap.
class alignas(64) Elaboratore {
public:
    explicit Elaboratore(const Lavoro& lavoro) : m_lavoro(lavoro) {}

    // The output rows of the records of `testo`, in place of what `uscita` held; the
    // lines read.
    std::size_t Blocco(std::string_view testo, std::string& uscita);
    // Rows so far whose read columns were not valid in the input's encoding.
    std::size_t RigheNonValide() const { return m_righeNonValide; }

private:
    void Riga(const RecordCsv& r, UscitaCsv& u);

    // The added columns of each kind of batch, from the read columns of one record.
    void Calcola(UscitaCsv& u);
    void Controlla(UscitaCsv& u);
    void Piva(UscitaCsv& u);
    // A blank line's row; a row whose read columns are not valid in the encoding. Rare,
    // and kept out of line so as not to weigh on the common row's code.
    [[gnu::cold]] void RigaVuota(UscitaCsv& u);
    [[gnu::cold]] void RigaNonValida(const RecordCsv& r, UscitaCsv& u);
    // luogo_alla_nascita, provincia_alla_nascita and avviso of a decoded code.
    void ColonneNascita(const EsitoDecodifica& e, UscitaCsv& u);

    // Reads the read columns of `r` into m_testi; false when one is not valid in the
    // input's encoding. Out of line: the row's writing inlines better without it.
    bool LeggiColonne(const RecordCsv& r);
    // Read column k of the row at hand, in Windows-1252 capitals.
    std::string_view Testo(std::size_t k) const { return m_testi[k]; }
    // A Windows-1252 text in the output's encoding.
    std::string_view Uscita(std::string_view testo) {
        if (!m_lavoro.utf8 || SoloAscii(testo)) return testo;
        m_testoUscita.clear();
        AccodaWin1252InUtf8(testo, m_testoUscita);
        return m_testoUscita;
    }
    // A surname or name with its typographic apostrophes made plain, in `spazio` when
    // there are any.
    static std::string_view ConApostrofi(std::string_view testo, std::string& spazio) {
        if (std::none_of(testo.begin(), testo.end(), [](char c) {
                return c == '\x91' || c == '\x92' || c == '\xB4' || c == '`';
            }))
            return testo;
        spazio.assign(testo);
        ApostrofiTipografici(spazio);
        return spazio;
    }

    const Lavoro& m_lavoro;
    RecordCsv m_record;
    std::array<Conversione, 5> m_conv;
    std::array<std::string_view, 5> m_testi;
    std::size_t m_righeNonValide = 0;
    std::string m_testoUscita;
    std::string m_cognome, m_nome;
    std::string m_avviso;
    // Per place row: whether its name and province go out as they are.
    static constexpr std::uint8_t kDaVedere = 0, kSemplice = 1, kDaConvertire = 2;
    std::vector<std::uint8_t> m_luoghiSemplici;
};

std::size_t Elaboratore::Blocco(std::string_view testo, std::string& uscita) {
    ParserCsv parser(testo, m_lavoro.separatore);
    UscitaCsv u(uscita, m_lavoro.separatore, m_lavoro.fineRiga, true);
    while (parser.Prossimo(m_record, m_lavoro.colonneInput)) Riga(m_record, u);
    return parser.Righe();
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
    if (!LeggiColonne(r)) return RigaNonValida(r, u);
    switch (m_lavoro.tipo) {
        case TipoBatch::Calcola:
            Calcola(u);
            break;
        case TipoBatch::Controlla:
            Controlla(u);
            break;
        case TipoBatch::Piva:
            Piva(u);
            break;
    }
    if (r.eccede) u.CampoSemplice(r.eccedenza);  // fields beyond the header, kept as written
    u.FineRiga();
}

bool Elaboratore::LeggiColonne(const RecordCsv& r) {
    bool nonValida = false;
    for (std::size_t k = 0; k < m_lavoro.indici.size(); ++k) {
        const std::size_t i = m_lavoro.indici[k];
        m_testi[k] = m_conv[k](i < r.campi.size() ? r.campi[i] : std::string_view(), m_lavoro.utf8,
                               nonValida);
    }
    return !nonValida;
}

void Elaboratore::RigaVuota(UscitaCsv& u) {
    const std::vector<std::string_view> vuoti(m_lavoro.colonneInput + m_lavoro.colonneAggiunte);
    u.Finisci(vuoti);
}

void Elaboratore::RigaNonValida(const RecordCsv& r, UscitaCsv& u) {
    ++m_righeNonValide;
    static constexpr auto kMessaggio =
        W("La riga non è in UTF-8: per un file in Windows-1252 usare --codifica windows-1252");
    const std::string_view m = Uscita(kMessaggio.view());
    std::vector<std::string_view> campi;
    switch (m_lavoro.tipo) {
        case TipoBatch::Calcola:
            campi = {"", m, ""};
            break;
        case TipoBatch::Controlla:
            campi = {"0", "", "", "", "", "", m, "", "", ""};
            break;
        case TipoBatch::Piva:
            campi = {"0", m};
            break;
    }
    u.Finisci(campi, r.eccede ? std::optional<std::string_view>(r.eccedenza) : std::nullopt);
}

void Elaboratore::Calcola(UscitaCsv& u) {
    const std::string_view cognome = ConApostrofi(Testo(0), m_cognome);
    const std::string_view nome = ConApostrofi(Testo(1), m_nome);
    const EsitoCalcolo e = CalcolaCampi(cognome, nome, Testo(2), Testo(3), Testo(4),
                                        m_lavoro.luoghi, m_lavoro.annoCorrente, m_avviso);
    if (e.Riuscito()) {
        u.CampoSemplice(e.CodiceTesto());
        u.CampoSemplice("");
        u.Campo(Uscita(m_avviso));
    } else {
        u.CampoSemplice("");
        u.Campo(Uscita(PrimaRiga(MessaggioFallimento(*e.Errore))));
        u.Vuoti(1);
    }
}

void Elaboratore::Controlla(UscitaCsv& u) {
    std::array<char, kLunghezzaCodice> spazio{};
    const std::string_view codice = SenzaSeparatori(Testo(0), spazio);
    if (const auto rifiuto = ControllaFormatoCodice(codice)) {
        u.CampoSemplice("0");
        u.Vuoti(5);
        u.Campo(Uscita(InUnaRiga(rifiuto->Messaggio)));
        u.Vuoti(3);
        return;
    }
    const EsitoDecodifica e =
        DecodificaCodice(Trim(codice), m_lavoro.luoghi.perCodice, m_lavoro.annoCorrente);
    u.CampoSemplice(e.Valido ? "1" : "0");
    u.CampoSemplice(e.Sesso == 'M' ? "M" : e.Sesso == 'F' ? "F" : "");
    u.CampoSemplice(e.DataTesto());
    u.CampoSemplice(e.CodiceLuogo.view());  // capitals and digits: the format check passed
    if (e.Luogo) {
        const LuogoTrovato& luogo = *e.Luogo;
        // Read from the table row the look-up just touched; most names need neither
        // conversion nor quotes, which is remembered per row in a byte.
        if (luogo.Riga >= m_luoghiSemplici.size()) m_luoghiSemplici.resize(luogo.Riga + 1);
        std::uint8_t& semplice = m_luoghiSemplici[luogo.Riga];
        if (semplice == kDaVedere)
            semplice = SoloAscii(luogo.Nome) && !u.VuoleVirgolette(luogo.Nome) &&
                               SoloAscii(luogo.Provincia) && !u.VuoleVirgolette(luogo.Provincia)
                           ? kSemplice
                           : kDaConvertire;
        if (semplice == kSemplice) {
            u.CampoSemplice(luogo.Nome);
            u.CampoSemplice(luogo.Provincia);
        } else {
            u.Campo(Uscita(luogo.Nome));
            u.Campo(Uscita(luogo.Provincia));
        }
    } else
        u.Vuoti(2);
    if (e.Valido) {
        u.CampoSemplice("");
    } else {
        u.Campo(Uscita(InUnaRiga(e)));
    }
    ColonneNascita(e, u);
}

void Elaboratore::ColonneNascita(const EsitoDecodifica& e, UscitaCsv& u) {
    const DateLuoghi* date = m_lavoro.luoghi.date;
    const NotaNascita nota = date != nullptr ? date->Nota(e) : NotaNascita{};
    if (nota.Vuota()) {
        u.Vuoti(3);
        return;
    }
    for (const std::string& colonna : date->ColonneControllo(nota)) u.Campo(Uscita(colonna));
}

void Elaboratore::Piva(UscitaCsv& u) {
    const EsitoPIVA esito = VerificaPartitaIva(Testo(0));
    u.CampoSemplice(esito == EsitoPIVA::Corretta ? "1" : "0");
    u.Campo(Uscita(MessaggioPIVA(esito)));
}

// The input's encoding: UTF-8 when the whole of a regular file, or else the text at hand,
// is valid UTF-8; Windows-1252 otherwise.
// `da` is where the input began in a file, -1 when it is no file.
bool InUtf8(std::FILE* in, off_t da, std::string_view inizio) {
    const int fd = fileno(in);
    struct stat st {};
    ValidatoreUtf8 v;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && da >= 0) {
        std::vector<char> blocco(kBloccoCsv);
        for (off_t pos = da;;) {
            const ssize_t n = pread(fd, blocco.data(), blocco.size(), pos);
            if (n <= 0) break;
            if (!v.Aggiungi({blocco.data(), static_cast<std::size_t>(n)})) return false;
            pos += n;
        }
        return v.Valido();
    }
    return v.Aggiungi(inizio) && v.Valido();
}

void ScriviErrore(std::FILE* err, const char* cosa, int errore) {
    std::fprintf(err, "quadrix-cf: %s: %s\n", cosa, std::strerror(errore));
}

// A write error, told once: what could not be written is dropped and the stream's error
// cleared, so that flushing it later neither fails again nor tells it a second time.
void ScriviErroreScrittura(std::FILE* err, std::FILE* out, int errore) {
    ScriviErrore(err, "Errore di scrittura", errore);
    __fpurge(out);
    std::clearerr(out);
}

// Whether `in` and `out` are one regular file, as when the output is appended to its
// own input: the batch would read its own rows for ever.
bool StessoFile(std::FILE* in, std::FILE* out) {
    struct stat a {
    }, b{};
    return fstat(fileno(in), &a) == 0 && fstat(fileno(out), &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A header name as the column it names: blanks around it and the case of its
// letters do not count.
bool NomeColonna(std::string_view campo, std::string_view nome) {
    campo = Trim(campo);
    return std::equal(campo.begin(), campo.end(), nome.begin(), nome.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

}  // namespace

int Batch(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi, int annoCorrente,
          Uscite io, const OpzioniBatch& opzioni) {
    const Colonne colonne = ColonneDi(tipo);
    if (StessoFile(in, io.out)) {
        std::fprintf(io.err, "quadrix-cf: %s: il file d'ingresso è il file d'uscita\n",
                     opzioni.nome.empty() ? "-" : opzioni.nome.c_str());
        return kEsitoNo;
    }
    const auto intestazioneMancante = [&] {
        std::fprintf(io.err, "quadrix-cf: Intestazione CSV mancante: servono le colonne");
        for (auto c : colonne.lette) std::fprintf(io.err, " %.*s", int(c.size()), c.data());
        std::fputc('\n', io.err);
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
    if (stato == LettoreCsv::Stato::Fine) return intestazioneMancante();
    if (stato != LettoreCsv::Stato::Blocco) return fineInput(stato);

    Lavoro lavoro{tipo, luoghi, annoCorrente, {}};
    lavoro.separatore = lettore.Separatore();
    ParserCsv parser(blocco, lavoro.separatore);
    RecordCsv intestazione;
    parser.Prossimo(intestazione);
    if (intestazione.fineRiga.starts_with("\r")) lavoro.fineRiga = "\r\n";
    lavoro.utf8 = opzioni.codifica == Codifica::Automatica
                      ? lettore.Bom() || InUtf8(in, inizioFile, blocco)
                      : opzioni.codifica == Codifica::Utf8;
    for (std::string_view nome : colonne.lette) {
        const auto it = std::find_if(intestazione.campi.begin(), intestazione.campi.end(),
                                     [&](std::string_view c) { return NomeColonna(c, nome); });
        if (it == intestazione.campi.end()) {
            std::fprintf(io.err, "quadrix-cf: Colonna mancante nell'intestazione CSV: %.*s\n",
                         int(nome.size()), nome.data());
            return kEsitoNo;
        }
        lavoro.indici.push_back(static_cast<std::size_t>(it - intestazione.campi.begin()));
    }
    lavoro.colonneInput = intestazione.campi.size();
    lavoro.colonneAggiunte = colonne.aggiunte.size();
    righe = parser.Righe();

    std::string uscita;
    if (lettore.Bom()) uscita = "\xEF\xBB\xBF";
    {
        UscitaCsv u(uscita, lavoro.separatore, lavoro.fineRiga);
        for (std::string_view c : intestazione.campi) u.Campo(c);
        for (std::string_view c : colonne.aggiunte) u.CampoSemplice(c);
        u.FineRiga();
    }

    // The header goes out first; the records after it in the first block make block 0.
    if (std::fwrite(uscita.data(), 1, uscita.size(), io.out) != uscita.size()) {
        ScriviErroreScrittura(io.err, io.out, errno);
        return kEsitoNo;
    }
    std::size_t byteScritti = parser.Posizione() + (lettore.Bom() ? 3 : 0);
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
        byteScritti += letti;
        if (std::fwrite(u.data(), 1, u.size(), io.out) != u.size()) {
            erroreScrittura = errno;
            return false;
        }
        progresso.Aggiorna(byteScritti);
        return true;
    };
    Esegui(catena, lavoratori, 2 * std::size_t{lavoratori} + 2);
    if (erroreScrittura != 0 || std::fflush(io.out) != 0) {
        ScriviErroreScrittura(io.err, io.out, erroreScrittura != 0 ? erroreScrittura : errno);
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
    if (esito == kEsitoOk && totale > 0 && byteScritti < totale) {
        std::fprintf(io.err,
                     "quadrix-cf: %s: il file si è accorciato durante la lettura (%zu byte "
                     "letti su %zu): l'ultima riga può essere troncata\n",
                     opzioni.nome.empty() ? "-" : opzioni.nome.c_str(), byteScritti, totale);
        return kEsitoNo;
    }
    return esito;
}

}  // namespace quadrix::elenchi
