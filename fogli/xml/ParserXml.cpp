// SPDX-License-Identifier: EUPL-1.2
#include "fogli/xml/ParserXml.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Utf8.h"

namespace quadrix::fogli {

namespace {

constexpr std::string_view kDtd =
    "il documento XML contiene una DTD, che non è ammessa: il file è rifiutato";

// What each byte can be: a blank, the first byte of a name, a byte in a name.
enum : unsigned char { kSpazio = 1, kInizioNome = 2, kInNome = 4 };
constexpr auto kClassi = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0; c < 256; ++c) {
        const bool lettera =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') t[c] |= kSpazio;
        if (lettera) t[c] |= kInizioNome | kInNome;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') t[c] |= kInNome;
    }
    return t;
}();

bool Spazio(unsigned char c) {
    return (kClassi[c] & kSpazio) != 0;
}

bool InizioNome(unsigned char c) {
    return (kClassi[c] & kInizioNome) != 0;
}

bool InNome(unsigned char c) {
    return (kClassi[c] & kInNome) != 0;
}

// How many of the `n` bytes at `p` form whole, valid UTF-8 characters that XML allows
// (no control characters but tab, line feed and carriage return; no surrogates, nothing
// beyond U+10FFFF, no U+FFFE or U+FFFF). A character cut at the end is left out, for the
// next block to complete; -1 for a byte that no continuation can mend.
std::ptrdiff_t Utf8Valido(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // Eight plain characters at a time: no byte with the high bit, none below 0x20.
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (((w | ((w - 0x2020202020202020ULL) & ~w)) & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return -1;
            ++i;
            continue;
        }
        const utf8::Inizio inizio = utf8::InizioDi(c);
        if (!inizio.Valido) return -1;
        const std::size_t lunghezza = std::size_t{inizio.Seguenti} + 1;
        if (i + lunghezza > n) {
            // Cut at the end: what is there must still be able to become a character.
            for (std::size_t k = i + 1; k < n; ++k)
                if (!utf8::Continuazione(p[k])) return -1;
            return static_cast<std::ptrdiff_t>(i);
        }
        char32_t v = 0;
        if (utf8::Carattere({reinterpret_cast<const char*>(p + i), lunghezza}, 0, v) == 0 ||
            v == 0xFFFE || v == 0xFFFF)
            return -1;
        i += lunghezza;
    }
    return static_cast<std::ptrdiff_t>(i);
}

}  // namespace

const char* Attributo(const char** attributi, std::string_view nome) {
    for (; *attributi != nullptr; attributi += 2)
        if (std::strncmp(attributi[0], nome.data(), nome.size()) == 0 &&
            attributi[0][nome.size()] == '\0')
            return attributi[1];
    return nullptr;
}

class ParserXml::FonteVoce final : public FonteXml {
public:
    explicit FonteVoce(VoceZip& voce) : m_voce(voce) {}
    std::size_t Leggi(void* buf, std::size_t n) override { return m_voce.Leggi(buf, n); }
    void Errore(std::string_view testo) const override {
        m_voce.Archivio().Errore(m_voce.Nome() + ": " + std::string(testo));
    }

private:
    VoceZip& m_voce;
};

// The scanner. The unread bytes are m_buf[m_pos, m_validi), checked as UTF-8; the bytes
// after them up to m_fine wait for the rest of a character cut by a block's end. An
// event is taken only when it is whole in the buffer (text may come in pieces); names
// and values are ended in place with a null, and values with references are decoded in
// place, since decoding never lengthens them.
class ParserXml::Scansione {
public:
    Scansione(ParserXml& parser, std::string primo) : m_p(parser), m_buf(std::move(primo)) {
        m_fine = m_buf.size();
        Valida(0);
        // A byte order mark is no part of the document.
        if (m_validi >= 3 && m_buf.compare(0, 3, "\xEF\xBB\xBF") == 0) m_pos = 3;
    }

    bool Avanza() {
        for (;;) {
            Esito e = Esito::Altro;
            if (m_pos < m_validi) e = m_buf[m_pos] == '<' ? Marcatore() : Testo();
            if (e == Esito::Altro) {
                if (!m_eof) {
                    Riempi();
                    continue;
                }
                if (m_pos < m_validi || m_validi < m_fine) Errore("unclosed token");
                if (m_stato != Stato::Dopo) Errore("no element found");
                return false;
            }
            if (!m_p.m_errore.empty()) m_p.Errore(m_p.m_errore);
            if (m_p.m_terminato) return false;
            if (m_p.m_sospendi) {
                m_p.m_sospendi = false;
                return true;
            }
        }
    }

private:
    enum class Esito { Fatto, Altro };
    enum class Stato { Prima, Dentro, Dopo };

    [[noreturn]] void Errore(std::string_view motivo) const {
        const std::size_t fino = std::min(m_pos, m_buf.size());
        const auto righe =
            m_righe + static_cast<std::uint64_t>(std::count(
                          m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(fino), '\n'));
        m_p.Errore("XML non valido alla riga " + std::to_string(righe) + " (" +
                   std::string(motivo) + ")");
    }

    void Valida(std::size_t da) {
        const auto k =
            Utf8Valido(reinterpret_cast<const unsigned char*>(m_buf.data()) + da, m_fine - da);
        if (k < 0) {
            m_pos = da;
            Errore("not well-formed (invalid token)");
        }
        m_validi = da + static_cast<std::size_t>(k);
    }

    // Moves the unread bytes to the front and reads more after them. An event that does
    // not fit (a huge tag or comment) is looked at again from its start once more bytes
    // are there.
    void Riempi() {
        if (m_pos > 0) {
            m_righe += static_cast<std::uint64_t>(std::count(
                m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_pos), '\n'));
            m_buf.erase(0, m_pos);
            m_validi -= m_pos;
            m_fine -= m_pos;
            m_pos = 0;
        }
        // Room for a block, or for as many bytes again as are waiting; and reads until at
        // least as many have come as were waiting, so that an event cut by the end is
        // looked at again at most once for every doubling of its bytes.
        const std::size_t attesa = m_fine;
        const std::size_t stanza = std::max(kBloccoXml, attesa);
        if (m_buf.size() < m_fine + stanza) m_buf.resize(m_fine + stanza);
        const std::size_t prima = m_fine;
        do {
            const std::size_t n =
                m_p.m_fonte.Leggi(m_buf.data() + m_fine, stanza - (m_fine - prima));
            if (n == 0) {
                m_eof = true;
                break;
            }
            m_fine += n;
        } while (m_fine - prima < attesa);
        Valida(m_validi);
    }

    // Decodes the references in [da, a) in place, and turns line ends into "\n" (in an
    // attribute's value, every blank into a space); returns the new end.
    std::size_t Decodifica(std::size_t da, std::size_t a, bool valore) {
        char* s = m_buf.data();
        std::size_t w = da;
        for (std::size_t i = da; i < a;) {
            const char c = s[i];
            if (c == '\r') {
                s[w++] = valore ? ' ' : '\n';
                i += i + 1 < a && s[i + 1] == '\n' ? 2 : 1;
            } else if (valore && (c == '\n' || c == '\t')) {
                s[w++] = ' ';
                ++i;
            } else if (c == '&') {
                const char* p = static_cast<const char*>(std::memchr(s + i + 1, ';', a - i - 1));
                if (p == nullptr) {
                    m_pos = i;
                    Errore("not well-formed (invalid token)");
                }
                const std::string_view nome(s + i + 1, static_cast<std::size_t>(p - (s + i + 1)));
                const std::size_t dopo = static_cast<std::size_t>(p - s) + 1;
                if (!nome.empty() && nome[0] == '#') {
                    const bool esa = nome.size() > 1 && nome[1] == 'x';
                    std::string_view cifre = nome.substr(esa ? 2 : 1);
                    std::uint32_t v = 0;
                    bool buono = !cifre.empty();
                    for (char d : cifre) {
                        unsigned n;
                        if (d >= '0' && d <= '9')
                            n = static_cast<unsigned>(d - '0');
                        else if (esa && d >= 'a' && d <= 'f')
                            n = static_cast<unsigned>(d - 'a' + 10);
                        else if (esa && d >= 'A' && d <= 'F')
                            n = static_cast<unsigned>(d - 'A' + 10);
                        else {
                            buono = false;
                            break;
                        }
                        v = v * (esa ? 16 : 10) + n;
                        if (v > 0x10FFFF) {
                            buono = false;
                            break;
                        }
                    }
                    const bool permesso = v == 0x9 || v == 0xA || v == 0xD ||
                                          (v >= 0x20 && v <= 0xD7FF) ||
                                          (v >= 0xE000 && v <= 0xFFFD) || v >= 0x10000;
                    if (!buono || !permesso) {
                        m_pos = i;
                        Errore(buono ? "reference to invalid character number"
                                     : "not well-formed (invalid token)");
                    }
                    w += utf8::Scrivi(v, s + w);
                } else {
                    char r;
                    if (nome == "lt")
                        r = '<';
                    else if (nome == "gt")
                        r = '>';
                    else if (nome == "amp")
                        r = '&';
                    else if (nome == "apos")
                        r = '\'';
                    else if (nome == "quot")
                        r = '"';
                    else {
                        m_pos = i;
                        Errore("undefined entity");
                    }
                    s[w++] = r;
                }
                i = dopo;
            } else {
                s[w++] = c;
                ++i;
            }
        }
        return w;
    }

    void Dai(std::size_t da, std::size_t a) {
        if (m_stato != Stato::Dentro) {
            for (std::size_t i = da; i < a; ++i)
                if (!Spazio(static_cast<unsigned char>(m_buf[i]))) {
                    m_pos = i;
                    Errore(m_stato == Stato::Prima ? "syntax error"
                                                   : "junk after document element");
                }
            return;
        }
        const char* s = m_buf.data();
        std::size_t fine = a;
        for (std::size_t i = da; i < a; ++i)
            if (s[i] == '&' || s[i] == '\r') {
                fine = Decodifica(da, a, false);
                break;
            }
        if (fine > da && m_p.m_errore.empty() && !m_p.m_terminato)
            m_p.m_gestore.Testo(std::string_view(m_buf.data() + da, fine - da));
    }

    Esito Testo() {
        const char* s = m_buf.data();
        const auto* lt = static_cast<const char*>(std::memchr(s + m_pos, '<', m_validi - m_pos));
        std::size_t fine = lt != nullptr ? static_cast<std::size_t>(lt - s) : m_validi;
        if (lt == nullptr && !m_eof) {
            // A piece now, ending before a reference or a line end that may go on.
            if (fine > m_pos && s[fine - 1] == '\r') --fine;
            const auto* amp = static_cast<const char*>(memrchr(s + m_pos, '&', fine - m_pos));
            if (amp != nullptr &&
                std::memchr(amp, ';', static_cast<std::size_t>(s + fine - amp)) == nullptr)
                fine = static_cast<std::size_t>(amp - s);
            if (fine == m_pos) return Esito::Altro;
        }
        Dai(m_pos, fine);
        m_pos = fine;
        return Esito::Fatto;
    }

    // Where `cerca` starts at or after `da`, or npos.
    std::size_t Trova(std::size_t da, std::string_view cerca) const {
        if (da > m_validi) return std::string::npos;
        const auto* p = static_cast<const char*>(
            memmem(m_buf.data() + da, m_validi - da, cerca.data(), cerca.size()));
        return p == nullptr ? std::string::npos : static_cast<std::size_t>(p - m_buf.data());
    }

    // Whether the unread bytes start with `con`, or with as much of it as there is.
    bool Inizia(std::string_view con) const {
        const std::size_t n = std::min(con.size(), m_validi - m_pos);
        return std::string_view(m_buf).substr(m_pos, n) == con.substr(0, n);
    }

    Esito Marcatore() {
        if (m_pos + 1 >= m_validi) return Esito::Altro;
        const char c = m_buf[m_pos + 1];
        if (c == '/') return FineElemento();
        if (c == '?') {
            const std::size_t f = Trova(m_pos + 2, "?>");
            if (f == std::string::npos) return Esito::Altro;
            m_pos = f + 2;
            return Esito::Fatto;
        }
        if (c == '!') return Dichiarazione();
        return InizioElemento();
    }

    Esito Dichiarazione() {
        const std::size_t resto = m_validi - m_pos;
        if (Inizia("<!--")) {
            if (resto < 4) return Esito::Altro;
            const std::size_t f = Trova(m_pos + 4, "-->");
            if (f == std::string::npos) return Esito::Altro;
            m_pos = f + 3;
            return Esito::Fatto;
        }
        if (Inizia("<![CDATA[")) {
            if (resto < 9) return Esito::Altro;
            if (m_stato != Stato::Dentro) Errore("syntax error");
            const std::size_t f = Trova(m_pos + 9, "]]>");
            if (f == std::string::npos) return Esito::Altro;
            // Line ends are made "\n" as elsewhere; there are no references to decode.
            std::size_t fine = f;
            char* s = m_buf.data();
            if (std::memchr(s + m_pos + 9, '\r', f - m_pos - 9) != nullptr) {
                std::size_t w = m_pos + 9;
                for (std::size_t i = m_pos + 9; i < f; ++i)
                    if (s[i] != '\r')
                        s[w++] = s[i];
                    else if (i + 1 >= f || s[i + 1] != '\n')
                        s[w++] = '\n';
                fine = w;
            }
            if (fine > m_pos + 9 && m_p.m_errore.empty() && !m_p.m_terminato)
                m_p.m_gestore.Testo(std::string_view(s + m_pos + 9, fine - m_pos - 9));
            m_pos = f + 3;
            return Esito::Fatto;
        }
        if (Inizia("<!DOCTYPE")) {
            if (resto < 9) return Esito::Altro;
            m_p.Fallisci(std::string(kDtd));
            return Esito::Fatto;
        }
        if (resto < 9 && !m_eof) return Esito::Altro;
        Errore("not well-formed (invalid token)");
    }

    // The end of a name starting at `i`, or `i` when none starts there.
    std::size_t FineNome(std::size_t i, std::size_t limite) const {
        const auto* s = reinterpret_cast<const unsigned char*>(m_buf.data());
        if (i >= limite || !InizioNome(s[i])) return i;
        ++i;
        while (i < limite && InNome(s[i])) ++i;
        return i;
    }

    Esito FineElemento() {
        const char* s = m_buf.data();
        const auto* gt =
            static_cast<const char*>(std::memchr(s + m_pos + 2, '>', m_validi - m_pos - 2));
        if (gt == nullptr) return Esito::Altro;
        const auto chiusa = static_cast<std::size_t>(gt - s);
        const std::size_t inizio = m_pos + 2;
        const std::size_t fine = FineNome(inizio, chiusa);
        if (fine == inizio) Errore("not well-formed (invalid token)");
        for (std::size_t i = fine; i < chiusa; ++i)
            if (!Spazio(static_cast<unsigned char>(s[i])))
                Errore("not well-formed (invalid token)");
        const std::string_view nome(s + inizio, fine - inizio);
        if (m_aperti.empty() || std::string_view(m_pila).substr(m_aperti.back()) != nome)
            Errore("mismatched tag");
        m_pila.resize(m_aperti.back());
        m_aperti.pop_back();
        if (m_aperti.empty()) m_stato = Stato::Dopo;
        if (m_p.m_errore.empty() && !m_p.m_terminato) m_p.m_gestore.Fine(nome);
        m_pos = chiusa + 1;
        return Esito::Fatto;
    }

    // A start tag, read in one pass: its name, then each attribute up to the closing '>'
    // outside a value. Nothing is written into the buffer until the whole tag is there,
    // so that a tag cut by the block's end is read again from its start.
    Esito InizioElemento() {
        char* s = m_buf.data();
        const std::size_t fineNome = FineNome(m_pos + 1, m_validi);
        if (fineNome == m_validi) return Esito::Altro;
        if (fineNome == m_pos + 1) Errore("not well-formed (invalid token)");
        if (m_stato == Stato::Dopo) Errore("junk after document element");

        m_limiti.clear();
        bool vuoto = false;
        std::size_t i = fineNome;
        for (;;) {
            const std::size_t prima = i;
            while (i < m_validi && Spazio(static_cast<unsigned char>(s[i]))) ++i;
            if (i >= m_validi) return Esito::Altro;
            if (s[i] == '>') break;
            if (s[i] == '/') {
                if (i + 1 >= m_validi) return Esito::Altro;
                if (s[i + 1] != '>') {
                    m_pos = i;
                    Errore("not well-formed (invalid token)");
                }
                vuoto = true;
                ++i;
                break;
            }
            const std::size_t fineAttr = FineNome(i, m_validi);
            if (fineAttr >= m_validi) return Esito::Altro;
            if (i == prima || fineAttr == i) {
                m_pos = i;
                Errore("not well-formed (invalid token)");
            }
            std::size_t j = fineAttr;
            while (j < m_validi && Spazio(static_cast<unsigned char>(s[j]))) ++j;
            if (j >= m_validi) return Esito::Altro;
            if (s[j] != '=') {
                m_pos = j;
                Errore("not well-formed (invalid token)");
            }
            ++j;
            while (j < m_validi && Spazio(static_cast<unsigned char>(s[j]))) ++j;
            if (j >= m_validi) return Esito::Altro;
            if (s[j] != '"' && s[j] != '\'') {
                m_pos = j;
                Errore("not well-formed (invalid token)");
            }
            const char q = s[j];
            const auto* fq = static_cast<const char*>(std::memchr(s + j + 1, q, m_validi - j - 1));
            if (fq == nullptr) return Esito::Altro;
            const auto fineValore = static_cast<std::size_t>(fq - s);
            bool decodifica = false;
            for (std::size_t k = j + 1; k < fineValore; ++k) {
                const char c = s[k];
                if (c == '<') {
                    m_pos = k;
                    Errore("not well-formed (invalid token)");
                }
                decodifica |= c == '&' || c == '\r' || c == '\n' || c == '\t';
            }
            m_limiti.push_back({i, fineAttr, j + 1, fineValore, decodifica});
            i = fineValore + 1;
        }
        const std::size_t chiusa = i;
        // Everything is read: now the nulls and the decoding.
        m_attr.clear();
        for (const Limiti& l : m_limiti) {
            const std::size_t fine =
                l.decodifica ? Decodifica(l.valore, l.fineValore, true) : l.fineValore;
            s[fine] = '\0';
            s[l.fineNome] = '\0';
            m_attr.push_back(s + l.nome);
            m_attr.push_back(s + l.valore);
        }
        m_attr.push_back(nullptr);
        const std::string_view nome(s + m_pos + 1, fineNome - m_pos - 1);
        m_stato = Stato::Dentro;
        if (!vuoto) {
            m_aperti.push_back(m_pila.size());
            m_pila.append(nome);
        }
        if (m_p.m_errore.empty() && !m_p.m_terminato) m_p.m_gestore.Inizio(nome, m_attr.data());
        if (vuoto) {
            if (m_p.m_errore.empty() && !m_p.m_terminato) m_p.m_gestore.Fine(nome);
            if (m_aperti.empty()) m_stato = Stato::Dopo;
        }
        m_pos = chiusa + 1;
        return Esito::Fatto;
    }

    struct Limiti {
        std::size_t nome, fineNome, valore, fineValore;
        bool decodifica;  // the value has references or blanks to turn into spaces
    };

    ParserXml& m_p;
    std::string m_buf;
    std::size_t m_pos = 0, m_validi = 0, m_fine = 0;
    bool m_eof = false;
    std::uint64_t m_righe = 1;  // the line of m_buf[0]
    Stato m_stato = Stato::Prima;
    std::string m_pila;                 // the names of the open elements, one after another
    std::vector<std::size_t> m_aperti;  // where each starts in m_pila
    std::vector<const char*> m_attr;
    std::vector<Limiti> m_limiti;
};

ParserXml::ParserXml(VoceZip& voce, GestoreXml& gestore)
    : m_voce(std::make_unique<FonteVoce>(voce)), m_fonte(*m_voce), m_gestore(gestore) {}

ParserXml::ParserXml(FonteXml& fonte, GestoreXml& gestore, MotoreXml motore)
    : m_fonte(fonte), m_gestore(gestore) {
    if (motore == MotoreXml::Expat) CreaExpat();
}

ParserXml::~ParserXml() {
    if (m_parser != nullptr) XML_ParserFree(m_parser);
}

void ParserXml::CreaExpat() {
    m_parser = XML_ParserCreate(nullptr);
    if (m_parser == nullptr) Errore("memoria insufficiente");
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &ParserXml::Inizio, &ParserXml::Fine);
    XML_SetCharacterDataHandler(m_parser, &ParserXml::Caratteri);
    XML_SetStartDoctypeDeclHandler(m_parser, &ParserXml::Dtd);
    XML_SetEntityDeclHandler(m_parser, &ParserXml::Entita);
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

void ParserXml::Errore(std::string_view testo) const {
    m_fonte.Errore(testo);
    throw ErroreFoglio(std::string(testo));  // a source that forgot to raise
}

// Reads the first block and gives the document to the scanner, unless it is in another
// encoding than UTF-8: a UTF-16 one (by its byte order mark or its first bytes), or one
// whose declaration names another.
void ParserXml::Scegli() {
    std::string primo(kBloccoXml, '\0');
    std::size_t n = 0;
    while (n < 64) {
        const std::size_t k = m_fonte.Leggi(primo.data() + n, primo.size() - n);
        if (k == 0) break;
        n += k;
    }
    primo.resize(n);
    const auto byte = [&](std::size_t i) {
        return i < n ? static_cast<unsigned char>(primo[i]) : 0x100u;
    };
    bool utf8 = !(byte(0) == 0xFE || byte(0) == 0xFF || byte(0) == 0 || byte(1) == 0);
    const std::size_t inizio = primo.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (utf8 && primo.compare(inizio, 5, "<?xml") == 0) {
        const std::size_t fine = primo.find("?>", inizio);
        const std::string_view dichiarazione =
            std::string_view(primo).substr(inizio, fine == std::string::npos ? 0 : fine - inizio);
        const std::size_t e = dichiarazione.find("encoding");
        if (e != std::string_view::npos) {
            std::size_t q = dichiarazione.find_first_of("\"'", e);
            const std::size_t fq =
                q == std::string_view::npos ? q : dichiarazione.find(dichiarazione[q], q + 1);
            std::string nome;
            if (fq != std::string_view::npos)
                for (char c : dichiarazione.substr(q + 1, fq - q - 1))
                    nome += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            utf8 = nome == "UTF-8";
        }
    }
    if (utf8) {
        m_scansione = std::make_unique<Scansione>(*this, std::move(primo));
    } else {
        CreaExpat();
        m_primo = std::move(primo);
    }
}

bool ParserXml::Avanza() {
    if (m_parser == nullptr && m_scansione == nullptr) Scegli();
    if (m_scansione != nullptr) {
        if (m_finito) return false;
        m_finito = true;  // until the scanner returns: an error ends the parse
        const bool sospeso = m_scansione->Avanza();
        m_finito = !sospeso;
        return sospeso;
    }
    return AvanzaExpat();
}

bool ParserXml::AvanzaExpat() {
    while (!m_finito) {
        XML_Status stato;
        if (m_sospeso) {
            m_sospeso = false;
            stato = XML_ResumeParser(m_parser);
        } else if (m_ultimo) {
            m_finito = true;
            break;
        } else if (!m_primo.empty()) {
            const std::string primo = std::move(m_primo);
            m_primo.clear();
            stato = XML_Parse(m_parser, primo.data(), static_cast<int>(primo.size()), XML_FALSE);
        } else {
            void* buf = XML_GetBuffer(m_parser, static_cast<int>(kBloccoXml));
            if (buf == nullptr) Errore("memoria insufficiente");
            const std::size_t n = m_fonte.Leggi(buf, kBloccoXml);
            m_ultimo = n == 0;
            stato = XML_ParseBuffer(m_parser, static_cast<int>(n), m_ultimo);
        }
        if (stato == XML_STATUS_SUSPENDED) {
            m_sospeso = true;
            return true;
        }
        if (stato == XML_STATUS_ERROR) {
            m_finito = true;
            if (!m_errore.empty()) Errore(m_errore);
            if (m_terminato) return false;
            Errore("XML non valido alla riga " +
                   std::to_string(XML_GetCurrentLineNumber(m_parser)) + " (" +
                   XML_ErrorString(XML_GetErrorCode(m_parser)) + ")");
        }
    }
    return false;
}

void ParserXml::Sospendi() {
    if (m_scansione != nullptr)
        m_sospendi = true;
    else
        XML_StopParser(m_parser, XML_TRUE);
}

void ParserXml::Termina() {
    m_terminato = true;
    if (m_scansione == nullptr) XML_StopParser(m_parser, XML_FALSE);
}

void ParserXml::Fallisci(std::string testo) {
    if (m_errore.empty()) m_errore = std::move(testo);
    if (m_scansione == nullptr) XML_StopParser(m_parser, XML_FALSE);
}

void ParserXml::Inizio(void* dati, const char* nome, const char** attributi) {
    auto* p = static_cast<ParserXml*>(dati);
    if (p->m_errore.empty() && !p->m_terminato) p->m_gestore.Inizio(nome, attributi);
}

void ParserXml::Fine(void* dati, const char* nome) {
    auto* p = static_cast<ParserXml*>(dati);
    if (p->m_errore.empty() && !p->m_terminato) p->m_gestore.Fine(nome);
}

void ParserXml::Caratteri(void* dati, const char* s, int n) {
    auto* p = static_cast<ParserXml*>(dati);
    if (p->m_errore.empty() && !p->m_terminato)
        p->m_gestore.Testo(std::string_view(s, static_cast<std::size_t>(n)));
}

void ParserXml::Dtd(void* dati, const char*, const char*, const char*, int) {
    static_cast<ParserXml*>(dati)->Fallisci(std::string(kDtd));
}

void ParserXml::Entita(void* dati, const char*, int, const char*, int, const char*, const char*,
                       const char*, const char*) {
    static_cast<ParserXml*>(dati)->Fallisci(
        "il documento XML dichiara entità, che non sono ammesse: il file è rifiutato");
}

}  // namespace quadrix::fogli
