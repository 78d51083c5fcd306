// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The formal check of an Italian VAT number (Partita I.V.A.): eleven digits, the
// last the Luhn check digit of the first ten.

#include <string>
#include <string_view>

namespace quadrix {

// True when `testo` is exactly eleven digits whose last is the check digit of the
// first ten. A text with a blank at either end, or of any other length, is false.
bool ControllaPIVA(std::string_view testo);

// Whether `testo` is eleven digits: the codice fiscale of a company or a body, the same
// number as its VAT number, checked as a VAT number is.
bool CodiceFiscaleNumerico(std::string_view testo);

enum class EsitoPIVA { Vuota, Corta, Corretta, NonCorretta };

// The command's verdict on the text as typed, without trimming.
EsitoPIVA VerificaPartitaIva(std::string_view testo);
std::string_view MessaggioPIVA(EsitoPIVA esito);

// `testo` without the blanks, tabs and non-breaking blanks (Windows-1252 or UTF-8) around it.
std::string_view SenzaSpaziAttorno(std::string_view testo);

// A VAT number as a list or the companion takes it (the window's field takes it as typed):
// blanks, tabs and non-breaking blanks (Windows-1252 or UTF-8) around it trimmed, and the
// VIES form "IT" and eleven digits read as its eleven digits.
struct PartitaIvaLetta {
    std::string numero;
    bool prefissoIt = false;  // "IT" was taken off
};
PartitaIvaLetta LeggiPartitaIva(std::string_view testo);

// The warnings of a VAT number as it came, "; " between two, "" for none: the "IT" taken off,
// and a number formally correct that cannot have been issued: all zeros, or an office code
// (digits 8 to 10) outside those the Agenzia assigns (001-100, 120, 121, 888, 999).
std::string AvvisiPartitaIva(const PartitaIvaLetta& letta);

}  // namespace quadrix
