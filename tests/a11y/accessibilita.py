#!/usr/bin/env python3
# SPDX-License-Identifier: EUPL-1.2
"""Reads the running program through AT-SPI, as a screen reader does, while driving it
by keyboard only (xdotool, on the display of DISPLAY).

Run by scripts/a11y-test.sh, which starts the display, the buses and the program, and
passes the program's process id and a small list file:
accessibilita.py --pid PID [--elenco FILE] [--albero] [--tutto]
(scripts/a11y-test.sh BUILD-DIR --albero passes them on). With --elenco the list is
opened last, by Ctrl+O and the open dialog, and its window read.

Each check has a name; a failing check prints the objects at fault as role, name and
path (the child indexes from the application down). The checks that the windows do
not pass yet are listed in ATTESI_FALLIMENTI: they print "expected failure (not yet
accessible)" and do not fail the run, but one of them that passes fails it, so that
the list shrinks as the windows get there. Exit status 0 when every other check
passes, 1 otherwise.
"""

import argparse
import os
import re
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The checks that fail on today's windows: none. A name goes here only with the reason
# a check cannot pass yet; remove it as soon as it passes.
ATTESI_FALLIMENTI: set[str] = set()

CODICE = "RSSMRA80A01H501U"
CODICE_ERRATO = "RSSMRA80A01H501X"
VERDETTO_VALIDO = "Codice fiscale valido"
VERDETTO_NON_VALIDO = "Codice Fiscale non valido !!"
NOME_TESSERA = "tessera del codice fiscale"
MASSIMO_OGGETTI = 2000
# The list scripts/a11y-test.sh writes: a valid code, a wrong one, a valid one with a note.
RIEPILOGO_ELENCO = "3 righe: 1 valida, 1 non valida, 1 con avvisi"

R = Atspi.Role
# Roles a user operates: each needs a name of its own.
INTERATTIVI = {
    R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.MENU_ITEM,
    R.CHECK_MENU_ITEM, R.RADIO_MENU_ITEM, R.MENU, R.TEXT, R.ENTRY, R.PASSWORD_TEXT,
    R.LIST, R.LIST_BOX, R.TABLE, R.TREE_TABLE, R.TREE, R.LINK, R.COMBO_BOX,
    R.SPIN_BUTTON, R.SLIDER, R.PAGE_TAB,
}
# Containers of cells: their children are not walked one by one but counted.
CONTENITORI = {R.TABLE, R.TREE_TABLE, R.TREE, R.LIST, R.LIST_BOX}
S = Atspi.StateType

ATTESA = 8.0  # seconds: the longest wait for anything the program does


class Guasto(Exception):
    """The harness cannot go on (program gone, window never opened)."""


# --- Reading the tree -------------------------------------------------------------------


class Nodo:
    def __init__(self, ogg, percorso):
        self.ogg = ogg
        self.percorso = percorso
        self.ruolo = ogg.get_role()
        self.nome = ogg.get_name() or ""
        self.stati = ogg.get_state_set()
        self.figli = ogg.get_child_count()

    def ha(self, stato):
        return self.stati.contains(stato)

    def __str__(self):
        return f"{Atspi.role_get_name(self.ruolo)} {self.nome!r} at {self.percorso}"


def cammina(radice, percorso):
    """Every object under radice (included), depth first; the cells of a table or list
    are not visited. Returns (nodes, total count with the cells)."""
    nodi, totale = [], 0
    pila = [(radice, percorso)]
    while pila:
        ogg, p = pila.pop()
        n = Nodo(ogg, p)
        nodi.append(n)
        totale += 1
        if n.ruolo in CONTENITORI:
            totale += n.figli
            continue
        for i in reversed(range(n.figli)):
            figlio = ogg.get_child_at_index(i)
            if figlio is not None:
                pila.append((figlio, f"{p}/{i}"))
        if totale > 100000:
            break
    return nodi, totale


def contenuto(ogg):
    """The text of an object's text interface ("" without one)."""
    try:
        if "Text" in ogg.get_interfaces():
            return Atspi.Text.get_text(ogg, 0, Atspi.Text.get_character_count(ogg)) or ""
    except GLib.Error:
        pass
    return ""


def testo(ogg):
    """All a screen reader can read from one object: name, description, text."""
    return "\n".join([ogg.get_name() or "", ogg.get_description() or "", contenuto(ogg)])


def celle(n):
    """The cells a list or table exposes: rows times columns for a table (its header
    cells are no cells), its children for a list."""
    if "Table" in n.ogg.get_interfaces():
        return Atspi.Table.get_n_rows(n.ogg) * Atspi.Table.get_n_columns(n.ogg)
    return n.figli


def senza_spazi(s):
    return re.sub(r"\s+", "", s)


def nomi_mancanti(nodi, sotto_menu):
    """The interactive objects a user can reach that have no usable name: empty, with a
    mnemonic '&', or without a letter or digit ("?"). Reachable means visible, or an
    item of the menu bar's menus (closed menus are not visible)."""
    errati = []
    for n in nodi:
        if n.ruolo not in INTERATTIVI:
            continue
        if not (n.ha(S.VISIBLE) or any(n.percorso.startswith(m + "/") for m in sotto_menu)):
            continue
        if not n.nome.strip():
            errati.append(f"{n}: no name")
        elif "&" in n.nome:
            errati.append(f"{n}: '&' in the name")
        elif not re.search(r"\w", n.nome):
            errati.append(f"{n}: no word in the name")
    return errati


def menu_bar(nodi):
    return [n.percorso for n in nodi if n.ruolo == R.MENU_BAR]


# --- The program ------------------------------------------------------------------------


class Programma:
    def __init__(self, pid):
        self.pid = pid
        self.app = None
        self.eventi = []
        self.ascoltatore = Atspi.EventListener.new(self._evento)
        for tipo in ("object:state-changed:focused",
                     "object:property-change:accessible-name",
                     "object:property-change:accessible-description"):
            self.ascoltatore.register(tipo)

    def _evento(self, e):
        dati = e.any_data if isinstance(e.any_data, str) else ""
        self.eventi.append((e.type, e.source, e.detail1, dati))

    def pompa(self):
        ctx = GLib.MainContext.default()
        while ctx.pending():
            ctx.iteration(False)

    def aspetta(self, condizione, secondi=ATTESA):
        """Polls condizione until it returns something true, for at most secondi."""
        fine = time.monotonic() + secondi
        while True:
            self.pompa()
            try:
                r = condizione()
            except GLib.Error:
                r = None
            if r:
                return r
            if time.monotonic() > fine:
                return None
            time.sleep(0.05)

    def trova(self):
        def cerca():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                a = desktop.get_child_at_index(i)
                if a is not None and a.get_process_id() == self.pid and a.get_child_count():
                    return a
            return None

        self.app = self.aspetta(cerca, 15)
        if self.app is None:
            raise Guasto(f"the program (pid {self.pid}) never showed on the accessibility bus")
        # Read every property afresh from the program, never from a cache.
        self.app.set_cache_mask(Atspi.Cache.NONE)

    def finestre(self):
        return [(self.app.get_child_at_index(i), str(i))
                for i in range(self.app.get_child_count())]

    def attiva(self):
        """The active top-level window, as (object, path)."""
        for ogg, p in self.finestre():
            if ogg is not None and ogg.get_state_set().contains(S.ACTIVE):
                return ogg, p
        return None

    def aspetta_finestra(self, diversa_da, cosa):
        r = self.aspetta(lambda: (a := self.attiva()) and a[1] != diversa_da and a)
        if not r:
            raise Guasto(f"{cosa} did not open (no other active window)")
        return r

    def x_finestra(self, titolo):
        """The X window of the program with that title. With no window manager on the
        display, nothing gives the focus back to a window when another one closes:
        xdotool does."""
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                           capture_output=True, text=True, timeout=10)
        for w in r.stdout.split():
            nome = subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                  text=True, timeout=10).stdout.rstrip("\n")
            if nome == titolo:
                return w
        raise Guasto(f"no X window titled {titolo!r}")

    def attiva_principale(self, principale):
        """Gives the focus to the main window and waits until it is active."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.x_principale], check=True,
                       timeout=10)
        if not self.aspetta(lambda: principale[0].get_state_set().contains(S.ACTIVE)):
            raise Guasto("the main window did not become active")

    def fuoco(self, finestra):
        ogg, p = finestra
        nodi, _ = cammina(ogg, p)
        for n in nodi:
            if n.ha(S.FOCUSED):
                return n
        return None

    def tasti(self, *sequenza):
        """Keys as xdotool names them ("Tab", "alt+f"); a list is typed as text."""
        for s in sequenza:
            if isinstance(s, list):
                cmd = ["xdotool", "type", "--delay", "40", "".join(s)]
            else:
                cmd = ["xdotool", "key", "--delay", "40", s]
            subprocess.run(cmd, check=True, timeout=10)
            time.sleep(0.1)
            self.pompa()

    def vivo(self):
        try:
            os.kill(self.pid, 0)
            return True
        except OSError:
            return False


# --- The checks -------------------------------------------------------------------------


class Esiti:
    def __init__(self):
        self.esiti = {}  # name -> list of problems (empty: passed)

    def registra(self, nome, problemi):
        self.esiti[nome] = list(problemi)

    def controlla(self, nome, funzione):
        try:
            problemi = funzione()
        except Guasto as g:
            problemi = [str(g)]
        self.registra(nome, problemi)
        return not problemi

    def rapporto(self, completo=True, tutto=False):
        sconosciuti = ATTESI_FALLIMENTI - set(self.esiti) if completo else set()
        fallito = False
        for nome, problemi in self.esiti.items():
            atteso = nome in ATTESI_FALLIMENTI
            if not problemi and not atteso:
                print(f"ok: {nome}")
            elif not problemi and atteso:
                fallito = True
                print(f"FAIL: {nome} passes now: remove it from ATTESI_FALLIMENTI")
            elif atteso:
                print(f"expected failure (not yet accessible): {nome}: {problemi[0]}"
                      + (f" (and {len(problemi) - 1} more)" if len(problemi) > 1 else ""))
                for p in problemi[1:] if tutto else []:
                    print(f"    {p}")
            else:
                fallito = True
                print(f"FAIL: {nome}")
                for p in problemi:
                    print(f"    {p}")
        for nome in sorted(sconosciuti):
            fallito = True
            print(f"FAIL: ATTESI_FALLIMENTI names {nome!r}, which is no check that ran")
        return not fallito


def leggibile(prog, finestra, cercato, spazi=False):
    """Where cercato can be read: from the card (the showing object named as the card)
    or from the focused object. Returns (found, card node or None, focused node)."""
    nodi, _ = cammina(*finestra)
    tessera = next((n for n in nodi if NOME_TESSERA in n.nome.casefold() and n.ha(S.SHOWING)),
                   None)
    fuoco = prog.fuoco(finestra)
    norm = senza_spazi if spazi else (lambda s: s)
    for n in (tessera, fuoco):
        if n is not None and norm(cercato) in norm(testo(n.ogg)):
            return True, tessera, fuoco
    return False, tessera, fuoco


def problemi_lettura(prog, finestra, cercato, spazi=False):
    trovato = prog.aspetta(lambda: leggibile(prog, finestra, cercato, spazi)[0], 2.0)
    if trovato:
        return []
    _, tessera, fuoco = leggibile(prog, finestra, cercato, spazi)
    nodi, _ = cammina(*finestra)
    norm = senza_spazi if spazi else (lambda s: s)
    altrove = [str(n) + ("" if n.ha(S.SHOWING) else " (not showing)")
               for n in nodi if norm(cercato) in norm(testo(n.ogg))]
    return [f"{cercato!r} is neither on the card nor on the focused object",
            f"card: {tessera or 'no showing object named ' + repr(NOME_TESSERA)}",
            f"focused: {fuoco}",
            f"the text is only in: {', '.join(altrove) or 'no object'}"]


def annunciato(prog, dal, cercato, spazi=False):
    """Whether an event that makes a screen reader speak carried cercato: focus
    gained by an object that shows it, or a new name or description of the focused
    object."""
    norm = senza_spazi if spazi else (lambda s: s)

    def cerca():
        for tipo, sorgente, dettaglio, dati in prog.eventi[dal:]:
            if tipo.startswith("object:state-changed:focused") and dettaglio == 1:
                if norm(cercato) in norm(testo(sorgente)):
                    return True
            elif tipo.startswith("object:property-change:accessible-"):
                if norm(cercato) in norm(dati) and \
                        sorgente.get_state_set().contains(S.FOCUSED):
                    return True
        return False

    if prog.aspetta(cerca, 2.0):
        return []
    return [f"no focus, name or description event carried {cercato!r} "
            f"({len(prog.eventi) - dal} events came)"]


def dati_tessera(prog, finestra, attesi):
    nodi, _ = cammina(*finestra)
    tessera = next((n for n in nodi if NOME_TESSERA in n.nome.casefold() and n.ha(S.SHOWING)),
                   None)
    if tessera is None:
        return [f"no showing object named {NOME_TESSERA!r} in the main window"]
    t = testo(tessera.ogg)
    return [f"{tessera} does not give the {cosa}: {t!r}"
            for cosa, modello in attesi if not re.search(modello, t)]


DATI_ROSSI = [("surname", r"ROSSI"), ("first name", r"MARIO"), ("place", r"ROMA"),
              ("sex", r"\bM\b|[Mm]aschi"), ("date of birth", r"0?1/0?1/(19)?80")]


def lista_luoghi(prog, finestra):
    """The place list, dropped down with the focus in it: named, its columns headed
    "Luogo" and "Provincia", its cells without blank padding."""
    nodi, _ = cammina(*finestra)
    tabelle = [n for n in nodi if n.ruolo in CONTENITORI and n.ha(S.SHOWING)]
    if not tabelle:
        return ["no list or table shows after Tab from the place field"]
    problemi = nomi_mancanti(tabelle, [])
    for n in tabelle:
        if "Table" not in n.ogg.get_interfaces():
            continue
        colonne = Atspi.Table.get_n_columns(n.ogg)
        titoli = []
        for c in range(colonne):
            h = Atspi.Table.get_column_header(n.ogg, c)
            titoli.append(h.get_name() if h is not None else "")
        if titoli != ["Luogo", "Provincia"]:
            problemi.append(f"{n}: column headers {titoli}, not ['Luogo', 'Provincia']")
        for r in range(min(3, Atspi.Table.get_n_rows(n.ogg))):
            for c in range(colonne):
                cella = Atspi.Table.get_accessible_at(n.ogg, r, c)
                nome = cella.get_name() if cella is not None else ""
                if nome != nome.strip():
                    problemi.append(f"{n}: cell ({r}, {c}) named {nome!r}, with blanks")
    return problemi


def testo_aiuto(prog, finestra):
    """Tab from the contents reaches the topic's pane, which reads as a text (a label
    is read by its name only): the whole topic in its text interface, and a caret that
    Down moves, as the arrows and Say All need."""
    def pannello():
        f = prog.fuoco(finestra)
        return f if f is not None and f.ruolo == R.TEXT and len(contenuto(f.ogg)) > 40 else None

    for _ in range(3):
        if prog.aspetta(pannello, 0.5):
            break
        prog.tasti("Tab")
    f = prog.aspetta(pannello, 1.0)
    if f is None:
        return [f"Tab reached no text pane with the topic, but {prog.fuoco(finestra)}"]
    problemi = []
    if len(f.nome) >= len(contenuto(f.ogg)):
        problemi.append(f"{f}: its name is all a screen reader would say of it")
    if not f.ha(S.FOCUSABLE):
        problemi.append(f"{f}: not focusable")
    prog.tasti("ctrl+Home")
    prima = Atspi.Text.get_caret_offset(f.ogg)
    prog.tasti("Down")
    dopo = prog.aspetta(lambda: (c := Atspi.Text.get_caret_offset(f.ogg)) > prima and c, 1.0)
    if not dopo:
        problemi.append(f"{f}: Down left the caret at {prima}")
    else:
        # What Orca asks; the newer GetStringAtOffset is not answered by Qt 6.4.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            riga = Atspi.Text.get_text_at_offset(f.ogg, dopo, Atspi.TextBoundaryType.LINE_START)
        if not (riga.content or "").strip():
            problemi.append(f"{f}: the line at the caret ({dopo}) reads nothing")
    return problemi


def voci_intere(nodi):
    """The report of a wrong check character is one item of the details list, read whole,
    not one item a line."""
    voce = "- Il carattere di controllo, in posizione n° 16, è errato! Dovrebbe essere: U"
    liste = [n for n in nodi if n.ruolo in (R.LIST, R.LIST_BOX) and n.ha(S.SHOWING)]
    if not liste:
        return ["no list shows in the details window"]
    nomi = [(n.ogg.get_child_at_index(i).get_name() or "")
            for n in liste for i in range(n.figli)]
    problemi = [] if voce in nomi else [f"no item reads {voce!r}: {nomi}"]
    return problemi + [f"an item reads only {x!r}" for x in nomi
                       if x.strip().startswith("posizione") or x.strip().startswith("Dovrebbe")]


def raggiungibili(prog, finestra):
    """Presses Tab around the window: every showing, enabled interactive object that can
    take focus must get it."""
    nodi, _ = cammina(*finestra)
    attesi = {n.percorso: n for n in nodi
              if n.ruolo in INTERATTIVI and n.ha(S.SHOWING) and n.ha(S.ENABLED)}
    visti = set()
    for _ in range(len(attesi) + 3):
        prima = prog.fuoco(finestra)
        if prima is not None:
            visti.add(prima.percorso)
        prog.tasti("Tab")
        prog.aspetta(lambda: prima and (f := prog.fuoco(finestra))
                     and f.percorso != prima.percorso, 0.5)
    f = prog.fuoco(finestra)
    if f is not None:
        visti.add(f.percorso)
    return [f"{n}: not reached by Tab" for p, n in attesi.items() if p not in visti]


def finestra_chiusa(prog, finestra, principale):
    """Whether the window closed (it is no longer visible); the focus then goes back to
    the main window."""
    ogg, _ = finestra

    def chiusa():
        return not any(o == ogg and o.get_state_set().contains(S.VISIBLE)
                       for o, _ in prog.finestre())

    if not prog.aspetta(chiusa, 2.0):
        return False
    prog.attiva_principale(principale)
    return True


def in_un_campo(prog, principale, dopo):
    """Waits until an editable field of the main window has the focus (an entry view),
    after the keys of dopo; the next keys must not reach the view before."""
    if not prog.aspetta(lambda: (f := prog.fuoco(principale)) and f.ha(S.EDITABLE)):
        raise Guasto(f"{dopo} left no field of the main window focused, but "
                     f"{prog.fuoco(principale)}")


def stampa_albero(prog, nodi):
    if prog.albero:
        for n in nodi:
            print(f"  {n} children={n.figli} description={n.ogg.get_description()!r}")


def esito_mostrato(prog, principale, comando):
    """Waits until the command has left the entry fields (the focus is on no editable
    object of the main window); a dialog that opens instead (a refused field) stops the
    run, with what it says."""
    def fatto():
        a = prog.attiva()
        if a is not None and a[0] != principale[0]:
            return a
        f = prog.fuoco(principale)
        return f is not None and not f.ha(S.EDITABLE) and principale

    a = prog.aspetta(fatto)
    if not a:
        raise Guasto(f"{comando} left the focus in a field of the main window")
    if a is not principale:
        nodi, _ = cammina(*a)
        detto = " / ".join(testo(n.ogg).strip() for n in nodi if n.ruolo == R.LABEL)
        raise Guasto(f"{comando} opened {a[0].get_name()!r} instead of a result: {detto!r}")


def elenco(prog, esiti, principale, percorso):
    """Opens the list by Ctrl+O and the open dialog, and reads the list window: every
    control named, the end of the run announced, the summary and the table readable, every
    control reached by Tab."""
    segno = len(prog.eventi)
    prog.tasti("ctrl+o")
    prog.aspetta_finestra(principale[1], "the open dialog")
    prog.tasti([percorso], "Return")
    titolo = "Elenco - " + os.path.basename(percorso)
    finestra = prog.aspetta(lambda: (a := prog.attiva()) and a[0].get_name() == titolo and a)
    if not finestra:
        raise Guasto(f"no window titled {titolo!r} became active")

    def riepilogo():
        return any(RIEPILOGO_ELENCO in testo(n.ogg) for n in cammina(*finestra)[0]
                   if n.ha(S.SHOWING))

    if not prog.aspetta(riepilogo):
        raise Guasto(f"the list window never showed {RIEPILOGO_ELENCO!r}")
    nodi, _ = cammina(*finestra)
    stampa_albero(prog, nodi)
    esiti.registra("list-names", nomi_mancanti(nodi, []))
    esiti.registra("list-role-window", [] if nodi[0].ruolo in (R.FRAME, R.WINDOW) else [
        f"{nodi[0]}: role {Atspi.role_get_name(nodi[0].ruolo)}, not a window"])
    esiti.registra("list-end-announced", annunciato(prog, segno, RIEPILOGO_ELENCO))
    problemi = []
    tabelle = [n for n in nodi if n.ruolo == R.TABLE and n.ha(S.SHOWING)]
    if len(tabelle) != 1:
        problemi.append(f"{len(tabelle)} showing tables, one wanted")
    for n in tabelle:
        righe = Atspi.Table.get_n_rows(n.ogg)
        if righe != 3:
            problemi.append(f"{n}: {righe} rows, 3 wanted")
        titoli = []
        for c in range(min(2, Atspi.Table.get_n_columns(n.ogg))):
            h = Atspi.Table.get_column_header(n.ogg, c)
            titoli.append(h.get_name() if h is not None else "")
        if titoli != ["codice_fiscale", "cognome"]:
            problemi.append(f"{n}: first column headers {titoli}")
        cella = Atspi.Table.get_accessible_at(n.ogg, 1, 0) if righe > 1 else None
        nome = cella.get_name() if cella is not None else ""
        if nome != CODICE_ERRATO:
            problemi.append(f"{n}: cell (1, 0) named {nome!r}, not {CODICE_ERRATO!r}")
    esiti.registra("list-table-readable", problemi)
    esiti.registra("list-tab-reachable", raggiungibili(prog, finestra))
    return []


def scelta_intestazione(prog, esiti, principale, percorso):
    """Opens by Ctrl+O a list whose header lies further down than it is looked for, and
    reads the dialog that chooses the sheet and the header's row: every control named, the
    verdict on the row in the tree, every control reached by Tab; Esc gives up."""
    prog.tasti("ctrl+o")
    prog.aspetta_finestra(principale[1], "the open dialog")
    prog.tasti([percorso], "Return")
    titolo = "Scegli il foglio e l'intestazione"
    finestra = prog.aspetta(lambda: (a := prog.attiva()) and a[0].get_name() == titolo and a)
    if not finestra:
        raise Guasto(f"no window titled {titolo!r} became active")
    nodi, _ = cammina(*finestra)
    stampa_albero(prog, nodi)
    esiti.registra("header-choice-names", nomi_mancanti(nodi, []))
    verdetto = "Riga 1: nessun nome di colonna conosciuto"
    esiti.registra("header-choice-verdict", [] if any(
        verdetto in testo(n.ogg) for n in nodi if n.ha(S.SHOWING)) else [
        f"no showing object reads {verdetto!r}"])
    esiti.registra("header-choice-tab-reachable", raggiungibili(prog, finestra))
    prog.tasti("Escape")
    return [] if finestra_chiusa(prog, finestra, principale) else [
        f"{nodi[0]} is still the active window after Esc"]


def esegui(prog, esiti, albero, percorso_elenco=None, percorso_lontano=None):
    prog.trova()
    # The main window is the one with the menu bar (the splash may still be up).
    principale = prog.aspetta(lambda: next(
        ((o, p) for o, p in prog.finestre() if o.get_state_set().contains(S.SHOWING)
         and any(o.get_child_at_index(i).get_role() == R.MENU_BAR
                 for i in range(o.get_child_count()))), None), 10)
    if not principale:
        raise Guasto("the main window never showed")
    prog.x_principale = prog.x_finestra(principale[0].get_name())
    prog.attiva_principale(principale)
    if not prog.aspetta(lambda: (f := prog.fuoco(principale)) and f.ruolo == R.TEXT, 5):
        raise Guasto("no field of the main window took the focus at start")

    # a. The main window at start.
    nodi, totale = cammina(*principale)
    prog.albero = albero
    stampa_albero(prog, nodi)
    print(f"main window: {len(nodi)} objects walked, {totale} with the cells of lists and tables")
    esiti.registra("main-names", nomi_mancanti(nodi, menu_bar(nodi)))
    # The music's menu item says whether the music is on: not checked at start (Qt 6.4
    # does not pass the checkable state on; the window tests check it in the toolkit).
    musica = [n for n in nodi if "Sottofondo musicale" in n.nome and n.ruolo in (
        R.MENU_ITEM, R.CHECK_MENU_ITEM)]
    esiti.registra("music-item-state", [] if musica and not any(
        n.ha(S.CHECKED) for n in musica) else [
        f"music items: {[str(n) for n in musica]}, one unchecked wanted"])
    esiti.registra("main-tree-size",
                   [f"{totale} objects in the main window's tree, {MASSIMO_OGGETTI} at most"]
                   if totale >= MASSIMO_OGGETTI else [])
    esiti.registra("hidden-list-no-cells",
                   [f"{n}: hidden, exposes {c} cells" for n in nodi
                    if n.ruolo in CONTENITORI and not n.ha(S.SHOWING) and (c := celle(n))])

    # b. Compute a code by keyboard, as the README says.
    segno = len(prog.eventi)
    prog.tasti(["ROSSI"], "Tab", ["MARIO"], "Tab", ["M"], "Tab", ["ROMA"])
    segno_lista = len(prog.eventi)
    prog.tasti("Tab")
    esiti.controlla("place-list-names", lambda: lista_luoghi(prog, principale))
    # Entering the list says its current row, without an arrow.
    esiti.registra("place-list-announces-row", annunciato(prog, segno_lista, "ROMA"))
    prog.tasti("Tab", ["010180"], "Return")
    esito_mostrato(prog, principale, "Calcola")
    esiti.registra("compute-code-readable", problemi_lettura(prog, principale, CODICE, True))
    esiti.registra("compute-card-data",
                   dati_tessera(prog, principale, [("code", r"RSS ?MRA ?80A01 ?H501U")]
                                + DATI_ROSSI))
    esiti.registra("compute-announced", annunciato(prog, segno, CODICE, True))

    # c. Check a wrong code, its details, then a valid one.
    prog.tasti("Return")
    in_un_campo(prog, principale, "Continua after Calcola")
    prog.tasti("alt+f", "t")  # Codice Fiscale > Controlla
    in_un_campo(prog, principale, "Controlla in the menu")
    nodi_controllo, _ = cammina(*principale)
    segno = len(prog.eventi)
    prog.tasti([CODICE_ERRATO], "Return")
    esito_mostrato(prog, principale, f"Controlla of {CODICE_ERRATO}")
    esiti.registra("check-wrong-verdict",
                   problemi_lettura(prog, principale, VERDETTO_NON_VALIDO))
    annunci = annunciato(prog, segno, VERDETTO_NON_VALIDO)
    # The letters of surname and name, one by one, not the field's dots.
    esiti.registra("check-wrong-card-letters", dati_tessera(
        prog, principale, [("surname's letters", r"lettere del cognome R S S"),
                           ("name's letters", r"lettere del nome M R A"),
                           ("no dots", r"^(?![\s\S]*\.\.)")]))
    nodi_esito, _ = cammina(*principale)
    esiti.registra("check-view-names", dict.fromkeys(
        nomi_mancanti(nodi_controllo, menu_bar(nodi_controllo))
        + nomi_mancanti(nodi_esito, menu_bar(nodi_esito))))

    def dettagli():
        prog.tasti("alt+e")
        finestra = prog.aspetta_finestra(principale[1], "the details window")
        nodi, _ = cammina(*finestra)
        stampa_albero(prog, nodi)
        problemi = nomi_mancanti(nodi, [])
        esiti.registra("details-entries-whole", voci_intere(nodi))
        prog.tasti("Return")  # its Chiudi has the focus
        if not finestra_chiusa(prog, finestra, principale):
            raise Guasto("the details window did not close with Enter on Chiudi")
        return problemi

    if not esiti.controlla("details-names", dettagli):
        esiti.esiti.setdefault("details-entries-whole", ["the details window could not be read"])

    prog.tasti("Return")
    in_un_campo(prog, principale, "Continua after a check")
    prog.tasti("alt+p")  # Pulisci
    if not prog.aspetta(lambda: (f := prog.fuoco(principale)) and f.ha(S.EDITABLE)
                        and not senza_spazi(contenuto(f.ogg))):
        raise Guasto(f"Pulisci left no empty field focused, but {prog.fuoco(principale)}")
    segno = len(prog.eventi)
    prog.tasti([CODICE], "Return")
    esito_mostrato(prog, principale, f"Controlla of {CODICE}")
    problemi = problemi_lettura(prog, principale, VERDETTO_VALIDO)
    nodi, _ = cammina(*principale)
    problemi += [f"{n} still says {VERDETTO_NON_VALIDO!r}" for n in nodi
                 if n.ha(S.SHOWING) and VERDETTO_NON_VALIDO in testo(n.ogg)]
    esiti.registra("check-valid-verdict", problemi)
    esiti.registra("check-card-data", dati_tessera(
        prog, principale, [("verdict", re.escape(VERDETTO_VALIDO))] + DATI_ROSSI[2:]))
    esiti.registra("check-announced", annunci + annunciato(prog, segno, VERDETTO_VALIDO))

    # d. The other windows.
    def errore():
        prog.tasti("Return")
        in_un_campo(prog, principale, "Continua after a check")
        prog.tasti("alt+f", "a")  # Codice Fiscale > Calcola
        in_un_campo(prog, principale, "Calcola in the menu")
        prog.tasti("Return")  # on empty fields
        finestra = prog.aspetta_finestra(principale[1], "the error dialog")
        nodi, _ = cammina(*finestra)
        stampa_albero(prog, nodi)
        problemi = nomi_mancanti(nodi, [])
        prog.tasti("Return")
        if not finestra_chiusa(prog, finestra, principale):
            raise Guasto("the error dialog did not close with Enter")
        return problemi

    esiti.controlla("error-names", errore)

    def luogo_vuoto():
        # From the surname (focused after the error) to the empty place field, and on.
        prog.tasti("Tab", "Tab", "Tab")
        f = prog.aspetta(lambda: (f := prog.fuoco(principale)) and f.ha(S.EDITABLE)
                         and not contenuto(f.ogg).strip() and f)
        if not f:
            raise Guasto("three Tabs from the surname reached no empty field but "
                         f"{prog.fuoco(principale)}")
        luogo = f.percorso
        def campi():
            return {n.percorso: (n, contenuto(n.ogg).strip())
                    for n in cammina(*principale)[0] if n.ruolo == R.TEXT and n.ha(S.SHOWING)}

        prima = campi()
        prog.tasti("Tab")
        prog.aspetta(lambda: (g := prog.fuoco(principale)) and g.percorso != luogo, 1.0)
        nodi, _ = cammina(*principale)
        problemi = [f"{n} is on after Tab from the empty place field" for n in nodi
                    if n.nome == "Dettagli" and n.ha(S.SHOWING) and n.ha(S.ENABLED)]
        problemi += [f"{n} took {t!r}" for p, (n, t) in campi().items()
                     if t and p in prima and not prima[p][1]]
        return problemi

    esiti.controlla("empty-place-tab", luogo_vuoto)

    def riga_altro_nome():
        # From the surname (Codice Fiscale > Calcola) to the place field, BOZEN typed, Tab
        # into the list: the row it selects is BOLZANO, and says which other name led to it.
        prog.tasti("alt+f", "a")
        in_un_campo(prog, principale, "Calcola in the menu")
        prog.tasti("Tab", "Tab", "Tab", ["BOZEN"], "Tab")
        atteso = "BOLZANO, altro nome BOZEN"
        letti = []

        def letta():
            letti.clear()
            for n in cammina(*principale)[0]:
                if (n.ruolo not in CONTENITORI or not n.ha(S.SHOWING)
                        or "Table" not in n.ogg.get_interfaces()):
                    continue
                for r in Atspi.Table.get_selected_rows(n.ogg):
                    cella = Atspi.Table.get_accessible_at(n.ogg, r, 0)
                    letti.append(cella.get_name() if cella is not None else "")
            return atteso in letti

        if prog.aspetta(letta, 3):
            return []
        return [f"the place list's selected row reads {letti}, not {atteso!r}"]

    esiti.controlla("place-list-other-name", riga_altro_nome)

    def nessun_luogo():
        # A place that leads nowhere, the list left: the control the focus goes to says
        # that no place was taken.
        prog.tasti("alt+f", "a")
        in_un_campo(prog, principale, "Calcola in the menu")
        prog.tasti("Tab", "Tab", "Tab", ["XQZ"], "Tab")
        segno = len(prog.eventi)
        prog.tasti("Tab")
        # The field keeps only the letters that lead somewhere: "X".
        return annunciato(prog, segno, "nessun luogo corrisponde a X")

    esiti.controlla("place-none-announced", nessun_luogo)

    def informazioni():
        # The last menu of the bar, left of the first one, and its "Informazioni" item.
        prog.tasti("alt+f", "Left", "f")
        finestra = prog.aspetta_finestra(principale[1], "the about box")
        nodi, _ = cammina(*finestra)
        stampa_albero(prog, nodi)
        esiti.registra("about-names", nomi_mancanti(nodi, []))
        esiti.registra("about-tab-reachable", raggiungibili(prog, finestra))
        collegamenti = [n for n in nodi if n.ruolo == R.LINK]
        problemi = [] if len(collegamenti) >= 4 else [
            f"{len(collegamenti)} objects with the role link, 4 wanted"]
        problemi += [f"{n}: cannot take focus" for n in collegamenti if not n.ha(S.FOCUSABLE)]
        esiti.registra("about-links", problemi)
        # The whole credits, not only the lines scrolled into view.
        esiti.registra("about-credits-readable", [
            f"no object of the about box gives the credits line {riga!r}"
            for riga in ("SoftWare and Internet Services", "tutti i comuni italiani")
            if not any(riga in testo(n.ogg) for n in nodi)])
        # The credits are a text Tab reaches (about-tab-reachable), with all the lines.
        crediti = [n for n in nodi if n.ruolo == R.TEXT and n.ha(S.SHOWING)
                   and "tutti i comuni italiani" in contenuto(n.ogg)]
        esiti.registra("about-credits-text", [] if crediti and all(
            n.ha(S.FOCUSABLE) for n in crediti) else [
            "no focusable text object gives the credits"])
        # Of Pausa and Play, the pressed one is checked, and only it.
        coppia = {n.nome: n for n in nodi if n.nome in ("Pausa", "Play")}
        stati = {nome: n.ha(S.CHECKED) for nome, n in coppia.items()}
        esiti.registra("about-play-pause-state", [] if stati == {"Pausa": False, "Play": True}
                       else [f"checked states {stati}, Play alone wanted at opening"])
        prog.tasti("alt+c")  # Chiudi
        if not finestra_chiusa(prog, finestra, principale):
            raise Guasto("the about box did not close with Alt+C")
        return []

    if not esiti.controlla("about-opens-closes", informazioni):
        for nome in ("about-names", "about-tab-reachable", "about-links",
                     "about-credits-readable", "about-credits-text", "about-play-pause-state"):
            esiti.esiti.setdefault(nome, ["the about box could not be read"])

    def partita_iva():
        # Partita I.V.A. > Controlla, the menu right of the first one.
        prog.tasti("alt+f", "Right", "Return")
        finestra = prog.aspetta_finestra(principale[1], "the input box")
        nodi, _ = cammina(*finestra)
        stampa_albero(prog, nodi)
        esiti.registra("inputbox-names", nomi_mancanti(nodi, []))
        esiti.registra("inputbox-tab-reachable", raggiungibili(prog, finestra))
        prog.tasti("Escape")
        if not finestra_chiusa(prog, finestra, principale):
            raise Guasto("the input box did not close with Esc")
        return []

    if not esiti.controlla("inputbox-opens-closes", partita_iva):
        for nome in ("inputbox-names", "inputbox-tab-reachable"):
            esiti.esiti.setdefault(nome, ["the input box could not be read"])

    def aiuto():
        prog.tasti("F1")
        finestra = prog.aspetta_finestra(principale[1], "the help window")
        nodi, _ = cammina(*finestra)
        stampa_albero(prog, nodi)
        esiti.registra("help-names", nomi_mancanti(nodi, []))
        ruolo = Atspi.role_get_name(nodi[0].ruolo)
        esiti.registra("help-role-window", [] if nodi[0].ruolo in (
            R.FRAME, R.WINDOW, R.DIALOG) else [f"{nodi[0]}: role {ruolo}, not a window"])
        esiti.registra("help-text-readable", testo_aiuto(prog, finestra))
        prog.tasti("Escape")
        return [] if finestra_chiusa(prog, finestra, principale) else [
            f"{nodi[0]} is still the active window after Esc"]

    if not esiti.controlla("help-esc-closes", aiuto):
        for nome in ("help-names", "help-role-window", "help-text-readable"):
            esiti.esiti.setdefault(nome, ["the help window could not be read"])

    # e. A list whose header is not found: the dialog that chooses it, given up.
    if percorso_lontano and not esiti.controlla(
            "header-choice-esc-closes",
            lambda: scelta_intestazione(prog, esiti, principale, percorso_lontano)):
        for nome in ("header-choice-names", "header-choice-verdict",
                     "header-choice-tab-reachable"):
            esiti.esiti.setdefault(nome, ["the dialog could not be read"])

    # f. A list, last: its window stays open.
    if percorso_elenco and not esiti.controlla(
            "list-opens", lambda: elenco(prog, esiti, principale, percorso_elenco)):
        for nome in ("list-names", "list-role-window", "list-end-announced",
                     "list-table-readable", "list-tab-reachable"):
            esiti.esiti.setdefault(nome, ["the list window could not be read"])


def main():
    argomenti = argparse.ArgumentParser()
    argomenti.add_argument("--pid", type=int, required=True)
    argomenti.add_argument("--elenco", help="a list file to open and read last")
    argomenti.add_argument("--lontano",
                           help="a list file whose header is further down than looked for")
    argomenti.add_argument("--albero", action="store_true",
                           help="print the tree of every window read")
    argomenti.add_argument("--tutto", action="store_true",
                           help="print every problem of the expected failures too")
    a = argomenti.parse_args()

    Atspi.init()
    Atspi.set_timeout(5000, 10000)  # ms: one call, and the program's start
    prog = Programma(a.pid)
    esiti = Esiti()
    inizio = time.monotonic()
    try:
        esegui(prog, esiti, a.albero, a.elenco, a.lontano)
    except Guasto as g:
        print(f"a11y: {g}", file=sys.stderr)
        esiti.rapporto(False)
        return 1
    except GLib.Error as e:
        print(f"a11y: AT-SPI error: {e.message}", file=sys.stderr)
        esiti.rapporto(False)
        return 1
    if not prog.vivo():
        print("a11y: the program ended during the checks", file=sys.stderr)
        return 1
    riuscito = esiti.rapporto(tutto=a.tutto)
    print(f"a11y: checks done in {time.monotonic() - inizio:.1f} s")
    return 0 if riuscito else 1


if __name__ == "__main__":
    sys.exit(main())
