// libFuzzer target for the loaders of the place and aggregation files. The first byte
// of an input picks the file (even: places, odd: aggregations); the rest is the file.
// Beyond crashes and sanitizer reports it checks the invariants the searches rely on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Fixture.h"
#include "engine/Win1252.h"
#include "places/Caricamento.h"
#include "places/Dettagli.h"
#include "places/IndiceNomi.h"
#include "places/SelezioneLuogo.h"

namespace {

using namespace quadrix;

void Verifica(bool condizione) {
    if (!condizione) std::abort();
}

// Rows the block rules give for a file of `n` bytes with records of `passo` bytes.
std::size_t RigheAttese(std::size_t n, std::size_t passo) {
    const std::size_t blocco = passo * formato::kRecordPerBlocco;
    std::size_t righe = 0;
    for (;;) {
        const std::size_t letti = std::min(n, blocco);
        if (letti >= formato::kLarghezzaTerminatore)
            righe += (letti - formato::kLarghezzaTerminatore) / passo + 1;
        n -= letti;
        if (letti < blocco) return righe;
    }
}

void ProvaLuoghi(const std::string& file) {
    test::SorgenteMemoria sorgente(file);
    TabellaLocalita tabella;
    CaricaLocalita(sorgente, tabella);
    Verifica(tabella.Righe() == RigheAttese(file.size(), formato::kPassoLocalita));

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
        // A name is looked up in capitals, as the place field types it; a damaged file
        // may hold small letters, which no look-up reaches.
        const std::string_view nome = Trim(luogo.Nome());
        const auto perNome = nomi.CercaPerNome(nome);
        Verifica(!perNome || Maiuscole(nome) != nome || *perNome <= r);

        SelezioneLuogo s;
        s.Testo = std::string(Trim(luogo.Nome()));
        CercaLuogo(tabella, s, true);
        Verifica(s.RigaCorrente < tabella.Righe() || tabella.Righe() == 0);
        AccettaRigaCorrente(tabella, s, true, true);
        RigheDettagli(luogo, Variazione{}, nessuna);
    }
}

void ProvaAggregazioni(const std::string& file) {
    test::SorgenteMemoria sorgente(file);
    TabellaAggregazioni tabella;
    CaricaAggregazioni(sorgente, tabella);
    Verifica(tabella.Righe() == RigheAttese(file.size(), formato::kPassoAggregazione));
    for (std::size_t r = 0; r < tabella.Righe(); ++r)
        ElencaAggregazioni(tabella, Trim(tabella.Riga(r).Chiave()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n == 0) return 0;
    const std::string file(reinterpret_cast<const char*>(dati) + 1, n - 1);
    if (dati[0] % 2 == 0)
        ProvaLuoghi(file);
    else
        ProvaAggregazioni(file);
    return 0;
}
