/*
 * Converts text between UTF-8 and single-byte Windows-1252, and upper-cases Windows-1252 text,
 * leaving the mapping of each character to the win1252 helpers. Pure ASCII passes through
 * unchanged, since both encodings share those bytes.
 */
#include "engine/Win1252.h"

namespace quadrix {

bool SoloAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string Utf8InWin1252(std::string_view utf8, char sostituto) {
    if (SoloAscii(utf8)) return std::string(utf8);
    std::string r;
    r.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // The loop relies on LeggiUtf8 moving `i` past the character it reads; a character with no
        // Windows-1252 byte (a negative result) becomes `sostituto`.
        const int b = win1252::Byte(win1252::LeggiUtf8(utf8, i));
        r.push_back(b < 0 ? sostituto : static_cast<char>(b));
    }
    return r;
}

void AccodaWin1252InUtf8(std::string_view testo, std::string& uscita) {
    for (char c : testo) {
        const char32_t cp = win1252::CodePoint(static_cast<unsigned char>(c));
        if (cp < 0x80) {
            uscita.push_back(c);
        } else if (cp < 0x800) {
            // Two bytes up to 0x7FF: code point 0xE8 gives 0xC3 0xA8.
            uscita.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            uscita.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            uscita.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            uscita.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            uscita.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

std::string Win1252InUtf8(std::string_view testo) {
    std::string r;
    r.reserve(testo.size() + testo.size() / 4);
    AccodaWin1252InUtf8(testo, r);
    return r;
}

std::string Maiuscole(std::string_view testo) {
    std::string r(testo);
    // The table is indexed by the unsigned byte, so bytes from 0x80 reach its upper entries rather
    // than a negative index.
    for (char& c : r) c = win1252::kMaiuscole[static_cast<unsigned char>(c)];
    return r;
}

}  // namespace quadrix
