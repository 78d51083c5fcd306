#include "cli/BancaLuoghi.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Tabelle.h"
#include "engine/Win1252.h"
#include "places/Caricamento.h"
#include "places/Dettagli.h"
#include "places/Verifica.h"
#include "platform/Eccezioni.h"

namespace quadrix::cli {

namespace {

void Riporta(std::FILE* err, const std::filesystem::path& file, const Exception& e) {
    std::fprintf(err, "quadrix-cf: %s: %s\n", file.c_str(), e.Message().c_str());
}

}  // namespace

BancaLuoghi::BancaLuoghi(const std::filesystem::path& cartella, std::FILE* err, const Data& oggi)
    : m_cartella(cartella),
      m_date(m_localita, m_validita, m_nomi, oggi),
      m_luoghi{m_localita, [this](std::string_view testo) -> std::optional<LuogoScelto> {
                   const auto riga = Risolvi(testo);
                   if (!riga) return std::nullopt;
                   const quadrix::Localita& l = m_localita.Riga(*riga);
                   return LuogoScelto{l.Provincia(), l.Codice()};
               }} {
    // As at the program's start: the aggregation file is read only after the place file.
    const std::filesystem::path localita = cartella / "WxDllclt0.xde";
    const std::filesystem::path aggregazioni = cartella / "WxDllslap.xde";
    const std::filesystem::path storia = cartella / "WxDllclt1.xde";
    std::vector<Variazione> variazioni;
    try {
        CaricaLocalita(localita, m_localita);
        try {
            CaricaAggregazioni(aggregazioni, m_aggregazioni);
            try {
                CaricaVariazioni(storia, variazioni);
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
    // The validity file may be missing; one that is there must be whole, like the others.
    const std::filesystem::path validita = cartella / formato::kFileValidita;
    if (m_integra) {
        try {
            CaricaValiditaSePresente(validita, m_validita);
        } catch (const EInOutError& e) {
            Riporta(err, validita, e);
            m_integra = false;
        }
    }
    if (m_integra) {
        auto difetto = VerificaTabelle(m_localita, m_aggregazioni, variazioni);
        if (!difetto) difetto = VerificaValidita(m_localita, m_validita);
        if (difetto) {
            m_integra = false;
            const std::filesystem::path& file = difetto->File == FileDati::Localita ? localita
                                                : difetto->File == FileDati::Aggregazioni
                                                    ? aggregazioni
                                                : difetto->File == FileDati::Variazioni ? storia
                                                                                        : validita;
            std::fprintf(err, "quadrix-cf: %s: file danneggiato o incompleto: %s\n", file.c_str(),
                         difetto->Motivo.c_str());
        }
    }
    m_nomi = IndiceNomi(m_localita);
    if (!m_validita.Vuota()) m_luoghi.date = &m_date;
}

std::optional<std::size_t> BancaLuoghi::Risolvi(std::string_view testo) const {
    testo = Trim(testo);
    if (testo.size() > 4 && testo.back() == ')') {
        const std::size_t aperta = testo.rfind('(');
        if (aperta != std::string_view::npos) {
            const std::string_view nome = Trim(testo.substr(0, aperta));
            const std::string_view provincia =
                Trim(testo.substr(aperta + 1, testo.size() - aperta - 2));
            if (const auto riga = m_nomi.CercaPerNomeEProvincia(nome, provincia)) return riga;
        }
    }
    if (const auto riga = m_nomi.CercaPerNome(testo)) return riga;
    return m_localita.RigaPerCodice(testo);
}

int Luogo(std::string_view testo, const BancaLuoghi& banca, Uscite io) {
    const TabellaLocalita& tabella = banca.Localita();
    const std::vector<std::size_t> righe = banca.Nomi().Elenca(testo);
    const std::filesystem::path storia = banca.Cartella() / "WxDllclt1.xde";
    for (std::size_t riga : righe) {
        const quadrix::Localita& l = tabella.Riga(riga);
        std::string testata(Trim(l.Nome()));
        testata += " (";
        testata += Trim(l.Provincia());
        testata += ") ";
        testata += Trim(l.Codice());
        ScriviRiga(io.out, testata);
        for (const std::string& r : banca.Date().RighePeriodi(riga)) ScriviRiga(io.out, r);
        if (l.TipoVariazione() == ' ') continue;
        try {
            for (const std::string& r :
                 RigheDettagli(l, LeggiVariazione(storia, riga), banca.Aggregazioni()))
                ScriviRiga(io.out, "  " + r);
        } catch (const EInOutError& e) {
            Riporta(io.err, storia, e);
            return kEsitoNo;
        }
    }
    return righe.empty() ? kEsitoNo : kEsitoOk;
}

std::string RigaVersioneDati(const TabellaValidita& validita) {
    const auto giorno = validita.UltimoGiorno();
    if (!giorno) return "dati dei luoghi: date non disponibili";
    const Data d = DataDaPacchetto(*giorno);
    char testo[48];
    std::snprintf(testo, sizeof testo, "dati dei luoghi al %02d/%02d/%04d", d.Giorno % 100,
                  d.Mese % 100, d.Anno % 10000);
    return testo;
}

}  // namespace quadrix::cli
