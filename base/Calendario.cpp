// SPDX-License-Identifier: EUPL-1.2
#include "base/Calendario.h"

#include <charconv>
#include <chrono>
#include <tuple>

namespace quadrix {

namespace {

namespace cr = std::chrono;

// GiorniDaData subtracts this day and DataDaGiorni adds to it, so 01/01/1900 is 2.
constexpr cr::sys_days kGiornoZero = cr::year{1899} / cr::December / 30;

bool Cifra(char c) {
    return c >= '0' && c <= '9';
}

// Two digits of 0-99 (or the last two of a larger number) at out.
void DueCifre(int n, char* out) {
    // The `% 10` after `/ 10` keeps the tens digit of a wider number: 2026 gives '2' and '6', and
    // ScriviData's call with 2026 / 100 = 20 gives '2' and '0'.
    out[0] = static_cast<char>('0' + n / 10 % 10);
    out[1] = static_cast<char>('0' + n % 10);
}

}  // namespace

// 1900 % 400 is 300, which is not leap; 2000 % 400 is 0, which <chrono> counts as leap.
bool Bisestile(int anno) {
    // Leap years repeat every 400 years; the remainder keeps the year within <chrono>'s.
    return cr::year{anno % 400}.is_leap();
}

int GiorniDelMese(int mese, int anno) {
    if (mese < 1 || mese > 12) return 0;
    // 2000 is leap and 2001 is not, so the one chosen has the February of `anno`: 1900 takes 2001
    // and gives 28.
    const cr::year_month_day_last ultimo{cr::year{Bisestile(anno) ? 2000 : 2001} /
                                         cr::month{static_cast<unsigned>(mese)} / cr::last};
    return static_cast<int>(static_cast<unsigned>(ultimo.day()));
}

bool DataEsiste(const Data& d) {
    return d.Giorno >= 1 && d.Giorno <= GiorniDelMese(d.Mese, d.Anno);
}

std::int64_t GiorniDaData(int anno, int mese, int giorno) {
    const cr::sys_days primo = cr::year{anno} / cr::month{static_cast<unsigned>(mese)} / cr::day{1};
    // Counts from the month's first day, so a day past its end rolls on: 31/04 is 01/04 plus 30
    // days, that is 01/05.
    return (primo - kGiornoZero).count() + giorno - 1;
}

Data DataDaGiorni(std::int64_t giorni) {
    const cr::year_month_day g{kGiornoZero + cr::days{giorni}};
    return {static_cast<int>(static_cast<unsigned>(g.day())),
            static_cast<int>(static_cast<unsigned>(g.month())), static_cast<int>(g.year())};
}

std::optional<DataDueCifre> LeggiDataDueCifre(std::string_view testo) {
    std::array<int, 3> numeri{};
    std::size_t i = 0;
    const auto saltaBlank = [&] {
        while (i < testo.size() && testo[i] == ' ') ++i;
    };
    for (std::size_t k = 0; k < numeri.size(); ++k) {
        saltaBlank();
        std::size_t cifre = 0;
        int valore = 0;
        while (i < testo.size() && Cifra(testo[i])) {
            valore = valore * 10 + (testo[i] - '0');
            ++i;
            // A third digit ends the reading, so "123/1/1" is empty.
            if (++cifre > 2) return std::nullopt;
        }
        if (cifre == 0) return std::nullopt;
        numeri[k] = valore;
        saltaBlank();
        if (k + 1 < numeri.size()) {
            // Only spaces count as blanks, not tabs.
            if (i >= testo.size() || testo[i] != '/') return std::nullopt;
            ++i;
        } else if (i != testo.size()) {
            return std::nullopt;
        }
    }
    // In year 0-99 itself a day exists exactly when it exists in some century: the two
    // digits decide a leap year, but for 00, and year 0 is one.
    const DataDueCifre d{numeri[0], numeri[1], numeri[2]};
    // 29/02/01 fails here, since year 1 is not leap; 29/02/00 passes, since year 0 is leap.
    if (!DataEsiste({d.Giorno, d.Mese, d.Anno})) return std::nullopt;
    return d;
}

std::optional<Data> LeggiDataIso(std::string_view t) {
    // The shape is checked first, so the substr calls below stay within the text.
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || (t.size() > 10 && t[10] != 'T'))
        return std::nullopt;
    Data d;
    const auto leggi = [](std::string_view s, int& v) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole part must be read: "2a24" stops at "a" and is refused; from_chars takes a
        // leading "-" but not "+".
        return r.ec == std::errc{} && r.ptr == s.data() + s.size();
    };
    if (!leggi(t.substr(0, 4), d.Anno) || !leggi(t.substr(5, 2), d.Mese) ||
        !leggi(t.substr(8, 2), d.Giorno) || !DataEsiste(d))
        return std::nullopt;
    return d;
}

int AnnoNelSecoloCorrente(int dueCifre, int annoCorrente) {
    return AnnoNelSecolo(dueCifre, annoCorrente / 100);
}

std::optional<Data> GiornoNonOltreOggi(int giorno, int mese, int dueCifre, const Data& oggi) {
    if (mese == 2 && giorno == 29) return std::nullopt;
    Data d{giorno, mese, AnnoNelSecoloCorrente(dueCifre, oggi.Anno)};
    // With oggi 10/03/2026, 15/06/26 lies ahead and becomes 15/06/1926, while 10/03/26 stays in
    // 2026.
    if (std::tie(d.Anno, d.Mese, d.Giorno) > std::tie(oggi.Anno, oggi.Mese, oggi.Giorno))
        d.Anno -= 100;
    if (!DataEsiste(d)) return std::nullopt;
    return d;
}

int AnnoNelSecolo(int dueCifre, int secolo) {
    return secolo * 100 + dueCifre;
}

std::array<char, kLunghezzaTestoData> ScriviData(const Data& d) {
    // There is no terminating zero: all ten characters are written, and TestoData builds its
    // string from the array's size.
    std::array<char, kLunghezzaTestoData> t{};
    DueCifre(d.Giorno, &t[0]);
    t[2] = '/';
    DueCifre(d.Mese, &t[3]);
    t[5] = '/';
    DueCifre(d.Anno / 100, &t[6]);
    DueCifre(d.Anno, &t[8]);
    return t;
}

std::string TestoData(const Data& d) {
    const auto t = ScriviData(d);
    return std::string(t.data(), t.size());
}

}  // namespace quadrix
