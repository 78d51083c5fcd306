#!/usr/bin/python3
# SPDX-License-Identifier: EUPL-1.2
# pandas as another reader of the result workbooks: a list made with openpyxl (a merged
# title above the header, numbers that need every digit, a date, a time, a date and time,
# booleans, a long and a multi-line text, a hidden column) is checked by quadrix-cf into
# an .xlsx and an .ods, and pandas must read both (engines openpyxl and odf) with the
# input's values, the added columns after them.
# Usage: scripts/pandas-test.py QUADRIX_CF
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

try:
    import openpyxl
    import pandas as pd
    import odf  # noqa: F401  (pandas' engine for .ods)
except ImportError as e:
    sys.exit(f"pandas-test: {e} (pacchetti Debian python3-pandas, python3-openpyxl, python3-odf)")

cf = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/quadrix-cf")
cartella = tempfile.mkdtemp(prefix="quadrix-pandas-")
errori = []

try:
    intestazione = ["partita_iva", "importo", "grande", "nato", "ora", "attivo", "quando", "note"]
    righe = [
        ["00743110157", 0.30000000000000004, 12345678901234568, datetime.date(1980, 3, 15),
         datetime.time(8, 30), True, datetime.datetime(2010, 3, 1, 8, 30, 15), "riga 1\nriga 2"],
        ["12345678901", -3, 1e-7, datetime.date(2026, 12, 17), datetime.time(23, 59, 59), False,
         datetime.datetime(2010, 3, 1, 8, 30), "x" * 40000],
    ]
    libro = openpyxl.Workbook()
    foglio = libro.active
    foglio.title = "Fornitori"
    foglio["A1"] = "Elenco fornitori 2026"
    foglio.merge_cells("A1:E1")
    foglio.append(intestazione)
    for r in righe:
        foglio.append(r)
    foglio.column_dimensions["C"].hidden = True
    grezzo = os.path.join(cartella, "grezzo.xlsx")
    libro.save(grezzo)
    # openpyxl writes a double in 16 digits and cuts a text at 32,767 characters: the
    # sheet is given the 17 digits that hold the double, and the whole text.
    ingresso = os.path.join(cartella, "fornitori.xlsx")
    with zipfile.ZipFile(grezzo) as z, zipfile.ZipFile(ingresso, "w", zipfile.ZIP_DEFLATED) as u:
        for voce in z.infolist():
            dati = z.read(voce.filename)
            if voce.filename == "xl/worksheets/sheet1.xml":
                dati = dati.replace(b"<v>0.3</v>", b"<v>0.30000000000000004</v>")
                dati = dati.replace(b"<v>1.234567890123457e+16</v>", b"<v>12345678901234568</v>")
                dati = dati.replace(b"x" * 32767, b"x" * 40000)
            u.writestr(voce, dati)

    for estensione, motore in ((".xlsx", "openpyxl"), (".ods", "odf")):
        uscita = os.path.join(cartella, "controllato" + estensione)
        esito = subprocess.run([cf, "piva", "--elenco", ingresso, "-o", uscita],
                               capture_output=True, text=True)
        if not os.path.exists(uscita):
            errori.append(f"{estensione}: quadrix-cf non ha scritto il file: {esito.stderr}")
            continue
        letto = pd.read_excel(uscita, engine=motore, header=None, dtype=object)
        valori = letto.values.tolist()
        atteso_titolo = ["Elenco fornitori 2026"]
        if [v for v in valori[0] if not pd.isna(v)] != atteso_titolo:
            errori.append(f"{estensione}: il titolo è {valori[0]}")
        colonne = [str(v) for v in valori[1]]
        if colonne[:len(intestazione)] != intestazione or colonne[-3:] != ["valida", "messaggio", "avviso"]:
            errori.append(f"{estensione}: intestazione {colonne}")
        for n, r in enumerate(righe):
            ottenuta = valori[2 + n]
            for i, atteso in enumerate(r):
                v = ottenuta[i]
                if isinstance(atteso, datetime.datetime) or isinstance(atteso, datetime.date):
                    v = pd.Timestamp(v).to_pydatetime()
                    if not isinstance(atteso, datetime.datetime):
                        v = v.date()
                if motore == "odf" and isinstance(atteso, str) and "\n" in atteso:
                    # pandas 1.5 joins an ODS cell's paragraphs without the line break.
                    atteso = atteso.replace("\n", "")
                if isinstance(atteso, str) and len(atteso) > 32767 and estensione == ".xlsx":
                    atteso = atteso[:32766] + "\u2026"
                if type(v) is not type(atteso) and not (
                        isinstance(atteso, (int, float)) and not isinstance(atteso, bool)
                        and isinstance(v, (int, float)) and not isinstance(v, bool)):
                    errori.append(f"{estensione} riga {n + 1} {intestazione[i]}: {v!r} invece di {atteso!r}")
                elif v != atteso:
                    errori.append(f"{estensione} riga {n + 1} {intestazione[i]}: {str(v)[:40]!r} invece di {str(atteso)[:40]!r}")
        avviso = valori[3][len(intestazione) + 2]
        if estensione == ".xlsx" and avviso != "testo di oltre 32.767 caratteri tagliato":
            errori.append(f"{estensione}: avviso della riga lunga {avviso!r}")
finally:
    shutil.rmtree(cartella)

if errori:
    print("pandas-test: " + "\npandas-test: ".join(errori), file=sys.stderr)
    sys.exit(1)
print("pandas-test: pandas legge i risultati .xlsx e .ods con i valori dell'elenco")
