// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The process's memory as the system sees it: how much is resident, and giving back what
// the program has freed.

#include <cstddef>

namespace quadrix {

// Hands the memory the program has freed back to the system. The C library keeps freed
// blocks for reuse, in one heap per thread that allocated them: after a large list, the
// hundreds of megabytes of its rows stay counted to the process until this is called.
// Takes a few milliseconds per gigabyte the heaps span.
void RestituisciMemoria();

// The process's resident memory now, in bytes; 0 when the system does not tell.
std::size_t MemoriaResidente();

}  // namespace quadrix
