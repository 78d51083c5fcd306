// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Text on its way into a written workbook: made valid UTF-8 holding only characters
// that XML 1.0 allows, and measured for the width of its column.

#include <cstddef>
#include <string>
#include <string_view>

namespace quadrix::fogli {

// Appends `testo` to `uscita` as valid UTF-8: a byte that starts no valid UTF-8 sequence
// is read as Windows-1252 (what a stray byte of an Italian file most likely is; the five
// bytes that code leaves undefined become U+FFFD), and the characters XML 1.0 forbids
// (controls other than tab, line feed and carriage return; U+FFFE, U+FFFF) are replaced
// by the visible U+FFFD "�" (ContaControllo counts them).
void AccodaTestoPulito(std::string& uscita, std::string_view testo);

// The characters of `testo` that XML 1.0 forbids and AccodaTestoPulito replaces.
std::size_t ContaControllo(std::string_view testo);

// The UTF-16 units of `testo` (what the spreadsheets count), a byte that starts no valid
// UTF-8 sequence counted as one.
std::size_t UnitaUtf16(std::string_view testo);

// The characters of the longest line of valid UTF-8 `testo`: what its column's width is
// measured by.
std::size_t LarghezzaTesto(std::string_view testo);

// Cuts valid UTF-8 `testo` so that it counts at most `massimo` UTF-16 units (what the
// spreadsheets count), ending it with "…" when it was cut. False when it was short
// enough and left as it is.
bool TagliaTesto(std::string& testo, std::size_t massimo);

}  // namespace quadrix::fogli
