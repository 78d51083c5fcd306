// SPDX-License-Identifier: EUPL-1.2
#include "tools/ScritturaMidi.h"

#include <algorithm>
#include <stdexcept>

namespace quadrix::midi {

namespace {

void Aggiungi(std::vector<std::uint8_t>& dove, const std::vector<std::uint8_t>& cosa) {
    dove.insert(dove.end(), cosa.begin(), cosa.end());
}

// Writes the value big-endian: 6 becomes 00 00 00 06.
void Aggiungi32(std::vector<std::uint8_t>& dove, std::uint32_t valore) {
    for (int spostamento = 24; spostamento >= 0; spostamento -= 8)
        dove.push_back(static_cast<std::uint8_t>(valore >> spostamento));
}

// Writes the value big-endian in two bytes: 480 becomes 01 E0.
void Aggiungi16(std::vector<std::uint8_t>& dove, std::uint16_t valore) {
    dove.push_back(static_cast<std::uint8_t>(valore >> 8));
    dove.push_back(static_cast<std::uint8_t>(valore));
}

// A meta event with its text (name, title) at delta 0.
void MetaTesto(std::vector<std::uint8_t>& traccia, std::uint8_t tipo, const std::string& testo) {
    traccia.push_back(0);
    traccia.push_back(0xFF);
    traccia.push_back(tipo);
    Aggiungi(traccia, QuantitaVariabile(static_cast<std::uint32_t>(testo.size())));
    traccia.insert(traccia.end(), testo.begin(), testo.end());
}

// A chunk is its four-letter tag, the body length as 32 bits, then the body. A header body of 6
// bytes gives "MThd" 00 00 00 06 followed by the body.
std::vector<std::uint8_t> Blocco(const char* tipo, const std::vector<std::uint8_t>& corpo) {
    std::vector<std::uint8_t> blocco(tipo, tipo + 4);
    Aggiungi32(blocco, static_cast<std::uint32_t>(corpo.size()));
    Aggiungi(blocco, corpo);
    return blocco;
}

// The end-of-track event FF 2F 00, after `delta` ticks.
void FineTraccia(std::vector<std::uint8_t>& traccia, std::uint32_t delta) {
    Aggiungi(traccia, QuantitaVariabile(delta));
    traccia.insert(traccia.end(), {0xFF, 0x2F, 0x00});
}

// MIDI data bytes hold 7 bits, so any value outside 0 to 127 is refused before it could be
// mistaken for a status byte.
std::uint8_t Byte7(int valore, const char* cosa) {
    if (valore < 0 || valore > 127)
        throw std::invalid_argument(std::string(cosa) + " fuori intervallo");
    return static_cast<std::uint8_t>(valore);
}

// A voice's track holds its name, a program change at delta 0, then a note-on and note-off pair
// for each note, on the voice's channel.
std::vector<std::uint8_t> TracciaVoce(const Voce& voce) {
    if (voce.canale < 0 || voce.canale > 15) throw std::invalid_argument("canale fuori intervallo");
    const auto canale = static_cast<std::uint8_t>(voce.canale);
    const std::uint8_t velocita = Byte7(voce.velocita, "velocita'");
    std::vector<std::uint8_t> traccia;
    MetaTesto(traccia, 0x03, voce.nome);
    traccia.push_back(0);
    traccia.push_back(static_cast<std::uint8_t>(0xC0 | canale));
    traccia.push_back(Byte7(voce.programma, "strumento"));
    // A rest writes no event. Its ticks are added to the delta of the next note-on, so two rests
    // of 240 give a delta of 480.
    std::uint32_t attesa = 0;  // rests pile up in the next event's delta
    for (const Nota& nota : voce.note) {
        if (nota.altezza == kPausa) {
            attesa += nota.durata;
            continue;
        }
        const std::uint8_t tasto = Byte7(nota.altezza, "nota");
        Aggiungi(traccia, QuantitaVariabile(attesa));
        for (std::uint8_t b : {static_cast<std::uint8_t>(0x90 | canale), tasto, velocita})
            traccia.push_back(b);
        Aggiungi(traccia, QuantitaVariabile(nota.durata));
        // The note-off goes out `durata` ticks after its note-on, with velocity 0.
        for (std::uint8_t b : {static_cast<std::uint8_t>(0x80 | canale), tasto, std::uint8_t{0}})
            traccia.push_back(b);
        attesa = 0;
    }
    // Rests after the last note become the end-of-track delta, so the track lasts as long as all
    // its notes and rests.
    FineTraccia(traccia, attesa);
    return traccia;
}

}  // namespace

// The value is taken 7 bits at a time from the low end, and the continuation bit is set on every
// byte but the last. 200 (0xC8) gives 0x48, then 200>>7 = 1 is put in front as 0x81, giving 81 48.
// Zero gives the single byte 00.
std::vector<std::uint8_t> QuantitaVariabile(std::uint32_t valore) {
    if (valore > 0x0FFFFFFF) throw std::invalid_argument("quantita' variabile troppo grande");
    std::vector<std::uint8_t> byte{static_cast<std::uint8_t>(valore & 0x7F)};
    while (valore >>= 7)
        byte.insert(byte.begin(), static_cast<std::uint8_t>(0x80 | (valore & 0x7F)));
    return byte;
}

// Rests count as well, because they are part of each voice's durata total.
std::uint32_t DurataInTick(const Brano& brano) {
    std::uint32_t massima = 0;
    for (const Voce& voce : brano.voci) {
        std::uint32_t durata = 0;
        for (const Nota& nota : voce.note) durata += nota.durata;
        massima = std::max(massima, durata);
    }
    return massima;
}

std::vector<std::uint8_t> ScriviBrano(const Brano& brano) {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> intestazione;
    // Format 1, one track per voice plus the tempo track, and `divisione` ticks per quarter.
    Aggiungi16(intestazione, 1);
    Aggiungi16(intestazione, static_cast<std::uint16_t>(brano.voci.size() + 1));
    Aggiungi16(intestazione, brano.divisione);
    Aggiungi(file, Blocco("MThd", intestazione));

    std::vector<std::uint8_t> tempo;
    MetaTesto(tempo, 0x03, brano.titolo);
    // The tempo event carries three bytes, so only the low 24 bits of microsecondiPerSemiminima
    // are written, big-endian.
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x51, 0x03});
    for (int spostamento = 16; spostamento >= 0; spostamento -= 8)
        tempo.push_back(static_cast<std::uint8_t>(brano.microsecondiPerSemiminima >> spostamento));
    // 4/4, a click each quarter, 8 thirty-seconds a quarter.
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    // The tempo track ends at the length of the longest voice, so it does not stop before the
    // music.
    FineTraccia(tempo, DurataInTick(brano));
    Aggiungi(file, Blocco("MTrk", tempo));

    for (const Voce& voce : brano.voci) Aggiungi(file, Blocco("MTrk", TracciaVoce(voce)));
    return file;
}

Brano BranoQuadrix() {
    // Matches brano.divisione below. With 480 ticks a quarter, a 4/4 bar is 1920 ticks.
    constexpr std::uint32_t q = 480;  // quarter
    constexpr std::uint32_t e = q / 2;
    constexpr int G4 = 67, D4 = 62, B4 = 71, D5 = 74, C5 = 72, A4 = 69, Fd4 = 66, G5 = 79;
    constexpr int G2 = 43, D2 = 38, D3 = 50, G3 = 55;
    constexpr int P = kPausa;

    // Each line of the theme adds up to one bar. The first is 480+240+240+480+240+240 = 1920, so
    // the theme lasts four bars, like bassoTema's sixteen quarters.
    const std::vector<Nota> tema = {
        {G4, q}, {P, e},  {D4, e},  {G4, q}, {P, e},  {D4, e},  // G . D G . D
        {G4, e}, {D4, e}, {G4, e},  {B4, e}, {D5, q}, {P, q},   // G D G B D
        {C5, q}, {P, e},  {A4, e},  {C5, q}, {P, e},  {A4, e},  // C . A C . A
        {C5, e}, {A4, e}, {Fd4, e}, {A4, e}, {D4, q}, {P, q},   // C A F# A D
    };
    const std::vector<Nota> chiusa = {
        {G4, q}, {P, e},  {D4, e}, {G4, q}, {P, e},  {D4, e},
        {G4, e}, {B4, e}, {D5, e}, {G5, e}, {G4, q}, {P, q},
    };
    const std::vector<Nota> bassoTema = {
        {G2, q}, {G2, q}, {G2, q}, {G2, q}, {G2, q}, {G2, q}, {D3, q}, {P, q},
        {D2, q}, {D2, q}, {D2, q}, {D2, q}, {D2, q}, {D2, q}, {D2, q}, {P, q},
    };
    const std::vector<Nota> bassoChiusa = {
        {G2, q}, {G2, q}, {G2, q}, {G2, q}, {G3, q}, {D3, q}, {G2, q}, {P, q},
    };

    Brano brano;
    brano.divisione = 480;
    // 60,000,000 microseconds a minute divided by 428571 is about 140 quarters.
    brano.microsecondiPerSemiminima = 428571;  // 140 quarters a minute
    brano.titolo = "Eine kleine Nachtmusik (W. A. Mozart)";
    // The two voices use channels 0 and 1, so each program change reaches only its own voice.
    Voce violini{"Violini", 0, 48, 96, {}};
    Voce celli{"Violoncelli", 1, 42, 80, {}};
    // The theme is played twice, then the two-bar ending. Each voice comes to 4+4+2 = 10 bars, or
    // 19200 ticks, so the tempo track ends at the same tick as both voices.
    for (int volta = 0; volta < 2; ++volta) {
        violini.note.insert(violini.note.end(), tema.begin(), tema.end());
        celli.note.insert(celli.note.end(), bassoTema.begin(), bassoTema.end());
    }
    violini.note.insert(violini.note.end(), chiusa.begin(), chiusa.end());
    celli.note.insert(celli.note.end(), bassoChiusa.begin(), bassoChiusa.end());
    brano.voci = {violini, celli};
    return brano;
}

}  // namespace quadrix::midi
