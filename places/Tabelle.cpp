// SPDX-License-Identifier: EUPL-1.2
#include "places/Tabelle.h"

#include <algorithm>
#include <charconv>

#include "base/Win1252.h"

namespace quadrix {

namespace {

// Preference among the candidates of one code: lower wins; -1 is never chosen.
constexpr int Preferenza(char tipo) {
    // Callers replace their choice only on a strictly lower value, so among equal letters the
    // first candidate met keeps the place.
    switch (tipo) {
        case ' ':
            return 0;
        case 'O':
            return 1;
        case 'P':
            return 2;
        case 'A':
            return 3;
        case 'V':
            return 4;
        default:
            return -1;
    }
}

constexpr bool ECifra(char c) {
    return c >= '0' && c <= '9';
}

// Position of a code "A000"-"Z999" in the direct table, or nothing for any other text.
constexpr std::optional<std::size_t> PostoDiretto(std::string_view codice) {
    // Only exactly 4 characters, a capital then three digits, take the direct table; a small
    // letter, as in "f205", goes to the index.
    if (codice.size() != formato::kLarghezzaCodice || !IndiceIniziali::EUnaLettera(codice[0]) ||
        !ECifra(codice[1]) || !ECifra(codice[2]) || !ECifra(codice[3]))
        return std::nullopt;
    const auto cifre = static_cast<std::size_t>((codice[1] - '0') * 100 + (codice[2] - '0') * 10 +
                                                (codice[3] - '0'));
    // "F205": ('F' - 'A') * 1000 + 205 = 5 * 1000 + 205 = 5205; the range is 0 to 25999, the size
    // of kCodiciDiretti.
    return static_cast<std::size_t>(codice[0] - 'A') * 1000 + cifre;
}

// Every byte as the index compares it: small letters folded to capitals.
constexpr auto kPiegatura = [] {
    // Built at compile time from Maiuscola, so Confronta folds each byte with a single table read.
    std::array<unsigned char, 256> piegatura{};
    for (std::size_t b = 0; b < piegatura.size(); ++b)
        piegatura[b] = static_cast<unsigned char>(Maiuscola(static_cast<char>(b)));
    return piegatura;
}();

template <typename Riga>
IndiceIniziali IndiceDi(const std::vector<Riga>& righe) {
    IndiceIniziali indice;
    for (std::size_t r = 0; r < righe.size(); ++r) indice.Registra(righe[r].Nome()[0], r);
    return indice;
}

}  // namespace

void IndiceIniziali::Registra(char iniziale, std::size_t riga) {
    // A row with the same initial as the row before continues a run and changes nothing; the first
    // row always passes, even when its initial is 0, the starting value of m_precedente.
    if (!m_primaRiga && iniziale == m_precedente) return;
    // A non-letter still becomes m_precedente, so a letter after it starts a new run. Rows "A",
    // "A", "B", "A" leave A at 3 (its last run) and B at 2.
    if (EUnaLettera(iniziale)) m_righe[Posto(iniziale)] = riga;
    m_primaRiga = false;
    m_precedente = iniziale;
}

int IndiceCodici::Confronta(std::string_view a, std::string_view b) {
    // The folded common prefix decides first; otherwise the shorter text is less, so "A001" comes
    // before "A0010".
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = kPiegatura[static_cast<unsigned char>(a[i])];
        const auto y = kPiegatura[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

IndiceCodici::IndiceCodici(const std::vector<Localita>& righe) {
    m_voci.reserve(righe.size());
    for (std::size_t r = 0; r < righe.size(); ++r) {
        Voce v;
        const auto codice = righe[r].Codice();
        // The code's bytes come first, then the row number as decimal text in the bytes after
        // them.
        std::copy(codice.begin(), codice.end(), v.Testo.begin());
        const auto [fine, errore] =
            std::to_chars(v.Testo.data() + codice.size(), v.Testo.data() + v.Testo.size(), r);
        (void)errore;  // 12 places for the digits: more than any file can have rows
        // Code length plus digit count: code F205 at row 0 gives "F2050", 5 bytes.
        v.Lunghezza = static_cast<std::uint8_t>(fine - v.Testo.data());
        v.Riga = static_cast<std::uint32_t>(r);
        m_voci.push_back(v);
        // One code byte that folding changes is enough to turn off the plain byte order and the
        // direct tables.
        for (char c : codice) m_soloMaiuscole = m_soloMaiuscole && Maiuscola(c) == c;
    }
    // Without small letters the comparison is plain byte order: entries of different codes
    // are told apart by their 4 code bytes as one number, and only the rows of one code
    // need their digits compared as text.
    if (m_soloMaiuscole) {
        const auto codice = [](const Voce& v) {
            // The 4 bytes packed first byte highest, so comparing the numbers is comparing the
            // code bytes in order.
            std::uint32_t n = 0;
            for (std::size_t i = 0; i < formato::kLarghezzaCodice; ++i)
                n = n << 8 | static_cast<unsigned char>(v.Testo[i]);
            return n;
        };
        std::sort(m_voci.begin(), m_voci.end(), [&codice](const Voce& a, const Voce& b) {
            const auto ca = codice(a);
            const auto cb = codice(b);
            // Equal codes share their first 4 bytes, so comparing views compares the row digits as
            // text; digits do not fold, so this is the same order Confronta gives.
            return ca != cb ? ca < cb : a.Vista() < b.Vista();
        });
    } else {
        std::sort(m_voci.begin(), m_voci.end(),
                  [](const Voce& a, const Voce& b) { return Confronta(a.Vista(), b.Vista()) < 0; });
    }
}

std::size_t IndiceCodici::PrimaNonMinore(std::string_view testo) const {
    // Needs m_voci sorted by Confronta, which both sorting branches of the constructor give.
    const auto it = std::lower_bound(
        m_voci.begin(), m_voci.end(), testo,
        [](const Voce& v, std::string_view t) { return Confronta(v.Vista(), t) < 0; });
    return static_cast<std::size_t>(it - m_voci.begin());
}

TabellaLocalita::TabellaLocalita(std::vector<Localita> righe)
    : m_righe(std::move(righe)), m_iniziali(IndiceDi(m_righe)), m_codici(m_righe) {
    m_lunghezzeNomi.reserve(m_righe.size());
    for (const Localita& l : m_righe) {
        const std::string_view nome = l.Nome();
        // A name made only of blanks gets length 0.
        const std::size_t fine = nome.find_last_not_of(' ');
        m_lunghezzeNomi.push_back(
            static_cast<std::uint8_t>(fine == std::string_view::npos ? 0 : fine + 1));
    }
    CostruisciCodiciDiretti();
}

void TabellaLocalita::CostruisciCodiciDiretti() {
    // With no small letter in any code the index's case-insensitive order is plain byte
    // order, so the entries of one code are exactly the run the index search walks.
    if (!m_codici.SoloMaiuscole()) return;

    // 26000 slots, one per code "A000" to "Z999", each kNessuna until a candidate is chosen.
    m_codiciDiretti.assign(kCodiciDiretti, kNessuna);
    // Counting sort: each code is counted in the slot after its own, and the running sum below
    // turns the counts into start offsets.
    m_inizioCodice.assign(kCodiciDiretti + 1, 0);
    for (const Localita& l : m_righe)
        if (const auto posto = PostoDiretto(l.Codice())) ++m_inizioCodice[*posto + 1];
    for (std::size_t i = 1; i < m_inizioCodice.size(); ++i)
        m_inizioCodice[i] += m_inizioCodice[i - 1];
    m_righePerCodice.resize(m_inizioCodice.back());
    // Next free place of each code; rows are visited in ascending order, so each code's rows stay
    // in table order.
    std::vector<std::uint32_t> riempiti(m_inizioCodice.begin(), m_inizioCodice.end() - 1);
    for (std::size_t r = 0; r < m_righe.size(); ++r)
        if (const auto posto = PostoDiretto(m_righe[r].Codice()))
            m_righePerCodice[riempiti[*posto]++] = static_cast<std::uint32_t>(r);
    std::vector<std::int8_t> preferenze(kCodiciDiretti, -1);
    // Index order, so that the first candidate of a letter stays.
    for (std::size_t i = 0; i < m_codici.Voci(); ++i) {
        const auto& voce = m_codici[i];
        // Walking the index within one code follows the row digits as text, as
        // RigaPerCodiceNellIndice does, so ties fall the same way: rows 9 and 10 of one code and
        // letter give "A00110" before "A0019", and row 10 is chosen.
        const auto posto = PostoDiretto(voce.Vista().substr(0, formato::kLarghezzaCodice));
        if (!posto) continue;
        const int p = Preferenza(m_righe[voce.Riga].TipoVariazione());
        if (p < 0) continue;
        // Strictly lower only, so the first candidate of the best letter stays.
        if (preferenze[*posto] < 0 || p < preferenze[*posto]) {
            preferenze[*posto] = static_cast<std::int8_t>(p);
            m_codiciDiretti[*posto] = static_cast<std::int32_t>(voce.Riga);
        }
    }
}

std::optional<std::size_t> TabellaLocalita::RigaPerCodice(std::string_view codice) const {
    // An empty direct table means some code holds a small letter; codes not of the form capital
    // and three digits also fall through to the index.
    if (!m_codiciDiretti.empty()) {
        if (const auto posto = PostoDiretto(codice)) {
            const auto riga = m_codiciDiretti[*posto];
            // A direct-form code with no row that can be chosen answers nothing without searching
            // the index.
            if (riga == kNessuna) return std::nullopt;
            return static_cast<std::size_t>(riga);
        }
    }
    return RigaPerCodiceNellIndice(*this, codice);
}

std::optional<std::span<const std::uint32_t>> TabellaLocalita::RigheConCodice(
    std::string_view codice) const {
    // Empty when the direct tables were not built.
    if (m_inizioCodice.empty()) return std::nullopt;
    const auto posto = PostoDiretto(codice);
    if (!posto) return std::nullopt;
    return std::span<const std::uint32_t>(m_righePerCodice)
        .subspan(m_inizioCodice[*posto], m_inizioCodice[*posto + 1] - m_inizioCodice[*posto]);
}

std::optional<LuogoTrovato> TabellaLocalita::CercaPerCodice(std::string_view codice) const {
    const auto riga = RigaPerCodice(codice);
    if (!riga) return std::nullopt;
    const auto& luogo = m_righe[*riga];
    // The measured length drops the name's trailing blanks before Trim.
    const std::string_view nome = luogo.Nome().substr(0, m_lunghezzeNomi[*riga]);
    return LuogoTrovato{Trim(nome), Trim(luogo.Provincia()), *riga};
}

std::optional<std::size_t> RigaPerCodiceNellIndice(const TabellaLocalita& tabella,
                                                   std::string_view codice) {
    if (codice.size() != formato::kLarghezzaCodice) return std::nullopt;
    const auto& indice = tabella.Codici();
    std::optional<std::size_t> scelta;
    int migliore = -1;
    // Entries of the code are not less than its first three characters, so the walk starts at or
    // before them and ends at the first entry with another first byte.
    for (std::size_t i = indice.PrimaNonMinore(codice.substr(0, 3));
         i < indice.Voci() && indice[i].Testo[0] == codice[0]; ++i) {
        const auto& voce = indice[i];
        // A candidate must match the code byte for byte in its first four characters.
        if (voce.Vista().substr(0, formato::kLarghezzaCodice) != codice) continue;
        const int p = Preferenza(tabella.Riga(voce.Riga).TipoVariazione());
        // Strictly lower only, so among equal letters the first in index order is chosen.
        if (p >= 0 && (migliore < 0 || p < migliore)) {
            migliore = p;
            scelta = voce.Riga;
        }
    }
    return scelta;
}

TabellaAggregazioni::TabellaAggregazioni(std::vector<Aggregazione> righe)
    : m_righe(std::move(righe)), m_iniziali(IndiceDi(m_righe)) {}

}  // namespace quadrix
