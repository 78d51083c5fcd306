// SPDX-License-Identifier: EUPL-1.2
#include "fogli/Apertura.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/ErroriSistema.h"
#include "fogli/csv/LettoreCsvCelle.h"
#include "fogli/csv/ScrittoreCsv.h"
#include "fogli/ods/LettoreOds.h"
#include "fogli/ods/ScrittoreOds.h"
#include "fogli/xlsx/LettoreXlsx.h"
#include "fogli/xlsx/ScrittoreXlsx.h"

namespace quadrix::fogli {

FileIngresso ApriIngresso(const std::filesystem::path& percorso, struct stat& st) {
    // Binary mode, so the readers see the bytes as stored, line ends included.
    FileIngresso f(std::fopen(percorso.c_str(), "rb"));
    // errno is saved at once, before fstat can change it.
    int errore = errno;
    // fopen can succeed on a folder; a folder, or a status that cannot be read, is reported as
    // EISDIR with the stream closed.
    if (f && (fstat(fileno(f.get()), &st) != 0 || S_ISDIR(st.st_mode))) {
        f.reset();
        errore = EISDIR;
    }
    if (!f)
        throw ErroreFoglio("impossibile leggere " + percorso.string() + ": " + TestoErrore(errore));
    return f;
}

std::unique_ptr<LettoreFoglio> ApriLettore(const std::filesystem::path& percorso,
                                           FormatoFoglio formato, const SceltaFoglio& scelta,
                                           char separatore, Codifica codifica) {
    // XLSX and ODS pick their sheet by `scelta`; CSV, and any other value, falls to the CSV
    // reader, the only one given `separatore` and `codifica`.
    switch (formato) {
        case FormatoFoglio::Xlsx:
            return std::make_unique<LettoreXlsx>(percorso, scelta);
        case FormatoFoglio::Ods:
            return std::make_unique<LettoreOds>(percorso, scelta);
        case FormatoFoglio::Csv:
            break;
    }
    return std::make_unique<LettoreCsvCelle>(percorso, separatore, codifica);
}

std::optional<FormatoFoglio> FormatoDaNome(const std::filesystem::path& nome) {
    // The extension is lowered byte by byte, so "Elenco.XLSX" asks for XLSX; a name without an
    // extension gives "" and so nullopt.
    std::string estensione = nome.extension().string();
    for (char& ch : estensione)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (estensione == ".csv") return FormatoFoglio::Csv;
    if (estensione == ".xlsx") return FormatoFoglio::Xlsx;
    if (estensione == ".ods") return FormatoFoglio::Ods;
    return std::nullopt;
}

std::unique_ptr<ScrittoreFoglio> ApriScrittore(FormatoFoglio formato,
                                               const std::filesystem::path& percorso,
                                               const std::filesystem::path& ingresso,
                                               const DialettoCsv& dialetto) {
    // The input path goes to each writer as a one-element list.
    const std::string ingressi[] = {ingresso.string()};
    switch (formato) {
        case FormatoFoglio::Xlsx:
            return std::make_unique<ScrittoreXlsx>(percorso.string(), ingressi);
        case FormatoFoglio::Ods:
            return std::make_unique<ScrittoreOds>(percorso.string(), ingressi);
        case FormatoFoglio::Csv:
            break;
    }
    // CSV, and any other value, gets the CSV writer, the only one that takes `dialetto`.
    return std::make_unique<ScrittoreCsv>(percorso.string(), ingressi, dialetto);
}

}  // namespace quadrix::fogli
