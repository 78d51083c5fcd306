// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The place database as the companion uses it: the place and aggregation tables read
// from the data folder beside the executable, and the look-ups the commands need.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/Comandi.h"
#include "engine/Calcolo.h"
#include "places/DateLuoghi.h"
#include "places/IndiceNomi.h"
#include "places/LuoghiTabelle.h"
#include "places/Tabelle.h"
#include "places/Validita.h"

namespace quadrix::cli {

class BancaLuoghi {
public:
    // Reads the tables from `cartella` and checks them as a whole (places/Verifica.h).
    // A file that cannot be read, or tables that do not agree, are reported on `err`,
    // naming the file, and leave the database not Integra(). The validity file may be
    // missing: then no date is known and nothing is said about places in time; so may the
    // alias file: then its table is empty. `oggi` is the day of the run (read once from
    // the clock): it bounds the birth days.
    BancaLuoghi(const std::filesystem::path& cartella, std::FILE* err, const Data& oggi);

    // Whether every table was read and they agree: the commands work on nothing less.
    bool Integra() const { return m_integra; }

    const TabellaLocalita& Localita() const { return m_localita; }
    const TabellaAggregazioni& Aggregazioni() const { return m_aggregazioni; }
    const TabellaValidita& Validita() const { return m_validita; }
    // The other names of the places; empty without the alias file.
    const TabellaAlias& Alias() const { return m_alias; }
    const std::filesystem::path& Cartella() const { return m_cartella; }

    // What the commands need of the database: the name index, places in time, and the
    // look-ups of Luoghi over them. Only for an Integra() database.
    const LuoghiTabelle& Tabelle() const { return *m_luoghi; }

private:
    std::filesystem::path m_cartella;
    TabellaLocalita m_localita;
    TabellaAggregazioni m_aggregazioni;
    TabellaValidita m_validita;
    TabellaAlias m_alias;
    // Made once the tables are read.
    std::optional<quadrix::LuoghiTabelle> m_luoghi;
    bool m_integra = false;
};

// luogo TESTO: every place whose code is TESTO or whose name begins with TESTO, as
// "NOME (PR) CODICE", each followed by its periods in force ("  in uso: ...") and its
// history lines indented by two blanks.
// 0 when something was listed, 1 when nothing was or the history file cannot be read.
int Luogo(std::string_view testo, const BancaLuoghi& banca, Uscite io = {});

// confronta CODICE COGNOME NOME SESSO DATA LUOGO: whether the code belongs to the person, as
// one line "sì", "sì (omocodia)" or "no: ..." (places/Corrispondenza.h); 0 for "sì", 1 for
// "no". A text that is no complete code, or person data the computation refuses, give
// calcola's and controlla's message on stderr and 2.
int Confronta(const std::string (&argomenti)[6], const BancaLuoghi& banca, int annoCorrente,
              Uscite io = {});

// The line of --version about the place data: "dati dei luoghi al GG/MM/AAAA", the latest
// day the validity file names, or "dati dei luoghi: date non disponibili" without it.
std::string RigaVersioneDati(const TabellaValidita& validita);

}  // namespace quadrix::cli
