// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/ScrittoreXlsx.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace quadrix::elenchi {
namespace {

constexpr lxw_color_t kRosso = 0xFFC7CE;
constexpr lxw_color_t kGiallo = 0xFFEB9C;
// Excel's widths count the digits of the default font; a little room beside the text,
// and no column wider than a screen's half.
constexpr double kMargine = 1.5;
constexpr double kMinima = 8.43;
constexpr double kMassima = 80;

}  // namespace

struct ScrittoreXlsx::Libreria {
    std::string cartella;  // libxlsxwriter's temporary files go beside the output
    lxw_workbook* libro = nullptr;
    lxw_worksheet* foglio = nullptr;
    // By StileRiga; [0] for text and numbers, [1] for dates.
    lxw_format* formati[4][2] = {};
    StileRiga stile = StileRiga::Normale;
    std::uint32_t riga = 0;

    ~Libreria() {
        if (libro != nullptr) lxw_workbook_free(libro);
    }
    lxw_format* Formato(bool data) const { return formati[static_cast<int>(stile)][data]; }
};

ScrittoreXlsx::ScrittoreXlsx(const std::string& nome, std::span<const std::string> ingressi)
    : ScrittoreTabella(32767, ".xlsx"), file_(nome, ingressi), lib_(std::make_unique<Libreria>()) {
    const auto barra = file_.Nome().rfind('/');
    lib_->cartella = barra == std::string::npos ? "." : file_.Nome().substr(0, barra + 1);
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE;
    opzioni.tmpdir = lib_->cartella.data();
    opzioni.use_zip64 = LXW_TRUE;
    lib_->libro = workbook_new_opt(file_.Temporaneo().c_str(), &opzioni);
    if (lib_->libro == nullptr) throw ErroreFoglio("memoria insufficiente per il foglio .xlsx");
    lib_->foglio = workbook_add_worksheet(lib_->libro, "Risultati");
    if (lib_->foglio == nullptr) throw ErroreFoglio("memoria insufficiente per il foglio .xlsx");
    for (int s = 0; s < 4; ++s) {
        for (int d = 0; d < 2; ++d) {
            lxw_format* f = workbook_add_format(lib_->libro);
            if (d == 1) format_set_num_format(f, "dd/mm/yyyy");
            if (s == static_cast<int>(StileRiga::Errore)) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, kRosso);
            } else if (s == static_cast<int>(StileRiga::Avviso)) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, kGiallo);
            } else if (s == static_cast<int>(StileRiga::Intestazione)) {
                format_set_bold(f);
            }
            lib_->formati[s][d] = f;
        }
    }
    // The plain text and number cells take the default format.
    lib_->formati[static_cast<int>(StileRiga::Normale)][0] = nullptr;
}

ScrittoreXlsx::~ScrittoreXlsx() = default;

bool ScrittoreXlsx::DataAmmessa(const quadrix::Data& giorno) const {
    return giorno.Anno >= 1900 && ScrittoreTabella::DataAmmessa(giorno);
}

namespace {

void Verifica(lxw_error esito, const std::string& nome) {
    if (esito != LXW_NO_ERROR)
        throw ErroreFoglio("impossibile scrivere «" + nome + "»: " + lxw_strerror(esito));
}

}  // namespace

void ScrittoreXlsx::IniziaRiga(std::uint32_t riga, StileRiga stile) {
    lib_->riga = riga;
    lib_->stile = stile;
}

void ScrittoreXlsx::Testo(std::size_t colonna, std::string_view testo) {
    // The text is a NUL-free string here: its cleaning dropped every control character.
    const std::string copia(testo);
    Verifica(worksheet_write_string(lib_->foglio, lib_->riga, static_cast<lxw_col_t>(colonna),
                                    copia.c_str(), lib_->Formato(false)),
             file_.Nome());
}

void ScrittoreXlsx::Numero(std::size_t colonna, double numero, std::string_view, std::string_view) {
    Verifica(worksheet_write_number(lib_->foglio, lib_->riga, static_cast<lxw_col_t>(colonna),
                                    numero, lib_->Formato(false)),
             file_.Nome());
}

void ScrittoreXlsx::Data(std::size_t colonna, const quadrix::Data& giorno) {
    lxw_datetime quando{giorno.Anno, giorno.Mese, giorno.Giorno, 0, 0, 0};
    Verifica(worksheet_write_datetime(lib_->foglio, lib_->riga, static_cast<lxw_col_t>(colonna),
                                      &quando, lib_->Formato(true)),
             file_.Nome());
}

void ScrittoreXlsx::Vuota(std::size_t colonna) {
    Verifica(worksheet_write_blank(lib_->foglio, lib_->riga, static_cast<lxw_col_t>(colonna),
                                   lib_->Formato(false)),
             file_.Nome());
}

void ScrittoreXlsx::Chiudi() {
    if (lib_->libro == nullptr) throw ErroreFoglio("il file «" + file_.Nome() + "» è già chiuso");
    // The column widths, the freeze and the filter are kept apart from the rows and
    // written out by workbook_close(), so they may be set now that all rows are known.
    for (std::size_t c = 0; c < Colonne(); ++c) {
        const double larghezza =
            std::clamp(static_cast<double>(Larghezza(c)) + kMargine, kMinima, kMassima);
        Verifica(worksheet_set_column(lib_->foglio, static_cast<lxw_col_t>(c),
                                      static_cast<lxw_col_t>(c), larghezza, nullptr),
                 file_.Nome());
    }
    if (HaIntestazione()) {
        worksheet_freeze_panes(lib_->foglio, 1, 0);
        if (Colonne() > 0)
            Verifica(worksheet_autofilter(lib_->foglio, 0, 0, Righe() - 1,
                                          static_cast<lxw_col_t>(Colonne() - 1)),
                     file_.Nome());
    }
    lxw_workbook* libro = lib_->libro;
    lib_->libro = nullptr;  // workbook_close() frees it, whatever its outcome
    Verifica(workbook_close(libro), file_.Nome());
    file_.Commit();
}

}  // namespace quadrix::elenchi
