// SPDX-License-Identifier: EUPL-1.2
#include "platform/LettoreMidi.h"

#include <fluidsynth.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace quadrix {

namespace {

// FluidSynth reports its errors to a log function; the last one goes into the
// message of the error raised, instead of the standard error stream.
std::mutex g_mutexLog;
// Read and written only while g_mutexLog is held.
std::string g_ultimoErrore;

// A null message is stored as empty, so Fallisci then adds no detail.
void RegistraErrore(int, const char* messaggio, void*) {
    const std::lock_guard blocco(g_mutexLog);
    g_ultimoErrore = messaggio ? messaggio : "";
}

// The log functions are set once per process. The last error is cleared on every call, so a
// failure in this Apri never carries the message of an earlier one.
void InstallaLog() {
    static std::once_flag fatto;
    std::call_once(fatto, [] {
        fluid_set_log_function(FLUID_PANIC, RegistraErrore, nullptr);
        fluid_set_log_function(FLUID_ERR, RegistraErrore, nullptr);
        // A null function for these levels keeps warnings, info and debug output silent.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
    const std::lock_guard blocco(g_mutexLog);
    g_ultimoErrore.clear();
}

// The last error is copied under the lock and thrown outside it. For example, "Impossibile creare
// il sintetizzatore MIDI" with a logged "x" becomes "Impossibile creare il sintetizzatore MIDI
// (x)".
[[noreturn]] void Fallisci(const std::string& messaggio) {
    std::string ultimo;
    {
        const std::lock_guard blocco(g_mutexLog);
        ultimo = g_ultimoErrore;
    }
    throw EMCIDeviceError(ultimo.empty() ? messaggio : messaggio + " (" + ultimo + ")");
}

// The whole file is read into memory. Only the header is checked: at least 14 bytes (a 4-byte
// "MThd", a 4-byte length and 6 bytes of data) and the "MThd" id. A 10-byte file is refused here;
// the rest is left to fluid_player_add_mem.
std::vector<char> LeggiMidi(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EMCIDeviceError("File non trovato: " + file.string());
    std::vector<char> byte{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (byte.size() < 14 || std::string(byte.data(), 4) != "MThd")
        throw EMCIDeviceError("Il file non e' un file MIDI: " + file.string());
    return byte;
}

}  // namespace

std::vector<std::filesystem::path> SoundFontPredefiniti() {
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"};
}

// Owns every FluidSynth object of one open tune. It keeps the bytes so that NuovoLettore can load
// them again when rewinding.
struct LettoreFluidSynth::Stato {
    fluid_settings_t* impostazioni = nullptr;
    fluid_synth_t* sintetizzatore = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* lettore = nullptr;
    std::vector<char> midi;

    // Also frees a Stato left half-built by a failing Apri, because each pointer is checked before
    // it is deleted.
    ~Stato() {
        // The driver first: it stops the audio thread that runs the player.
        if (driver) delete_fluid_audio_driver(driver);
        if (lettore) delete_fluid_player(lettore);
        if (sintetizzatore) delete_fluid_synth(sintetizzatore);
        if (impostazioni) delete_fluid_settings(impostazioni);
    }

    // A fresh player on the tune, at its beginning.
    void NuovoLettore() {
        if (lettore) {
            fluid_player_stop(lettore);
            delete_fluid_player(lettore);
            lettore = nullptr;
        }
        // Channel -1 is every channel, so notes still sounding from the old player are cut.
        fluid_synth_all_notes_off(sintetizzatore, -1);
        lettore = new_fluid_player(sintetizzatore);
        if (!lettore) Fallisci("Impossibile creare il lettore MIDI");
        if (fluid_player_add_mem(lettore, midi.data(), midi.size()) != FLUID_OK)
            Fallisci("Impossibile caricare il brano");
    }
};

LettoreFluidSynth::LettoreFluidSynth(ImpostazioniFluidSynth impostazioni)
    : m_impostazioni(std::move(impostazioni)) {}

LettoreFluidSynth::~LettoreFluidSynth() {
    Chiudi();
}

// The state is built locally and goes into m_stato only at the end. On any throw it is destroyed,
// and the player stays closed because Chiudi came first.
void LettoreFluidSynth::Apri(const std::filesystem::path& file) {
    Chiudi();
    InstallaLog();
    auto stato = std::make_unique<Stato>();
    stato->midi = LeggiMidi(file);

    std::filesystem::path font = m_impostazioni.soundFont;
    // For example, if default-GM.sf2 is missing and TimGM6mb.sf2 exists, TimGM6mb.sf2 is used.
    // With the error_code overload, an error in the check counts as absent instead of throwing.
    if (font.empty()) {
        for (const auto& candidato : SoundFontPredefiniti()) {
            std::error_code ec;
            if (std::filesystem::exists(candidato, ec)) {
                font = candidato;
                break;
            }
        }
        if (font.empty()) throw EMCIDeviceError("Nessun sound font General MIDI installato");
    }

    stato->impostazioni = new_fluid_settings();
    if (!stato->impostazioni) Fallisci("Impossibile inizializzare FluidSynth");
    fluid_settings_setint(stato->impostazioni, "audio.realtime-prio", 0);
    fluid_settings_setint(stato->impostazioni, "synth.lock-memory", 0);
    if (!m_impostazioni.fileAudio.empty())
        fluid_settings_setstr(stato->impostazioni, "audio.file.name",
                              m_impostazioni.fileAudio.string().c_str());
    stato->sintetizzatore = new_fluid_synth(stato->impostazioni);
    if (!stato->sintetizzatore) Fallisci("Impossibile creare il sintetizzatore MIDI");
    if (fluid_synth_sfload(stato->sintetizzatore, font.string().c_str(), 1) == FLUID_FAILED)
        Fallisci("Impossibile caricare il sound font " + font.string());
    // The tune is loaded before any audio driver is opened.
    stato->NuovoLettore();

    // A driver name that the settings reject is skipped, and so is a driver that fails to open. An
    // empty list leaves no driver, and Fallisci is reached.
    for (const std::string& driver : m_impostazioni.driverAudio) {
        if (fluid_settings_setstr(stato->impostazioni, "audio.driver", driver.c_str()) != FLUID_OK)
            continue;
        stato->driver = new_fluid_audio_driver(stato->impostazioni, stato->sintetizzatore);
        if (stato->driver) break;
    }
    if (!stato->driver) Fallisci("Nessun dispositivo audio disponibile");
    m_stato = std::move(stato);
}

void LettoreFluidSynth::Suona() {
    if (!m_stato) throw EMCIDeviceError("Nessun dispositivo MIDI aperto");
    // Plays from where the player stands; after the end it stays done until Riavvolgi.
    if (fluid_player_play(m_stato->lettore) != FLUID_OK) Fallisci("Impossibile suonare il brano");
}

void LettoreFluidSynth::Ferma() {
    if (!m_stato) throw EMCIDeviceError("Nessun dispositivo MIDI aperto");
    // Stopping alone would leave held notes sounding; all notes on every channel are switched off.
    fluid_player_stop(m_stato->lettore);
    fluid_synth_all_notes_off(m_stato->sintetizzatore, -1);
}

void LettoreFluidSynth::Riavvolgi() {
    if (!m_stato) throw EMCIDeviceError("Nessun dispositivo MIDI aperto");
    m_stato->NuovoLettore();
}

bool LettoreFluidSynth::Fermo() const {
    // False when nothing is open; true for any status other than playing.
    return m_stato && fluid_player_get_status(m_stato->lettore) != FLUID_PLAYER_PLAYING;
}

bool LettoreFluidSynth::Aperto() const {
    return m_stato != nullptr;
}

void LettoreFluidSynth::Chiudi() noexcept {
    // Destroying Stato deletes the driver first, then the player, synthesizer and settings.
    m_stato.reset();
}

}  // namespace quadrix
