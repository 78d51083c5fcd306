// SPDX-License-Identifier: EUPL-1.2
#pragma once
// How results are written as CSV, decided in one place for every writer of results: the
// companion's CSV batch, the run over a list and the list window's save.

#include <string_view>

namespace quadrix::fogli {

struct DialettoCsv {
    char separatore = ',';
    std::string_view fineRiga = "\n";
    bool bom = false;  // a UTF-8 byte-order mark first
    bool utf8 = true;  // the text in UTF-8; false: in Windows-1252

    bool operator==(const DialettoCsv&) const = default;
};

// The results of a workbook (XLSX, ODS), which has no separator, encoding or line end of
// its own: a comma, LF, UTF-8 without byte-order mark.
inline constexpr DialettoCsv kDialettoFogli{};

// The results of a CSV list keep its separator, encoding and byte-order mark, and end
// their lines with CR LF when the list's header line ends with CR LF or a lone CR (LF
// otherwise, a header without a line end included), so that they open in the same
// spreadsheet as the list with its accents intact.
constexpr DialettoCsv DialettoDiCsv(char separatore, bool bom, bool utf8,
                                    std::string_view fineIntestazione) {
    return {separatore, fineIntestazione.starts_with('\r') ? "\r\n" : "\n", bom, utf8};
}

}  // namespace quadrix::fogli
