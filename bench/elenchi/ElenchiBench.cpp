// SPDX-License-Identifier: EUPL-1.2
// Rows per second of the parts of a run over a list in a workbook: the XLSX and ODS
// readers and writers, and the per-row work of a check with the correspondence of each
// code to its person. At start, kRighe made-up people with their codes (5% of them with a
// wrong check character) are put in a workbook of each format, written once by our own
// writers into a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Orologio.h"
#include "base/Win1252.h"
#include "cli/BancaLuoghi.h"
#include "elenchi/Esecuzione.h"
#include "elenchi/LavoroRiga.h"
#include "engine/Calcolo.h"
#include "fogli/Celle.h"
#include "fogli/Foglio.h"
#include "fogli/ods/LettoreOds.h"
#include "fogli/ods/ScrittoreOds.h"
#include "fogli/xlsx/LettoreXlsx.h"
#include "fogli/xlsx/ScrittoreXlsx.h"
#include "places/Caricamento.h"

namespace {

using namespace quadrix;
using namespace quadrix::elenchi;
using namespace quadrix::fogli;

constexpr std::size_t kRighe = 100000;
constexpr int kAnno = 2026;

constexpr const char* kCognomi[] = {"ROSSI",   "RUSSO", "FERRARI", "ESPOSITO", "BIANCHI",
                                    "DE LUCA", "GALLO", "CONTI",   "D'ANGELO", "COSTA",
                                    "MANCINI", "RIZZO", "GRECO",   "BRUNO",    "LOMBARDI"};
constexpr const char* kNomi[] = {"MARIO", "GIUSEPPE", "ANNA",   "MARIA GRAZIA", "LUCA",  "GIULIA",
                                 "SARA",  "NICOLÒ",   "CHIARA", "ANDREA",       "ELENA", "PAOLO"};

Cella Testo(std::string testo) {
    return Cella{TipoCella::Testo, std::move(testo), 0, {}};
}

// The list, its workbooks, and the columns a check with the correspondence adds to each
// row, made once for every benchmark.
struct Lista {
    cli::BancaLuoghi banca{CartellaDati(), stderr, Data{17, 12, kAnno}};
    RigaCelle intestazione;
    std::vector<RigaCelle> righe;
    std::vector<std::string> colonneAggiunte;
    std::vector<std::vector<std::string>> aggiunte;  // per row
    std::vector<StatoRiga> stati;                    // per row
    std::filesystem::path cartella;
    std::filesystem::path xlsx, ods;

    Lista() {
        if (!banca.Integra()) std::exit(1);  // the database has said why on stderr
        Persone();
        Controlla();
        std::string modello =
            (std::filesystem::temp_directory_path() / "elenchi-bench-XXXXXX").string();
        if (mkdtemp(modello.data()) == nullptr) {
            std::perror("elenchi_bench: temporary folder");
            std::exit(1);
        }
        cartella = modello;
        xlsx = cartella / "lista.xlsx";
        ods = cartella / "lista.ods";
        ScrittoreXlsx a(xlsx.string());
        Scrivi(a, false);
        ScrittoreOds b(ods.string());
        Scrivi(b, false);
    }
    ~Lista() {
        std::error_code ignorato;
        std::filesystem::remove_all(cartella, ignorato);
    }

    // cognome, nome, sesso, data_nascita (a date cell), luogo (a place of today),
    // codice_fiscale; the same rows at every start.
    void Persone() {
        for (const char* nome :
             {"cognome", "nome", "sesso", "data_nascita", "luogo", "codice_fiscale"})
            intestazione.push_back(Testo(nome));
        const TabellaLocalita& tabella = banca.Localita();
        std::vector<std::size_t> oggi;
        for (std::size_t r = 0; r < tabella.Righe(); ++r)
            if (tabella.Riga(r).TipoVariazione() == ' ') oggi.push_back(r);
        std::mt19937_64 caso(1);
        const auto scegli = [&](std::size_t n) { return static_cast<std::size_t>(caso() % n); };
        righe.reserve(kRighe);
        for (std::size_t i = 0; i < kRighe; ++i) {
            const char* cognome = kCognomi[scegli(std::size(kCognomi))];
            const char* nome = kNomi[scegli(std::size(kNomi))];
            const char* sesso = scegli(2) ? "M" : "F";
            const int giorno = 1 + static_cast<int>(scegli(28));
            const int mese = 1 + static_cast<int>(scegli(12));
            const int anno = 1927 + static_cast<int>(scegli(99));
            const Localita& luogo = tabella.Riga(oggi[scegli(oggi.size())]);
            char data[9];
            std::snprintf(data, sizeof data, "%02d/%02d/%02d", giorno, mese, anno % 100);
            const std::string cognome1252 = Utf8InWin1252(cognome), nome1252 = Utf8InWin1252(nome);
            const EsitoCalcolo e = CalcolaCodice(
                {cognome1252, nome1252, sesso, true, luogo.Provincia(), luogo.Codice(), data},
                kAnno);
            std::string codice(e.CodiceTesto());
            if (scegli(20) == 0) codice[15] = codice[15] == 'A' ? 'B' : 'A';
            Cella nascita;
            CellaData(GiorniDaData(anno, mese, giorno), nascita);
            righe.push_back({Testo(cognome), Testo(nome), Testo(sesso), nascita,
                             Testo(Win1252InUtf8(Trim(luogo.Nome()))), Testo(codice)});
        }
    }

    // The added columns of every row, as the check writes them.
    void Controlla() {
        const ColonneLavoro colonne = ColonneDi(TipoBatch::Controlla, true);
        colonneAggiunte.assign(colonne.aggiunte.begin(), colonne.aggiunte.end());
        LavoroRiga<RaccoltaCampi> lavoro(Compito());
        const std::vector<std::size_t> indici = Indici(true);
        aggiunte.resize(righe.size());
        stati.resize(righe.size());
        for (std::size_t i = 0; i < righe.size(); ++i) {
            RaccoltaCampi u(aggiunte[i]);
            stati[i] = Lavora(lavoro, righe[i], indici, u).Stato();
        }
    }

    CompitoRiga Compito(bool corrispondenza = true) const {
        return {TipoBatch::Controlla, &banca.Tabelle().Luoghi(), kAnno, corrispondenza, true};
    }

    // Where the fields the check reads stand in a row, in the order it reads them.
    static std::vector<std::size_t> Indici(bool corrispondenza) {
        std::vector<std::size_t> indici;
        for (Colonna c : ColonneDi(TipoBatch::Controlla, corrispondenza).lette)
            indici.push_back(c == Colonna::CodiceFiscale ? 5 : static_cast<std::size_t>(c) - 1);
        return indici;
    }

    // One row's check.
    static EsitoRiga Lavora(LavoroRiga<RaccoltaCampi>& lavoro, const RigaCelle& riga,
                            const std::vector<std::size_t>& indici, RaccoltaCampi& u) {
        bool nonValido = false;
        for (std::size_t k = 0; k < indici.size(); ++k)
            lavoro.Leggi(k, riga[indici[k]].testo, nonValido);
        return nonValido ? lavoro.NonValida(u) : lavoro.Aggiungi(u);
    }

    // The list to `scrittore`, with the check's columns or without.
    void Scrivi(ScrittoreFoglio& scrittore, bool conAggiunte) const {
        static const std::vector<std::string> nessuna;
        scrittore.Intestazione(intestazione,
                               conAggiunte ? colonneAggiunte : std::span<const std::string>());
        for (std::size_t i = 0; i < righe.size(); ++i)
            scrittore.Riga(righe[i], conAggiunte ? aggiunte[i] : nessuna,
                           conAggiunte ? stati[i] : StatoRiga::Normale);
        scrittore.Chiudi();
    }
};

const Lista& LaLista() {
    static const Lista lista;
    return lista;
}

template <class Lettore>
void Leggi(benchmark::State& state, const std::filesystem::path& file) {
    std::size_t n = 0;
    for (auto _ : state) {
        Lettore lettore(file);
        RigaCelle riga;
        n = 0;
        while (lettore.Prossima(riga)) ++n;
        benchmark::DoNotOptimize(riga);
    }
    if (n != kRighe + 1) state.SkipWithError("the sheet read back has the wrong number of rows");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRighe));
}

void BM_LeggiXlsx(benchmark::State& state) {
    Leggi<LettoreXlsx>(state, LaLista().xlsx);
}
BENCHMARK(BM_LeggiXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LeggiOds(benchmark::State& state) {
    Leggi<LettoreOds>(state, LaLista().ods);
}
BENCHMARK(BM_LeggiOds)->Unit(benchmark::kMillisecond)->UseRealTime();

// The checked list, with its added columns and shaded rows, as a result is written, in
// wall time: closing the file waits for it to be on disk.
template <class Scrittore>
void Scrivi(benchmark::State& state, const char* nome) {
    const Lista& lista = LaLista();
    const std::string file = (lista.cartella / nome).string();
    for (auto _ : state) {
        Scrittore scrittore(file);
        lista.Scrivi(scrittore, true);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRighe));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_ScriviXlsx(benchmark::State& state) {
    Scrivi<ScrittoreXlsx>(state, "esito.xlsx");
}
BENCHMARK(BM_ScriviXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriviOds(benchmark::State& state) {
    Scrivi<ScrittoreOds>(state, "esito.ods");
}
BENCHMARK(BM_ScriviOds)->Unit(benchmark::kMillisecond)->UseRealTime();

// The per-row work of the check, with the correspondence (argument 1) or without (0), on
// one thread, rows already read into cells. `non_valide` is the share of rows found not
// valid or not matching their person: about 5% of the codes are made wrong.
void BM_Controlla(benchmark::State& state) {
    const Lista& lista = LaLista();
    const bool corrispondenza = state.range(0) != 0;
    LavoroRiga<RaccoltaCampi> lavoro(lista.Compito(corrispondenza));
    const std::vector<std::size_t> indici = Lista::Indici(corrispondenza);
    std::vector<std::string> campi;
    std::size_t cattive = 0;
    for (auto _ : state) {
        cattive = 0;
        for (const RigaCelle& riga : lista.righe) {
            RaccoltaCampi u(campi);
            if (Lista::Lavora(lavoro, riga, indici, u).Stato() == fogli::StatoRiga::Errore)
                ++cattive;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRighe));
    state.counters["non_valide"] = static_cast<double>(cattive) / kRighe;
}
BENCHMARK(BM_Controlla)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The rows of the list, handed out as a reader would (copied into the caller's row).
class RigheInMemoria final : public LettoreFoglio {
public:
    explicit RigheInMemoria(const Lista& lista) : m_lista(lista) {}
    bool Prossima(RigaCelle& riga) override {
        if (m_i > m_lista.righe.size()) return false;
        riga = m_i == 0 ? m_lista.intestazione : m_lista.righe[m_i - 1];
        ++m_i;
        return true;
    }
    std::uint64_t Letti() const override { return 0; }
    std::uint64_t Totale() const override { return 0; }

private:
    const Lista& m_lista;
    std::size_t m_i = 0;
};

// A whole run of the check with the correspondence over rows in memory, without reading
// or writing a file: the pool of N workers (the argument) and the hand-off in order.
void BM_EsecuzioneInMemoria(benchmark::State& state) {
    const Lista& lista = LaLista();
    OpzioniElenco opzioni;
    opzioni.lavoratori = static_cast<unsigned>(state.range(0));
    std::size_t righe = 0;
    for (auto _ : state) {
        Esecuzione esecuzione(std::make_unique<RigheInMemoria>(lista), FormatoFoglio::Xlsx,
                              lista.banca.Tabelle().Luoghi(), kAnno, opzioni);
        if (!esecuzione.ConCorrispondenza()) state.SkipWithError("no correspondence");
        righe = esecuzione.Esegui(nullptr, nullptr, nullptr).righe;
    }
    if (righe != kRighe) state.SkipWithError("the run worked the wrong number of rows");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRighe));
}
BENCHMARK(BM_EsecuzioneInMemoria)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
