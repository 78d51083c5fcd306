// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The fonts of the windows. The windows were drawn with "Arial" and with the small
// bitmap fonts "MS Sans Serif" and "Small Fonts"; here Liberation Sans stands in for
// Arial (same metrics) and for the small fonts at the same pixel heights. Sizes are
// pixel heights, so that nothing depends on the screen's resolution.

#include <QFont>

namespace quadrix {

enum class Famiglia {
    Arial,      // Liberation Sans
    SansSerif,  // for "MS Sans Serif" and "Small Fonts", narrowed to their width
    Monospazio  // for "Courier New": Liberation Mono
};

QFont Carattere(Famiglia famiglia, int pixel, bool grassetto = false);

// The small print of the card and of the captions laid over it: DejaVu Sans without
// smoothing, whose open letters stay readable at 8 pixels in two colours.
QFont CarattereDidascalia(int pixel, bool grassetto = false);

}  // namespace quadrix
