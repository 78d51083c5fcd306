// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Catena.h"

#include <sched.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quadrix::elenchi {

namespace {

struct Risultato {
    std::string uscita;
    std::size_t conto = 0;
    std::size_t letti = 0;
};

class Stato {
public:
    std::mutex m;
    std::condition_variable daLeggere, daLavorare, daScrivere;
    std::deque<std::pair<std::size_t, std::string>> coda;   // blocks read, by number
    std::map<std::size_t, Risultato> fatti;                 // results not yet written
    std::vector<std::string> liberiIngresso, liberiUscita;  // buffers to use again
    std::size_t letti = 0;                                  // blocks read
    std::size_t scritti = 0;                                // blocks written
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

// A buffer used before, with its old content, or a new one.
std::string Libero(std::vector<std::string>& liberi) {
    if (liberi.empty()) return {};
    std::string s = std::move(liberi.back());
    liberi.pop_back();
    return s;
}

void Lettore(const Catena& catena, Stato& s, std::size_t inVolo) {
    try {
        while (true) {
            std::string blocco;
            {
                std::unique_lock lock(s.m);
                s.daLeggere.wait(lock, [&] { return s.fermo || s.letti - s.scritti < inVolo; });
                if (s.fermo) return;
                blocco = Libero(s.liberiIngresso);
            }
            blocco.clear();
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

void Lavoratore(const Catena& catena, Stato& s, unsigned indice) {
    try {
        while (true) {
            std::pair<std::size_t, std::string> lavoro;
            Risultato r;
            {
                std::unique_lock lock(s.m);
                s.daLavorare.wait(lock,
                                  [&] { return s.fermo || !s.coda.empty() || s.fineLettura; });
                if (s.fermo || s.coda.empty()) return;
                lavoro = std::move(s.coda.front());
                s.coda.pop_front();
                r.uscita = Libero(s.liberiUscita);
            }
            r.conto = catena.lavora(indice, lavoro.second, r.uscita);
            r.letti = lavoro.second.size();
            std::lock_guard lock(s.m);
            s.fatti.emplace(lavoro.first, std::move(r));
            s.liberiIngresso.push_back(std::move(lavoro.second));
            s.daScrivere.notify_one();
        }
    } catch (...) {
        s.Ferma(std::current_exception());
    }
}

void Scrittore(const Catena& catena, Stato& s) {
    try {
        while (true) {
            Risultato r;
            {
                std::unique_lock lock(s.m);
                s.daScrivere.wait(lock, [&] {
                    return s.fermo || s.fatti.contains(s.scritti) ||
                           (s.fineLettura && s.scritti == s.letti);
                });
                if (s.fermo || !s.fatti.contains(s.scritti)) return;
                const auto it = s.fatti.find(s.scritti);
                r = std::move(it->second);
                s.fatti.erase(it);
            }
            const bool avanti = catena.scrivi(r.uscita, r.conto, r.letti);
            {
                std::lock_guard lock(s.m);
                s.liberiUscita.push_back(std::move(r.uscita));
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

}  // namespace

void Esegui(const Catena& catena, unsigned lavoratori, std::size_t inVolo) {
    Stato s;
    if (lavoratori == 0) lavoratori = 1;
    if (inVolo == 0) inVolo = 1;
    std::vector<std::jthread> thread;
    thread.emplace_back(Lettore, std::cref(catena), std::ref(s), inVolo);
    for (unsigned i = 0; i < lavoratori; ++i)
        thread.emplace_back(Lavoratore, std::cref(catena), std::ref(s), i);
    Scrittore(catena, s);
    s.Ferma();  // the writer is done: whatever still runs has nothing left to do
    thread.clear();
    if (s.errore) std::rethrow_exception(s.errore);
}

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
