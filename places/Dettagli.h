// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the Details command shows about a place, as lines of Windows-1252 text, and the
// rules that decide when the command is offered and what it does with the lines the
// details window already holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "places/Record.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

// A place row as the details and notes name it: "NOME (PR)", both trimmed.
std::string NomeEProvincia(const Localita& luogo);

// The history lines of a place row: "INFORMAZIONI:", an empty line, the place as
// "NOME (PR)", then what became of it according to its letter ("O" renamed, moved or
// given another code; "V" changed into a place that changed again; "A" merged into the
// place of `variazione`; "P" merged into the places of `aggregazioni`). A blank or any
// other letter gives no lines. `variazione` is the row's history record (LeggiVariazione);
// it is not read for the letters blank and "P". All values are trimmed, except the names
// of the "P" lines, which keep their 34-character padding.
std::vector<std::string> RigheDettagli(const Localita& luogo, const Variazione& variazione,
                                       const TabellaAggregazioni& aggregazioni);

// One line per aggregation row whose first 41 bytes equal `chiave` (a place row's four
// fields, trimmed as a whole): NuovoNome as stored, " (", NuovaProvincia as stored, ")".
// The scan starts at the aggregation table's IndiceIniziali entry of the key's initial and
// stops at the first row with another initial; a key that does not begin with "A" to "Z"
// gives no lines.
std::vector<std::string> ElencaAggregazioni(const TabellaAggregazioni& aggregazioni,
                                            std::string_view chiave);

// The lines of a check's note about the day of birth, in the style of the history lines:
// "Alla data di nascita:", an empty line and the place then as "NOME (PR)" when it differs
// from the place of today; "ATTENZIONE:", an empty line, "il codice XXXX non era in uso" and
// "alla data di nascita." when the code was in use on none of the birth days. No lines for
// an empty note.
std::vector<std::string> RigheNotaNascita(const NotaNascita& nota, const TabellaLocalita& tabella);

// Whether the Details command is available: the current row's letter is "A", "O", "P" or
// "V", or the last check of a code found errors. A row that does not exist (empty table)
// counts as a blank letter.
bool DettagliDisponibili(const TabellaLocalita& tabella, std::size_t rigaCorrente,
                         bool erroriDecodifica);

// What the Details command does with the window's lines, from the decoding flags.
enum class AzioneDettagli {
    SoloMostra,  // LuogoNoto differs from DettagliDaAggiungere: show what the window holds
    Riscrivi,    // clear the lines, then add the place lines
    Accoda,      // keep the check's report and add the place lines below it, this once:
                 // the caller sets DettagliDaAggiungere to false once the history is read
};
AzioneDettagli DecidiDettagli(bool luogoNoto, bool dettagliDaAggiungere, bool erroriDecodifica);

}  // namespace quadrix
