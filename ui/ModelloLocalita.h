// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place table as the rows of the place list: the name in the first column, the
// province in the second, as stored (Windows-1252, shown converted). The columns are
// headed "Luogo" and "Provincia"; to assistive technology a cell gives its text without
// the blanks that pad it in the table. A row the place field reached through another
// name of the place says which after its name: "BOLZANO ← BOZEN" on the screen,
// "BOLZANO, altro nome BOZEN" to assistive technology.

#include <QAbstractTableModel>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "places/Tabelle.h"

namespace quadrix {

class ModelloLocalita : public QAbstractTableModel {
    Q_OBJECT
public:
    ModelloLocalita(const TabellaLocalita& tabella, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

    // The rows reached through another name, with that name; the rows marked before and
    // now are repainted.
    void SegnaAltriNomi(const std::vector<std::pair<std::size_t, std::string>>& altri);

    // Withdraws the rows (none are counted) or brings them back, with a reset of the
    // views either way. Exposed at creation.
    void Esponi(bool si);
    bool Esposto() const noexcept { return m_esposto; }

    // Runs `carica`, which replaces the table, and tells the views; also when
    // `carica` throws, since the table then holds what was read before the failure.
    template <class F>
    void Ricarica(F&& carica) {
        beginResetModel();
        try {
            carica();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }

private:
    const TabellaLocalita& m_tabella;
    std::vector<std::pair<std::size_t, std::string>> m_altriNomi;
    bool m_esposto = true;
};

}  // namespace quadrix
