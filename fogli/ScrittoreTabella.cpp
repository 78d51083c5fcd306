// SPDX-License-Identifier: EUPL-1.2
#include "fogli/ScrittoreTabella.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "fogli/TestoScritto.h"

namespace quadrix::fogli {
namespace {

// Room in the header for the autofilter's button, in characters.
constexpr std::size_t kPulsanteFiltro = 2;

// The time of day of a date cell's value, to the second (as CellaDataOra rounds it): -1
// when the value is not the cell's day, which then goes without a time.
std::int64_t SecondiDelGiorno(const Cella& cella) {
    // Non-finite values or values beyond 1e7 days give -1, which keeps the product with 86400
    // within llround's range.
    if (!std::isfinite(cella.numero) || std::fabs(cella.numero) > 1e7) return -1;
    // 45000.75 gives 3,888,064,800 seconds: day 45000, remainder 64,800 (18:00:00).
    const auto secondi = static_cast<std::int64_t>(std::llround(cella.numero * 86400));
    // Floor division for negatives: −1 second gives day −1, so the remainder stays within
    // 0..86399.
    const std::int64_t giorno = secondi >= 0 ? secondi / 86400 : -((-secondi + 86399) / 86400);
    // The rounded day must equal GiorniDaData of the cell's date; otherwise the value is not that
    // day's.
    if (giorno != GiorniDaData(cella.data.Anno, cella.data.Mese, cella.data.Giorno)) return -1;
    return secondi - giorno * 86400;
}

}  // namespace

ScrittoreTabella::ScrittoreTabella(std::size_t massimoTesto, std::string formato)
    : m_massimoTesto(massimoTesto), m_formato(std::move(formato)) {}

// Zero-based column to letters, bijective base 26: 0 gives "A", 25 "Z", 26 "AA", 701 "ZZ" (n=702:
// 701%26 gives Z, then n=26 gives Z).
std::string LettereColonna(std::size_t colonna) {
    std::string lettere;
    for (std::size_t n = colonna + 1; n > 0; n = (n - 1) / 26)
        lettere.insert(lettere.begin(), static_cast<char>('A' + (n - 1) % 26));
    return lettere;
}

// Singular wording for 1, plural for any other count, including 0.
std::string AvvisoControllo(std::size_t quanti) {
    return std::to_string(quanti) + (quanti == 1
                                         ? " carattere di controllo sostituito con «\uFFFD»"
                                         : " caratteri di controllo sostituiti con «\uFFFD»");
}

void ScrittoreTabella::Aspetto(const AspettoFoglio& aspetto) {
    m_aspetto = aspetto;
    // Areas beyond a sheet's bounds, or over one another, are not written.
    std::vector<AreaUnita> unite;
    // Keeps areas whose rows and columns start at 1, run forward and end within the sheet's
    // limits. When two overlap, the earlier one is kept and the later one dropped.
    for (const AreaUnita& a : aspetto.unite) {
        if (a.riga0 == 0 || a.colonna0 == 0 || a.riga1 < a.riga0 || a.colonna1 < a.colonna0 ||
            a.riga1 > kMassimoRighe || a.colonna1 > kMassimoColonne)
            continue;
        // Closed intervals on both axes: rows 1–2 and 2–3 overlap, while 1–2 and 3–4 do not.
        const bool sovrapposta = std::any_of(unite.begin(), unite.end(), [&a](const AreaUnita& b) {
            return a.riga0 <= b.riga1 && b.riga0 <= a.riga1 && a.colonna0 <= b.colonna1 &&
                   b.colonna0 <= a.colonna1;
        });
        if (!sovrapposta) unite.push_back(a);
    }
    m_aspetto.unite = std::move(unite);
}

// Before the header every hidden input column applies. After it, only columns below
// m_colonneIngresso are hidden, so added columns at those positions are shown.
bool ScrittoreTabella::ColonnaNascosta(std::size_t colonna) const {
    if (colonna >= m_aspetto.colonneNascoste.size() || !m_aspetto.colonneNascoste[colonna])
        return false;
    return !m_intestazione || colonna < m_colonneIngresso;
}

// Each field is checked against its range only; a date outside them is written as its text by
// EmettiCella.
bool ScrittoreTabella::DataAmmessa(const quadrix::Data& giorno) const {
    return giorno.Anno >= 1 && giorno.Anno <= 9999 && giorno.Mese >= 1 && giorno.Mese <= 12 &&
           giorno.Giorno >= 1 && giorno.Giorno <= 31;
}

void ScrittoreTabella::Intestazione(std::span<const Cella> ingresso,
                                    std::span<const std::string> aggiunte) {
    // The header may be written only once; rows written before it stay above it as title rows.
    if (m_intestazione) throw ErroreFoglio("l'intestazione è già stata scritta");
    // The header's row index, counting any title rows before it.
    m_rigaIntestazione = m_righe;
    m_colonneIngresso = ingresso.size();
    m_colonneAggiunte = aggiunte.size();
    // SIZE_MAX means there is no "avviso" column; if the name appears twice, the last one is used.
    m_colonnaAvviso = SIZE_MAX;
    for (std::size_t i = 0; i < aggiunte.size(); ++i)
        if (aggiunte[i] == "avviso") m_colonnaAvviso = i;
    Scrivi(ingresso, aggiunte, StileRiga::Intestazione);
    m_intestazione = true;
}

StatoRiga ScrittoreTabella::Riga(std::span<const Cella> ingresso,
                                 std::span<const std::string> aggiunte, StatoRiga stato) {
    StileRiga stile = stato == StatoRiga::Errore   ? StileRiga::Errore
                      : stato == StatoRiga::Avviso ? StileRiga::Avviso
                                                   : StileRiga::Normale;
    // What the format cannot hold as it is goes out changed, never silently: the row's
    // "avviso" says so.
    if (m_intestazione && m_colonnaAvviso < aggiunte.size()) {
        std::size_t controllo = 0;
        bool lunga = false;
        // Counts control characters and flags text longer than m_massimoTesto UTF-16 units. UTF-8
        // never has fewer bytes than UTF-16 units, so the byte test lets short texts skip the
        // count.
        const auto guarda = [&](std::string_view testo) {
            controllo += ContaControllo(testo);
            if (m_massimoTesto != 0 && testo.size() > m_massimoTesto &&
                UnitaUtf16(testo) > m_massimoTesto)
                lunga = true;
        };
        for (const Cella& c : ingresso) guarda(c.testo);
        for (const std::string& a : aggiunte) guarda(a);
        if (controllo > 0 || lunga) {
            // Copies the added columns so the caller's span stays as it is; m_avvisate is reused
            // from row to row.
            m_avvisate.assign(aggiunte.begin(), aggiunte.end());
            std::string& avviso = m_avvisate[m_colonnaAvviso];
            // Each note follows any text already in the avviso column, joined by "; ".
            if (controllo > 0)
                avviso.append(avviso.empty() ? "" : "; ").append(AvvisoControllo(controllo));
            if (lunga) avviso.append(avviso.empty() ? "" : "; ").append(kAvvisoTagliato);
            if (stile == StileRiga::Normale) stile = StileRiga::Avviso;
            Scrivi(ingresso, m_avvisate, stile);
            // A Normale row comes back as Avviso; an Errore or Avviso row comes back unchanged.
            return stato == StatoRiga::Normale ? StatoRiga::Avviso : stato;
        }
    }
    Scrivi(ingresso, aggiunte, stile);
    return stato;
}

void ScrittoreTabella::Scrivi(std::span<const Cella> ingresso,
                              std::span<const std::string> aggiunte, StileRiga stile) {
    // m_righe counts every row written, title rows and header included.
    if (m_righe >= kMassimoRighe)
        throw ErroreFoglio("l'elenco ha più righe di quante ne tenga un foglio " + m_formato +
                           " (1.048.576 con l'intestazione): salvare i risultati come .csv");
    // The input's cells in the header's columns, the added ones after them; input cells
    // beyond the header's (a ragged row) go after the added columns, so nothing is lost.
    // Without a header, a row's own input cells are the columns.
    const std::size_t colonneIngresso =
        stile == StileRiga::Intestazione || m_intestazione ? m_colonneIngresso : ingresso.size();
    // Input cells that fall inside the header's columns.
    const std::size_t proprie = std::min(ingresso.size(), colonneIngresso);
    // A header with 3 input and 2 added columns, and a row of 5 input cells: oltre is 5, the 2
    // extra cells go to columns 5 and 6, and ultima is 7.
    const std::size_t oltre = colonneIngresso + std::max(m_colonneAggiunte, aggiunte.size());
    const std::size_t ultima = ingresso.size() > colonneIngresso
                                   ? oltre + (ingresso.size() - colonneIngresso)
                                   : colonneIngresso + aggiunte.size();
    if (ultima > kMassimoColonne)
        throw ErroreFoglio("l'elenco ha più colonne di quante ne tenga un foglio " + m_formato +
                           " (16.384): salvare i risultati come .csv");
    // m_larghezze only grows, so later styled rows are padded to the widest row so far.
    if (ultima > m_larghezze.size()) m_larghezze.resize(ultima, 0);
    // Shaded rows write empty cells so that the shading covers the gaps; plain rows leave gaps
    // unwritten.
    const bool ombra = stile == StileRiga::Avviso || stile == StileRiga::Errore;

    IniziaRiga(m_righe, stile);
    std::size_t colonna = 0;
    // colonna advances even when nothing is written, so later cells keep their positions.
    auto vuoteFino = [&](std::size_t fine) {
        for (; colonna < fine; ++colonna)
            if (ombra) Vuota(colonna);
    };
    for (std::size_t i = 0; i < proprie; ++i) {
        EmettiCella(colonna, ingresso[i], stile);
        ++colonna;
    }
    vuoteFino(colonneIngresso);
    for (const std::string& testo : aggiunte) {
        Testuale(colonna, testo, stile);
        ++colonna;
    }
    if (ingresso.size() > colonneIngresso) {
        vuoteFino(oltre);
        for (std::size_t i = colonneIngresso; i < ingresso.size(); ++i) {
            EmettiCella(colonna, ingresso[i], stile);
            ++colonna;
        }
    }
    // Pads styled rows out to the widest column seen.
    vuoteFino(m_larghezze.size());
    FineRiga();
    ++m_righe;
}

void ScrittoreTabella::EmettiCella(std::size_t colonna, const Cella& cella, StileRiga stile) {
    // Header cells are always written as text, whatever their kind.
    if (stile == StileRiga::Intestazione) {
        Testuale(colonna, cella.testo, stile);
        return;
    }
    switch (cella.tipo) {
        case TipoCella::Vuota:
            // An empty cell is written only on styled rows, so that the header style or shading
            // covers it.
            if (stile != StileRiga::Normale) Vuota(colonna);
            return;
        case TipoCella::Testo:
            Testuale(colonna, cella.testo, stile);
            return;
        case TipoCella::Numero: {
            std::array<char, 32> valore{};
            // to_chars without a format gives the shortest text that reads back as the same
            // double.
            const auto fine =
                std::to_chars(valore.data(), valore.data() + valore.size(), cella.numero).ptr;
            const std::string_view testoValore(valore.data(),
                                               static_cast<std::size_t>(fine - valore.data()));
            m_pulito.clear();
            // The cell's own text, or the value's text when it is empty, sets the width and is
            // written with the value.
            AccodaTestoPulito(m_pulito, cella.testo.empty() ? testoValore : cella.testo);
            Misura(colonna, LarghezzaTesto(m_pulito));
            // Neither format holds an infinity or a NaN: such a number goes as its text.
            if (std::isfinite(cella.numero))
                Numero(colonna, testoValore, m_pulito);
            else
                Testo(colonna, m_pulito);
            return;
        }
        case TipoCella::Data:
            if (!DataAmmessa(cella.data)) {
                Testuale(colonna, cella.testo, stile);
                return;
            }
            Misura(colonna, 10);  // GG/MM/AAAA
            // A Data keeps its time of day when the value falls on its day; otherwise it is
            // written at midnight.
            Data(colonna, cella.data, std::max<std::int64_t>(SecondiDelGiorno(cella), 0));
            return;
        case TipoCella::DataOra: {
            const std::int64_t secondi = SecondiDelGiorno(cella);
            // A DataOra needs a date in range and a value on that day; otherwise its text is
            // written.
            if (!DataAmmessa(cella.data) || secondi < 0) {
                Testuale(colonna, cella.testo, stile);
                return;
            }
            // The width is the text's byte size, 16 for "GG/MM/AAAA hh:mm".
            Misura(colonna, cella.testo.size());
            DataOra(colonna, cella.data, secondi);
            return;
        }
        case TipoCella::Ora:
            if (!std::isfinite(cella.numero)) {
                Testuale(colonna, cella.testo, stile);
                return;
            }
            m_pulito.clear();
            AccodaTestoPulito(m_pulito, cella.testo);
            Misura(colonna, LarghezzaTesto(m_pulito));
            // Seconds are shown when the cleaned text is longer than the 5 characters of "hh:mm",
            // as in "08:30:15".
            Ora(colonna, cella.numero, m_pulito, m_pulito.size() > 5);
            return;
        case TipoCella::Booleano:
            Misura(colonna, cella.testo.size());
            // Any value other than 0 is written as true.
            Booleano(colonna, cella.numero != 0);
            return;
    }
}

void ScrittoreTabella::Testuale(std::size_t colonna, std::string_view testo, StileRiga stile) {
    m_pulito.clear();
    AccodaTestoPulito(m_pulito, testo);
    // The text is cut only when m_massimoTesto is nonzero, before its width is measured.
    if (m_massimoTesto != 0) TagliaTesto(m_pulito, m_massimoTesto);
    std::size_t caratteri = LarghezzaTesto(m_pulito);
    // Header cells get 2 extra characters of width for the filter button.
    if (stile == StileRiga::Intestazione) caratteri += kPulsanteFiltro;
    Misura(colonna, caratteri);
    // Text that is empty after cleaning becomes an empty cell, written only on styled rows.
    if (m_pulito.empty()) {
        if (stile != StileRiga::Normale) Vuota(colonna);
        return;
    }
    Testo(colonna, m_pulito);
}

void ScrittoreTabella::Misura(std::size_t colonna, std::size_t caratteri) {
    // Each column keeps the largest width measured in it.
    if (caratteri > m_larghezze[colonna]) m_larghezze[colonna] = caratteri;
}

}  // namespace quadrix::fogli
