// SPDX-License-Identifier: EUPL-1.2
// libFuzzer target for the loaders of the place, aggregation, validity and alias files, for
// the reader of their manifest, and for a written place as a list, the companion or the
// place field take it. The first byte of an input picks which (modulo 6: 0 places,
// 1 aggregations, 2 validity, 3 manifest, 4 aliases, 5 a written place over the delivered
// data files); the rest is the file or the text. Beyond crashes and sanitizer reports it
// checks the invariants the searches rely on, and that data of a damaged shape are refused
// with an empty table.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fixture.h"
#include "base/Win1252.h"
#include "places/Caricamento.h"
#include "places/Chiave.h"
#include "places/Dettagli.h"
#include "places/IndiceNomi.h"
#include "places/Manifesto.h"
#include "places/RisolutoreLuoghi.h"
#include "places/SelezioneLuogo.h"
#include "places/Validita.h"
#include "places/Verifica.h"

namespace {

using namespace quadrix;

void Verifica(bool condizione) {
    if (!condizione) std::abort();
}

// Rows a file of `n` bytes of format `f` gives: every record whose data bytes are all
// there; 0 for data the loaders refuse (empty, or ending inside a record's data bytes).
std::size_t RigheAttese(std::size_t n, formato::Formato f) {
    const std::size_t resto = n % formato::Passo(f);
    if (n == 0 || (resto != 0 && resto < formato::Lunghezza(f))) return 0;
    return n / formato::Passo(f) + (resto != 0);
}

// Runs `carica`, which fills `tabella` from `file`: a refusal is the failure of a damaged
// file, raised exactly when the shape says so.
template <typename Carica>
void CaricaOppureRifiuta(const std::string& file, formato::Formato f, Carica&& carica) {
    bool rifiutato = false;
    try {
        carica();
    } catch (const EInOutError& e) {
        rifiutato = true;
        Verifica(std::string_view(e.what()).starts_with("file danneggiato o incompleto: "));
    }
    Verifica(rifiutato == (RigheAttese(file.size(), f) == 0));
}

void ProvaLuoghi(const std::string& file) {
    test::SorgenteMemoria sorgente(file);
    TabellaLocalita tabella;
    CaricaOppureRifiuta(file, formato::Formato::Localita,
                        [&] { CaricaLocalita(sorgente, tabella); });
    Verifica(tabella.Righe() == RigheAttese(file.size(), formato::Formato::Localita));

    const auto& indice = tabella.Codici();
    Verifica(indice.Voci() == tabella.Righe());
    for (std::size_t i = 1; i < indice.Voci(); ++i)
        Verifica(IndiceCodici::Confronta(indice[i - 1].Vista(), indice[i].Vista()) < 0);

    const IndiceNomi nomi(tabella);
    const TabellaAggregazioni nessuna;
    for (std::size_t r = 0; r < tabella.Righe(); ++r) {
        const Localita& luogo = tabella.Riga(r);
        Verifica(tabella.RigaPerCodice(luogo.Codice()) ==
                 RigaPerCodiceNellIndice(tabella, luogo.Codice()));
        if (const auto dirette = tabella.RigheConCodice(luogo.Codice()))
            Verifica(std::find(dirette->begin(), dirette->end(), r) != dirette->end());
        // A name is looked up in capitals, as the place field types it; a damaged file
        // may hold small letters, which no look-up reaches.
        const std::string_view nome = Trim(luogo.Nome());
        const auto perNome = nomi.CercaPerNome(nome);
        Verifica(!perNome || Maiuscole(nome) != nome || *perNome <= r);

        SelezioneLuogo s;
        s.Testo = std::string(Trim(luogo.Nome()));
        CercaLuogo(tabella, nomi, s, true);
        Verifica(s.RigaCorrente < tabella.Righe() || tabella.Righe() == 0);
        AccettaRigaCorrente(tabella, nomi, s, true, true);
        RigheDettagli(luogo, Variazione{}, nessuna);
    }
}

void ProvaAggregazioni(const std::string& file) {
    test::SorgenteMemoria sorgente(file);
    TabellaAggregazioni tabella;
    CaricaOppureRifiuta(file, formato::Formato::Aggregazione,
                        [&] { CaricaAggregazioni(sorgente, tabella); });
    Verifica(tabella.Righe() == RigheAttese(file.size(), formato::Formato::Aggregazione));
    for (std::size_t r = 0; r < tabella.Righe(); ++r)
        ElencaAggregazioni(tabella, Trim(tabella.Riga(r).Chiave()));
}

// A small place table whose codes repeat, for the look-ups over the fuzzed periods.
const TabellaLocalita& LuoghiPerDate() {
    static const TabellaLocalita tabella(std::vector<Localita>{
        test::Luogo("ALFA", "AA", "A001"), test::Luogo("ALFA", "BB", "A001", 'O'),
        test::Luogo("BETA", "AA", "A001", 'O'), test::Luogo("GAMMA", "CC", "B002"),
        test::Luogo("GAMMA VECCHIA", "CC", "B002", 'A'), test::Luogo("ZETA", "EE", "Z100")});
    return tabella;
}

void ProvaValidita(const std::string& file) {
    test::SorgenteMemoria sorgente(file);
    TabellaValidita validita;
    CaricaOppureRifiuta(file, formato::Formato::Validita,
                        [&] { CaricaValidita(sorgente, validita); });
    Verifica(validita.Periodi() == RigheAttese(file.size(), formato::Formato::Validita));

    const TabellaLocalita& luoghi = LuoghiPerDate();
    const Data oggi{17, 12, 2026};
    for (std::size_t r = 0; r < luoghi.Righe(); ++r) {
        const auto periodi = validita.PeriodiDi(r);
        for (std::size_t i = 1; i < periodi.size(); ++i)
            Verifica(periodi[i - 1].Dal <= periodi[i].Dal);
        const std::string_view codice = luoghi.Riga(r).Codice();
        const auto righe = RigheDelCodice(luoghi, codice);
        for (const std::string_view data : {"01/01/80", "29/02/00", "31/12/25", "17/03/61"}) {
            const NotaNascita nota =
                NotaPerNascita(luoghi, validita, codice, luoghi.RigaPerCodice(codice), data, oggi);
            if (nota.RigaAllaNascita)
                Verifica(std::find(righe.begin(), righe.end(), *nota.RigaAllaNascita) !=
                         righe.end());
            Verifica(!(nota.RigaAllaNascita && nota.NonInUso));
        }
        for (const Periodo& p : periodi) {
            if (p.Al < p.Dal) continue;  // a damaged period, in force on no day
            for (const std::uint32_t giorno : {p.Dal, p.Al}) {
                const auto inVigore = RigheInVigore(luoghi, validita, codice, giorno);
                Verifica(std::find(inVigore.begin(), inVigore.end(), r) != inVigore.end());
            }
        }
    }
}

// The place table an alias table is checked against: one row per code the aliases name, in
// the order they first name it (at most 200), so that the fuzzed records can agree with it.
TabellaLocalita LuoghiDegliAlias(const TabellaAlias& alias) {
    std::vector<Localita> righe;
    for (std::size_t i = 0; i < alias.Righe() && righe.size() < 200; ++i) {
        const std::string_view codice = alias.Riga(i).Codice();
        if (std::any_of(righe.begin(), righe.end(),
                        [&](const Localita& l) { return l.Codice() == codice; }))
            continue;
        Localita luogo = test::Luogo("LUOGO", "AA", "");
        std::copy(codice.begin(), codice.end(), luogo.Dati.begin() + formato::kInizioCodice);
        righe.push_back(luogo);
    }
    return TabellaLocalita(std::move(righe));
}

// An alias table that passes the check leads only to rows that are there and have its code.
void ProvaAlias(const std::string& file) {
    test::SorgenteMemoria sorgente(file);
    TabellaAlias alias;
    CaricaOppureRifiuta(file, formato::Formato::Alias, [&] { CaricaAlias(sorgente, alias); });
    Verifica(alias.Righe() == RigheAttese(file.size(), formato::Formato::Alias));

    const TabellaLocalita luoghi = LuoghiDegliAlias(alias);
    if (VerificaAlias(luoghi, alias)) return;
    for (std::size_t i = 0; i < alias.Righe(); ++i) {
        const RecordAlias& a = alias.Riga(i);
        Verifica(a.Nome().front() != ' ' && (i == 0 || alias.Riga(i - 1).Nome() <= a.Nome()));
        Verifica(!RigheDelCodice(luoghi, a.Codice()).empty());
        if (a.Tipo() == formato::kAliasNomeIntero)
            Verifica(a.Riga() < luoghi.Righe() && luoghi.Riga(a.Riga()).Codice() == a.Codice());
        else
            Verifica(a.Riga() == formato::kAliasOgniRiga);
    }
}

// The delivered tables, the other names included.
struct Delivered {
    TabellaLocalita luoghi;
    TabellaValidita validita;
    TabellaAlias alias;
    std::optional<IndiceNomi> nomi;
    std::optional<RisolutoreLuoghi> risolutore;

    Delivered() {
        const std::filesystem::path dati = QUADRIX_DATA_DIR;
        CaricaLocalita(dati / formato::kFileLocalita, luoghi);
        CaricaValidita(dati / formato::kFileValidita, validita);
        CaricaAlias(dati / formato::kFileAlias, alias);
        nomi.emplace(luoghi, alias);
        risolutore.emplace(luoghi, *nomi, validita, Data{17, 12, 2026});
    }
};

// A written place: its key is a fixed point, the resolver's answer names rows that are
// there, and the place field, typed a character at a time, keeps a start of the text and
// a row of the table.
void ProvaLuogoScritto(const std::string& testo) {
    static const Delivered d;
    const std::string chiave = ChiaveLuogo(testo);
    Verifica(ChiaveLuogo(chiave) == chiave);
    Verifica(LettureAbbreviazioni(chiave).size() <= kLettureMassime);
    for (const std::string_view data : {"", "01/01/80"}) {
        const EsitoLuogo e = d.risolutore->Cerca(testo, {data, std::nullopt});
        if (e.Trovato()) Verifica(e.Luogo.Riga < d.luoghi.Righe());
        if (e.Esito == EsitoLuogo::Stato::Ambiguo) {
            Verifica(e.Candidati.size() >= 2);
            for (std::size_t r : e.Candidati) Verifica(r < d.luoghi.Righe());
        }
    }
    for (const VoceChiave& v : d.nomi->Vicini(testo)) Verifica(v.Riga < d.luoghi.Righe());
    SelezioneLuogo s;
    for (char c : testo.substr(0, 64)) {
        const std::string prima = s.Testo + c;
        s.Testo = prima;
        CercaLuogo(d.luoghi, *d.nomi, s, true);
        Verifica(prima.starts_with(s.Testo) && !s.Testo.empty());
        Verifica(s.RigaCorrente < d.luoghi.Righe());
        for (const auto& [riga, nome] : s.AltriNomi) Verifica(riga < d.luoghi.Righe());
    }
    AccettaRigaCorrente(d.luoghi, *d.nomi, s, true, true);
}

// A manifest read is written back to the same entries, and names the files it must.
void ProvaManifesto(const std::string& testo) {
    std::string difetto;
    const auto manifesto = LeggiManifesto(testo, &difetto);
    if (!manifesto) {
        Verifica(!difetto.empty());
        return;
    }
    for (const std::string_view nome :
         {formato::kFileLocalita, formato::kFileAggregazioni, formato::kFileVariazioni})
        Verifica(manifesto->Voce(nome) != nullptr);
    const auto riletto = LeggiManifesto(TestoManifesto(manifesto->Voci));
    Verifica(riletto && riletto->Voci == manifesto->Voci);
    Crc32(testo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n == 0) return 0;
    const std::string file(reinterpret_cast<const char*>(dati) + 1, n - 1);
    switch (dati[0] % 6) {
        case 0:
            ProvaLuoghi(file);
            break;
        case 1:
            ProvaAggregazioni(file);
            break;
        case 2:
            ProvaValidita(file);
            break;
        case 3:
            ProvaManifesto(file);
            break;
        case 4:
            ProvaAlias(file);
            break;
        default:
            ProvaLuogoScritto(file);
            break;
    }
    return 0;
}
