// SPDX-License-Identifier: EUPL-1.2
#include "places/Verifica.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace quadrix {

namespace {

// Exactly four bytes: an ASCII capital A to Z, then three ASCII digits. "H501" passes; "h501",
// "H50" and "H5O1" fail. The comparisons are on bytes, so the locale plays no part.
bool CodiceBenFormato(std::string_view codice) {
    const auto cifra = [](char c) { return c >= '0' && c <= '9'; };
    return codice.size() == 4 && codice[0] >= 'A' && codice[0] <= 'Z' && cifra(codice[1]) &&
           cifra(codice[2]) && cifra(codice[3]);
}

// The history letters a place row may carry are blank for none, and O, V, A or P. VerificaTabelle
// later requires a destination code for O, V and A, and aggregation rows for P.
bool LetteraNota(char lettera) {
    return lettera == ' ' || lettera == 'O' || lettera == 'V' || lettera == 'A' || lettera == 'P';
}

// Messages count records from 1: index 0 gives "record 1: ".
std::string NumeroRecord(std::size_t riga) {
    return "record " + std::to_string(riga + 1) + ": ";
}

// What is wrong with one place record, as the place table or an aggregation row holds it.
template <typename R>
std::optional<std::string> DifettoLuogo(const R& luogo) {
    // A name whose first byte is blank counts as missing. A record cut short is completed with
    // blanks, so this is what such a record leaves behind.
    if (luogo.Nome().front() == ' ') return "nome mancante";
    if (!CodiceBenFormato(luogo.Codice())) return "codice del luogo non valido";
    if (!LetteraNota(luogo.TipoVariazione())) return "lettera di variazione sconosciuta";
    return std::nullopt;
}

// The five alias kinds; any other byte is an unknown kind.
bool TipoAliasNoto(char tipo) {
    namespace f = formato;
    return tipo == f::kAliasAltraLingua || tipo == f::kAliasNomeComune ||
           tipo == f::kAliasInglese || tipo == f::kAliasNomeItaliano || tipo == f::kAliasNomeIntero;
}

}  // namespace

// The checks run in a fixed order: the place rows, then the record counts of history and place
// table, then the aggregation rows, then the history codes. The first fault is returned. The last
// loop reads localita.Riga(i) for every history index, which is in range only because the count
// checks before it have made the two sizes equal.
std::optional<DifettoDati> VerificaTabelle(const TabellaLocalita& localita,
                                           const TabellaAggregazioni& aggregazioni,
                                           std::span<const Variazione> variazioni) {
    const auto difetto = [](FileDati file, std::string motivo) {
        return std::optional<DifettoDati>(DifettoDati{file, std::move(motivo)});
    };
    if (localita.Righe() == 0) return difetto(FileDati::Localita, "nessun luogo");
    // The keys are views into the place table's records, so they stay valid only while that table
    // lives.
    std::unordered_set<std::string_view> divisi;  // the P places, by their whole record
    for (std::size_t i = 0; i < localita.Righe(); ++i) {
        const Localita& l = localita.Riga(i);
        if (const auto d = DifettoLuogo(l))
            return difetto(FileDati::Localita, NumeroRecord(i) + *d);
        // Names must not decrease, compared byte by byte; equal neighbours pass.
        if (i > 0 && l.Nome() < localita.Riga(i - 1).Nome())
            return difetto(FileDati::Localita, NumeroRecord(i) + "nome fuori ordine");
        if (l.TipoVariazione() == 'P') divisi.insert(l.Chiave());
    }

    // One record per place row: the shorter file is the one cut short.
    if (variazioni.size() < localita.Righe())
        return difetto(FileDati::Variazioni, std::to_string(variazioni.size()) +
                                                 " record, la tabella dei luoghi ne ha " +
                                                 std::to_string(localita.Righe()));
    // When the history is longer, the place table is named as the file cut short. For example,
    // 7990 places against 8000 history records is a fault of Localita.
    if (variazioni.size() > localita.Righe())
        return difetto(FileDati::Localita, std::to_string(localita.Righe()) +
                                               " record, il file della storia ne ha " +
                                               std::to_string(variazioni.size()));

    // Each P place with at least one aggregation row counts once, however many rows it has,
    // because a set drops repeated keys.
    std::unordered_set<std::string_view> aggregati;
    for (std::size_t i = 0; i < aggregazioni.Righe(); ++i) {
        const Aggregazione& a = aggregazioni.Riga(i);
        if (const auto d = DifettoLuogo(a))
            return difetto(FileDati::Aggregazioni, NumeroRecord(i) + *d);
        // The aggregation row's key must equal, byte for byte, the key of a place row with letter
        // P.
        if (!divisi.contains(a.Chiave()))
            return difetto(FileDati::Aggregazioni,
                           NumeroRecord(i) + "luogo assente dalla tabella dei luoghi");
        if (!CodiceBenFormato(a.NuovoCodice()))
            return difetto(FileDati::Aggregazioni,
                           NumeroRecord(i) + "codice di destinazione non valido");
        if (i > 0 && a.Nome() < aggregazioni.Riga(i - 1).Nome())
            return difetto(FileDati::Aggregazioni, NumeroRecord(i) + "nome fuori ordine");
        aggregati.insert(a.Chiave());
    }
    // Every key put into aggregati was first found in divisi, so a difference in size means P
    // places without rows, and the subtraction cannot go below zero. For example, 12 P places of
    // which 10 have rows gives "2 luoghi divisi senza i loro record".
    if (aggregati.size() != divisi.size())
        return difetto(FileDati::Aggregazioni, std::to_string(divisi.size() - aggregati.size()) +
                                                   " luoghi divisi senza i loro record");

    // Both sizes are equal here, so each history record has its place row.
    for (std::size_t i = 0; i < variazioni.size(); ++i) {
        const char lettera = localita.Riga(i).TipoVariazione();
        // Only renamed, moved or merged places need a destination code in the history. Blank and P
        // rows are not checked here; P places are covered by their aggregation rows.
        if ((lettera == 'O' || lettera == 'V' || lettera == 'A') &&
            !CodiceBenFormato(variazioni[i].NuovoCodice()))
            return difetto(FileDati::Variazioni,
                           NumeroRecord(i) + "codice di destinazione non valido");
    }
    return std::nullopt;
}

// An empty table means the dates are simply unknown, and that is accepted. Otherwise every place
// row is checked through PeriodiDi, in row order.
std::optional<DifettoDati> VerificaValidita(const TabellaLocalita& localita,
                                            const TabellaValidita& validita) {
    if (validita.Vuota()) return std::nullopt;
    const auto difetto = [](std::string motivo) {
        return std::optional<DifettoDati>(DifettoDati{FileDati::Validita, std::move(motivo)});
    };
    // A known day must unpack to a calendar date that exists. The markers for an unknown start and
    // an open end are kept out of this test by InizioNoto and Aperto below.
    const auto giornoValido = [](std::uint32_t giorno) {
        return DataEsiste(DataDaPacchetto(giorno));
    };
    // Counts the periods that belong to rows inside the table. Any periods of the validity table
    // left over belong to rows past its end. For example, 10 periods in all with 8 on table rows
    // gives "2 periodi…".
    std::size_t coperti = 0;
    for (std::size_t riga = 0; riga < localita.Righe(); ++riga) {
        const std::span<const Periodo> periodi = validita.PeriodiDi(riga);
        if (periodi.empty())
            return difetto("nessun periodo per il luogo " + std::to_string(riga + 1));
        coperti += periodi.size();
        for (std::size_t k = 0; k < periodi.size(); ++k) {
            const Periodo& p = periodi[k];
            if ((p.InizioNoto() && !giornoValido(p.Dal)) || (!p.Aperto() && !giornoValido(p.Al)))
                return difetto("data non valida per il luogo " + std::to_string(riga + 1));
            // Both ends of a period are included, so a period starting on the very day the
            // previous one ended overlaps it by one day and is rejected. Packed days are compared
            // as plain numbers, as Contiene does.
            if (p.Dal > p.Al || (k > 0 && p.Dal <= periodi[k - 1].Al))
                return difetto("periodi fuori ordine per il luogo " + std::to_string(riga + 1));
        }
    }
    if (coperti != validita.Periodi())
        return difetto(std::to_string(validita.Periodi() - coperti) +
                       " periodi di luoghi che la tabella dei luoghi non ha");
    return std::nullopt;
}

// An empty alias table passes, since the loop has nothing to check. The tests on each record run
// in a fixed order: name, order, kind, code, row.
std::optional<DifettoDati> VerificaAlias(const TabellaLocalita& localita,
                                         const TabellaAlias& alias) {
    const auto difetto = [](std::size_t i, const char* motivo) {
        return std::optional<DifettoDati>(DifettoDati{FileDati::Alias, NumeroRecord(i) + motivo});
    };
    for (std::size_t i = 0; i < alias.Righe(); ++i) {
        const RecordAlias& a = alias.Riga(i);
        if (a.Nome().front() == ' ') return difetto(i, "nome mancante");
        if (i > 0 && a.Nome() < alias.Riga(i - 1).Nome()) return difetto(i, "nome fuori ordine");
        if (!TipoAliasNoto(a.Tipo())) return difetto(i, "tipo di alias sconosciuto");
        // An empty result from the code index means no place row has this code.
        if (RigheDelCodice(localita, a.Codice()).empty())
            return difetto(i, "codice assente dalla tabella dei luoghi");
        // Every kind other than the whole name must carry the kAliasOgniRiga marker instead of a
        // row. A whole name must point inside the table, which is tested first so Riga is never
        // called out of range, at a row whose code equals the alias's code.
        if (a.Tipo() != formato::kAliasNomeIntero) {
            if (a.Riga() != formato::kAliasOgniRiga)
                return difetto(i, "riga di un luogo per un alias di ogni riga del codice");
        } else if (a.Riga() >= localita.Righe() || localita.Riga(a.Riga()).Codice() != a.Codice()) {
            return difetto(i, "nome intero di una riga che non ha il suo codice");
        }
    }
    return std::nullopt;
}

}  // namespace quadrix
