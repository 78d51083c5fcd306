// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A streaming XML parser of a workbook's parts, read from a ZIP entry (VoceZip) or from
// any source of bytes (FonteXml) in blocks of 128 KiB. A document with a
// DTD or any entity declaration is refused before anything in it is expanded. The
// handler can suspend the parse (to hand out a row) and resume it on the next Avanza(),
// or end it early; a handler never throws through the parser, it calls Fallisci()
// instead, and Avanza() raises.
//
// Names reach the handler as written, "prefisso:locale", and xmlns attributes come as
// attributes: the readers match names by their local part.
//
// Two engines do the parsing. expat takes documents in an encoding other than UTF-8. A
// UTF-8 document, which every part of a workbook is in practice, goes through a scanner of our own
// that works in place on its buffer, several times faster than expat over a sheet of a million
// rows. It checks what the readers rely on: UTF-8 without control characters, names, quoted
// attributes, the five predefined entities and character references (any other entity is an error),
// matching end tags, one root element, nothing but blanks, comments and processing
// instructions outside it. Both engines give the same events for a document that expat
// accepts (tests/fogli/XmlFuzz.cpp compares them); the scanner lets pass a few faults
// that expat refuses and that change no event (a duplicate attribute, "]]>" or "--" in
// the wrong place), which no reader depends on.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "fogli/zip/ArchivioZip.h"

struct XML_ParserStruct;

namespace quadrix::fogli {

inline constexpr std::size_t kBloccoXml = std::size_t{128} << 10;

// The local part of a name "prefisso:locale".
inline std::string_view Locale(std::string_view nome) {
    const std::size_t i = nome.rfind(':');
    return i == std::string_view::npos ? nome : nome.substr(i + 1);
}

// Whether a name has a prefix.
inline bool Qualificato(std::string_view nome) {
    return nome.find(':') != std::string_view::npos;
}

class GestoreXml {
public:
    virtual ~GestoreXml() = default;
    // `attributi` alternates names and values and ends with a null.
    virtual void Inizio(std::string_view nome, const char** attributi) = 0;
    virtual void Fine(std::string_view nome) = 0;
    // The text between two tags may come in several pieces.
    virtual void Testo(std::string_view testo) = 0;
};

// The value of attribute `nome` (full name) or nullptr.
const char* Attributo(const char** attributi, std::string_view nome);

// Where a document's bytes come from.
class FonteXml {
public:
    virtual ~FonteXml() = default;
    // Up to `n` bytes into `buf`; 0 at the end. May raise.
    virtual std::size_t Leggi(void* buf, std::size_t n) = 0;
    // Raises ErroreFoglio with `testo` said of this document.
    [[noreturn]] virtual void Errore(std::string_view testo) const = 0;
};

// Which engine parses a document: the faster one that fits it, or expat whatever the
// document (to compare the two).
enum class MotoreXml { Automatico, Expat };

class ParserXml {
public:
    ParserXml(VoceZip& voce, GestoreXml& gestore);
    ParserXml(FonteXml& fonte, GestoreXml& gestore, MotoreXml motore = MotoreXml::Automatico);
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
    class Scansione;
    class FonteVoce;

    void Scegli();
    void CreaExpat();
    bool AvanzaExpat();
    static void Inizio(void* dati, const char* nome, const char** attributi);
    static void Fine(void* dati, const char* nome);
    static void Caratteri(void* dati, const char* s, int n);
    static void Dtd(void* dati, const char*, const char*, const char*, int);
    static void Entita(void* dati, const char*, int, const char*, int, const char*, const char*,
                       const char*, const char*);
    [[noreturn]] void Errore(std::string_view testo) const;

    std::unique_ptr<FonteVoce> m_voce;  // when parsing a ZIP entry
    FonteXml& m_fonte;
    GestoreXml& m_gestore;
    XML_ParserStruct* m_parser = nullptr;
    std::unique_ptr<Scansione> m_scansione;
    std::string m_primo;  // the first block, read to choose the engine, for expat
    bool m_sospeso = false;
    bool m_sospendi = false;  // the scanner's handler asked to suspend
    bool m_ultimo = false;    // the final block has been given
    bool m_finito = false;
    bool m_terminato = false;
    std::string m_errore;
};

}  // namespace quadrix::fogli
