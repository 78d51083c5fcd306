// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place list of the main window (stgLCLT): the rows of the place table in a grid.
// Only the list's own keys move its current row (arrows, page keys, Home, End); a
// letter typed in it does nothing, where a view would jump to the next row that
// begins with it.

#include <QTableView>

namespace quadrix {

class ListaLocalita : public QTableView {
public:
    // Rows are 15 pixels high with a 1-pixel line under each: 4 whole rows in 64.
    static constexpr int kPassoRighe = 16;

    using QTableView::QTableView;

    void keyboardSearch(const QString&) override {}
};

}  // namespace quadrix
