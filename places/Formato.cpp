// SPDX-License-Identifier: EUPL-1.2
#include "places/Formato.h"

#include <algorithm>

namespace quadrix {

namespace {

// Both directions share this loop. It works on unsigned bytes and truncates each result to 8 bits,
// so the arithmetic wraps modulo 256. Example: a stored byte of 5 with an amount of 16 unscrambles
// to 245.
template <typename Op>
void Applica(std::span<char> record, formato::Formato f, Op op) noexcept {
    const auto quantita = formato::Quantita(f);
    // Bounded by the shorter of record and amounts: a short record is touched only within its
    // length, and bytes past L are left unchanged.
    const std::size_t n = std::min(record.size(), quantita.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(record[i]);
        record[i] = static_cast<char>(static_cast<unsigned char>(op(b, quantita[i])));
    }
}

}  // namespace

void DecifraRecord(std::span<char> record, formato::Formato f) noexcept {
    Applica(record, f, [](unsigned b, unsigned q) { return b - q; });
}

void CifraRecord(std::span<char> record, formato::Formato f) noexcept {
    Applica(record, f, [](unsigned b, unsigned q) { return b + q; });
}

}  // namespace quadrix
