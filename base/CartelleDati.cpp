// SPDX-License-Identifier: EUPL-1.2
#include "base/CartelleDati.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace quadrix {

namespace {

namespace fs = std::filesystem;

// Normalising first makes "/usr/bin/../share/quadrix" and "/usr/share/quadrix" one entry; a repeat
// keeps the place where it first arrived.
void Aggiungi(std::vector<fs::path>& cartelle, const fs::path& cartella) {
    const fs::path normale = cartella.lexically_normal();
    if (std::find(cartelle.begin(), cartelle.end(), normale) == cartelle.end())
        cartelle.push_back(normale);
}

}  // namespace

fs::path CartellaProgramma() {
    std::error_code errore;
    const fs::path eseguibile = fs::read_symlink("/proc/self/exe", errore);
    // A failed read or a relative link gives an empty path, which makes CartelleDati leave out the
    // executable's folders.
    if (errore || !eseguibile.is_absolute()) return {};
    return eseguibile.parent_path();
}

std::vector<fs::path> CartelleDati(const fs::path& programma, const char* xdgDataDirs) {
    std::vector<fs::path> cartelle;
    if (programma.is_absolute()) {
        Aggiungi(cartelle, programma);
        Aggiungi(cartelle, programma / "data");
        Aggiungi(cartelle, programma / ".." / "share" / "quadrix");
    }
    // Entries that are not absolute are skipped; a value without an absolute entry
    // counts as empty.
    std::vector<fs::path> condivise;
    for (std::string_view elenco = xdgDataDirs != nullptr ? xdgDataDirs : ""; !elenco.empty();) {
        // find gives npos for the last entry, so fine is clamped to the size; "/a::b:/c" yields
        // "/a", "", "b" and "/c", and only "/a" and "/c" are absolute.
        const std::size_t fine = std::min(elenco.find(':'), elenco.size());
        const fs::path voce{std::string(elenco.substr(0, fine))};
        if (voce.is_absolute()) condivise.push_back(voce);
        // Skips the ":" too, clamped so that the last entry empties the view and ends the loop.
        elenco.remove_prefix(std::min(fine + 1, elenco.size()));
    }
    if (condivise.empty()) condivise = {"/usr/local/share", "/usr/share"};
    for (const fs::path& c : condivise) Aggiungi(cartelle, c / "quadrix");
    return cartelle;
}

std::vector<fs::path> CartelleDati() {
    return CartelleDati(CartellaProgramma(), std::getenv("XDG_DATA_DIRS"));
}

std::optional<fs::path> TrovaFileDati(const std::vector<fs::path>& cartelle,
                                      std::string_view nome) {
    const fs::path file{std::string(nome)};
    // "sub/x.mid" has a parent path and finds nothing.
    if (file.empty() || file.has_parent_path()) return std::nullopt;
    for (const fs::path& cartella : cartelle) {
        if (!cartella.is_absolute()) continue;
        std::error_code errore;
        // Any error from the check counts as not found, and the search goes on to the next folder.
        if (fs::is_regular_file(cartella / file, errore)) return cartella / file;
    }
    return std::nullopt;
}

std::string ElencoCartelle(const std::vector<fs::path>& cartelle) {
    std::string testo;
    for (const fs::path& c : cartelle) {
        if (!testo.empty()) testo += ", ";
        testo += c.string();
    }
    return testo;
}

}  // namespace quadrix
