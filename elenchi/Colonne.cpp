// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/Colonne.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Win1252.h"
#include "engine/Tabelle.h"

namespace quadrix::elenchi {

namespace {

// Keys are in the form ColonnaDaNome builds: capitals with no blanks, underscores, dots or
// accents. The longest, COMUNEDINASCITA, has 15 characters, which fits under the 16-character
// cut-off there. All keys are distinct, so their order does not affect a match.
constexpr std::array<NomeColonna, 14> kNomi = {{
    {"CODICEFISCALE", Colonna::CodiceFiscale},
    {"CF", Colonna::CodiceFiscale},
    {"COGNOME", Colonna::Cognome},
    {"NOME", Colonna::Nome},
    {"SESSO", Colonna::Sesso},
    {"DATADINASCITA", Colonna::DataNascita},
    {"DATANASCITA", Colonna::DataNascita},
    {"NATOIL", Colonna::DataNascita},
    {"LUOGODINASCITA", Colonna::Luogo},
    {"COMUNEDINASCITA", Colonna::Luogo},
    {"LUOGONASCITA", Colonna::Luogo},
    {"LUOGO", Colonna::Luogo},
    {"PARTITAIVA", Colonna::PartitaIva},
    {"PIVA", Colonna::PartitaIva},
}};

}  // namespace

std::span<const NomeColonna> NomiColonne() {
    return kNomi;
}

// Builds a key one character at a time. Each character is brought to a single Windows-1252 byte,
// put in capitals through kMaiuscole, skipped if it is a separator, and stripped of its accent.
// The key is then compared against kNomi.
std::optional<Colonna> ColonnaDaNome(std::string_view nome, bool utf8) {
    std::string chiave;
    for (std::size_t i = 0; i < nome.size();) {
        const auto c = static_cast<unsigned char>(nome[i]);
        int b = c;
        if (c < 0x80 || !utf8) {
            ++i;
        } else {
            // In UTF-8 mode a multi-byte sequence is decoded and mapped to its Windows-1252 byte.
            // A character with no such byte makes the whole name unknown.
            b = win1252::Byte(win1252::LeggiUtf8(nome, i));
            if (b < 0) return std::nullopt;
        }
        char m = win1252::kMaiuscole[static_cast<unsigned char>(b)];
        // The separators are space, tab, underscore, dot and Windows-1252's non-breaking space, so
        // "P.IVA" gives PIVA and "data_nascita" gives DATANASCITA.
        if (m == ' ' || m == '\t' || m == '_' || m == '.' || m == '\xA0') continue;
        // Every row of the table is checked, without stopping at the first match.
        for (const RigaAccento& a : TabellaAccenti)
            if (a.accentata == m) m = a.semplice;
        chiave.push_back(m);
        // A key over 16 characters can match no name, so long cells are rejected early and the key
        // stays small.
        if (chiave.size() > 16) return std::nullopt;
    }
    for (const NomeColonna& a : kNomi)
        if (a.nome == chiave) return a.colonna;
    return std::nullopt;
}

// The empty view after the switch is reached only for a value outside the enumerators.
std::string_view NomeDiColonna(Colonna colonna) {
    switch (colonna) {
        case Colonna::CodiceFiscale:
            return "codice_fiscale";
        case Colonna::Cognome:
            return "cognome";
        case Colonna::Nome:
            return "nome";
        case Colonna::Sesso:
            return "sesso";
        case Colonna::DataNascita:
            return "data_nascita";
        case Colonna::Luogo:
            return "luogo";
        case Colonna::PartitaIva:
            return "partita_iva";
    }
    return {};
}

// The enum value is the index into the array, whose 7 slots match the 7 columns. The first cell
// wins: for the header "CF", "Codice fiscale", CodiceFiscale is at 0. Unknown names are ignored.
PosizioniColonne TrovaColonne(std::span<const std::string_view> intestazione, bool utf8) {
    PosizioniColonne posizioni;
    for (std::size_t i = 0; i < intestazione.size(); ++i)
        if (const auto c = ColonnaDaNome(intestazione[i], utf8))
            if (!posizioni[static_cast<std::size_t>(*c)])
                posizioni[static_cast<std::size_t>(*c)] = i;
    return posizioni;
}

bool ConPersona(const PosizioniColonne& posizioni) {
    return std::all_of(kColonnePersona.begin(), kColonnePersona.end(), [&](Colonna c) {
        return posizioni[static_cast<std::size_t>(c)].has_value();
    });
}

// Calcola reads the five person columns and adds the code, error and warning. Controlla reads only
// the code and, with `corrispondenza`, also the person columns after it, with "corrispondenza"
// added last. Piva reads the VAT number.
ColonneLavoro ColonneDi(TipoBatch tipo, bool corrispondenza) {
    switch (tipo) {
        case TipoBatch::Calcola:
            return {{kColonnePersona.begin(), kColonnePersona.end()},
                    {"codice_fiscale", "errore", "avviso"}};
        case TipoBatch::Controlla: {
            ColonneLavoro c{
                {Colonna::CodiceFiscale},
                {"valido", "sesso", "data_nascita", "codice_luogo", "luogo", "provincia", "errori",
                 "luogo_alla_nascita", "provincia_alla_nascita", "avviso"}};
            if (corrispondenza) {
                c.lette.insert(c.lette.end(), kColonnePersona.begin(), kColonnePersona.end());
                c.aggiunte.emplace_back("corrispondenza");
            }
            return c;
        }
        case TipoBatch::Piva:
            return {{Colonna::PartitaIva}, {"valida", "messaggio", "avviso"}};
    }
    return {};
}

// Linear search over the 16 pairs. A name not in the table, such as one of a column the file
// already had, comes back unchanged.
std::string_view TitoloColonna(std::string_view aggiunta) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTitoli = {{
        {"codice_fiscale", "Codice fiscale"},
        {"errore", "Errore"},
        {"avviso", "Avviso"},
        {"valido", "Valido"},
        {"sesso", "Sesso"},
        {"data_nascita", "Data di nascita"},
        {"codice_luogo", "Codice del luogo"},
        {"luogo", "Luogo di nascita"},
        {"provincia", "Provincia"},
        {"errori", "Errori"},
        {"luogo_alla_nascita", "Luogo alla nascita"},
        {"provincia_alla_nascita", "Provincia alla nascita"},
        {"corrispondenza", "Corrispondenza"},
        {"valida", "Valida"},
        {"messaggio", "Messaggio"},
        {"partita_iva", "Partita IVA"},
    }};
    for (const auto& [nome, titolo] : kTitoli)
        if (nome == aggiunta) return titolo;
    return aggiunta;
}

// The choice is tried in order. A header with CF and PIVA gives Controlla, because the code is
// tested first. PIVA with all five person columns gives Calcola, and PIVA alone gives Piva. A
// header with none of these gives Calcola, with all five person columns missing.
LavoroIntestazione LavoroDaIntestazione(const PosizioniColonne& posizioni,
                                        std::optional<TipoBatch> tipo, bool conDate) {
    const auto c = [&](Colonna colonna) {
        return posizioni[static_cast<std::size_t>(colonna)].has_value();
    };
    LavoroIntestazione lavoro;
    if (tipo)
        lavoro.tipo = *tipo;
    else if (c(Colonna::CodiceFiscale))
        lavoro.tipo = TipoBatch::Controlla;
    else if (!ConPersona(posizioni) && c(Colonna::PartitaIva))
        lavoro.tipo = TipoBatch::Piva;
    // Only a check can have the correspondence, so a forced Calcola or Piva never does, whatever
    // `conDate` is.
    lavoro.corrispondenza = lavoro.tipo == TipoBatch::Controlla && conDate && ConPersona(posizioni);
    // The missing columns follow the work's reading order, so for Calcola cognome comes before
    // sesso.
    for (Colonna col : ColonneDi(lavoro.tipo, lavoro.corrispondenza).lette)
        if (!c(col)) lavoro.mancanti.push_back(col);
    return lavoro;
}

std::string TestoMancanti(std::span<const Colonna> mancanti) {
    if (mancanti.empty()) return {};
    // One missing column gives the singular form, for example "manca nome".
    std::string testo = mancanti.size() == 1 ? "manca " : "mancano ";
    for (std::size_t i = 0; i < mancanti.size(); ++i) {
        if (i > 0) testo += ", ";
        testo += NomeDiColonna(mancanti[i]);
    }
    return testo;
}

}  // namespace quadrix::elenchi
