// SPDX-License-Identifier: EUPL-1.2
#include "places/IndiceNomi.h"

#include "base/Win1252.h"

namespace quadrix {

namespace {

std::string Normalizzato(std::string_view testo) {
    return Maiuscole(Trim(testo));
}

}  // namespace

IndiceNomi::IndiceNomi(const TabellaLocalita& tabella) : m_tabella(&tabella) {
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
}

std::optional<std::size_t> IndiceNomi::CercaPerNome(std::string_view nome) const {
    const auto it = m_gruppi.find(Normalizzato(nome));
    if (it == m_gruppi.end()) return std::nullopt;
    return m_righePerNome[it->second.inizio];
}

std::optional<std::size_t> IndiceNomi::CercaPerNomeEProvincia(std::string_view nome,
                                                              std::string_view provincia) const {
    const auto it = m_gruppi.find(Normalizzato(nome));
    if (it == m_gruppi.end()) return std::nullopt;
    const std::string cercata = Normalizzato(provincia);
    const auto& [inizio, quante] = it->second;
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

std::vector<std::size_t> IndiceNomi::Elenca(std::string_view testo) const {
    const std::string cercato = Maiuscole(testo);
    std::vector<std::size_t> righe;
    for (std::size_t r = 0; r < m_tabella->Righe(); ++r) {
        const Localita& luogo = m_tabella->Riga(r);
        if (Trim(luogo.Codice()) == cercato || Trim(luogo.Nome()).starts_with(cercato))
            righe.push_back(r);
    }
    return righe;
}

}  // namespace quadrix
