// SPDX-License-Identifier: EUPL-1.2
// libFuzzer targets of the workbook readers, one per format (built twice, with
// QX_FUZZ_ODS for the ODS one). The first byte of an input picks what the rest is:
// even, a whole package read as it is (the ZIP layer, the bounds, the recognition of the
// format, through a file); odd, the package's XML parts, separated by "\n--\n", wrapped
// in a sound ZIP so that the mutations reach the parsers. Whatever the input, reading
// ends in rows or in ErroreFoglio; and the rows hold what the contract says: no cell
// beyond the sheet's columns, no trailing empty cell, numbers and dates written as such.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "ZipInMemoria.h"
#include "fogli/Celle.h"
#include "fogli/Formato.h"
#include "fogli/ods/LettoreOds.h"
#include "fogli/xlsx/LettoreXlsx.h"

namespace {

using namespace quadrix::fogli;

void Verifica(bool condizione) {
    if (!condizione) std::abort();
}

#ifdef QX_FUZZ_ODS
using Lettore = LettoreOds;
std::string Pacchetto(std::string_view testo) {
    const auto pezzi = prova::Pezzi(testo, 1);
    return prova::ZipInMemoria({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                {"content.xml", pezzi[0]}});
}
#else
using Lettore = LettoreXlsx;
// The sheet, the shared strings, the styles, the workbook (a default one when empty).
std::string Pacchetto(std::string_view testo) {
    const auto pezzi = prova::Pezzi(testo, 4);
    const std::string libro =
        pezzi[3].empty()
            ? "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"r1\"/></sheets></workbook>"
            : pezzi[3];
    return prova::ZipInMemoria(
        {{"[Content_Types].xml", "spreadsheetml.sheet.main+xml"},
         {"xl/workbook.xml", libro},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"r1\" Type=\"/worksheet\" Target=\"s.xml\"/>"
          "<Relationship Id=\"r2\" Type=\"/sharedStrings\" Target=\"t.xml\"/>"
          "<Relationship Id=\"r3\" Type=\"/styles\" Target=\"/xl/y.xml\"/></Relationships>"},
         {"xl/s.xml", pezzi[0]},
         {"xl/t.xml", pezzi[1]},
         {"xl/y.xml", pezzi[2]}});
}
#endif

void Leggi(std::span<const unsigned char> dati) {
    try {
        Lettore lettore(dati, "fuzz");
        RigaCelle riga;
        std::vector<RigaCelle> prime;  // the first rows, as above a header
        // Enough rows to pass the merged areas and repeats; a bound on the work of one input.
        for (std::size_t celle = 0, righe = 0; righe < 5000 && celle < 200000; ++righe) {
            if (!lettore.Prossima(riga)) break;
            if (righe < 8) prime.push_back(riga);
            Verifica(riga.size() <= kMassimoColonne);
            Verifica(riga.empty() || riga.back().tipo != TipoCella::Vuota);
            for (const Cella& c : riga) {
                Verifica((c.tipo == TipoCella::Vuota) == c.testo.empty());
                if (c.tipo == TipoCella::Data) Verifica(c.testo.size() == 10 && c.testo[2] == '/');
                if (c.tipo == TipoCella::Numero)
                    Verifica(c.testo.find_first_of("eE") == std::string::npos);
                if (c.tipo == TipoCella::DataOra)
                    Verifica(c.testo.size() >= 16 && c.testo[10] == ' ' && c.testo[13] == ':');
                if (c.tipo == TipoCella::Ora) Verifica(c.testo.size() >= 5 && c.testo[2] == ':');
                if (c.tipo == TipoCella::Booleano) Verifica(c.testo == kVero || c.testo == kFalso);
            }
            celle += riga.size();
            Verifica(lettore.Letti() <= lettore.Totale());
        }
        const AspettoFoglio aspetto = lettore.Aspetto();
        Verifica(aspetto.colonneNascoste.size() <= kMassimoColonne);
        for (const AreaUnita& a : TogliRiempimento(aspetto.unite, 1, prime))
            Verifica(a.riga0 >= 1 && a.riga1 <= prime.size() && a.colonna0 <= a.colonna1);
    } catch (const ErroreFoglio&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n == 0) return 0;
    const std::string_view resto(reinterpret_cast<const char*>(dati + 1), n - 1);
    if (dati[0] & 1) {
        const std::string zip = Pacchetto(resto);
        Leggi(std::span(reinterpret_cast<const unsigned char*>(zip.data()), zip.size()));
        return 0;
    }
    Leggi(std::span(dati + 1, n - 1));
    // The recognition reads a file: the same bytes through one.
    static const std::string file = (std::filesystem::temp_directory_path() /
                                     ("quadrix-fogli-fuzz-" + std::to_string(::getpid())))
                                        .string();
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(resto.data(), 1, resto.size(), f);
        std::fclose(f);
        try {
            RiconosciFormato(file);
        } catch (const ErroreFoglio&) {
        }
        std::remove(file.c_str());
    }
    return 0;
}
