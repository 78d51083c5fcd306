// SPDX-License-Identifier: EUPL-1.2
#include "ui/UDettagli.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "places/Caricamento.h"
#include "places/Dettagli.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "ui/Caratteri.h"

namespace quadrix {

namespace {

// The window's client area is fixed at 308 x 305, and the list, the button and the panel have
// absolute rectangles inside it. For example, the panel starts at y 286 and is 19 high, so it ends
// at 305, the client's bottom edge.
constexpr int kLarghezzaCliente = 308;
constexpr int kAltezzaCliente = 305;
// The list is 238 pixels high, so at 14 pixels a line it shows 17 lines (238 / 14) before its
// scroll bar is needed.
constexpr QRect kLista{1, 6, 304, 238};
constexpr int kAltezzaRiga = 14;
constexpr QRect kChiudi{238, 252, 68, 26};
constexpr QRect kPannello{2, 286, 304, 19};
// The headings sit at (4, 3) in the panel, 13 high, as wide as their text.
constexpr QPoint kIntestazione{4, 3};
constexpr int kAltezzaIntestazione = 13;

// An item of the list is one entry of the report: a line, with the lines that carry it
// on when it is wrapped. The item holds the lines as they are shown, one under the
// other ("\n" between them), and gives a screen reader the entry as one sentence.
QStringList RigheDi(const QListWidgetItem* voce) {
    // Text without "\n" gives a single line, and an empty item gives one empty string, so every
    // item counts as at least one line.
    return voce->text().split(QLatin1Char('\n'));
}

// What a screen reader says of an entry: its lines without their blank padding, one
// after the other.
QString Parlato(const QStringList& righe) {
    // Lines that hold only blanks are dropped and the rest are trimmed. For example, {"- Errore",
    // "  nel mese"} is spoken as "- Errore nel mese".
    QStringList parti;
    for (const QString& r : righe)
        if (!r.trimmed().isEmpty()) parti << r.trimmed();
    return parti.join(QLatin1Char(' '));
}

// A line that carries on the entry above it: the report's wrapped entries begin with
// "- " and go on in lines indented by two blanks.
bool Continua(const QListWidgetItem* sopra, const QString& riga) {
    // The test looks at the text's start, which for an item already joined is still its first
    // line. So "- Errore", "  nel mese" and "  e nel giorno" all end up in one item of three
    // lines. A line of blanks alone, or any line under an item not starting with "- ", starts a
    // new item.
    return sopra && riga.startsWith(QStringLiteral("  ")) && !riga.trimmed().isEmpty() &&
           sopra->text().startsWith(QStringLiteral("- "));
}

// The list's lines, 14 pixels high whatever the font asks for: an entry of n lines is
// drawn as n lines, one every 14 pixels, as if each were an item of its own.
class RigaDiElenco : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width comes from the base delegate, and the height is 14 per line whatever the font
    // measures. An item of three lines is 42 pixels high.
    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override {
        QSize misura = QStyledItemDelegate::sizeHint(opzione, indice);
        misura.setHeight(kAltezzaRiga * static_cast<int>(Righe(indice).size()));
        return misura;
    }

    void paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
               const QModelIndex& indice) const override {
        // The focus flag is taken off the copy so the style draws no focus frame around each line.
        // A single frame is drawn around the whole item after the lines.
        QStyleOptionViewItem riga = opzione;
        initStyleOption(&riga, indice);
        const bool fuoco = riga.state & QStyle::State_HasFocus;
        riga.state &= ~QStyle::State_HasFocus;
        const QWidget* w = opzione.widget;
        QStyle* stile = w ? w->style() : QApplication::style();
        const QStringList righe = Righe(indice);
        // Line i of the item is drawn in its own strip, 14 pixels high, at top + 14 * i. With the
        // item's state it gets the same ground as a one-line item.
        for (qsizetype i = 0; i < righe.size(); ++i) {
            riga.rect =
                QRect(opzione.rect.left(), opzione.rect.top() + kAltezzaRiga * static_cast<int>(i),
                      opzione.rect.width(), kAltezzaRiga);
            riga.text = righe.at(i);
            stile->drawControl(QStyle::CE_ItemViewItem, &riga, pittore, w);
        }
        if (fuoco) {
            QStyleOptionFocusRect cornice;
            // The base QStyleOption part (state, palette, direction, font metrics) comes from the
            // item's option, and the rectangle is the item's full height.
            cornice.QStyleOption::operator=(opzione);
            cornice.rect = opzione.rect;
            stile->drawPrimitive(QStyle::PE_FrameFocusRect, &cornice, pittore, w);
        }
    }

private:
    static QStringList Righe(const QModelIndex& indice) {
        return indice.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    }
};

// The abort picture of the Chiudi button, 16 x 16: a white cross on a red disc.
QIcon IconaAbort() {
    // The pixmap starts transparent, so only the disc and the cross show on the button. The disc
    // spans 1.5 to 14.5, which keeps its 1-pixel outline inside the 16 x 16 image.
    QPixmap immagine(16, 16);
    immagine.fill(Qt::transparent);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setPen(QPen(QColor(128, 0, 0), 1));
    pittore.setBrush(QColor(220, 0, 0));
    pittore.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    pittore.setPen(QPen(Qt::white, 2));
    pittore.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    pittore.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return QIcon(immagine);
}

// The widget's palette is copied, changed in one role and set back, so its other colours are kept.
void Colora(QWidget* w, QPalette::ColorRole ruolo, const QColor& colore) {
    QPalette p = w->palette();
    p.setColor(ruolo, colore);
    w->setPalette(p);
}

}  // namespace

// The window is fixed in size, with a title and a close box only.
TfrmDettagli::TfrmDettagli(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lsbDettagli(new QListWidget(this)),
      btnChiudiDettagli(new QPushButton(this)),
      pnlJobState(new QFrame(this)),
      lblDetLocal(new QLabel(pnlJobState)),
      lblDetDecod(new QLabel(pnlJobState)) {
    setObjectName(QStringLiteral("frmDettagli"));
    setWindowTitle(QStringLiteral("  Quadrix - Dettagli"));
    setModal(true);
    setFont(Carattere(Famiglia::SansSerif, 11));
    setFixedSize(kLarghezzaCliente, kAltezzaCliente);

    lsbDettagli->setObjectName(QStringLiteral("lsbDettagli"));
    lsbDettagli->setGeometry(kLista);
    lsbDettagli->setFont(Carattere(Famiglia::Monospazio, 11));
    Colora(lsbDettagli, QPalette::Text, Qt::blue);
    // The delegate is parented to the list, so it is destroyed with it.
    lsbDettagli->setItemDelegate(new RigaDiElenco(lsbDettagli));
    // Lines cannot be selected; the list only shows and scrolls.
    lsbDettagli->setSelectionMode(QAbstractItemView::NoSelection);
    // With per-pixel scrolling and a step of 14, one arrow press moves the view by one line, even
    // inside an item of several lines.
    lsbDettagli->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lsbDettagli->verticalScrollBar()->setSingleStep(kAltezzaRiga);
    lsbDettagli->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lsbDettagli->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    btnChiudiDettagli->setObjectName(QStringLiteral("btnChiudiDettagli"));
    btnChiudiDettagli->setText(QStringLiteral("&Chiudi"));
    btnChiudiDettagli->setIcon(IconaAbort());
    btnChiudiDettagli->setGeometry(kChiudi);
    // The button is not made the dialog's default, so Enter does not go to it as the default
    // button.
    btnChiudiDettagli->setDefault(false);
    Colora(btnChiudiDettagli, QPalette::ButtonText, Qt::black);

    pnlJobState->setObjectName(QStringLiteral("pnlJobState"));
    pnlJobState->setGeometry(kPannello);
    pnlJobState->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    lblDetLocal->setObjectName(QStringLiteral("lblDetLocal"));
    lblDetLocal->setText(QStringLiteral("Dettagli sulla località:"));
    lblDetDecod->setObjectName(QStringLiteral("lblDetDecod"));
    lblDetDecod->setText(QStringLiteral("Dettagli sulla decodifica del codice fiscale"));
    // Both headings occupy the same spot, as wide as their text in the label's font.
    // MostraIntestazione keeps only one of them visible.
    for (QLabel* etichetta : {lblDetLocal, lblDetDecod}) {
        etichetta->setTextFormat(Qt::PlainText);
        Colora(etichetta, QPalette::WindowText, QColor::fromRgb(kRossoIntestazione));
        etichetta->setGeometry(
            QRect(kIntestazione,
                  QSize(QFontMetrics(etichetta->font()).horizontalAdvance(etichetta->text()),
                        kAltezzaIntestazione)));
    }
    // The window starts with the place heading, which also sets the list's accessible name.
    MostraIntestazione(IntestazioneDettagli::Localita);

    connect(btnChiudiDettagli, &QPushButton::clicked, this,
            Guarded(this, &TfrmDettagli::btnChiudiDettagliClick));
}

void TfrmDettagli::Svuota() {
    lsbDettagli->clear();
}

// Either the new line is appended to the last item or a new item is made. In both cases the
// accessible text of the item that got the line is recomputed from all of its lines.
void TfrmDettagli::AggiungiRiga(std::string_view riga) {
    const QString testo = ToQString(riga);
    QListWidgetItem* sopra =
        lsbDettagli->count() ? lsbDettagli->item(lsbDettagli->count() - 1) : nullptr;
    QListWidgetItem* voce = sopra;
    if (Continua(sopra, testo)) {
        sopra->setText(sopra->text() + QLatin1Char('\n') + testo);
    } else {
        voce = new QListWidgetItem(testo, lsbDettagli);
    }
    // In the continuation case voce is the old last item, so its spoken text grows with each added
    // line.
    voce->setData(Qt::AccessibleTextRole, Parlato(RigheDi(voce)));
}

// The items are flattened back into lines, undoing the joining done by AggiungiRiga. An item of
// three lines gives three entries, in order.
QStringList TfrmDettagli::Righe() const {
    QStringList righe;
    for (int i = 0; i < lsbDettagli->count(); ++i) righe << RigheDi(lsbDettagli->item(i));
    return righe;
}

void TfrmDettagli::MostraIntestazione(IntestazioneDettagli intestazione) {
    const bool localita = intestazione == IntestazioneDettagli::Localita;
    lblDetLocal->setVisible(localita);
    lblDetDecod->setVisible(!localita);
    // The list is named by the heading on show, without its colon.
    QString nome = (localita ? lblDetLocal : lblDetDecod)->text();
    // "Dettagli sulla località:" becomes "Dettagli sulla località". The decoding heading has no
    // colon and is used as it stands.
    if (nome.endsWith(QLatin1Char(':'))) nome.chop(1);
    lsbDettagli->setAccessibleName(nome);
}

int TfrmDettagli::MostraDettagli(QPoint finestraPrincipale, const bool& luogoNoto,
                                 bool& dettagliDaAggiungere, const bool& erroriDecodifica,
                                 const TabellaLocalita& tabella, std::size_t rigaCorrente,
                                 const TabellaAggregazioni& aggregazioni,
                                 const std::filesystem::path& fileStoria,
                                 const std::function<void()>& dopoLaChiusura,
                                 const std::vector<std::string>& notaNascita) {
    // The window is placed at the main window's corner plus (59, 22) before anything is written.
    move(finestraPrincipale + kScostamento);

    // With SoloMostra the lines and the flag are left untouched, and the window only shows what it
    // already holds.
    const AzioneDettagli azione = DecidiDettagli(luogoNoto, dettagliDaAggiungere, erroriDecodifica);
    if (azione != AzioneDettagli::SoloMostra) {
        // A row index at or past the table's end means no history read and no place lines, but the
        // note can still be written.
        const bool esiste = rigaCorrente < tabella.Righe();
        // Read before anything changes: a failure leaves the lines and the flag as they were.
        const Variazione storia = esiste ? LeggiVariazione(fileStoria, rigaCorrente) : Variazione{};
        // Riscrivi replaces the content. The other action keeps the check's report above the new
        // lines and clears the caller's flag.
        if (azione == AzioneDettagli::Riscrivi)
            Svuota();
        else
            dettagliDaAggiungere = false;
        if (esiste) {
            for (const std::string& riga :
                 RigheDettagli(tabella.Riga(rigaCorrente), storia, aggregazioni))
                AggiungiRiga(riga);
        }
        // The empty line goes in only when the window already has lines and the last one is not
        // empty. An empty line always starts an item of its own, because Continua needs a
        // non-blank line.
        if (!notaNascita.empty()) {
            const QStringList righe = Righe();
            if (!righe.isEmpty() && !righe.last().isEmpty()) AggiungiRiga("");
            for (const std::string& riga : notaNascita) AggiungiRiga(riga);
        }
    }

    // exec blocks until the window closes. Then dopoLaChiusura runs, and the result is returned: 3
    // from Chiudi, 2 from the close box.
    const int risultato = exec();
    if (dopoLaChiusura) dopoLaChiusura();
    return risultato;
}

void TfrmDettagli::btnChiudiDettagliClick() {
    // Chiudi closes through done with the abort result, not through accept or reject.
    done(kRisultatoAbort);
}

// The close box reaches reject and gets the Cancel result through the same done.
void TfrmDettagli::reject() {
    done(kRisultatoAnnulla);
}

// Esc is accepted and not passed to QDialog, whose own handling would close the window through
// reject.
void TfrmDettagli::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfrmDettagli::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Only a show the program asks for (show or exec) moves the focus to Chiudi. A spontaneous
    // show from the window system leaves the focus where it was.
    if (!evento->spontaneous()) btnChiudiDettagli->setFocus(Qt::OtherFocusReason);
}

}  // namespace quadrix
