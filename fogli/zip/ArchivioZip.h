// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A workbook's ZIP package, read through libzip, and one of its entries read as a stream
// with the bounds that keep a hostile package harmless: no entry over 2 GiB once
// inflated (a full sheet of our own results, text cells typed as pandas wants them, may
// pass 1 GiB), no entry that inflates more than 100 times its compressed size, and the sizes
// the directory declares checked against the bytes that really come out. Every failure
// is an ErroreFoglio whose message starts with the file's name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fogli/Foglio.h"

struct zip;
struct zip_file;

namespace quadrix::fogli {

// The bounds on one inflated entry.
inline constexpr std::uint64_t kMassimoVoce = std::uint64_t{1} << 31;  // 2 GiB
inline constexpr std::uint64_t kMassimoRapporto = 100;
// Entries smaller than this inflated are not held to the ratio: they cannot hurt, and
// small parts of nothing but markup (styles, empty sheets) compress beyond it.
inline constexpr std::uint64_t kMinimoPerRapporto = std::uint64_t{1} << 20;

class ArchivioZip {
public:
    // Opens the package at `percorso`; a file that is no ZIP or a damaged one raises.
    explicit ArchivioZip(const std::filesystem::path& percorso);
    // The same over bytes in memory, which must outlive the object; `nome` names them
    // in messages.
    ArchivioZip(std::span<const unsigned char> dati, std::string nome);
    ~ArchivioZip();
    ArchivioZip(const ArchivioZip&) = delete;
    ArchivioZip& operator=(const ArchivioZip&) = delete;

    // The index of the entry named `nome` (exactly, else without regard to case).
    std::optional<std::uint64_t> Indice(std::string_view nome) const;
    // The name of the file, for messages.
    const std::string& Nome() const { return m_nome; }
    // "NOME: testo", the form of every message about this file.
    [[noreturn]] void Errore(std::string_view testo) const;

    zip* Handle() const { return m_zip; }

private:
    zip* m_zip = nullptr;
    std::string m_nome;
};

// One entry, inflated as it is read. libzip hands out its compressed bytes; ISA-L's igzip
// inflates them (about twice as fast as zlib on a sheet) and the CRC-32 of what comes out
// is checked at the end against the directory's.
class VoceZip {
public:
    // Opens the entry `nome`; raises when it is missing (unless `facoltativa`, when
    // Aperta() is false instead) or its declared sizes break the bounds.
    VoceZip(const ArchivioZip& archivio, std::string nome, bool facoltativa = false);
    ~VoceZip();
    VoceZip(const VoceZip&) = delete;
    VoceZip& operator=(const VoceZip&) = delete;

    bool Aperta() const { return m_file != nullptr; }
    // Up to `n` bytes into `buf`; 0 at the end. Raises on a damaged or lying entry.
    std::size_t Leggi(void* buf, std::size_t n);
    // Bytes given so far, and the inflated size the directory declares.
    std::uint64_t Letti() const { return m_letti; }
    std::uint64_t Dimensione() const { return m_dimensione; }
    const std::string& Nome() const { return m_nome; }
    const ArchivioZip& Archivio() const { return m_archivio; }

private:
    struct Inflate;
    [[noreturn]] void Errore(std::string_view testo) const;
    // Up to `n` compressed bytes into `buf`; 0 at their end.
    std::size_t LeggiCompressi(void* buf, std::size_t n);
    std::size_t Inflaziona(void* buf, std::size_t n);

    const ArchivioZip& m_archivio;
    std::string m_nome;
    zip_file* m_file = nullptr;
    std::unique_ptr<Inflate> m_inflate;  // none for a stored entry
    std::uint64_t m_dimensione = 0;
    std::uint64_t m_compressa = 0;
    std::uint64_t m_letti = 0;
    std::uint32_t m_crc = 0;
    std::optional<std::uint32_t> m_crcAtteso;
};

// A whole small entry (at most `massimo` bytes) as text; nullopt when it is missing.
std::optional<std::string> LeggiVoce(const ArchivioZip& archivio, const std::string& nome,
                                     std::size_t massimo);

}  // namespace quadrix::fogli
