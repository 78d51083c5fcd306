// SPDX-License-Identifier: EUPL-1.2
#include "ui/ListaLocalita.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/Guardia.h"
#include "ui/ModelloLocalita.h"

namespace quadrix {

void ListaLocalita::focusInEvent(QFocusEvent* evento) {
    if (currentIndex().isValid() || !selectionModel()) {
        QTableView::focusInEvent(evento);
        // The current row is said as the list takes the focus, as a moved one is: the
        // view tells the focus of its current cell only when the row changes. Told once
        // the toolkit has told the focus of the list itself, which comes after this
        // handler, so that a screen reader's last word is the row.
        if (currentIndex().isValid())
            QMetaObject::invokeMethod(this, Guarded([this] {
                                          if (hasFocus() && currentIndex().isValid())
                                              QTableView::currentChanged(currentIndex(), {});
                                      }),
                                      Qt::QueuedConnection);
        return;
    }
    const QSignalBlocker silenzio(selectionModel());
    QTableView::focusInEvent(evento);
    selectionModel()->clear();
}

void ListaLocalita::setVisible(bool visibile) {
    auto* modello = qobject_cast<ModelloLocalita*>(model());
    if (!modello) {
        QTableView::setVisible(visibile);
        return;
    }
    if (!visibile) {
        QTableView::setVisible(false);
        if (!modello->Esposto()) return;
        m_rigaCorrente = currentIndex().row();
        m_rigaInCima = verticalScrollBar()->value();
        modello->Esponi(false);
        return;
    }
    if (!modello->Esposto()) {
        modello->Esponi(true);
        // The reset left neither a current row nor the scroll range: both come back
        // before the list is painted, unannounced, as the rows never changed.
        updateGeometries();
        const QSignalBlocker silenzio(selectionModel());
        if (m_rigaCorrente >= 0 && m_rigaCorrente < modello->rowCount())
            selectionModel()->setCurrentIndex(
                modello->index(m_rigaCorrente, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        verticalScrollBar()->setValue(m_rigaInCima);
    }
    QTableView::setVisible(true);
}

}  // namespace quadrix
