// SPDX-License-Identifier: EUPL-1.2
#include "platform/Maschera.h"

#include <algorithm>

#include "base/Win1252.h"

namespace quadrix {

namespace {

// Parses a mask definition once into one type per character (m_tipi) and the ascending list of
// definition indices that are edit positions (m_posizioni), then answers every question about a
// field from those two tables: which positions are literals or required, what a typed character
// becomes, and how a value and its edit text turn into each other. Formatta lays a value over the
// positions (DisponiValore, or RiempiSottocampi when literals are saved) and AdattaDaDestra fits
// it to length; Valore strips the text with SenzaFormato and, when literals are saved, puts them
// back with blanks. Every method after the constructors only reads the state they set.
constexpr char kDirettivaRovescia = '!';
constexpr char kDirettivaMaiuscole = '>';
constexpr char kDirettivaMinuscole = '<';
constexpr char kDirettivaLetterale = '\\';
constexpr char kSeparatoreCampi = ';';
constexpr char kNonSalvare = '0';

// Only ASCII digits count, for 0, 9, # and A alike.
bool Cifra(char c) noexcept {
    return c >= '0' && c <= '9';
}

}  // namespace

// Bytes from 0xC0 up are the accented capitals and small letters of Windows-1252 except the two
// arithmetic signs; below that only the listed bytes count, so punctuation and the other high
// symbols are refused by L, l, A and a and keep their case under C and c.
bool LetteraWin1252(char c) noexcept {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
    if (b >= 0xC0) return b != 0xD7 && b != 0xF7;  // × and ÷ are no letters
    switch (b) {
        case 0x83:  // ƒ
        case 0x8A:  // Š
        case 0x8C:  // Œ
        case 0x8E:  // Ž
        case 0x9A:  // š
        case 0x9C:  // œ
        case 0x9E:  // ž
        case 0x9F:  // Ÿ
        case 0xAA:  // ª
        case 0xB5:  // µ
        case 0xBA:  // º
            return true;
        default:
            return false;
    }
}

Maschera::Maschera(std::string_view definizione, char separatoreData, char separatoreOra)
    : m_definizione(definizione), m_separatoreData(separatoreData), m_separatoreOra(separatoreOra) {
    const std::size_t n = m_definizione.size();
    m_tipi.reserve(n);
    for (std::size_t i = 0; i < n; ++i) m_tipi.push_back(TipoIndice(i));
    // Only literals, separators and mask characters take an edit position; directives and the two
    // trailing fields take none, so "!99/99/99;1; " has 8 positions.
    for (std::size_t i = 0; i < n; ++i) {
        switch (m_tipi[i]) {
            case Tipo::Letterale:
            case Tipo::Separatore:
            case Tipo::Obbligatorio:
            case Tipo::Facoltativo:
                m_posizioni.push_back(i);
                break;
            default:
                break;
        }
    }
    // Any '!' in the definition right-aligns the whole mask, wherever it stands.
    m_rovesciata = m_definizione.find(kDirettivaRovescia) != std::string::npos;

    // The save field: the character after the last-but-one separator of the last
    // four characters, or after the only one.
    if (n >= 4) {
        std::optional<std::size_t> primo, secondo;
        // Walks the last four characters from the end and stops at the second separator found;
        // primo is the nearer one, secondo the farther. For ">LLL LLL 00L00 L000L;0; " both are
        // found, sep is four from the end and the '0' after it turns m_salva off; in "!99/99/99;1;
        // " the '1' leaves it on.
        for (std::size_t i = n; i-- > n - 4 && !secondo;) {
            if (m_tipi[i] != Tipo::SeparatoreCampo) continue;
            if (!primo)
                primo = i;
            else
                secondo = i;
        }
        const std::optional<std::size_t> sep = secondo ? secondo : primo;
        // A separator as the very last character has nothing after it, and m_salva keeps its
        // default.
        if (sep && *sep + 1 < n) m_salva = m_definizione[*sep + 1] != kNonSalvare;
        // The blank field: the last character, when a separator stands before it
        // and another field before that.
        if (m_tipi[n - 2] == Tipo::SeparatoreCampo &&
            (m_tipi[n - 3] == Tipo::Campo || m_tipi[n - 3] == Tipo::SeparatoreCampo ||
             m_tipi[n - 4] == Tipo::SeparatoreCampo))
            m_vuoto = m_definizione[n - 1];
    }
}

// Delegates with the default '/' and ':' separators, then sets the rule that AccettaIndice uses in
// place of the mask character classes.
Maschera::Maschera(std::string_view definizione, Regola regola) : Maschera(definizione) {
    m_regola = regola;
}

// Order matters: an escaped character is a literal before anything else, so an escaped ';' in the
// tail is no field separator; then come the tail's fields; only then the mask alphabet. A
// backslash after a single backslash is a literal, so "\\" shows one backslash.
Maschera::Tipo Maschera::TipoIndice(std::size_t i) const {
    const std::string& m = m_definizione;
    const std::size_t n = m.size();
    const char c = m[i];
    const bool dopoBarra =
        i >= 1 && m[i - 1] == kDirettivaLetterale && !(i >= 2 && m[i - 2] == kDirettivaLetterale);
    if (dopoBarra) return Tipo::Letterale;
    // With ";0; " at the end, the two ';' give SeparatoreCampo and the '0' and the blank after
    // them give Campo.
    const bool inCoda = n >= 4 && i >= n - 4;
    if (inCoda && c == kSeparatoreCampi) return Tipo::SeparatoreCampo;
    if (inCoda && i >= 1 && m[i - 1] == kSeparatoreCampi &&
        !(i >= 2 && m[i - 2] == kDirettivaLetterale))
        return Tipo::Campo;
    switch (c) {
        case '/':
        case ':':
            return Tipo::Separatore;
        case kDirettivaRovescia:
        case kDirettivaMaiuscole:
        case kDirettivaMinuscole:
        case kDirettivaLetterale:
            return Tipo::Direttiva;
        case 'l':
        case 'a':
        case 'c':
        case '#':
        case '9':
            return Tipo::Facoltativo;
        case 'L':
        case 'A':
        case 'C':
        case '0':
            return Tipo::Obbligatorio;
        default:
            return Tipo::Letterale;
    }
}

// Date and time separators count as literals too: they hold an edit position but never take a
// typed character.
bool Maschera::LetteraleIndice(std::size_t indice) const {
    return m_tipi[indice] == Tipo::Letterale || m_tipi[indice] == Tipo::Separatore;
}

// Separators show as the characters passed to the constructor; every other literal shows as
// written.
char Maschera::CarattereLetterale(std::size_t indice) const {
    const char c = m_definizione[indice];
    if (c == '/') return m_separatoreData;
    if (c == ':') return m_separatoreOra;
    return c;
}

bool Maschera::HaObbligatorie() const noexcept {
    return std::any_of(m_tipi.begin(), m_tipi.end(),
                       [](Tipo t) { return t == Tipo::Obbligatorio; });
}

// pos is an edit position; it is mapped through m_posizioni to its definition index.
bool Maschera::Letterale(std::size_t pos) const noexcept {
    return pos < m_posizioni.size() && LetteraleIndice(m_posizioni[pos]);
}

bool Maschera::Obbligatoria(std::size_t pos) const noexcept {
    return pos < m_posizioni.size() && m_tipi[m_posizioni[pos]] == Tipo::Obbligatorio;
}

// For "99/99/99;1;_" this gives "__/__/__", each '/' shown as the date separator.
std::string Maschera::TestoVuoto() const {
    std::string r;
    r.reserve(m_posizioni.size());
    for (std::size_t indice : m_posizioni)
        r.push_back(LetteraleIndice(indice) ? CarattereLetterale(indice) : m_vuoto);
    return r;
}

// Keeps what the text already has in its first positions and completes the rest as TestoVuoto
// would: "12" under "99/99/99;1;_" becomes "12/__/__".
std::string Maschera::Adatta(std::string_view testo) const {
    std::string r(testo.substr(0, std::min(testo.size(), Lunghezza())));
    for (std::size_t pos = r.size(); pos < Lunghezza(); ++pos) {
        const std::size_t indice = m_posizioni[pos];
        r.push_back(LetteraleIndice(indice) ? CarattereLetterale(indice) : m_vuoto);
    }
    return r;
}

// An over-long text keeps its last positions under '!', where the value is right-aligned, and its
// first ones otherwise; Adatta then only pads.
std::string Maschera::AdattaDaDestra(std::string testo) const {
    if (testo.size() > Lunghezza()) {
        if (m_rovesciata)
            testo.erase(0, testo.size() - Lunghezza());
        else
            testo.resize(Lunghezza());
    }
    return Adatta(testo);
}

// dove is the index in r of the position being filled: a literal is inserted there, pushing the
// value's characters right, and a mask position past the value's end gets the blank. For "99/99"
// and "123" with blank '_': '/' goes in at 2, '3' fills the next position and the last one gets
// the blank, giving "12/3_". Characters beyond the positions stay at the end for the caller to
// cut.
std::string Maschera::DisponiValore(std::string_view valore, char vuoto) const {
    std::string r(valore);
    const std::size_t n = m_definizione.size();
    if (!m_rovesciata) {
        std::size_t dove = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (LetteraleIndice(i)) {
                r.insert(std::min(dove, r.size()), 1, CarattereLetterale(i));
                ++dove;
            } else if (m_tipi[i] == Tipo::Obbligatorio || m_tipi[i] == Tipo::Facoltativo) {
                if (dove >= r.size()) r.push_back(vuoto);
                ++dove;
            }
        }
    } else {
        // From the end: `dove` counts the characters of the value still to place.
        std::size_t dove = r.size();
        // Backwards over the definition, each literal goes in just before the characters already
        // placed on its right, and once the value runs out every further mask position puts a
        // blank in front: "123" under "!99/99" gives "_1/23". Surplus characters stay in front.
        for (std::size_t i = n; i-- > 0;) {
            if (LetteraleIndice(i)) {
                r.insert(dove, 1, CarattereLetterale(i));
            } else if (m_tipi[i] == Tipo::Obbligatorio || m_tipi[i] == Tipo::Facoltativo) {
                if (dove == 0)
                    r.insert(r.begin(), vuoto);
                else
                    --dove;
            }
        }
    }
    return r;
}

// Leftover characters are cut by AdattaDaDestra on the side the value started from: from the front
// under '!'.
std::string Maschera::ConFormato(std::string_view valore) const {
    return AdattaDaDestra(DisponiValore(valore, m_vuoto));
}

// Reads only the first Lunghezza characters. "12/_3/__" under "99/99/99;1;_" gives "12_3__", then
// "12_3" without the trailing blanks, then "12 3"; a text of nothing but blanks gives an empty
// string under either alignment.
std::string Maschera::SenzaFormato(std::string_view testo) const {
    std::string r;
    for (std::size_t pos = 0; pos < std::min(testo.size(), Lunghezza()); ++pos)
        if (!Letterale(pos)) r.push_back(testo[pos]);
    if (m_rovesciata) {
        r.erase(0, std::min(r.find_first_not_of(m_vuoto), r.size()));
    } else {
        const std::size_t ultimo = r.find_last_not_of(m_vuoto);
        r.resize(ultimo == std::string::npos ? 0 : ultimo + 1);
    }
    std::replace(r.begin(), r.end(), m_vuoto, ' ');
    return r;
}

// With literals saved the stripped value gets them back and its unfilled positions become blanks:
// "12/3_" under "99/99;1;_" gives "123", then "12/3 ".
std::string Maschera::Valore(std::string_view testo) const {
    if (Vuota()) return std::string(testo);
    std::string r = SenzaFormato(testo);
    return m_salva ? DisponiValore(r, ' ') : r;
}

// Reads a value with literals field by field: the text up to each literal of the
// mask (or to its end) is one field, padded with the blank character or cut to the
// field's length; under "!" padded in front and cut from the front.
std::string Maschera::RiempiSottocampi(std::string_view valore) const {
    using Diff = std::ptrdiff_t;
    std::string r(valore);
    // [inizio, fine) is the field in 1-based positions of `r`; `lunghezza` its size.
    const auto riempi = [&](Diff inizio, Diff fine, Diff lunghezza) {
        // A short field gets blanks at its end, or at its front under '!'; a long one loses its
        // tail, or its head under '!'. From 1-based positions, inizio-1 is the field's first index
        // and fine-1 the index just after it.
        const Diff attuale = fine - inizio;
        if (attuale < lunghezza) {
            const Diff dove = m_rovesciata ? inizio - 1 : fine - 1;
            r.insert(static_cast<std::size_t>(dove), static_cast<std::size_t>(lunghezza - attuale),
                     m_vuoto);
        } else if (attuale > lunghezza) {
            if (m_rovesciata)
                r.erase(static_cast<std::size_t>(inizio - 1),
                        static_cast<std::size_t>(attuale - lunghezza));
            else
                r.erase(static_cast<std::size_t>(inizio - 1 + lunghezza),
                        static_cast<std::size_t>(attuale - lunghezza));
        }
    };
    // ultimoLetterale is the 1-based position where the previous literal now stands; once each
    // field is fitted its literal lands exactly at its own position, so the later fields line up.
    Diff ultimoLetterale = 0;
    for (std::size_t pos = 0; pos < Lunghezza(); ++pos) {
        if (!Letterale(pos)) continue;
        const char letterale = CarattereLetterale(m_posizioni[pos]);
        const Diff posizione = static_cast<Diff>(pos) + 1;
        Diff fine = static_cast<Diff>(r.size()) + 1;
        // The literal is sought only after the previous one; a value that lacks it gets it
        // appended, and its field then runs to the end.
        for (Diff j = ultimoLetterale + 1; j <= static_cast<Diff>(r.size()); ++j) {
            if (r[static_cast<std::size_t>(j - 1)] == letterale) {
                fine = j;
                break;
            }
        }
        if (fine > static_cast<Diff>(r.size())) r.push_back(letterale);
        riempi(ultimoLetterale + 1, fine, posizione - (ultimoLetterale + 1));
        ultimoLetterale = posizione;
    }
    // "1/2/2024" under "99/99/99;1;_": the fields "1" and "2" become "1_" and "2_" and the last
    // field "2024" is cut to its length 2, giving "1_/2_/20"; under "!99/99/99;1; " it gives " 1/
    // 2/24". A text already of full length skips this step.
    const Diff lunghezza = static_cast<Diff>(Lunghezza());
    if (static_cast<Diff>(r.size()) != lunghezza)
        riempi(ultimoLetterale + 1, static_cast<Diff>(r.size()) + 1, lunghezza - ultimoLetterale);
    // Blanks in the value become the blank character, while a literal that is a space stays as it
    // is.
    for (std::size_t pos = 0; pos < r.size(); ++pos)
        if (r[pos] == ' ' && !Letterale(pos)) r[pos] = m_vuoto;
    return r;
}

// Saved literals mean the value already holds them, so it is split at them rather than laid over
// the positions.
std::string Maschera::Formatta(std::string_view valore) const {
    if (Vuota()) return std::string(valore);
    return m_salva ? AdattaDaDestra(RiempiSottocampi(valore)) : ConFormato(valore);
}

std::optional<std::size_t> Maschera::PrimaMancante(std::string_view testo) const {
    for (std::size_t pos = 0; pos < Lunghezza(); ++pos) {
        if (!Obbligatoria(pos)) continue;
        // Past the text's end a position counts as unfilled; a space passes only where the mask
        // character is 'C'.
        const char c = pos < testo.size() ? testo[pos] : m_vuoto;
        if (c == m_vuoto || (c == ' ' && m_definizione[m_posizioni[pos]] != 'C')) return pos;
    }
    return std::nullopt;
}

std::optional<char> Maschera::AccettaIndice(std::size_t indice, char c) const {
    // A literal position stores its literal whatever is typed.
    if (LetteraleIndice(indice)) return CarattereLetterale(indice);
    // Capitals or small letters, by the last > or < before this character; and which
    // character of the value it is.
    bool maiuscole = false, minuscole = false;
    // valore counts the mask positions before indice, the value index passed to the rule.
    std::size_t valore = 0;
    for (std::size_t k = 0; k < indice; ++k) {
        if (m_tipi[k] == Tipo::Obbligatorio || m_tipi[k] == Tipo::Facoltativo) ++valore;
        // A '>' right after '<' is the "<>" pair and leaves both off; otherwise the later
        // directive wins, so ">LL<L" turns the first two letters to capitals and the third to a
        // small one.
        if (m_definizione[k] == kDirettivaMaiuscole) {
            minuscole = false;
            maiuscole = !(k > 0 && m_definizione[k - 1] == kDirettivaMinuscole);
        } else if (m_definizione[k] == kDirettivaMinuscole) {
            maiuscole = false;
            minuscole = true;
        }
    }
    const auto conCaso = [&](char x) {
        return maiuscole ? Maiuscola(x) : minuscole ? Minuscola(x) : x;
    };
    // A rule replaces the character classes entirely, yet receives the character already cased.
    if (m_regola != nullptr) {
        const char x = conCaso(c);
        if (m_regola(valore, x)) return x;
        return std::nullopt;
    }
    switch (m_definizione[indice]) {
        case '0':
        case '9':
            if (Cifra(c)) return c;
            return std::nullopt;
        case '#':
            if (Cifra(c) || c == ' ' || c == '+' || c == '-') return c;
            return std::nullopt;
        case 'C':
        case 'c':
            // C and c take every character; only letters are cased.
            return LetteraWin1252(c) ? conCaso(c) : c;
        case 'A':
        case 'a':
            // A and a take a digit as it is, then fall through to the letter test.
            if (Cifra(c)) return c;
            [[fallthrough]];
        case 'L':
        case 'l':
            if (LetteraWin1252(c)) return conCaso(c);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<char> Maschera::Accetta(std::size_t pos, char c) const {
    if (pos >= Lunghezza()) return std::nullopt;
    return AccettaIndice(m_posizioni[pos], c);
}

// Literals and mask positions alike are passed over up to the first literal, so typing the
// separator early jumps past positions left unfilled. m_posizioni is ascending, so upper_bound
// counts the positions up to and including the literal: under "99/99", pos 0 or 1 with '/' gives
// 3. Any other first literal, or none, gives nothing.
std::optional<std::size_t> Maschera::DopoLetterale(std::size_t pos, char c) const {
    if (pos >= Lunghezza()) return std::nullopt;
    for (std::size_t i = m_posizioni[pos] + 1; i < m_definizione.size(); ++i) {
        if (!LetteraleIndice(i)) continue;
        if (CarattereLetterale(i) != c) return std::nullopt;
        // The position after the literal: every position up to it counted.
        const auto dopo = std::upper_bound(m_posizioni.begin(), m_posizioni.end(), i);
        return static_cast<std::size_t>(dopo - m_posizioni.begin());
    }
    return std::nullopt;
}

std::size_t Maschera::Successiva(std::size_t pos) const noexcept {
    while (pos < Lunghezza() && Letterale(pos)) ++pos;
    return pos;
}

// A position past the end is clamped to the last one, and a negative one goes straight to the
// forward search. When every position up to pos is a literal the result is the first non-literal,
// which is Lunghezza when the field has none.
std::size_t Maschera::Precedente(std::ptrdiff_t pos) const noexcept {
    if (pos >= static_cast<std::ptrdiff_t>(Lunghezza()))
        pos = static_cast<std::ptrdiff_t>(Lunghezza()) - 1;
    while (pos >= 0 && Letterale(static_cast<std::size_t>(pos))) --pos;
    if (pos < 0) return Successiva(0);
    return static_cast<std::size_t>(pos);
}

void Maschera::Svuota(std::string& testo, std::size_t inizio, std::size_t n) const {
    // The range is clamped to the text and to the field, so n may run past either end; literals
    // are never touched.
    const std::size_t fine = std::min({inizio + n, testo.size(), Lunghezza()});
    for (std::size_t pos = inizio; pos < fine; ++pos)
        if (!Letterale(pos)) testo[pos] = m_vuoto;
}

std::size_t Maschera::Inserisci(std::string& testo, std::string_view nuovo,
                                std::size_t inizio) const {
    const std::size_t lunghezza = Lunghezza();
    // Nothing to paste, or a start past the last position, writes nothing and returns inizio.
    if (nuovo.empty() || inizio >= lunghezza) return inizio;
    std::string v(nuovo);
    std::size_t k = 0;  // the character of `v` that the next position takes
    // v becomes the characters written from inizio on, and k indexes it. Each edit position takes
    // v[k]: a literal the paste already holds is kept, a literal it lacks is inserted so the
    // pasted character moves to the next position, and a refused character becomes the blank.
    // Under "99/99;1;_", pasting "1234" at 0 makes v "12/34" and returns 5.
    for (std::size_t i = m_posizioni[inizio]; i < m_definizione.size(); ++i) {
        const Tipo t = m_tipi[i];
        if (t == Tipo::Letterale || t == Tipo::Separatore || t == Tipo::Obbligatorio ||
            t == Tipo::Facoltativo) {
            const char c = AccettaIndice(i, v[k]).value_or(m_vuoto);
            if (LetteraleIndice(i) && c != v[k])
                v.insert(k, 1, c);
            else
                v[k] = c;
            ++k;
        }
        // Stops at the field's end or when the pasted characters run out; directive characters in
        // between consume nothing.
        if (inizio + k >= lunghezza || k >= v.size()) break;
    }
    // The old text resumes after the pasted stretch; Adatta then cuts or pads the joined text back
    // to the field's length.
    const std::string resto = inizio + v.size() < lunghezza
                                  ? testo.substr(std::min(inizio + v.size(), testo.size()))
                                  : "";
    v.resize(std::min(v.size(), lunghezza - inizio));
    testo = Adatta(testo.substr(0, std::min(inizio, testo.size())) + v + resto);
    return inizio + k;
}

}  // namespace quadrix
