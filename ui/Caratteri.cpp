#include "ui/Caratteri.h"

#include <QStringList>

#include <algorithm>

namespace quadrix {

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
    return f;
}

}  // namespace quadrix
