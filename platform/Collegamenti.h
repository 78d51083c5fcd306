// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Links handed to the desktop: web addresses and "mailto:" texts, opened by the
// browser or mail program the user has chosen. Whether the desktop managed to open
// one is not looked at.

#include <QString>

namespace quadrix {

class ApriCollegamenti {
public:
    virtual ~ApriCollegamenti() = default;
    // Opens `destinazione`, a URL with its scheme ("https://...", "mailto:...").
    virtual void ApriCollegamento(const QString& destinazione) = 0;
};

// QDesktopServices::openUrl. A text with blanks (a mail subject) is taken as typed.
class ApriConDesktop : public ApriCollegamenti {
public:
    void ApriCollegamento(const QString& destinazione) override;
};

}  // namespace quadrix
