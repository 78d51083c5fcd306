// SPDX-License-Identifier: EUPL-1.2
#include "cli/Comandi.h"

#include <string>

#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "engine/Decodifica.h"
#include "engine/PartitaIva.h"
#include "places/DateLuoghi.h"

namespace quadrix::cli {

using quadrix::CalcolaCampi;

// Every line of the commands passes through here. The Windows-1252 text is converted to UTF-8, and
// a newline is added after it.
void ScriviRiga(std::FILE* f, std::string_view win1252) {
    const std::string utf8 = Win1252InUtf8(win1252);
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fputc('\n', f);
}

// Returns kEsitoNo with one message on `err` when the computation fails. On success the code goes
// to `out` first, and the warnings go to `err` after it: one each for an altered surname or name,
// then the place note.
int Calcola(const std::string (&a)[5], const Luoghi& luoghi, int annoCorrente, Uscite io) {
    std::string cognome = TestoCampo(a[0]), nome = TestoCampo(a[1]);
    const bool cognomeCambiato = SegniComeNelCampo(cognome);
    const bool nomeCambiato = SegniComeNelCampo(nome);
    const std::string sesso = TestoCampo(a[2]);
    const std::string data = TestoCampo(a[3]), luogo = TestoCampo(a[4]);
    NoteLuogo note;
    const EsitoCalcolo e =
        CalcolaCampi(cognome, nome, sesso, data, luogo, luoghi, annoCorrente, note);
    if (!e.Riuscito()) {
        ScriviRiga(io.err, MessaggioCampi(e, note));
        return kEsitoNo;
    }
    ScriviRiga(io.out, e.CodiceTesto());
    if (cognomeCambiato) ScriviRiga(io.err, "avviso: " + AvvisoSegni("cognome", Trim(cognome)));
    if (nomeCambiato) ScriviRiga(io.err, "avviso: " + AvvisoSegni("nome", Trim(nome)));
    if (!note.avviso.empty()) ScriviRiga(io.err, "avviso: " + note.avviso);
    return kEsitoOk;
}

// The numeric test runs first, so an 11-digit text is judged only as a VAT number and never
// reaches the format check below.
int Controlla(std::string_view testo, const Luoghi& luoghi, int annoCorrente, Uscite io) {
    // Eleven digits: the codice fiscale of a company or a body, checked as a VAT number.
    if (const std::string numerico(SenzaSpaziAttorno(TestoCampo(testo)));
        CodiceFiscaleNumerico(numerico)) {
        const bool corretto = ControllaPIVA(numerico);
        ScriviRiga(io.out, corretto ? "valido" : "non valido");
        ScriviRiga(io.out, "codice fiscale numerico");
        return corretto ? kEsitoOk : kEsitoNo;
    }
    const std::string codice = CampoCodice(testo);
    // A text that is not shaped like a code is refused here with kEsitoFormato, before any
    // decoding.
    if (const auto rifiuto = ControllaFormatoCodice(codice)) {
        ScriviRiga(io.err, rifiuto->Messaggio);
        return kEsitoFormato;
    }
    // Decoding still runs on an invalid code. The fields it managed to read (sex, date, place) are
    // printed after "non valido".
    const EsitoDecodifica e = DecodificaCodice(Trim(codice), luoghi.tabella, annoCorrente);
    ScriviRiga(io.out, e.Valido ? "valido" : "non valido");
    if (e.Sesso) ScriviRiga(io.out, std::string("sesso: ") + e.Sesso);
    if (e.Data) ScriviRiga(io.out, "data di nascita: " + std::string(e.DataTesto()));
    if (e.Luogo)
        ScriviRiga(io.out, "luogo di nascita: " + std::string(e.Luogo->Nome) + " (" +
                               std::string(e.Luogo->Provincia) + ")");
    // The period lines appear only when place dates are available.
    if (luoghi.date)
        for (const std::string& riga : luoghi.date->RigheControllo(e)) ScriviRiga(io.out, riga);
    ScriviRapporto(e, [&](std::string_view riga) { ScriviRiga(io.out, riga); });
    return e.Valido ? kEsitoOk : kEsitoNo;
}

// The exit status follows only the check of the number. Any warnings about how the number was
// written go to `err` and do not change it.
int Piva(std::string_view numero, Uscite io) {
    const PartitaIvaLetta letta = LeggiPartitaIva(TestoCampo(numero));
    const EsitoPIVA esito = VerificaPartitaIva(letta.numero);
    ScriviRiga(io.out, MessaggioPIVA(esito));
    if (const std::string avvisi = AvvisiPartitaIva(letta); !avvisi.empty())
        ScriviRiga(io.err, "avviso: " + avvisi);
    return esito == EsitoPIVA::Corretta ? kEsitoOk : kEsitoNo;
}

}  // namespace quadrix::cli
