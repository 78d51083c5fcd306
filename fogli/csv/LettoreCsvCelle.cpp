// SPDX-License-Identifier: EUPL-1.2
#include "fogli/csv/LettoreCsvCelle.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/ErroriSistema.h"
#include "base/Win1252.h"
#include "fogli/Apertura.h"

namespace quadrix::fogli {

struct LettoreCsvCelle::Stato {
    // `file` is declared before `lettore`, so it is moved in before the reader takes its pointer.
    Stato(FileIngresso f, char separatore) : file(std::move(f)), lettore(file.get(), separatore) {}

    FileIngresso file;
    LettoreCsv lettore;
    std::string nome;
    std::string blocco;
    // The records' fields can be views into `blocco`, so the parser is reset before the next block
    // replaces it.
    std::optional<ParserCsv> parser;
    RecordCsv record;
    std::string testo;
    std::string fineRiga;  // of the record read last
    bool utf8 = true;
    bool fine = false;
    std::size_t righe = 0;     // lines of the blocks before the one at hand
    std::uint64_t letti = 0;   // bytes of the blocks before the one at hand
    std::uint64_t totale = 0;  // the file's size, 0 when not known

    // The next block; false at the end. Raises the reading's failure.
    bool Blocco() {
        // The finished block's lines and bytes are added to the totals first, so errors name line
        // righe+1 of the whole file and Letti() keeps growing.
        if (parser) {
            righe += parser->Righe();
            letti += blocco.size();
            parser.reset();
        }
        // Once the end was seen, the reader is not asked again.
        if (fine) return false;
        const LettoreCsv::Stato s = lettore.Prossimo(blocco);
        switch (s) {
            case LettoreCsv::Stato::Blocco:
                parser.emplace(blocco, lettore.Separatore());
                return true;
            case LettoreCsv::Stato::Fine:
                fine = true;
                return false;
            case LettoreCsv::Stato::ErroreLettura:
                throw ErroreFoglio(nome +
                                   ": Errore di lettura: " + TestoErrore(lettore.ErroreSistema()));
            case LettoreCsv::Stato::VirgoletteAperte:
                throw ErroreFoglio("Errore nel CSV alla riga " + std::to_string(righe + 1) +
                                   ": virgolette aperte e mai chiuse");
            case LettoreCsv::Stato::RecordTroppoLungo:
                throw ErroreFoglio("Errore nel CSV alla riga " + std::to_string(righe + 1) +
                                   ": record più lungo di 1 MiB; la lettura si ferma qui");
        }
        // Reached only for a state outside those listed.
        return false;
    }
};

LettoreCsvCelle::LettoreCsvCelle(const std::filesystem::path& percorso, char separatore,
                                 Codifica codifica) {
    struct stat st {};
    FileIngresso f = ApriIngresso(percorso, st);
    // The raw pointer stays valid after the move, since Stato owns the file for the reader's whole
    // life.
    std::FILE* file = f.get();
    m_stato = std::make_unique<Stato>(std::move(f), separatore);
    m_stato->nome = percorso.string();
    // A size is known only for a regular file; a pipe or device gives 0.
    m_stato->totale = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    // The first block is read here so that the byte-order mark and the first block are at hand for
    // choosing the encoding.
    const bool blocco = m_stato->Blocco();
    // Automatic: a byte-order mark means UTF-8; otherwise InUtf8 checks a regular file whole from
    // offset 0, and any other input by its first block only.
    m_stato->utf8 = codifica == Codifica::Automatica
                        ? m_stato->lettore.Bom() ||
                              InUtf8(file, 0, blocco ? m_stato->blocco : std::string_view())
                        : codifica == Codifica::Utf8;
    // The mark's three bytes were taken out of the buffer, so no block counts them; they are added
    // here for the progress.
    if (m_stato->lettore.Bom()) m_stato->letti = 3;
}

LettoreCsvCelle::~LettoreCsvCelle() = default;

bool LettoreCsvCelle::Prossima(RigaCelle& riga) {
    Stato& s = *m_stato;
    // Moves to the next block whenever there is no parser or the current one has no record left.
    while (!s.parser || !s.parser->Prossimo(s.record))
        if (!s.Blocco()) return false;
    // Copied because the record's views die with its block.
    s.fineRiga.assign(s.record.fineRiga);
    // A blank line gives the parser one empty field; it is made a row of no cells.
    riga.resize(s.record.grezzo.empty() ? 0 : s.record.campi.size());
    for (std::size_t i = 0; i < riga.size(); ++i) {
        const std::string_view campo = s.record.campi[i];
        Cella& c = riga[i];
        // Cells of `riga` are reused across calls, so every field is reset.
        c.tipo = campo.empty() ? TipoCella::Vuota : TipoCella::Testo;
        c.numero = 0;
        c.data = {};
        // An ASCII field reads the same in both encodings and is copied without conversion.
        if (s.utf8 || SoloAscii(campo)) {
            c.testo.assign(campo);
        } else {
            c.testo.clear();
            AccodaWin1252InUtf8(campo, c.testo);
        }
    }
    return true;
}

std::uint64_t LettoreCsvCelle::Letti() const {
    // Bytes of the finished blocks plus the parser's position in the current one.
    return m_stato->letti + (m_stato->parser ? m_stato->parser->Posizione() : 0);
}

std::uint64_t LettoreCsvCelle::Totale() const {
    return m_stato->totale;
}

char LettoreCsvCelle::Separatore() const {
    return m_stato->lettore.Separatore();
}

bool LettoreCsvCelle::Utf8() const {
    return m_stato->utf8;
}

bool LettoreCsvCelle::Bom() const {
    return m_stato->lettore.Bom();
}

std::string_view LettoreCsvCelle::FineRiga() const {
    return m_stato->fineRiga;
}

}  // namespace quadrix::fogli
