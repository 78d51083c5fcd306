// SPDX-License-Identifier: EUPL-1.2
// Per-call cost of the engine's three operations.
#include <benchmark/benchmark.h>

#include "engine/Calcolo.h"
#include "engine/Decodifica.h"
#include "engine/PartitaIva.h"

namespace {

using namespace quadrix;

// This place look-up knows only the code H501. Any other code finds no place.
class UnLuogo final : public RicercaLuogo {
public:
    std::optional<LuogoTrovato> CercaPerCodice(std::string_view codice) const override {
        if (codice == "H501") return LuogoTrovato{"ROMA", "RM", 1};
        return std::nullopt;
    }
};

// Each iteration makes one full code computation for a date of birth on 29 February, with 2026 as
// the reference year.
void BM_CalcolaCodice(benchmark::State& state) {
    const DatiAnagrafici dati{"DE LUCA", "MARIA GRAZIA", "F", true, "RM", "H501", "29/02/80"};
    for (auto _ : state) benchmark::DoNotOptimize(CalcolaCodice(dati, 2026));
}
BENCHMARK(BM_CalcolaCodice);

// The place code H501 in this code is one UnLuogo resolves, so the decoding finds its place.
void BM_DecodificaCodice(benchmark::State& state) {
    const UnLuogo luoghi;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodificaCodice("DLCMGR80B69H501T", luoghi, 2026));
}
BENCHMARK(BM_DecodificaCodice);

// UnLuogo has no place for H999. The timing also covers RigheRapporto building the report lines
// from the result.
void BM_DecodificaCodiceConErrori(benchmark::State& state) {
    const UnLuogo luoghi;
    for (auto _ : state) {
        const EsitoDecodifica e = DecodificaCodice("RSSMRA80A35H999U", luoghi, 2026);
        benchmark::DoNotOptimize(RigheRapporto(e));
    }
}
BENCHMARK(BM_DecodificaCodiceConErrori);

// Each iteration makes one check of a fixed 11-digit number.
void BM_ControllaPIVA(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ControllaPIVA("07643520567"));
}
BENCHMARK(BM_ControllaPIVA);

}  // namespace
