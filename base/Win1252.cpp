// SPDX-License-Identifier: EUPL-1.2
#include "base/Win1252.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quadrix {

// A byte of 0x80 or above starts or continues a multibyte UTF-8 sequence, so only a string without
// one reads the same in both encodings; an empty string counts as ASCII.
bool SoloAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string Utf8InWin1252(std::string_view utf8, char sostituto) {
    // Pure ASCII is byte for byte the same in Windows-1252, so it is copied without decoding.
    if (SoloAscii(utf8)) return std::string(utf8);
    std::string r;
    // Each UTF-8 sequence gives exactly one output byte, so the result is never longer than the
    // input.
    r.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // LeggiUtf8 moves i past one sequence. Its U+FFFD for a malformed sequence has no
        // Windows-1252 byte, so Byte returns -1 and the substitute is written. Example: C3 A8
        // reads as U+00E8 and becomes byte 0xE8.
        const int b = win1252::Byte(win1252::LeggiUtf8(utf8, i));
        r.push_back(b < 0 ? sostituto : static_cast<char>(b));
    }
    return r;
}

namespace {

struct SequenzaUtf8 {
    std::array<char, 3> byte{};
    std::uint8_t lunghezza = 0;
};

// Every code point of the code page is below U+10000 (at most U+2122), so three UTF-8 bytes always
// hold it.
constexpr std::array<SequenzaUtf8, 256> TabellaUtf8() {
    std::array<SequenzaUtf8, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) {
        const char32_t cp = win1252::CodePoint(static_cast<unsigned char>(b));
        SequenzaUtf8& s = t[b];
        s.lunghezza = static_cast<std::uint8_t>(utf8::Scrivi(cp, s.byte.data()));
    }
    return t;
}
// The UTF-8 bytes of each Windows-1252 byte.
constexpr std::array<SequenzaUtf8, 256> kUtf8 = TabellaUtf8();

}  // namespace

void AccodaWin1252InUtf8(std::string_view testo, std::string& uscita) {
    const std::size_t inizio = uscita.size();
    // The worst case is three output bytes per input byte (0x80 becomes U+20AC, E2 82 AC), so the
    // loop needs no bounds checks; the resize at the end trims the surplus.
    uscita.resize(inizio + testo.size() * 3);
    char* p = uscita.data() + inizio;
    const char* c = testo.data();
    const char* const fine = c + testo.size();
    while (c < fine) {
        // Plain ASCII goes over eight bytes at a time; messages are mostly that.
        while (fine - c >= 8) {
            std::uint64_t otto;
            std::memcpy(&otto, c, 8);
            // The mask tests the high bit of all eight bytes; any non-ASCII byte sends the loop to
            // the one-byte path.
            if ((otto & 0x8080808080808080u) != 0) break;
            std::memcpy(p, &otto, 8);
            c += 8;
            p += 8;
        }
        if (c == fine) break;
        const SequenzaUtf8& s = kUtf8[static_cast<unsigned char>(*c++)];
        // All three bytes are copied even for shorter sequences, and p advances only by the real
        // length, so later writes or the final resize drop the extra bytes.
        std::copy_n(s.byte.data(), 3, p);
        p += s.lunghezza;
    }
    uscita.resize(static_cast<std::size_t>(p - uscita.data()));
}

std::string Win1252InUtf8(std::string_view testo) {
    std::string r;
    r.reserve(testo.size() + testo.size() / 4);
    AccodaWin1252InUtf8(testo, r);
    return r;
}

std::string Maiuscole(std::string_view testo) {
    std::string r(testo);
    // Example: 0xE8 (è) becomes 0xC8 (È), and 0xFF (ÿ) becomes 0x9F (Ÿ).
    for (char& c : r) c = win1252::kMaiuscole[static_cast<unsigned char>(c)];
    return r;
}

}  // namespace quadrix
