// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/LavoroRiga.h"

#include <algorithm>
#include <cstring>

#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "engine/Campi.h"
#include "engine/PartitaIva.h"
#include "engine/Tabelle.h"
#include "fogli/csv/RecordCsv.h"
#include "places/Corrispondenza.h"
#include "places/DateLuoghi.h"

namespace quadrix::elenchi {

using fogli::UscitaCsv;

namespace {

// A surname or name read as the computation takes it (SegniComeNelCampo), in `spazio` when
// anything changed; `cambiato` tells whether it did.
inline std::string_view ConApostrofi(std::string_view testo, std::string& spazio,
                                     bool* cambiato = nullptr) {
    if (cambiato) *cambiato = false;
    if (std::none_of(testo.begin(), testo.end(), [](char c) { return SegnoComeNelCampo(c) != c; }))
        return testo;
    spazio.assign(testo);
    const bool diverso = SegniComeNelCampo(spazio);
    if (cambiato) *cambiato = diverso;
    return spazio;
}

// A codice fiscale of eleven digits, and the error of its check digit.
constexpr std::string_view kCodiceNumerico = "codice fiscale numerico";
constexpr std::string_view kNumericoNonCorretto =
    "Codice fiscale numerico non corretto: la cifra di controllo non torna.";

// The note of a VAT number that came as a number and was given back its leading zeros.
constexpr std::string_view kAvvisoZeri =
    "il numero aveva perso gli zeri iniziali: completato a 11 cifre";

}  // namespace

// The Windows-1252 capitals of an input field. A field read as UTF-8 that is not (a byte
// sequence UTF-8 does not have) sets `nonValido`; plain ASCII never gets that far.
template <class Uscita>
std::string_view LavoroRiga<Uscita>::Conversione::operator()(std::string_view campo, bool utf8,
                                                             bool& nonValido) {
    m_testo.resize(campo.size());  // UTF-8 never takes fewer bytes than Windows-1252
    char* o = m_testo.data();
    for (std::size_t i = 0; i < campo.size();) {
        const auto c = static_cast<unsigned char>(campo[i]);
        if (c < 0x80 || !utf8) {
            *o++ = win1252::kMaiuscole[c];
            ++i;
            continue;
        }
        // As Utf8InWin1252: a character the code page lacks becomes '?'.
        const std::size_t da = i;
        const char32_t cp = win1252::LeggiUtf8(campo, i);
        if (cp == 0xFFFD && campo.substr(da, i - da) != "\xEF\xBF\xBD") nonValido = true;
        const int b = win1252::Byte(cp);
        *o++ = b < 0 ? '?' : win1252::kMaiuscole[static_cast<unsigned char>(b)];
    }
    m_testo.resize(static_cast<std::size_t>(o - m_testo.data()));
    return m_testo;
}

template <class Uscita>
LavoroRiga<Uscita>::LavoroRiga(const CompitoRiga& compito) : m_compito(compito) {
    if (m_compito.corrispondenza && m_compito.luoghi->date == nullptr)
        m_compito.corrispondenza = false;
}

template <class Uscita>
std::string_view LavoroRiga<Uscita>::Scritto(std::string_view testo) {
    if (!m_compito.utf8 || SoloAscii(testo)) return testo;
    m_testoUscita.clear();
    AccodaWin1252InUtf8(testo, m_testoUscita);
    return m_testoUscita;
}

template <class Uscita>
EsitoRiga LavoroRiga<Uscita>::NonValida(Uscita& u) {
    static constexpr auto kMessaggio =
        W("La riga non è in UTF-8: per un file in Windows-1252 usare --codifica windows-1252");
    const std::string_view m = Scritto(kMessaggio.view());
    switch (m_compito.tipo) {
        case TipoBatch::Calcola:
            u.Vuoti(1);
            u.Campo(m);
            u.Vuoti(1);
            break;
        case TipoBatch::Controlla:
            u.CampoSemplice("0");
            u.Vuoti(5);
            u.Campo(m);
            u.Vuoti(m_compito.corrispondenza ? 4 : 3);
            break;
        case TipoBatch::Piva:
            u.CampoSemplice("0");
            u.Campo(m);
            u.Vuoti(1);
            break;
    }
    return {ClasseRiga::NonValida};
}

template <class Uscita>
EsitoRiga LavoroRiga<Uscita>::Calcola(Uscita& u) {
    bool cognomeCambiato = false, nomeCambiato = false;
    const std::string_view cognome = ConApostrofi(Testo(0), m_cognome, &cognomeCambiato);
    const std::string_view nome = ConApostrofi(Testo(1), m_nome, &nomeCambiato);
    const EsitoCalcolo e = CalcolaCampi(cognome, nome, Testo(2), Testo(3), Testo(4),
                                        *m_compito.luoghi, m_compito.annoCorrente, m_note);
    if (e.Riuscito()) {
        // The fields read otherwise than written come first among the warnings.
        std::string segni;
        if (cognomeCambiato) segni = AvvisoSegni("cognome", Trim(cognome));
        if (nomeCambiato)
            segni.append(segni.empty() ? "" : "; ").append(AvvisoSegni("nome", Trim(nome)));
        if (!segni.empty())
            m_note.avviso = m_note.avviso.empty() ? segni : segni + "; " + m_note.avviso;
        u.CampoSemplice(e.CodiceTesto());
        u.CampoSemplice("");
        u.Campo(Scritto(m_note.avviso));
        return {m_note.avviso.empty() ? ClasseRiga::Buona : ClasseRiga::ConAvvisi};
    }
    u.CampoSemplice("");
    u.Campo(Scritto(PrimaRiga(MessaggioCampi(e, m_note))));
    u.Vuoti(1);
    return {ClasseRiga::NonValida};
}

template <class Uscita>
inline bool LavoroRiga<Uscita>::ColonneNascita(const EsitoDecodifica& e, std::string_view avviso,
                                               Uscita& u) {
    const DateLuoghi* date = m_compito.luoghi->date;
    const NotaNascita nota = date != nullptr ? date->Nota(e) : NotaNascita{};
    if (nota.Vuota()) {
        if (avviso.empty()) {
            u.Vuoti(3);
            return false;
        }
        u.Vuoti(2);
        u.Campo(Scritto(avviso));
        return true;
    }
    std::array<std::string, 3> colonne = date->ColonneControllo(nota);
    // The correspondence's warning says when the code was in use: it stands for the
    // check's "not in use" when there is one.
    if (!avviso.empty())
        colonne[2] = nota.NonInUso ? std::string(avviso) : colonne[2] + "; " + std::string(avviso);
    for (const std::string& colonna : colonne) u.Campo(Scritto(colonna));
    return true;
}

template <class Uscita>
EsitoRiga LavoroRiga<Uscita>::Controlla(Uscita& u) {
    // Eleven digits are the codice fiscale of a company or a body: a VAT number's check.
    if (const std::string_view numerico = SenzaSpaziAttorno(Testo(0));
        CodiceFiscaleNumerico(numerico)) {
        const bool corretto = ControllaPIVA(numerico);
        u.CampoSemplice(corretto ? "1" : "0");
        u.Vuoti(5);
        if (corretto)
            u.Vuoti(1);
        else
            u.CampoSemplice(kNumericoNonCorretto);
        u.Vuoti(2);
        u.CampoSemplice(kCodiceNumerico);
        if (m_compito.corrispondenza) u.Vuoti(1);
        return {corretto ? ClasseRiga::ConAvvisi : ClasseRiga::NonValida};
    }
    std::array<char, kLunghezzaCodice> spazio{};
    const std::string_view codice = SenzaSeparatori(Testo(0), spazio);
    if (const auto rifiuto = ControllaFormatoCodice(codice)) {
        u.CampoSemplice("0");
        u.Vuoti(5);
        u.Campo(Scritto(InUnaRiga(rifiuto->Messaggio)));
        u.Vuoti(m_compito.corrispondenza ? 4 : 3);
        return {ClasseRiga::NonValida};
    }
    const EsitoDecodifica e =
        DecodificaCodice(Trim(codice), m_compito.luoghi->tabella, m_compito.annoCorrente);
    std::string verdetto, rifiuto, avviso;
    // A row whose person cells are all empty is a plain check of its code.
    const bool persona = m_compito.corrispondenza && PersonaPresente();
    if (persona) Corrispondenza(Trim(codice), verdetto, rifiuto, avviso);
    u.CampoSemplice(e.Valido ? "1" : "0");
    u.CampoSemplice(e.Sesso == 'M' ? "M" : e.Sesso == 'F' ? "F" : "");
    u.CampoSemplice(e.DataTesto());
    u.CampoSemplice(e.CodiceLuogo.view());  // capitals and digits: the format check passed
    if (e.Luogo) {
        const LuogoTrovato& luogo = *e.Luogo;
        // Read from the table row the look-up just touched; most names need neither
        // conversion nor quotes, which is remembered per row in a byte.
        if (luogo.Riga >= m_luoghiSemplici.size()) m_luoghiSemplici.resize(luogo.Riga + 1);
        std::uint8_t& semplice = m_luoghiSemplici[luogo.Riga];
        if (semplice == kDaVedere)
            semplice = SoloAscii(luogo.Nome) && !u.VuoleVirgolette(luogo.Nome) &&
                               SoloAscii(luogo.Provincia) && !u.VuoleVirgolette(luogo.Provincia)
                           ? kSemplice
                           : kDaConvertire;
        if (semplice == kSemplice) {
            u.CampoSemplice(luogo.Nome);
            u.CampoSemplice(luogo.Provincia);
        } else {
            u.Campo(Scritto(luogo.Nome));
            u.Campo(Scritto(luogo.Provincia));
        }
    } else
        u.Vuoti(2);
    if (e.Valido && rifiuto.empty()) {
        u.CampoSemplice("");
    } else if (rifiuto.empty()) {
        u.Campo(Scritto(InUnaRiga(e)));
    } else {
        std::string errori = e.Valido ? std::string() : InUnaRiga(e) + " | ";
        errori += rifiuto;
        u.Campo(Scritto(errori));
    }
    const bool nota = ColonneNascita(e, avviso, u);
    ClasseRiga classe = !e.Valido ? ClasseRiga::NonValida
                        : nota    ? ClasseRiga::ConAvvisi
                                  : ClasseRiga::Buona;
    if (m_compito.corrispondenza) {
        u.Campo(Scritto(verdetto));
        // An invalid code is told as such, whatever its person data.
        if (e.Valido) {
            if (!rifiuto.empty())
                classe = ClasseRiga::DatiRifiutati;
            else if (verdetto.starts_with("no"))
                classe = ClasseRiga::NonCorrispondente;
            else if (!persona && classe == ClasseRiga::Buona)
                classe = ClasseRiga::SenzaDati;
        }
    }
    return {classe};
}

template <class Uscita>
bool LavoroRiga<Uscita>::PersonaPresente() const {
    for (std::size_t k = 1; k <= 5; ++k)
        if (!Trim(Testo(k)).empty()) return true;
    return false;
}

template <class Uscita>
void LavoroRiga<Uscita>::Corrispondenza(std::string_view codice, std::string& verdetto,
                                        std::string& rifiuto, std::string& avviso) {
    const DateLuoghi& date = *m_compito.luoghi->date;
    const PersonaDaConfrontare persona{ConApostrofi(Testo(1), m_cognome),
                                       ConApostrofi(Testo(2), m_nome), Testo(3), Testo(4),
                                       Testo(5)};
    EsitoCorrispondenza esito =
        quadrix::Corrispondenza(codice, persona, date, m_compito.annoCorrente);
    if (esito.Rifiuto) {
        rifiuto = InUnaRiga(*esito.Rifiuto);
    } else {
        verdetto = std::move(esito.Verdetto);
        avviso = std::move(esito.Avviso);
    }
}

template <class Uscita>
EsitoRiga LavoroRiga<Uscita>::Piva(Uscita& u) {
    const PartitaIvaLetta letta = LeggiPartitaIva(Testo(0));
    std::string_view numero = letta.numero;
    // A number cell shows no leading zeros: 743110157 was 00743110157.
    const bool completato =
        m_daNumero && !numero.empty() && numero.size() < 11 &&
        std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (completato) {
        m_piva.assign(11 - numero.size(), '0');
        m_piva += numero;
        numero = m_piva;
    }
    const EsitoPIVA esito = VerificaPartitaIva(numero);
    const bool corretta = esito == EsitoPIVA::Corretta;
    u.CampoSemplice(corretta ? "1" : "0");
    u.Campo(Scritto(MessaggioPIVA(esito)));
    std::string avvisi(completato ? kAvvisoZeri : std::string_view());
    if (const std::string altri = AvvisiPartitaIva({std::string(numero), letta.prefissoIt});
        !altri.empty())
        avvisi.append(avvisi.empty() ? "" : "; ").append(altri);
    if (avvisi.empty())
        u.Vuoti(1);
    else
        u.Campo(Scritto(avvisi));
    return {!corretta         ? ClasseRiga::NonValida
            : !avvisi.empty() ? ClasseRiga::ConAvvisi
                              : ClasseRiga::Buona};
}

template class LavoroRiga<UscitaCsv>;
template class LavoroRiga<RaccoltaCampi>;

}  // namespace quadrix::elenchi
