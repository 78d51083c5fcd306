// SPDX-License-Identifier: EUPL-1.2
// The place-of-birth entry of the main window: the place field, the province field
// and the drop-down list, over the selection logic of places/SelezioneLuogo.h.
#include <QApplication>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "engine/Tabelle.h"
#include "places/Dettagli.h"
#include "platform/Accessibilita.h"
#include "platform/EditMaiuscole.h"
#include "platform/EditMascherato.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "ui/ModelloLocalita.h"
#include "ui/UMain.h"

namespace quadrix {

// Shows the selection in the widgets: the two fields, the list's rows and whether
// the list is shown. Writing the place field here runs no search.
void TfrmMain::MostraSelezione() {
    const QString testo = ToQString(m_sel.Testo);
    if (edtLuogoDiNascita->text() != testo) {
        m_aggiornandoLuogo = true;
        edtLuogoDiNascita->setText(testo);
        m_aggiornandoLuogo = false;
    }
    edtProvincia->setText(ToQString(m_sel.Provincia));
    for (QWidget* w : {static_cast<QWidget*>(lsbBordoComune), static_cast<QWidget*>(stgLCLT)}) {
        w->setVisible(m_sel.ListaVisibile);
        w->setEnabled(m_sel.ListaVisibile || (w == stgLCLT && m_sel.ListaAbilitata));
    }
    stgLCLT->setEnabled(m_sel.ListaAbilitata);
    m_modello->SegnaAltriNomi(m_sel.AltriNomi);
    ImpostaRigaLista(m_sel.RigaCorrente);
}

// Makes `riga` the list's current row; when it is a new row, also its top row. A row the
// place field does not lead to is shown as no current row at all.
void TfrmMain::ImpostaRigaLista(std::size_t riga) {
    if (riga >= m_localita.Righe()) return;
    m_impostandoRiga = true;
    const QModelIndex indice = stgLCLT->model()->index(static_cast<int>(riga), 0);
    if (!m_sel.RigaValida) {
        stgLCLT->selectionModel()->clear();
    } else if (stgLCLT->currentIndex().row() != indice.row() || m_sel.RigaInCima == riga) {
        if (stgLCLT->currentIndex().row() != indice.row())
            stgLCLT->selectionModel()->setCurrentIndex(
                indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (m_sel.RigaInCima == riga) stgLCLT->scrollTo(indice, QAbstractItemView::PositionAtTop);
    }
    m_impostandoRiga = false;
}

const IndiceNomi& TfrmMain::Nomi() const {
    static const TabellaLocalita nessunLuogo;
    static const IndiceNomi nessunNome(nessunLuogo);
    return m_nomi ? *m_nomi : nessunNome;
}

void TfrmMain::MostraLista() {
    quadrix::MostraLista(m_sel);
    MostraSelezione();
}

void TfrmMain::NascondiLista() {
    quadrix::NascondiLista(m_sel);
    MostraSelezione();
}

void TfrmMain::AccettaRigaCorrente() {
    m_sel.Testo = FromQString(edtLuogoDiNascita->text());
    quadrix::AccettaRigaCorrente(m_localita, Nomi(), m_sel, edtLuogoDiNascita->hasFocus(),
                                 btnCalcola->isEnabled());
    MostraSelezione();
    AggiornaComandoDettagli();
}

void TfrmMain::AggiornaComandoDettagli() {
    AbilitaDettagli(DettagliDisponibili(m_localita, m_sel.RigaCorrente, m_erroriDecodifica));
}

bool TfrmMain::CercaPerCodice(std::string_view codice) {
    const auto luogo = m_localita.CercaPerCodice(codice);
    if (!luogo) return false;
    m_sel.Testo = std::string(luogo->Nome);
    m_sel.Provincia = std::string(luogo->Provincia);
    m_sel.RigaCorrente = m_sel.RigaInCima = luogo->Riga;
    m_sel.RigaValida = true;
    m_sel.AltriNomi.clear();
    MostraSelezione();
    return true;
}

void TfrmMain::edtLuogoDiNascitaChange() {
    if (m_aggiornandoLuogo) return;
    m_sel.Testo = FromQString(edtLuogoDiNascita->text());
    if (!edtLuogoDiNascita->hasFocus()) return;
    const bool cursoreInFondo = CercaLuogo(m_localita, Nomi(), m_sel, btnCalcola->isEnabled());
    MostraSelezione();
    AggiornaComandoDettagli();
    if (cursoreInFondo)
        edtLuogoDiNascita->setCursorPosition(static_cast<int>(edtLuogoDiNascita->text().size()));
}

void TfrmMain::edtLuogoDiNascitaEnter() {
    TogliAnnuncioLuogo();
    if (!btnCalcola->isEnabled()) return;
    edtLuogoDiNascita->selectAll();
    if (!m_sel.LuogoSelezionato) MostraLista();
}

void TfrmMain::edtLuogoDiNascitaKeyDown() {
    MostraLista();
    if (stgLCLT->isVisible() && stgLCLT->isEnabled()) stgLCLT->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::edtLuogoDiNascitaDblClick() {
    if (!edtLuogoDiNascita->hasFocus() || !btnCalcola->isEnabled()) return;
    MostraLista();
    stgLCLT->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::stgLCLTEnter() {
    TogliAnnuncioLuogo();
    MostraLista();
}

void TfrmMain::stgLCLTExit() {
    AccettaRigaCorrente();
    AnnunciaNessunLuogo();
}

void TfrmMain::AnnunciaNessunLuogo() {
    TogliAnnuncioLuogo();
    if (m_sel.LuogoSelezionato || Trim(m_sel.Testo).empty() || !btnCalcola->isEnabled()) return;
    const QString testo = QStringLiteral("nessun luogo corrisponde a ") + ToQString(m_sel.Testo);
    // Said on the control the focus goes to, once it is there: the place field and its
    // list have been left.
    QTimer::singleShot(0, this, Guarded([this, testo] {
                           QWidget* w = QApplication::focusWidget();
                           if (!w || w == edtLuogoDiNascita || w == stgLCLT || w->window() != this)
                               return;
                           m_annuncioLuogo = w;
                           AnnunciaDescrizione(w, testo);
                       }));
}

void TfrmMain::TogliAnnuncioLuogo() {
    if (m_annuncioLuogo) m_annuncioLuogo->setAccessibleDescription(QString());
    m_annuncioLuogo = nullptr;
}

void TfrmMain::stgLCLTDblClick() {
    AccettaRigaCorrente();
    NascondiLista();
    edmDataNascita->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::edmDataNascitaEnter() {
    NascondiLista();
    edmDataNascita->SelectAll();
}

}  // namespace quadrix
