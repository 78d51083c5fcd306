// SPDX-License-Identifier: EUPL-1.2
#include "engine/Confronto.h"

#include <algorithm>
#include <array>

#include "engine/Calcolo.h"
#include "engine/Decodifica.h"
#include "engine/Tabelle.h"

namespace quadrix {

namespace {

// Reads 0-based positions 9-10 as two digits without checking them, so both texts must hold digits
// there: `c` has its substitution letters undone and `calcolato` is a computed code.
int Giorno(std::string_view codice) {
    return (codice[9] - '0') * 10 + (codice[10] - '0');
}

}  // namespace

EsitoConfronto ConfrontaCodice(std::string_view codice, std::string_view calcolato,
                               const std::function<bool(std::string_view)>& luogoCorrisponde) {
    EsitoConfronto esito;
    const std::array<char, kLunghezzaCodice> cifre = CifreDelCodice(codice);
    const std::string_view c(cifre.data(), cifre.size());
    // True when CifreDelCodice changed a character, that is when a substitution letter stood in a
    // digit position; it sets no difference bit.
    esito.Omocodia = c != codice.substr(0, kLunghezzaCodice);
    if (c.substr(0, 3) != calcolato.substr(0, 3)) esito.Differenze |= kParteCognome;
    if (c.substr(3, 3) != calcolato.substr(3, 3)) esito.Differenze |= kParteNome;
    const int giorno = Giorno(c), giornoCalcolato = Giorno(calcolato);
    // The day is compared modulo 40 so that the sex alone does not mark the date: written 41
    // against computed 01 gives 1 and 1, so no kParteData, but kParteSesso below.
    if (c.substr(6, 3) != calcolato.substr(6, 3) || giorno % 40 != giornoCalcolato % 40)
        esito.Differenze |= kParteData;
    if ((giorno >= 40) != (giornoCalcolato >= 40)) esito.Differenze |= kParteSesso;
    // The place is not compared with `calcolato`; only the callback decides, on the four restored
    // characters.
    if (!luogoCorrisponde(c.substr(11, 4))) esito.Differenze |= kParteLuogo;
    if (CarattereControllo(codice) != codice[15]) esito.Differenze |= kParteControllo;
    return esito;
}

std::string TestoConfronto(const EsitoConfronto& esito) {
    if (esito.Corrisponde()) return esito.Omocodia ? "s\xEC (omocodia)" : "s\xEC";
    static constexpr std::array<std::string_view, 6> kNomi{
        "cognome",          "nome",
        "data di nascita",  "sesso",
        "luogo di nascita", "carattere di controllo"};
    std::string testo = "no: ";
    bool primo = true;
    // Bit i names kNomi[i]: Differenze 0b000101 gives "no: cognome, data di nascita".
    for (std::size_t i = 0; i < kNomi.size(); ++i)
        if (esito.Differenze & (1u << i)) {
            if (!primo) testo += ", ";
            testo += kNomi[i];
            primo = false;
        }
    return testo;
}

DataDaLeggere DataPerIlCalcolo(std::string_view testo, int annoCorrente) {
    // GG-MM-AAAA and GG.MM.AAAA (and with two-digit years) are GG/MM/AAAA: the two marks
    // of one kind between digits and blanks become slashes.
    std::string conBarre;
    std::string_view t = Trim(testo);
    // The year-first form AAAA-MM-GG and any text with a slash skip the rewriting.
    if (!(t.size() == 10 && t[4] == '-' && t[7] == '-') && t.find('/') == std::string_view::npos)
        for (const char segno : {'-', '.'})
            if (std::count(t.begin(), t.end(), segno) == 2 &&
                std::all_of(t.begin(), t.end(), [&](char c) {
                    return c == segno || c == ' ' || (c >= '0' && c <= '9');
                })) {
                conBarre.assign(t);
                std::replace(conBarre.begin(), conBarre.end(), segno, '/');
                t = conBarre;
                // `testo` takes the slashed form too, so the fallback returns "1/1/80"; `conBarre`
                // owns the storage that both views point into.
                testo = conBarre;
            }
    std::string_view g, m, a;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        a = t.substr(0, 4), m = t.substr(5, 2), g = t.substr(8, 2);
    } else if (const std::size_t s1 = t.find('/'), s2 = t.rfind('/');
               s1 != std::string_view::npos && s2 != s1) {
        // Only a four-digit year after the last slash fills the parts; " 1 / 2 /1980" gives g "1",
        // m "2", a "1980".
        if (const std::string_view anno = Trim(t.substr(s2 + 1)); anno.size() == 4)
            g = Trim(t.substr(0, s1)), m = Trim(t.substr(s1 + 1, s2 - s1 - 1)), a = anno;
    }
    // For example, "1980-01-31" returns "31/01/80" with year 1980 and annoCompleto true.
    if (SoloCifre(g) && SoloCifre(m) && SoloCifre(a) && a.size() == 4) {
        const int anno = std::stoi(std::string(a));
        // Year 0000 is no year: the text goes on as it is, and fails as a date.
        if (anno >= kAnnoMinimo)
            return {std::string(g) + "/" + std::string(m) + "/" + std::string(a.substr(2)), anno,
                    true};
    }
    return {std::string(testo), annoCorrente};
}

}  // namespace quadrix
