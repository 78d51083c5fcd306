// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Small workbooks made in the tests: ZIP packages written with libzip from their parts,
// the parts of an XLSX and of an ODS around the sheets' XML, and OLE compound files
// with a given directory.

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quadrix::fogli::prova {

struct Parte {
    std::string nome, testo;
    bool compressa = true;
};

inline void ScriviZip(const std::filesystem::path& percorso, const std::vector<Parte>& parti) {
    int errore = 0;
    zip_t* z = zip_open(percorso.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (z == nullptr) throw std::runtime_error("zip_open");
    for (const Parte& p : parti) {
        zip_source_t* s = zip_source_buffer(z, p.testo.data(), p.testo.size(), 0);
        const zip_int64_t i = zip_file_add(z, p.nome.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0) throw std::runtime_error("zip_file_add");
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i),
                                 p.compressa ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close");
}

inline std::string LeggiFile(const std::filesystem::path& percorso) {
    std::string dati(static_cast<std::size_t>(std::filesystem::file_size(percorso)), '\0');
    std::ifstream(percorso, std::ios::binary)
        .read(dati.data(), static_cast<std::streamsize>(dati.size()));
    return dati;
}

inline void ScriviFile(const std::filesystem::path& percorso, const std::string& dati) {
    std::ofstream(percorso, std::ios::binary | std::ios::trunc) << dati;
}

// An XLSX sheet: its name and the content of its <sheetData>, with what follows it;
// `stato` is the workbook's state of it ("hidden", "veryHidden"), when any.
struct FoglioXlsx {
    std::string nome, dati, dopo;
    std::string stato{};
};

struct Xlsx {
    std::vector<FoglioXlsx> fogli;
    std::string condivisi;  // the <si> elements
    std::string formati;    // the <numFmt> elements
    std::string stili;      // the <xf> elements of cellXfs
    bool sistema1904 = false;
    std::string prologo;  // before the sheets' root element (a DTD, say)

    std::vector<Parte> Parti() const {
        const std::string ns =
            R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
            R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
        std::string tipi =
            R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";
        std::string libro = "<workbook" + ns + ">";
        if (sistema1904) libro += R"(<workbookPr date1904="1"/>)";
        libro += "<sheets>";
        std::string rel =
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
            R"(<Relationship Id="rT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)";
        std::vector<Parte> parti{
            {"[Content_Types].xml", tipi},
            {"_rels/.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"}};
        for (std::size_t i = 0; i < fogli.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            libro += R"(<sheet name=")" + fogli[i].nome + R"(" sheetId=")" + n + R"(" r:id="rId)" +
                     n + '"';
            if (!fogli[i].stato.empty()) libro += R"( state=")" + fogli[i].stato + '"';
            libro += "/>";
            rel +=
                R"(<Relationship Id="rId)" + n +
                R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet)" +
                n + R"(.xml"/>)";
            parti.push_back({"xl/worksheets/sheet" + n + ".xml",
                             prologo + "<worksheet" + ns + "><sheetData>" + fogli[i].dati +
                                 "</sheetData>" + fogli[i].dopo + "</worksheet>"});
        }
        libro += "</sheets></workbook>";
        rel += "</Relationships>";
        parti.push_back({"xl/workbook.xml", libro});
        parti.push_back({"xl/_rels/workbook.xml.rels", rel});
        parti.push_back({"xl/styles.xml", "<styleSheet" + ns + "><numFmts>" + formati +
                                              "</numFmts><cellXfs>" + stili +
                                              "</cellXfs></styleSheet>"});
        parti.push_back({"xl/sharedStrings.xml", "<sst" + ns + ">" + condivisi + "</sst>"});
        return parti;
    }
};

// An ODS: the tables' XML (each a whole <table:table> element), and the automatic styles
// before them (<style:style> elements) when given.
inline std::vector<Parte> PartiOds(const std::string& tabelle, const std::string& prologo = "",
                                   const std::string& stili = "") {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
        {"META-INF/manifest.xml",
         R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
         R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
         R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"},
        {"content.xml",
         prologo +
             R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
             R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
             R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
             R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
             R"( xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0">)" +
             (stili.empty() ? std::string()
                            : "<office:automatic-styles>" + stili + "</office:automatic-styles>") +
             R"(<office:body><office:spreadsheet>)" + tabelle +
             "</office:spreadsheet></office:body></office:document-content>"}};
}

// An OLE compound file (version 3, 512-byte sectors) whose root holds streams of the
// given names: the header, one FAT sector and one directory sector.
inline std::string Ole(const std::vector<std::string>& flussi) {
    std::string f(512 * 3, '\0');
    const auto u16 = [&](std::size_t pos, unsigned v) {
        f[pos] = static_cast<char>(v & 0xFF);
        f[pos + 1] = static_cast<char>(v >> 8 & 0xFF);
    };
    const auto u32 = [&](std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[pos + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const unsigned char firma[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(f.data(), firma, 8);
    u16(0x18, 0x3E);
    u16(0x1A, 3);
    u16(0x1C, 0xFFFE);
    u16(0x1E, 9);
    u16(0x20, 6);
    u32(0x2C, 1);  // FAT sectors
    u32(0x30, 1);  // first directory sector
    u32(0x38, 4096);
    u32(0x3C, 0xFFFFFFFE);  // no mini FAT
    u32(0x44, 0xFFFFFFFE);  // no DIFAT sectors
    u32(0x4C, 0);           // the FAT is sector 0
    for (std::size_t i = 1; i < 109; ++i) u32(0x4C + 4 * i, 0xFFFFFFFF);
    // The FAT: sector 0 is the FAT, sector 1 the directory (one sector long).
    for (std::size_t i = 0; i < 128; ++i) u32(512 + 4 * i, 0xFFFFFFFF);
    u32(512, 0xFFFFFFFD);
    u32(516, 0xFFFFFFFE);
    std::vector<std::string> nomi{"Root Entry"};
    nomi.insert(nomi.end(), flussi.begin(), flussi.end());
    for (std::size_t e = 0; e < nomi.size() && e < 4; ++e) {
        const std::size_t base = 1024 + 128 * e;
        for (std::size_t i = 0; i < nomi[e].size(); ++i)
            u16(base + 2 * i, static_cast<unsigned char>(nomi[e][i]));
        u16(base + 0x40, static_cast<unsigned>(2 * (nomi[e].size() + 1)));
        f[base + 0x42] = static_cast<char>(e == 0 ? 5 : 2);
    }
    return f;
}

}  // namespace quadrix::fogli::prova
