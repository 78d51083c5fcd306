// SPDX-License-Identifier: EUPL-1.2
#include "places/Manifesto.h"

#include <zlib.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "places/Formato.h"

namespace quadrix {

namespace {

// A line naming any other file is refused as "file sconosciuto".
constexpr std::array<std::string_view, 5> kFileNoti = {
    formato::kFileLocalita, formato::kFileAggregazioni, formato::kFileVariazioni,
    formato::kFileValidita, formato::kFileAlias};
// The files every manifest names; the validity and alias files may be missing.
constexpr std::array<std::string_view, 3> kFileObbligatori = {
    formato::kFileLocalita, formato::kFileAggregazioni, formato::kFileVariazioni};

// Only digits pass, plus the letters a-f in either case when `esadecimali` is set, so a sign, a
// blank or a prefix fails before the number is read; an empty field fails too.
bool Cifre(std::string_view s, bool esadecimali) {
    for (char c : s) {
        const bool cifra = c >= '0' && c <= '9';
        const bool lettera = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!cifra && !(esadecimali && lettera)) return false;
    }
    return !s.empty();
}

// Whether the whole of `s` is a number in `base` that fits `n` (set then).
template <typename N>
bool Numero(std::string_view s, N& n, int base) {
    // Both a value too large for N (errc::result_out_of_range) and trailing bytes fail: "12x"
    // stops at 'x', short of the end.
    const auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), n, base);
    return errore == std::errc() && fine == s.data() + s.size();
}

// The fields of a line, between runs of blanks and tabs.
std::vector<std::string_view> Campi(std::string_view riga) {
    std::vector<std::string_view> campi;
    std::size_t i = 0;
    // Runs of blanks and tabs at either end or between fields make no empty fields: " a \t b "
    // gives "a" and "b".
    while (i < riga.size()) {
        while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t')) ++i;
        const std::size_t inizio = i;
        while (i < riga.size() && riga[i] != ' ' && riga[i] != '\t') ++i;
        if (i > inizio) campi.push_back(riga.substr(inizio, i - inizio));
    }
    return campi;
}

}  // namespace

// The first entry with an equal name wins; LeggiManifesto refuses repeats, so a manifest it reads
// has at most one.
const VoceManifesto* Manifesto::Voce(std::string_view file) const {
    for (const VoceManifesto& v : Voci)
        if (v.File == file) return &v;
    return nullptr;
}

std::uint32_t Crc32(std::string_view dati, std::uint32_t crc) noexcept {
    // Calls can be chained: Crc32(b, Crc32(a)) equals the CRC of a followed by b.
    return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(dati.data()),
                                              static_cast<z_size_t>(dati.size())));
}

std::string TestoManifesto(std::span<const VoceManifesto> voci) {
    std::string testo = "# file dei luoghi: nome, byte, CRC-32\n";
    for (const VoceManifesto& v : voci) {
        char crc[9];
        // The buffer holds 8 digits and the terminator; %08x pads 0x1a to "0000001a", the fixed
        // width LeggiManifesto demands.
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(v.Crc));
        testo.append(v.File).append(" ").append(std::to_string(v.Byte)).append(" ");
        testo.append(crc).append("\n");
    }
    return testo;
}

std::optional<Manifesto> LeggiManifesto(std::string_view testo, std::string* difetto) {
    Manifesto m;
    const auto rifiuta = [&](std::size_t riga, const std::string& motivo) {
        if (difetto) *difetto = riga > 0 ? "riga " + std::to_string(riga) + ": " + motivo : motivo;
        return std::nullopt;
    };
    std::size_t numero = 0;
    while (!testo.empty()) {
        ++numero;
        const std::size_t fine = testo.find('\n');
        std::string_view riga = testo.substr(0, fine);
        // A last line with no LF runs to the end of the text, and removing all of it ends the
        // loop.
        testo.remove_prefix(fine == std::string_view::npos ? testo.size() : fine + 1);
        if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
        if (riga.empty() || riga.front() == '#') continue;

        const auto campi = Campi(riga);
        // Exactly three fields: text after the CRC is refused as well.
        if (campi.size() != 3) return rifiuta(numero, "attesi nome, byte e CRC-32");
        VoceManifesto v;
        bool noto = false;
        for (std::string_view nome : kFileNoti) noto = noto || campi[0] == nome;
        if (!noto) return rifiuta(numero, "file sconosciuto");
        // The repeat check runs against the entries read so far, before this one is added.
        if (m.Voce(campi[0])) return rifiuta(numero, "file ripetuto");
        v.File = campi[0];
        if (!Cifre(campi[1], false) || !Numero(campi[1], v.Byte, 10))
            return rifiuta(numero, "byte non validi");
        // The width is checked on its own: "1a" is a valid number but is refused.
        if (campi[2].size() != 8 || !Cifre(campi[2], true) || !Numero(campi[2], v.Crc, 16))
            return rifiuta(numero, "CRC-32 non valido");
        m.Voci.push_back(std::move(v));
    }
    // The required files are checked only after the last line, as they may be named in any order.
    for (std::string_view nome : kFileObbligatori)
        if (!m.Voce(nome)) return rifiuta(0, "manca " + std::string(nome));
    return m;
}

}  // namespace quadrix
