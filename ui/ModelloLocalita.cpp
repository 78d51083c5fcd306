// SPDX-License-Identifier: EUPL-1.2
#include "ui/ModelloLocalita.h"

#include "engine/Tabelle.h"
#include "platform/TestoQt.h"

namespace quadrix {

ModelloLocalita::ModelloLocalita(const TabellaLocalita& tabella, QObject* parent)
    : QAbstractTableModel(parent), m_tabella(tabella) {}

int ModelloLocalita::rowCount(const QModelIndex& parent) const {
    // With m_esposto false the model reports no rows, so views show nothing while the table behind
    // it may be replaced. A valid parent also gives 0, which keeps the model a flat list without
    // child rows.
    return parent.isValid() || !m_esposto ? 0 : static_cast<int>(m_tabella.Righe());
}

int ModelloLocalita::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ModelloLocalita::data(const QModelIndex& indice, int ruolo) const {
    if ((ruolo != Qt::DisplayRole && ruolo != Qt::AccessibleTextRole) || !indice.isValid())
        return {};
    // While the rows are withdrawn rowCount() is 0, so an index a view kept from before is turned
    // away here instead of reaching the table.
    if (indice.row() >= rowCount() || indice.column() >= columnCount()) return {};
    const std::size_t riga = static_cast<std::size_t>(indice.row());
    const Localita& l = m_tabella.Riga(riga);
    const std::string_view testo = indice.column() == 0 ? l.Nome() : l.Provincia();
    // Only the name column carries the other name. When several entries mark the same row, the
    // first one in the list is shown.
    if (indice.column() == 0)
        for (const auto& [segnata, altro] : m_altriNomi)
            if (segnata == riga)
                return ToQString(Trim(testo)) +
                       (ruolo == Qt::DisplayRole ? QStringLiteral("  \u2190 ")
                                                 : QStringLiteral(", altro nome ")) +
                       ToQString(altro);
    // On the screen the text keeps its padding blanks as stored; assistive technology gets it
    // trimmed.
    return ToQString(ruolo == Qt::DisplayRole ? testo : Trim(testo));
}

QVariant ModelloLocalita::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal &&
        (ruolo == Qt::DisplayRole || ruolo == Qt::AccessibleTextRole)) {
        if (sezione == 0) return QStringLiteral("Luogo");
        if (sezione == 1) return QStringLiteral("Provincia");
    }
    // The vertical header and any other role go to the base class.
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

void ModelloLocalita::SegnaAltriNomi(
    const std::vector<std::pair<std::size_t, std::string>>& altri) {
    // An equal list leaves everything as it is, and no cell is repainted.
    if (altri == m_altriNomi) return;
    // The old list is kept so that rows losing their mark are repainted as well as rows gaining
    // one.
    std::vector<std::pair<std::size_t, std::string>> prima = std::exchange(m_altriNomi, altri);
    // While withdrawn no row is shown, so nothing is signalled; the reset in Esponi repaints with
    // the new list.
    if (!m_esposto) return;
    for (const auto* elenco : {&prima, &m_altriNomi})
        for (const auto& voce : *elenco) {
            // Entries past the table's end are skipped, so no invalid index is signalled.
            if (voce.first >= m_tabella.Righe()) continue;
            const QModelIndex cella = index(static_cast<int>(voce.first), 0);
            // Only column 0 changes text. A row in both lists is signalled twice.
            emit dataChanged(cella, cella, {Qt::DisplayRole, Qt::AccessibleTextRole});
        }
}

void ModelloLocalita::Esponi(bool si) {
    if (si == m_esposto) return;
    // A reset is used rather than row insertions or removals, because the count jumps between 0
    // and the whole table.
    beginResetModel();
    m_esposto = si;
    endResetModel();
}

}  // namespace quadrix
