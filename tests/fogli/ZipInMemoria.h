// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A ZIP package made in memory from its parts, stored uncompressed with their right
// CRC: the fuzz targets wrap the XML they are given in it, so that the mutations reach
// the XML parsers instead of being stopped by the package's checks.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadrix::fogli::prova {

inline std::string ZipInMemoria(const std::vector<std::pair<std::string, std::string>>& parti) {
    std::string zip, centrale;
    const auto u16 = [](std::string& s, unsigned v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8 & 0xFF));
    };
    const auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    for (const auto& [nome, dati] : parti) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(dati.data()), static_cast<uInt>(dati.size())));
        const auto dimensione = static_cast<std::uint32_t>(dati.size());
        const auto posizione = static_cast<std::uint32_t>(zip.size());
        u32(zip, 0x04034b50);
        u16(zip, 20);    // version needed
        u16(zip, 0);     // flags
        u16(zip, 0);     // stored
        u16(zip, 0);     // time
        u16(zip, 0x21);  // date
        u32(zip, crc);
        u32(zip, dimensione);
        u32(zip, dimensione);
        u16(zip, static_cast<unsigned>(nome.size()));
        u16(zip, 0);
        zip += nome;
        zip += dati;
        u32(centrale, 0x02014b50);
        u16(centrale, 20);
        u16(centrale, 20);
        u16(centrale, 0);
        u16(centrale, 0);
        u16(centrale, 0);
        u16(centrale, 0x21);
        u32(centrale, crc);
        u32(centrale, dimensione);
        u32(centrale, dimensione);
        u16(centrale, static_cast<unsigned>(nome.size()));
        u16(centrale, 0);  // extra
        u16(centrale, 0);  // comment
        u16(centrale, 0);  // disk
        u16(centrale, 0);  // internal attributes
        u32(centrale, 0);  // external attributes
        u32(centrale, posizione);
        centrale += nome;
    }
    const auto inizio = static_cast<std::uint32_t>(zip.size());
    zip += centrale;
    u32(zip, 0x06054b50);
    u16(zip, 0);
    u16(zip, 0);
    u16(zip, static_cast<unsigned>(parti.size()));
    u16(zip, static_cast<unsigned>(parti.size()));
    u32(zip, static_cast<std::uint32_t>(centrale.size()));
    u32(zip, inizio);
    u16(zip, 0);
    return zip;
}

// `testo` cut at each "\n--\n" into at most `n` pieces (the missing ones empty).
inline std::vector<std::string> Pezzi(std::string_view testo, std::size_t n) {
    std::vector<std::string> pezzi;
    while (pezzi.size() + 1 < n) {
        const auto p = testo.find("\n--\n");
        if (p == std::string_view::npos) break;
        pezzi.emplace_back(testo.substr(0, p));
        testo.remove_prefix(p + 4);
    }
    pezzi.emplace_back(testo);
    pezzi.resize(n);
    return pezzi;
}

}  // namespace quadrix::fogli::prova
