// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Key sequences for the masked-field tests, written as text: a character is typed,
// a name in braces is a key: {BS} {DEL} {LEFT} {RIGHT} {HOME} {END}, with S- for
// Shift ({S-RIGHT}, {S-HOME}, ...) or C- for Ctrl ({C-LEFT}), {ESC}, and {ALL} for
// selecting all.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix::test {

struct Tasto {
    char carattere = 0;  // typed when `nome` is empty
    std::string nome;
};

inline std::vector<Tasto> LeggiTasti(std::string_view testo) {
    std::vector<Tasto> r;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] != '{') {
            r.push_back({testo[i], {}});
            continue;
        }
        const std::size_t fine = testo.find('}', i);
        if (fine == std::string_view::npos) throw std::invalid_argument("unclosed key name");
        r.push_back({0, std::string(testo.substr(i + 1, fine - i - 1))});
        i = fine;
    }
    return r;
}

}  // namespace quadrix::test
