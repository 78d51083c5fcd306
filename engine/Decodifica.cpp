// SPDX-License-Identifier: EUPL-1.2
#include "engine/Decodifica.h"

#include "base/Calendario.h"
#include "engine/Calcolo.h"
#include "engine/Messaggi.h"
#include "engine/Tabelle.h"

namespace quadrix {

namespace {

constexpr std::array<std::size_t, 7> kPosizioniCifre = {6, 7, 9, 10, 12, 13, 14};  // 0-based

// The digit that each character stands for in a digit position: L M N P Q R S T U V
// are 0-9, every other character stands for itself.
constexpr std::array<char, 256> TabellaSostituzioni() {
    std::array<char, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>(i);
    constexpr std::string_view kLettere = "LMNPQRSTUV";
    for (std::size_t i = 0; i < kLettere.size(); ++i)
        t[static_cast<unsigned char>(kLettere[i])] = static_cast<char>('0' + i);
    return t;
}
constexpr std::array<char, 256> kSostituzioni = TabellaSostituzioni();

// The classes of a code's characters, as bits: a letter A-Z, a digit, and a letter that
// stands for a digit. Per position, the classes it takes.
constexpr std::uint8_t kClasseLettera = 1, kClasseCifra = 2, kClasseSostituzione = 4;
constexpr std::array<std::uint8_t, 256> TabellaClassi() {
    std::array<std::uint8_t, 256> t{};
    for (char c = 'A'; c <= 'Z'; ++c) t[static_cast<unsigned char>(c)] = kClasseLettera;
    for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] = kClasseCifra;
    for (char c : std::string_view("LMNPQRSTUV"))
        t[static_cast<unsigned char>(c)] |= kClasseSostituzione;
    return t;
}
constexpr std::array<std::uint8_t, 256> kClassi = TabellaClassi();
constexpr std::array<std::uint8_t, kLunghezzaCodice> TabellaPosizioni() {
    std::array<std::uint8_t, kLunghezzaCodice> t{};
    t.fill(kClasseLettera);
    for (std::size_t p : kPosizioniCifre) t[p] = kClasseCifra | kClasseSostituzione;
    return t;
}
constexpr std::array<std::uint8_t, kLunghezzaCodice> kPosizioni = TabellaPosizioni();

// The two year characters as the date check reads them: two digits, or one digit
// with a blank before or after it.
std::optional<int> NumeroAnno(char a, char b) {
    if (Cifra(a) && Cifra(b)) return (a - '0') * 10 + (b - '0');
    if (a == ' ' && Cifra(b)) return b - '0';
    if (Cifra(a) && b == ' ') return a - '0';
    return std::nullopt;
}

// Reads the day characters as a number of one or two digits around blanks.
std::optional<int> NumeroGiorno(std::string_view s) {
    s = Trim(s);
    if (s.empty() || s.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!Cifra(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string Puntini(std::string_view lettere) {
    std::string r = "..";
    for (char c : lettere) {
        r.push_back(c);
        r += "..";
    }
    return r;
}

}  // namespace

std::array<char, kLunghezzaCodice> CifreDelCodice(std::string_view codice) noexcept {
    std::array<char, kLunghezzaCodice> cifre{};
    codice = codice.substr(0, kLunghezzaCodice);
    std::copy(codice.begin(), codice.end(), cifre.begin());
    for (std::size_t p : kPosizioniCifre)
        cifre[p] = kSostituzioni[static_cast<unsigned char>(cifre[p])];
    return cifre;
}

bool CarattereDelCodice(std::size_t posizione, char c) noexcept {
    return posizione < kLunghezzaCodice &&
           (kClassi[static_cast<unsigned char>(c)] & kPosizioni[posizione]) != 0;
}

bool FormaDiCodice(std::string_view testo) noexcept {
    if (testo.size() != kLunghezzaCodice) return false;
    bool alPosto = true;  // no early exit: the loop of constant length is unrolled
    for (std::size_t i = 0; i < kLunghezzaCodice; ++i)
        alPosto &= (kClassi[static_cast<unsigned char>(testo[i])] & kPosizioni[i]) != 0;
    return alPosto;
}

std::optional<RifiutoFormato> ControllaFormatoCodice(std::string_view testo) {
    const std::string_view t = Trim(testo);
    if (t.empty()) return RifiutoFormato{messaggi::kCodiceVuoto, true};
    if (t.size() != kLunghezzaCodice) return RifiutoFormato{messaggi::kCodiceCorto, true};
    // Every character in its place is the common case, in one pass; otherwise a
    // character outside A-Z and 0-9 anywhere is told before one out of place.
    if (FormaDiCodice(t)) return std::nullopt;
    for (char c : t)
        if (kClassi[static_cast<unsigned char>(c)] == 0)
            return RifiutoFormato{messaggi::kCodiceCaratteri, false};
    return RifiutoFormato{messaggi::kCodiceCorto, true};
}

EsitoDecodifica DecodificaCodice(std::string_view codice, const RicercaLuogo& luoghi,
                                 int annoCorrente) {
    RichiediAnnoCorrente(annoCorrente);
    codice = codice.substr(0, kLunghezzaCodice);
    EsitoDecodifica e;
    e.Codice.Assegna(codice);

    // The code with digits in the digit positions.
    const std::array<char, kLunghezzaCodice> cifre = CifreDelCodice(codice);
    const std::string_view semplice(cifre.data(), codice.size());
    const auto presente = [&](std::size_t pos) { return pos < codice.size(); };

    if (Trim(codice).size() < 6) e.Blocchi |= kR1CognomeNome;

    int mese = 0;
    if (!presente(8))
        e.Blocchi |= kR2Mese;
    else
        mese = MeseDaLettera(codice[8]);

    // Day and sex; a day number that cannot be read counts as out of range.
    const std::string_view giorno = semplice.substr(std::min<std::size_t>(9, semplice.size()), 2);
    int numeroGiorno = 0;
    bool giornoLetto = false;
    if (Trim(giorno).empty()) {
        e.Blocchi |= kR3GiornoMancante;
    } else {
        const std::optional<int> d = NumeroGiorno(giorno);
        numeroGiorno = d.value_or(0);
        if (!d || numeroGiorno <= 0 || (numeroGiorno >= 32 && numeroGiorno <= 40) ||
            numeroGiorno > 71) {
            e.Blocchi |= kR4GiornoErrato;
            giornoLetto = d.has_value();
        } else if (numeroGiorno <= 31) {
            e.Sesso = 'M';
            giornoLetto = true;
        } else {
            e.Sesso = 'F';
            numeroGiorno -= 40;
            giornoLetto = true;
        }
    }

    // The date DD/MM/YY made of day, month and the year's two characters as they stand,
    // checked as the date field's text would be.
    const auto carattere = [&](std::size_t pos) { return presente(pos) ? semplice[pos] : ' '; };
    const std::optional<int> anno = NumeroAnno(carattere(6), carattere(7));
    if (giornoLetto && anno) {
        const Data data{numeroGiorno, mese, AnnoNelSecoloCorrente(*anno, annoCorrente)};
        if (DataEsiste(data)) e.Data = DataNormalizzata(data);
    }
    if (!e.Data) e.Blocchi |= kR5Data;

    e.CodiceLuogo.Assegna(semplice.substr(std::min<std::size_t>(11, semplice.size()), 4));
    e.Luogo = luoghi.CercaPerCodice(e.CodiceLuogo.view());
    if (!e.Luogo) {
        e.LuogoNoto = false;
        e.Blocchi |= kR6Comune;
    }

    e.ControlloCalcolato = CarattereControllo(codice);
    e.ControlloMancante = !presente(15) || codice[15] == ' ';
    if (e.ControlloMancante || codice[15] != e.ControlloCalcolato) e.Blocchi |= kR7Controllo;

    e.ErroriDecodifica = e.Blocchi != 0;
    e.Valido = !e.ErroriDecodifica;
    return e;
}

std::string EsitoDecodifica::Cognome() const {
    return Puntini(Codice.view().substr(0, 3));
}

std::string EsitoDecodifica::Nome() const {
    const std::string_view c = Codice.view();
    return Puntini(c.substr(std::min<std::size_t>(3, c.size()), 3));
}

void ScriviRapporto(const EsitoDecodifica& e, const std::function<void(std::string_view)>& riga) {
    if (e.Blocchi == 0) return;
    using namespace messaggi;
    std::string intestazione(kIntestazione.view());
    intestazione += e.Codice.view();
    riga(intestazione);
    riga("");
    const auto blocco = [&](BloccoRapporto b, std::initializer_list<std::string_view> righe) {
        if (!(e.Blocchi & b)) return;
        for (std::string_view r : righe) riga(r);
        riga("");
    };
    blocco(kR1CognomeNome, {kR1a, kR1b});
    blocco(kR2Mese, {kR2a, kR2b});
    blocco(kR3GiornoMancante, {kR3a, kR3b, kR3c});
    blocco(kR4GiornoErrato, {kR4a, kR4b, kR4c, "", kR4e});
    blocco(kR5Data, {kR5a, kR5b, kR5c, kR5d});
    blocco(kR6Comune, {kR6});
    if (e.Blocchi & kR7Controllo) {
        riga(kR7a);
        riga(e.ControlloMancante ? kR7Mancante.view() : kR7Errato.view());
        const bool primo = e.Blocchi == kR7Controllo;
        std::string ultima(primo ? kR7Dovrebbe.view() : kR7Sarebbe.view());
        ultima.push_back(e.ControlloCalcolato);
        if (!primo) riga(kR7SeNon);
        riga(ultima);
        riga("");
    }
}

std::vector<std::string> RigheRapporto(const EsitoDecodifica& esito) {
    std::vector<std::string> righe;
    ScriviRapporto(esito, [&](std::string_view r) { righe.emplace_back(r); });
    return righe;
}

}  // namespace quadrix
