// SPDX-License-Identifier: EUPL-1.2
#include "platform/Collegamenti.h"

#include <QDesktopServices>
#include <QUrl>

namespace quadrix {

void ApriConDesktop::ApriCollegamento(const QString& destinazione) {
    // TolerantMode keeps a text with blanks, such as a mail subject, as typed; the result of
    // openUrl is not checked.
    QDesktopServices::openUrl(QUrl(destinazione, QUrl::TolerantMode));
}

}  // namespace quadrix
