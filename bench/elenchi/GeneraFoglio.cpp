// SPDX-License-Identifier: EUPL-1.2
// Writes a CSV list as a workbook, for timing the companion over workbooks: every field
// a text cell, except the ones of the form GG/MM/AAAA, which become date cells, as a
// spreadsheet holds a list of people. The format is the output's extension (.xlsx, .ods).
// Usage: quadrix-genera-foglio IN.csv OUT.xlsx|OUT.ods
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "elenchi/Esecuzione.h"
#include "fogli/Apertura.h"
#include "fogli/Celle.h"
#include "fogli/Foglio.h"
#include "fogli/csv/LettoreCsvCelle.h"

namespace {

using namespace quadrix::elenchi;
using namespace quadrix::fogli;

bool Cifre(const std::string& t, std::size_t da, std::size_t n) {
    for (std::size_t i = da; i < da + n; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

int Numero(const std::string& t, std::size_t da, std::size_t n) {
    return std::stoi(t.substr(da, n));
}

// A text cell "GG/MM/AAAA" made a date cell; any other cell left as it is.
void ComeData(Cella& cella) {
    const std::string& t = cella.testo;
    if (cella.tipo != TipoCella::Testo || t.size() != 10 || t[2] != '/' || t[5] != '/' ||
        !Cifre(t, 0, 2) || !Cifre(t, 3, 2) || !Cifre(t, 6, 4))
        return;
    CellaData(quadrix::GiorniDaData(Numero(t, 6, 4), Numero(t, 3, 2), Numero(t, 0, 2)), cella);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s IN.csv OUT.xlsx|OUT.ods\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path ingresso = argv[1], uscita = argv[2];
        const auto formato = FormatoDaNome(uscita);
        if (!formato) {
            std::fprintf(stderr, "%s: estensione non riconosciuta\n", argv[2]);
            return 2;
        }
        LettoreCsvCelle lettore(ingresso);
        const auto scrittore = ApriScrittore(*formato, uscita, ingresso);
        RigaCelle riga;
        bool intestazione = true;
        while (lettore.Prossima(riga)) {
            if (intestazione) {
                scrittore->Intestazione(riga, {});
                intestazione = false;
                continue;
            }
            for (Cella& cella : riga) ComeData(cella);
            scrittore->Riga(riga, {}, StatoRiga::Normale);
        }
        scrittore->Chiudi();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
