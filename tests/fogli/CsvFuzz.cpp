// SPDX-License-Identifier: EUPL-1.2
// libFuzzer target for the batch's CSV reader. The first byte of an input picks a block
// size of 1 to 17 bytes and whether the separator is forced; the rest is the CSV text.
// The text is read twice, in one block larger than any input (as the normal 1 MiB block
// is for all but the largest files) and in the tiny blocks, and both
// readings must agree record by record: the same fields, the same end, the same lines.
// A third reading with few fields apart must give the same records back, and a fourth
// with a small bound on a record must stop at the first record beyond it (and no later).
// The separator found must be the one a plain reading of the records gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "fogli/csv/RecordCsv.h"

namespace {

using namespace quadrix::fogli;

void Verifica(bool condizione) {
    if (!condizione) std::abort();
}

struct Memoria {
    std::string_view testo;
    std::size_t pos = 0;
};

ssize_t LeggiMemoria(void* cookie, char* buf, std::size_t n) {
    auto* m = static_cast<Memoria*>(cookie);
    n = std::min(n, m->testo.size() - m->pos);
    std::copy_n(m->testo.data() + m->pos, n, buf);
    m->pos += n;
    return static_cast<ssize_t>(n);
}

struct Lettura {
    std::vector<std::vector<std::string>> righe;
    std::vector<std::string> grezzi;
    std::vector<std::size_t> lunghezze;  // of each record with its line end
    std::size_t linee = 0;
    LettoreCsv::Stato fine{};
    char separatore = 0;
    bool bom = false;
    std::string aperto;
};

Lettura Leggi(std::string_view testo, std::size_t blocco, char separatore, std::size_t massimo,
              std::size_t massimoRecord = kMassimoRecordCsv) {
    Memoria m{testo};
    std::FILE* f = fopencookie(&m, "r", {LeggiMemoria, nullptr, nullptr, nullptr});
    Verifica(f != nullptr);
    LettoreCsv lettore(f, separatore, blocco, massimoRecord);
    Lettura l;
    std::string dati;
    RecordCsv r;
    while ((l.fine = lettore.Prossimo(dati)) == LettoreCsv::Stato::Blocco) {
        Verifica(!dati.empty());
        ParserCsv parser(dati, lettore.Separatore());
        while (parser.Prossimo(r, massimo)) {
            Verifica(r.campi.size() <= massimo);
            std::vector<std::string> campi(r.campi.begin(), r.campi.end());
            if (r.eccede) {
                // The fields beyond the limit, read again, are the rest of the record.
                ParserCsv resto(r.eccedenza, lettore.Separatore());
                RecordCsv e;
                if (resto.Prossimo(e))
                    campi.insert(campi.end(), e.campi.begin(), e.campi.end());
                else
                    campi.emplace_back();  // one empty field
            }
            l.righe.push_back(std::move(campi));
            l.grezzi.emplace_back(r.grezzo);
            l.lunghezze.push_back(r.grezzo.size() + r.fineRiga.size());
        }
        Verifica(parser.Posizione() == dati.size());
        l.linee += parser.Righe();
    }
    l.separatore = lettore.Separatore();
    l.bom = lettore.Bom();
    if (l.fine == LettoreCsv::Stato::VirgoletteAperte) l.aperto = lettore.Aperto();
    std::fclose(f);
    return l;
}

// The separator as the reader is documented to take it, from the records read: the first
// `;`, `,` or tab outside quotes of the first record, among the first kRigheSeparatore that
// are not blank lines, that has one; `,` when none has. The records before it hold no
// separator, so they are the same records whatever the separator is.
char SeparatoreAtteso(const Lettura& l) {
    const auto cerca = [](std::string_view r) -> char {
        std::size_t i = 0;
        if (!r.empty() && r[0] == '"') {  // a quoted field, to its lone closing quote
            for (i = 1; i < r.size(); ++i) {
                if (r[i] != '"') continue;
                if (i + 1 < r.size() && r[i + 1] == '"') {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
        }
        for (; i < r.size(); ++i)
            if (r[i] == ';' || r[i] == ',' || r[i] == '\t') return r[i];
        return 0;
    };
    std::vector<std::string_view> record(l.grezzi.begin(), l.grezzi.end());
    if (l.fine == LettoreCsv::Stato::VirgoletteAperte) record.emplace_back(l.aperto);
    std::size_t contati = 0;
    for (std::string_view r : record) {
        if (r.empty()) continue;  // a blank line
        if (const char c = cerca(r)) return c;
        if (++contati == kRigheSeparatore) break;
    }
    return ',';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n == 0) return 0;
    const std::size_t piccolo = dati[0] % 17 + 1;
    const char separatore = (dati[0] & 0x80) ? ';' : 0;
    const std::string_view testo(reinterpret_cast<const char*>(dati + 1), n - 1);

    constexpr std::size_t kIntero = 1 << 16;  // more than -max_len
    const Lettura normale = Leggi(testo, kIntero, separatore, SIZE_MAX);
    const Lettura minuta = Leggi(testo, piccolo, separatore, SIZE_MAX);
    Verifica(normale.righe == minuta.righe);
    Verifica(normale.grezzi == minuta.grezzi);
    Verifica(normale.linee == minuta.linee);
    Verifica(normale.fine == minuta.fine);
    Verifica(normale.separatore == minuta.separatore);
    Verifica(normale.bom == minuta.bom);
    Verifica(normale.aperto == minuta.aperto);
    Verifica(normale.fine == LettoreCsv::Stato::Fine ||
             normale.fine == LettoreCsv::Stato::VirgoletteAperte);
    Verifica(normale.separatore == (separatore != 0 ? separatore : SeparatoreAtteso(normale)));

    // Fields apart up to a limit, the rest kept as written: the same records.
    const Lettura limitata = Leggi(testo, piccolo, separatore, 2);
    Verifica(limitata.righe == normale.righe);

    // A bound on a record: the records before the refusal are the normal ones, the
    // refused one is longer than the bound, and none longer than bound + block passes.
    const std::size_t massimoRecord = 8 + 3 * piccolo;
    const Lettura corta = Leggi(testo, piccolo, separatore, SIZE_MAX, massimoRecord);
    if (corta.fine == LettoreCsv::Stato::RecordTroppoLungo) {
        Verifica(corta.righe.size() <= normale.righe.size());
        Verifica(std::equal(corta.righe.begin(), corta.righe.end(), normale.righe.begin()));
        // The records held back while the separator is looked for go out before the
        // refusal too.
        const std::size_t k = corta.righe.size();
        if (k < normale.righe.size())
            Verifica(normale.lunghezze[k] > massimoRecord);
        else
            Verifica(normale.fine == LettoreCsv::Stato::VirgoletteAperte &&
                     normale.aperto.size() > massimoRecord);
    } else {
        Verifica(corta.fine == normale.fine);
        Verifica(corta.righe == normale.righe);
        for (std::size_t i = 0; i < normale.righe.size(); ++i)
            Verifica(normale.grezzi[i].size() <= massimoRecord + piccolo);
    }

    // The UTF-8 check gives the same answer whole and in pieces.
    quadrix::utf8::Validatore intero, aPezzi;
    intero.Aggiungi(testo);
    for (std::size_t i = 0; i < testo.size(); i += piccolo)
        aPezzi.Aggiungi(testo.substr(i, piccolo));
    Verifica(intero.Valido() == aPezzi.Valido());
    return 0;
}
