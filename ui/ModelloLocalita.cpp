// SPDX-License-Identifier: EUPL-1.2
#include "ui/ModelloLocalita.h"

#include "engine/Tabelle.h"
#include "platform/TestoQt.h"

namespace quadrix {

ModelloLocalita::ModelloLocalita(const TabellaLocalita& tabella, QObject* parent)
    : QAbstractTableModel(parent), m_tabella(tabella) {}

int ModelloLocalita::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_esposto ? 0 : static_cast<int>(m_tabella.Righe());
}

int ModelloLocalita::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ModelloLocalita::data(const QModelIndex& indice, int ruolo) const {
    if ((ruolo != Qt::DisplayRole && ruolo != Qt::AccessibleTextRole) || !indice.isValid())
        return {};
    if (indice.row() >= rowCount() || indice.column() >= columnCount()) return {};
    const Localita& l = m_tabella.Riga(static_cast<std::size_t>(indice.row()));
    const std::string_view testo = indice.column() == 0 ? l.Nome() : l.Provincia();
    return ToQString(ruolo == Qt::DisplayRole ? testo : Trim(testo));
}

QVariant ModelloLocalita::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal &&
        (ruolo == Qt::DisplayRole || ruolo == Qt::AccessibleTextRole)) {
        if (sezione == 0) return QStringLiteral("Luogo");
        if (sezione == 1) return QStringLiteral("Provincia");
    }
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

void ModelloLocalita::Esponi(bool si) {
    if (si == m_esposto) return;
    beginResetModel();
    m_esposto = si;
    endResetModel();
}

}  // namespace quadrix
