// SPDX-License-Identifier: EUPL-1.2
#pragma once
// An ordered pipeline over blocks of input: one reader hands numbered blocks to the
// workers, and one writer, the calling thread, takes their results back in the order
// of the input. At most `inVolo` blocks are between reading and writing at any time,
// so memory stays bounded however long the input. With one worker it is the same
// code on one more thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quadrix::elenchi {

struct Catena {
    // Fills `blocco` (empty, but perhaps with capacity from an earlier block) with the
    // next block; false when there is none. Runs on the reader thread.
    std::function<bool(std::string& blocco)> leggi;
    // Turns a block into its result in `uscita`, replacing what an earlier block left
    // there (whose size it may use as room, to spare growing it again); returns a count
    // that goes to the writer with it. Runs on worker `lavoratore` (0 to lavoratori - 1).
    std::function<std::size_t(unsigned lavoratore, std::string_view blocco, std::string& uscita)>
        lavora;
    // Takes the results in input order, with the count and the size of their block;
    // false stops the pipeline (nothing more is read or written). Runs on the calling
    // thread.
    std::function<bool(std::string_view uscita, std::size_t conto, std::size_t letti)> scrivi;
};

// Runs `catena` with `lavoratori` workers (at least 1) and at most `inVolo` blocks (at
// least 1) in flight. An exception from any of the three parts stops the pipeline and
// is raised again here, once every thread has ended.
void Esegui(const Catena& catena, unsigned lavoratori, std::size_t inVolo);

// The processors this process may run on.
unsigned CoreDisponibili();

}  // namespace quadrix::elenchi
