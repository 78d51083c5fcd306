#pragma once
// The place database as the companion uses it: the place and aggregation tables read
// from the data folder beside the executable, and the look-ups the commands need.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/Comandi.h"
#include "places/IndiceNomi.h"
#include "places/Tabelle.h"

namespace quadrix::cli {

class BancaLuoghi {
public:
    // Reads the tables from `cartella` and checks them as a whole (places/Verifica.h).
    // A file that cannot be read, or tables that do not agree, are reported on `err`,
    // naming the file, and leave the database not Integra().
    BancaLuoghi(const std::filesystem::path& cartella, std::FILE* err);

    // Whether every table was read and they agree: the commands work on nothing less.
    bool Integra() const { return m_integra; }

    const TabellaLocalita& Localita() const { return m_localita; }
    const TabellaAggregazioni& Aggregazioni() const { return m_aggregazioni; }
    const IndiceNomi& Nomi() const { return m_nomi; }
    const std::filesystem::path& Cartella() const { return m_cartella; }

    // A place as the place field accepts it (Windows-1252 capitals, trimmed): a whole
    // name (the first place of that name in table order), "NOME (PR)", or a code.
    std::optional<std::size_t> Risolvi(std::string_view testo) const;

    // What the commands need of the database.
    const Luoghi& PerComandi() const { return m_luoghi; }

private:
    std::filesystem::path m_cartella;
    TabellaLocalita m_localita;
    TabellaAggregazioni m_aggregazioni;
    IndiceNomi m_nomi{m_localita};
    Luoghi m_luoghi;
    bool m_integra = false;
};

// luogo TESTO: every place whose code is TESTO or whose name begins with TESTO, as
// "NOME (PR) CODICE", each followed by its history lines indented by two blanks.
// 0 when something was listed, 1 when nothing was or the history file cannot be read.
int Luogo(std::string_view testo, const BancaLuoghi& banca, Uscite io = {});

}  // namespace quadrix::cli
