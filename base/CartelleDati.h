// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Where the programs find their data files (the place files, the help file, the tune).
// They are looked for in these folders, in this order:
//
//   1. the folder of the running executable, then its data/ subfolder: the build
//      folder (build/bin/data) and a program copied with its data keep working;
//   2. ../share/quadrix relative to the executable: an installed tree, whatever its
//      prefix (/usr/bin/quadrix finds /usr/share/quadrix);
//   3. every folder of $XDG_DATA_DIRS followed by quadrix/; when the variable is unset
//      or empty, /usr/local/share and /usr/share, as the XDG base directory rules say.
//
// The working folder is never searched: entries of $XDG_DATA_DIRS that are not
// absolute are skipped (a value with no absolute entry counts as empty), and an
// executable whose path cannot be read gives no folder. So the list is never empty
// and holds only absolute folders.
// Nothing here needs a window toolkit; both programs use it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix {

// The folder of the running executable (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path CartellaProgramma();

// The folders to search, in the order above and without repeats, for an executable
// in `programma` (empty: unknown, the first two groups are left out) and the value of
// $XDG_DATA_DIRS (null: unset).
std::vector<std::filesystem::path> CartelleDati(const std::filesystem::path& programma,
                                                const char* xdgDataDirs);

// The same for the running program and its environment.
std::vector<std::filesystem::path> CartelleDati();

// The first of `cartelle` that holds a regular file `nome` (a file name without a
// folder), with that name appended; nothing when none does.
std::optional<std::filesystem::path> TrovaFileDati(
    const std::vector<std::filesystem::path>& cartelle, std::string_view nome);

// The folders for a message: "a, b, c".
std::string ElencoCartelle(const std::vector<std::filesystem::path>& cartelle);

}  // namespace quadrix
