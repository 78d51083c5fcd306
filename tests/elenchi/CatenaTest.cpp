// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Catena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace quadrix::elenchi {
namespace {

// Blocks "0", "1", ... whose workers take uneven times, so that they finish out of order.
struct Conteggio {
    explicit Conteggio(std::size_t n) : blocchi(n) {}
    std::size_t blocchi;
    // letti counts the blocks handed out, inVolo the blocks read but not yet written, and
    // massimoInVolo the most ever held at once.
    std::atomic<std::size_t> letti{0};
    std::atomic<std::size_t> inVolo{0};
    std::atomic<std::size_t> massimoInVolo{0};
    std::string scritto;

    Catena Fai() {
        Catena c;
        c.leggi = [this](std::string& b) {
            // The input ends after blocchi blocks; with the largest size_t it does not end in any
            // run.
            if (letti == blocchi) return false;
            b = std::to_string(letti++);
            const std::size_t ora = ++inVolo;
            std::size_t massimo = massimoInVolo;
            // An atomic maximum: on failure compare_exchange_weak reloads massimo, so the loop
            // stops once the stored value is at least ora.
            while (ora > massimo && !massimoInVolo.compare_exchange_weak(massimo, ora)) {
            }
            return true;
        };
        c.lavora = [](unsigned, std::string_view b, std::string& u) {
            const int n = std::stoi(std::string(b));
            // Sleeps between 0 and 299 µs so that workers finish out of order; block 1 sleeps 7919
            // mod 300 = 119 µs, block 2 sleeps 238 µs, and block 0 not at all.
            std::this_thread::sleep_for(std::chrono::microseconds((n * 7919) % 300));
            u.assign(b).push_back('\n');
            return std::size_t{1};
        };
        c.scrivi = [this](std::string_view u, std::size_t conto, std::size_t letto) {
            EXPECT_EQ(conto, 1u);
            // The last argument must be the read block's length, which is one less than the result
            // with its added newline.
            EXPECT_EQ(letto + 1, u.size());
            scritto.append(u);
            // inVolo falls only when a block is written, so the peak counts blocks anywhere
            // between leggi and scrivi.
            --inVolo;
            return true;
        };
        return c;
    }
};

TEST(Catena, WritesEveryResultOnceInInputOrderWithBoundedBlocksInFlight) {
    std::string atteso;
    for (int i = 0; i < 300; ++i) atteso += std::to_string(i) + "\n";
    for (unsigned lavoratori : {1u, 2u, 3u, 8u}) {
        // Each worker count is tried with the tightest limit, 1, and with a looser one, 2 ×
        // workers + 2.
        for (std::size_t inVolo : {std::size_t{1}, std::size_t{2} * lavoratori + 2}) {
            Conteggio c(300);
            Esegui(c.Fai(), lavoratori, inVolo);
            EXPECT_EQ(c.scritto, atteso) << lavoratori << " workers, " << inVolo << " in flight";
            EXPECT_LE(c.massimoInVolo, inVolo) << lavoratori << " workers";
        }
    }
}

TEST(Catena, AWriterThatStopsEndsAnEndlessInput) {
    // An endless input, so the run can end only when the writer declines.
    Conteggio c(static_cast<std::size_t>(-1));
    Catena catena = c.Fai();
    std::size_t scritti = 0;
    // Returns false on its tenth call, which should stop the run.
    catena.scrivi = [&](std::string_view, std::size_t, std::size_t) { return ++scritti < 10; };
    Esegui(catena, 2, 4);
    EXPECT_EQ(scritti, 10u);
    // Besides the 10 blocks written, at most the 4 allowed in flight may have been read.
    EXPECT_LE(c.letti, 10u + 4u);
}

TEST(Catena, AFailingWorkerStopsAllAndItsErrorIsRaised) {
    Conteggio c(static_cast<std::size_t>(-1));
    Catena catena = c.Fai();
    catena.lavora = [](unsigned, std::string_view b, std::string& u) -> std::size_t {
        if (b == "5") throw std::runtime_error("block 5");
        u.assign(b).push_back('\n');
        return 1;
    };
    for (unsigned lavoratori : {1u, 3u}) {
        try {
            Esegui(catena, lavoratori, 3);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "block 5");
        }
        // Resets the count, so the next run starts again from block "0" and reaches block 5.
        c.letti = 0;
    }
}

}  // namespace
}  // namespace quadrix::elenchi
