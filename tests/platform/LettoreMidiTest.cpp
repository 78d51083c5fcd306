// SPDX-License-Identifier: EUPL-1.2
// The FluidSynth player, for real: FluidSynth's "file" driver writes the sound into a
// WAV file in real time, so that no sound device is needed. The failures are those of
// a machine without a tune, a sound font or a sound device.

#include "platform/LettoreMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tools/ScritturaMidi.h"

namespace quadrix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LettoreMidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& f : SoundFontPredefiniti())
            if (fs::exists(f)) font = f;
        if (font.empty()) GTEST_SKIP() << "nessun sound font General MIDI installato";
        cartella =
            fs::temp_directory_path() /
            ("quadrix-midi-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(cartella);
        brano = cartella / "brano.mid";
        wav = cartella / "suono.wav";
    }
    void TearDown() override {
        if (!cartella.empty()) fs::remove_all(cartella);
    }

    // A tune of one note held for `tick` ticks at 120 quarters a minute (480 a quarter).
    void ScriviNota(std::uint32_t tick) {
        midi::Brano b;
        b.voci = {{"", 0, 0, 110, {{60, tick}}}};
        const auto byte = midi::ScriviBrano(b);
        std::ofstream(brano, std::ios::binary)
            .write(reinterpret_cast<const char*>(byte.data()),
                   static_cast<std::streamsize>(byte.size()));
    }

    ImpostazioniFluidSynth SuFile() const { return {font, {"file"}, wav}; }

    static bool Attendi(const LettoreMidi& l, bool fermo, std::chrono::milliseconds limite) {
        const auto fine = std::chrono::steady_clock::now() + limite;
        while (std::chrono::steady_clock::now() < fine) {
            if (l.Fermo() == fermo) return true;
            std::this_thread::sleep_for(10ms);
        }
        return l.Fermo() == fermo;
    }

    fs::path font, cartella, brano, wav;
};

TEST_F(LettoreMidiTest, SuonaFinoAllaFineRiavvolgeESuonaDiNuovo) {
    ScriviNota(240);  // a quarter of a second
    {
        LettoreFluidSynth l(SuFile());
        l.Apri(brano);
        EXPECT_TRUE(l.Aperto());
        EXPECT_TRUE(l.Fermo()) << "aperto, non ancora suonato";
        l.Suona();
        EXPECT_FALSE(l.Fermo());
        ASSERT_TRUE(Attendi(l, true, 15s)) << "il brano non finisce";
        // It does not rewind by itself: still stopped a while later.
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(l.Fermo());
        l.Riavvolgi();
        l.Suona();
        EXPECT_FALSE(l.Fermo());
        EXPECT_TRUE(Attendi(l, true, 15s));
        l.Chiudi();
        EXPECT_FALSE(l.Aperto());
        EXPECT_FALSE(l.Fermo());
    }
    // Sound came out: the WAV holds samples that are not silence.
    std::ifstream in(wav, std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<char> byte{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
    ASSERT_GT(byte.size(), 44u);
    int nonZero = 0;
    for (std::size_t i = 44; i + 1 < byte.size(); i += 2)
        if (byte[i] != 0 || byte[i + 1] != 0) ++nonZero;
    EXPECT_GT(nonZero, 1000);
}

TEST_F(LettoreMidiTest, FermaPrimaDellaFineERestaAperto) {
    ScriviNota(480 * 20);  // ten seconds
    LettoreFluidSynth l(SuFile());
    l.Apri(brano);
    l.Suona();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(l.Fermo());
    l.Ferma();
    EXPECT_TRUE(l.Fermo());
    EXPECT_TRUE(l.Aperto());
    // Opening again closes first and stands at the beginning, not playing.
    l.Apri(brano);
    EXPECT_TRUE(l.Aperto());
    EXPECT_TRUE(l.Fermo());
}

TEST_F(LettoreMidiTest, GuastiDellApertura) {
    ScriviNota(240);
    const fs::path nonMidi = cartella / "testo.mid";
    std::ofstream(nonMidi) << "non sono un file MIDI, ma abbastanza lungo";
    const fs::path vuoto = cartella / "vuoto.mid";
    std::ofstream{vuoto};
    struct Caso {
        const char* nome;
        fs::path file;
        ImpostazioniFluidSynth impostazioni;
        const char* nelMessaggio;
    };
    const std::vector<Caso> casi = {
        {"file mancante", cartella / "manca.mid", SuFile(), "File non trovato"},
        {"non MIDI", nonMidi, SuFile(), "non e' un file MIDI"},
        {"file vuoto", vuoto, SuFile(), "non e' un file MIDI"},
        {"sound font mancante", brano, {cartella / "manca.sf2", {"file"}, wav}, "sound font"},
        {"nessun dispositivo audio", brano, {font, {"nessuno"}, {}}, "Nessun dispositivo audio"},
        {"nessun driver", brano, {font, {}, {}}, "Nessun dispositivo audio"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        LettoreFluidSynth l(c.impostazioni);
        try {
            l.Apri(c.file);
            ADD_FAILURE() << "nessun errore";
        } catch (const EMCIDeviceError& e) {
            EXPECT_STREQ(e.ClassName(), "EMCIDeviceError");
            EXPECT_NE(e.Message().find(c.nelMessaggio), std::string::npos) << e.Message();
        }
        EXPECT_FALSE(l.Aperto());
        EXPECT_FALSE(l.Fermo());
    }
}

TEST_F(LettoreMidiTest, ComandiSenzaDispositivoAperto) {
    LettoreFluidSynth l(SuFile());
    EXPECT_THROW(l.Suona(), EMCIDeviceError);
    EXPECT_THROW(l.Ferma(), EMCIDeviceError);
    EXPECT_THROW(l.Riavvolgi(), EMCIDeviceError);
    l.Chiudi();  // closing what is not open is nothing
    EXPECT_FALSE(l.Aperto());
}

}  // namespace
}  // namespace quadrix
