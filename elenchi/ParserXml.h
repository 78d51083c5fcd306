// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A streaming XML parser (expat, namespace-aware) over one ZIP entry, fed in blocks of
// 128 KiB. A document with a DTD or any entity declaration is refused before anything in
// it is expanded. The handler can suspend the parse (to hand out a row) and resume it on
// the next Avanza(), or end it early; a handler never throws through expat, it calls
// Fallisci() instead, and Avanza() raises.
//
// With namespaces, names reach the handler as "URI|locale" for names in a namespace,
// "locale" otherwise. Without them (several times faster on big parts), names come as
// written, "prefisso:locale", and xmlns attributes come as attributes.

#include <cstddef>
#include <string>
#include <string_view>

#include "elenchi/ArchivioZip.h"

struct XML_ParserStruct;

namespace quadrix::elenchi {

inline constexpr char kSeparatoreNs = '|';
inline constexpr std::size_t kBloccoXml = std::size_t{128} << 10;

// The local part of a name "URI|locale" or "prefisso:locale".
inline std::string_view Locale(std::string_view nome) {
    for (std::size_t i = nome.size(); i-- > 0;)
        if (nome[i] == kSeparatoreNs || nome[i] == ':') return nome.substr(i + 1);
    return nome;
}

// Whether a name is in a namespace (or has a prefix).
inline bool Qualificato(std::string_view nome) {
    return nome.find_first_of("|:") != std::string_view::npos;
}

class GestoreXml {
public:
    virtual ~GestoreXml() = default;
    // `attributi` alternates names and values and ends with a null.
    virtual void Inizio(std::string_view nome, const char** attributi) = 0;
    virtual void Fine(std::string_view nome) = 0;
    virtual void Testo(std::string_view testo) = 0;
};

// The value of attribute `nome` (full name) or nullptr.
const char* Attributo(const char** attributi, std::string_view nome);
// The value of the first attribute whose local name is `locale`, or nullptr.
const char* AttributoLocale(const char** attributi, std::string_view locale);

class ParserXml {
public:
    ParserXml(VoceZip& voce, GestoreXml& gestore, bool spaziDeiNomi = true);
    ~ParserXml();
    ParserXml(const ParserXml&) = delete;
    ParserXml& operator=(const ParserXml&) = delete;

    // Parses on until the handler suspends (true) or the document ends (false).
    bool Avanza();
    // From a handler: stop after the current event; the next Avanza() goes on.
    void Sospendi();
    // From a handler: stop for good; Avanza() returns false.
    void Termina();
    // From a handler: stop for good; Avanza() raises ErroreFoglio with `testo`.
    void Fallisci(std::string testo);

private:
    static void Inizio(void* dati, const char* nome, const char** attributi);
    static void Fine(void* dati, const char* nome);
    static void Caratteri(void* dati, const char* s, int n);
    static void Dtd(void* dati, const char*, const char*, const char*, int);
    static void Entita(void* dati, const char*, int, const char*, int, const char*, const char*,
                       const char*, const char*);
    [[noreturn]] void Errore(std::string_view testo) const;

    VoceZip& m_voce;
    GestoreXml& m_gestore;
    XML_ParserStruct* m_parser;
    bool m_sospeso = false;
    bool m_ultimo = false;  // the final block has been given
    bool m_finito = false;
    bool m_terminato = false;
    std::string m_errore;
};

}  // namespace quadrix::elenchi
