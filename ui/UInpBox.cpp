// SPDX-License-Identifier: EUPL-1.2
#include "ui/UInpBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "ui/Caratteri.h"

namespace quadrix {

namespace {

constexpr int kLarghezzaCliente = 244;
constexpr int kAltezzaCliente = 112;
constexpr QPoint kPromemoria{25, 13};
constexpr int kAltezzaPromemoria = 13;
constexpr QPoint kCampo{23, 32};
constexpr int kAltezzaCampo = 21;
constexpr QRect kOk{25, 78, 70, 24};
constexpr QRect kAnnulla{123, 78, 70, 24};

// The four texts of one mode, as UTF-16 literals that Imposta turns into QStrings with fromUtf16.
struct Impostazione {
    const char16_t* titolo;
    const char16_t* promemoria;
    const char16_t* ok;
    const char16_t* annulla;
};

Impostazione Per(ModoInpBox modo) {
    switch (modo) {
        case ModoInpBox::PartitaIVA:
            return {u"Controllo Partita I.V.A.", u"Partita I.V.A da controllare", u"&Controlla",
                    u"&Chiudi"};
        case ModoInpBox::Stampa:
            return {u" Codice Fiscale - Quadrix", u"Confermi la Stampa del Tesserino ?", u"&Si",
                    u"&No"};
        case ModoInpBox::AnnoEmissione:
            return {u" Anno emissione Tesserino", u"Anno di emissione desiderato:", u"C&onferma ",
                    u"&Chiudi"};
    }
    // Reached only for a value outside the three named modes: every text empty.
    return {u"", u"", u"", u""};
}

}  // namespace

// The initial focus starts at OK until Imposta picks the field for a mode that has one.
TfrmInpBox::TfrmInpBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lblTesto(new QLabel(this)),
      btnOk(new QPushButton(this)),
      btnCancel(new QPushButton(this)),
      edtTesto(new EditMaiuscole(this)),
      m_fuocoIniziale(btnOk) {
    setObjectName(QStringLiteral("frmInpBox"));
    setModal(true);
    setFont(Carattere(Famiglia::SansSerif, 11));
    setFixedSize(kLarghezzaCliente, kAltezzaCliente);

    QPalette nero = palette();
    nero.setColor(QPalette::WindowText, Qt::black);
    nero.setColor(QPalette::Text, Qt::black);

    lblTesto->setObjectName(QStringLiteral("lblTesto"));
    lblTesto->setTextFormat(Qt::PlainText);
    lblTesto->setPalette(nero);
    // Zero width until Imposta resizes the label to its prompt.
    lblTesto->setGeometry(QRect(kPromemoria, QSize(0, kAltezzaPromemoria)));

    edtTesto->setObjectName(QStringLiteral("edtTesto"));
    edtTesto->setPalette(nero);
    edtTesto->setGeometry(QRect(kCampo, QSize(76, kAltezzaCampo)));
    // The prompt is the field's caption: screen readers name the field after it.
    lblTesto->setBuddy(edtTesto);

    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    btnOk->setGeometry(kOk);
    btnOk->setDefault(true);

    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnCancel->setGeometry(kAnnulla);

    // Tab moves OK, Cancel, then the field.
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, edtTesto);

    connect(btnOk, &QPushButton::clicked, this, Guarded(this, &TfrmInpBox::btnOkClick));
    // Cancel goes through reject, giving kRisultatoAnnulla like Esc and the close box.
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, &TfrmInpBox::reject));
}

void TfrmInpBox::Imposta(ModoInpBox modo, const QString& annoEmissione) {
    const Impostazione testi = Per(modo);
    setWindowTitle(QString::fromUtf16(testi.titolo));
    lblTesto->setText(QString::fromUtf16(testi.promemoria));
    edtTesto->setAccessibleName(lblTesto->text());
    // The label is exactly as wide as its prompt in its own font, 13 pixels high.
    lblTesto->resize(QFontMetrics(lblTesto->font()).horizontalAdvance(lblTesto->text()),
                     kAltezzaPromemoria);
    btnOk->setText(QString::fromUtf16(testi.ok));
    btnCancel->setText(QString::fromUtf16(testi.annulla));

    switch (modo) {
        case ModoInpBox::PartitaIVA:
            edtTesto->setEnabled(true);
            edtTesto->setVisible(true);
            edtTesto->resize(76, kAltezzaCampo);
            // 11 characters; the field is cleared at each Imposta, so a previous entry never
            // shows.
            edtTesto->setMaxLength(11);
            edtTesto->clear();
            m_fuocoIniziale = edtTesto;
            break;
        case ModoInpBox::Stampa:
            // Hidden and disabled, so it leaves the tab chain and OK takes the focus.
            edtTesto->setEnabled(false);
            edtTesto->setVisible(false);
            m_fuocoIniziale = btnOk;
            break;
        case ModoInpBox::AnnoEmissione:
            edtTesto->setEnabled(true);
            edtTesto->setVisible(true);
            edtTesto->resize(36, kAltezzaCampo);
            // 4 characters, pre-filled with the card's year; showEvent selects it so typing
            // replaces it.
            edtTesto->setMaxLength(4);
            edtTesto->setText(annoEmissione);
            m_fuocoIniziale = edtTesto;
            break;
    }
}

std::string TfrmInpBox::Testo() const {
    // Converted by FromQString; the header gives the result as Windows-1252.
    return FromQString(edtTesto->text());
}

void TfrmInpBox::btnOkClick() {
    done(kRisultatoOk);
}

void TfrmInpBox::reject() {
    done(kRisultatoAnnulla);
}

void TfrmInpBox::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Only a show made by the program, such as exec(), recentres the box and resets the focus.
    if (evento->spontaneous()) return;  // shown again by the window system (restored)
    if (const QScreen* schermo = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = schermo->geometry();
        // Centred by its outer size, frame included, on the screen's whole geometry.
        const QSize esterno = frameGeometry().size();
        move(area.x() + (area.width() - esterno.width()) / 2,
             area.y() + (area.height() - esterno.height()) / 2);
    }
    // Focus goes, after the base showEvent, to the control Imposta chose for the mode.
    m_fuocoIniziale->setFocus(Qt::OtherFocusReason);
    // Entering the field selects its whole text, so that typing replaces it.
    if (m_fuocoIniziale == edtTesto) edtTesto->selectAll();
}

}  // namespace quadrix
