// SPDX-License-Identifier: EUPL-1.2
#include "base/Utf8.h"

#include <cstring>

namespace quadrix::utf8 {

// The state of an open sequence outlives the call, so a character split between pieces still
// checks: "\xC3" then "\xA9" is valid.
bool Validatore::Aggiungi(std::string_view testo) {
    const auto* d = reinterpret_cast<const unsigned char*>(testo.data());
    const std::size_t n = testo.size();
    std::size_t i = 0;
    while (m_valido && i < n) {
        if (m_seguenti > 0) {
            const unsigned char b = d[i++];
            if (b < m_minimo || b > m_massimo) return m_valido = false;
            // Only the first continuation byte has the lead's own range; the later ones take
            // 80-BF.
            m_minimo = 0x80, m_massimo = 0xBF;
            --m_seguenti;
            continue;
        }
        // Plain ASCII, 32 and then eight bytes at a time.
        while (i + 32 <= n) {
            std::uint64_t a, b, c, e;
            std::memcpy(&a, d + i, 8);
            std::memcpy(&b, d + i + 8, 8);
            std::memcpy(&c, d + i + 16, 8);
            std::memcpy(&e, d + i + 24, 8);
            // One OR over the four words finds any byte with its high bit set; the byte loop below
            // then finds which byte it is.
            if (((a | b | c | e) & 0x8080808080808080u) != 0) break;
            i += 32;
        }
        while (i + 8 <= n) {
            std::uint64_t otto;
            std::memcpy(&otto, d + i, 8);
            if ((otto & 0x8080808080808080u) != 0) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = d[i++];
        if (b < 0x80) continue;
        const Inizio inizio = InizioDi(b);
        // 80-C1 and F5-FF start no character.
        if (!inizio.Valido) return m_valido = false;
        m_seguenti = inizio.Seguenti;
        m_minimo = inizio.Minimo, m_massimo = inizio.Massimo;
    }
    return m_valido;
}

bool Valido(std::string_view testo) {
    Validatore v;
    // A text that ends inside a sequence, such as "\xE2\x82", is refused here even though Aggiungi
    // returned true.
    return v.Aggiungi(testo) && v.Valido();
}

}  // namespace quadrix::utf8
