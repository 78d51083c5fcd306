// SPDX-License-Identifier: EUPL-1.2
#include "engine/PartitaIva.h"

#include "engine/Messaggi.h"
#include "engine/Tabelle.h"

namespace quadrix {

namespace {
constexpr std::size_t kCifrePiva = 11;
}

bool ControllaPIVA(std::string_view testo) {
    if (Trim(testo).size() < kCifrePiva || testo.size() != kCifrePiva) return false;
    for (char c : testo)
        if (!Cifra(c)) return false;
    int somma = 0;
    for (std::size_t i = 0; i < kCifrePiva - 1; ++i) {
        const int d = testo[i] - '0';
        if (i % 2 == 0) {
            somma += d;  // odd position i + 1
        } else {
            somma += 2 * d > 9 ? 2 * d - 9 : 2 * d;
        }
    }
    const int controllo = (10 - somma % 10) % 10;
    return testo[kCifrePiva - 1] - '0' == controllo;
}

EsitoPIVA VerificaPartitaIva(std::string_view testo) {
    if (testo.empty()) return EsitoPIVA::Vuota;
    if (testo.size() < kCifrePiva) return EsitoPIVA::Corta;
    return ControllaPIVA(testo) ? EsitoPIVA::Corretta : EsitoPIVA::NonCorretta;
}

std::string_view MessaggioPIVA(EsitoPIVA esito) {
    switch (esito) {
        case EsitoPIVA::Vuota:
            return messaggi::kPivaVuota;
        case EsitoPIVA::Corta:
            return messaggi::kPivaCorta;
        case EsitoPIVA::Corretta:
            return messaggi::kPivaCorretta;
        case EsitoPIVA::NonCorretta:
            return messaggi::kPivaNonCorretta;
    }
    return {};
}

}  // namespace quadrix
