// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the windows' tests check of what a screen reader meets: the accessible tree of a
// window (every interactive object named, no mnemonic "&" in any name) and the contrast
// of a text colour on its ground, by the WCAG 2.1 relative-luminance formula.

#include <QAccessible>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <functional>

namespace quadrix::prova {

// WCAG 2.1 relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double Luminanza(const QColor& colore) {
    const auto lineare = [](int canale) {
        const double c = canale / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(colore.red()) + 0.7152 * lineare(colore.green()) +
           0.0722 * lineare(colore.blue());
}

// WCAG 2.1 contrast ratio, 1 to 21, whichever colour is the lighter.
inline double Contrasto(const QColor& a, const QColor& b) {
    const double la = Luminanza(a), lb = Luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The roles a user operates, which must carry a name.
inline bool Interattivo(QAccessible::Role ruolo) {
    switch (ruolo) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::Link:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::PageTab:
        case QAccessible::MenuItem:
            return true;
        default:
            return false;
    }
}

// Visits `radice` and every object below it in the accessible tree.
inline void Visita(QAccessibleInterface* radice,
                   const std::function<void(QAccessibleInterface*)>& visita) {
    if (!radice || !radice->isValid()) return;
    visita(radice);
    for (int i = 0; i < radice->childCount(); ++i) Visita(radice->child(i), visita);
}

inline QString Descrivi(QAccessibleInterface* i) {
    const QObject* o = i->object();
    return QStringLiteral("%1 (ruolo %2) \u00AB%3\u00BB")
        .arg(o ? o->objectName() : QStringLiteral("?"))
        .arg(static_cast<int>(i->role()))
        .arg(i->text(QAccessible::Name));
}

// What a screen reader would stumble on in `finestra`: interactive objects without a
// name, and any object whose name keeps a mnemonic "&". Empty when all is well.
inline QStringList DifettiAccessibili(QWidget* finestra) {
    QStringList difetti;
    Visita(QAccessible::queryAccessibleInterface(finestra), [&](QAccessibleInterface* i) {
        const QString nome = i->text(QAccessible::Name);
        if (Interattivo(i->role()) && nome.trimmed().isEmpty())
            difetti << QStringLiteral("senza nome: ") + Descrivi(i);
        if (nome.contains(QLatin1Char('&'))) difetti << QStringLiteral("con &: ") + Descrivi(i);
    });
    return difetti;
}

inline QAccessibleInterface* Interfaccia(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

}  // namespace quadrix::prova
