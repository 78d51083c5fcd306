// SPDX-License-Identifier: EUPL-1.2
#include "platform/Componenti.h"

#include <QFrame>

#include "platform/EtichettaCollegamento.h"
#include "platform/PulsanteVeloce.h"

namespace quadrix {

namespace {

// The size is passed explicitly, so the view need not end in a null; each byte becomes one Latin-1
// character.
QString Nome(std::string_view nome) {
    return QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size()));
}

}  // namespace

// Both roles are set: labels draw with WindowText and entry fields with Text, so one call colours
// either kind.
void ImpostaColore(QWidget* w, const QColor& colore) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colore);
    p.setColor(QPalette::Text, colore);
    w->setPalette(p);
}

QLabel* Etichetta(QWidget* genitore, std::string_view nome, const QString& testo, const QRect& dove,
                  const QFont& font, const QColor& colore) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(Nome(nome));
    l->setFont(font);
    ImpostaColore(l, colore);
    // A rectangle with no width only gives a position. For example QRect(10, 20, 0, 0) puts the
    // label at (10, 20), and adjustSize then fits it to its text and font.
    if (dove.width() > 0) {
        l->setGeometry(dove);
    } else {
        l->move(dove.topLeft());
        l->adjustSize();
    }
    return l;
}

QLabel* Immagine(QWidget* genitore, std::string_view nome, const QPixmap& pixmap,
                 const QRect& dove) {
    auto* l = new QLabel(genitore);
    l->setObjectName(Nome(nome));
    l->setPixmap(pixmap);
    // The pixmap is stretched to the rectangle whatever its own size or proportions.
    l->setScaledContents(true);
    l->setGeometry(dove);
    return l;
}

QLabel* Pannello(QWidget* genitore, std::string_view nome, const QRect& dove, const QFont& font) {
    // Blue is set on WindowText alone, through the palette, rather than through ImpostaColore.
    auto* l = Colloca(new QLabel(genitore), nome, dove);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QPushButton* PulsanteFigurato(QWidget* genitore, std::string_view nome, const QRect& dove,
                              const QString& testo, const QIcon& icona, QSize lato,
                              const QFont& fontDidascalia) {
    auto* b = Colloca(new QPushButton(testo, genitore), nome, dove);
    b->setFont(fontDidascalia);
    QPalette tavolozza = b->palette();
    // A transparent ButtonText hides the caption, while the text still carries the '&' access key
    // and the accessible name.
    tavolozza.setColor(QPalette::ButtonText, Qt::transparent);
    b->setPalette(tavolozza);
    b->setIcon(icona);
    b->setIconSize(lato);
    // With auto-default off, Enter does not press this button just because it has the focus.
    b->setAutoDefault(false);
    return b;
}

EtichettaCollegamento* Collegamento(QWidget* genitore, std::string_view nome, const QString& testo,
                                    const QRect& dove, QFont font) {
    // The font arrives by value, so underlining it leaves the caller's font unchanged.
    font.setUnderline(true);
    auto* l = new EtichettaCollegamento(testo, genitore);
    l->setObjectName(Nome(nome));
    l->setFont(font);
    ImpostaColore(l, QColor(0, 0, 255));
    l->setGeometry(dove);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

PulsanteVeloce* Veloce(QWidget* genitore, std::string_view nome, const QIcon& icona,
                       const QRect& dove, const QString& suggerimento) {
    auto* b = new PulsanteVeloce(genitore);
    b->setObjectName(Nome(nome));
    b->setIcon(icona);
    b->setIconSize(QSize(16, 16));
    b->setGeometry(dove);
    b->setToolTip(suggerimento);
    // The button shows only an icon, so the hint also serves as the name a screen reader speaks.
    b->setAccessibleName(suggerimento);
    return b;
}

}  // namespace quadrix
