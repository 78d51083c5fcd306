// SPDX-License-Identifier: EUPL-1.2
#include "platform/TestoQt.h"

#include <QList>

#include "base/Win1252.h"

namespace quadrix {

QString ToQString(std::string_view win1252) {
    QString r;
    r.reserve(static_cast<qsizetype>(win1252.size()));
    // Each byte becomes exactly one QChar through win1252::CodePoint, so the lengths of the two
    // texts match.
    for (const char c : win1252)
        r.append(QChar(static_cast<char16_t>(win1252::CodePoint(static_cast<unsigned char>(c)))));
    return r;
}

std::string FromQString(QStringView testo) {
    std::string r;
    r.reserve(static_cast<std::size_t>(testo.size()));
    // toUcs4 joins surrogate pairs, so a character beyond the BMP gives one '?'; a negative Byte
    // marks a character Windows-1252 lacks.
    for (const char32_t cp : testo.toUcs4()) {
        const int b = win1252::Byte(cp);
        r.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return r;
}

}  // namespace quadrix
