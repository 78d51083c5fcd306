// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Standard MIDI files written from a few voices of notes, and the program's own
// background tune. No toolkit: the writer program of tools/ and the tests use it.

#include <cstdint>
#include <string>
#include <vector>

namespace quadrix::midi {

// A note of a voice: a MIDI key number (60 is middle C) or kPausa for a rest, held
// for `durata` ticks. The notes of a voice follow one another.
inline constexpr int kPausa = -1;
struct Nota {
    int altezza = kPausa;
    std::uint32_t durata = 0;
};

// One voice on its own channel (0-15) and General MIDI instrument (0-127).
struct Voce {
    std::string nome;
    int canale = 0;
    int programma = 0;
    int velocita = 90;
    std::vector<Nota> note;
};

// A piece: ticks per quarter note, the tempo in microseconds per quarter note, its
// title and its voices.
struct Brano {
    std::uint16_t divisione = 480;
    std::uint32_t microsecondiPerSemiminima = 500000;
    std::string titolo;
    std::vector<Voce> voci;
};

// The variable-length quantity of the file format: 7 bits a byte, most significant
// first, the high bit set on every byte but the last. Values up to 0x0FFFFFFF.
std::vector<std::uint8_t> QuantitaVariabile(std::uint32_t valore);

// The file: format 1, a first track with the title and the tempo, then one track per
// voice with its name, its instrument and its notes. Raises std::invalid_argument for
// a channel, instrument, key or velocity out of range.
std::vector<std::uint8_t> ScriviBrano(const Brano& brano);

// The length of a piece in ticks: the longest voice.
std::uint32_t DurataInTick(const Brano& brano);

// The background tune of the about box: the opening theme of W. A. Mozart's
// "Eine kleine Nachtmusik" (K. 525, 1787, public domain), for strings and cellos.
Brano BranoQuadrix();

}  // namespace quadrix::midi
