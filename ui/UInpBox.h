// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The input box, TfrmInpBox: one small modal dialog that the main window reuses for its
// three questions (the VAT number to check, the print confirmation, the year of issue).
// It has no behaviour of its own and validates nothing: the main window's mode switch
// sets it up with Imposta, the command shows it with exec() and reads the result
// (kRisultatoOk or kRisultatoAnnulla) and the typed text. Every setting stays until a
// later Imposta changes it.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <string>

#include "platform/EditMaiuscole.h"

class QShowEvent;

namespace quadrix {

// The questions of the box, one for each input-box mode of the main window.
enum class ModoInpBox {
    PartitaIVA,     // ModoPartitaIVA: the VAT number to check
    Stampa,         // ModoStampa: confirm printing the card (no field)
    AnnoEmissione,  // ModoAnnoEmissione: the year of issue of the card
};

class TfrmInpBox : public QDialog {
    Q_OBJECT
public:
    // The Windows modal results: OK confirms; Cancel, Esc and the close box give Cancel.
    static constexpr int kRisultatoOk = 1;
    static constexpr int kRisultatoAnnulla = 2;

    explicit TfrmInpBox(QWidget* parent = nullptr);

    // Caption, prompt, button captions, the field and the control focused on opening, for
    // `modo`. `annoEmissione` is the year of issue shown on the card; only
    // ModoInpBox::AnnoEmissione uses it, as the field's text.
    void Imposta(ModoInpBox modo, const QString& annoEmissione = {});

    // The field's text as typed, Windows-1252.
    std::string Testo() const;

    // Declared, and so created, in the tab order: btnOk, btnCancel, edtTesto.
    QLabel* const lblTesto;
    QPushButton* const btnOk;
    QPushButton* const btnCancel;
    EditMaiuscole* const edtTesto;

public Q_SLOTS:
    // Cancel, Esc and the close box.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void btnOkClick();

    QWidget* m_fuocoIniziale;
};

}  // namespace quadrix
