// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The artwork of the tax-code card: the white card with its green band, the
// emblem of the Republic, the ministry's name, the captions, the product name along
// the right edge and the contact line. Everything is drawn here with QPainter; no
// picture file is read.
//
// The card is a 16-colour picture: CartaTesserino() draws the artwork smoothly and
// then maps every pixel to the nearest colour of kTavolozzaTesserino.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QRgb>

class QPainter;

namespace quadrix {

inline constexpr QRgb kBianco = qRgb(255, 255, 255);
inline constexpr QRgb kBordoCarta = qRgb(8, 90, 33);       // the card's outline
inline constexpr QRgb kVerdeFascia = qRgb(0, 123, 0);      // the band
inline constexpr QRgb kVerdeScritte = qRgb(0, 128, 0);     // captions, year of issue
inline constexpr QRgb kVerdeStemma = qRgb(150, 212, 150);  // the emblem on the band

// The card's 16 colours: white and black, the greens of the card and the emblem
// with their shades (for smooth edges), the blue, red and yellow of the texts, and
// two greys.
QList<QRgb> TavolozzaTesserino();

// The card as the main window shows it: 338 x 216, Format_RGB32, every pixel one of
// TavolozzaTesserino(). The writing areas right of the captions are white.
QImage CartaTesserino();

// The parts, in card coordinates (338 x 216), for a painter already set up (also
// a scaled one, as the splash draws the card smaller):
// the card, its band with the emblem and the ministry's name, and the captions;
// `fascia` is the band's colour, `pixelMinistero` the pixel size of the ministry's
// name (13 on the card).
void DisegnaCorpoCarta(QPainter& p, QColor fascia, int pixelMinistero = 13);
// The emblem of the Italian Republic fitted into `riquadro`: the star on the
// cogwheel between an olive and an oak branch, over a ribbon; one colour `colore`
// on the band `fondo`.
void DisegnaStemma(QPainter& p, const QRectF& riquadro, QColor colore, QColor fondo);
// "Quadrix for W9x/NT" from bottom to top along the right edge, between y 110 and
// 194.
void DisegnaScrittaLaterale(QPainter& p);
// The maker's contact line at the lower right, within x 265..329 and y 206..214.
void DisegnaRigaContatto(QPainter& p);

}  // namespace quadrix
