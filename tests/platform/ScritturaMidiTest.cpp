// SPDX-License-Identifier: EUPL-1.2
// The MIDI writer of tools/: the variable-length numbers, the file read back event by
// event, the refusals, and the committed tune being the writer's own output.

#include "tools/ScritturaMidi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace quadrix::midi {
namespace {

using Byte = std::vector<std::uint8_t>;

// Each value is split into 7-bit groups, most significant first, with the high bit set on every
// byte but the last: 0x80 is 1 and 0000000, so 0x81 0x00, and 0x2000 is 0x40 then 0, so 0xC0 0x00.
TEST(QuantitaVariabile, CodificaDiConfine) {
    const std::vector<std::pair<std::uint32_t, Byte>> casi = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [valore, attesi] : casi)
        EXPECT_EQ(QuantitaVariabile(valore), attesi) << valore;
    // 0x0FFFFFFF is the largest value four bytes can hold; 0x10000000 would need a fifth byte and
    // must be refused.
    EXPECT_THROW(QuantitaVariabile(0x10000000), std::invalid_argument);
}

// A minimal reader: the chunks, and per track the channel events with absolute times.
struct Evento {
    // An absolute time, the sum of all the delta times read so far in the track, not the delta
    // stored in the file.
    std::uint32_t tick;
    std::uint8_t stato, dato1, dato2;
    friend bool operator==(const Evento&, const Evento&) = default;
};

struct Letto {
    std::uint16_t formato = 0, tracce = 0, divisione = 0;
    std::vector<std::vector<Evento>> eventi;
    std::vector<std::uint32_t> fine;  // the tick of each end of track
    // Taken from the set-tempo meta event; it stays 0 if the file has none, and a later tempo
    // event overwrites an earlier one.
    std::uint32_t microsecondi = 0;
};

// Big-endian, as every length in a MIDI chunk is; at() throws if the buffer is shorter than the
// four bytes.
std::uint32_t Leggi32(const Byte& b, std::size_t i) {
    return std::uint32_t{b.at(i)} << 24 | std::uint32_t{b.at(i + 1)} << 16 |
           std::uint32_t{b.at(i + 2)} << 8 | b.at(i + 3);
}

// The inverse of QuantitaVariabile, leaving i just past the last byte: 0x81 0x00 gives 1, then 1
// << 7 | 0 = 128.
std::uint32_t LeggiVariabile(const Byte& b, std::size_t& i) {
    std::uint32_t v = 0;
    std::uint8_t c = 0;
    do {
        c = b.at(i++);
        v = v << 7 | (c & 0x7Fu);
    } while (c & 0x80);
    return v;
}

// The header chunk must declare 6 bytes, and track chunks follow until the buffer ends. Every
// event is read with its own status byte, so running status is not understood: a program change
// (0xCn) takes one data byte and every other channel event takes two.
Letto Leggi(const Byte& b) {
    Letto l;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
    EXPECT_EQ(Leggi32(b, 4), 6u);
    l.formato = static_cast<std::uint16_t>(b.at(8) << 8 | b.at(9));
    l.tracce = static_cast<std::uint16_t>(b.at(10) << 8 | b.at(11));
    l.divisione = static_cast<std::uint16_t>(b.at(12) << 8 | b.at(13));
    std::size_t i = 14;
    while (i < b.size()) {
        EXPECT_EQ(
            std::string(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i) + 4),
            "MTrk");
        // The offset just past this chunk: 8 bytes of tag and length, then the declared length.
        const std::size_t fine = i + 8 + Leggi32(b, i + 4);
        i += 8;
        std::vector<Evento> traccia;
        std::uint32_t tick = 0;
        bool chiusa = false;
        while (i < fine) {
            tick += LeggiVariabile(b, i);
            const std::uint8_t stato = b.at(i++);
            if (stato == 0xFF) {
                const std::uint8_t tipo = b.at(i++);
                const std::uint32_t lunghezza = LeggiVariabile(b, i);
                // Set tempo: three big-endian bytes of microseconds per quarter note.
                if (tipo == 0x51)
                    l.microsecondi = std::uint32_t{b.at(i)} << 16 |
                                     std::uint32_t{b.at(i + 1)} << 8 | b.at(i + 2);
                if (tipo == 0x2F) {
                    chiusa = true;
                    l.fine.push_back(tick);
                }
                i += lunghezza;
            } else if ((stato & 0xF0) == 0xC0) {
                traccia.push_back({tick, stato, b.at(i), 0});
                i += 1;
            } else {
                traccia.push_back({tick, stato, b.at(i), b.at(i + 1)});
                i += 2;
            }
        }
        // The events must fill the declared length exactly, and each track must carry an
        // end-of-track event.
        EXPECT_EQ(i, fine);
        EXPECT_TRUE(chiusa);
        l.eventi.push_back(traccia);
    }
    EXPECT_EQ(l.eventi.size(), l.tracce);
    return l;
}

// At 96 ticks a quarter, Uno's rest of 48 puts note 60 on at 48 and off at 144; the rests 10 and
// 14 merge, so note 64 runs from 168 to 368. Status 0xC2 is the program change on channel 2, 0x92
// and 0x82 are note on and off. Track 0 holds only meta events.
TEST(ScriviBrano, LettoDiNuovoNotaPerNota) {
    Brano brano;
    brano.divisione = 96;
    brano.microsecondiPerSemiminima = 600000;
    brano.titolo = "Prova";
    // A rest at the start, two rests in a row, a rest at the end.
    brano.voci = {
        {"Uno", 2, 40, 100, {{kPausa, 48}, {60, 96}, {kPausa, 10}, {kPausa, 14}, {64, 200}}},
        {"Due", 9, 0, 70, {{36, 500}, {kPausa, 30}}}};
    const Letto l = Leggi(ScriviBrano(brano));
    EXPECT_EQ(l.formato, 1);
    EXPECT_EQ(l.tracce, 3);
    EXPECT_EQ(l.divisione, 96);
    EXPECT_EQ(l.microsecondi, 600000u);
    EXPECT_TRUE(l.eventi[0].empty());
    EXPECT_EQ(l.eventi[1], (std::vector<Evento>{{0, 0xC2, 40, 0},
                                                {48, 0x92, 60, 100},
                                                {144, 0x82, 60, 0},
                                                {168, 0x92, 64, 100},
                                                {368, 0x82, 64, 0}}));
    EXPECT_EQ(l.eventi[2],
              (std::vector<Evento>{{0, 0xC9, 0, 0}, {0, 0x99, 36, 70}, {500, 0x89, 36, 0}}));
    // Every track ends where the piece ends, the closing rest included.
    EXPECT_EQ(DurataInTick(brano), 530u);
    // Due's last note-off is at 500, but its closing rest of 30 moves its end of track to 530, as
    // for track 0; Uno ends at 368, its own total.
    EXPECT_EQ(l.fine, (std::vector<std::uint32_t>{530, 368, 530}));
}

// The Voce fields run name, channel, instrument, velocity, notes; each case pushes exactly one of
// them outside the MIDI range.
TEST(ScriviBrano, RifiutaValoriFuoriIntervallo) {
    const std::vector<std::tuple<const char*, Voce>> casi = {
        {"canale 16", {"", 16, 0, 90, {{60, 1}}}},      {"canale -1", {"", -1, 0, 90, {{60, 1}}}},
        {"strumento 128", {"", 0, 128, 90, {{60, 1}}}}, {"nota 128", {"", 0, 0, 90, {{128, 1}}}},
        {"velocita' -1", {"", 0, 0, -1, {{60, 1}}}},
    };
    for (const auto& [nome, voce] : casi) {
        Brano brano;
        brano.voci = {voce};
        EXPECT_THROW(ScriviBrano(brano), std::invalid_argument) << nome;
    }
}

// QUADRIX_BRANO is the data file's path from the build; the file must match the writer's output
// byte for byte.
TEST(BranoQuadrix, IlFileNeiDatiEQuelloCheIlProgrammaScrive) {
    std::ifstream in(QUADRIX_BRANO, std::ios::binary);
    ASSERT_TRUE(in) << QUADRIX_BRANO;
    const Byte nelFile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(nelFile, ScriviBrano(BranoQuadrix()))
        << "data/Vevoderizuda.mid: scriverlo di nuovo con quadrix-midiwriter";
    const Letto l = Leggi(nelFile);
    // Between ten seconds and a minute: long enough to be a tune, short enough to loop.
    const double secondi = DurataInTick(BranoQuadrix()) * (l.microsecondi / 1e6) / l.divisione;
    EXPECT_GT(secondi, 10.0);
    EXPECT_LT(secondi, 60.0);
}

}  // namespace
}  // namespace quadrix::midi
