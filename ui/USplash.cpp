// SPDX-License-Identifier: EUPL-1.2
#include "ui/USplash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <algorithm>

#include "platform/Guardia.h"
#include "ui/Caratteri.h"
#include "ui/DisegnoTesserino.h"
#include "ui/Impostazioni.h"

namespace quadrix {

namespace {

TfrmSplash* g_attivo = nullptr;

// The panel's green, also the band's colour on the splash, so that the labels'
// ground melts into the band.
const QColor kVerdePannello(0, 128, 0);
const QColor kGiallo(255, 255, 0);
const QColor kRosso(255, 0, 0);
const QColor kBlu(0, 0, 255);

// "MS Sans Serif" 8 points, 11 pixels at 96 dpi.
constexpr int kPixelEtichette = 11;

constexpr int kAttesaMassimaMs = 500;

// The right edge of the card's band on the splash, and of the maker's label.
constexpr int kFineFascia = 242;

// clang-format off
const QString kTestoVelbor = QStringLiteral("         Velbor            communications   Software, Internet services                          ");
// clang-format on

// Text whose top-left corner is at (x, y).
void Scrivi(QPainter& p, double x, double y, const QString& testo) {
    p.drawText(QPointF(x, y + p.fontMetrics().ascent()), testo);
}

template <class Tipo = QLabel>
QLabel* Etichetta(QWidget* padre, const char* nome, const QString& testo, QColor colore,
                  QColor fondo) {
    auto* l = new Tipo(testo, padre);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextFormat(Qt::PlainText);
    l->setFont(Carattere(Famiglia::SansSerif, kPixelEtichette));
    QPalette tavolozza = l->palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    tavolozza.setColor(QPalette::Window, fondo);
    l->setPalette(tavolozza);
    l->setAutoFillBackground(true);
    l->setContentsMargins(0, 0, 0, 0);
    l->setMargin(0);
    l->setIndent(0);
    return l;
}

// A label whose text is word-wrapped by RigheADcapo and centred line by line,
// blanks kept as written.
class EtichettaADcapo : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        Protetto([&] {
            QPainter p(this);
            p.setPen(palette().color(QPalette::WindowText));
            const QFontMetrics fm = p.fontMetrics();
            int y = 0;
            for (const QString& riga : RigheADcapo(fm, width(), text())) {
                const int x = (width() - fm.horizontalAdvance(riga)) / 2;
                p.drawText(QPoint(std::max(x, 0), y + fm.ascent()), riga);
                y += fm.height();
            }
        });
    }
};

}  // namespace

QStringList RigheADcapo(const QFontMetrics& fm, int larghezza, const QString& testo) {
    QStringList righe;
    QString riga;  // the line being filled, without trailing blanks
    const qsizetype n = testo.size();
    qsizetype i = 0;
    while (true) {
        qsizetype parola = i;  // blanks from i, then the word from parola to fine
        while (parola < n && testo.at(parola) == u' ') ++parola;
        if (parola == n) break;
        qsizetype fine = parola;
        while (fine < n && testo.at(fine) != u' ') ++fine;

        if (righe.isEmpty() && riga.isEmpty()) {
            riga = testo.left(fine);
        } else if (const QString prova = riga + testo.mid(i, fine - i);
                   fm.horizontalAdvance(prova) <= larghezza) {
            riga = prova;
        } else {
            righe << riga;
            riga = testo.mid(parola, fine - parola);
        }
        i = fine;
    }
    if (!riga.isEmpty()) righe << riga;
    return righe;
}

QImage DisegnoSplash() {
    constexpr int kL = TfrmSplash::kLarghezza;
    constexpr int kA = TfrmSplash::kAltezza;

    // The card at its own size, with a smaller ministry's name that keeps clear of
    // the maker's label, then scaled down smoothly.
    QImage carta(338, 216, QImage::Format_ARGB32_Premultiplied);
    carta.fill(Qt::transparent);
    {
        QPainter p(&carta);
        DisegnaCorpoCarta(p, kVerdePannello, 12);
    }
    QImage immagine(kL, kA, QImage::Format_RGB32);
    immagine.fill(kVerdePannello);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(QRect(0, 0, kL, kA),
                carta.scaled(kL, kA, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    // The year of issue.
    p.setPen(kVerdePannello);
    p.setFont(Carattere(Famiglia::Arial, 12, true));
    Scrivi(p, 7, 141, QStringLiteral("2000"));

    // The product, in red over the card's fields, and the version in blue.
    QFont nome = Carattere(Famiglia::Arial, 34, true);
    nome.setItalic(true);
    p.setFont(nome);
    p.setPen(kRosso);
    Scrivi(p, 58, 76, QStringLiteral("Quadrix"));
    p.setFont(Carattere(Famiglia::Arial, 12, true));
    Scrivi(p, 66, 113, QStringLiteral("for Win 95/98/NT"));
    p.setPen(kBlu);
    p.setFont(Carattere(Famiglia::Arial, 15, true));
    Scrivi(p, 192, 92, QStringLiteral("3.10"));

    // The product's name up the right edge.
    p.save();
    p.setPen(kVerdePannello);
    p.setFont(Carattere(Famiglia::Arial, 9, true));
    p.translate(236, 128);
    p.rotate(-90);
    Scrivi(p, 0, 0, QStringLiteral("Quadrix"));
    p.restore();

    // The maker's web address in the bottom right corner.
    p.setPen(kVerdePannello);
    p.setFont(Carattere(Famiglia::SansSerif, 8));
    p.drawText(QRect(150, 149, 92, 9), Qt::AlignRight | Qt::AlignVCenter,
               QUrl(QString::fromLatin1(impostazioni::IndirizzoWeb)).host());
    return immagine;
}

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kLarghezza, kAltezza);

    pnlSplash = new QFrame(this);
    pnlSplash->setObjectName(QStringLiteral("pnlSplash"));
    pnlSplash->setFrameShape(QFrame::NoFrame);
    pnlSplash->setGeometry(0, 0, kLarghezza, kAltezza);
    QPalette verde = pnlSplash->palette();
    verde.setColor(QPalette::Window, kVerdePannello);
    pnlSplash->setPalette(verde);
    pnlSplash->setAutoFillBackground(true);

    imgSplash = new QLabel(pnlSplash);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(0, 0, kLarghezza, kAltezza);
    imgSplash->setPixmap(QPixmap::fromImage(DisegnoSplash()));

    lblVelbor =
        Etichetta<EtichettaADcapo>(pnlSplash, "lblVelbor", kTestoVelbor, kGiallo, kVerdePannello);
    lblVelbor->setGeometry(113, 13, 129, 54);
    lblVelbor->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVelbor->setWordWrap(true);
    // Three lines, the last one above the e-mail address: a font wider than the
    // label was made for is narrowed a little until they fit.
    QFont velbor = lblVelbor->font();
    for (int stretch = 100; stretch >= 80; stretch -= 2) {
        velbor.setStretch(stretch);
        if (RigheADcapo(QFontMetrics(velbor), 129, kTestoVelbor).size() <= 3) break;
    }
    lblVelbor->setFont(velbor);

    lblEmail = Etichetta(pnlSplash, "lblEmail", QString::fromLatin1(impostazioni::IndirizzoEmail),
                         Qt::white, kVerdePannello);
    lblEmail->move(139, 51);
    // As wide as its text, narrowed if needed so that it ends on the band, where
    // the maker's label ends.
    QFont email = lblEmail->font();
    for (int stretch = 100; stretch >= 70; stretch -= 2) {
        email.setStretch(stretch);
        if (139 + QFontMetrics(email).horizontalAdvance(lblEmail->text()) <= kFineFascia) break;
    }
    lblEmail->setFont(email);
    lblEmail->adjustSize();

    lblLoading = Etichetta(pnlSplash, "lblLoading", QStringLiteral("...Loading"), kBlu, Qt::white);
    lblLoading->setGeometry(192, 134, 50, 13);

    // Centred on the screen.
    if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
        move(schermo->geometry().center() - rect().center());
    }
}

TfrmSplash::~TfrmSplash() {
    if (g_attivo == this) {
        g_attivo = nullptr;
        qApp->removeEventFilter(this);
    }
}

void TfrmSplash::MostraEDipingi() {
    if (g_attivo != this) {
        if (g_attivo) {
            NascondiSplashAttivo();
            qApp->removeEventFilter(g_attivo);
        }
        g_attivo = this;
        qApp->installEventFilter(this);
    }
    show();
    // The window system maps the window in its own time; its answer comes as events.
    // Only those are dispatched here: no input reaches any window.
    QElapsedTimer attesa;
    attesa.start();
    while (!(windowHandle() && windowHandle()->isExposed()) &&
           attesa.elapsed() < kAttesaMassimaMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TfrmSplash* TfrmSplash::Attivo() noexcept {
    return g_attivo;
}

void TfrmSplash::NascondiSplashAttivo() noexcept {
    if (g_attivo) Protetto([] { g_attivo->hide(); });
}

bool TfrmSplash::eventFilter(QObject* oggetto, QEvent* evento) {
    // Another window coming on screen (the error dialog, a message box) must not be
    // hidden behind the splash, which stays on top.
    if (evento->type() == QEvent::Show && oggetto != this && isVisible()) {
        Protetto([&] {
            const auto* finestra = qobject_cast<const QWidget*>(oggetto);
            if (finestra && finestra->isWindow() && finestra->windowType() != Qt::ToolTip &&
                finestra->windowType() != Qt::Popup) {
                hide();
            }
        });
    }
    return QWidget::eventFilter(oggetto, evento);
}

}  // namespace quadrix
