// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What kind of list a file is, told by its content and never by its name.

#include <filesystem>

#include "fogli/Foglio.h"

namespace quadrix::fogli {

// Xlsx for a ZIP package whose [Content_Types].xml names a workbook (plain, with macros,
// or a template); Ods for a ZIP whose `mimetype` entry is that of an OpenDocument
// spreadsheet (or its template); Csv for anything else. Raises ErroreFoglio, saying what
// the file is and what to do, for an OLE compound file (a legacy .xls workbook, a
// password-protected workbook, or another old Office document), for a ZIP that is no
// spreadsheet or is damaged, and for a file that cannot be read.
FormatoFoglio RiconosciFormato(const std::filesystem::path& percorso);

}  // namespace quadrix::fogli
