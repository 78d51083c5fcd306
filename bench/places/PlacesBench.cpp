// SPDX-License-Identifier: EUPL-1.2
// Speed of the place database on the real data files: loading, the incremental search,
// the look-up by code, the look-ups by name (as stored and by the key of a written place)
// and the place at birth.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Win1252.h"
#include "places/Caricamento.h"
#include "places/Chiave.h"
#include "places/IndiceNomi.h"
#include "places/Manifesto.h"
#include "places/RisolutoreLuoghi.h"
#include "places/SelezioneLuogo.h"
#include "places/Validita.h"

namespace {

using namespace quadrix;
namespace fs = std::filesystem;

const fs::path kDati = QUADRIX_DATA_DIR;

const TabellaLocalita& Luoghi() {
    static const TabellaLocalita tabella = [] {
        TabellaLocalita t;
        CaricaLocalita(kDati / formato::kFileLocalita, t);
        return t;
    }();
    return tabella;
}

const TabellaAlias& Alias() {
    static const TabellaAlias tabella = [] {
        TabellaAlias t;
        CaricaAlias(kDati / formato::kFileAlias, t);
        return t;
    }();
    return tabella;
}

void BM_CaricaTabelle(benchmark::State& state) {
    for (auto _ : state) {
        TabellaLocalita luoghi;
        TabellaAggregazioni aggregazioni;
        CaricaLocalita(kDati / formato::kFileLocalita, luoghi);
        CaricaAggregazioni(kDati / formato::kFileAggregazioni, aggregazioni);
        benchmark::DoNotOptimize(luoghi.Righe() + aggregazioni.Righe());
    }
}
BENCHMARK(BM_CaricaTabelle)->Unit(benchmark::kMillisecond);

// The CRC-32 that the loaders compute against the manifest, alone, over the bytes of the
// four files (some 1.4 MB) in memory.
void BM_Crc32FileLuoghi(benchmark::State& state) {
    std::vector<std::string> file;
    for (const auto nome : {formato::kFileLocalita, formato::kFileAggregazioni,
                            formato::kFileVariazioni, formato::kFileValidita}) {
        std::string dati(fs::file_size(kDati / nome), '\0');
        std::ifstream(kDati / nome, std::ios::binary).read(dati.data(), std::ssize(dati));
        file.push_back(std::move(dati));
    }
    for (auto _ : state)
        for (const std::string& f : file) benchmark::DoNotOptimize(Crc32(f));
}
BENCHMARK(BM_Crc32FileLuoghi)->Unit(benchmark::kMicrosecond);

// The check of the whole history file that the window makes at start.
void BM_VerificaStoria(benchmark::State& state) {
    for (auto _ : state)
        VerificaFile(kDati / formato::kFileVariazioni, formato::Formato::Variazione);
}
BENCHMARK(BM_VerificaStoria)->Unit(benchmark::kMicrosecond);

// The validity file alone: read, unscrambled and ordered (15,434 periods).
void BM_CaricaValidita(benchmark::State& state) {
    for (auto _ : state) {
        TabellaValidita validita;
        CaricaValidita(kDati / formato::kFileValidita, validita);
        benchmark::DoNotOptimize(validita.Periodi());
    }
}
BENCHMARK(BM_CaricaValidita)->Unit(benchmark::kMicrosecond);

// The note of a check, for every code of the table on one birth day.
void BM_NotaPerNascita(benchmark::State& state) {
    static const TabellaValidita validita = [] {
        TabellaValidita v;
        CaricaValidita(kDati / formato::kFileValidita, v);
        return v;
    }();
    std::vector<std::string> codici;
    for (std::size_t r = 0; r < Luoghi().Righe(); ++r)
        codici.emplace_back(Luoghi().Riga(r).Codice());
    std::size_t i = 0;
    for (auto _ : state) {
        const auto riga = Luoghi().RigaPerCodice(codici[i]);
        benchmark::DoNotOptimize(
            NotaPerNascita(Luoghi(), validita, codici[i], riga, "01/01/80", Data{17, 12, 2026}));
        if (++i == codici.size()) i = 0;
    }
}
BENCHMARK(BM_NotaPerNascita);

// Every prefix of every name, each searched as the whole text of the place field. Each
// call is timed on its own (the clock's own cost included) and a prefix keeps its
// fastest time over the iterations, so that a call the scheduler interrupted once does
// not count as slow. The counters give the median, the 99th percentile and the worst
// prefix in microseconds; the label names the worst prefix.
void BM_CercaLuogoOgniPrefisso(benchmark::State& state) {
    const TabellaLocalita& tabella = Luoghi();
    std::vector<std::string> prefissi;
    for (std::size_t r = 0; r < tabella.Righe(); ++r) {
        const std::string_view nome = Trim(tabella.Riga(r).Nome());
        for (std::size_t n = 1; n <= nome.size(); ++n) prefissi.emplace_back(nome.substr(0, n));
    }
    std::vector<double> tempi(prefissi.size(), 1e300);
    const IndiceNomi nomi(tabella);
    SelezioneLuogo s;
    for (auto _ : state) {
        for (std::size_t i = 0; i < prefissi.size(); ++i) {
            s.Testo = prefissi[i];
            const auto inizio = std::chrono::steady_clock::now();
            CercaLuogo(tabella, nomi, s, true);
            const auto fine = std::chrono::steady_clock::now();
            tempi[i] = std::min(tempi[i],
                                std::chrono::duration<double, std::micro>(fine - inizio).count());
        }
    }
    const auto peggiore = std::max_element(tempi.begin(), tempi.end());
    state.SetLabel("worst: " +
                   Win1252InUtf8(prefissi[static_cast<std::size_t>(peggiore - tempi.begin())]));
    state.counters["worst_us"] = *peggiore;
    std::sort(tempi.begin(), tempi.end());
    state.counters["prefixes"] = static_cast<double>(tempi.size());
    state.counters["median_us"] = tempi[tempi.size() / 2];
    state.counters["p99_us"] = tempi[tempi.size() * 99 / 100];
}
BENCHMARK(BM_CercaLuogoOgniPrefisso)->Unit(benchmark::kMillisecond)->Iterations(5);

std::vector<std::string> CodiciPresenti() {
    std::vector<std::string> codici;
    for (std::size_t r = 0; r < Luoghi().Righe(); ++r)
        codici.emplace_back(Luoghi().Riga(r).Codice());
    return codici;
}

// One look-up per iteration, through every code of the table in turn.
void BM_CercaPerCodice(benchmark::State& state) {
    const auto codici = CodiciPresenti();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Luoghi().CercaPerCodice(codici[i]));
        if (++i == codici.size()) i = 0;
    }
}
BENCHMARK(BM_CercaPerCodice);

// The same answers from the code index alone (binary search and walk).
void BM_CercaPerCodiceNellIndice(benchmark::State& state) {
    const auto codici = CodiciPresenti();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RigaPerCodiceNellIndice(Luoghi(), codici[i]));
        if (++i == codici.size()) i = 0;
    }
}
BENCHMARK(BM_CercaPerCodiceNellIndice);

// The alias file alone: read, unscrambled (490 other names).
void BM_CaricaAlias(benchmark::State& state) {
    for (auto _ : state) {
        TabellaAlias alias;
        CaricaAlias(kDati / formato::kFileAlias, alias);
        benchmark::DoNotOptimize(alias.Righe());
    }
}
BENCHMARK(BM_CaricaAlias)->Unit(benchmark::kMicrosecond);

// The name index as the window builds it at start: the stored names, their keys and the
// other names' keys.
void BM_CostruisciIndiceNomi(benchmark::State& state) {
    for (auto _ : state) {
        const IndiceNomi indice(Luoghi(), Alias());
        benchmark::DoNotOptimize(&indice);
    }
}
BENCHMARK(BM_CostruisciIndiceNomi)->Unit(benchmark::kMicrosecond);

// The resolver over every stored name of a place that exists today, as written (Arg 0)
// or by its key, without accents and apostrophes (Arg 1), on a birth date: one call per
// iteration.
void BM_RisolviNome(benchmark::State& state) {
    static const TabellaValidita validita = [] {
        TabellaValidita v;
        CaricaValidita(kDati / formato::kFileValidita, v);
        return v;
    }();
    const IndiceNomi indice(Luoghi(), Alias());
    const RisolutoreLuoghi risolutore(Luoghi(), indice, validita, Data{17, 12, 2026});
    std::vector<std::string> nomi;
    for (std::size_t r = 0; r < Luoghi().Righe(); ++r)
        if (Luoghi().Riga(r).TipoVariazione() == ' ')
            nomi.push_back(state.range(0) ? ChiaveLuogo(Luoghi().Riga(r).Nome())
                                          : std::string(Trim(Luoghi().Riga(r).Nome())));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(risolutore.Cerca(nomi[i], {"01/01/80", 1980}));
        if (++i == nomi.size()) i = 0;
    }
}
BENCHMARK(BM_RisolviNome)->Arg(0)->Arg(1);

void BM_CercaPerNome(benchmark::State& state) {
    const IndiceNomi indice(Luoghi());
    std::vector<std::string> nomi;
    for (std::size_t r = 0; r < Luoghi().Righe(); ++r)
        nomi.emplace_back(Trim(Luoghi().Riga(r).Nome()));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(indice.CercaPerNome(nomi[i]));
        if (++i == nomi.size()) i = 0;
    }
}
BENCHMARK(BM_CercaPerNome);

void BM_CercaPerNomeEProvincia(benchmark::State& state) {
    const IndiceNomi indice(Luoghi());
    std::vector<std::pair<std::string, std::string>> luoghi;
    for (std::size_t r = 0; r < Luoghi().Righe(); ++r)
        luoghi.emplace_back(Trim(Luoghi().Riga(r).Nome()), Luoghi().Riga(r).Provincia());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(indice.CercaPerNomeEProvincia(luoghi[i].first, luoghi[i].second));
        if (++i == luoghi.size()) i = 0;
    }
}
BENCHMARK(BM_CercaPerNomeEProvincia);

}  // namespace
