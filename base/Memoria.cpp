// SPDX-License-Identifier: EUPL-1.2
#include "base/Memoria.h"

#include <unistd.h>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quadrix {

void RestituisciMemoria() {
#if defined(__GLIBC__)
    // Every heap, each thread's included, down to what is in use.
    malloc_trim(0);
#endif
}

std::size_t MemoriaResidente() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long totale = 0, residente = 0;
    const bool letto = std::fscanf(f, "%lu %lu", &totale, &residente) == 2;
    std::fclose(f);
    const long pagina = sysconf(_SC_PAGESIZE);
    return letto && pagina > 0 ? residente * static_cast<std::size_t>(pagina) : 0;
}

}  // namespace quadrix
