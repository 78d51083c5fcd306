// SPDX-License-Identifier: EUPL-1.2
#pragma once
// An ordered pipeline over blocks of input: one reader hands numbered blocks to the
// workers, and one writer, the calling thread, takes their results back in the order of
// the input. At most `inVolo` blocks are between reading and writing at any time, so
// memory stays bounded however long the input. With one worker it is the same code on
// one more thread. Blocks and results are used again once written, so that their room is
// not allocated anew for every block.
//
// CatenaDi runs over blocks and results of any type; Catena over blocks of text, whose
// results are text and a count.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quadrix::elenchi {

template <class Blocco, class Esito>
struct CatenaDi {
    // Fills `blocco` (one used before, perhaps, with its old content) with the next block;
    // false when there is none. Runs on the reader thread.
    std::function<bool(Blocco& blocco)> leggi;
    // Turns a block into its result in `esito` (one used before, perhaps). Runs on worker
    // `lavoratore` (0 to lavoratori - 1).
    std::function<void(unsigned lavoratore, Blocco& blocco, Esito& esito)> lavora;
    // Takes the results in input order; false stops the pipeline (nothing more is read or
    // written). Runs on the calling thread.
    std::function<bool(Esito& esito)> scrivi;
};

namespace dettaglio {

template <class Blocco, class Esito>
class StatoCatena {
public:
    std::mutex m;
    std::condition_variable daLeggere, daLavorare, daScrivere;
    std::deque<std::pair<std::size_t, Blocco>> coda;  // blocks read, by number
    std::map<std::size_t, Esito> fatti;               // results not yet written
    std::vector<Blocco> liberiIngresso;               // to use again
    std::vector<Esito> liberiUscita;
    std::size_t letti = 0;    // blocks read
    std::size_t scritti = 0;  // blocks written
    bool fineLettura = false;
    bool fermo = false;
    std::exception_ptr errore;

    // Stops everything after a failure; the first failure is the one raised.
    void Ferma(std::exception_ptr e = nullptr) {
        std::lock_guard lock(m);
        if (e && !errore) errore = e;
        fermo = true;
        daLeggere.notify_all();
        daLavorare.notify_all();
        daScrivere.notify_all();
    }
};

// A value used before, with its old content, or a new one.
template <class T>
T Libero(std::vector<T>& liberi) {
    if (liberi.empty()) return T{};
    T t = std::move(liberi.back());
    liberi.pop_back();
    return t;
}

template <class Blocco, class Esito>
void Lettore(const CatenaDi<Blocco, Esito>& catena, StatoCatena<Blocco, Esito>& s,
             std::size_t inVolo) {
    try {
        while (true) {
            Blocco blocco;
            {
                std::unique_lock lock(s.m);
                s.daLeggere.wait(lock, [&] { return s.fermo || s.letti - s.scritti < inVolo; });
                if (s.fermo) return;
                blocco = Libero(s.liberiIngresso);
            }
            const bool letto = catena.leggi(blocco);
            std::lock_guard lock(s.m);
            if (!letto) {
                s.fineLettura = true;
                s.daLavorare.notify_all();
                s.daScrivere.notify_all();
                return;
            }
            s.coda.emplace_back(s.letti++, std::move(blocco));
            s.daLavorare.notify_one();
        }
    } catch (...) {
        s.Ferma(std::current_exception());
    }
}

template <class Blocco, class Esito>
void Lavoratore(const CatenaDi<Blocco, Esito>& catena, StatoCatena<Blocco, Esito>& s,
                unsigned indice) {
    try {
        while (true) {
            std::pair<std::size_t, Blocco> lavoro;
            Esito esito;
            {
                std::unique_lock lock(s.m);
                s.daLavorare.wait(lock,
                                  [&] { return s.fermo || !s.coda.empty() || s.fineLettura; });
                if (s.fermo || s.coda.empty()) return;
                lavoro = std::move(s.coda.front());
                s.coda.pop_front();
                esito = Libero(s.liberiUscita);
            }
            catena.lavora(indice, lavoro.second, esito);
            std::lock_guard lock(s.m);
            s.fatti.emplace(lavoro.first, std::move(esito));
            s.liberiIngresso.push_back(std::move(lavoro.second));
            s.daScrivere.notify_one();
        }
    } catch (...) {
        s.Ferma(std::current_exception());
    }
}

template <class Blocco, class Esito>
void Scrittore(const CatenaDi<Blocco, Esito>& catena, StatoCatena<Blocco, Esito>& s) {
    try {
        while (true) {
            Esito esito;
            {
                std::unique_lock lock(s.m);
                s.daScrivere.wait(lock, [&] {
                    return s.fermo || s.fatti.contains(s.scritti) ||
                           (s.fineLettura && s.scritti == s.letti);
                });
                if (s.fermo || !s.fatti.contains(s.scritti)) return;
                const auto it = s.fatti.find(s.scritti);
                esito = std::move(it->second);
                s.fatti.erase(it);
            }
            const bool avanti = catena.scrivi(esito);
            {
                std::lock_guard lock(s.m);
                s.liberiUscita.push_back(std::move(esito));
                ++s.scritti;
                s.daLeggere.notify_one();
            }
            if (!avanti) {
                s.Ferma();
                return;
            }
        }
    } catch (...) {
        s.Ferma(std::current_exception());
    }
}

}  // namespace dettaglio

// Runs `catena` with `lavoratori` workers (at least 1) and at most `inVolo` blocks (at
// least 1) in flight. An exception from any of the three parts stops the pipeline and is
// raised again here, once every thread has ended.
template <class Blocco, class Esito>
void EseguiCatena(const CatenaDi<Blocco, Esito>& catena, unsigned lavoratori, std::size_t inVolo) {
    dettaglio::StatoCatena<Blocco, Esito> s;
    if (lavoratori == 0) lavoratori = 1;
    if (inVolo == 0) inVolo = 1;
    {
        std::vector<std::jthread> thread;
        thread.emplace_back(dettaglio::Lettore<Blocco, Esito>, std::cref(catena), std::ref(s),
                            inVolo);
        for (unsigned i = 0; i < lavoratori; ++i)
            thread.emplace_back(dettaglio::Lavoratore<Blocco, Esito>, std::cref(catena),
                                std::ref(s), i);
        dettaglio::Scrittore(catena, s);
        s.Ferma();  // the writer is done: whatever still runs has nothing left to do
    }
    if (s.errore) std::rethrow_exception(s.errore);
}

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
