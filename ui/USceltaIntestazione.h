// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The choice of a list's sheet and header row, offered when a list's header was not
// found: the sheets in a combo box (hidden ones said so), the header's row in a spin box,
// the sheet's first rows in a table with the chosen row selected, and what the chosen row
// gives as a header. Apri is enabled when it gives a work; Esc and Annulla give up.

#include <QDialog>

#include <cstddef>
#include <string>
#include <vector>

#include "elenchi/Anteprima.h"
#include "fogli/Foglio.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quadrix {

class TfrmSceltaIntestazione : public QDialog {
    Q_OBJECT
public:
    // `messaggio`: why the list was not opened (UTF-8). `fogli`: the list's sheets with their
    // first rows, at least one. `conDate`: whether a check would have the correspondence.
    TfrmSceltaIntestazione(const std::string& messaggio,
                           std::vector<elenchi::FoglioAnteprima> fogli, bool conDate,
                           QWidget* parent = nullptr);

    // The sheet chosen, by its number from 1 (nothing for a CSV list), and the header's row.
    fogli::SceltaFoglio Foglio() const;
    std::size_t Riga() const;

    QLabel* lblMessaggio = nullptr;
    QComboBox* cmbFoglio = nullptr;
    QSpinBox* spbRiga = nullptr;
    QTableWidget* tblAnteprima = nullptr;
    QLabel* lblEsito = nullptr;
    QPushButton* btnApri = nullptr;
    QPushButton* btnAnnulla = nullptr;

private:
    void cmbFoglioChange(int indice);
    void spbRigaChange(int riga);
    void tblAnteprimaRiga();

    std::vector<elenchi::FoglioAnteprima> m_fogli;
    bool m_conDate;
    bool m_csv;
};

}  // namespace quadrix
