// SPDX-License-Identifier: EUPL-1.2
#include "ui/ModelloLocalita.h"

#include "platform/TestoQt.h"

namespace quadrix {

ModelloLocalita::ModelloLocalita(const TabellaLocalita& tabella, QObject* parent)
    : QAbstractTableModel(parent), m_tabella(tabella) {}

int ModelloLocalita::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_tabella.Righe());
}

int ModelloLocalita::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ModelloLocalita::data(const QModelIndex& indice, int ruolo) const {
    if (ruolo != Qt::DisplayRole || !indice.isValid()) return {};
    const Localita& l = m_tabella.Riga(static_cast<std::size_t>(indice.row()));
    return ToQString(indice.column() == 0 ? l.Nome() : l.Provincia());
}

}  // namespace quadrix
