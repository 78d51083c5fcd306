// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Esecuzione.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "base/Calendario.h"
#include "elenchi/Catena.h"
#include "elenchi/Colonne.h"
#include "elenchi/LavoroRiga.h"
#include "engine/Tabelle.h"
#include "fogli/Apertura.h"
#include "fogli/Celle.h"
#include "fogli/Formato.h"
#include "fogli/csv/LettoreCsvCelle.h"

namespace quadrix::elenchi {

using fogli::ApriLettore;
using fogli::Cella;
using fogli::ErroreFoglio;
using fogli::FormatoFoglio;
using fogli::LettoreFoglio;
using fogli::RiconosciFormato;
using fogli::RigaCelle;
using fogli::ScrittoreFoglio;
using fogli::StatoRiga;

using fogli::TipoCella;

namespace {

// Rows handed to a worker at a time: enough to make the hand-over cheap, few enough that
// a cancel is seen soon and memory stays small.
constexpr std::size_t kRighePerBlocco = 512;

bool CellaVuota(const Cella& c) {
    return c.tipo == TipoCella::Vuota || Trim(c.testo).empty();
}

// A cell as a column of the work reads it: a date with a time by its day alone.
std::string_view TestoLetto(const Cella& c) {
    const std::string_view t = c.testo;
    return c.tipo == TipoCella::DataOra ? t.substr(0, std::min(t.size(), kLunghezzaTestoData)) : t;
}

bool RigaVuota(const RigaCelle& riga) {
    return std::all_of(riga.begin(), riga.end(), CellaVuota);
}

}  // namespace

bool RigaConNomeDiColonna(const RigaCelle& riga) {
    return std::any_of(riga.begin(), riga.end(), [](const Cella& c) {
        return c.tipo != TipoCella::Vuota && ColonnaDaNome(c.testo, true).has_value();
    });
}

namespace {

struct RigaLetta {
    std::size_t numero = 0;
    RigaCelle celle;
};

struct BloccoRighe {
    std::vector<RigaLetta> righe;  // the first `n` hold the block's rows
    std::size_t n = 0;
    std::uint64_t letti = 0;  // bytes read once the block was
};

struct EsitoBlocco {
    std::vector<RigaRisultato> righe;
    std::size_t n = 0;
    std::uint64_t letti = 0;
};

// What LeggiIntestazione tells of a sheet with nothing in it but empty rows, if any.
constexpr std::string_view kVuoto = "vuoto";

// Why the one sheet looked at cannot be worked on, for a message: the sheet named when it
// has a name; a CSV list with nothing in it told that it is empty (`righe`: it has lines,
// all blank), as the companion's CSV batch tells it.
std::string MotivoDelFoglio(const LettoreFoglio& lettore, const std::string& motivo, bool righe) {
    const std::string nome = lettore.Foglio().nome;
    if (nome.empty())
        return motivo == kVuoto ? ElencoVuoto(righe)
                                : "l'elenco non ha le colonne richieste: " + motivo;
    if (motivo == kVuoto) return "il foglio «" + nome + "» è vuoto";
    return "l'elenco non ha le colonne richieste (foglio «" + nome + "»: " + motivo + ")";
}

}  // namespace

std::string ConPunti(std::size_t n) {
    std::string cifre = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(cifre.size()) - 3; i > 0; i -= 3)
        cifre.insert(static_cast<std::size_t>(i), 1, '.');
    return cifre;
}

struct Esecuzione::Stato {
    Stato(const Luoghi& l, int anno, const OpzioniElenco& o)
        : luoghi(l), annoCorrente(anno), opzioni(o) {}

    const Luoghi& luoghi;
    int annoCorrente;
    OpzioniElenco opzioni;
    FormatoFoglio formato = FormatoFoglio::Csv;
    std::unique_ptr<LettoreFoglio> lettore;
    RigaCelle intestazione;
    std::size_t numeroIntestazione = 0;
    std::vector<std::string> aggiunte;
    CompitoRiga compito;
    std::vector<std::size_t> indici;  // the read columns in the row
    fogli::DialettoCsv dialetto = fogli::kDialettoFogli;
    std::vector<RigaCelle> sopra;  // the rows above the header that go to the output
    fogli::AspettoFoglio aspetto;  // the output's hidden columns and merged areas

    // Back to nothing read, for another sheet.
    void Ricomincia() {
        intestazione.clear();
        numeroIntestazione = 0;
        sopra.clear();
        aspetto = {};
    }
};

Esecuzione::Esecuzione(const std::filesystem::path& ingresso, const Luoghi& luoghi,
                       int annoCorrente, const OpzioniElenco& opzioni)
    : m_stato(std::make_unique<Stato>(luoghi, annoCorrente, opzioni)) {
    Stato& s = *m_stato;
    s.formato = RiconosciFormato(ingresso);
    const fogli::SceltaFoglio& scelta = opzioni.foglio;
    const std::string file = ingresso.string();
    if (s.formato == FormatoFoglio::Csv || !scelta.nome.empty() || scelta.numero != 0) {
        s.lettore = ApriLettore(ingresso, s.formato, scelta, opzioni.separatore, opzioni.codifica);
        if (auto motivo = LeggiIntestazione())
            throw ErroreIntestazione(
                file + ": " + MotivoDelFoglio(*s.lettore, *motivo, s.numeroIntestazione > 0));
        return;
    }
    // The first sheet the workbook shows whose header has the work's columns.
    std::string esclusi;
    for (int numero = 1;; ++numero) {
        try {
            s.lettore = ApriLettore(ingresso, s.formato, {std::string(), numero});
        } catch (const fogli::ErroreFoglioAssente&) {
            if (numero == 1) throw;
            break;
        }
        const fogli::InfoFoglio foglio = s.lettore->Foglio();
        if (!esclusi.empty()) esclusi += "; ";
        if (foglio.nascosto) {
            esclusi += "foglio «" + foglio.nome + "»: nascosto";
            continue;
        }
        s.Ricomincia();
        const auto motivo = LeggiIntestazione();
        if (!motivo) return;
        esclusi += "foglio «" + foglio.nome + "»: " + *motivo;
    }
    throw ErroreIntestazione(file + ": nessun foglio ha le colonne richieste (" + esclusi + ")");
}

Esecuzione::Esecuzione(std::unique_ptr<LettoreFoglio> lettore, FormatoFoglio formato,
                       const Luoghi& luoghi, int annoCorrente, const OpzioniElenco& opzioni)
    : m_stato(std::make_unique<Stato>(luoghi, annoCorrente, opzioni)) {
    m_stato->formato = formato;
    m_stato->lettore = std::move(lettore);
    if (auto motivo = LeggiIntestazione())
        throw ErroreIntestazione(
            MotivoDelFoglio(*m_stato->lettore, *motivo, m_stato->numeroIntestazione > 0));
}

std::optional<std::string> Esecuzione::LeggiIntestazione() {
    Stato& s = *m_stato;
    const OpzioniElenco& opzioni = s.opzioni;
    const Luoghi& luoghi = s.luoghi;

    // The header is the row the options name, else the first row, among the first
    // kRigheIntestazione, that names a column we know. The rows above it from the first
    // with something in it (a title, the blank rows under it) go to the output above the
    // header; the empty rows before them are left out.
    const std::size_t scelta = opzioni.rigaIntestazione;
    const std::size_t ultima = scelta > 0 ? scelta : kRigheIntestazione;
    bool trovata = false, qualcosa = false;
    while (!trovata && s.numeroIntestazione < ultima && s.lettore->Prossima(s.intestazione)) {
        ++s.numeroIntestazione;
        trovata =
            scelta > 0 ? s.numeroIntestazione == scelta : RigaConNomeDiColonna(s.intestazione);
        if (!trovata && (qualcosa || !RigaVuota(s.intestazione))) {
            qualcosa = true;
            // Kept whole: a CSV's line goes out as it came, its empty fields included.
            s.sopra.emplace_back().swap(s.intestazione);
        }
    }
    if (!trovata) {
        if (!qualcosa && scelta == 0 && s.numeroIntestazione == ultima) {
            // Empty rows as far as the search looks: the sheet is empty when the rest of
            // it is empty too.
            RigaCelle riga;
            bool vuota = true;
            while (vuota && s.lettore->Prossima(riga)) vuota = RigaVuota(riga);
            if (vuota) return std::string(kVuoto);
        }
        if (!qualcosa && s.numeroIntestazione < ultima) return std::string(kVuoto);
        if (scelta > 0) return "il foglio ha meno di " + std::to_string(scelta) + " righe";
        if (opzioni.tipo) return "nessuna intestazione: " + ColonneCheServono(opzioni.tipo);
        return "nessuna intestazione tra le prime " + std::to_string(kRigheIntestazione) +
               " righe: " + ColonneCheServono(std::nullopt);
    }
    if (const auto* csv = dynamic_cast<const fogli::LettoreCsvCelle*>(s.lettore.get()))
        s.dialetto =
            fogli::DialettoDiCsv(csv->Separatore(), csv->Bom(), csv->Utf8(), csv->FineRiga());
    while (!s.intestazione.empty() && CellaVuota(s.intestazione.back())) s.intestazione.pop_back();
    if (scelta > 0 && !RigaConNomeDiColonna(s.intestazione))
        return "la riga " + std::to_string(scelta) +
               " non è un'intestazione: " + ColonneCheServono(opzioni.tipo);
    // The rows above the header as the sheet shows them: a merged title once, merged again.
    s.aspetto = s.lettore->Aspetto();
    s.aspetto.unite = fogli::TogliRiempimento(
        s.aspetto.unite, static_cast<std::uint32_t>(s.numeroIntestazione - s.sopra.size()),
        s.sopra);

    std::vector<std::string_view> nomi;
    for (const Cella& c : s.intestazione) nomi.push_back(c.testo);
    const PosizioniColonne posizioni = TrovaColonne(nomi, true);
    const LavoroIntestazione lavoro =
        LavoroDaIntestazione(posizioni, opzioni.tipo, luoghi.date != nullptr);
    s.compito.tipo = lavoro.tipo;
    s.compito.luoghi = &luoghi;
    s.compito.annoCorrente = s.annoCorrente;
    s.compito.utf8 = true;
    s.compito.corrispondenza = lavoro.corrispondenza;
    if (!lavoro.mancanti.empty()) return TestoMancanti(lavoro.mancanti);
    const ColonneLavoro colonne = ColonneDi(lavoro.tipo, lavoro.corrispondenza);
    s.indici.clear();
    for (Colonna col : colonne.lette) s.indici.push_back(*posizioni[static_cast<std::size_t>(col)]);
    s.aggiunte.assign(colonne.aggiunte.begin(), colonne.aggiunte.end());
    return std::nullopt;
}

const std::vector<RigaCelle>& Esecuzione::RigheSopra() const {
    return m_stato->sopra;
}

const fogli::AspettoFoglio& Esecuzione::Aspetto() const {
    return m_stato->aspetto;
}

Esecuzione::~Esecuzione() = default;

FormatoFoglio Esecuzione::Formato() const {
    return m_stato->formato;
}

TipoBatch Esecuzione::Tipo() const {
    return m_stato->compito.tipo;
}

bool Esecuzione::ConCorrispondenza() const {
    return m_stato->compito.corrispondenza;
}

const RigaCelle& Esecuzione::Intestazione() const {
    return m_stato->intestazione;
}

const std::vector<std::string>& Esecuzione::ColonneAggiunte() const {
    return m_stato->aggiunte;
}

const fogli::DialettoCsv& Esecuzione::DialettoUscita() const {
    return m_stato->dialetto;
}

Riepilogo Esecuzione::Esegui(
    ScrittoreFoglio* uscita, const std::function<void(RigaRisultato&&)>& riga,
    const std::function<void(std::uint64_t letti, std::uint64_t totale)>& progresso,
    const std::atomic<bool>* annulla) {
    Stato& s = *m_stato;
    const auto annullato = [&] { return annulla != nullptr && annulla->load(); };
    Riepilogo riepilogo;
    riepilogo.tipo = s.compito.tipo;
    riepilogo.corrispondenza = s.compito.corrispondenza;
    if (uscita != nullptr) {
        uscita->Aspetto(s.aspetto);
        for (const RigaCelle& sopra : s.sopra) uscita->Riga(sopra, {}, StatoRiga::Normale);
        uscita->Intestazione(s.intestazione, s.aggiunte);
    }

    const std::size_t larghezza = s.intestazione.size();
    const unsigned lavoratori = s.opzioni.lavoratori > 0 ? s.opzioni.lavoratori : CoreDisponibili();
    std::vector<std::unique_ptr<LavoroRiga<RaccoltaCampi>>> lavori;
    for (unsigned i = 0; i < lavoratori; ++i)
        lavori.push_back(std::make_unique<LavoroRiga<RaccoltaCampi>>(s.compito));
    std::size_t numero = s.numeroIntestazione;
    const std::uint64_t totale = s.lettore->Totale();

    CatenaDi<BloccoRighe, EsitoBlocco> catena;
    catena.leggi = [&](BloccoRighe& b) {
        b.n = 0;
        while (b.n < kRighePerBlocco && !annullato()) {
            if (b.righe.size() == b.n) b.righe.emplace_back();
            RigaLetta& r = b.righe[b.n];
            if (!s.lettore->Prossima(r.celle)) break;
            r.numero = ++numero;
            ++b.n;
        }
        b.letti = s.lettore->Letti();
        return b.n > 0;
    };
    catena.lavora = [&](unsigned i, BloccoRighe& b, EsitoBlocco& e) {
        LavoroRiga<RaccoltaCampi>& lavoro = *lavori[i];
        e.righe.resize(b.n);
        e.letti = b.letti;
        e.n = 0;
        for (std::size_t k = 0; k < b.n; ++k) {
            if (annullato()) return;
            RigaRisultato& out = e.righe[k];
            out.numero = b.righe[k].numero;
            std::swap(out.ingresso, b.righe[k].celle);
            RigaCelle& celle = out.ingresso;
            // Cells beyond the header's: empty ones dropped, others kept after the added
            // columns, as their text.
            while (celle.size() > larghezza && CellaVuota(celle.back())) celle.pop_back();
            const std::size_t oltre = celle.size() > larghezza ? celle.size() - larghezza : 0;
            if (RigaVuota(celle)) {
                celle.resize(larghezza);
                out.aggiunte.assign(s.aggiunte.size(), std::string());
                out.classe = ClasseRiga::Vuota;
            } else {
                bool nonValido = false;
                for (std::size_t j = 0; j < s.indici.size(); ++j) {
                    const std::size_t col = s.indici[j];
                    lavoro.Leggi(j,
                                 col < celle.size() ? TestoLetto(celle[col]) : std::string_view(),
                                 nonValido);
                }
                if (s.compito.tipo == TipoBatch::Piva)
                    lavoro.DaNumero(s.indici[0] < celle.size() &&
                                    celle[s.indici[0]].tipo == TipoCella::Numero);
                EsitoRiga esito;
                {
                    RaccoltaCampi u(out.aggiunte);
                    esito = nonValido ? lavoro.NonValida(u) : lavoro.Aggiungi(u);
                }
                for (std::size_t j = larghezza; j < larghezza + oltre; ++j)
                    out.aggiunte.push_back(celle[j].testo);
                celle.resize(larghezza);
                out.classe = esito.classe;
            }
            out.stato = StatoDi(out.classe);
            e.n = k + 1;
        }
    };
    catena.scrivi = [&](EsitoBlocco& e) {
        for (std::size_t k = 0; k < e.n; ++k) {
            if (annullato()) return false;
            RigaRisultato& r = e.righe[k];
            // A row the output's format could not hold as it is goes out as a note, and
            // is counted as the file shows it.
            if (uscita != nullptr && uscita->Riga(r.ingresso, r.aggiunte, r.stato) != r.stato) {
                r.classe = ClasseRiga::ConAvvisi;
                r.stato = StatoRiga::Avviso;
            }
            riepilogo.Conta(r.classe);
            if (riga) riga(std::move(r));
        }
        if (progresso) progresso(e.letti, totale);
        return true;
    };
    EseguiCatena(catena, lavoratori, 2 * std::size_t{lavoratori} + 2);
    if (annullato()) {
        riepilogo.annullato = true;
        return riepilogo;
    }
    if (uscita != nullptr) uscita->Chiudi();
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
    return {};
}

std::size_t Riepilogo::InStato(StatoRiga stato) const {
    std::size_t n = 0;
    for (std::size_t c = 0; c < kClassiRiga; ++c)
        if (StatoDi(static_cast<ClasseRiga>(c)) == stato) n += conti[c];
    return n;
}

std::string TestoRiepilogo(const Riepilogo& r) {
    std::string testo = ConPunti(r.righe) + (r.righe == 1 ? " riga: " : " righe: ");
    bool primo = true;
    // "N uno" or "N molti", after ", " from the second count on.
    const auto conta = [&](ClasseRiga classe, std::string_view uno, std::string_view molti) {
        const std::size_t n = r.Di(classe);
        if (!primo) testo += ", ";
        primo = false;
        testo += ConPunti(n);
        testo += ' ';
        testo += n == 1 ? uno : molti;
    };
    switch (r.tipo) {
        case TipoBatch::Controlla:
            if (r.corrispondenza) {
                conta(ClasseRiga::Buona, "corrispondente", "corrispondenti");
                conta(ClasseRiga::NonCorrispondente, "non corrispondente", "non corrispondenti");
                conta(ClasseRiga::NonValida, "codice non valido", "codici non validi");
                conta(ClasseRiga::DatiRifiutati, "dati anagrafici rifiutati",
                      "dati anagrafici rifiutati");
            } else {
                conta(ClasseRiga::Buona, "valida", "valide");
                conta(ClasseRiga::NonValida, "non valida", "non valide");
            }
            break;
        case TipoBatch::Calcola:
            conta(ClasseRiga::Buona, "calcolato", "calcolati");
            conta(ClasseRiga::NonValida, "rifiutata", "rifiutate");
            break;
        case TipoBatch::Piva:
            conta(ClasseRiga::Buona, "corretta", "corrette");
            conta(ClasseRiga::NonValida, "errata", "errate");
            break;
    }
    conta(ClasseRiga::ConAvvisi, "con avvisi", "con avvisi");
    if (r.Di(ClasseRiga::SenzaDati) > 0)
        conta(ClasseRiga::SenzaDati, "senza dati anagrafici", "senza dati anagrafici");
    if (r.Di(ClasseRiga::Vuota) > 0) conta(ClasseRiga::Vuota, "vuota", "vuote");
    return testo;
}

}  // namespace quadrix::elenchi
