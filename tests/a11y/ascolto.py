#!/usr/bin/env python3
# SPDX-License-Identifier: EUPL-1.2
"""Listens to what Orca speaks while the program is driven by keyboard only (xdotool,
on the display of DISPLAY).

Run by scripts/orca-test.sh, which starts the display, the buses, speech-dispatcher,
Orca and the program, and passes Orca's debug file (written line by line) and a small
list file:  ascolto.py --debug FILE --elenco FILE [--tutto]

What Orca spoke is read from its debug file: the "SPEECH OUTPUT:" entries, and the
"SAY ALL:" ones, the only record of what Say All hands the synthesizer. Each check has
a name and prints "ok" or "FAIL" with what was spoken instead. The checks that fail
today, the program's faults and what Qt 6.4 and Orca 43 fall short of, are listed in
ATTESI_FALLIMENTI with their reason: they print "expected failure" and do not fail the
run; one of them that passes is reported ("passes now"), so that the list can be
emptied as the fixes land. The check a user's way around a shortfall (Where Am I, the
combo box's list) passes today. Exit status 0 when every other check
passes, 1 otherwise.
"""

import argparse
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Check -> why it fails today. Remove a line as soon as its check passes.
ATTESI_FALLIMENTI = {
    # The program's.
    "captions-as-named": "Orca speaks the caption label (the field's buddy), in capitals",
    # By design: the message dialog has no cancelling button; OK, Enter and the close
    # box close it.
    "dialog-esc-closes": "Esc does not close the message dialog",
    # Where Qt 6.4 and Orca 43 fall short (README, "With a screen reader"). Qt reports a
    # field's caret and selection before its focus; Orca then moves its own focus there
    # silently and takes the focus event for one it has presented.
    "caption-nome": "Qt 6.4 reports the caret before the focus: Orca 43 stays silent",
    "caption-luogo-di-nascita": "Qt 6.4 reports the caret before the focus: Orca 43 stays "
                                "silent",
    "list-filter-value": "Orca 43 gets no value from Qt 6.4's combo box",
    "list-filter-value-changed": "Orca 43 gets no value from Qt 6.4's combo box",
}

ATTESA = 6.0  # seconds: the longest wait for anything to be spoken
QUIETE = 0.8  # seconds without speech after which Orca is done speaking

CODICE = "RSSMRA80A01H501U"
CODICE_ERRATO = "RSSMRA80A01H501X"
VERDETTO_NON_VALIDO = "Codice Fiscale non valido !!"
RIEPILOGO_ELENCO = "3 righe: 1 valida, 1 non valida, 1 con avvisi"
CODICE_RIGA = re.compile(r"RSS ?MRA ?80A01 ?[HM]\d{3}[A-Z]")  # a row of the list
SALVATO = "Risultati salvati in elenco-controllato.csv"
FINESTRA_PRINCIPALE = "Quadrix"
TITOLO_GUIDA = "Guida di Quadrix"
PAGINA_GUIDA = "Testo dell'argomento"  # the help's text pane, the page's title its description


class Guasto(Exception):
    """The run cannot go on (a window never opened)."""


# --- What Orca spoke --------------------------------------------------------------------

# An entry of the debug file: "HH:MM:SS.ffffff - TEXT", its further lines indented.
INIZIO = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
# What Orca speaks, the voice's settings after it.
PARLATO = re.compile(r"^SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\})?\s*$", re.S)
# Say All's utterances, with the object they are read from and their offsets in it.
LETTO_TUTTO = re.compile(r"^DEFAULT SAY ALL: \[[^]]*\] '(.*)' \(\d+-\d+, current", re.S)


class Orecchio:
    """Reads the utterances Orca logs, as they come."""

    def __init__(self, percorso):
        self.file = open(percorso, encoding="utf-8", errors="replace")
        self.resto = ""
        self.voce = None  # the entry being read, until the next one starts
        self.detti = []  # (time, utterance)
        self.segno = 0

    def _chiudi_voce(self):
        if self.voce is None:
            return
        for modello in (PARLATO, LETTO_TUTTO):
            m = modello.match(self.voce)
            if m:
                testo = re.sub(r"\s+", " ", m.group(1)).strip()
                self.detti.append((time.monotonic(), testo))
        self.voce = None

    def leggi(self):
        self.resto += self.file.read()
        righe = self.resto.split("\n")
        self.resto = righe.pop()
        for riga in righe:
            if INIZIO.match(riga):
                self._chiudi_voce()
                self.voce = INIZIO.sub("", riga)
            elif self.voce is not None:
                self.voce += "\n" + riga.strip()
        # An entry is whole when the next one starts: Orca logs what it hands
        # speech-dispatcher right after what it speaks.

    def nuovi(self):
        return [t for _, t in self.detti[self.segno:]]

    def segna(self):
        """What was spoken up to now is no longer looked at."""
        self.leggi()
        self.segno = len(self.detti)

    def aspetta(self, condizione, secondi=ATTESA):
        """Waits until condizione holds for what was spoken since the mark; returns it."""
        fine = time.monotonic() + secondi
        while True:
            self.leggi()
            if condizione(self.nuovi()):
                return True
            if time.monotonic() > fine:
                return False
            time.sleep(0.05)

    def zitto(self, secondi):
        """Whether Orca has said nothing for the last secondi."""
        return not self.detti or time.monotonic() - self.detti[-1][0] > secondi

    def quiete(self, secondi=ATTESA):
        """Waits until Orca has said nothing for QUIETE seconds (at most secondi)."""
        fine = time.monotonic() + secondi
        while time.monotonic() < fine:
            self.leggi()
            ultimo = self.detti[-1][0] if self.detti else 0
            if time.monotonic() - ultimo > QUIETE:
                return
            time.sleep(0.05)


def normale(s):
    return re.sub(r"\s+", "", s).casefold()


def contiene(cercato):
    return lambda detti: normale(cercato) in normale(" ".join(detti))


def parola(cercata):
    """Whether cercata is spoken as words of their own, in any case ("Nome", not the end of
    "COGNOME")."""
    modello = re.compile(r"\b" + r"\s+".join(map(re.escape, cercata.split())) + r"\b", re.I)
    return lambda detti: any(modello.search(t) for t in detti)


def riassunto(detti, massimo=12):
    if not detti:
        return "nothing"
    parti = [repr(t if len(t) < 160 else t[:157] + "...") for t in detti[-massimo:]]
    return ("... " if len(detti) > massimo else "") + ", ".join(parti)


# --- Keys -------------------------------------------------------------------------------


def tasti(*sequenza):
    """Keys as xdotool names them ("Tab", "alt+f"); a list is typed as text."""
    for s in sequenza:
        if isinstance(s, list):
            cmd = ["xdotool", "type", "--delay", "40", "".join(s)]
        else:
            cmd = ["xdotool", "key", "--delay", "40", s]
        subprocess.run(cmd, check=True, timeout=10)
        time.sleep(0.15)


# --- The checks -------------------------------------------------------------------------


class Esiti:
    def __init__(self):
        self.esiti = {}  # name -> problems (empty: passed)

    def registra(self, nome, problemi):
        self.esiti[nome] = list(problemi)

    def rapporto(self, tutto, completo=True):
        fallito = False
        for nome, problemi in self.esiti.items():
            atteso = ATTESI_FALLIMENTI.get(nome)
            if not problemi and not atteso:
                print(f"ok: {nome}")
            elif not problemi:
                print(f"passes now: {nome}: remove it from ATTESI_FALLIMENTI")
            elif atteso:
                print(f"expected failure ({atteso}): {nome}: {problemi[0]}")
                for p in problemi[1:] if tutto else []:
                    print(f"    {p}")
            else:
                fallito = True
                print(f"FAIL: {nome}")
                for p in problemi:
                    print(f"    {p}")
        for nome in sorted(set(ATTESI_FALLIMENTI) - set(self.esiti) if completo else ()):
            fallito = True
            print(f"FAIL: ATTESI_FALLIMENTI names {nome!r}, which is no check that ran")
        return not fallito


def sentito(orecchio, cercato, secondi=ATTESA, come=contiene):
    """No problem when cercato is spoken within secondi; otherwise what was spoken."""
    if orecchio.aspetta(come(cercato), secondi):
        return []
    return [f"{cercato!r} not spoken; spoken instead: {riassunto(orecchio.nuovi())}"]


def finestra_aperta(orecchio, titolo, cosa):
    if not orecchio.aspetta(contiene(titolo)):
        raise Guasto(f"{cosa} did not open: Orca never said {titolo!r}; it said "
                     f"{riassunto(orecchio.nuovi())}")


def pannello(nome):
    """The object of the running applications named nome with the longest text, as
    (its text, whether it has the focus): what a screen reader can read of it."""
    Atspi.init()
    desktop = Atspi.get_desktop(0)
    pila = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    visti, migliore = 0, (None, False)
    while pila and visti < 5000:
        ogg = pila.pop()
        visti += 1
        if ogg is None:
            continue
        try:
            if ogg.get_name() == nome and "Text" in ogg.get_interfaces():
                t = Atspi.Text.get_text(ogg, 0, Atspi.Text.get_character_count(ogg))
                if t and (migliore[0] is None or len(t) > len(migliore[0])):
                    migliore = t, ogg.get_state_set().contains(Atspi.StateType.FOCUSED)
            if ogg.get_role() in (Atspi.Role.TABLE, Atspi.Role.LIST, Atspi.Role.TREE_TABLE):
                continue
            pila.extend(ogg.get_child_at_index(i) for i in range(ogg.get_child_count()))
        except GLib.Error:
            continue
    return migliore


def ultime_parole(testo, quante=6):
    parole = re.findall(r"\w+", testo)
    return " ".join(parole[-quante:])


def dove_sono(o, esiti, nome, cercato, come=contiene):
    """Orca's Where Am I (KP_Enter in the desktop layout): what a user asks for when Orca
    said nothing; it is to say cercato."""
    o.quiete(2)
    o.segna()
    tasti("KP_Enter")
    esiti.registra(nome, sentito(o, cercato, 3.0, come))
    o.quiete()


def passo(o, tasto, atteso, cosa):
    """Presses a key and waits until Orca says atteso (as words of their own): the next key
    must not come before the program is there."""
    o.quiete(2)
    o.segna()
    tasti(tasto)
    if o.aspetta(parola(atteso), 3.0):
        return
    # A field that takes the focus may be passed over in silence (see caption-nome): Where
    # Am I says where the focus is.
    o.segna()
    tasti("KP_Enter")
    if not o.aspetta(parola(atteso), 3.0):
        raise Guasto(f"{cosa}: Orca never said {atteso!r}; it said {riassunto(o.nuovi())}")


def letto_tutto(o, pagina):
    """Presses Say All, and waits until it has read the page to its end, or stops short
    of it: what was missed."""
    o.segna()
    tasti("KP_Add")
    primo, ultimo = ultime_parole(pagina.split("\n")[0]), ultime_parole(pagina)
    inizio = time.monotonic()
    o.aspetta(lambda detti: contiene(ultimo)(detti) or o.zitto(1.5) and (
        detti or time.monotonic() - inizio > 4), 20.0)
    o.quiete()
    problemi = [f"the page's {dove} ({parole!r}) not spoken"
                for dove, parole in (("start", primo), ("end", ultimo))
                if not contiene(parole)(o.nuovi())]
    if problemi:
        problemi.append(f"Say All spoke {len(' '.join(o.nuovi()))} characters of the "
                        f"page's {len(pagina)}: {riassunto(o.nuovi(), 3)}")
    return problemi


def esegui(o, esiti, percorso_elenco):
    finestra_aperta(o, FINESTRA_PRINCIPALE, "the main window")

    # a. The fields of the compute mode, each read with its caption as Tab reaches it;
    # the surname has the focus at start.
    didascalie = []

    def campo(nome, didascalia):
        problemi = sentito(o, didascalia, 3.0, parola)
        esiti.registra("caption-" + nome, problemi)
        if not problemi:
            didascalie.append((didascalia, o.nuovi()))

    campo("cognome", "Cognome")
    o.quiete()
    for testo, nome, didascalia in (("ROSSI", "nome", "Nome"), ("MARIO", "sesso", "Sesso"),
                                    ("M", "luogo-di-nascita", "Luogo di nascita")):
        tasti([testo])
        o.quiete(2)
        o.segna()
        tasti("Tab")
        campo(nome, didascalia)
        o.quiete()
        if nome == "nome":
            dove_sono(o, esiti, "caption-nome-where-am-i", "Nome", parola)
    # Each caption as the field's accessible name has it, not in the capitals on screen.
    esiti.registra("captions-as-named", [
        f"{d!r} spoken as {riassunto(altri)}" for d, detti in didascalie
        if (altri := [t for t in detti if parola(d)([t]) and d not in t])])

    # b. The place list: its current row is what Tab into it must end on.
    tasti(["ROMA"])
    o.quiete(2)
    o.segna()
    tasti("Tab")
    o.aspetta(contiene("table"), 3.0)
    o.quiete()
    detto = " | ".join(o.nuovi())
    dopo = detto[detto.rfind("table"):] if "table" in detto else ""
    esiti.registra("place-list-row-on-focus", [] if "ROMA" in dopo else [
        f"the row 'ROMA' is not spoken after the list's last announcement; spoken: "
        f"{riassunto(o.nuovi())}"])

    o.segna()
    tasti("Tab")
    campo("data-di-nascita", "Data di nascita")
    o.quiete()

    # c. Calcola: the code.
    tasti(["010180"])
    o.quiete(2)
    o.segna()
    tasti("Return")
    esiti.registra("compute-code-spoken", sentito(o, CODICE))
    o.quiete()

    # d. Check mode: the verdict on a wrong code.
    passo(o, "Return", "Cognome", "Continua")
    passo(o, "alt+f", "Calcola", "the menu Codice Fiscale")  # its first item
    passo(o, "t", "Codice fiscale", "Controlla in the menu")
    tasti([CODICE_ERRATO])
    o.quiete()
    o.segna()
    tasti("Return")
    esiti.registra("check-verdict-spoken", sentito(o, VERDETTO_NON_VALIDO))
    o.quiete()
    passo(o, "Return", "Codice fiscale", "Continua")

    # e. The help opens on its first page. Say All (KP_Add, the desktop layout's key) is
    # to read the page whole, pressed as the window opens, and again from within the page
    # (Tab into it); then Esc back to the main window.
    o.segna()
    tasti("F1")
    finestra_aperta(o, TITOLO_GUIDA, "the help window")
    o.quiete()
    pagina, _ = pannello(PAGINA_GUIDA)
    if not pagina:
        raise Guasto(f"the help window shows no page named {PAGINA_GUIDA!r}")
    all_apertura = letto_tutto(o, pagina)
    esiti.registra("help-say-all-on-open", all_apertura)
    if pannello(PAGINA_GUIDA)[1]:
        # The page has the focus already: Say All on opening read it from the page.
        esiti.registra("help-page-reached", [])
        esiti.registra("help-say-all-page", all_apertura)
    else:
        o.segna()
        tasti("Tab")
        esiti.registra("help-page-reached", sentito(o, PAGINA_GUIDA, 3.0))
        o.quiete()
        esiti.registra("help-say-all-page", letto_tutto(o, pagina))
    o.segna()
    tasti("Escape")
    esiti.registra("help-esc-closes", sentito(o, FINESTRA_PRINCIPALE, 3.0))
    o.quiete()

    # f. A message dialog (Calcola on empty fields), and Esc on it.
    passo(o, "alt+f", "Calcola", "the menu Codice Fiscale")
    passo(o, "a", "Cognome", "Calcola in the menu")
    passo(o, "Return", "Attenzione", "the message dialog")
    esiti.registra("dialog-message-spoken", sentito(o, "Il Cognome non è valido"))
    o.quiete()
    o.segna()
    tasti("Escape")
    problemi = sentito(o, FINESTRA_PRINCIPALE, 3.0)
    esiti.registra("dialog-esc-closes", problemi)
    if problemi:
        o.segna()
        tasti("Return")  # its Ok
        finestra_aperta(o, FINESTRA_PRINCIPALE, "the main window after Ok")
    o.quiete()

    # g. A list, opened by Ctrl+O and the open dialog: its summary as its run ends; then
    # saved (Ctrl+S, the name proposed), and the save confirmed.
    o.segna()
    tasti("ctrl+o")
    finestra_aperta(o, "Apri elenco", "the open dialog")
    o.quiete()
    o.segna()
    tasti([percorso_elenco], "Return")
    esiti.registra("list-summary-spoken", sentito(o, RIEPILOGO_ELENCO))
    o.quiete()
    # Down is to read the table's rows as the list opens; and after Shift+Tab into the
    # table, once the summary had the focus.
    def riga(nome, *sequenza):
        o.segna()
        tasti(*sequenza)
        esiti.registra(nome, [] if o.aspetta(
            lambda detti: CODICE_RIGA.search(" ".join(detti)), 3.0) else [
            f"no row spoken; spoken instead: {riassunto(o.nuovi())}"])
        o.quiete()

    riga("list-table-down", "Down")
    if esiti.esiti["list-table-down"]:
        o.segna()
        tasti("shift+Tab")
        esiti.registra("list-table-reached", sentito(o, "Righe dell'elenco", 3.0))
        o.quiete()
    else:
        esiti.registra("list-table-reached", [])  # the table had the focus already
    riga("list-table-down-in-table", "Down")
    # The filter (Alt+M, its caption's mnemonic): its value, and the value Down gives it;
    # then its list of values (Alt+Down), named, and read item by item.
    o.segna()
    tasti("alt+m")
    esiti.registra("list-filter-value", sentito(o, "Tutte", 3.0, parola))
    o.quiete()
    o.segna()
    tasti("Down")
    esiti.registra("list-filter-value-changed", sentito(o, "Con errori", 3.0, parola))
    o.quiete()
    o.segna()
    tasti("alt+Down")
    esiti.registra("list-filter-popup", sentito(o, "Righe da mostrare", 3.0))
    o.quiete()
    o.segna()
    tasti("Down")
    esiti.registra("list-filter-popup-down", sentito(o, "Con avvisi", 3.0, parola))
    o.quiete()
    tasti("Escape")
    o.quiete()
    o.segna()
    tasti("ctrl+s")
    finestra_aperta(o, "Salva risultati", "the save dialog")
    o.quiete()
    o.segna()
    tasti("Return")
    esiti.registra("list-save-confirmed", sentito(o, SALVATO, 4.0))


def main():
    argomenti = argparse.ArgumentParser()
    argomenti.add_argument("--debug", required=True, help="Orca's debug file")
    argomenti.add_argument("--elenco", required=True, help="a list file to open last")
    argomenti.add_argument("--tutto", action="store_true",
                           help="print every problem of the expected failures too")
    a = argomenti.parse_args()

    orecchio = Orecchio(a.debug)
    esiti = Esiti()
    inizio = time.monotonic()
    try:
        esegui(orecchio, esiti, a.elenco)
    except Guasto as g:
        print(f"orca: {g}", file=sys.stderr)
        esiti.rapporto(a.tutto, False)
        return 1
    riuscito = esiti.rapporto(a.tutto)
    print(f"orca: checks done in {time.monotonic() - inizio:.1f} s")
    return 0 if riuscito else 1


if __name__ == "__main__":
    sys.exit(main())
