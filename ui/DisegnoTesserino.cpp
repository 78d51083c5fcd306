// SPDX-License-Identifier: EUPL-1.2
#include "ui/DisegnoTesserino.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "ui/Caratteri.h"
#include "ui/Impostazioni.h"

namespace quadrix {

namespace {

constexpr int kLarghezza = 338;
constexpr int kAltezza = 216;

// The band, the card's outline and the corners' radius.
constexpr QRectF kFascia{8, 9, 321, 85};  // (8, 9) to (329, 94)
constexpr QRectF kBordo{1.5, 1.5, 335, 213};
constexpr double kRaggioAngoli = 12;
constexpr QRectF kStemma{13, 20, 53, 59};  // (13, 20) to (66, 79)

// The ministry's name in white on the band, where the main window lays its own
// labels over it (picture (70, 12) and (70, 45), 91 wide).
constexpr QRectF kRepubblica{70, 12, 91, 38};
constexpr QRectF kMinistero{70, 45, 91, 47};

constexpr int kPixelDidascalie = 8;
constexpr int kPixelFirma = 9;
constexpr int kPixelLaterale = 9;
constexpr int kPixelContatto = 8;

// The product name runs up the right edge between these rows, in this column.
constexpr int kLateraleBasso = 194;
constexpr int kLateraleAlto = 110;
constexpr int kLateraleX = 320;
// The contact line's box.
constexpr QRect kContatto{265, 205, 61, 9};

QFont Didascalia(int pixel, bool grassetto = false) {
    return CarattereDidascalia(pixel, grassetto);
}

// The product's name and the contact line: Liberation Sans, hinted only
// vertically, reads best in mixed case at 8 and 9 pixels.
QFont Piccola(int pixel) {
    QFont f = Carattere(Famiglia::SansSerif, pixel);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

// Text whose cell has its top-left corner at (x, y).
void Scrivi(QPainter& p, int x, int y, const QString& testo) {
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), testo);
}

// Lines of text one under the other from (x, y), `passo` pixels apart.
void ScriviRighe(QPainter& p, int x, int y, int passo,
                 std::initializer_list<const char16_t*> righe) {
    for (const char16_t* riga : righe) {
        Scrivi(p, x, y, QString::fromUtf16(riga));
        y += passo;
    }
}

QPolygonF Stella(QPointF centro, double esterno, double interno) {
    QPolygonF stella;
    for (int i = 0; i < 10; ++i) {
        const double angolo = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i % 2 == 0) ? esterno : interno;
        stella << QPointF(centro.x() + r * std::cos(angolo), centro.y() + r * std::sin(angolo));
    }
    return stella;
}

// A leaf of length `lunghezza` and width `larghezza` whose stalk is at `base`,
// pointing at `angolo` (radians, y downwards).
QPainterPath Foglia(QPointF base, double angolo, double lunghezza, double larghezza) {
    QPainterPath foglia;
    foglia.moveTo(0, 0);
    foglia.quadTo(lunghezza * 0.45, -larghezza, lunghezza, 0);
    foglia.quadTo(lunghezza * 0.45, larghezza, 0, 0);
    QTransform t;
    t.translate(base.x(), base.y());
    t.rotateRadians(angolo);
    return t.map(foglia);
}

// A branch along a quadratic curve with leaves on both sides; `quercia` makes the
// leaves broader and rounder (oak), otherwise narrow (olive).
void Ramo(QPainter& p, QPointF da, QPointF controllo, QPointF a, bool quercia, QColor colore) {
    QPainterPath stelo(da);
    stelo.quadTo(controllo, a);
    p.setPen(QPen(colore, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stelo);

    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    constexpr int kFoglie = 8;
    for (int i = 1; i <= kFoglie; ++i) {
        const double t = 0.12 + 0.84 * i / kFoglie;
        const QPointF punto = stelo.pointAtPercent(t);
        const double direzione = -stelo.angleAtPercent(t) * std::numbers::pi / 180;
        const double lunghezza = quercia ? 5.5 : 6.5;
        const double larghezza = quercia ? 2.6 : 1.6;
        for (const double lato : {-1.0, 1.0}) {
            p.drawPath(Foglia(punto, direzione + lato * 0.65, lunghezza, larghezza));
        }
    }
    p.drawPath(Foglia(a, -stelo.angleAtPercent(1.0) * std::numbers::pi / 180, 5, 2));
}

}  // namespace

QList<QRgb> TavolozzaTesserino() {
    return {
        kBianco,
        qRgb(0, 0, 0),
        kBordoCarta,
        kVerdeFascia,
        kVerdeScritte,
        kVerdeStemma,
        qRgb(75, 168, 75),    // between the emblem and the band
        qRgb(0, 64, 0),       // a dark shade of the band
        qRgb(128, 196, 128),  // smooth edges of green on white
        qRgb(208, 234, 208),
        qRgb(0, 0, 255),  // the code
        qRgb(255, 0, 0),  // red, yellow and two greys complete the standard colours
        qRgb(255, 255, 0),
        qRgb(192, 192, 192),
        qRgb(128, 128, 128),
        qRgb(98, 150, 113),  // smooth edges of the outline
    };
}

void DisegnaStemma(QPainter& p, const QRectF& riquadro, QColor colore, QColor fondo) {
    p.save();
    p.translate(riquadro.topLeft());
    p.scale(riquadro.width() / 53.0, riquadro.height() / 59.0);

    // The two branches, behind the wheel: olive on the left, oak on the right.
    Ramo(p, {23, 52}, {0, 46}, {5, 8}, false, colore);
    Ramo(p, {30, 52}, {53, 46}, {48, 8}, true, colore);

    // The cogwheel: teeth and rim, five spokes and the hub, parted from the
    // branches behind it by a thin line of the band.
    const QPointF centro(26.5, 26);
    constexpr double kEsterno = 17;
    constexpr double kRadice = 14.5;
    constexpr double kInterno = 10.5;
    constexpr int kDenti = 10;
    QPainterPath ruota;
    for (int i = 0; i < kDenti * 4; ++i) {
        const double angolo =
            2 * std::numbers::pi * (i + 0.5) / (kDenti * 4) - std::numbers::pi / 2;
        const double r = (i % 4 == 1 || i % 4 == 2) ? kEsterno : kRadice;
        const QPointF punto(centro.x() + r * std::cos(angolo), centro.y() + r * std::sin(angolo));
        if (i == 0) {
            ruota.moveTo(punto);
        } else {
            ruota.lineTo(punto);
        }
    }
    ruota.closeSubpath();
    p.setPen(QPen(fondo, 1.0));
    p.setBrush(colore);
    p.drawPath(ruota);
    p.setBrush(fondo);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centro, kInterno, kInterno);
    p.setPen(QPen(colore, 2.4, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 5; ++i) {
        const double angolo = std::numbers::pi / 2 + 2 * std::numbers::pi * i / 5;
        p.drawLine(centro, QPointF(centro.x() + (kInterno + 0.5) * std::cos(angolo),
                                   centro.y() + (kInterno + 0.5) * std::sin(angolo)));
    }

    // The star in front, parted from the wheel by a thin line of the band.
    p.setPen(QPen(fondo, 1.3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(colore);
    p.drawPolygon(Stella(centro, 12.5, 5.0));

    // The ribbon tying the branches, with forked ends.
    QPainterPath nastro;
    nastro.moveTo(2, 48);
    nastro.quadTo(26.5, 59, 51, 48);
    nastro.lineTo(53, 53.5);
    nastro.lineTo(49.5, 53.5);
    nastro.quadTo(26.5, 64, 3.5, 53.5);
    nastro.lineTo(0, 53.5);
    nastro.closeSubpath();
    p.setPen(QPen(fondo, 0.8));
    p.setBrush(colore);
    p.drawPath(nastro);
    p.restore();
}

void DisegnaCorpoCarta(QPainter& p, QColor fascia, int pixelMinistero) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);

    // The white card with its thin outline.
    p.setPen(QPen(QColor(kBordoCarta), 1.2));
    p.setBrush(QColor(kBianco));
    p.drawRoundedRect(kBordo, kRaggioAngoli, kRaggioAngoli);

    // The band with the emblem and the ministry's name.
    p.setPen(Qt::NoPen);
    p.setBrush(fascia);
    p.drawRoundedRect(kFascia, 3, 3);
    DisegnaStemma(p, kStemma, QColor(kVerdeStemma), fascia);

    p.setPen(QColor(kBianco));
    p.setFont(Carattere(Famiglia::Arial, pixelMinistero));
    p.drawText(kRepubblica, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("REPUBBLICA ITALIANA"));
    p.drawText(kMinistero, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("MINISTERO DELLE FINANZE"));

    // The captions.
    p.setPen(QColor(kVerdeScritte));
    p.setFont(Didascalia(kPixelDidascalie));
    const int passo = p.fontMetrics().height();
    ScriviRighe(p, 9, 102, passo, {u"CODICE", u"FISCALE"});
    Scrivi(p, 9, 130, QStringLiteral("COGNOME"));
    Scrivi(p, 9, 147, QStringLiteral("NOME"));
    Scrivi(p, 261, 147, QStringLiteral("SESSO"));
    ScriviRighe(p, 9, 159, passo, {u"LUOGO DI", u"NASCITA"});
    Scrivi(p, 9, 182, QStringLiteral("PROVINCIA"));
    Scrivi(p, 117, 182, QStringLiteral("DATA DI NASCITA"));
    p.setFont(Didascalia(kPixelFirma));
    Scrivi(p, 117, 201, QStringLiteral("Il Ministero delle Finanze"));
    p.restore();
}

void DisegnaScrittaLaterale(QPainter& p) {
    const QString testo = QStringLiteral("Quadrix for W9x/NT");
    const QFont f = Piccola(kPixelLaterale);
    const QFontMetrics fm(f);
    // Written level, where the glyphs keep their hinting, then turned a quarter to
    // the left: the text runs upwards from the bottom row.
    QImage riga(fm.horizontalAdvance(testo), fm.height(), QImage::Format_ARGB32_Premultiplied);
    riga.fill(Qt::transparent);
    {
        QPainter r(&riga);
        r.setFont(f);
        r.setPen(QColor(kVerdeScritte));
        Scrivi(r, 0, 0, testo);
    }
    const QImage girata = riga.transformed(QTransform().rotate(-90));
    const int lunghezza = std::min(girata.height(), kLateraleBasso - kLateraleAlto);
    p.drawImage(QPoint(kLateraleX, kLateraleBasso - lunghezza), girata,
                QRect(0, girata.height() - lunghezza, girata.width(), lunghezza));
}

void DisegnaRigaContatto(QPainter& p) {
    p.save();
    // The host of the maker's web address: short enough for the corner.
    const QString contatto = QUrl(QString::fromLatin1(impostazioni::IndirizzoWeb)).host();
    QFont f = Piccola(kPixelContatto);
    // A long host is narrowed until it fits the box; one still too long is cut at
    // the box's left edge.
    for (int stretch = 100; stretch >= 60; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(contatto) <= kContatto.width()) break;
    }
    p.setFont(f);
    p.setPen(QColor(kVerdeScritte));
    p.setClipRect(kContatto);
    p.drawText(kContatto, Qt::AlignRight | Qt::AlignVCenter, contatto);
    p.restore();
}

QImage CartaTesserino() {
    QImage liscia(kLarghezza, kAltezza, QImage::Format_RGB32);
    liscia.fill(kBianco);
    {
        QPainter p(&liscia);
        DisegnaCorpoCarta(p, QColor(kVerdeFascia));
        DisegnaScrittaLaterale(p);
        DisegnaRigaContatto(p);
    }
    // Every pixel to the nearest of the 16 colours, without dithering.
    return liscia
        .convertToFormat(QImage::Format_Indexed8, TavolozzaTesserino(),
                         Qt::ThresholdDither | Qt::AvoidDither)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace quadrix
