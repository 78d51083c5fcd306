// SPDX-License-Identifier: EUPL-1.2
// quadrix-placewriter CSV_FOLDER DATA_FOLDER
// Writes the place data files into DATA_FOLDER from places.csv and aggregations.csv in
// CSV_FOLDER, the validity file from validity.csv and the alias file from aliases.csv when
// the folder has them (without one of them its file is not written, and the standard error
// says so), then the manifest of the files written.
// Exit status 0 on success, 1 on bad input or a file error (with a message on standard
// error), 2 for a wrong command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fogli/FileSicuro.h"
#include "places/Formato.h"
#include "tools/ScritturaLuoghi.h"

namespace {

namespace fs = std::filesystem;

std::string LeggiFile(const fs::path& percorso) {
    std::ifstream in(percorso, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + percorso.string());
    std::ostringstream testo;
    testo << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + percorso.string());
    return testo.str();
}

// The text of `percorso` when it exists: the lists that may be missing.
std::optional<std::string> LeggiSePresente(const fs::path& percorso) {
    if (!fs::exists(percorso)) return std::nullopt;
    return LeggiFile(percorso);
}

// Through the programs' one safe write (fogli/FileSicuro.h): a temporary file of a new
// name beside the target, created exclusively, written to disk and renamed over it, so that
// a failure never leaves half a file and a file already there is never followed or spoilt.
void ScriviFile(const fs::path& percorso, const std::string& dati) {
    quadrix::fogli::FileSicuro file(percorso.string());
    if (std::fwrite(dati.data(), 1, dati.size(), file.Flusso()) != dati.size())
        throw std::runtime_error("cannot write " + percorso.string());
    file.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quadrix-placewriter CSV_FOLDER DATA_FOLDER\n";
        return 2;
    }
    try {
        const fs::path csv = argv[1];
        const fs::path dati = argv[2];
        const std::string luoghi = LeggiFile(csv / "places.csv");
        const std::string aggregazioni = LeggiFile(csv / "aggregations.csv");
        const std::optional<std::string> validita = LeggiSePresente(csv / "validity.csv");
        const std::optional<std::string> alias = LeggiSePresente(csv / "aliases.csv");
        const auto file = quadrix::CompilaLuoghi(luoghi, aggregazioni, validita, alias);
        fs::create_directories(dati);
        ScriviFile(dati / quadrix::formato::kFileLocalita, file.Localita);
        ScriviFile(dati / quadrix::formato::kFileAggregazioni, file.Aggregazioni);
        ScriviFile(dati / quadrix::formato::kFileVariazioni, file.Variazioni);
        // The file of an optional list, or the note that the list is missing.
        const auto facoltativo = [&](std::string_view nome, const std::string& contenuto,
                                     bool scritto, const char* lista) {
            if (scritto)
                ScriviFile(dati / nome, contenuto);
            else
                std::cerr << "quadrix-placewriter: no " << lista << ": " << nome
                          << " not written\n";
        };
        facoltativo(quadrix::formato::kFileValidita, file.Validita, validita.has_value(),
                    "validity.csv");
        facoltativo(quadrix::formato::kFileAlias, file.Alias, alias.has_value(), "aliases.csv");
        // Last, so that it never names files that were not written.
        ScriviFile(dati / quadrix::formato::kFileManifesto, file.Manifesto);
    } catch (const std::exception& e) {
        std::cerr << "quadrix-placewriter: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
