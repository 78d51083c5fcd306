// SPDX-License-Identifier: EUPL-1.2
// The modes and views of the main window and its commands.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

#include <optional>
#include <string>

#include "engine/Calcolo.h"
#include "engine/Decodifica.h"
#include "engine/PartitaIva.h"
#include "engine/Tabelle.h"
#include "places/Dettagli.h"
#include "places/Formato.h"
#include "places/Validita.h"
#include "platform/EccezioniFinestre.h"
#include "platform/EditMaiuscole.h"
#include "platform/EditMascherato.h"
#include "platform/TestoQt.h"
#include "ui/Tesserino.h"
#include "ui/UDettagli.h"
#include "ui/UExcept.h"
#include "ui/UInpBox.h"
#include "ui/UMain.h"

namespace quadrix {

namespace {

// Gives a command's menu actions and its tool button one enabled state, so that the menu entry,
// the pop-up entry and the tool-bar button of each Abilita* method below always agree.
void Abilita(std::initializer_list<QAction*> azioni, QToolButton* pulsante, bool si) {
    for (QAction* a : azioni) a->setEnabled(si);
    pulsante->setEnabled(si);
}

// Visibility and enabled state in one call; the views below either show and enable a button or
// hide and disable it.
void Mostra(QWidget* w, bool mostrato, bool abilitato) {
    w->setVisible(mostrato);
    w->setEnabled(abilitato);
}

// An entry field in the compute or check entry view: editable with its border, or
// read-only.
void Modificabile(QLineEdit* campo, bool si) {
    // Only the read-only state follows `si`; the border and the text cursor are set in both cases,
    // so that a field the check view left frameless gets its look back.
    campo->setReadOnly(!si);
    campo->setFrame(true);
    campo->setCursor(Qt::IBeamCursor);
}

// White for both texts is how the card's data are blanked (PulisciDati, Continua, the check
// command); blue for the code and black for the data draw a shown result (MostraRisultato).
const QColor kBianco(255, 255, 255);
const QColor kBlu(0, 0, 255);
const QColor kNero(0, 0, 0);

}  // namespace

void TfrmMain::AbilitaStampa(bool si) {
    Abilita({mnuStampaCF, popStampaCF}, spbStampaCF, si);
}
void TfrmMain::AbilitaCopia(bool si) {
    Abilita({mnuCopyClipBoard, popCopyClipBoard}, spbCopyClipBoard, si);
}
void TfrmMain::AbilitaCopiaImmagine(bool si) {
    Abilita({mnuCopiaImmagine, popCopiaImmagine}, spbCopiaImmagine, si);
}
void TfrmMain::AbilitaIncolla(bool si) {
    Abilita({mnuPasteClipBoard, popPasteClipBoard}, spbPasteClipBoard, si);
}
// Details have no menu entry: the tool button is enabled, and the push button under the card is
// shown only while it is enabled.
void TfrmMain::AbilitaDettagli(bool si) {
    spbDettagli->setEnabled(si);
    Mostra(btnDettagli, si, si);
}

// The error dialog may not be linked yet (Collega comes after creation); the height is then
// dropped.
void TfrmMain::ImpostaAltezzaErrore(int altezza) {
    if (m_errori) m_errori->ImpostaAltezzaErrore(altezza);
}

// Draws the card from the texts the fields hold right now, the code label included, so callers set
// the fields first: btnCalcolaClick writes lblCodFisc and only then calls MostraRisultato, which
// draws.
void TfrmMain::DisegnaDati(const QColor& codice, const QColor& dati) {
    TestiTesserino testi;
    testi.codice = lblCodFisc->text();
    testi.cognome = edtCognome->text();
    testi.nome = edtNome->text();
    testi.sesso = edtSesso->text();
    testi.luogo = edtLuogoDiNascita->text();
    testi.provincia = edtProvincia->text();
    testi.data = ToQString(edmDataNascita->Text());
    m_tesserino->DisegnaDatiTesserino(testi, codice, dati);
}

// The card is blanked with the texts still in the fields, before they are cleared below.
void TfrmMain::PulisciDati() {
    DisegnaDati(kBianco, kBianco);
    // The code label and the code field are left holding a single space, not an empty text.
    lblCodFisc->setText(QStringLiteral(" "));
    edmCodiceFiscale->SetText(" ");
    // Raised around the clearing so that the place field's change handler sees the program, not
    // the user, writing the field and starts no search.
    m_aggiornandoLuogo = true;
    for (QLineEdit* c : {static_cast<QLineEdit*>(edtCognome), static_cast<QLineEdit*>(edtNome),
                         static_cast<QLineEdit*>(edtSesso),
                         static_cast<QLineEdit*>(edtLuogoDiNascita), edtProvincia})
        c->clear();
    m_aggiornandoLuogo = false;
    edmDataNascita->SetText("");
    // The selection goes back to no place, row 0, valid, no other names, and MostraSelezione
    // brings the list and the province field in line with it.
    m_sel.Testo.clear();
    m_sel.Provincia.clear();
    m_sel.LuogoSelezionato = false;
    m_sel.RigaCorrente = m_sel.RigaInCima = 0;
    m_sel.RigaValida = true;
    m_sel.AltriNomi.clear();
    MostraSelezione();
}

// Hides the entry fields laid over the card's captions so that the card's own drawing of the data
// shows, with the code in blue and the data in black.
void TfrmMain::MostraRisultato() {
    for (QWidget* c : std::initializer_list<QWidget*>{
             edtCognome, edtNome, edtSesso, edtLuogoDiNascita, edtProvincia, edmDataNascita})
        c->hide();
    DisegnaDati(kBlu, kNero);
}

// The card tells assistive technology what it shows: its description carries the
// result, and in the result views it takes the focus from the keyboard. The button
// that takes the focus after a command (Continua) carries the same text, so that the
// result is read as the command ends.
void TfrmMain::DescriviRisultato(std::optional<QString> verdetto) {
    // Parts are added only for non-empty values: a check gives its verdict first, a computation
    // passes an empty verdict and starts with the code. Without a value no part is built and the
    // description becomes empty.
    QStringList parti;
    if (verdetto) {
        if (!verdetto->isEmpty()) parti << *verdetto;
        const QString codice = lblCodFisc->text().trimmed();
        if (!codice.isEmpty()) parti << QStringLiteral("Codice fiscale ") + codice;
        const std::pair<const char*, QString> dati[] = {
            {"Cognome", edtCognome->text().trimmed()},
            {"Nome", edtNome->text().trimmed()},
            {"Sesso", edtSesso->text().trimmed()},
            {"Luogo di nascita", edtLuogoDiNascita->text().trimmed()},
            {"Provincia", edtProvincia->text().trimmed()},
            {"Data di nascita", ToQString(Trim(edmDataNascita->Text()))},
        };
        for (const auto& [nome, valore] : dati)
            if (!valore.isEmpty()) parti << DatoTesserinoParlato(QString::fromLatin1(nome), valore);
    }
    // Two parts A and B give "A. B."; no parts give an empty text rather than a lone ".".
    const QString testo = parti.isEmpty() ? QString() : parti.join(QStringLiteral(". ")) + u'.';
    // The card can be reached with Tab only while a result is described; after a reset (nullopt)
    // it is skipped.
    imgCardCF->setFocusPolicy(verdetto ? Qt::TabFocus : Qt::NoFocus);
    // Right after Continua, which has the focus when a result is shown.
    if (verdetto) setTabOrder(btnContinua, imgCardCF);
    imgCardCF->setAccessibleDescription(testo);
    btnContinua->setAccessibleDescription(testo);
}

// Describes the result, moves the focus to Continua and then posts the description change itself,
// so a screen reader speaks it on the focused button.
void TfrmMain::AnnunciaRisultato(const QString& verdetto) {
    DescriviRisultato(verdetto);
    btnContinua->setFocus(Qt::OtherFocusReason);
    // Said again on the focused button, even when the text is the same as last time.
    QAccessibleEvent evento(btnContinua, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&evento);
}

// The compute and check modes rebuild the whole view; the three input-box modes only save the
// status text and prepare the input box, leaving the view as it is.
void TfrmMain::ImpostaModo(Modo modo) {
    switch (modo) {
        case Modo::ModoCalcolo:
            DescriviRisultato(std::nullopt);
            DisegnaDati(kBianco, kBianco);
            // The fields are kept only when the last result was a computation, so Continua after
            // Calcola returns to the same data for editing; after a check or with no result they
            // are cleared.
            if (m_statoRisultato != StatoRisultato::Calcolato) PulisciDati();
            // Without an accepted place there is no place to explain: a check's errors
            // no longer count here, so the command is not left on from the check.
            if (m_sel.LuogoSelezionato)
                AggiornaComandoDettagli();
            else
                AbilitaDettagli(false);
            Mostra(btnCalcola, true, true);
            Mostra(btnPulisci, true, true);
            if (m_dettagli) m_dettagli->MostraIntestazione(IntestazioneDettagli::Localita);
            Mostra(btnControlla, false, false);
            Mostra(btnContinua, false, false);
            AbilitaStampa(false);
            AbilitaCopia(false);
            AbilitaCopiaImmagine(false);
            lblCodFisc->clear();
            // The code field belongs to the check view: in compute mode it is read-only and
            // hidden, and the code appears on lblCodFisc instead.
            edmCodiceFiscale->SetReadOnly(true);
            edmCodiceFiscale->hide();
            for (QLineEdit* c :
                 {static_cast<QLineEdit*>(edtCognome), static_cast<QLineEdit*>(edtNome),
                  static_cast<QLineEdit*>(edtSesso), static_cast<QLineEdit*>(edtLuogoDiNascita)}) {
                Modificabile(c, true);
                c->show();
            }
            NascondiLista();
            edtProvincia->setFrame(true);
            edtProvincia->show();
            edmDataNascita->SetReadOnly(false);
            edmDataNascita->setFrame(true);
            edmDataNascita->show();
            edtCognome->setFocus(Qt::OtherFocusReason);
            // Paste writes into the code field, which is hidden here, so it stays off in compute
            // mode.
            AbilitaIncolla(false);
            pnlJobState->setText(QStringLiteral(" Calcolo Codice Fiscale "));
            break;
        case Modo::ModoControllo: {
            DescriviRisultato(std::nullopt);
            // As in compute mode: the data of a previous check are kept for Continua, anything
            // else is cleared.
            if (m_statoRisultato != StatoRisultato::Controllato) PulisciDati();
            Mostra(btnCalcola, false, false);
            Mostra(btnContinua, false, false);
            AbilitaStampa(false);
            AbilitaCopia(false);
            AbilitaCopiaImmagine(false);
            AbilitaDettagli(false);
            if (m_dettagli) m_dettagli->MostraIntestazione(IntestazioneDettagli::Decodifica);
            Mostra(btnPulisci, true, true);
            Mostra(btnControlla, true, true);
            edmCodiceFiscale->SetReadOnly(false);
            edmCodiceFiscale->setFrame(true);
            edmCodiceFiscale->setCursor(Qt::IBeamCursor);
            for (QLineEdit* c :
                 {static_cast<QLineEdit*>(edtCognome), static_cast<QLineEdit*>(edtNome)}) {
                c->setReadOnly(true);
                c->hide();
            }
            NascondiLista();
            for (QLineEdit* c :
                 {static_cast<QLineEdit*>(edtLuogoDiNascita), static_cast<QLineEdit*>(edtSesso)}) {
                c->setReadOnly(true);
                c->hide();
            }
            edmDataNascita->SetReadOnly(true);
            edmDataNascita->hide();
            edtProvincia->hide();
            edmCodiceFiscale->show();
            edmCodiceFiscale->setFocus(Qt::OtherFocusReason);
            // Paste is enabled only if the clipboard holds text at the moment the mode is entered;
            // it is not updated later.
            const QMimeData* appunti = QApplication::clipboard()->mimeData();
            AbilitaIncolla(appunti && appunti->hasText());
            pnlJobState->setText(QStringLiteral(" Controllo Codice Fiscale "));
            break;
        }
        case Modo::ModoPartitaIVA:
        case Modo::ModoStampa:
        case Modo::ModoAnnoEmissione: {
            // Saved here so that RipristinaStato can put the status text back after the input box
            // closes.
            m_statoSalvato = pnlJobState->text();
            static const QString kStati[] = {
                QStringLiteral(" Controllo Partita I.V.A. "),
                QStringLiteral(" Stampa Codice Fiscale "),
                QStringLiteral(" Modifica Anno di emissione del Codice Fiscale ")};
            // The index follows the enum's order after ModoPartitaIVA: VAT 0, print 1, year of
            // issue 2, and the two tables below must keep that order.
            const auto i =
                static_cast<std::size_t>(modo) - static_cast<std::size_t>(Modo::ModoPartitaIVA);
            pnlJobState->setText(kStati[i]);
            static const ModoInpBox kDomande[] = {ModoInpBox::PartitaIVA, ModoInpBox::Stampa,
                                                  ModoInpBox::AnnoEmissione};
            // The box is given the year shown on the card; without a linked input box only the
            // status text changes.
            if (m_inpBox) m_inpBox->Imposta(kDomande[i], lblAnnoCard->text());
            break;
        }
    }
}

void TfrmMain::RipristinaStato() {
    pnlJobState->setText(m_statoSalvato);
}

// Resets the check's flags to what a computation needs (place known, details to add, no decoding
// errors), drops the birth note and empties the details window before the view changes.
void TfrmMain::mnuCalcolaCFClick() {
    m_luogoNoto = true;
    m_dettagliDaAggiungere = true;
    m_erroriDecodifica = false;
    m_notaNascita.clear();
    lblNonValido->hide();
    if (m_dettagli) m_dettagli->Svuota();
    ImpostaModo(Modo::ModoCalcolo);
}

// The check's flags are not reset here; btnControllaClick sets them from each decoding.
void TfrmMain::mnuControllaCFClick() {
    DisegnaDati(kBianco, kBianco);
    lblNonValido->hide();
    ImpostaModo(Modo::ModoControllo);
}

// Goes back to the mode of the last result: after a check the check view again, otherwise the
// compute view with its fields kept.
void TfrmMain::btnContinuaClick() {
    DisegnaDati(kBianco, kBianco);
    if (m_statoRisultato == StatoRisultato::Controllato) {
        mnuControllaCFClick();
        // A non-empty code is left with no selection, so the next typing does not replace it.
        if (!Trim(edmCodiceFiscale->Text()).empty()) edmCodiceFiscale->SetSelLength(0);
    } else {
        mnuCalcolaCFClick();
    }
}

// Clears in whichever view is on: the code field is visible only in the check view, so the focus
// goes there, else to the surname.
void TfrmMain::btnPulisciClick() {
    PulisciDati();
    NascondiLista();
    if (edmCodiceFiscale->isVisible())
        edmCodiceFiscale->setFocus(Qt::OtherFocusReason);
    else
        edtCognome->setFocus(Qt::OtherFocusReason);
    AbilitaDettagli(false);
}

// While a result is shown, with Continua visible and enabled, any click on a field sends the focus
// to Continua and nothing is edited until Continua is pressed.
void TfrmMain::ClickOnEdit(QWidget* mittente) {
    if (btnContinua->isEnabled() && btnContinua->isVisible()) {
        btnContinua->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The list and the place field keep the list open; a click anywhere else closes it and, when
    // no place was accepted yet but the field has text, accepts the list's current row.
    if (mittente == stgLCLT || mittente == edtLuogoDiNascita) return;
    NascondiLista();
    if (!m_sel.LuogoSelezionato) {
        AbilitaDettagli(false);
        if (!Trim(FromQString(edtLuogoDiNascita->text())).empty()) AccettaRigaCorrente();
    }
}

// Entering the sex field leaves the place field, so the typed place is accepted here as on a click
// elsewhere.
void TfrmMain::edtSessoEnter() {
    NascondiLista();
    if (!Trim(FromQString(edtLuogoDiNascita->text())).empty()) AccettaRigaCorrente();
}

// Only an empty text, "F" or "M" stay; anything else, such as "X", is cleared and the focus stays
// in the field.
void TfrmMain::edtSessoChange() {
    const QString s = edtSesso->text();
    if (s.isEmpty() || s == QStringLiteral("F") || s == QStringLiteral("M")) return;
    edtSesso->clear();
    edtSesso->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::btnCalcolaClick() {
    // The list is hidden only when it is enabled.
    if (stgLCLT->isEnabled()) NascondiLista();
    // A place accepted through another spelling is shown, printed and computed by its
    // official name: the field takes it without a search.
    if (m_sel.LuogoSelezionato && m_sel.RigaCorrente < m_localita.Righe()) {
        const std::string_view ufficiale = Trim(m_localita.Riga(m_sel.RigaCorrente).Nome());
        if (m_sel.Testo != ufficiale) {
            m_sel.Testo = std::string(ufficiale);
            m_sel.AltriNomi.clear();
            MostraSelezione();
        }
    }
    const std::string cognome = FromQString(edtCognome->text());
    const std::string nome = FromQString(edtNome->text());
    const std::string sesso = FromQString(edtSesso->text());
    const std::string dataNascita = edmDataNascita->Text();
    DatiAnagrafici dati{cognome, nome, sesso, m_sel.LuogoSelezionato, {}, {}, dataNascita};
    // Province and place code are taken from the current row whenever its index is in range,
    // accepted or not; the engine also gets LuogoSelezionato.
    if (m_sel.RigaCorrente < m_localita.Righe()) {
        const quadrix::Localita& riga = m_localita.Riga(m_sel.RigaCorrente);
        dati.Provincia = riga.Provincia();
        dati.CodiceLuogo = riga.Codice();
    }
    const EsitoCalcolo esito = CalcolaCodice(dati, m_orologio.AnnoCorrente());
    // Set before the exception so that the error dialog the hook shows already has this height.
    if (esito.AltezzaErrore) ImpostaAltezzaErrore(*esito.AltezzaErrore);
    // Each failure puts the focus on the field at fault, a field only if it is visible and
    // enabled, and then throws the engine's message for the guard to pass to the hook.
    if (!esito.Riuscito()) {
        const auto fuoco = [](QWidget* w) {
            if (w->isVisible() && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
        };
        switch (*esito.Errore) {
            case Fallimento::CognomeCorto:
            case Fallimento::CognomeNonValido:
                fuoco(edtCognome);
                break;
            case Fallimento::NomeCorto:
            case Fallimento::NomeNonValido:
                fuoco(edtNome);
                break;
            case Fallimento::SessoMancante:
                edtSesso->clear();
                edtSesso->repaint();
                edtSesso->setFocus(Qt::OtherFocusReason);
                break;
            // No accepted place: the province is emptied, the place text trimmed and selected, and
            // the list opened under it so the user can pick a row.
            case Fallimento::LuogoNonSelezionato: {
                edtProvincia->clear();
                m_sel.Provincia.clear();
                // Trimmed while the field has the focus (Enter pressed in it), the
                // text is a change that searches: "ALBA " becomes ALBA, accepted.
                const QString luogo = ToQString(Trim(FromQString(edtLuogoDiNascita->text())));
                if (edtLuogoDiNascita->text() != luogo) edtLuogoDiNascita->setText(luogo);
                edtLuogoDiNascita->selectAll();
                Mostra(edtLuogoDiNascita, true, true);
                MostraLista();
                edtLuogoDiNascita->setFocus(Qt::OtherFocusReason);
                break;
            }
            case Fallimento::LuogoInesistente:
            case Fallimento::ProvinciaInesistente:
                Mostra(edtLuogoDiNascita, true, true);
                edtLuogoDiNascita->setFocus(Qt::OtherFocusReason);
                break;
            case Fallimento::DataNonValida:
                edmDataNascita->setFocus(Qt::OtherFocusReason);
                break;
        }
        throw EMyException(std::string(MessaggioFallimento(*esito.Errore)));
    }

    // The date field takes the date as the engine gives it back, which is what the card and the
    // description then show.
    edmDataNascita->SetText(esito.DataTesto());
    m_statoRisultato = StatoRisultato::Calcolato;
    Mostra(btnCalcola, false, false);
    Mostra(btnPulisci, false, false);
    AbilitaStampa(true);
    AbilitaCopia(true);
    AbilitaCopiaImmagine(true);
    Mostra(btnContinua, true, true);
    btnContinua->setFocus(Qt::OtherFocusReason);
    lblCodFisc->setText(QStringLiteral(" "));
    lblCodFisc->setText(ToQString(esito.FormaEstesaTesto()));
    MostraRisultato();
    // A computation has no verdict, so the spoken description starts with the code.
    AnnunciaRisultato(QString());
}

// The format check comes before any change of state: a refused code throws with the result state
// untouched, the focus moved to the code field only when the refusal asks for it.
void TfrmMain::btnControllaClick() {
    const std::string testo = edmCodiceFiscale->Text();
    if (const auto rifiuto = ControllaFormatoCodice(testo)) {
        if (rifiuto->FocusAlCampo) edmCodiceFiscale->setFocus(Qt::OtherFocusReason);
        throw EMyException(std::string(rifiuto->Messaggio));
    }
    m_statoRisultato = StatoRisultato::Controllato;

    // One reading of the clock for the whole check: the century and the note see one day.
    const Data oggi = m_orologio.Oggi();
    // The trimmed code is decoded against the loaded places, with this year for the century of the
    // two-digit year.
    const EsitoDecodifica e = DecodificaCodice(Trim(testo), m_localita, oggi.Anno);
    // The details window is rebuilt from the report of this decoding, one line at a time.
    if (m_dettagli) {
        m_dettagli->Svuota();
        ScriviRapporto(e, [this](std::string_view riga) { m_dettagli->AggiungiRiga(riga); });
    }
    m_erroriDecodifica = e.ErroriDecodifica;
    m_luogoNoto = e.LuogoNoto;
    m_dettagliDaAggiungere = e.DettagliDaAggiungere;
    // The birth note comes from the validity table: the place code, the row found for it if any,
    // the decoded date and today's date read above.
    m_notaNascita = RigheNotaNascita(
        NotaPerNascita(m_localita, m_validita, e.CodiceLuogo.view(),
                       e.Luogo ? std::optional<std::size_t>(e.Luogo->Riga) : std::nullopt,
                       e.DataTesto(), oggi),
        m_localita);
    // The sex field is written only when the decoding gave a sex; otherwise it keeps its text.
    if (e.Sesso) edtSesso->setText(QString(QLatin1Char(e.Sesso)));
    edmDataNascita->SetText(e.DataTesto());
    // When no place row has the decoded code, the selection is reset as PulisciDati resets it,
    // without clearing the fields.
    if (!CercaPerCodice(e.CodiceLuogo.view())) {
        m_sel.LuogoSelezionato = false;
        m_sel.RigaCorrente = m_sel.RigaInCima = 0;
        m_sel.RigaValida = true;
        m_sel.AltriNomi.clear();
        m_sel.Testo.clear();
        m_sel.Provincia.clear();
        MostraSelezione();
    }
    lblCodFisc->setText(ToQString(e.FormaEstesa()));
    lblCodFisc->setEnabled(true);
    edtCognome->setText(ToQString(e.Cognome()));
    edtCognome->setEnabled(true);
    edtCognome->setReadOnly(true);
    edtNome->setText(ToQString(e.Nome()));

    // The invalid-code label is shown for an invalid code and its text becomes the announced
    // verdict; print and copy are enabled only for a valid code.
    lblNonValido->setVisible(!e.Valido);
    if (e.Valido) {
        AbilitaStampa(true);
        AbilitaCopia(true);
        AbilitaCopiaImmagine(true);
    }
    AggiornaComandoDettagli();
    // A birth note enables details even when AggiornaComandoDettagli left them off.
    if (!m_notaNascita.empty()) AbilitaDettagli(true);  // the note is worth the command too
    // The code field turns into a read-only display; entering the check mode again restores its
    // border, editing and cursor.
    edmCodiceFiscale->setFrame(false);
    edmCodiceFiscale->SetReadOnly(true);
    edmCodiceFiscale->setCursor(Qt::ArrowCursor);
    MostraRisultato();
    Mostra(btnControlla, false, false);
    Mostra(btnPulisci, false, false);
    Mostra(btnContinua, true, true);
    btnContinua->setFocus(Qt::OtherFocusReason);
    AnnunciaRisultato(e.Valido ? QStringLiteral("Codice fiscale valido") : lblNonValido->text());
}

// The window opens at this window's position with the check's flags, the tables, the current row
// and the variations file in the data folder; on closing, the focus goes back to Continua or to
// the list, the list winning when both are visible and enabled.
void TfrmMain::btnDettagliClick() {
    if (!m_dettagli) return;
    m_dettagli->MostraDettagli(
        pos(), m_luogoNoto, m_dettagliDaAggiungere, m_erroriDecodifica, m_localita,
        m_sel.RigaCorrente, m_aggregazioni, m_cartellaDati / formato::kFileVariazioni,
        [this] {
            if (btnContinua->isVisible() && btnContinua->isEnabled())
                btnContinua->setFocus(Qt::OtherFocusReason);
            if (stgLCLT->isVisible() && stgLCLT->isEnabled())
                stgLCLT->setFocus(Qt::OtherFocusReason);
        },
        m_notaNascita);
}

// With no linked input box nothing changes and the result is as for a cancelled box.
std::optional<std::string> TfrmMain::ChiediInpBox(Modo modo) {
    if (m_inpBox == nullptr) return std::nullopt;
    ImpostaModo(modo);
    // The box runs modally; the window is repainted at once so the area it covered is drawn again
    // before any following step.
    const bool confermato = m_inpBox->exec() == TfrmInpBox::kRisultatoOk;
    repaint();
    if (!confermato) {
        RipristinaStato();
        return std::nullopt;
    }
    return m_inpBox->Testo();
}

// Whatever the verdict, valid or not, it reaches the user as an EMyException message, through the
// error dialog.
void TfrmMain::mnuCheckPIVAClick() {
    const std::optional<std::string> testo = ChiediInpBox(Modo::ModoPartitaIVA);
    if (!testo) return;
    RipristinaStato();
    throw EMyException(std::string(MessaggioPIVA(VerificaPartitaIva(*testo))));
}

// After a computation the code is copied from the card's label through the hidden edtClipBoard;
// after a check it is copied from the code field, whose selection is then moved off the text.
void TfrmMain::mnuCopyToClip() {
    if (m_statoRisultato == StatoRisultato::Calcolato) {
        edtClipBoard->clear();
        edtClipBoard->setText(lblCodFisc->text());
        edtClipBoard->selectAll();
        QApplication::clipboard()->setText(edtClipBoard->selectedText());
        return;
    }
    edmCodiceFiscale->SelectAll();
    edmCodiceFiscale->CopyToClipboard();
    edmCodiceFiscale->SetSelStart(static_cast<int>(edmCodiceFiscale->Text().size()) + 3);
    edmCodiceFiscale->SetSelLength(0);
}

// Copies the card as an image.
void TfrmMain::mnuCopiaImmagineClick() {
    QApplication::clipboard()->setImage(m_tesserino->Immagine());
}

void TfrmMain::mnuStampaCFClick() {
    m_stampante.VerificaStampante();  // before any question
    if (!ChiediInpBox(Modo::ModoStampa)) return;
    // The status keeps the print mode's text with the suffix while the job runs, and is repainted
    // at once because the job runs before the event loop can draw it.
    pnlJobState->setText(pnlJobState->text() + QStringLiteral(" in corso...."));
    pnlJobState->repaint();
    // A failing job leaves the status text as it is, " in corso...." included.
    m_stampante.StampaTesserino(m_tesserino->Immagine());
    RipristinaStato();
}

void TfrmMain::mnuImpostaStampanteClick() {
    m_stampante.ImpostaStampante(this);
}

// The answer is accepted only if its trimmed text is all digits; the label takes the answer as
// typed and the card is redrawn with the label's text.
void TfrmMain::mnuAnnoEmissioneClick() {
    const std::optional<std::string> anno = ChiediInpBox(Modo::ModoAnnoEmissione);
    if (!anno) return;
    if (!SoloCifre(Trim(*anno))) {
        RipristinaStato();
        throw EMyException("Anno di emissione non valido");
    }
    lblAnnoCard->setText(ToQString(*anno));
    m_tesserino->DisegnaAnnoTesserino(lblAnnoCard->text());
    RipristinaStato();
}

// Collapses the selection at the start of the code field before pasting.
void TfrmMain::mnuPasteClipBoardClick() {
    edmCodiceFiscale->SetSelStart(0);
    edmCodiceFiscale->SetSelLength(0);
    edmCodiceFiscale->PasteFromClipboard();
}

}  // namespace quadrix
