// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The system's error numbers in Italian words, for every message that tells why a file
// could not be opened, read or written: the program speaks Italian whatever the locale.

#include <string>

namespace quadrix {

// The Italian text of the errno `errore` ("file o cartella inesistente" for ENOENT);
// "errore di sistema N" for a number without one.
std::string TestoErrore(int errore);

}  // namespace quadrix
