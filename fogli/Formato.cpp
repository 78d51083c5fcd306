// SPDX-License-Identifier: EUPL-1.2
#include "fogli/Formato.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ErroriSistema.h"
#include "fogli/zip/ArchivioZip.h"

namespace quadrix::fogli {

namespace {

// The eight bytes RiconosciFormato compares with the file's start to hand it to FileOle.
constexpr std::array<unsigned char, 8> kFirmaOle = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Prefixes the message with the path and throws ErroreFoglio.
[[noreturn]] void Errore(const std::filesystem::path& percorso, std::string_view testo) {
    throw ErroreFoglio(percorso.string() + ": " + std::string(testo));
}

// What an OLE compound file holds, from the names in its directory.
enum class ContenutoOle { Sconosciuto, Xls, Cifrato, Danneggiato };

// Reads the directory of a compound file (its header, the FAT sectors the header and the
// DIFAT chain list, and the directory's sector chain), bounded by the file's size so that
// a damaged or hostile file ends the walk rather than looping or reading past its end.
class FileOle {
public:
    // Measures the file once. A failing tellg gives size 0, which makes every later Leggi return
    // false.
    explicit FileOle(std::ifstream& file) : file_(file) {
        file_.seekg(0, std::ios::end);
        dimensione_ = static_cast<std::uint64_t>(std::max<std::streamoff>(file_.tellg(), 0));
    }

    ContenutoOle Esamina() {
        std::array<unsigned char, 512> testa{};
        // A file shorter than 512 bytes has no full header and counts as damaged.
        if (!Leggi(0, testa.data(), testa.size())) return ContenutoOle::Danneggiato;
        const unsigned spostamento = U16(testa.data() + 0x1E);
        // Only shifts 9 and 12 are accepted, so settore_ is 512 or 4096 bytes.
        if (U16(testa.data() + 0x1C) != 0xFFFE || (spostamento != 9 && spostamento != 12))
            return ContenutoOle::Danneggiato;
        settore_ = std::uint32_t{1} << spostamento;
        // A 1,048,576-byte file with 512-byte sectors gives 2048. This bounds both chain walks.
        settori_ = dimensione_ / settore_;  // sectors after the header, at most
        // The header's 109 FAT sector numbers from offset 0x4C; difat_[k] is the sector holding
        // the k-th slice of the FAT.
        for (unsigned i = 0; i < 109; ++i) difat_.push_back(U32(testa.data() + 0x4C + 4 * i));
        std::uint32_t difat = U32(testa.data() + 0x44);
        // The DIFAT chain: each sector lists FAT sectors and ends with the next one.
        std::vector<unsigned char> buf(settore_);
        // Each DIFAT sector adds settore_/4 − 1 entries (127 for 512 bytes). The step count ends a
        // chain that loops.
        for (std::uint64_t passi = 0; difat < kUltimo && passi <= settori_; ++passi) {
            if (!LeggiSettore(difat, buf.data())) return ContenutoOle::Danneggiato;
            for (std::uint32_t i = 0; i + 1 < settore_ / 4; ++i)
                difat_.push_back(U32(buf.data() + 4 * i));
            difat = U32(buf.data() + settore_ - 4);
        }
        bool xls = false, pacchetto = false, info = false;
        std::uint32_t s = U32(testa.data() + 0x30);
        // A chain that loops or leaves the file ends the walk: what was seen decides.
        bool danneggiato = false;
        // The directory chain starts at the sector number at 0x30 and follows Fat until a value at
        // or above kUltimo.
        for (std::uint64_t passi = 0; s < kUltimo; ++passi) {
            if (passi > settori_ || !LeggiSettore(s, buf.data())) {
                danneggiato = true;
                break;
            }
            // Entries are 128 bytes each, so a 512-byte sector holds four.
            for (std::uint32_t e = 0; e + 128 <= settore_; e += 128) {
                const unsigned char* voce = buf.data() + e;
                const unsigned tipo = voce[0x42];
                if (tipo != 1 && tipo != 2) continue;  // storages and streams
                const std::string nome = Nome(voce);
                if (nome == "Workbook" || nome == "Book") xls = true;
                if (nome == "EncryptedPackage") pacchetto = true;
                if (nome == "EncryptionInfo") info = true;
            }
            const auto prossimo = Fat(s);
            if (!prossimo) {
                danneggiato = true;
                break;
            }
            s = *prossimo;
        }
        // Encryption names win over a workbook name, so a protected file gets the password
        // message.
        if (pacchetto || info) return ContenutoOle::Cifrato;
        if (xls) return ContenutoOle::Xls;
        // A broken chain without any known name is damaged; an intact one is some other Office
        // document.
        return danneggiato ? ContenutoOle::Danneggiato : ContenutoOle::Sconosciuto;
    }

private:
    static constexpr std::uint32_t kUltimo = 0xFFFFFFFA;  // above: end of chain, free, ...

    static unsigned U16(const unsigned char* p) {
        return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
    }
    static std::uint32_t U32(const unsigned char* p) {
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }

    // A directory entry's name, UTF-16LE, kept when it is ASCII.
    static std::string Nome(const unsigned char* voce) {
        // The name's length in bytes is at 0x40, capped at 64 so reading stays in the entry.
        // Reading stops at the first zero character.
        const unsigned byte = std::min(U16(voce + 0x40), 64u);
        std::string nome;
        for (unsigned i = 0; i + 1 < byte; i += 2) {
            const unsigned c = U16(voce + i);
            if (c == 0) break;
            nome.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return nome;
    }

    bool Leggi(std::uint64_t pos, unsigned char* buf, std::size_t n) {
        // Written as n > dimensione_ - pos so that pos + n cannot overflow. A range past the end
        // gives false.
        if (pos > dimensione_ || n > dimensione_ - pos) return false;
        // clear() drops eof or fail left by an earlier read, so seekg and read work again.
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(pos));
        file_.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        return file_.gcount() == static_cast<std::streamsize>(n);
    }

    bool LeggiSettore(std::uint32_t s, unsigned char* buf) {
        // The header fills the first sector-sized slot, so sector s starts at (s+1)*settore_: s=0
        // with 512-byte sectors is at byte 512.
        return Leggi((std::uint64_t{s} + 1) * settore_, buf, settore_);
    }

    // The next sector of a chain.
    std::optional<std::uint32_t> Fat(std::uint32_t s) {
        const std::uint32_t perSettore = settore_ / 4;
        // With 512-byte sectors each FAT sector holds 128 entries, so s=300 is entry 44 of FAT
        // sector difat_[2].
        const std::uint32_t k = s / perSettore;
        // A sector past the known FAT, a FAT sector number at or above kUltimo, or a read beyond
        // the file gives nullopt. Esamina counts that as damage.
        if (k >= difat_.size()) return std::nullopt;
        unsigned char b[4];
        if (difat_[k] >= kUltimo ||
            !Leggi((std::uint64_t{difat_[k]} + 1) * settore_ + 4 * (s % perSettore), b, 4))
            return std::nullopt;
        return U32(b);
    }

    std::ifstream& file_;
    std::uint64_t dimensione_ = 0;
    std::uint32_t settore_ = 512;
    std::uint64_t settori_ = 0;
    std::vector<std::uint32_t> difat_;
};

constexpr std::string_view kMimeOds = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kMimeOdsModello =
    "application/vnd.oasis.opendocument.spreadsheet-template";

bool NominaCartella(std::string_view tipi) {
    for (std::string_view tipo :
         {"spreadsheetml.sheet.main+xml", "ms-excel.sheet.macroEnabled.main+xml",
          "spreadsheetml.template.main+xml", "ms-excel.template.macroEnabled.main+xml"})
        if (tipi.find(tipo) != std::string_view::npos) return true;
    return false;
}

FormatoFoglio RiconosciZip(const std::filesystem::path& percorso) {
    const ArchivioZip archivio(percorso);
    if (auto mime = LeggiVoce(archivio, "mimetype", 4096)) {
        std::string_view m = *mime;
        // Trailing CR, LF and spaces are trimmed, so a mimetype entry ending in a line break still
        // matches.
        while (!m.empty() && (m.back() == '\n' || m.back() == '\r' || m.back() == ' '))
            m.remove_suffix(1);
        // ODS is tested first, so a package that would match both is read as Ods.
        if (m == kMimeOds || m == kMimeOdsModello) return FormatoFoglio::Ods;
    }
    // 16 << 20 is 16,777,216, the limit passed for the content types entry.
    if (auto tipi = LeggiVoce(archivio, "[Content_Types].xml", std::size_t{16} << 20))
        if (NominaCartella(*tipi)) return FormatoFoglio::Xlsx;
    // Neither test matched: the archive is reported as a ZIP that is no spreadsheet.
    archivio.Errore(
        "il file è un archivio ZIP ma non un foglio di calcolo .xlsx o .ods: salvarlo come "
        ".xlsx, .ods o .csv");
}

}  // namespace

FormatoFoglio RiconosciFormato(const std::filesystem::path& percorso) {
    std::ifstream file(percorso, std::ios::binary);
    if (!file)
        Errore(percorso, std::string("impossibile aprire il file (") + TestoErrore(errno) + ")");
    std::array<unsigned char, 8> inizio{};
    file.read(reinterpret_cast<char*>(inizio.data()), inizio.size());
    const auto n = static_cast<std::size_t>(file.gcount());
    // Fewer than 8 bytes read skips the OLE test; an empty file passes neither test and becomes
    // Csv.
    if (n == inizio.size() && inizio == kFirmaOle) {
        // The three known kinds throw; Sconosciuto only breaks to the generic OLE message below.
        switch (FileOle(file).Esamina()) {
            case ContenutoOle::Xls:
                Errore(percorso,
                       "il file è un foglio .xls del vecchio formato: salvarlo come .xlsx, "
                       ".ods o .csv");
            case ContenutoOle::Cifrato:
                Errore(percorso,
                       "il file è un foglio protetto da password: salvarlo senza password "
                       "come .xlsx, .ods o .csv");
            case ContenutoOle::Danneggiato:
                Errore(percorso,
                       "il file è un documento Office del vecchio formato (OLE) danneggiato: "
                       "salvarlo come .xlsx, .ods o .csv");
            case ContenutoOle::Sconosciuto:
                break;
        }
        Errore(percorso,
               "il file è un documento Office del vecchio formato (OLE), non un foglio di "
               "calcolo: salvarlo come .xlsx, .ods o .csv");
    }
    // "PK" followed by 3,4 or by 5,6: the two ZIP starts accepted here.
    if (n >= 4 && inizio[0] == 'P' && inizio[1] == 'K' &&
        ((inizio[2] == 3 && inizio[3] == 4) || (inizio[2] == 5 && inizio[3] == 6)))
        return RiconosciZip(percorso);
    // Anything else, binary content included, is taken as CSV without further checks.
    return FormatoFoglio::Csv;
}

}  // namespace quadrix::fogli
