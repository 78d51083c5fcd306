// SPDX-License-Identifier: EUPL-1.2
#include "ui/Icone.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/Caratteri.h"

namespace quadrix {

namespace {

// The same green as the card's band (0, 123, 0), used for ticks, the picture copy and the
// printer-setup dot.
const QColor kVerde(0, 123, 0);
const QColor kBlu(0, 0, 160);

// Draws the glyph of `p` into the square `r`.
void Glifo(QPainter& g, Pittogramma p, const QRectF& r) {
    // The pen is a tenth of the square's width but never under 1.5; an 18-wide square gives 1.8.
    // Each glyph starts with no brush, so shapes are outlined unless a case sets a fill.
    g.setRenderHint(QPainter::Antialiasing);
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPen penna(kBlu, std::max<qreal>(1.5, w / 10));
    g.setPen(penna);
    g.setBrush(Qt::NoBrush);
    // A white sheet of 0.6 by 0.7 of the square at an offset; the brush goes back to none so later
    // lines in the same case are not filled.
    const auto foglio = [&](qreal dx, qreal dy) {
        g.setBrush(Qt::white);
        g.drawRect(QRectF(x + dx, y + dy, w * 0.6, h * 0.7));
        g.setBrush(Qt::NoBrush);
    };
    switch (p) {
        // Both commands share the green tick, whose pen is a sixth of the width (3 at 18).
        case Pittogramma::Calcola:
        case Pittogramma::Ok: {
            g.setPen(QPen(kVerde, w / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath v;
            v.moveTo(x + w * 0.15, y + h * 0.55);
            v.lineTo(x + w * 0.42, y + h * 0.8);
            v.lineTo(x + w * 0.88, y + h * 0.2);
            g.drawPath(v);
            break;
        }
        // A lens in the upper left and a thicker handle running to the lower right corner.
        case Pittogramma::Controlla:
            g.drawEllipse(QRectF(x + w * 0.1, y + h * 0.1, w * 0.55, h * 0.55));
            g.setPen(QPen(kBlu, w / 6, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(x + w * 0.58, y + h * 0.58), QPointF(x + w * 0.9, y + h * 0.9));
            break;
        // Three text lines on the sheet, at 0.35, 0.5 and 0.65 of the height.
        case Pittogramma::Dettagli:
            foglio(w * 0.2, h * 0.15);
            for (int i = 0; i < 3; ++i)
                g.drawLine(QPointF(x + w * 0.3, y + h * (0.35 + 0.15 * i)),
                           QPointF(x + w * 0.7, y + h * (0.35 + 0.15 * i)));
            break;
        case Pittogramma::CopiaImmagine:
            g.setBrush(QColor(220, 240, 220));
            g.drawRoundedRect(QRectF(x + w * 0.05, y + h * 0.2, w * 0.9, h * 0.6), 2, 2);
            g.fillRect(QRectF(x + w * 0.1, y + h * 0.25, w * 0.8, h * 0.2), kVerde);
            break;
        // The second sheet is drawn last, so it lies over the first, lower and to the right.
        case Pittogramma::Copia:
            foglio(w * 0.05, h * 0.05);
            foglio(w * 0.35, h * 0.25);
            break;
        case Pittogramma::Incolla:
            g.setBrush(QColor(200, 160, 90));
            g.drawRect(QRectF(x + w * 0.1, y + h * 0.15, w * 0.6, h * 0.75));
            foglio(w * 0.35, h * 0.3);
            break;
        // The printer body first, then the paper over it; the setup form adds a green dot at the
        // lower right.
        case Pittogramma::Stampa:
        case Pittogramma::ImpostaStampante:
            g.setBrush(QColor(200, 200, 200));
            g.drawRect(QRectF(x + w * 0.05, y + h * 0.4, w * 0.9, h * 0.35));
            foglio(w * 0.2, h * 0.05);
            if (p == Pittogramma::ImpostaStampante) {
                g.setBrush(kVerde);
                g.drawEllipse(QRectF(x + w * 0.6, y + h * 0.6, w * 0.35, h * 0.35));
            }
            break;
        case Pittogramma::Musica:
            g.setBrush(kBlu);
            g.drawEllipse(QRectF(x + w * 0.15, y + h * 0.65, w * 0.3, h * 0.25));
            g.drawEllipse(QRectF(x + w * 0.55, y + h * 0.55, w * 0.3, h * 0.25));
            g.drawLine(QPointF(x + w * 0.45, y + h * 0.75), QPointF(x + w * 0.45, y + h * 0.1));
            g.drawLine(QPointF(x + w * 0.85, y + h * 0.65), QPointF(x + w * 0.85, y + h * 0.05));
            g.drawLine(QPointF(x + w * 0.45, y + h * 0.1), QPointF(x + w * 0.85, y + h * 0.05));
            break;
        case Pittogramma::SitoWeb:
            g.drawEllipse(QRectF(x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8));
            g.drawEllipse(QRectF(x + w * 0.35, y + h * 0.1, w * 0.3, h * 0.8));
            g.drawLine(QPointF(x + w * 0.1, y + h * 0.5), QPointF(x + w * 0.9, y + h * 0.5));
            break;
        case Pittogramma::Posta:
            g.setBrush(Qt::white);
            g.drawRect(QRectF(x + w * 0.08, y + h * 0.25, w * 0.84, h * 0.5));
            g.drawLine(QPointF(x + w * 0.08, y + h * 0.25), QPointF(x + w * 0.5, y + h * 0.55));
            g.drawLine(QPointF(x + w * 0.92, y + h * 0.25), QPointF(x + w * 0.5, y + h * 0.55));
            break;
        // The question mark is 0.6 of the height, truncated: 18 gives 10 pixels.
        case Pittogramma::Aiuto: {
            g.setBrush(QColor(255, 255, 190));
            g.drawEllipse(QRectF(x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8));
            QFont f = Carattere(Famiglia::Arial, static_cast<int>(h * 0.6), true);
            f.setStyleStrategy(QFont::PreferAntialias);
            g.setFont(f);
            g.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case Pittogramma::Pulisci:
            g.setPen(QPen(QColor(180, 0, 0), w / 7, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(x + w * 0.2, y + h * 0.2), QPointF(x + w * 0.8, y + h * 0.8));
            g.drawLine(QPointF(x + w * 0.8, y + h * 0.2), QPointF(x + w * 0.2, y + h * 0.8));
            break;
    }
}

// Each pixel's grey level is halved and lifted by 128, so black becomes 128 and white 128 + 127 =
// 255, and alpha is kept. The disabled form is thus a pale grey of the same shape.
QPixmap Spento(const QPixmap& acceso) {
    QImage i = acceso.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x) {
            const QColor c = i.pixelColor(x, y);
            const int grigio = 128 + qGray(c.rgb()) / 2;
            i.setPixelColor(x, y, QColor(grigio, grigio, grigio, c.alpha()));
        }
    return QPixmap::fromImage(i);
}

}  // namespace

QIcon IconaStrumento(Pittogramma p) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    {
        // The painter lives only in this block, so the drawing is finished before the pixmap is
        // copied into the icon.
        QPainter g(&pm);
        // A one-pixel margin on each side of the 20 x 20 pixmap leaves an 18-pixel square for the
        // glyph.
        Glifo(g, p, QRectF(1, 1, 18, 18));
    }
    QIcon icona(pm);
    icona.addPixmap(Spento(pm), QIcon::Disabled);
    return icona;
}

QIcon IconaPulsante(Pittogramma p, const QString& parola, QSize dimensione, const QColor& testo) {
    QPixmap pm(dimensione);
    pm.fill(Qt::transparent);
    {
        QPainter g(&pm);
        // The glyph's square is as high as the button picture less two; a picture 24 high gives a
        // 22 square at (1, 1).
        const qreal lato = dimensione.height() - 2;
        Glifo(g, p, QRectF(1, 1, lato, lato));
        QFont f = Carattere(Famiglia::SansSerif, 11, true);
        f.setStyleStrategy(QFont::PreferAntialias);
        g.setFont(f);
        g.setPen(testo);
        // The word takes the rest of the width, starting four pixels right of the glyph's square,
        // left-aligned and centred vertically.
        g.drawText(QRectF(lato + 4, 0, dimensione.width() - lato - 4, dimensione.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, parola);
    }
    QIcon icona(pm);
    icona.addPixmap(Spento(pm), QIcon::Disabled);
    return icona;
}

}  // namespace quadrix
