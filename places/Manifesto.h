// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The manifest of the place files: a short text beside them (formato::kFileManifesto)
// with each file's size and CRC-32, written with the files by the place writer and
// checked by the loaders, so that a damaged or truncated file is refused instead of
// giving answers. FORMATO.md beside this file describes the text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix {

// What the manifest says of one data file.
struct VoceManifesto {
    std::string File;        // one of the names formato::kFile*
    std::uint64_t Byte = 0;  // its size
    std::uint32_t Crc = 0;   // the CRC-32 of all its bytes (Crc32)

    bool operator==(const VoceManifesto&) const = default;
};

struct Manifesto {
    std::vector<VoceManifesto> Voci;  // in the order of the text

    // The entry of `file` (a bare file name), nothing when the manifest does not name it.
    const VoceManifesto* Voce(std::string_view file) const;
};

// zlib's CRC-32 (the one of gzip, PNG and zip) of `dati`, continued from `crc`: the CRC of
// a whole is the CRC of its pieces fed in order, starting from 0.
std::uint32_t Crc32(std::string_view dati, std::uint32_t crc = 0) noexcept;

// The text of a manifest: a comment line, then one line "NAME BYTES CRC" per entry, in
// the order given, the CRC as 8 lower-case hexadecimal digits; LF line ends.
std::string TestoManifesto(std::span<const VoceManifesto> voci);

// Reads a manifest text. Lines end with LF (a CR before it is dropped); a line that begins
// with '#' and an empty line are skipped; every other line is a file name, its size in
// decimal and its CRC-32 in 8 hexadecimal digits, separated by blanks or tabs. The names
// are those of the five place files, each at most once; the place, aggregation and history
// files must be named (the validity and alias files are optional, as the files themselves
// are).
// Nothing when the text breaks these rules; then `difetto`, when given, says where and
// what, in Italian, plain ASCII ("riga 3: CRC-32 non valido").
std::optional<Manifesto> LeggiManifesto(std::string_view testo, std::string* difetto = nullptr);

}  // namespace quadrix
