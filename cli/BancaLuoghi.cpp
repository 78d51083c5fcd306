// SPDX-License-Identifier: EUPL-1.2
#include "cli/BancaLuoghi.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/Calendario.h"
#include "base/Eccezioni.h"
#include "base/Win1252.h"
#include "engine/Tabelle.h"
#include "places/Caricamento.h"
#include "places/Corrispondenza.h"
#include "places/Dettagli.h"
#include "places/Verifica.h"

namespace quadrix::cli {

namespace {

// Prints one failure as "quadrix-cf: FILE: MESSAGE" on `err`, so every read error names the file
// it came from.
void Riporta(std::FILE* err, const std::filesystem::path& file, const Exception& e) {
    std::fprintf(err, "quadrix-cf: %s: %s\n", file.c_str(), e.Message().c_str());
}

}  // namespace

// The three required files are read in nested blocks, so a failure stops the reads that follow and
// only that first failure is reported. For example, an unreadable aggregation file is reported and
// the history file is then never opened.
BancaLuoghi::BancaLuoghi(const std::filesystem::path& cartella, std::FILE* err, const Data& oggi)
    : m_cartella(cartella) {
    // As at the program's start: the aggregation file is read only after the place file.
    const std::filesystem::path localita = cartella / formato::kFileLocalita;
    const std::filesystem::path aggregazioni = cartella / formato::kFileAggregazioni;
    const std::filesystem::path storia = cartella / formato::kFileVariazioni;
    std::vector<Variazione> variazioni;
    try {
        CaricaLocalita(localita, m_localita);
        try {
            CaricaAggregazioni(aggregazioni, m_aggregazioni);
            try {
                CaricaVariazioni(storia, variazioni);
                // This is the only place that sets m_integra to true, so true means the place,
                // aggregation and history files were all read.
                m_integra = true;
            } catch (const EInOutError& e) {
                Riporta(err, storia, e);
            }
        } catch (const EInOutError& e) {
            Riporta(err, aggregazioni, e);
        }
    } catch (const EInOutError& e) {
        Riporta(err, localita, e);
    }
    // The validity and alias files may be missing; one that is there must be whole, like
    // the others.
    const std::filesystem::path validita = cartella / formato::kFileValidita;
    const std::filesystem::path alias = cartella / formato::kFileAlias;
    // This step is skipped once the database is already not whole, so at most one read failure is
    // ever reported. If an optional file is present but fails to load, it clears m_integra just as
    // a required file would.
    const auto facoltativo = [&](const std::filesystem::path& file, auto carica) {
        if (!m_integra) return;
        try {
            carica(file);
        } catch (const EInOutError& e) {
            Riporta(err, file, e);
            m_integra = false;
        }
    };
    facoltativo(validita, [&](const auto& file) { CaricaValiditaSePresente(file, m_validita); });
    facoltativo(alias, [&](const auto& file) { CaricaAliasSePresente(file, m_alias); });
    if (m_integra) {
        // The checks are chained, and each runs only when the previous one found nothing. Only the
        // first defect is reported.
        auto difetto = VerificaTabelle(m_localita, m_aggregazioni, variazioni);
        if (!difetto) difetto = VerificaValidita(m_localita, m_validita);
        if (!difetto) difetto = VerificaAlias(m_localita, m_alias);
        if (difetto) {
            m_integra = false;
            // The message starts on the place file. The switch below moves it to whichever file
            // the defect names, so the report points at the file to repair.
            const std::filesystem::path* file = &localita;
            switch (difetto->File) {
                case FileDati::Localita:
                    break;
                case FileDati::Aggregazioni:
                    file = &aggregazioni;
                    break;
                case FileDati::Variazioni:
                    file = &storia;
                    break;
                case FileDati::Validita:
                    file = &validita;
                    break;
                case FileDati::Alias:
                    file = &alias;
                    break;
            }
            std::fprintf(err, "quadrix-cf: %s: file danneggiato o incompleto: %s\n", file->c_str(),
                         difetto->Motivo.c_str());
        }
    }
    // The look-up tables are built in every case, even when the database is not whole, over
    // whatever was read. A failed or skipped read leaves its table as it was before loading.
    m_luoghi.emplace(m_localita, m_validita, oggi, m_alias, m_aggregazioni, variazioni);
}

// Finds places by code or name prefix. When nothing matches, it appends the near names as "NOME
// (PR)", joined by ", " after ". Forse: ", for example "Luogo non trovato: X. Forse: A (AA), B
// (BB)". It then returns kEsitoFormato.
int Luogo(std::string_view testo, const BancaLuoghi& banca, Uscite io) {
    const TabellaLocalita& tabella = banca.Localita();
    const IndiceNomi& nomi = banca.Tabelle().Nomi();
    const std::vector<VoceChiave> voci = nomi.Elenca(testo);
    if (voci.empty()) {
        std::string messaggio = "Luogo non trovato: " + std::string(Trim(testo));
        const char* separa = ". Forse: ";
        for (const VoceChiave& v : nomi.Vicini(testo)) {
            messaggio += separa + NomeEProvincia(tabella.Riga(v.Riga));
            separa = ", ";
        }
        ScriviRiga(io.err, messaggio);
        return kEsitoFormato;
    }
    // The history file is read again for each matching row that has a change type, which is why
    // the path is built once here.
    const std::filesystem::path storia = banca.Cartella() / formato::kFileVariazioni;
    for (const VoceChiave& voce : voci) {
        const std::size_t riga = voce.Riga;
        const quadrix::Localita& l = tabella.Riga(riga);
        ScriviRiga(io.out, NomeEProvincia(l) + " " + std::string(Trim(l.Codice())));
        if (const AltroNome* altro = nomi.AltroNomeDi(voce))
            ScriviRiga(io.out, "  altro nome: " + altro->Nome);
        for (const std::string& r : banca.Tabelle().Date().RighePeriodi(riga))
            ScriviRiga(io.out, r);
        // A blank change type means the place has no history entry, so no read is attempted for
        // it.
        if (l.TipoVariazione() == ' ') continue;
        try {
            for (const std::string& r :
                 RigheDettagli(l, LeggiVariazione(storia, riga), banca.Aggregazioni()))
                ScriviRiga(io.out, "  " + r);
        } catch (const EInOutError& e) {
            // A history read failure ends the listing at once with kEsitoNo. Any lines already
            // written to `out` stay there.
            Riporta(io.err, storia, e);
            return kEsitoNo;
        }
    }
    return kEsitoOk;
}

// The text comes from the latest day in the validity table. When the table has no day, a fixed
// text is returned instead of a date.
std::string RigaVersioneDati(const TabellaValidita& validita) {
    const auto giorno = validita.UltimoGiorno();
    if (!giorno) return "dati dei luoghi: date non disponibili";
    return "dati dei luoghi al " + TestoData(DataDaPacchetto(*giorno));
}

int Confronta(const std::string (&a)[6], const BancaLuoghi& banca, int annoCorrente, Uscite io) {
    const std::string codice = CampoCodice(a[0]);
    std::string cognome = TestoCampo(a[1]), nome = TestoCampo(a[2]);
    // Surname and name are normalised the same way Calcola does it, so both commands see the same
    // letters.
    SegniComeNelCampo(cognome);
    SegniComeNelCampo(nome);
    const std::string sesso = TestoCampo(a[3]), data = TestoCampo(a[4]), luogo = TestoCampo(a[5]);
    const EsitoCorrispondenza esito = Corrispondenza(codice, {cognome, nome, sesso, data, luogo},
                                                     banca.Tabelle().Date(), annoCorrente);
    // A refusal goes to `err` with kEsitoFormato, and nothing is written to `out`.
    if (esito.Rifiuto) {
        ScriviRiga(io.err, *esito.Rifiuto);
        return kEsitoFormato;
    }
    ScriviRiga(io.out, esito.Verdetto);
    if (!esito.Avviso.empty()) ScriviRiga(io.err, "avviso: " + esito.Avviso);
    // The exit status depends only on the verdict's "no" prefix, so "sì (omocodia)" still gives
    // kEsitoOk.
    return esito.Verdetto.starts_with("no") ? kEsitoNo : kEsitoOk;
}

}  // namespace quadrix::cli
