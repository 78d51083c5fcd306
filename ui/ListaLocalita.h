// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place list of the main window (stgLCLT): the rows of the place table in a grid.
// Only the list's own keys move its current row (arrows, page keys, Home, End); a
// letter typed in it does nothing, where a view would jump to the next row that
// begins with it. Taking the focus moves no row either.
//
// While hidden, the list shows no rows to assistive technology: with a
// ModelloLocalita as its model it withdraws the model's rows when it is hidden and
// brings them back when it is shown, with the same current row and top row, so
// that the tens of thousands of cells are not in the accessibility tree for nothing.
//
// Taking the focus with a current row, it tells assistive technology that the row's
// cell has the focus, so that a screen reader says the row without an arrow being pressed.

#include <QColor>
#include <QTableView>

namespace quadrix {

// The selected row's background: white on it is 4.5:1 (the style's #308CC6 darkened
// to 89 %, the same hue).
inline const QColor kBluSelezione{0x2B, 0x7D, 0xB0};

class ListaLocalita : public QTableView {
public:
    // Rows are 15 pixels high with a 1-pixel line under each: 4 whole rows in 64.
    static constexpr int kPassoRighe = 16;

    using QTableView::QTableView;

    void keyboardSearch(const QString&) override {}
    void setVisible(bool visibile) override;

protected:
    // A list with no current row (the place field leads to none) keeps none when it takes
    // the focus, where a view would make its first row current: only the user's own move
    // gives it one.
    void focusInEvent(QFocusEvent* evento) override;

private:
    // The rows kept while the model's rows are withdrawn; -1 for none.
    int m_rigaCorrente = -1;
    int m_rigaInCima = 0;
};

}  // namespace quadrix
