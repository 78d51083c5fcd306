// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place-of-birth entry as logic without a window: the place field, the province
// field, the drop-down list over the place table and the accepted place. A window
// feeds the text of its place field into Testo, calls these functions, and shows the
// state back (field texts, list rows, list shown and enabled).

#include <cstddef>
#include <string>

#include "places/Tabelle.h"

namespace quadrix {

struct SelezioneLuogo {
    std::string Testo;             // the place field (capitals, Windows-1252)
    std::string Provincia;         // the province field
    std::size_t RigaCorrente = 0;  // current row of the list, a row of TabellaLocalita
    std::size_t RigaInCima = 0;    // first row shown by the list
    // The place field holds the name of the current row as an accepted place.
    bool LuogoSelezionato = false;
    bool ListaAbilitata = false;
    bool ListaVisibile = false;  // the list and its frame are shown
};

// Enables and shows the list; it keeps its rows while hidden.
void MostraLista(SelezioneLuogo& s);
// Disables and hides the list.
void NascondiLista(SelezioneLuogo& s);

// The incremental search, run on every change of the place field while it has the focus.
// Finds the first row from the initial's IndiceIniziali entry whose name begins with
// Testo (its first 255 characters) and makes it current and top row; accepts it, with
// its province, when Testo is the whole name; passes over a row whose name is exactly
// Testo less a final blank, so that "ROMA " moves on to "ROMA ..." names. When nothing
// matches, Testo loses its last character and the search runs again, until a text
// matches or one character is left; the province field and the list rows then keep the
// values of the last match. An empty Testo empties the province field and moves the
// list to row 0. `calcoloAbilitato` tells whether the compute command is enabled (the
// list is then shown as soon as the search runs).
//
// Returns true when Testo as given matched nothing, so the window puts the caret at the
// end of the (possibly shortened) text with nothing selected.
bool CercaLuogo(const TabellaLocalita& tabella, SelezioneLuogo& s, bool calcoloAbilitato);

// Accepts the current row: LuogoSelezionato, the row's trimmed name into the place field,
// its province (untrimmed) into the province field. When the place field has the focus
// and its text changes, CercaLuogo runs on the new text before the province is read, so
// a name shared by several places makes the first of them current again. With an empty
// table there is no row to accept and nothing changes. The caller then updates the
// Details command (DettagliDisponibili).
void AccettaRigaCorrente(const TabellaLocalita& tabella, SelezioneLuogo& s, bool campoHaFuoco,
                         bool calcoloAbilitato);

}  // namespace quadrix
