// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The fields of a person or a code as the engine takes them, and a report on one line:
// shared by the per-row work of a list, the companion's single commands and the window.

#include <array>
#include <string>
#include <string_view>

#include "engine/Calcolo.h"
#include "engine/Decodifica.h"

namespace quadrix {

// A typed text as the window's fields receive it: Windows-1252, in capitals.
std::string TestoCampo(std::string_view utf8);

// A typed code as the code field receives it: TestoCampo, and the display form's three
// separating blanks dropped.
std::string CampoCodice(std::string_view utf8);

// A code typed in its display form ("RSS MRA 80A01 H501U") goes through the code field's
// mask like a pasted one: the three separators drop out. The result is `codice` itself or
// a view of `spazio`.
std::string_view SenzaSeparatori(std::string_view codice,
                                 std::array<char, kLunghezzaCodice>& spazio);

// The first line of a message.
std::string_view PrimaRiga(std::string_view testo);

// The lines of a message or of a decoding's report on one line, as a cell shows them:
// joined by " | ", blank lines left out.
std::string InUnaRiga(std::string_view messaggio);
std::string InUnaRiga(const EsitoDecodifica& e);

// A surname or name of a list or of the companion, where nobody can type it again as the
// window's message would ask: the typographic apostrophes ’ ‘ ´ and the grave accent ` (as
// word processors put them) made the apostrophe ' that the computation drops, and the
// hyphen and the dashes made blanks (AL-HASSAN is AL HASSAN). True when anything changed.
bool SegniComeNelCampo(std::string& win1252);
// One character as SegniComeNelCampo reads it.
constexpr char SegnoComeNelCampo(char c) {
    if (c == '\x91' || c == '\x92' || c == '\xB4' || c == '`') return '\'';
    if (c == '-' || c == '\x96' || c == '\x97') return ' ';
    return c;
}

// The warning of a field read otherwise than written: "cognome letto come AL HASSAN".
std::string AvvisoSegni(std::string_view campo, std::string_view letto);

}  // namespace quadrix
