// SPDX-License-Identifier: EUPL-1.2
#include "platform/Guardia.h"

#include <cstdio>
#include <exception>

#include "base/Eccezioni.h"

namespace quadrix {

namespace {

GestoreEccezioni& Gestore() {
    static GestoreEccezioni gestore;
    return gestore;
}

void Scrivi(const char* classe, const char* messaggio) noexcept {
    std::fprintf(stderr, "%s: %s\n", classe, messaggio);
}

}  // namespace

GestoreEccezioni InstallaGestoreEccezioni(GestoreEccezioni gestore) {
    return std::exchange(Gestore(), std::move(gestore));
}

void SegnalaEccezioneCorrente() noexcept {
    if (!std::current_exception()) return;
    try {
        std::string classe = kClasseGenerica;
        std::string messaggio;
        int contesto = 0;
        try {
            throw;
        } catch (const EInOutError& e) {
            // The dialog has room for one short line of a file's failure: which file
            // and that it failed, without the detail (which the companion prints).
            classe = e.ClassName();
            messaggio = e.Titolo();
            contesto = e.HelpContext();
        } catch (const Exception& e) {
            classe = e.ClassName();
            messaggio = e.Message();
            contesto = e.HelpContext();
        } catch (const std::exception& e) {
            messaggio = e.what();
        } catch (...) {
            messaggio = kMessaggioSconosciuto;
        }
        // A copy, so that a hook that installs another one while it runs stays alive.
        const GestoreEccezioni gestore = Gestore();
        if (gestore)
            gestore(classe, messaggio, contesto);
        else
            Scrivi(classe.c_str(), messaggio.c_str());
    } catch (const std::exception& e) {
        Scrivi("Exception in the exception hook", e.what());
    } catch (...) {
        Scrivi("Exception in the exception hook", kMessaggioSconosciuto);
    }
}

}  // namespace quadrix
