#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Fuzzes the workbook readers (XLSX, ODS), and the XML parser's own scanner against expat
# (tests/fogli/XmlFuzz.cpp), with libFuzzer for a short while each
# (FUZZ_SECONDS, 20 by default) from a fixed seed (FUZZ_SEED, 1 by default). An input's
# first byte picks whether the rest is a whole package or the XML parts that the target
# wraps in a sound ZIP (see tests/fogli/FogliFuzz.cpp). The seeds are the workbooks
# LibreOffice wrote in tests/data/fogli and a few XML parts written here.
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
# Builds in build-fuzz; exits non-zero when the fuzzer finds a failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

. scripts/fuzz-comune.sh
fuzz_prepara xlsx_fuzz
cmake --build "$build" -j"$(nproc)" --target ods_fuzz xml_fuzz >/dev/null
corpus_xlsx=$corpus
corpus_ods=$(mktemp -d)
corpus_xml=$(mktemp -d)
trap 'rm -rf "$corpus_xlsx" "$corpus_ods" "$corpus_xml"' EXIT

seed() {  # seed FOLDER NAME TEXT: an input of XML parts
    printf '\x01%b' "$3" >"$1/$2"
}
pacchetto() {  # pacchetto FOLDER NAME FILE: an input of a whole package
    { printf '\x00'; cat "$3"; } >"$1/$2"
}

pacchetto "$corpus_xlsx" lo-xlsx tests/data/fogli/elenco.xlsx
pacchetto "$corpus_xlsx" lo-xls tests/data/fogli/elenco.xls
pacchetto "$corpus_xlsx" lo-unite tests/data/fogli/unite.xlsx
seed "$corpus_xlsx" tipi '<worksheet><sheetData><row r="2"><c r="B2" t="s"><v>0</v></c><c t="inlineStr"><is><r><t>a</t></r><rPh><t>b</t></rPh></is></c><c s="1"><v>60</v></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c><c t="d"><v>2000-02-29</v></c></row></sheetData><mergeCells><mergeCell ref="A2:C4"/></mergeCells></worksheet>\n--\n<sst><si><t>x_x000D_</t></si></sst>\n--\n<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>\n--\n<workbook xmlns:r="r"><workbookPr date1904="1"/><sheets><sheet name="A" r:id="r1"/></sheets></workbook>'
seed "$corpus_xlsx" dtd '<!DOCTYPE w [<!ENTITY e "x">]><worksheet><sheetData><row><c t="str"><v>&e;</v></c></row></sheetData></worksheet>'

pacchetto "$corpus_ods" lo-ods tests/data/fogli/elenco.ods
pacchetto "$corpus_ods" lo-unite tests/data/fogli/unite.ods
seed "$corpus_ods" tipi '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="A"><table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="2" office:value-type="float" office:value="1.5"/><table:covered-table-cell/><table:table-cell office:value-type="date" office:date-value="2000-02-29T12:00:00"/><table:table-cell table:number-columns-repeated="4" office:value-type="boolean" office:boolean-value="true"/></table:table-row><table:table-row><table:table-cell><text:p>a<text:s text:c="2"/>b<text:tab/><text:line-break/></text:p><text:p>c</text:p><office:annotation><text:p>n</text:p></office:annotation></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>'

corpus=$corpus_xlsx
fuzz_esegui fuzz-xlsx xlsx_fuzz 65536
corpus=$corpus_ods
fuzz_esegui fuzz-ods ods_fuzz 65536

# XML documents, the first byte the size of the pieces the parser is given.
xml() {  # xml NAME TEXT
    printf '%b' "$2" >"$corpus_xml/$1"
}
xml foglio '\x03<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="u"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c s=\x271\x27 t="inlineStr"><is><t xml:space="preserve"> a&amp;b&#233;&#x1F600;\r\n</t></is></c></row></sheetData></worksheet>'
xml varie '\x05\xef\xbb\xbf<!-- c --><?pi x?><x:a xmlns:x="u" y="a&#10;b\tc"><![CDATA[<b>]]><b/>t<!--y-->&lt;&gt;&quot;&apos;</x:a>\n'
xml latino '\x00<?xml version="1.0" encoding="ISO-8859-1"?><a>\xe8</a>'
corpus=$corpus_xml
fuzz_esegui fuzz-xml xml_fuzz 4096
