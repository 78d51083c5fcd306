// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Small place tables built in memory, their file images, and temporary files.
// Texts are written in UTF-8 and stored as Windows-1252.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Eccezioni.h"
#include "base/Win1252.h"
#include "places/Caricamento.h"
#include "places/Formato.h"
#include "places/Record.h"
#include "places/Tabelle.h"
#include "places/Validita.h"
#include "tests/engine/TestoW.h"

namespace quadrix::test {

// The whole content of a file, "" when it cannot be read.
inline std::string LeggiFile(const std::filesystem::path& percorso) {
    std::ifstream in(percorso, std::ios::binary);
    std::ostringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

inline void Scrivi(std::span<char> dati, std::size_t inizio, std::string_view utf8,
                   std::size_t larghezza) {
    std::string testo = W1252(utf8);
    testo.resize(larghezza, ' ');
    std::copy(testo.begin(), testo.end(), dati.begin() + static_cast<std::ptrdiff_t>(inizio));
}

inline Localita Luogo(std::string_view nome, std::string_view provincia, std::string_view codice,
                      char tipo = ' ') {
    namespace f = formato;
    Localita l;
    Scrivi(l.Dati, f::kInizioNome, nome, f::kLarghezzaNome);
    Scrivi(l.Dati, f::kInizioProvincia, provincia, f::kLarghezzaProvincia);
    Scrivi(l.Dati, f::kInizioCodice, codice, f::kLarghezzaCodice);
    l.Dati[f::kInizioTipo] = tipo;
    return l;
}

inline Aggregazione Aggregata(const Localita& luogo, std::string_view nuovoNome,
                              std::string_view nuovaProvincia, std::string_view nuovoCodice) {
    namespace f = formato;
    Aggregazione a;
    std::copy(luogo.Dati.begin(), luogo.Dati.end(), a.Dati.begin());
    Scrivi(a.Dati, f::kInizioNuovoNome, nuovoNome, f::kLarghezzaNome);
    Scrivi(a.Dati, f::kInizioNuovaProvincia, nuovaProvincia, f::kLarghezzaProvincia);
    Scrivi(a.Dati, f::kInizioNuovoCodice, nuovoCodice, f::kLarghezzaCodice);
    return a;
}

inline Variazione Storia(std::string_view nuovoNome, std::string_view nuovaProvincia,
                         std::string_view nuovoCodice) {
    namespace f = formato;
    Variazione v;
    Scrivi(v.Dati, f::kVarNuovoNome, nuovoNome, f::kLarghezzaNome);
    Scrivi(v.Dati, f::kVarNuovaProvincia, nuovaProvincia, f::kLarghezzaProvincia);
    Scrivi(v.Dati, f::kVarNuovoCodice, nuovoCodice, f::kLarghezzaCodice);
    return v;
}

// A packed day from "YYYY-MM-DD"; "" gives `vuoto`.
inline std::uint32_t Giorno(std::string_view iso, std::uint32_t vuoto = formato::kDalIgnoto) {
    if (iso.empty()) return vuoto;
    const auto numero = [&](std::size_t inizio, std::size_t n) {
        return std::stoi(std::string(iso.substr(inizio, n)));
    };
    return GiornoPacchetto(Data{numero(8, 2), numero(5, 2), numero(0, 4)});
}

// One period of place row `riga`, from `dal` to `al` ("YYYY-MM-DD"; "" for an unknown
// start or an open end).
inline RecordValidita PeriodoRiga(std::uint32_t riga, std::string_view dal, std::string_view al) {
    RecordValidita r;
    r.ImpostaNumero(formato::kValRiga, riga);
    r.ImpostaNumero(formato::kValDal, Giorno(dal, formato::kDalIgnoto));
    r.ImpostaNumero(formato::kValAl, Giorno(al, formato::kAlAperto));
    return r;
}

// An alias record: `nome` leads to `codice`, of kind `tipo`; `riga` is the place row of a
// whole name (kind kAliasNomeIntero).
inline RecordAlias Alias(std::string_view nome, std::string_view codice, char tipo,
                         std::uint32_t riga = formato::kAliasOgniRiga) {
    namespace f = formato;
    RecordAlias a;
    Scrivi(a.Dati, f::kAliasNome, nome, f::kLarghezzaNomeAlias);
    Scrivi(a.Dati, f::kAliasCodice, codice, f::kLarghezzaCodice);
    a.Dati[f::kAliasTipo] = tipo;
    a.ImpostaNumero(f::kAliasRiga, riga);
    return a;
}

// The bytes of a data file holding `righe`, scrambled, each with its terminator.
template <typename Record>
std::string Immagine(const std::vector<Record>& righe, formato::Formato f) {
    std::string file;
    for (Record r : righe) {
        CifraRecord(r.Dati, f);
        file.append(r.Dati.data(), r.Dati.size());
        file.append(formato::kTerminatore.data(), formato::kTerminatore.size());
    }
    return file;
}

// `n` distinct place rows "LUOGO 0", "LUOGO 1", ... with codes A000, A001, ...
inline std::vector<Localita> LuoghiNumerati(std::size_t n) {
    std::vector<Localita> righe;
    for (std::size_t i = 0; i < n; ++i) {
        std::string codice = std::to_string(1000 + i % 1000);  // "1000" to "1999"
        codice[0] = 'A';
        righe.push_back(Luogo(std::string("LUOGO ").append(std::to_string(i)), "RM", codice));
    }
    return righe;
}

// A folder of its own under the system's temporary folder, removed with the object.
class CartellaTemporanea {
public:
    CartellaTemporanea() {
        std::string modello = (std::filesystem::temp_directory_path() / "quadrix-XXXXXX").string();
        if (!::mkdtemp(modello.data())) throw std::runtime_error("mkdtemp failed");
        m_percorso = modello;
    }
    ~CartellaTemporanea() {
        std::error_code ignorato;
        std::filesystem::remove_all(m_percorso, ignorato);
    }
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

    const std::filesystem::path& Percorso() const { return m_percorso; }

    std::filesystem::path Scrivi(std::string_view nome, std::string_view dati) const {
        const auto percorso = m_percorso / nome;
        std::ofstream out(percorso, std::ios::binary);
        out.write(dati.data(), static_cast<std::streamsize>(dati.size()));
        if (!out) throw std::runtime_error("cannot write " + percorso.string());
        return percorso;
    }

private:
    std::filesystem::path m_percorso;
};

// Bytes in memory read like a file; counts its reads and can fail at one of them.
class SorgenteMemoria final : public Sorgente {
public:
    explicit SorgenteMemoria(std::string dati, std::size_t fallisceAllaLettura = 0)
        : m_dati(std::move(dati)), m_fallisce(fallisceAllaLettura) {}

    std::size_t Leggi(std::span<char> blocco) override {
        if (++m_letture == m_fallisce) throw EInOutError("Read error", 5);
        const std::size_t n = std::min(blocco.size(), m_dati.size() - m_posizione);
        std::copy_n(m_dati.data() + m_posizione, n, blocco.data());
        m_posizione += n;
        return n;
    }

    std::size_t Letture() const { return m_letture; }

private:
    std::string m_dati;
    std::size_t m_posizione = 0;
    std::size_t m_fallisce;  // 1-based read that raises; 0 for none
    std::size_t m_letture = 0;
};

}  // namespace quadrix::test
