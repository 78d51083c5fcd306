// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The plain (unscrambled) records of the five place data files. Each record keeps
// its bytes exactly as stored, blank padding included; the accessors cut the fields
// at the offsets of places/Formato.h and never trim. Text is Windows-1252.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Data.h"
#include "engine/Tabelle.h"
#include "places/Formato.h"

namespace quadrix {

// The L data bytes of one record and the cutting of its fields.
template <std::size_t L>
struct Record {
    std::array<char, L> Dati{};

    friend bool operator==(const Record&, const Record&) = default;

protected:
    std::string_view Campo(std::size_t inizio, std::size_t larghezza) const {
        return {Dati.data() + inizio, larghezza};
    }
};

// The four fields a place's record begins with: the place table's records, and the
// first 41 bytes of an aggregation row, which repeat them.
template <std::size_t L>
struct RecordLuogo : Record<L> {
    // 34 characters, blank-padded.
    std::string_view Nome() const {
        return this->Campo(formato::kInizioNome, formato::kLarghezzaNome);
    }
    std::string_view Provincia() const {
        return this->Campo(formato::kInizioProvincia, formato::kLarghezzaProvincia);
    }
    std::string_view Codice() const {
        return this->Campo(formato::kInizioCodice, formato::kLarghezzaCodice);
    }
    // Blank, 'O', 'V', 'A' or 'P' in well-formed data; any byte in a damaged file.
    char TipoVariazione() const { return this->Dati[formato::kInizioTipo]; }
    // Positions 1-41: the place's record, the key that the aggregation rows repeat.
    std::string_view Chiave() const { return this->Campo(0, formato::kLunghezzaLocalita); }

    friend bool operator==(const RecordLuogo&, const RecordLuogo&) = default;
};

// One place: a row of the place table (41 bytes of WxDllclt0.xde).
struct Localita : RecordLuogo<formato::kLunghezzaLocalita> {
    friend bool operator==(const Localita&, const Localita&) = default;
};

// One row of the aggregation table (81 bytes of WxDllslap.xde): a merged place, as
// in the place table, and one place that received part of it.
struct Aggregazione : RecordLuogo<formato::kLunghezzaAggregazione> {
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
};

// The history record of one place row (40 bytes of WxDllclt1.xde): the name, province
// and code the place changed to (letters O and V) or was merged into (letter A).
struct Variazione : Record<formato::kLunghezzaVariazione> {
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
};

// A day packed as year x 512 + month x 32 + day: comparing the numbers compares the days.
constexpr std::uint32_t GiornoPacchetto(const Data& d) {
    return static_cast<std::uint32_t>(d.Anno) * 512 + static_cast<std::uint32_t>(d.Mese) * 32 +
           static_cast<std::uint32_t>(d.Giorno);
}
constexpr Data DataDaPacchetto(std::uint32_t giorno) {
    return {static_cast<int>(giorno % 32), static_cast<int>(giorno / 32 % 16),
            static_cast<int>(giorno / 512)};
}

// A record with numbers of 3 bytes, most significant byte first.
template <std::size_t L>
struct RecordConNumeri : Record<L> {
    // For the writer: `valore` keeps its low 24 bits.
    void ImpostaNumero(std::size_t inizio, std::uint32_t valore) {
        for (std::size_t i = formato::kLarghezzaNumero; i-- > 0; valore >>= 8)
            this->Dati[inizio + i] = static_cast<char>(valore & 0xFF);
    }

    friend bool operator==(const RecordConNumeri&, const RecordConNumeri&) = default;

protected:
    std::uint32_t Numero(std::size_t inizio) const {
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < formato::kLarghezzaNumero; ++i)
            n = n << 8 | static_cast<unsigned char>(this->Dati[inizio + i]);
        return n;
    }
};

// One period of a place row (9 bytes of WxDllclt2.xde): the row, its first and its last
// day in force, both ends included. The days are packed (GiornoPacchetto); Dal is kDalIgnoto when
// the start is not known, Al kAlAperto while the row is in force.
struct RecordValidita : RecordConNumeri<formato::kLunghezzaValidita> {
    std::uint32_t Riga() const { return Numero(formato::kValRiga); }
    std::uint32_t Dal() const { return Numero(formato::kValDal); }
    std::uint32_t Al() const { return Numero(formato::kValAl); }

    friend bool operator==(const RecordValidita&, const RecordValidita&) = default;
};

// Another name of a place (58 bytes of WxDllclt3.xde): the name people write, the code it
// leads to, its kind (formato::kAlias*) and, for the whole of a shortened name, the place
// row whose name it is (formato::kAliasOgniRiga for every other kind).
struct RecordAlias : RecordConNumeri<formato::kLunghezzaAlias> {
    // 50 characters, blank-padded.
    std::string_view Nome() const {
        return Campo(formato::kAliasNome, formato::kLarghezzaNomeAlias);
    }
    std::string_view Codice() const {
        return Campo(formato::kAliasCodice, formato::kLarghezzaCodice);
    }
    char Tipo() const { return Dati[formato::kAliasTipo]; }
    std::uint32_t Riga() const { return Numero(formato::kAliasRiga); }

    friend bool operator==(const RecordAlias&, const RecordAlias&) = default;
};

}  // namespace quadrix
