// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/RigheCompatte.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Calendario.h"

namespace quadrix::elenchi {

using fogli::Cella;

using fogli::TipoCella;

namespace {

// The kinds whose cell carries a double in `numero`. For these, Aggiungi stores the value's 8
// bytes after the text, so Testo and CellaIngresso must test the same set of kinds to find where
// the text ends.
bool ConValore(TipoCella tipo) {
    return tipo == TipoCella::Numero || tipo == TipoCella::Data || tipo == TipoCella::DataOra ||
           tipo == TipoCella::Ora || tipo == TipoCella::Booleano;
}

}  // namespace

// Every row is dropped, since the layout of `fini` and `tipi` depends on the shape; views handed
// out before this point no longer refer to live text.
void RigheCompatte::ImpostaColonne(std::size_t ingresso, std::size_t aggiunte) {
    m_ingresso = ingresso;
    m_aggiunte = aggiunte;
    m_blocchi.clear();
    m_stati.clear();
    m_numeri.clear();
}

void RigheCompatte::Aggiungi(const RigaRisultato& r) {
    // A new lot starts at row 0, 4096, 8192 and so on. Reserving the lot's full `fini` and `tipi`
    // up front avoids regrowing them within the lot.
    if (m_stati.size() % kRighePerBlocco == 0) {
        m_blocchi.emplace_back();
        Blocco& b = m_blocchi.back();
        b.fini.reserve(kRighePerBlocco * (m_ingresso + m_aggiunte));
        b.tipi.reserve(kRighePerBlocco * m_ingresso);
    }
    Blocco& b = m_blocchi.back();
    for (std::size_t c = 0; c < m_ingresso; ++c) {
        static const Cella kVuota;
        const Cella& cella = c < r.ingresso.size() ? r.ingresso[c] : kVuota;
        b.testi += cella.testo;
        if (ConValore(cella.tipo)) {
            char byte[sizeof(double)];
            std::memcpy(byte, &cella.numero, sizeof byte);
            b.testi.append(byte, sizeof byte);
        }
        // Ends are offsets into this lot's own arena, kept in 32 bits.
        b.fini.push_back(static_cast<std::uint32_t>(b.testi.size()));
        b.tipi.push_back(cella.tipo);
    }
    for (std::size_t c = 0; c < m_aggiunte; ++c) {
        // An added column the row lacks still gets an end, equal to the previous one, so it reads
        // back as empty.
        if (c < r.aggiunte.size()) b.testi += r.aggiunte[c];
        b.fini.push_back(static_cast<std::uint32_t>(b.testi.size()));
    }
    m_stati.push_back(r.stato);
    m_numeri.push_back(static_cast<std::uint32_t>(r.numero));
}

std::string_view RigheCompatte::Testo(std::size_t riga, std::size_t colonna) const {
    const Blocco& b = m_blocchi[riga / kRighePerBlocco];
    // The cell's index within its lot. For example, with 3 input and 2 added columns, row 4097
    // column 1 is in lot 1 at index 1×5+1 = 6.
    const std::size_t cella = (riga % kRighePerBlocco) * Colonne() + colonna;
    const std::uint32_t inizio = cella == 0 ? 0 : b.fini[cella - 1];
    std::size_t lunghezza = b.fini[cella] - inizio;
    // Only input columns have a kind. For value kinds the trailing 8 bytes are cut off, so the
    // view holds just the text.
    if (colonna < m_ingresso && ConValore(Tipo(riga, colonna))) lunghezza -= sizeof(double);
    return std::string_view(b.testi).substr(inizio, lunghezza);
}

TipoCella RigheCompatte::Tipo(std::size_t riga, std::size_t colonna) const {
    const Blocco& b = m_blocchi[riga / kRighePerBlocco];
    // `tipi` holds input columns only, so its row stride is m_ingresso rather than Colonne().
    return b.tipi[(riga % kRighePerBlocco) * m_ingresso + colonna];
}

Cella RigheCompatte::CellaIngresso(std::size_t riga, std::size_t colonna) const {
    Cella c;
    c.tipo = Tipo(riga, colonna);
    const std::string_view testo = Testo(riga, colonna);
    c.testo = testo;
    // The value's 8 bytes lie just past the end of the text view, in the same arena, so reading
    // from testo.size() onward stays inside the cell.
    if (ConValore(c.tipo)) std::memcpy(&c.numero, testo.data() + testo.size(), sizeof(double));
    // The day of a date cell as the readers make one (CellaData): its serial, which is kept
    // with the text "GG/MM/AAAA".
    if ((c.tipo == TipoCella::Data || c.tipo == TipoCella::DataOra) &&
        testo.size() >= kLunghezzaTestoData)
        c.data = DataDaGiorni(static_cast<std::int64_t>(std::floor(c.numero)));
    return c;
}

}  // namespace quadrix::elenchi
