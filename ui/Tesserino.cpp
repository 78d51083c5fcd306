// SPDX-License-Identifier: EUPL-1.2
#include "ui/Tesserino.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include "platform/Accessibilita.h"
#include "platform/Guardia.h"
#include "ui/Caratteri.h"
#include "ui/DisegnoTesserino.h"

namespace quadrix {

namespace {

// To assistive technology the card is a picture, named and described by the widget's
// accessible name and description (which the main window sets).
QAccessibleInterface* InterfacciaTesserino(const QString& classe, QObject* oggetto) {
    if (classe != QLatin1String(WidgetTesserino::staticMetaObject.className())) return nullptr;
    auto* w = qobject_cast<QWidget*>(oggetto);
    return w ? new QAccessibleWidget(w, QAccessible::Graphic) : nullptr;
}

QFont FontArialGrassetto(int pixel) {
    QFont f = Carattere(Famiglia::Arial, pixel, true);
    // One colour per text and no blended edges: drawing the same text in white
    // then covers exactly the pixels it set.
    f.setStyleStrategy(QFont::NoAntialias);
    // Hinted without smoothing, the bold face thins its stems to one pixel at the
    // data's 12 pixels and looks regular; unhinted it keeps them two pixels wide.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Without the characters up to blank (code 32) at both ends, as the fields are
// trimmed.
QString SenzaBlank(const QString& testo) {
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo.at(inizio).unicode() <= u' ') ++inizio;
    while (fine > inizio && testo.at(fine - 1).unicode() <= u' ') --fine;
    return testo.mid(inizio, fine - inizio);
}

// The text with its cell (from (x, y), as wide as the text and as high as the
// font) filled white first, and its top-left corner at (x, y).
void ScriviOpaco(QPainter& p, PosizioneTesto pos, const QString& testo) {
    const QFontMetrics fm = p.fontMetrics();
    p.fillRect(QRect(pos.x, pos.y, fm.horizontalAdvance(testo), fm.height()), Qt::white);
    p.drawText(QPoint(pos.x, pos.y + fm.ascent()), testo);
}

}  // namespace

QString DatoTesserinoParlato(const QString& etichetta, const QString& valore) {
    const QString dato = valore.trimmed();
    // The letters of a checked code: dots before, between and after them.
    static const QRegularExpression lettere(QStringLiteral("^\\.+(?:[^.\\s]\\.+)+$"));
    if (!lettere.match(dato).hasMatch()) return etichetta + QLatin1Char(' ') + dato;
    QStringList sole;
    for (const QChar c : dato)
        if (c != u'.') sole << QString(c);
    return QStringLiteral("lettere del ") + etichetta.toLower() + QLatin1Char(' ') +
           sole.join(QLatin1Char(' '));
}

Tesserino::Tesserino(QObject* parent) : QObject(parent), m_immagine(CartaTesserino()) {}

void Tesserino::DisegnaDatiTesserino(const TestiTesserino& testi, const QColor& coloreCodice,
                                     const QColor& coloreDati) {
    {
        QPainter p(&m_immagine);
        const QString blank = QStringLiteral(" ");

        p.setFont(FontArialGrassetto(kPixelCodice));
        p.setPen(coloreCodice);
        ScriviOpaco(p, kPosCodice, testi.codice + blank);

        p.setFont(FontArialGrassetto(kPixelDati));
        p.setPen(coloreDati);
        ScriviOpaco(p, kPosCognome, SenzaBlank(testi.cognome) + blank);
        ScriviOpaco(p, kPosNome, SenzaBlank(testi.nome) + blank);
        ScriviOpaco(p, kPosSesso, testi.sesso + blank);
        ScriviOpaco(p, kPosLuogo, SenzaBlank(testi.luogo) + blank);
        ScriviOpaco(p, kPosProvincia, testi.provincia + blank);
        ScriviOpaco(p, kPosData, testi.data + blank);
    }
    Q_EMIT Cambiato();
}

void Tesserino::DisegnaAnnoTesserino(const QString& anno) {
    {
        QPainter p(&m_immagine);
        p.setFont(FontArialGrassetto(kPixelAnno));
        p.setPen(kVerdeAnno);
        ScriviOpaco(p, kPosAnno, anno);
    }
    Q_EMIT Cambiato();
}

WidgetTesserino::WidgetTesserino(Tesserino& tesserino, QWidget* parent)
    : QWidget(parent), m_tesserino(&tesserino) {
    setFixedSize(Tesserino::kLarghezza, Tesserino::kAltezza);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::CustomContextMenu);
    InstallaFabbricaAccessibile(InterfacciaTesserino);
    connect(&tesserino, &Tesserino::Cambiato, this,
            Guarded(this, &WidgetTesserino::TesserinoCambiato));
}

QSize WidgetTesserino::sizeHint() const {
    return {Tesserino::kLarghezza, Tesserino::kAltezza};
}

void WidgetTesserino::TesserinoCambiato() {
    // At once, not at the next pass of the event loop: the card must show the new
    // year or result even while a command goes on.
    if (isVisible()) repaint();
}

void WidgetTesserino::paintEvent(QPaintEvent* evento) {
    Protetto([&] {
        QPainter p(this);
        if (m_tesserino) {
            p.drawImage(evento->rect().topLeft(), m_tesserino->Immagine(), evento->rect());
        } else {
            p.fillRect(evento->rect(), Qt::white);
        }
        if (hasFocus()) {
            // The keyboard focus: a dashed black frame two pixels inside the edge.
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect().adjusted(2, 2, -3, -3));
        }
    });
}

}  // namespace quadrix
