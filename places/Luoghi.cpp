// SPDX-License-Identifier: EUPL-1.2
#include "places/Luoghi.h"

#include <algorithm>

#include "base/Win1252.h"
#include "engine/Confronto.h"
#include "engine/Tabelle.h"
#include "places/DateLuoghi.h"
#include "places/Dettagli.h"

namespace quadrix {

namespace {

// The sex field keeps only "F" or "M".
std::string_view Sesso(std::string_view campo) {
    campo = Trim(campo);
    return campo == "M" || campo == "F" ? campo : std::string_view();
}

}  // namespace

EsitoCalcolo CalcolaCampi(std::string_view cognome, std::string_view nome, std::string_view sesso,
                          std::string_view data, std::string_view luogo, const Luoghi& luoghi,
                          int annoCorrente, NoteLuogo& note) {
    // The date is read before the place is looked up, because the look-up by name takes the birth
    // text and, only for a four-digit year, the year.
    const DataDaLeggere d = DataPerIlCalcolo(data, annoCorrente);
    // The notes are cleared first, so a NoteLuogo reused from an earlier row keeps none of its
    // warnings or refusal.
    note = {};
    luogo = Trim(luogo);
    // Without dates: the first place of a name in table order.
    const EsitoLuogo esito = luoghi.risolutore.Cerca(
        luogo, luoghi.date ? NascitaPerLuogo{d.testo, d.annoCompleto ? std::optional<int>(d.anno)
                                                                     : std::nullopt}
                           : NascitaPerLuogo{});
    // scelto stays null for a place not found or ambiguous; DatiAnagrafici then gets false and an
    // empty province and code.
    const Localita* scelto = esito.Trovato() ? &luoghi.tabella.Riga(esito.Luogo.Riga) : nullptr;
    // The trimmed text as written comes first, then the place it led to, as in "BOZEN: BOLZANO
    // (BZ)".
    if (scelto && esito.PerAltroNome)
        note.avviso.append(luogo).append(": ").append(NomeEProvincia(*scelto));
    if (scelto && esito.Luogo.NonInUsoAllaNascita) {
        // The separator goes in only when a warning is already there, so the text never begins
        // with "; ".
        if (!note.avviso.empty()) note.avviso.append("; ");
        note.avviso.append(DateLuoghi::TestoAvviso(Trim(scelto->Codice())));
    }
    // The refusal is kept for MessaggioCampi, since with no place chosen the computation itself
    // can only report a missing place.
    if (esito.Esito == EsitoLuogo::Stato::Ambiguo)
        note.ambiguo = TestoAmbiguo(luogo, luoghi.tabella, esito.Candidati);
    DatiAnagrafici dati{cognome,
                        nome,
                        Sesso(sesso),
                        scelto != nullptr,
                        scelto ? scelto->Provincia() : std::string_view(),
                        scelto ? scelto->Codice() : std::string_view(),
                        d.testo};
    EsitoCalcolo calcolo = CalcolaCodice(dati, d.anno);
    // Accepted, as the window accepts it, but in a list nearly always a slip of the keys.
    // Only a year of four digits is after today: two digits may stand for any century. The
    // date is read again only when its year is not before today's.
    const Data& oggi = luoghi.risolutore.Oggi();
    if (calcolo.Riuscito() && d.annoCompleto && d.anno >= oggi.Anno)
        if (const std::optional<Data> nascita = LeggiData(calcolo.DataTesto(), d.anno);
            nascita && GiornoPacchetto(*nascita) > GiornoPacchetto(oggi)) {
            if (!note.avviso.empty()) note.avviso.append("; ");
            note.avviso.append("data di nascita futura");
        }
    return calcolo;
}

std::string_view MessaggioCampi(const EsitoCalcolo& esito, const NoteLuogo& note) {
    // The returned view points into `note` or into the failure's message, so `note` must outlive
    // it; `esito` must be a failure, as Errore is dereferenced.
    if (esito.Errore == Fallimento::LuogoNonSelezionato && !note.ambiguo.empty())
        return note.ambiguo;
    return MessaggioFallimento(*esito.Errore);
}

std::string TestoCandidati(const TabellaLocalita& tabella, const std::vector<std::size_t>& righe) {
    std::string testo;
    for (std::size_t r : righe) {
        const Localita& l = tabella.Riga(r);
        const std::string nome = NomeEProvincia(l);
        if (!testo.empty()) testo.append(", ");
        testo.append(nome);
        // The check compares this row against every other candidate, so two "SAN MARTINO (TN)"
        // rows both get their codes and a single one gets none.
        const bool omonimo = std::any_of(righe.begin(), righe.end(), [&](std::size_t altra) {
            return altra != r && NomeEProvincia(tabella.Riga(altra)) == nome;
        });
        if (omonimo) testo.append(" ").append(Trim(l.Codice()));
    }
    return testo;
}

std::string TestoAmbiguo(std::string_view testo, const TabellaLocalita& tabella,
                         const std::vector<std::size_t>& candidati) {
    std::string messaggio(W("Luogo ambiguo: "));
    messaggio.append(Trim(testo)).append(W(". Può essere: "));
    messaggio.append(TestoCandidati(tabella, candidati));
    return messaggio;
}

}  // namespace quadrix
