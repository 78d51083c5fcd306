// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place-of-birth entry as logic without a window: the place field, the province
// field, the drop-down list over the place table and the accepted place. A window
// feeds the text of its place field into Testo, calls these functions, and shows the
// state back (field texts, list rows, list shown and enabled).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "places/IndiceNomi.h"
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
    // The current row is one the place field leads to (by the start of its name or by its
    // key, as CercaLuogo finds it; an empty field leads to row 0), or one the user moved
    // to in the list: only such a row is taken when the list is left. The list then shows
    // it as current; otherwise none.
    bool RigaValida = true;
    // The rows the last search reached through another name of theirs, with that name,
    // for the list to say which: BOLZANO with BOZEN.
    std::vector<std::pair<std::size_t, std::string>> AltriNomi;
};

// Enables and shows the list; it keeps its rows while hidden.
void MostraLista(SelezioneLuogo& s);
// Disables and hides the list.
void NascondiLista(SelezioneLuogo& s);

// The incremental search, run on every change of the place field while it has the focus,
// over Testo's first 255 characters, in this order:
// 1. The first row from the initial's IndiceIniziali entry whose name begins with Testo
//    becomes current and top row; it is accepted, with its province, when Testo is the
//    whole name. A row whose name is exactly Testo less a final blank is passed over, so
//    that "ROMA " moves on to "ROMA ..." names.
// 2. Failing a whole name, the places whose key (places/Chiave.h), or whose other name's
//    key, is the key of Testo or of a reading of its abbreviations ("FORLI", "FORLI'",
//    "BOZEN", "S. GIOVANNI ROTONDO"; not for a Testo that ends with a blank): one place
//    (or several of one stored name, read without abbreviations) is accepted, its first
//    row current; several are all offered: the first current, none accepted. A whole key
//    so comes before the longer names that merely begin with Testo (FORLÌ before
//    FORLIMPOPOLI).
// 3. Failing those, the row of step 1 when there was one, else the first entry, in the
//    order of the keys, whose key begins with a reading of Testo's key ("BOZE" leads to
//    BOLZANO through BOZEN), current and not accepted.
// 4. "A/B" with A a place: B leads to it, whole (accepted) or begun; "A/" alone keeps A.
// The rows reached through another name are in AltriNomi. When nothing matches, the
// current row is no longer valid (RigaValida), Testo loses its last character and the
// search runs again, until a text matches or one character is left; the province field
// and the list rows then keep the values of the last match. An empty Testo empties the
// province field and moves the list to row 0. `calcoloAbilitato` tells
// whether the compute command is enabled (the list is then shown as soon as the search
// runs).
//
// Returns true when Testo as given matched nothing, so the window puts the caret at the
// end of the (possibly shortened) text with nothing selected.
bool CercaLuogo(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                bool calcoloAbilitato);

// The user moved the list's current row to `riga`: it may be taken.
void ScegliRiga(SelezioneLuogo& s, std::size_t riga);

// Accepts the current row: LuogoSelezionato, the row's trimmed name into the place field,
// its province (untrimmed) into the province field. When the place field has the focus
// and its text changes, CercaLuogo runs on the new text before the province is read, so
// a name shared by several places makes the first of them current again. With an empty
// table, or a current row that is not valid (RigaValida), there is no row to accept and
// nothing changes. The caller then updates the Details command (DettagliDisponibili).
void AccettaRigaCorrente(const TabellaLocalita& tabella, const IndiceNomi& nomi, SelezioneLuogo& s,
                         bool campoHaFuoco, bool calcoloAbilitato);

}  // namespace quadrix
