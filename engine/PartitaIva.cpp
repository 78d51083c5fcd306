// SPDX-License-Identifier: EUPL-1.2
#include "engine/PartitaIva.h"

#include <algorithm>

#include "base/Win1252.h"
#include "engine/Messaggi.h"
#include "engine/Tabelle.h"

namespace quadrix {

namespace {
constexpr std::size_t kCifrePiva = 11;
}

bool ControllaPIVA(std::string_view testo) {
    // Exactly eleven characters, so a blank at either end fails here; a non-digit fails the loop
    // below.
    if (Trim(testo).size() < kCifrePiva || testo.size() != kCifrePiva) return false;
    for (char c : testo)
        if (!Cifra(c)) return false;
    int somma = 0;
    // Luhn over the first ten digits: an even i is an odd position (1, 3, ...) and adds the digit;
    // an odd i adds it doubled, less 9 when above 9, so a 7 adds 14 - 9 = 5.
    for (std::size_t i = 0; i < kCifrePiva - 1; ++i) {
        const int d = testo[i] - '0';
        if (i % 2 == 0) {
            somma += d;  // odd position i + 1
        } else {
            somma += 2 * d > 9 ? 2 * d - 9 : 2 * d;
        }
    }
    // The digit that brings the sum to a multiple of ten: a sum of 23 asks for 7, one of 30 for 0,
    // the outer % 10 turning 10 into 0.
    const int controllo = (10 - somma % 10) % 10;
    return testo[kCifrePiva - 1] - '0' == controllo;
}

bool CodiceFiscaleNumerico(std::string_view testo) {
    return testo.size() == kCifrePiva &&
           std::all_of(testo.begin(), testo.end(), [](char c) { return Cifra(c); });
}

EsitoPIVA VerificaPartitaIva(std::string_view testo) {
    // Judged as typed: a longer text, or one with blanks around it, is NonCorretta, not Corta.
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

std::string_view SenzaSpaziAttorno(std::string_view testo) {
    // How many bytes of blank stand at that end: a blank, a tab, a non-breaking blank in
    // Windows-1252 (one byte) or in UTF-8 (two).
    const auto blank = [](std::string_view t, bool inizio) -> std::size_t {
        const std::string_view bordo =
            inizio ? t.substr(0, 2) : t.substr(t.size() - std::min<std::size_t>(2, t.size()));
        // The UTF-8 pair is tried before the single byte, so both of its bytes go together.
        if (bordo == "\xC2\xA0") return 2;
        const char c = inizio ? t.front() : t.back();
        return c == ' ' || c == '\t' || c == '\xA0' ? 1 : 0;
    };
    for (std::size_t n; !testo.empty() && (n = blank(testo, true)) != 0;) testo.remove_prefix(n);
    for (std::size_t n; !testo.empty() && (n = blank(testo, false)) != 0;) testo.remove_suffix(n);
    return testo;
}

PartitaIvaLetta LeggiPartitaIva(std::string_view testo) {
    testo = SenzaSpaziAttorno(testo);
    PartitaIvaLetta letta{std::string(testo)};
    // Thirteen characters, "IT" in any case, then eleven digits, the check digit not yet tested;
    // any other text stays whole.
    if (testo.size() == kCifrePiva + 2 && (testo[0] == 'I' || testo[0] == 'i') &&
        (testo[1] == 'T' || testo[1] == 't') && CodiceFiscaleNumerico(testo.substr(2))) {
        letta.numero.erase(0, 2);
        letta.prefissoIt = true;
    }
    return letta;
}

std::string AvvisiPartitaIva(const PartitaIvaLetta& letta) {
    std::string avvisi;
    const auto aggiungi = [&](std::string_view avviso) {
        if (!avvisi.empty()) avvisi.append("; ");
        avvisi.append(avviso);
    };
    if (letta.prefissoIt) aggiungi("letta senza il prefisso IT");
    const std::string& n = letta.numero;
    // The remaining warnings are only for a number that passes the check.
    if (!ControllaPIVA(n)) return avvisi;
    // Eleven zeros pass the check, since their sum and their check digit are both 0.
    if (n.find_first_not_of('0') == std::string::npos) {
        aggiungi(W("Partita IVA di soli zeri: non può essere stata attribuita"));
        return avvisi;
    }
    // Digits 8 to 10 read as a number: "045" gives 45, inside 1-100.
    const int ufficio = (n[7] - '0') * 100 + (n[8] - '0') * 10 + (n[9] - '0');
    if (!((ufficio >= 1 && ufficio <= 100) || ufficio == 120 || ufficio == 121 || ufficio == 888 ||
          ufficio == 999))
        aggiungi("codice dell'ufficio " + n.substr(7, 3) +
                 std::string(W(" inesistente: la Partita IVA non può essere stata attribuita")));
    return avvisi;
}

}  // namespace quadrix
