// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Anteprima.h"

#include <algorithm>

#include "elenchi/Esecuzione.h"
#include "fogli/Apertura.h"
#include "fogli/Formato.h"

namespace quadrix::elenchi {

namespace {

// Reads rows until it holds kRigheAnteprima of them or the reader has none left, so a long sheet
// stops at 200 rows. Trailing empty rows are then dropped, so a sheet of only empty rows comes
// back with no rows.
FoglioAnteprima Leggi(fogli::LettoreFoglio& lettore) {
    FoglioAnteprima foglio;
    foglio.info = lettore.Foglio();
    fogli::RigaCelle riga;
    while (foglio.righe.size() < kRigheAnteprima && lettore.Prossima(riga))
        foglio.righe.push_back(riga);
    // The empty rows after the last with something in it show nothing.
    while (!foglio.righe.empty() && foglio.righe.back().empty()) foglio.righe.pop_back();
    return foglio;
}

}  // namespace

// A CSV is opened once, with default options. A workbook is opened anew for each sheet number from
// 1 upward, and the loop stops at the first number that has no sheet.
std::vector<FoglioAnteprima> LeggiAnteprima(const std::filesystem::path& file) {
    const fogli::FormatoFoglio formato = fogli::RiconosciFormato(file);
    std::vector<FoglioAnteprima> fogli;
    if (formato == fogli::FormatoFoglio::Csv) {
        fogli.push_back(Leggi(*fogli::ApriLettore(file, formato, {})));
        return fogli;
    }
    for (int numero = 1;; ++numero) {
        std::unique_ptr<fogli::LettoreFoglio> lettore;
        try {
            lettore = fogli::ApriLettore(file, formato, {std::string(), numero});
        } catch (const fogli::ErroreFoglioAssente&) {
            // A missing first sheet is raised to the caller, so a workbook with no sheet fails
            // instead of giving an empty list. A later missing sheet only means the last sheet has
            // been passed.
            if (numero == 1) throw;
            break;
        }
        fogli.push_back(Leggi(*lettore));
    }
    return fogli;
}

// The index is turned into a number from 1: if the third row is the first with a known name, the
// result is 3. Only the first min(rows held, kRigheIntestazione) rows are looked at.
std::optional<std::size_t> RigaIntestazioneTrovata(const FoglioAnteprima& foglio) {
    const std::size_t n = std::min(foglio.righe.size(), kRigheIntestazione);
    for (std::size_t i = 0; i < n; ++i)
        if (RigaConNomeDiColonna(foglio.righe[i])) return i + 1;
    return std::nullopt;
}

// Gives one entry in `colonne` per cell. Empty cells get none, and other cells are matched as
// UTF-8. When no cell names a known column, the function stops with `valida` false and a reason.
// Otherwise the header itself chooses the work, because no type is forced.
LetturaIntestazione LeggiIntestazioneAnteprima(const fogli::RigaCelle& riga, bool conDate) {
    LetturaIntestazione lettura;
    // These views point into the cells of `riga`, which outlives their use here.
    std::vector<std::string_view> nomi;
    for (const fogli::Cella& c : riga) {
        nomi.push_back(c.testo);
        lettura.colonne.push_back(c.tipo == fogli::TipoCella::Vuota ? std::nullopt
                                                                    : ColonnaDaNome(c.testo, true));
    }
    if (std::none_of(lettura.colonne.begin(), lettura.colonne.end(),
                     [](const auto& c) { return c.has_value(); })) {
        lettura.esito = riga.empty() ? "riga vuota" : "nessun nome di colonna conosciuto";
        return lettura;
    }
    const LavoroIntestazione lavoro =
        LavoroDaIntestazione(TrovaColonne(nomi, true), std::nullopt, conDate);
    lettura.valida = lavoro.mancanti.empty();
    lettura.esito = lettura.valida ? TestoCompito(lavoro.tipo, lavoro.corrispondenza)
                                   : TestoMancanti(lavoro.mancanti);
    return lettura;
}

}  // namespace quadrix::elenchi
