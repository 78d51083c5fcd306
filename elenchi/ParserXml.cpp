// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/ParserXml.h"

#include <expat.h>

#include <cstring>

namespace quadrix::elenchi {

// Expat gives attributes as name and value pairs ending in a null name; the name must match whole,
// so "ab" does not match "abc". Returns nullptr when absent.
const char* Attributo(const char** attributi, std::string_view nome) {
    for (; *attributi != nullptr; attributi += 2)
        if (std::strncmp(attributi[0], nome.data(), nome.size()) == 0 &&
            attributi[0][nome.size()] == '\0')
            return attributi[1];
    return nullptr;
}

// Like Attributo, but compares Locale of each attribute's name to `locale`.
const char* AttributoLocale(const char** attributi, std::string_view locale) {
    for (; *attributi != nullptr; attributi += 2)
        if (Locale(attributi[0]) == locale) return attributi[1];
    return nullptr;
}

ParserXml::ParserXml(VoceZip& voce, GestoreXml& gestore, bool spaziDeiNomi)
    : m_voce(voce),
      m_gestore(gestore),
      m_parser(spaziDeiNomi ? XML_ParserCreateNS(nullptr, kSeparatoreNs)
                            : XML_ParserCreate(nullptr)) {
    if (m_parser == nullptr) Errore("memoria insufficiente");
    // The static handlers get this object back as their `dati` pointer.
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &ParserXml::Inizio, &ParserXml::Fine);
    XML_SetCharacterDataHandler(m_parser, &ParserXml::Caratteri);
    XML_SetStartDoctypeDeclHandler(m_parser, &ParserXml::Dtd);
    XML_SetEntityDeclHandler(m_parser, &ParserXml::Entita);
    // Parameter entities are never read, and the DTD and entity handlers reject the document at
    // once, so no declared entity is ever expanded.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

ParserXml::~ParserXml() {
    XML_ParserFree(m_parser);
}

void ParserXml::Errore(std::string_view testo) const {
    m_voce.Archivio().Errore(m_voce.Nome() + ": " + std::string(testo));
}

// Feeds the entry to Expat in blocks of kBloccoXml; returns true when a handler called Sospendi,
// so the caller can take what was gathered and call again to resume, and false once the document
// is over.
bool ParserXml::Avanza() {
    while (!m_finito) {
        XML_Status stato;
        if (m_sospeso) {
            m_sospeso = false;
            stato = XML_ResumeParser(m_parser);
        } else if (m_ultimo) {
            m_finito = true;
            break;
        } else {
            void* buf = XML_GetBuffer(m_parser, static_cast<int>(kBloccoXml));
            if (buf == nullptr) Errore("memoria insufficiente");
            const std::size_t n = m_voce.Leggi(buf, kBloccoXml);
            // A read of zero bytes marks the final call to Expat.
            m_ultimo = n == 0;
            stato = XML_ParseBuffer(m_parser, static_cast<int>(n), m_ultimo);
        }
        if (stato == XML_STATUS_SUSPENDED) {
            m_sospeso = true;
            return true;
        }
        if (stato == XML_STATUS_ERROR) {
            m_finito = true;
            // A reason set by Fallisci takes precedence over Expat's own error, which only says
            // the parser was stopped.
            if (!m_errore.empty()) Errore(m_errore);
            // Termina also stops with an error status, but it is an ordinary end.
            if (m_terminato) return false;
            const XML_Error codice = XML_GetErrorCode(m_parser);
            std::string testo = "XML non valido alla riga " +
                                std::to_string(XML_GetCurrentLineNumber(m_parser)) + " (" +
                                XML_ErrorString(codice) + ")";
            // No elements while bytes of the entry remain unread means the part was cut short.
            if (codice == XML_ERROR_NO_ELEMENTS && m_voce.Letti() < m_voce.Dimensione())
                testo = "la parte è troncata";
            Errore(testo);
        }
    }
    return false;
}

void ParserXml::Sospendi() {
    // XML_TRUE makes the stop resumable, which Avanza does with XML_ResumeParser.
    XML_StopParser(m_parser, XML_TRUE);
}

void ParserXml::Termina() {
    m_terminato = true;
    XML_StopParser(m_parser, XML_FALSE);
}

// Keeps only the first reason, so a later failure cannot hide the cause.
void ParserXml::Fallisci(std::string testo) {
    if (m_errore.empty()) m_errore = std::move(testo);
    XML_StopParser(m_parser, XML_FALSE);
}

void ParserXml::Inizio(void* dati, const char* nome, const char** attributi) {
    auto* p = static_cast<ParserXml*>(dati);
    // Events that arrive after a failure or Termina are dropped and never reach the handler.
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
    static_cast<ParserXml*>(dati)->Fallisci(
        "il documento XML contiene una DTD, che non è ammessa: il file è rifiutato");
}

void ParserXml::Entita(void* dati, const char*, int, const char*, int, const char*, const char*,
                       const char*, const char*) {
    static_cast<ParserXml*>(dati)->Fallisci(
        "il documento XML dichiara entità, che non sono ammesse: il file è rifiutato");
}

}  // namespace quadrix::elenchi
