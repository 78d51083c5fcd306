// SPDX-License-Identifier: EUPL-1.2
// libFuzzer target of the XML parser: the document is parsed by both engines, the bytes
// coming a few at a time (the input's first byte says how many). Whatever expat accepts,
// the scanner must accept too, with the same events; where expat refuses, the scanner
// may refuse or accept, but must end either way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "EventiXml.h"

namespace {

using namespace quadrix::fogli;

// The events, or nothing with `errore` set.
std::string Eventi(std::string_view documento, MotoreXml motore, std::size_t passo, bool& errore) {
    errore = false;
    try {
        return prova::Analizza(documento, motore, passo);
    } catch (const ErroreFoglio&) {
        errore = true;
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n == 0) return 0;
    const std::size_t passo = dati[0] % 16 == 0 ? kBloccoXml : dati[0] % 16;
    const std::string_view documento(reinterpret_cast<const char*>(dati) + 1, n - 1);
    bool erroreExpat = false, erroreNostro = false;
    const std::string attesi = Eventi(documento, MotoreXml::Expat, kBloccoXml, erroreExpat);
    const std::string eventi = Eventi(documento, MotoreXml::Automatico, passo, erroreNostro);
    if (!erroreExpat && (erroreNostro || eventi != attesi)) std::abort();
    return 0;
}
