#include "engine/Decodifica.h"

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

void DueCifre(int n, char* out) {
    out[0] = static_cast<char>('0' + n / 10 % 10);
    out[1] = static_cast<char>('0' + n % 10);
}

void Puntini(std::string_view lettere, TestoBreve<11>& out) {
    out.push_back('.');
    out.push_back('.');
    for (char c : lettere) {
        out.push_back(c);
        out.push_back('.');
        out.push_back('.');
    }
}

}  // namespace

std::optional<RifiutoFormato> ControllaFormatoCodice(std::string_view testo) {
    const std::string_view t = Trim(testo);
    if (t.empty()) return RifiutoFormato{messaggi::kCodiceVuoto, true};
    if (t.size() != kLunghezzaCodice) return RifiutoFormato{messaggi::kCodiceCorto, true};
    for (char c : t)
        if (!Lettera(c) && !Cifra(c)) return RifiutoFormato{messaggi::kCodiceCaratteri, false};
    return std::nullopt;
}

EsitoDecodifica DecodificaCodice(std::string_view codice, const RicercaLuogo& luoghi,
                                 int annoCorrente) {
    codice = codice.substr(0, kLunghezzaCodice);
    EsitoDecodifica e;
    for (char c : codice) e.Codice.push_back(c);

    // The code with digits in the digit positions.
    std::array<char, kLunghezzaCodice> cifre{};
    std::copy(codice.begin(), codice.end(), cifre.begin());
    for (std::size_t p : kPosizioniCifre) cifre[p] = kSostituzioni[static_cast<unsigned char>(cifre[p])];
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

    // Date "DD/MM/YY" with the year's two characters as they stand.
    bool dataValida = false;
    if (giornoLetto) {
        std::array<char, kLunghezzaData> testo{' ', ' ', '/', ' ', ' ', '/', ' ', ' '};
        DueCifre(numeroGiorno, &testo[0]);
        DueCifre(mese, &testo[3]);
        const std::string_view anno = semplice.substr(std::min<std::size_t>(6, semplice.size()), 2);
        std::copy(anno.begin(), anno.end(), &testo[6]);
        if (const auto data = LeggiData({testo.data(), testo.size()}, annoCorrente)) {
            e.Data = DataNormalizzata(*data);
            dataValida = true;
        }
    }
    if (!dataValida) e.Blocchi |= kR5Data;

    for (char c : semplice.substr(std::min<std::size_t>(11, semplice.size()), 4))
        e.CodiceLuogo.push_back(c);
    e.Luogo = luoghi.CercaPerCodice(e.CodiceLuogo.view());
    if (!e.Luogo) {
        e.LuogoNoto = false;
        e.Blocchi |= kR6Comune;
    }

    e.FormaEstesa.n = static_cast<std::uint8_t>(ScriviFormaEstesa(codice, e.FormaEstesa.dati.data()));
    Puntini(codice.substr(0, 3), e.Cognome);
    Puntini(codice.substr(std::min<std::size_t>(3, codice.size()), 3), e.Nome);

    e.ControlloCalcolato = CarattereControllo(codice);
    e.ControlloMancante = !presente(15) || codice[15] == ' ';
    if (e.ControlloMancante || codice[15] != e.ControlloCalcolato) e.Blocchi |= kR7Controllo;

    e.ErroriDecodifica = e.Blocchi != 0;
    e.Valido = !e.ErroriDecodifica;
    return e;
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
