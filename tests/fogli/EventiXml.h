// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A document parsed into one line of events, "<a x=1>testo</a>", by either engine of
// ParserXml, from bytes in memory handed out a few at a time: what the parser tests and
// the XML fuzz target compare.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "fogli/xml/ParserXml.h"

namespace prova {

class FonteMemoria final : public quadrix::fogli::FonteXml {
public:
    FonteMemoria(std::string_view dati, std::size_t passo) : m_dati(dati), m_passo(passo) {}
    std::size_t Leggi(void* buf, std::size_t n) override {
        const std::size_t k = std::min({n, m_passo, m_dati.size() - m_pos});
        std::memcpy(buf, m_dati.data() + m_pos, k);
        m_pos += k;
        return k;
    }
    [[noreturn]] void Errore(std::string_view testo) const override {
        throw quadrix::fogli::ErroreFoglio(std::string(testo));
    }

private:
    std::string_view m_dati;
    std::size_t m_passo;
    std::size_t m_pos = 0;
};

// The events, the texts between two tags joined, as the pieces they come in may differ.
class Eventi final : public quadrix::fogli::GestoreXml {
public:
    std::string log;
    void Inizio(std::string_view nome, const char** a) override {
        Testi();
        log.append("<").append(nome);
        for (; *a != nullptr; a += 2) log.append(" ").append(a[0]).append("=").append(a[1]);
        log.append(">");
    }
    void Fine(std::string_view nome) override {
        Testi();
        log.append("</").append(nome).append(">");
    }
    void Testo(std::string_view t) override { m_testo += t; }
    void Testi() {
        log += m_testo;
        m_testo.clear();
    }

private:
    std::string m_testo;
};

// The events of `documento`, by `motore` reading `passo` bytes at a
// time; raises ErroreFoglio as the parser does.
inline std::string Analizza(std::string_view documento, quadrix::fogli::MotoreXml motore,
                            std::size_t passo) {
    FonteMemoria fonte(documento, passo);
    Eventi eventi;
    quadrix::fogli::ParserXml parser(fonte, eventi, motore);
    while (parser.Avanza()) {
    }
    eventi.Testi();
    return eventi.log;
}

}  // namespace prova
