// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Windows-1252 text, as the engine and the place tables hold it, and the QString
// of the windows. Convert only where a window shows or reads a text.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace quadrix {

QString ToQString(std::string_view win1252);
// A character that Windows-1252 lacks becomes "?" (one for each character, also
// for one outside the Basic Multilingual Plane).
std::string FromQString(QStringView testo);

}  // namespace quadrix
