// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Catena.h"

#include <sched.h>

#include <thread>

namespace quadrix::elenchi {

namespace {

// Carries a worker's output text, the count its `lavora` returned and the size of the block it
// read, so the writer gets all three together.
struct Risultato {
    std::string uscita;
    std::size_t conto = 0;
    std::size_t letti = 0;
};

}  // namespace

void Esegui(const Catena& catena, unsigned lavoratori, std::size_t inVolo) {
    CatenaDi<std::string, Risultato> tipata;
    // The block is cleared before reading, so the text is empty as Catena's contract says, but its
    // capacity is kept for reuse.
    tipata.leggi = [&](std::string& blocco) {
        blocco.clear();
        return catena.leggi(blocco);
    };
    tipata.lavora = [&](unsigned i, std::string& blocco, Risultato& r) {
        r.conto = catena.lavora(i, blocco, r.uscita);
        r.letti = blocco.size();
    };
    tipata.scrivi = [&](Risultato& r) { return catena.scrivi(r.uscita, r.conto, r.letti); };
    EseguiCatena(tipata, lavoratori, inVolo);
}

// Counts the CPUs in this process's affinity mask. If that call fails or counts none, it falls
// back to hardware_concurrency, and to 1 when that reports 0.
unsigned CoreDisponibili() {
    cpu_set_t insieme;
    CPU_ZERO(&insieme);
    if (sched_getaffinity(0, sizeof insieme, &insieme) == 0) {
        const int n = CPU_COUNT(&insieme);
        if (n > 0) return static_cast<unsigned>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

}  // namespace quadrix::elenchi
