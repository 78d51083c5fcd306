// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The player of the background tune: a MIDI file opened by name, played, stopped,
// rewound, asked whether it has stopped, closed. LettoreFluidSynth plays it through
// FluidSynth with a General MIDI sound font; the windows see only LettoreMidi.
//
// Every failure raises EMCIDeviceError, which the error dialog shows as an
// unexpected error (its class name and message, and the request to report it).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Eccezioni.h"

namespace quadrix {

// The MIDI device cannot do what was asked: the file is missing or not a MIDI file,
// there is no sound font, no sound device, or nothing is open.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EMCIDeviceError"; }
};

class LettoreMidi {
public:
    virtual ~LettoreMidi() = default;

    // Opens the file; a player already open is closed first. The tune stands at its
    // beginning, not playing.
    virtual void Apri(const std::filesystem::path& file) = 0;
    // Plays from where the tune stands. It does not rewind by itself at the end.
    virtual void Suona() = 0;
    // Stops playing; the player stays open and the tune stays where it stood.
    virtual void Ferma() = 0;
    // Back to the beginning, not playing.
    virtual void Riavvolgi() = 0;
    // Open and not playing: never started, stopped, or played to its end.
    virtual bool Fermo() const = 0;
    virtual bool Aperto() const = 0;
    // Closes the device; nothing happens when nothing is open.
    virtual void Chiudi() noexcept = 0;
};

// How LettoreFluidSynth reaches the sound.
struct ImpostazioniFluidSynth {
    // The sound font; empty: the first General MIDI font of SoundFontPredefiniti that
    // exists.
    std::filesystem::path soundFont;
    // FluidSynth audio drivers tried in order; the first that opens is used.
    std::vector<std::string> driverAudio{"pulseaudio", "alsa"};
    // With the driver "file": the WAV file the sound is written to, in real time.
    std::filesystem::path fileAudio;
};

// The General MIDI sound fonts of the system that are looked for, in order.
std::vector<std::filesystem::path> SoundFontPredefiniti();

class LettoreFluidSynth : public LettoreMidi {
public:
    explicit LettoreFluidSynth(ImpostazioniFluidSynth impostazioni = {});
    ~LettoreFluidSynth() override;
    LettoreFluidSynth(const LettoreFluidSynth&) = delete;
    LettoreFluidSynth& operator=(const LettoreFluidSynth&) = delete;

    void Apri(const std::filesystem::path& file) override;
    void Suona() override;
    void Ferma() override;
    void Riavvolgi() override;
    bool Fermo() const override;
    bool Aperto() const override;
    void Chiudi() noexcept override;

private:
    struct Stato;
    ImpostazioniFluidSynth m_impostazioni;
    std::unique_ptr<Stato> m_stato;
};

}  // namespace quadrix
