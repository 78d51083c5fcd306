// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The layout of the main window's client area, as the window was designed: one row per
// component, its object name and its rectangle in client pixels (left, top, width,
// height). UMain.cpp creates every component at its row; then only two move: at
// creation btnControlla and btnContinua take btnCalcola's place, and lbldescrMinistero
// widens when its font needs more room for the caption. The tool bar's own buttons are
// placed from the tool bar's table in UMain.cpp, inside pnlToolBar.

#include <QRect>

#include <string_view>

namespace quadrix {

struct PostoComponente {
    std::string_view nome;  // the component's object name
    QRect rettangolo;
};

inline constexpr PostoComponente kPostiMain[] = {
    {"pnlToolBar", {-5, 0, 356, 32}},

    // The card, the captions and blocks laid over it, and the sign of an invalid code.
    {"imgCardCF", {2, 33, 338, 216}},
    {"lblDescrCF", {10, 134, 41, 21}},
    {"lblDescrCognome", {9, 162, 44, 12}},
    {"lblDescrNome", {9, 178, 44, 13}},
    {"lblDescrLuogoNascita", {9, 190, 41, 22}},
    {"lblDescrProvincia", {9, 213, 50, 14}},
    {"lblDescrDataNascita", {119, 214, 76, 14}},
    {"lblDescrSesso", {263, 178, 36, 12}},
    {"lbldescrMinistero", {119, 232, 114, 14}},
    {"lblSottoRepubblicaeMinistero", {70, 42, 255, 82}},
    {"lblRepubblicaItaliana", {72, 45, 91, 38}},
    {"lblMinisteroFinanze", {72, 78, 91, 47}},
    {"lblNonValido", {166, 112, 163, 13}},

    // The entry fields on the card.
    {"edmCodiceFiscale", {58, 136, 267, 18}},
    {"edtCognome", {58, 158, 267, 18}},
    {"edtNome", {58, 175, 203, 18}},
    {"edtSesso", {302, 175, 23, 18}},
    {"edtLuogoDiNascita", {58, 192, 268, 18}},
    {"edtProvincia", {58, 211, 27, 18}},
    {"edmDataNascita", {201, 211, 61, 18}},

    // The place list under the place field, in the frame of an empty list box.
    {"lsbBordoComune", {58, 193, 267, 82}},
    {"stgLCLT", {59, 209, 266, 64}},

    // The buttons under the card (btnControlla and btnContinua as designed, before they
    // take btnCalcola's place) and the status bar.
    {"btnCalcola", {7, 279, 83, 25}},
    {"btnControlla", {7, 264, 83, 25}},
    {"btnContinua", {99, 264, 84, 25}},
    {"btnPulisci", {99, 279, 85, 25}},
    {"btnDettagli", {250, 278, 84, 25}},
    {"pnlJobState", {2, 314, 232, 19}},
    {"pnlNow", {237, 314, 102, 19}},

    // Holders of texts, never shown.
    {"lblCodFisc", {19, 256, 266, 18}},
    {"lblAnnoCard", {190, 282, 32, 18}},
    {"edtClipBoard", {148, 43, 264, 18}},
};

// The row of `nome`, found while compiling: a component without a row does not build.
consteval PostoComponente PostoMain(std::string_view nome) {
    for (const PostoComponente& p : kPostiMain)
        if (p.nome == nome) return p;
    throw "the main window's layout has no row for this component";
}

}  // namespace quadrix
