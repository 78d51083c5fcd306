// SPDX-License-Identifier: EUPL-1.2
#include "fogli/Celle.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quadrix::fogli {

bool ScriviNumero(double valore, std::string& testo) {
    if (!std::isfinite(valore)) return false;
    // -0 compares equal to 0, so this turns it into +0, which prints "0".
    if (valore == 0) valore = 0;  // no "-0"
    // Fixed notation of the shortest round trip: at most 309 digits before the point, or
    // 324 after it.
    char buf[400];
    // to_chars with fixed format and no precision gives the shortest text that reads back to the
    // same double: 0.1 gives "0.1", 1e20 gives "100000000000000000000".
    const auto r = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::fixed);
    if (r.ec != std::errc{}) return false;
    testo.append(buf, r.ptr);
    return true;
}

std::optional<double> LeggiNumero(std::string_view testo) {
    const auto spazio = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!testo.empty() && spazio(testo.front())) testo.remove_prefix(1);
    while (!testo.empty() && spazio(testo.back())) testo.remove_suffix(1);
    // from_chars takes no leading '+', so it is dropped here; a text of blanks alone is nullopt.
    if (!testo.empty() && testo.front() == '+') testo.remove_prefix(1);
    if (testo.empty()) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    // The whole text must be the number: "12abc" or an out-of-range value is nullopt, and "inf" or
    // "nan", which from_chars accepts, fail the finite test.
    if (r.ec != std::errc{} || r.ptr != testo.data() + testo.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void CellaNumero(double valore, Cella& cella) {
    cella.tipo = TipoCella::Numero;
    cella.numero = valore;
    cella.data = {};
    cella.testo.clear();
    ScriviNumero(valore, cella.testo);
}

bool CellaData(std::int64_t giorni, Cella& cella) {
    // The range is checked before anything is written, so on false the cell is as it was.
    if (giorni < GiorniDaData(1, 1, 1) || giorni > GiorniDaData(9999, 12, 31)) return false;
    cella.tipo = TipoCella::Data;
    cella.numero = static_cast<double>(giorni);
    cella.data = DataDaGiorni(giorni);
    const auto testo = ScriviData(cella.data);
    cella.testo.assign(testo.data(), testo.size());
    return true;
}

namespace {

constexpr std::int64_t kSecondiGiorno = 86400;

// Whether days since 30/12/1899 (a time as fraction) fall within 01/01/0001..31/12/9999,
// whose serials are well inside what llround takes.
bool SerialeNelCalendario(double giorni) {
    return std::isfinite(giorni) && giorni >= -693594 && giorni < 2958466;
}

// `giorni` (days since 30/12/1899 with the time as fraction) in whole seconds, rounded.
std::int64_t Secondi(double giorni) {
    // llround takes halves away from zero: 0.5 days gives 43200 seconds.
    return static_cast<std::int64_t>(std::llround(giorni * kSecondiGiorno));
}

std::int64_t GiornoDi(std::int64_t secondi) {
    // Floor division, so a negative count lands on the day before: -1 second gives day -1, 86399
    // gives day 0.
    return secondi >= 0 ? secondi / kSecondiGiorno
                        : -((-secondi + kSecondiGiorno - 1) / kSecondiGiorno);
}

}  // namespace

void AccodaOra(std::string& testo, std::int64_t secondi) {
    const auto due = [&testo](std::int64_t v) {
        testo += static_cast<char>('0' + v / 10);
        testo += static_cast<char>('0' + v % 10);
    };
    due(secondi / 3600);
    testo += ':';
    due(secondi / 60 % 60);
    // Seconds are shown only when not zero: 30600 gives "08:30", 30615 gives "08:30:15".
    if (secondi % 60 != 0) {
        testo += ':';
        due(secondi % 60);
    }
}

bool CellaDataOra(double giorni, Cella& cella) {
    if (!SerialeNelCalendario(giorni)) return false;
    // The time is rounded to the second before the day is taken, so 0.9999999 days gives 86400
    // seconds: day 1 at 00:00, not day 0 at 24:00.
    const std::int64_t secondi = Secondi(giorni);
    const std::int64_t giorno = GiornoDi(secondi);
    // A day out of range after rounding leaves the cell untouched, since CellaData writes nothing
    // on false.
    if (!CellaData(giorno, cella)) return false;
    cella.tipo = TipoCella::DataOra;
    cella.numero = giorni;
    cella.testo += ' ';
    AccodaOra(cella.testo, secondi - giorno * kSecondiGiorno);
    return true;
}

bool CellaOra(double valore, Cella& cella) {
    if (!std::isfinite(valore)) return false;
    // The fraction is taken from below: -0.25 gives 0.75, shown as "18:00".
    const double frazione = valore - std::floor(valore);
    std::int64_t secondi = Secondi(frazione);
    // A fraction that rounds up to a whole day shows "00:00", not "24:00".
    if (secondi >= kSecondiGiorno) secondi = 0;
    cella.tipo = TipoCella::Ora;
    cella.numero = valore;
    cella.data = {};
    cella.testo.clear();
    AccodaOra(cella.testo, secondi);
    return true;
}

void CellaBooleano(bool valore, Cella& cella) {
    cella.tipo = TipoCella::Booleano;
    cella.numero = valore ? 1 : 0;
    cella.data = {};
    cella.testo = valore ? kVero : kFalso;
}

void CellaSeriale(double seriale, bool sistema1904, Cella& cella, FormatoNumero formato,
                  ContoSeriali conto) {
    // A time format ignores the date system and the count; CellaOra fails only for a value that is
    // not finite, which then becomes a number cell.
    if (formato == FormatoNumero::Ora) {
        if (CellaOra(seriale, cella)) return;
        CellaNumero(seriale, cella);
        return;
    }
    // The serial as days since 30/12/1899 (LibreOffice's count, that of Cella::numero).
    double giorni = seriale;
    if (sistema1904) {
        // A 1904 serial is 1462 less than the 1899 count of the same day.
        giorni += 1462;
    } else if (conto == ContoSeriali::Excel && seriale >= 1 && seriale < 61) {
        // Serials from 60 to just under 61 are the missing day, made a text cell since no calendar
        // date holds it.
        if (seriale >= 60) {
            // The day that never was, with its time when shown.
            cella.tipo = TipoCella::Testo;
            cella.numero = 0;
            cella.data = {};
            cella.testo = "29/02/1900";
            if (formato == FormatoNumero::DataOra) {
                cella.testo += ' ';
                AccodaOra(cella.testo,
                          std::min<std::int64_t>(Secondi(seriale - 60), kSecondiGiorno - 1));
            }
            return;
        }
        // Excel's 1..59 run one behind the 1899 count: Excel's 1, 01/01/1900, becomes 2; serials
        // below 1 and from 61 on are left as they are.
        giorni += 1;
    }
    if (formato == FormatoNumero::DataOra) {
        if (CellaDataOra(giorni, cella)) return;
    } else if (SerialeNelCalendario(giorni)) {
        if (CellaData(static_cast<std::int64_t>(std::floor(giorni)), cella)) {
            cella.numero = giorni;  // a time it holds and does not show, kept
            return;
        }
    }
    // A value outside the calendar stays a number holding the original serial, not the shifted
    // days.
    CellaNumero(seriale, cella);
}

FormatoNumero TipoFormatoPredefinito(unsigned id) {
    // 18-21, 45 and 47 are Excel's built-in formats of times alone, 22 its date and time,
    // 46 an elapsed time ("[h]:mm:ss").
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return FormatoNumero::Data;
    if (id == 22) return FormatoNumero::DataOra;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47) return FormatoNumero::Ora;
    return FormatoNumero::Numero;
}

FormatoNumero TipoFormato(std::string_view codice) {
    bool data = false, mese = false, ora = false;
    const auto esito = [&] {
        // 'd' or 'y' make a date; 'm' makes one only without 'h' or 's', with which it is minutes:
        // "mm/yyyy" is Data, "mm:ss" is Ora, "dd/mm/yyyy hh:mm" is DataOra.
        if (data || (mese && !ora)) return ora ? FormatoNumero::DataOra : FormatoNumero::Data;
        return ora ? FormatoNumero::Ora : FormatoNumero::Numero;
    };
    for (std::size_t i = 0; i < codice.size(); ++i) {
        const char c = codice[i];
        switch (c) {
            case '"': {
                const auto fine = codice.find('"', i + 1);
                if (fine == std::string_view::npos) return esito();
                i = fine;
                break;
            }
            case '[': {
                const auto fine = codice.find(']', i + 1);
                if (fine == std::string_view::npos) return esito();
                // An elapsed time ("[h]:mm", "[mm]:ss") counts past a day: a number.
                const std::string_view dentro = codice.substr(i + 1, fine - i - 1);
                if (!dentro.empty() && dentro.find_first_not_of("hHmMsS") == std::string_view::npos)
                    return FormatoNumero::Numero;
                // Brackets with other contents, such as a colour or a locale, are skipped whole.
                i = fine;
                break;
            }
            case '\\':
            case '_':
            case '*':
                // Together with the loop's own step, this keeps the escaped or fill character from
                // being read as a format letter.
                ++i;  // the next character is literal, a space's width or a fill
                break;
            case ';':
                // The first section decides (the others are for negatives, zero, text).
                return esito();
            case 'd':
            case 'D':
            case 'y':
            case 'Y':
                data = true;
                break;
            case 'm':
            case 'M':
                mese = true;
                break;
            case 'h':
            case 'H':
            case 's':
            case 'S':
                ora = true;
                break;
            default:
                break;
        }
    }
    return esito();
}

void AreeUnite::Aggiungi(AreaUnita area) {
    // Areas with a first row or column of 0, starting beyond the sheet's limits, or ending before
    // their start are ignored.
    if (area.riga0 == 0 || area.colonna0 == 0 || area.riga0 > kMassimoRighe ||
        area.colonna0 > kMassimoColonne || area.riga1 < area.riga0 || area.colonna1 < area.colonna0)
        return;
    if (area.riga0 == area.riga1 && area.colonna0 == area.colonna1) return;
    // An end beyond the limits is cut to them: columns 3..20000 become 3..16384.
    area.colonna1 = std::min(area.colonna1, kMassimoColonne);
    area.riga1 = std::min(area.riga1, kMassimoRighe);
    m_aree.push_back(area);
    m_tutte.push_back(area);
    // Sorting waits for the next Applica, so many areas added in a row are sorted once.
    m_ordinate = false;
}

void AreeUnite::Applica(std::uint32_t numero, RigaCelle& riga) {
    if (!m_ordinate) {
        // Sorted by descending first row, so the next area to reach sits at the back and leaves by
        // pop_back.
        std::sort(m_aree.begin(), m_aree.end(),
                  [](const AreaUnita& a, const AreaUnita& b) { return a.riga0 > b.riga0; });
        m_ordinate = true;
    }
    std::erase_if(m_attive, [numero](const Attiva& a) { return a.area.riga1 < numero; });
    while (!m_aree.empty() && m_aree.back().riga0 <= numero) {
        const AreaUnita area = m_aree.back();
        m_aree.pop_back();
        // An area that ended before this row, as between rows that are not consecutive, never
        // becomes active.
        if (area.riga1 < numero) continue;  // wholly before this row
        Attiva a{area, {}};
        // The value is copied only on the area's first row, and only when that row reaches the
        // area's first column; otherwise it stays empty and fills nothing.
        if (area.riga0 == numero && area.colonna0 <= riga.size())
            a.valore = riga[area.colonna0 - 1];
        m_attive.push_back(std::move(a));
    }
    for (const Attiva& a : m_attive) {
        if (a.valore.tipo == TipoCella::Vuota) continue;
        // The row grows to the area's last column to take the copies, and the empty cells this may
        // leave at its end are trimmed below.
        if (riga.size() < a.area.colonna1) riga.resize(a.area.colonna1);
        for (std::uint32_t c = a.area.colonna0; c <= a.area.colonna1; ++c)
            if (c != a.area.colonna0 || numero != a.area.riga0) riga[c - 1] = a.valore;
    }
    TogliVuoteInFondo(riga);
}

Cella& CellaRiusata(RigaCelle& riga, std::size_t& usate, std::size_t indice) {
    // Cells from `usate` up to `indice` may hold an earlier row's content, so they are emptied:
    // with usate 2 and indice 5, cells 2 to 5 are emptied and usate becomes 6.
    if (riga.size() <= indice) riga.resize(indice + 1);
    const auto svuota = [](Cella& c) {
        c.tipo = TipoCella::Vuota;
        c.testo.clear();
        c.numero = 0;
        c.data = {};
    };
    for (std::size_t i = usate; i < indice; ++i) svuota(riga[i]);
    usate = std::max(usate, indice + 1);
    svuota(riga[indice]);
    return riga[indice];
}

void ChiudiRiga(RigaCelle& riga, std::size_t usate) {
    if (riga.size() > usate) riga.resize(usate);
    TogliVuoteInFondo(riga);
}

void TogliVuoteInFondo(RigaCelle& riga) {
    while (!riga.empty() && riga.back().tipo == TipoCella::Vuota) riga.pop_back();
}

std::vector<AreaUnita> TogliRiempimento(const std::vector<AreaUnita>& aree, std::uint32_t prima,
                                        std::vector<RigaCelle>& righe) {
    std::vector<AreaUnita> tolte;
    if (prima == 0 || righe.empty()) return tolte;
    // Computed in 64 bits, so a `prima` near the 32-bit limit plus the row count cannot wrap.
    const std::uint64_t ultima = std::uint64_t{prima} + righe.size() - 1;
    for (const AreaUnita& a : aree) {
        // Only areas lying wholly within the rows are undone and returned; the others stay filled.
        if (a.riga0 < prima || a.riga1 > ultima) continue;
        for (std::uint32_t r = a.riga0; r <= a.riga1; ++r) {
            RigaCelle& riga = righe[r - prima];
            // The top-left cell keeps its value; cells past the row's end are already empty.
            for (std::uint32_t c = a.colonna0; c <= a.colonna1 && c <= riga.size(); ++c)
                if (r != a.riga0 || c != a.colonna0) riga[c - 1] = Cella{};
            TogliVuoteInFondo(riga);
        }
        // Rows are renumbered from the first of `righe`: rows 3..4 with `prima` 2 become 2..3;
        // columns stay as they are.
        tolte.push_back({a.riga0 - prima + 1, a.colonna0, a.riga1 - prima + 1, a.colonna1});
    }
    return tolte;
}

}  // namespace quadrix::fogli

namespace quadrix::fogli {

namespace {

bool UgualiSenzaMaiuscole(std::string_view a, std::string_view b) {
    // The four-iterator std::equal fails on different lengths; only ASCII letters are folded, so
    // accented letters must match byte for byte.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto minuscola = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return minuscola(x) == minuscola(y);
    });
}

}  // namespace

void FoglioMancante(const std::vector<std::string>& nomi, const SceltaFoglio& scelta,
                    const std::string& file) {
    if (nomi.empty()) throw ErroreFoglioAssente(file + ": il file non contiene fogli");
    std::string elenco;
    for (const std::string& n : nomi) {
        if (!elenco.empty()) elenco += ", ";
        elenco += "«" + n + "»";
    }
    if (!scelta.nome.empty())
        throw ErroreFoglioAssente(file + ": il foglio «" + scelta.nome +
                                  "» non c'è; i fogli sono " + elenco);
    throw ErroreFoglioAssente(file + ": il foglio numero " + std::to_string(scelta.numero) +
                              " non c'è; i fogli sono " + std::to_string(nomi.size()) + ": " +
                              elenco);
}

std::size_t ScegliFoglio(const std::vector<std::string>& nomi, const SceltaFoglio& scelta,
                         const std::string& file) {
    if (!nomi.empty()) {
        if (!scelta.nome.empty()) {
            // An exact match wins over an earlier name that differs only in case.
            for (std::size_t i = 0; i < nomi.size(); ++i)
                if (nomi[i] == scelta.nome) return i;
            for (std::size_t i = 0; i < nomi.size(); ++i)
                if (UgualiSenzaMaiuscole(nomi[i], scelta.nome)) return i;
        } else if (scelta.numero == 0) {
            return 0;
        } else if (scelta.numero > 0 && static_cast<std::size_t>(scelta.numero) <= nomi.size()) {
            return static_cast<std::size_t>(scelta.numero - 1);
        }
    }
    // FoglioMancante always throws, so no return is needed after it.
    FoglioMancante(nomi, scelta, file);
}

}  // namespace quadrix::fogli
