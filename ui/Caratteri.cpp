// SPDX-License-Identifier: EUPL-1.2
#include "ui/Caratteri.h"

#include <QStringList>

#include <algorithm>

namespace quadrix {

// Sizes below 1 pixel become 1. Arial and SansSerif share the same family list, tried in order and
// backed by the style hint, and only SansSerif is then narrowed to a stretch of 90.
QFont Carattere(Famiglia famiglia, int pixel, bool grassetto) {
    QFont f;
    switch (famiglia) {
        case Famiglia::Arial:
        case Famiglia::SansSerif:
            f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                           QStringLiteral("DejaVu Sans")});
            f.setStyleHint(QFont::SansSerif);
            break;
        case Famiglia::Monospazio:
            f.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                           QStringLiteral("DejaVu Sans Mono")});
            f.setStyleHint(QFont::Monospace);
            break;
    }
    f.setPixelSize(std::max(pixel, 1));
    f.setBold(grassetto);
    // MS Sans Serif sets its letters about a tenth narrower than Liberation Sans.
    if (famiglia == Famiglia::SansSerif) f.setStretch(90);
    return f;
}

// DejaVu Sans comes first here, unlike Carattere's list. Smoothing is off and full hinting is
// asked for, and the pixel size is set exactly as given, with no lower bound.
QFont CarattereDidascalia(int pixel, bool grassetto) {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

}  // namespace quadrix
