// SPDX-License-Identifier: EUPL-1.2
#include "engine/Calcolo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Messaggi.h"
#include "engine/Tabelle.h"

namespace quadrix {

namespace {

// Only this many bytes of a name are read. So the letters kept, at most one per byte, always fit
// in Lettere's fixed array.
constexpr std::size_t kCaratteriConsiderati = 255;

// Letter string of at most 255 letters, without allocation.
struct Lettere {
    std::array<char, kCaratteriConsiderati> dati;
    std::size_t n = 0;
    std::string_view view() const { return {dati.data(), n}; }
};

// Built at compile time. A-Z map to themselves and each byte listed in TabellaAccenti maps to its
// plain capital. Every other byte, lowercase included, stays 0 and is rejected.
constexpr std::array<char, 256> TabellaPiegatura() {
    std::array<char, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<char>(c);
    for (const auto& r : TabellaAccenti) t[static_cast<unsigned char>(r.accentata)] = r.semplice;
    return t;
}
// The plain capital of each byte, 0 for a byte that is no letter after folding.
constexpr std::array<char, 256> kPiegatura = TabellaPiegatura();

// The text is cut to 255 bytes first. Blanks and apostrophes are skipped, and every other byte
// must fold to a capital, so "D'ANGELO" gives "DANGELO". On the first byte that does not fold it
// returns false, leaving `out` partly filled.
bool Normalizza(std::string_view testo, Lettere& out) {
    out.n = 0;
    testo = testo.substr(0, kCaratteriConsiderati);
    for (char c : testo) {
        if (c == ' ' || c == '\'') continue;
        const char p = kPiegatura[static_cast<unsigned char>(c)];
        if (p == 0) return false;
        out.dati[out.n++] = p;
    }
    return true;
}

// Only plain capitals, since it runs on folded letters.
constexpr bool Vocale(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// Consonants first, then vowels, then X; with `nome`, four or more consonants give
// the first, third and fourth.
std::array<char, 3> CodiceDaLettere(std::string_view lettere, bool nome) {
    // Every consonant is counted, but only the first four are kept, which is all the name rule
    // needs. Name "FRANCESCO" has six consonants and gives F, N, C. Surname "ROSSI" gives RSS.
    // "RE" gives R, then E, then X: "REX".
    std::array<char, 4> consonanti{};
    std::size_t nc = 0;
    for (char c : lettere) {
        if (Vocale(c)) continue;
        if (nc < consonanti.size()) consonanti[nc] = c;
        ++nc;
    }
    if (nome && nc >= 4) return {consonanti[0], consonanti[2], consonanti[3]};
    std::array<char, 3> r{'X', 'X', 'X'};
    std::size_t k = 0;
    for (std::size_t i = 0; i < nc && k < 3; ++i) r[k++] = consonanti[i];
    for (char c : lettere) {
        if (k == 3) break;
        if (Vocale(c)) r[k++] = c;
    }
    return r;
}

// Writes 0-99 as two digits.
void DueCifre(int n, char* out) {
    // Pairs "00" to "99" in order. The number 7 reads index 14, which gives "07".
    constexpr std::string_view kCifre =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
        "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
        "888990919293949596979899";
    const auto i = static_cast<std::size_t>(n % 100) * 2;
    out[0] = kCifre[i];
    out[1] = kCifre[i + 1];
}

// Each key byte gets its row's value. Bytes in no row stay 0, so they add nothing to the check
// sum.
constexpr std::array<int, 256> TabellaValori(const std::array<RigaConversione, 36>& righe) {
    std::array<int, 256> t{};
    for (const auto& r : righe) t[static_cast<unsigned char>(r.chiave)] = r.valore;
    return t;
}
constexpr std::array<int, 256> kDispari = TabellaValori(TabellaDispari);
constexpr std::array<int, 256> kPari = TabellaValori(TabellaPari);

EsitoCalcolo Fallito(Fallimento f, std::optional<int> altezza) {
    EsitoCalcolo e;
    e.Errore = f;
    e.AltezzaErrore = altezza;
    return e;
}

}  // namespace

// The final return covers a value outside the listed enumerators.
std::string_view MessaggioFallimento(Fallimento f) {
    switch (f) {
        case Fallimento::CognomeCorto:
            return messaggi::kCognomeCorto;
        case Fallimento::CognomeNonValido:
            return messaggi::kCognomeNonValido;
        case Fallimento::NomeCorto:
            return messaggi::kNomeCorto;
        case Fallimento::NomeNonValido:
            return messaggi::kNomeNonValido;
        case Fallimento::SessoMancante:
            return messaggi::kSessoMancante;
        case Fallimento::LuogoNonSelezionato:
            return messaggi::kLuogoNonSelezionato;
        case Fallimento::LuogoInesistente:
            return messaggi::kLuogoInesistente;
        case Fallimento::ProvinciaInesistente:
            return messaggi::kProvinciaInesistente;
        case Fallimento::DataNonValida:
            return messaggi::kDataNonValida;
    }
    return {};
}

Campo CampoFallimento(Fallimento f) {
    switch (f) {
        case Fallimento::CognomeCorto:
        case Fallimento::CognomeNonValido:
            return Campo::Cognome;
        case Fallimento::NomeCorto:
        case Fallimento::NomeNonValido:
            return Campo::Nome;
        case Fallimento::SessoMancante:
            return Campo::Sesso;
        case Fallimento::LuogoNonSelezionato:
        case Fallimento::LuogoInesistente:
        case Fallimento::ProvinciaInesistente:
            return Campo::Luogo;
        case Fallimento::DataNonValida:
            return Campo::Data;
    }
    return Campo::Cognome;
}

std::optional<std::string> NormalizzaLettere(std::string_view testo) {
    Lettere l;
    if (!Normalizza(testo, l)) return std::nullopt;
    return std::string(l.view());
}

std::array<char, 3> CodiceCognome(std::string_view lettere) {
    return CodiceDaLettere(lettere, false);
}

std::array<char, 3> CodiceNome(std::string_view lettere) {
    return CodiceDaLettere(lettere, true);
}

void RichiediAnnoCorrente(int annoCorrente) {
    if (annoCorrente < kAnnoMinimo || annoCorrente > kAnnoMassimo)
        throw std::invalid_argument("current year outside 1-9999: " + std::to_string(annoCorrente));
}

// The current year is checked before the text. A two-digit year is placed in the current century,
// and a day the calendar does not have gives an empty result.
std::optional<Data> LeggiData(std::string_view testo, int annoCorrente) {
    RichiediAnnoCorrente(annoCorrente);
    const std::optional<DataDueCifre> letta = LeggiDataDueCifre(testo);
    if (!letta) return std::nullopt;
    const Data d{letta->Giorno, letta->Mese, AnnoNelSecoloCorrente(letta->Anno, annoCorrente)};
    if (!DataEsiste(d)) return std::nullopt;
    return d;
}

// ScriviData's 10 characters for 05/03/1980 are "05/03/1980". Copying "05/03/" and then the
// characters at 8-9 gives "05/03/80".
std::array<char, kLunghezzaData> DataNormalizzata(const Data& data) {
    // The calendar's GG/MM/AAAA less the century.
    const auto intera = ScriviData(data);
    std::array<char, kLunghezzaData> r{};
    std::copy_n(intera.begin(), 6, r.begin());
    std::copy_n(intera.begin() + 8, 2, r.begin() + 6);
    return r;
}

// Index i counts from 0, so an even i is an odd position (1, 3, ...) and uses kDispari. A total of
// 27 gives 27 % 26 = 1, which is 'B'.
char CarattereControllo(std::string_view testo) {
    int somma = 0;
    const std::size_t n = std::min<std::size_t>(testo.size(), 15);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(testo[i]);
        somma += (i % 2 == 0) ? kDispari[c] : kPari[c];  // position i + 1
    }
    return static_cast<char>('A' + somma % 26);
}

// A blank goes before every group but the first, even when the code is too short to reach that
// group. substr trims a partial group. A 16-character code gives 3+1+3+1+5+1+5 = 19 characters.
// "ABCD" gives "ABC D  ", 7 characters.
std::size_t ScriviFormaEstesa(std::string_view codice, char* out) {
    constexpr std::size_t kGruppi[][2] = {{0, 3}, {3, 3}, {6, 5}, {11, 5}};
    std::size_t n = 0;
    for (const auto& g : kGruppi) {
        if (n > 0) out[n++] = ' ';
        if (g[0] >= codice.size()) continue;
        const std::string_view gruppo = codice.substr(g[0], g[1]);
        std::copy(gruppo.begin(), gruppo.end(), out + n);
        n += gruppo.size();
    }
    return n;
}

// Cutting the code to 16 characters first keeps the output within the 19 characters of `r`.
std::string FormaEstesa(std::string_view codice) {
    std::array<char, kLunghezzaFormaEstesa> r{};
    return std::string(r.data(), ScriviFormaEstesa(codice.substr(0, kLunghezzaCodice), r.data()));
}

// Each field is trimmed before it is tested. A short surname gives no height, so the dialog keeps
// the one it has. An invalid surname or name asks for the tall layout, and every later failure
// asks for the normal one.
EsitoCalcolo CalcolaCodice(const DatiAnagrafici& dati, int annoCorrente) {
    RichiediAnnoCorrente(annoCorrente);
    Lettere cognome;
    Lettere nome;
    if (Trim(dati.Cognome).size() < 2) return Fallito(Fallimento::CognomeCorto, std::nullopt);
    if (!Normalizza(Trim(dati.Cognome), cognome))
        return Fallito(Fallimento::CognomeNonValido, kAltezzaErroreAlta);
    if (Trim(dati.Nome).size() < 2) return Fallito(Fallimento::NomeCorto, kAltezzaErroreNormale);
    if (!Normalizza(Trim(dati.Nome), nome))
        return Fallito(Fallimento::NomeNonValido, kAltezzaErroreAlta);

    // From here on the dialog has its normal height, whatever follows.
    const int altezza = kAltezzaErroreNormale;
    // From here on, the dialog has its normal height, whatever follows.
    if (Trim(dati.Sesso).empty()) return Fallito(Fallimento::SessoMancante, altezza);
    if (!dati.LuogoSelezionato) return Fallito(Fallimento::LuogoNonSelezionato, altezza);
    const std::string_view codiceLuogo = Trim(dati.CodiceLuogo);
    // A code of another length would make a code of the wrong length.
    if (codiceLuogo.size() != 4) return Fallito(Fallimento::LuogoInesistente, altezza);
    if (Trim(dati.Provincia).empty()) return Fallito(Fallimento::ProvinciaInesistente, altezza);
    const std::optional<Data> data = LeggiData(dati.DataNascita, annoCorrente);
    if (!data) return Fallito(Fallimento::DataNonValida, altezza);

    EsitoCalcolo e;
    e.AltezzaErrore = altezza;
    e.DataNormalizzata = DataNormalizzata(*data);
    char* c = e.Codice.data();
    const auto cc = CodiceCognome(cognome.view());
    const auto cn = CodiceNome(nome.view());
    std::copy(cc.begin(), cc.end(), c);
    std::copy(cn.begin(), cn.end(), c + 3);
    // Layout: surname 0-2, name 3-5, year 6-7, month letter 8, day 9-10, place 11-14, check 15.
    // The year 1980 gives "80".
    DueCifre(data->Anno % 100, c + 6);
    c[8] = TabellaMesi[static_cast<std::size_t>(data->Mese - 1)];
    // Only an exact "F" adds 40, so day 1 becomes "41"; the largest result, 71, still fits in two
    // digits.
    DueCifre(data->Giorno + (dati.Sesso == "F" ? 40 : 0), c + 9);
    std::copy(codiceLuogo.begin(), codiceLuogo.end(), c + 11);
    // CodiceTesto spans all 16 characters, but only the 15 already written count toward the check
    // character.
    c[15] = CarattereControllo(e.CodiceTesto());

    ScriviFormaEstesa(e.CodiceTesto(), e.FormaEstesa.data());
    return e;
}

}  // namespace quadrix
