// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The formal check of an Italian VAT number (Partita I.V.A.): eleven digits, the
// last the Luhn check digit of the first ten.

#include <string_view>

namespace quadrix {

// True when `testo` is exactly eleven digits whose last is the check digit of the
// first ten. A text with a blank at either end, or of any other length, is false.
bool ControllaPIVA(std::string_view testo);

enum class EsitoPIVA { Vuota, Corta, Corretta, NonCorretta };

// The command's verdict on the text as typed, without trimming.
EsitoPIVA VerificaPartitaIva(std::string_view testo);
std::string_view MessaggioPIVA(EsitoPIVA esito);

}  // namespace quadrix
