// SPDX-License-Identifier: EUPL-1.2
#include "places/IndiceNomi.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>

#include "base/Win1252.h"
#include "places/Chiave.h"

namespace quadrix {

namespace {

// Lookups trim and uppercase the caller's text. The groups are keyed by stored names that are only
// trimmed, so a match needs the trimmed stored name to equal this uppercased text.
std::string Normalizzato(std::string_view testo) {
    return Maiuscole(Trim(testo));
}

// The edit distance between `a` and `b` (letters changed, left out or added), or
// kLontano when it is more than 2.
constexpr std::size_t kLontano = 3;
// Edit distance with two rolling rows. A length gap above 2 already forces a distance of at least
// 3, so it returns early. Example: "ROMA" against "RMA" gives 1, one letter left out.
std::size_t Distanza(std::string_view a, std::string_view b) {
    if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return kLontano;
    std::vector<std::size_t> riga(b.size() + 1), prossima(b.size() + 1);
    std::iota(riga.begin(), riga.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        prossima[0] = i;
        std::size_t minimo = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The three ways to reach a cell are a letter removed, a letter added, or a letter
            // kept or changed at a cost of one.
            prossima[j] = std::min(
                {riga[j] + 1, prossima[j - 1] + 1, riga[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            minimo = std::min(minimo, prossima[j]);
        }
        // Row minima never decrease from one row to the next, so once every cell reaches kLontano
        // the final distance cannot fall below it.
        if (minimo >= kLontano) return kLontano;
        std::swap(riga, prossima);
    }
    return std::min(riga[b.size()], kLontano);
}

}  // namespace

bool AltroNome::NomeProprio() const {
    return Tipo == formato::kAliasNomeIntero;
}

IndiceNomi::IndiceNomi(const TabellaLocalita& tabella, const TabellaAlias& alias)
    : m_tabella(&tabella) {
    const std::size_t n = tabella.Righe();
    m_gruppi.reserve(n);
    // First pass: the group of every row and the size of every group; second: the
    // places of the rows within their groups, in table order.
    std::vector<Gruppo*> gruppoDi(n);
    for (std::size_t r = 0; r < n; ++r) {
        Gruppo& gruppo = m_gruppi[Trim(tabella.Riga(r).Nome())];
        ++gruppo.quante;
        gruppoDi[r] = &gruppo;  // elements of an unordered_map stay where they are
    }
    // Prefix sums turn the group sizes into start offsets, in the map's iteration order. Example:
    // sizes 2 and 3 give starts 0 and 2. quante is reset to 0 so the second pass can use it as a
    // fill cursor, and the pass restores it to the group size.
    std::size_t inizio = 0;
    for (auto& [nome, gruppo] : m_gruppi) {
        gruppo.inizio = inizio;
        inizio += gruppo.quante;
        gruppo.quante = 0;
    }
    m_righePerNome.resize(n);
    for (std::size_t r = 0; r < n; ++r) {
        Gruppo& gruppo = *gruppoDi[r];
        m_righePerNome[gruppo.inizio + gruppo.quante++] = r;
    }

    // The key index: every row by its stored name, every other name by its own.
    std::vector<VoceChiave> voci;
    std::vector<Chiave> chiavi;
    voci.reserve(n + alias.Righe());
    chiavi.reserve(n + alias.Righe());
    m_testi.reserve(n * 16);
    // Each entry's key text is appended to the shared m_testi buffer and recorded as a 32-bit
    // offset and length. voci and chiavi stay parallel, index for index.
    const auto aggiungi = [&](std::string_view nome, VoceChiave voce) {
        const std::size_t da = m_testi.size();
        AccodaChiaveLuogo(nome, m_testi);
        chiavi.push_back(
            {static_cast<std::uint32_t>(da), static_cast<std::uint32_t>(m_testi.size() - da)});
        voci.push_back(voce);
    };
    for (std::size_t r = 0; r < n; ++r)
        aggiungi(tabella.Riga(r).Nome(), {static_cast<std::uint32_t>(r)});
    for (std::size_t a = 0; a < alias.Righe(); ++a) {
        const RecordAlias& record = alias.Riga(a);
        std::optional<std::size_t> riga;
        // An alias tied to one row is kept only if that row exists and carries the alias's code.
        // An alias for every row takes the row RigaPerCodice gives. Aliases with no row are
        // dropped before they reach m_alias.
        if (record.Riga() != formato::kAliasOgniRiga) {
            if (record.Riga() < n && tabella.Riga(record.Riga()).Codice() == record.Codice())
                riga = record.Riga();
        } else {
            riga = tabella.RigaPerCodice(record.Codice());
        }
        if (!riga) continue;
        // The entry's Alias index is m_alias.size() before the push, so it points at the record
        // pushed next.
        aggiungi(record.Nome(),
                 {static_cast<std::uint32_t>(*riga), static_cast<std::uint32_t>(m_alias.size())});
        m_alias.push_back(
            {std::string(Trim(record.Nome())), std::string(record.Codice()), record.Tipo()});
    }
    const auto testo = [&](std::uint32_t i) {
        return std::string_view(m_testi).substr(chiavi[i].inizio, chiavi[i].lunghezza);
    };
    // By key; for one key the stored names first, in table order, then the other names.
    const auto prima = [&](std::uint32_t a, std::uint32_t b) {
        // Ties on the key put stored names before other names. Then table row or alias position
        // breaks the tie, so no two distinct entries compare equal and the order does not depend
        // on the sort.
        if (const auto c = testo(a).compare(testo(b)); c != 0) return c < 0;
        if (voci[a].PerAlias() != voci[b].PerAlias()) return !voci[a].PerAlias();
        return voci[a].PerAlias() ? voci[a].Alias < voci[b].Alias : voci[a].Riga < voci[b].Riga;
    };
    // The stored names are sorted by their bytes, which their keys mostly follow: the
    // entries already in order are kept as they are, the few others (an accent, an
    // apostrophe moves a key back) sorted with the other names and merged in.
    std::vector<std::uint32_t> inOrdine, fuori;
    inOrdine.reserve(voci.size());
    for (std::uint32_t i = 0; i < voci.size(); ++i) {
        // Only stored names whose key strictly follows the last kept one join inOrdine, so it is
        // already sorted. Example: keys A, C, B, D keep A, C, D and send B to fuori with every
        // alias, to be sorted and merged back.
        if (i < n && (inOrdine.empty() || prima(inOrdine.back(), i)))
            inOrdine.push_back(i);
        else
            fuori.push_back(i);
    }
    std::sort(fuori.begin(), fuori.end(), prima);
    std::vector<std::uint32_t> ordine(voci.size());
    std::merge(inOrdine.begin(), inOrdine.end(), fuori.begin(), fuori.end(), ordine.begin(), prima);
    m_voci.reserve(voci.size());
    m_chiavi.reserve(voci.size());
    // m_voci and m_chiavi end up parallel and in key order. m_chiaveMassima records the longest
    // key text.
    for (std::uint32_t i : ordine) {
        m_voci.push_back(voci[i]);
        m_chiavi.push_back(chiavi[i]);
        m_chiaveMassima = std::max<std::size_t>(m_chiaveMassima, chiavi[i].lunghezza);
    }
    m_perChiave.reserve(m_voci.size());
    // In key order equal keys are contiguous, so the first index seen and the running count
    // describe each key's run within m_voci.
    for (std::size_t i = 0; i < m_voci.size(); ++i) {
        Gruppo& gruppo = m_perChiave[ChiaveDi(m_voci[i])];
        if (gruppo.quante++ == 0) gruppo.inizio = i;
    }
}

std::string_view IndiceNomi::ChiaveDi(const VoceChiave& voce) const {
    // `voce` must be an element of m_voci itself. Its offset from the array's start is the index
    // of its key in m_chiavi, and a copy would give a meaningless offset.
    const Chiave& c = m_chiavi[static_cast<std::size_t>(&voce - m_voci.data())];
    return std::string_view(m_testi).substr(c.inizio, c.lunghezza);
}

std::span<const VoceChiave> IndiceNomi::ConInizio(std::string_view chiave) const {
    const auto testo = [&](const Chiave& c) {
        return std::string_view(m_testi).substr(c.inizio, c.lunghezza);
    };
    // Two binary searches over the sorted keys: the first key not less than the prefix, then the
    // end of the keys that start with it. Keys sharing a prefix are contiguous. An empty prefix
    // returns every entry.
    const auto inizio = std::partition_point(m_chiavi.begin(), m_chiavi.end(),
                                             [&](const Chiave& c) { return testo(c) < chiave; });
    const auto fine = std::partition_point(
        inizio, m_chiavi.end(), [&](const Chiave& c) { return testo(c).starts_with(chiave); });
    return std::span<const VoceChiave>(m_voci).subspan(
        static_cast<std::size_t>(inizio - m_chiavi.begin()),
        static_cast<std::size_t>(fine - inizio));
}

std::span<const VoceChiave> IndiceNomi::ConChiave(std::string_view chiave) const {
    const auto it = m_perChiave.find(chiave);
    if (it == m_perChiave.end()) return {};
    return std::span<const VoceChiave>(m_voci).subspan(it->second.inizio, it->second.quante);
}

std::optional<std::size_t> IndiceNomi::CercaPerNome(std::string_view nome) const {
    const auto it = m_gruppi.find(Normalizzato(nome));
    if (it == m_gruppi.end()) return std::nullopt;
    // The first position of a group holds its lowest table row, because the second pass filled
    // groups in table order.
    return m_righePerNome[it->second.inizio];
}

std::optional<std::size_t> IndiceNomi::CercaPerNomeEProvincia(std::string_view nome,
                                                              std::string_view provincia) const {
    const auto it = m_gruppi.find(Normalizzato(nome));
    if (it == m_gruppi.end()) return std::nullopt;
    const std::string cercata = Normalizzato(provincia);
    const auto& [inizio, quante] = it->second;
    // The group's rows are tried in table order, and the first whose trimmed province equals the
    // uppercased one wins.
    for (std::size_t i = inizio; i < inizio + quante; ++i) {
        const std::size_t r = m_righePerNome[i];
        if (Trim(m_tabella->Riga(r).Provincia()) == cercata) return r;
    }
    return std::nullopt;
}

std::span<const std::size_t> IndiceNomi::Righe(std::string_view nome) const {
    const auto it = m_gruppi.find(Normalizzato(nome));
    if (it == m_gruppi.end()) return {};
    return std::span<const std::size_t>(m_righePerNome)
        .subspan(it->second.inizio, it->second.quante);
}

std::vector<VoceChiave> IndiceNomi::Elenca(std::string_view testo) const {
    const std::size_t n = m_tabella->Righe();
    // The entry each row is listed with: its own name wins over another name.
    std::vector<std::optional<VoceChiave>> trovate(n);
    const auto trova = [&](const VoceChiave& v) {
        std::optional<VoceChiave>& t = trovate[v.Riga];
        if (!t || !v.PerAlias()) t = v;
    };
    const std::string codice = Maiuscole(testo);
    for (std::size_t r = 0; r < n; ++r)
        if (Trim(m_tabella->Riga(r).Codice()) == codice) trova({static_cast<std::uint32_t>(r)});
    // Appending "X" shows whether the text's key ends in a word break. When it does, each reading
    // gets a trailing space, so only keys whose first words match whole are found.
    const bool altreParole = ChiaveLuogo(std::string(testo) + "X").ends_with(" X");
    for (std::string lettura : LettureAbbreviazioni(ChiaveLuogo(testo))) {
        if (altreParole && !lettura.empty()) lettura.push_back(' ');
        for (const VoceChiave& v : ConInizio(lettura)) trova(v);
    }
    std::vector<VoceChiave> elenco;
    // Walking the per-row slots returns the matches in table order.
    for (const std::optional<VoceChiave>& t : trovate)
        if (t) elenco.push_back(*t);
    return elenco;
}

std::vector<VoceChiave> IndiceNomi::Vicini(std::string_view testo, std::size_t quante) const {
    const std::string chiave = ChiaveLuogo(testo);
    if (chiave.empty()) return {};
    struct Vicino {
        bool soloInizio;  // near by its first words only
        std::size_t distanza;
        std::size_t voce;
    };
    std::vector<Vicino> vicini;
    for (std::size_t i = 0; i < m_voci.size(); ++i) {
        const std::string_view k = ChiaveDi(m_voci[i]);
        if (const std::size_t d = Distanza(chiave, k); d < kLontano) {
            vicini.push_back({false, d, i});
            continue;
        }
        // The first words of a longer key, as many letters as the text, give or take one.
        for (std::size_t n = chiave.size() - std::min<std::size_t>(chiave.size(), 1);
             n <= chiave.size() + 1 && n < k.size(); ++n) {
            if (k[n] != ' ') continue;
            if (const std::size_t d = Distanza(chiave, k.substr(0, n)); d < kLontano) {
                vicini.push_back({true, d, i});
                break;
            }
        }
    }
    // Matches are sorted by distance, and within a distance whole-key matches come before
    // first-word matches. The stable sort keeps key order among equals.
    std::stable_sort(vicini.begin(), vicini.end(), [](const Vicino& a, const Vicino& b) {
        return std::tie(a.distanza, a.soloInizio) < std::tie(b.distanza, b.soloInizio);
    });
    std::vector<VoceChiave> scelti;
    for (const Vicino& v : vicini) {
        // Only entries at the best distance are taken, and they may mix whole-key and first-word
        // matches.
        if (v.distanza > vicini.front().distanza) break;  // only the nearest
        const VoceChiave& voce = m_voci[v.voce];
        const std::string_view codice = m_tabella->Riga(voce.Riga).Codice();
        // An entry whose row shares its code with one already chosen is skipped, so each code
        // appears once. With quante 0 the size check never stops the loop.
        if (std::any_of(scelti.begin(), scelti.end(), [&](const VoceChiave& s) {
                return m_tabella->Riga(s.Riga).Codice() == codice;
            }))
            continue;
        scelti.push_back(voce);
        if (scelti.size() == quante) break;
    }
    return scelti;
}

}  // namespace quadrix
