// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The components of our fixed-layout windows, made in one call each: named as the
// window's designer named them (the object names the tests and screen readers find),
// placed at their rectangle in their parent, with their font and colours. A window keeps
// the geometry and the texts; these keep how a kind of component is made up.
//
// Names are Latin-1, as the designer wrote them. Every component is owned by its parent.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

namespace quadrix {

class EtichettaCollegamento;
class PulsanteVeloce;

// Names `w` `nome` and puts it at `dove` in its parent.
template <class W>
W* Colloca(W* w, std::string_view nome, const QRect& dove) {
    w->setObjectName(QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())));
    w->setGeometry(dove);
    return w;
}

// The colour of the text of `w`: the palette's WindowText and Text.
void ImpostaColore(QWidget* w, const QColor& colore);

// A label of `testo` in `font` and `colore`. A `dove` of no width places it at its
// top-left corner, as large as its text.
QLabel* Etichetta(QWidget* genitore, std::string_view nome, const QString& testo, const QRect& dove,
                  const QFont& font, const QColor& colore);

// A picture, scaled to `dove`.
QLabel* Immagine(QWidget* genitore, std::string_view nome, const QPixmap& pixmap,
                 const QRect& dove);

// A status panel: sunken, blue text in `font`, left and centred in its height.
QLabel* Pannello(QWidget* genitore, std::string_view nome, const QRect& dove, const QFont& font);

// An entry field (a QLineEdit or a class of it): `font`, no text margins, black on white.
template <class Campo>
Campo* CampoSu(QWidget* genitore, std::string_view nome, const QRect& dove, const QFont& font) {
    auto* c = Colloca(new Campo(genitore), nome, dove);
    c->setFont(font);
    c->setTextMargins(0, 0, 0, 0);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    c->setPalette(p);
    return c;
}

// A push button whose picture carries its word: the caption `testo` keeps the access key
// and the accessible name but is not drawn (transparent, in `fontDidascalia`); `icona` is
// drawn at `lato`. It is never the default button by having the focus.
QPushButton* PulsanteFigurato(QWidget* genitore, std::string_view nome, const QRect& dove,
                              const QString& testo, const QIcon& icona, QSize lato,
                              const QFont& fontDidascalia);

// A link: `testo` in `font` underlined, blue, wrapping, from the top left of `dove`.
EtichettaCollegamento* Collegamento(QWidget* genitore, std::string_view nome, const QString& testo,
                                    const QRect& dove, QFont font);

// A speed button with a 16-pixel `icona`; `suggerimento` is its hint and accessible name.
PulsanteVeloce* Veloce(QWidget* genitore, std::string_view nome, const QIcon& icona,
                       const QRect& dove, const QString& suggerimento);

}  // namespace quadrix
