// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Test texts are written in UTF-8 and handed to the engine as Windows-1252.

#include <string>
#include <string_view>

#include "base/Win1252.h"

namespace quadrix::test {
inline std::string W1252(std::string_view utf8) {
    return Utf8InWin1252(utf8);
}
inline std::string Utf8(std::string_view testo) {
    return Win1252InUtf8(testo);
}
}  // namespace quadrix::test
