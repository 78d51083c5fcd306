// SPDX-License-Identifier: EUPL-1.2
#include "places/DateLuoghi.h"

#include "base/Calendario.h"
#include "base/Win1252.h"
#include "places/Dettagli.h"

namespace quadrix {

namespace {

// Formats a period's day for RighePeriodi, by handing it to TestoData.
std::string DataLunga(const Data& d) {
    return TestoData(d);
}

}  // namespace

std::string DateLuoghi::TestoAvviso(std::string_view codice) {
    return "il codice " + std::string(codice) + " non era in uso alla data di nascita";
}

NotaNascita DateLuoghi::Nota(const EsitoDecodifica& esito) const {
    // The decoded place's row is passed only when the decoding found a place. The day comes from
    // the resolver, so the note uses the same day bound as name resolution.
    return NotaPerNascita(
        m_localita, m_validita, esito.CodiceLuogo.view(),
        esito.Luogo ? std::optional<std::size_t>(esito.Luogo->Riga) : std::nullopt,
        esito.DataTesto(), m_risolutore.Oggi());
}

std::vector<std::string> DateLuoghi::RigheControllo(const EsitoDecodifica& esito) const {
    std::vector<std::string> righe;
    const NotaNascita nota = Nota(esito);
    // The place line needs the row the note found in force at birth. A code not in use adds the
    // warning line, so a result may have zero, one or two lines.
    if (nota.RigaAllaNascita)
        righe.push_back("luogo alla nascita: " +
                        NomeEProvincia(m_localita.Riga(*nota.RigaAllaNascita)));
    if (nota.NonInUso) righe.push_back("avviso: " + TestoAvviso(nota.Codice));
    return righe;
}

std::array<std::string, 3> DateLuoghi::ColonneControllo(const NotaNascita& nota) const {
    std::array<std::string, 3> colonne;
    if (nota.RigaAllaNascita) {
        const Localita& l = m_localita.Riga(*nota.RigaAllaNascita);
        colonne[0] = Trim(l.Nome());
        colonne[1] = Trim(l.Provincia());
    }
    if (nota.NonInUso) colonne[2] = TestoAvviso(nota.Codice);
    return colonne;
}

std::vector<std::string> DateLuoghi::RighePeriodi(std::size_t riga) const {
    std::vector<std::string> righe;
    // One line per period. A known start gives " dal", and a closed end then adds " al". No start
    // with a closed end gives "fino al". A period with neither start nor end gives no line.
    for (const Periodo& p : m_validita.PeriodiDi(riga)) {
        std::string testo = "  in uso:";
        if (p.InizioNoto())
            testo += " dal " + DataLunga(DataDaPacchetto(p.Dal));
        else if (p.Aperto())
            continue;  // no date at all
        // The end wording depends on whether a start was written: " al " after " dal X", otherwise
        // " fino al ".
        if (!p.Aperto())
            testo += (p.InizioNoto() ? " al " : " fino al ") + DataLunga(DataDaPacchetto(p.Al));
        righe.push_back(testo);
    }
    return righe;
}

}  // namespace quadrix
