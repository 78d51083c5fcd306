// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What assistive technology meets of our own widgets: the toolkit asks each installed
// factory for an object's accessible interface, by the object's class name, before its
// own; a widget class with a view of its own installs its factory from its constructor.

#include <QAccessible>
#include <QString>

class QWidget;

namespace quadrix {

// Installs `fabbrica` with the toolkit the first time it is asked, for the rest of the
// program; later calls with the same factory do nothing. Call it from the window thread.
void InstallaFabbricaAccessibile(QAccessible::InterfaceFactory fabbrica);

// Says `testo` on `w` as a screen reader says what changes on the focused control: it
// becomes w's accessible description, and the change is told.
void AnnunciaDescrizione(QWidget* w, const QString& testo);

}  // namespace quadrix
