// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Places in time, as the companion tells them: the notes of a check about the day of
// birth, the choice of a place by name on the birth date, and the periods under each
// place of the listing. Texts are Windows-1252; the callers write them in UTF-8.
//
// Without dates (no validity file, or a code it does not cover) there is no note, no
// warning and no period line, and a name is resolved as it is without this class.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calcolo.h"
#include "engine/Decodifica.h"
#include "places/IndiceNomi.h"
#include "places/Luoghi.h"
#include "places/RisolutoreLuoghi.h"
#include "places/Successioni.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix {

class DateLuoghi {
public:
    // The tables must outlive the object. `oggi` bounds the days a two-digit year may be.
    // `successioni`, when given, says what each place became.
    DateLuoghi(const TabellaLocalita& localita, const TabellaValidita& validita,
               const IndiceNomi& nomi, const Data& oggi,
               const SuccessioniLuoghi* successioni = nullptr)
        : m_localita(localita),
          m_validita(validita),
          m_nomi(nomi),
          m_successioni(successioni),
          m_risolutore(localita, nomi, validita, oggi) {}

    // controlla: the lines after "luogo di nascita:": "luogo alla nascita: NOME (PR)" when the
    // place in force at birth differs from the place the code gives today, and "avviso: il
    // codice XXXX non era in uso alla data di nascita" when the code was in force on none of
    // the days its two-digit year allows.
    std::vector<std::string> RigheControllo(const EsitoDecodifica& esito) const;
    // controlla --csv: the values of luogo_alla_nascita, provincia_alla_nascita and avviso
    // (the warning's text after "avviso: ") of the note Nota gave; empty where there is
    // nothing to say.
    std::array<std::string, 3> ColonneControllo(const NotaNascita& nota) const;

    // luogo: the periods of a place row, one line each: "  in uso: dal GG/MM/AAAA al
    // GG/MM/AAAA", or "  in uso: dal GG/MM/AAAA" while in force; an unknown start gives
    // "  in uso: fino al GG/MM/AAAA". No line for a row without dates.
    std::vector<std::string> RighePeriodi(std::size_t riga) const;

    // The warning of a code not in use at birth, without "avviso: ".
    static std::string TestoAvviso(std::string_view codice);

    // The note of a decoded code, before it is put into words: empty for most codes.
    NotaNascita Nota(const EsitoDecodifica& esito) const;

    // The choice of a place by name, on the tables and the day of this object.
    const RisolutoreLuoghi& Risolutore() const { return m_risolutore; }
    // The tables the object was made on.
    const TabellaLocalita& Tabella() const { return m_localita; }
    const IndiceNomi& Nomi() const { return m_nomi; }
    const TabellaValidita& Validita() const { return m_validita; }
    // What each place became; nothing when not known.
    const SuccessioniLuoghi* Successioni() const { return m_successioni; }

private:
    const TabellaLocalita& m_localita;
    const TabellaValidita& m_validita;
    const IndiceNomi& m_nomi;
    const SuccessioniLuoghi* m_successioni;
    RisolutoreLuoghi m_risolutore;
};

}  // namespace quadrix
