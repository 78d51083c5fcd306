// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Look-ups of places by name: by the name as stored, as the window's place field accepts
// a place, and by the key of a written place (places/Chiave.h) over the stored names, the
// whole of the shortened ones and the other names of the alias file.
//
// Texts are Windows-1252. A name or province given to CercaPerNome, CercaPerNomeEProvincia
// and Righe is trimmed of blanks and turned into capitals (Maiuscole) first, as the place
// field forces capitals; it then has to equal a row's Nome or Provincia without their
// padding, byte for byte: accents count ("AGLIÈ", not "AGLIE"), and a name longer than 34
// characters is found there only in the abbreviated form the data files hold.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "places/Tabelle.h"

namespace quadrix {

// Another name of a place, as the index keeps it from the alias file.
struct AltroNome {
    std::string Nome;    // trimmed, as the alias file writes it
    std::string Codice;  // the code it leads to
    char Tipo = 0;       // formato::kAlias*

    // The whole of a shortened name is the place's own name: reaching a place through it
    // says nothing more than reaching it through its stored name.
    bool NomeProprio() const;
};

// One entry of the key index: a row reached by its own name, or by another name.
struct VoceChiave {
    static constexpr std::uint32_t kNessunAlias = 0xFFFFFFFF;

    // The row of the name; for another name, its row (the whole of a shortened name) or
    // the row its code chooses (TabellaLocalita::RigaPerCodice).
    std::uint32_t Riga = 0;
    // The other name (IndiceNomi::Alias), kNessunAlias for the row's stored name.
    std::uint32_t Alias = kNessunAlias;

    bool PerAlias() const { return Alias != kNessunAlias; }
    friend bool operator==(const VoceChiave&, const VoceChiave&) = default;
};

class IndiceNomi {
public:
    // Builds the indexes over `tabella` and the other names of `alias` (which need not
    // outlive the index; an alias whose code has no row is left out). The place table must
    // outlive the index and stay where it is.
    explicit IndiceNomi(const TabellaLocalita& tabella, const TabellaAlias& alias = {});

    // The row of the place named `nome`; for a name shared by several places (the same
    // name in other provinces, or a former place of that name) the first in table order,
    // which is the one the window accepts when the name is typed. Nothing when no place
    // has that name.
    std::optional<std::size_t> CercaPerNome(std::string_view nome) const;

    // The first row, in table order, named `nome` in province `provincia` ("ROMA", "RM"),
    // for the form "NOME (PR)". Nothing when no place has both.
    std::optional<std::size_t> CercaPerNomeEProvincia(std::string_view nome,
                                                      std::string_view provincia) const;

    // Every row named `nome`, in table order; empty when no place has that name.
    std::span<const std::size_t> Righe(std::string_view nome) const;

    // The entries whose key is `chiave` (a key of ChiaveLuogo): the rows of that name in
    // table order, then the other names in the order of their names and codes.
    std::span<const VoceChiave> ConChiave(std::string_view chiave) const;
    // The entries whose key begins with `chiave`, in the order of their keys (and, for one
    // key, as ConChiave).
    std::span<const VoceChiave> ConInizio(std::string_view chiave) const;
    // The key of an entry of this index.
    std::string_view ChiaveDi(const VoceChiave& voce) const;
    // The length of the longest key: a longer one (or a reading of it, never shorter) finds
    // nothing.
    std::size_t ChiaveMassima() const { return m_chiaveMassima; }
    // The other name of an entry that has one.
    const AltroNome& Alias(const VoceChiave& voce) const { return m_alias[voce.Alias]; }
    // The other name an entry leads through, as a place is said to be reached by it: none
    // for the row's stored name and for the whole of a shortened one (NomeProprio).
    const AltroNome* AltroNomeDi(const VoceChiave& voce) const {
        return voce.PerAlias() && !Alias(voce).NomeProprio() ? &Alias(voce) : nullptr;
    }

    // Every row, in table order and once, whose Codice equals `testo` in capitals, or whose
    // name or other name begins, by its key, with a reading (LettureAbbreviazioni) of the
    // key of `testo` ("ROMA" lists ROMA, ROMAGNANO, ...; "H501" lists ROMA; "BOZ" lists
    // BOLZANO through BOZEN); a row found by its own name carries no alias. A text that
    // ends with a blank or an apostrophe lists only the longer names after it ("ROMA "
    // lists no ROMA). An empty text lists every row.
    std::vector<VoceChiave> Elenca(std::string_view testo) const;

    // Up to `quante` places whose name or other name is nearest the key of `testo`, for a
    // text that leads nowhere: the keys that differ from it in one or two letters (a letter
    // changed, left out or added), or whose first words do; only those of the least
    // distance found, the whole keys before the first words, else in the order of the keys
    // ("FORLY" finds FORLÌ, then FORLÌ DEL SANNIO); one entry per place code.
    std::vector<VoceChiave> Vicini(std::string_view testo, std::size_t quante = 3) const;

private:
    struct Chiave {
        std::uint32_t inizio = 0;  // into m_testi
        std::uint32_t lunghezza = 0;
    };

    struct Gruppo {
        std::size_t inizio = 0;  // into m_righePerNome
        std::size_t quante = 0;
    };

    const TabellaLocalita* m_tabella;
    // The rows grouped by trimmed name, each group in table order.
    std::vector<std::size_t> m_righePerNome;
    std::unordered_map<std::string_view, Gruppo> m_gruppi;  // views into the table

    std::vector<AltroNome> m_alias;
    // The entries of the key index sorted by key, and their keys: m_chiavi[i] is the key of
    // m_voci[i], a piece of m_testi.
    std::vector<VoceChiave> m_voci;
    std::vector<Chiave> m_chiavi;
    std::string m_testi;
    // Each key's run of entries in m_voci: the look-up of a whole key takes one hash, where
    // the binary search of ConInizio reads a dozen keys spread over memory.
    std::unordered_map<std::string_view, Gruppo> m_perChiave;  // views into m_testi
    std::size_t m_chiaveMassima = 0;
};

}  // namespace quadrix
