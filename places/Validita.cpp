// SPDX-License-Identifier: EUPL-1.2
#include "places/Validita.h"

#include <algorithm>

#include "engine/Tabelle.h"

namespace quadrix {

namespace {

// LettureAnno drops any reading of a year before this one.
constexpr int kPrimoAnno = 1861;  // no place of the data is older
// The earliest century LettureAnno tries.
constexpr int kPrimoSecolo = 18;

// Order by row, then start day, then end day: the order PeriodiDi's binary search and
// CostruisciInizi rely on.
bool PrimaVoce(std::uint32_t rigaA, const Periodo& a, std::uint32_t rigaB, const Periodo& b) {
    if (rigaA != rigaB) return rigaA < rigaB;
    if (a.Dal != b.Dal) return a.Dal < b.Dal;
    return a.Al < b.Al;
}

}  // namespace

// Splits the records into a row column and a period column and hands them to the other
// constructor.
TabellaValidita::TabellaValidita(const std::vector<RecordValidita>& righe) {
    std::vector<std::uint32_t> colonnaRighe;
    std::vector<Periodo> colonnaPeriodi;
    for (const RecordValidita& r : righe) {
        colonnaRighe.push_back(r.Riga());
        colonnaPeriodi.push_back({r.Dal(), r.Al()});
    }
    *this = TabellaValidita(std::move(colonnaRighe), std::move(colonnaPeriodi));
}

TabellaValidita::TabellaValidita(std::vector<std::uint32_t> righe, std::vector<Periodo> periodi)
    : m_righe(std::move(righe)), m_periodi(std::move(periodi)) {
    // The period column is cut or padded with default periods to the length of the row column.
    m_periodi.resize(m_righe.size());
    std::uint32_t ultimo = 0;
    bool ordinate = true;
    for (std::size_t i = 0; i < m_righe.size(); ++i) {
        const Periodo& p = m_periodi[i];
        // Entries equal to the one before still count as sorted; only a strictly earlier entry
        // turns sorting on.
        if (i > 0)
            ordinate = ordinate && !PrimaVoce(m_righe[i], p, m_righe[i - 1], m_periodi[i - 1]);
        // m_ultimoGiorno becomes the latest known start or end day over all periods, and is left
        // as it was when none is known.
        if (p.InizioNoto()) ultimo = std::max(ultimo, p.Dal);
        if (!p.Aperto()) ultimo = std::max(ultimo, p.Al);
    }
    if (ultimo != 0) m_ultimoGiorno = ultimo;
    // The writer sorts the file; only a damaged one needs sorting here.
    if (ordinate) {
        CostruisciInizi();
        return;
    }
    // Sorting a permutation and gathering both columns through it keeps each row with its period;
    // stable_sort keeps file order among equal entries.
    std::vector<std::size_t> ordine(m_righe.size());
    for (std::size_t i = 0; i < ordine.size(); ++i) ordine[i] = i;
    std::stable_sort(ordine.begin(), ordine.end(), [this](std::size_t a, std::size_t b) {
        return PrimaVoce(m_righe[a], m_periodi[a], m_righe[b], m_periodi[b]);
    });
    std::vector<std::uint32_t> righeOrdinate;
    std::vector<Periodo> periodiOrdinati;
    righeOrdinate.reserve(ordine.size());
    periodiOrdinati.reserve(ordine.size());
    for (std::size_t i : ordine) {
        righeOrdinate.push_back(m_righe[i]);
        periodiOrdinati.push_back(m_periodi[i]);
    }
    m_righe = std::move(righeOrdinate);
    m_periodi = std::move(periodiOrdinati);
    CostruisciInizi();
}

void TabellaValidita::CostruisciInizi() {
    m_inizio.clear();
    // Direct offsets are built only when the highest row is at most twice the entries plus 1024:
    // 10 entries with highest row 5000 exceed 1044, and PeriodiDi then searches.
    if (m_righe.empty() || m_righe.back() > 2 * m_righe.size() + 1024) return;
    // After sorting, back() is the highest row; +2 gives a slot for each row from 0 to it and a
    // closing offset.
    m_inizio.assign(static_cast<std::size_t>(m_righe.back()) + 2, 0);
    std::size_t i = 0;
    // A row with no entries gets a start equal to the next row's start, an empty range.
    for (std::size_t riga = 0; riga + 1 < m_inizio.size(); ++riga) {
        m_inizio[riga] = static_cast<std::uint32_t>(i);
        while (i < m_righe.size() && m_righe[i] == riga) ++i;
    }
    // The closing offset is the number of entries.
    m_inizio.back() = static_cast<std::uint32_t>(i);
}

std::span<const Periodo> TabellaValidita::PeriodiDi(std::size_t riga) const {
    if (!m_inizio.empty()) {
        // A row past the highest one with periods has none.
        if (riga + 1 >= m_inizio.size()) return {};
        return std::span<const Periodo>(m_periodi).subspan(m_inizio[riga],
                                                           m_inizio[riga + 1] - m_inizio[riga]);
    }
    // Without offsets, the row's entries are found by binary search over the sorted row column.
    const auto inizio = std::lower_bound(m_righe.begin(), m_righe.end(), riga);
    const auto fine = std::upper_bound(inizio, m_righe.end(), riga);
    return std::span<const Periodo>(m_periodi).subspan(
        static_cast<std::size_t>(inizio - m_righe.begin()),
        static_cast<std::size_t>(fine - inizio));
}

bool TabellaValidita::InVigore(std::size_t riga, std::uint32_t giorno) const {
    const auto periodi = PeriodiDi(riga);
    // A row with no periods is never in force.
    return std::any_of(periodi.begin(), periodi.end(),
                       [giorno](const Periodo& p) { return p.Contiene(giorno); });
}

std::vector<std::size_t> RigheDelCodice(const TabellaLocalita& tabella, std::string_view codice) {
    std::vector<std::size_t> righe;
    // Any code not exactly 4 characters long has no rows.
    if (codice.size() != formato::kLarghezzaCodice) return righe;
    // The direct table already lists the rows in table order.
    if (const auto dirette = tabella.RigheConCodice(codice)) {
        righe.assign(dirette->begin(), dirette->end());
        return righe;
    }
    const IndiceCodici& indice = tabella.Codici();
    // The same index walk as RigaPerCodiceNellIndice, but every matching row is kept whatever its
    // letter.
    for (std::size_t i = indice.PrimaNonMinore(codice.substr(0, 3));
         i < indice.Voci() && indice[i].Testo[0] == codice[0]; ++i) {
        if (indice[i].Vista().substr(0, formato::kLarghezzaCodice) == codice)
            righe.push_back(indice[i].Riga);
    }
    // Index order follows the row digits as text, so sorting restores table order.
    std::sort(righe.begin(), righe.end());
    return righe;
}

std::vector<std::size_t> RigheInVigore(const TabellaLocalita& tabella,
                                       const TabellaValidita& validita, std::string_view codice,
                                       std::uint32_t giorno) {
    std::vector<std::size_t> righe = RigheDelCodice(tabella, codice);
    // Keeps, in table order, the rows in force on `giorno`.
    std::erase_if(righe, [&](std::size_t r) { return !validita.InVigore(r, giorno); });
    return righe;
}

bool DateNote(const TabellaLocalita& tabella, const TabellaValidita& validita,
              std::string_view codice) {
    const std::vector<std::size_t> righe = RigheDelCodice(tabella, codice);
    // False for a code with no rows; true only when every row has at least one period.
    return !righe.empty() && std::all_of(righe.begin(), righe.end(), [&](std::size_t r) {
        return !validita.PeriodiDi(r).empty();
    });
}

Letture LettureAnno(int giorno, int mese, int aa, const Data& oggi) {
    Letture letture;
    // A two-digit year outside 0 to 99 gives no reading.
    if (aa < 0 || aa > 99) return letture;
    const std::uint32_t limite = GiornoPacchetto(oggi);
    // Today's century: 20 for a today in 2024.
    const int secoloRegola = oggi.Anno / 100;
    const auto prova = [&](int secolo) {
        const Data d{giorno, mese, AnnoNelSecolo(aa, secolo)};
        // Keeps a day only when it is not before kPrimoAnno, exists (29 February is dropped in a
        // year without it) and is not after today.
        if (d.Anno >= kPrimoAnno && DataEsiste(d) && GiornoPacchetto(d) <= limite)
            letture.Aggiungi(d);
    };
    prova(secoloRegola);
    // Tries the centuries below today's down to 18; with 20 the loop tries 19, then 18, and stops.
    for (int secolo = secoloRegola; secolo-- > kPrimoSecolo;) prova(secolo);
    return letture;
}

namespace {

// The place at birth among `righe`, the rows of one code, all with known dates.
template <typename Righe>
LuogoAllaNascita CercaTraLeRighe(const TabellaValidita& validita, const Righe& righe,
                                 std::span<const Data> letture,
                                 std::optional<std::size_t> preferita) {
    LuogoAllaNascita esito;
    // The first reading for which some row is in force decides the result.
    for (const Data& d : letture) {
        const std::uint32_t giorno = GiornoPacchetto(d);
        std::optional<std::size_t> scelta;
        for (std::size_t r : righe) {
            if (!validita.InVigore(r, giorno)) continue;
            // The first row in force is taken, unless the preferred row is also in force: then it
            // is taken and the scan stops.
            if (!scelta || r == preferita) scelta = r;
            if (r == preferita) break;
        }
        if (scelta) {
            esito.Stato = LuogoAllaNascita::Esito::InUso;
            esito.Riga = *scelta;
            esito.Giorno = d;
            return esito;
        }
    }
    // No reading found any of the code's rows in force.
    esito.Stato = LuogoAllaNascita::Esito::NonInUso;
    return esito;
}

}  // namespace

LuogoAllaNascita CercaLuogoAllaNascita(const TabellaLocalita& tabella,
                                       const TabellaValidita& validita, std::string_view codice,
                                       std::span<const Data> letture,
                                       std::optional<std::size_t> preferita) {
    LuogoAllaNascita esito;
    const auto cerca = [&](const auto& righe) {
        // One row without periods is enough for the whole code to have unknown dates, and `esito`
        // is returned as built.
        if (righe.empty() || std::any_of(righe.begin(), righe.end(), [&](std::size_t r) {
                return validita.PeriodiDi(r).empty();
            }))
            return esito;  // the dates are not known
        return CercaTraLeRighe(validita, righe, letture, preferita);
    };
    // The code's rows straight from the direct table where it has them, without a copy.
    if (const auto dirette = tabella.RigheConCodice(codice)) return cerca(*dirette);
    // Codes outside the direct table are collected from the index.
    return cerca(RigheDelCodice(tabella, codice));
}

std::optional<std::uint32_t> GiornoDellaRegolaDelSecolo(std::string_view testo, const Data& oggi) {
    constexpr std::string_view kForma = "00/00/00";
    if (testo.size() != kForma.size()) return std::nullopt;
    // Accepts only the exact shape of two digits, slash, two digits, slash, two digits.
    for (std::size_t i = 0; i < kForma.size(); ++i)
        if (kForma[i] == '/' ? testo[i] != '/' : testo[i] < '0' || testo[i] > '9')
            return std::nullopt;
    const std::optional<DataDueCifre> letta = LeggiDataDueCifre(testo);
    if (!letta) return std::nullopt;
    // The packed day of the date this gives, or nothing when it gives none.
    const std::optional<Data> d = GiornoNonOltreOggi(letta->Giorno, letta->Mese, letta->Anno, oggi);
    if (!d) return std::nullopt;
    return GiornoPacchetto(*d);
}

NotaNascita NotaPerNascita(const TabellaLocalita& tabella, const TabellaValidita& validita,
                           std::string_view codice, std::optional<std::size_t> rigaDiOggi,
                           std::string_view dataDecodificata, const Data& oggi) {
    NotaNascita nota;
    nota.Codice = codice;
    // Without a valid row of today the note carries only the code.
    if (!rigaDiOggi || *rigaDiOggi >= tabella.Righe()) return nota;
    // Without validity data nothing can be said about the birth date.
    if (validita.Vuota()) return nota;
    // The common case first, without reading the date as a whole: the place of today was in
    // force on the day of the century rule (this century's, or the last one's when that day
    // is still to come), so it is the place at birth. Every other case (29 February, a
    // place of today not in force on that day) takes the full reading below.
    if (const auto giorno = GiornoDellaRegolaDelSecolo(dataDecodificata, oggi);
        giorno && validita.InVigore(*rigaDiOggi, *giorno))
        return nota;
    // "DD/MM/YY" as the decoder writes it; the year's two digits count, not its century.
    // Among the days it may be, the place of today is preferred where it was in force.
    const std::optional<DataDueCifre> letta = LeggiDataDueCifre(dataDecodificata);
    // A date that cannot be read leaves the note with only the code.
    if (!letta) return nota;
    // The candidate days for the date, one per century that passes LettureAnno's checks.
    const Letture letture = LettureAnno(letta->Giorno, letta->Mese, letta->Anno, oggi);
    const LuogoAllaNascita luogo =
        CercaLuogoAllaNascita(tabella, validita, codice, letture, rigaDiOggi);
    switch (luogo.Stato) {
        case LuogoAllaNascita::Esito::DateIgnote:
            break;
        case LuogoAllaNascita::Esito::NonInUso:
            nota.NonInUso = true;
            break;
        case LuogoAllaNascita::Esito::InUso: {
            const Localita& allora = tabella.Riga(luogo.Riga);
            const Localita& oggiRiga = tabella.Riga(*rigaDiOggi);
            // A row at birth is reported only when its trimmed name or province differs from
            // today's row; a row with the same name and province counts as no change.
            if (Trim(allora.Nome()) != Trim(oggiRiga.Nome()) ||
                Trim(allora.Provincia()) != Trim(oggiRiga.Provincia()))
                nota.RigaAllaNascita = luogo.Riga;
            break;
        }
    }
    return nota;
}

}  // namespace quadrix
