// SPDX-License-Identifier: EUPL-1.2
#include "ui/UAbout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "platform/Collegamenti.h"
#include "platform/Componenti.h"
#include "platform/Guardia.h"
#include "ui/Caratteri.h"
#include "ui/DisegnoTesserino.h"
#include "ui/Icone.h"
#include "ui/Impostazioni.h"

namespace quadrix {

namespace {

// Blue is the links' resting colour: NormalLinkMouseMove turns red links back to it.
const QColor kBlu(0, 0, 255);
const QColor kRosso = QColor::fromRgb(kRossoCollegamento);
const QColor kVerde = QColor::fromRgb(kVerdeCodiceFiscale);
const QColor kGiallo = QColor::fromRgb(kGialloVersione);

// A link of the box: Arial 9.
EtichettaCollegamento* Collegamento(QWidget* genitore, std::string_view nome, const QString& testo,
                                    QRect dove) {
    // This wrapper only fixes the font, Arial 9, for all four links of the box.
    return quadrix::Collegamento(genitore, nome, testo, dove, Carattere(Famiglia::Arial, 9));
}

// The pictures of the two speed buttons and of Chiudi.
enum class Disegno { Pausa, Play, Croce };

// Coordinates are fractions of `lato`, so each shape scales with the square. At 16 the pause bars
// run from x 4 to 6.88 and from 9.12 to 12, and from y 3.2 to 12.8, on a transparent background.
QPixmap Pittura(Disegno d, int lato) {
    QPixmap pm(lato, lato);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = lato;
    switch (d) {
        case Disegno::Pausa:
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0, 0, 128));
            g.drawRect(QRectF(s * 0.25, s * 0.2, s * 0.18, s * 0.6));
            g.drawRect(QRectF(s * 0.57, s * 0.2, s * 0.18, s * 0.6));
            break;
        case Disegno::Play: {
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0, 128, 0));
            QPainterPath t;
            t.moveTo(s * 0.3, s * 0.2);
            t.lineTo(s * 0.8, s * 0.5);
            t.lineTo(s * 0.3, s * 0.8);
            t.closeSubpath();
            g.drawPath(t);
            break;
        }
        case Disegno::Croce:
            // The pen is a sixth of the side wide, with round ends: about 2.33 pixels for Chiudi's
            // 14-pixel cross.
            g.setPen(QPen(QColor(200, 0, 0), s / 6, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
            g.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
            break;
    }
    return pm;
}

// The program's icon: the tax-code card, small.
QPixmap IconaCarta(QSize dimensione) {
    // The 338 x 216 card is squeezed to the given size without keeping its proportions, for
    // example 40 x 29 for imgProgrVers.
    return QPixmap::fromImage(
        CartaTesserino().scaled(dimensione, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

PulsanteVeloce* Veloce(QWidget* genitore, std::string_view nome, Disegno d, QRect dove,
                       const QString& suggerimento) {
    // The speed buttons' pictures are always drawn 16 pixels square.
    return quadrix::Veloce(genitore, nome, QIcon(Pittura(d, 16)), dove, suggerimento);
}

}  // namespace

// ---------------------------------------------------------------------------

QStringList CreditiIniziali() {
    // Each entry is one line of the credits memo; the empty strings are blank lines.
    return {
        QString(),
        QString(),
        QString(),
        QStringLiteral("Quadrix"),
        QStringLiteral("e' una "),
        QStringLiteral("realizzazione"),
        QString(),
        QStringLiteral("Velbor"),
        QStringLiteral("Communications"),
        QStringLiteral("SoftWare and Internet Services"),
        QString(),
        QStringLiteral("Quadrix utilizza un DataBase"),
        QStringLiteral("completo contenente"),
        QStringLiteral("tutti i comuni italiani e tutti gli stati esteri"),
        QStringLiteral("compresi cambiamenti e aggregazioni "),
        QStringLiteral("ad uno o più comuni o ad uno o più stati "),
        QString(),
        QStringLiteral("by"),
        QString::fromUtf8(impostazioni::NomeAutore),
        QString::fromUtf8(impostazioni::IndirizzoEmail),
        QString(),
    };
}

QString IndirizzoConSchema(const QString& indirizzo) {
    if (indirizzo.contains(QStringLiteral("://"))) return indirizzo;
    return QStringLiteral("https://") + indirizzo;
}

// ---------------------------------------------------------------------------

TfrmAbout::TfrmAbout(std::unique_ptr<ApriCollegamenti> collegamenti, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      pnlAbout(new QFrame(this)),
      memAbout(new MemoCrediti(pnlAbout)),
      imgProgrVers(Immagine(pnlAbout, "imgProgrVers", IconaCarta({40, 29}), {12, 114, 40, 29})),
      lblAnno(Etichetta(pnlAbout, "lblAnno", QStringLiteral("Codice Fiscale"), {54, 113, 145, 17},
                        Carattere(Famiglia::Arial, 11), kVerde)),
      Label4(Etichetta(pnlAbout, "Label4", QStringLiteral("Quadrix for Win 95/98/NT Ver. 3.10 "),
                       {54, 128, 155, 26}, Carattere(Famiglia::Arial, 11), kGiallo)),
      spbPause(Veloce(pnlAbout, "spbPause", Disegno::Pausa, {263, 112, 24, 24},
                      QStringLiteral("Pausa"))),
      spbPlay(
          Veloce(pnlAbout, "spbPlay", Disegno::Play, {287, 112, 24, 24}, QStringLiteral("Play"))),
      Image2(Immagine(pnlAbout, "Image2", IconaStrumento(Pittogramma::SitoWeb).pixmap(35, 33),
                      {279, 144, 35, 33})),
      Label3(Etichetta(pnlAbout, "Label3", QStringLiteral("Velbor Web Site:"), {103, 168, 0, 0},
                       Carattere(Famiglia::SansSerif, 11), Qt::black)),
      lblWebSite(Collegamento(pnlAbout, "lblWebSite", QString::fromUtf8(impostazioni::IndirizzoWeb),
                              {40, 180, 235, 14})),
      Label7(Etichetta(pnlAbout, "Label7", QStringLiteral("Mailing-List di Quadrix:"),
                       {92, 197, 0, 0}, Carattere(Famiglia::SansSerif, 11), Qt::black)),
      lblMailingListIscr(Collegamento(pnlAbout, "lblMailingListIscr",
                                      QStringLiteral("Iscrizione a Mailing-List"),
                                      {89, 211, 126, 14})),
      lblMailingListCanc(Collegamento(pnlAbout, "lblMailingListCanc",
                                      QStringLiteral("Cancellazione da Mailing-List"),
                                      {77, 227, 152, 14})),
      Label2(Etichetta(pnlAbout, "Label2", QStringLiteral("Commenti e suggerimenti:"),
                       {90, 243, 0, 0}, Carattere(Famiglia::SansSerif, 11), Qt::black)),
      Image1(Immagine(pnlAbout, "Image1", IconaStrumento(Pittogramma::Posta).pixmap(16, 16),
                      {92, 259, 16, 16})),
      lblMailBox(Collegamento(pnlAbout, "lblMailBox",
                              QString::fromUtf8(impostazioni::IndirizzoEmail), {111, 256, 83, 14})),
      Label5(Etichetta(pnlAbout, "Label5", QString::fromUtf8(impostazioni::CreditoMusica),
                       {8, 280, 190, 13}, Carattere(Famiglia::SansSerif, 12), Qt::black)),
      btnChiudi(new QPushButton(QStringLiteral("&Chiudi"), pnlAbout)),
      m_apri(std::move(collegamenti)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Quadrix Info..."));
    setWindowIcon(QIcon(IconaCarta({32, 20})));
    // The box and the panel filling it are both 323 x 303, so the panel's sunken frame is the
    // box's edge.
    setFixedSize(323, 303);

    pnlAbout->setObjectName(QStringLiteral("pnlAbout"));
    pnlAbout->setGeometry(0, 0, 323, 303);
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlAbout->setLineWidth(1);

    memAbout->setObjectName(QStringLiteral("memAbout"));
    memAbout->setGeometry(11, 8, 300, 97);
    memAbout->setFont(Carattere(Famiglia::Arial, 11));
    memAbout->ImpostaRighe(CreditiIniziali());
    memAbout->setAccessibleName(QStringLiteral("Crediti"));
    memAbout->ImpostaCrediti(CreditiIniziali());

    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Play starts pressed: the box shows the credits as running.
    spbPlay->ImpostaPremuto(true);

    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setGeometry(244, 265, 68, 26);
    btnChiudi->setFont(Carattere(Famiglia::SansSerif, 11));
    btnChiudi->setIcon(QIcon(Pittura(Disegno::Croce, 14)));
    btnChiudi->setIconSize(QSize(14, 14));
    // As the default button Chiudi takes Enter, which closes the box through btnChiudiClick.
    btnChiudi->setDefault(true);

    // m_collegamenti is the list eventFilter and NormalLinkMouseMove check. A label not in it
    // never turns red and opens nothing.
    m_collegamenti = {lblWebSite, lblMailingListIscr, lblMailingListCanc, lblMailBox};
    // Each link is described by the caption above it.
    lblWebSite->setAccessibleDescription(Label3->text());
    lblMailingListIscr->setAccessibleDescription(Label7->text());
    lblMailingListCanc->setAccessibleDescription(Label7->text());
    lblMailBox->setAccessibleDescription(Label2->text());
    // The cast holds because all four come from Collegamento, which makes EtichettaCollegamento
    // objects. Activating one calls LinkClick with that label.
    for (QLabel* l : m_collegamenti)
        connect(static_cast<EtichettaCollegamento*>(l), &EtichettaCollegamento::Attivato, this,
                Guarded([this, l] { LinkClick(l); }));

    // Mouse movement: over a link it turns red; over the panel, the memo, a label, a
    // picture or Chiudi every red link turns blue again. The speed buttons keep the
    // movement to themselves, so a red link stays red over them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             pnlAbout, memAbout, imgProgrVers, lblAnno, Label4, Image2, Label3, Label7, Label2,
             Image1, Label5, btnChiudi, lblWebSite, lblMailingListIscr, lblMailingListCanc,
             lblMailBox, memAbout->viewport()}) {
        // Tracking is needed so that MouseMove arrives without a button held; the filter sends
        // every widget's mouse events to eventFilter.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    for (QToolButton* b : {spbPause, spbPlay}) {
        b->setMouseTracking(true);
        // Their moves go no further up, so the panel's filter never sees them and
        // NormalLinkMouseMove is not called over them.
        b->setAttribute(Qt::WA_NoMousePropagation);
    }

    connect(btnChiudi, &QPushButton::clicked, this, Guarded(this, &TfrmAbout::btnChiudiClick));
    connect(spbPause, &QToolButton::clicked, this, Guarded([this] { spbPlayPauseClick(); }));
    connect(spbPlay, &QToolButton::clicked, this, Guarded([this] { spbPlayPauseClick(); }));
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::Apri(QWidget& principale, QTimer& timer) {
    // The caller's timer is slowed or sped to kIntervalloAperta only while the modal box is open:
    // its interval is restored once exec returns.
    const int intervallo = timer.interval();
    timer.setInterval(kIntervalloAperta);
    m_scorrimentoAttivo = true;
    // m_mem2About is the memo's content at opening. ScorriCrediti refills from it when the lines
    // run out, and FormClose puts it back.
    m_mem2About = memAbout->Righe();
    memAbout->ImpostaCrediti(m_mem2About);
    // The box is placed 59 pixels right and 25 down from the main window's frame corner.
    move(principale.frameGeometry().topLeft() + QPoint(59, 25));
    exec();
    timer.setInterval(intervallo);
}

void TfrmAbout::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Each time the box is shown, the keyboard focus starts on Chiudi.
    btnChiudi->setFocus(Qt::OtherFocusReason);
}

void TfrmAbout::keyPressEvent(QKeyEvent* evento) {
    // There is no cancelling button: Esc closes nothing.
    if (evento->key() == Qt::Key_Escape) {
        // Accepted here, Esc never reaches QDialog's own handling, which would reject the box.
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfrmAbout::done(int esito) {
    // Every way of closing passes through done, so FormClose runs, inside Protetto, before the
    // base class ends exec.
    Protetto([this] { FormClose(); });
    QDialog::done(esito);
}

void TfrmAbout::FormClose() {
    // A disabled Pause means the credits were paused. Toggling once re-enables Pause, disables
    // Play and sets m_scorrimentoAttivo to true, so the next opening starts running.
    if (!spbPause->isEnabled()) spbPlayPauseClick();
    // The credits as they were at opening, whatever closed the box.
    memAbout->ImpostaRighe(m_mem2About);
}

void TfrmAbout::btnChiudiClick() {
    done(kEsitoChiudi);
}

void TfrmAbout::ScorriCrediti() {
    QStringList righe = memAbout->Righe();
    // Each call drops the top line. With the 21 initial lines, the 21st call empties the memo and
    // it is refilled from the opening snapshot; an empty snapshot leaves it empty.
    if (!righe.isEmpty()) righe.removeFirst();
    if (righe.isEmpty()) righe = m_mem2About;
    memAbout->ImpostaRighe(righe);
}

void TfrmAbout::spbPlayPauseClick() {
    // The button pressed now is disabled; a focus it held goes to the other one, so
    // that Space pauses and resumes the credits in turn.
    PulsanteVeloce* premuto = m_scorrimentoAttivo ? spbPause : spbPlay;
    PulsanteVeloce* altro = m_scorrimentoAttivo ? spbPlay : spbPause;
    // Read before any button is disabled, since disabling a focused widget moves the focus away.
    const bool conFuoco = focusWidget() == premuto || focusWidget() == altro;
    altro->ImpostaPremuto(false);
    altro->setEnabled(true);
    premuto->ImpostaPremuto(true);
    // The focus moves before `premuto` is disabled, so it never falls elsewhere in the box.
    if (conFuoco) altro->setFocus(Qt::TabFocusReason);
    premuto->setEnabled(false);
    m_scorrimentoAttivo = !m_scorrimentoAttivo;
}

void TfrmAbout::memAboutClick() {
    // A click on the memo hands the focus to Chiudi when Chiudi can take it. The memo and its
    // viewport both get the arrow cursor, since the pointer is over the viewport.
    if (btnChiudi->isEnabled() && btnChiudi->isVisible()) btnChiudi->setFocus(Qt::MouseFocusReason);
    memAbout->setCursor(Qt::ArrowCursor);
    memAbout->viewport()->setCursor(Qt::ArrowCursor);
}

void TfrmAbout::HotLinkMouseMove(QLabel* collegamento) {
    ImpostaColore(collegamento, kRosso);
    collegamento->setCursor(Qt::PointingHandCursor);
}

void TfrmAbout::NormalLinkMouseMove() {
    for (QLabel* l : m_collegamenti)
        if (l->palette().color(QPalette::WindowText) == kRosso) ImpostaColore(l, kBlu);
}

void TfrmAbout::LinkClick(QObject* mittente) {
    const QString posta =
        QStringLiteral("mailto:") + QString::fromUtf8(impostazioni::IndirizzoEmail);
    QString destinazione;
    if (mittente == lblWebSite)
        destinazione = IndirizzoConSchema(lblWebSite->text());
    else if (mittente == lblMailingListIscr)
        destinazione = posta + QStringLiteral("?subject=Quadrix_SUBSCRIBE");
    else if (mittente == lblMailingListCanc)
        destinazione = posta + QStringLiteral("?subject=Quadrix_UNSUBSCRIBE");
    else if (mittente == lblMailBox)
        destinazione = posta + QStringLiteral("?subject=Quadrix About..");
    else
        return;
    // The opener is the one handed to the constructor, owned by the box for its whole life.
    m_apri->ApriCollegamento(destinazione);
}

bool TfrmAbout::eventFilter(QObject* oggetto, QEvent* evento) {
    bool consumato = false;
    Protetto([&] {
        // The memo's mouse events reach its viewport.
        QObject* const sorgente = oggetto == memAbout->viewport() ? memAbout : oggetto;
        auto* collegamento = qobject_cast<QLabel*>(sorgente);
        const bool eCollegamento =
            collegamento && std::find(m_collegamenti.begin(), m_collegamenti.end(), collegamento) !=
                                m_collegamenti.end();
        switch (evento->type()) {
            case QEvent::MouseMove:
                if (eCollegamento)
                    HotLinkMouseMove(collegamento);
                else
                    NormalLinkMouseMove();
                consumato = true;  // not again for the panel behind
                break;
            case QEvent::MouseButtonPress:
                // Any new press clears the flag, so only the release right after a double click is
                // skipped.
                m_dopoDoppioClic = false;
                break;
            case QEvent::MouseButtonRelease: {
                const auto* m = static_cast<QMouseEvent*>(evento);
                if (m->button() != Qt::LeftButton) break;
                // A double click is a click and a double click; its second release
                // is neither.
                if (m_dopoDoppioClic) {
                    m_dopoDoppioClic = false;
                    break;
                }
                // A plain left release counts as a click on a link or on the memo.
                if (eCollegamento) LinkClick(sorgente);
                if (sorgente == memAbout) memAboutClick();
                break;
            }
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(evento)->button() != Qt::LeftButton) break;
                // The double click acts as the second click at once and flags its release. Press,
                // release, double click, release thus give two clicks, not three.
                m_dopoDoppioClic = true;
                if (eCollegamento) LinkClick(sorgente);
                if (sorgente == memAbout) memAboutClick();
                break;
            default:
                break;
        }
    });
    // Events not consumed go on to the base class, and from there to their widget.
    return consumato || QDialog::eventFilter(oggetto, evento);
}

}  // namespace quadrix
