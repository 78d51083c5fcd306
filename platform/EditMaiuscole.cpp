// SPDX-License-Identifier: EUPL-1.2
#include "platform/EditMaiuscole.h"

#include "base/Win1252.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"

namespace quadrix {

EditMaiuscole::EditMaiuscole(QWidget* parent) : QLineEdit(parent) {
    // textEdited comes from the user only; setText below does not raise it again.
    connect(this, &QLineEdit::textEdited, this, Guarded(this, &EditMaiuscole::InCapitali));
}

void EditMaiuscole::InCapitali(const QString& testo) {
    const QString capitali = ToQString(Maiuscole(FromQString(testo)));
    if (capitali == testo) return;
    const int cursore = cursorPosition();
    setText(capitali);
    setCursorPosition(cursore);
}

}  // namespace quadrix
