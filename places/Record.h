#pragma once
// The plain (unscrambled) records of the three place data files. Each record keeps
// its bytes exactly as stored, blank padding included; the accessors cut the fields
// at the offsets of places/Formato.h and never trim. Text is Windows-1252.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/Tabelle.h"
#include "places/Formato.h"

namespace quadrix {

// One place: a row of the place table (41 bytes of WxDllclt0.xde).
struct Localita {
    std::array<char, formato::kLunghezzaLocalita> Dati{};

    // 34 characters, blank-padded.
    std::string_view Nome() const { return Campo(formato::kInizioNome, formato::kLarghezzaNome); }
    std::string_view Provincia() const {
        return Campo(formato::kInizioProvincia, formato::kLarghezzaProvincia);
    }
    std::string_view Codice() const {
        return Campo(formato::kInizioCodice, formato::kLarghezzaCodice);
    }
    // Blank, 'O', 'V', 'A' or 'P' in well-formed data; any byte in a damaged file.
    char TipoVariazione() const { return Dati[formato::kInizioTipo]; }
    // All 41 bytes, the key that the aggregation rows repeat.
    std::string_view Chiave() const { return {Dati.data(), Dati.size()}; }

    friend bool operator==(const Localita&, const Localita&) = default;

private:
    std::string_view Campo(std::size_t inizio, std::size_t larghezza) const {
        return {Dati.data() + inizio, larghezza};
    }
};

// One row of the aggregation table (81 bytes of WxDllslap.xde): a merged place, as
// in the place table, and one place that received part of it.
struct Aggregazione {
    std::array<char, formato::kLunghezzaAggregazione> Dati{};

    std::string_view Nome() const { return Campo(formato::kInizioNome, formato::kLarghezzaNome); }
    std::string_view Provincia() const {
        return Campo(formato::kInizioProvincia, formato::kLarghezzaProvincia);
    }
    std::string_view Codice() const {
        return Campo(formato::kInizioCodice, formato::kLarghezzaCodice);
    }
    char TipoVariazione() const { return Dati[formato::kInizioTipo]; }
    // Positions 1-41: the merged place's record, byte for byte.
    std::string_view Chiave() const { return Campo(0, formato::kLunghezzaLocalita); }
    std::string_view NuovoNome() const {
        return Campo(formato::kInizioNuovoNome, formato::kLarghezzaNome);
    }
    std::string_view NuovaProvincia() const {
        return Campo(formato::kInizioNuovaProvincia, formato::kLarghezzaProvincia);
    }
    std::string_view NuovoCodice() const {
        return Campo(formato::kInizioNuovoCodice, formato::kLarghezzaCodice);
    }

    friend bool operator==(const Aggregazione&, const Aggregazione&) = default;

private:
    std::string_view Campo(std::size_t inizio, std::size_t larghezza) const {
        return {Dati.data() + inizio, larghezza};
    }
};

// The history record of one place row (40 bytes of WxDllclt1.xde): the name, province
// and code the place changed to (letters O and V) or was merged into (letter A).
struct Variazione {
    std::array<char, formato::kLunghezzaVariazione> Dati{};

    std::string_view NuovoNome() const {
        return Campo(formato::kVarNuovoNome, formato::kLarghezzaNome);
    }
    std::string_view NuovaProvincia() const {
        return Campo(formato::kVarNuovaProvincia, formato::kLarghezzaProvincia);
    }
    std::string_view NuovoCodice() const {
        return Campo(formato::kVarNuovoCodice, formato::kLarghezzaCodice);
    }

    friend bool operator==(const Variazione&, const Variazione&) = default;

private:
    std::string_view Campo(std::size_t inizio, std::size_t larghezza) const {
        return {Dati.data() + inizio, larghezza};
    }
};

}  // namespace quadrix
