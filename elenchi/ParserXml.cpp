// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/ParserXml.h"

#include <expat.h>

#include <cstring>

namespace quadrix::elenchi {

const char* Attributo(const char** attributi, std::string_view nome) {
    for (; *attributi != nullptr; attributi += 2)
        if (std::strncmp(attributi[0], nome.data(), nome.size()) == 0 &&
            attributi[0][nome.size()] == '\0')
            return attributi[1];
    return nullptr;
}

const char* AttributoLocale(const char** attributi, std::string_view locale) {
    for (; *attributi != nullptr; attributi += 2)
        if (Locale(attributi[0]) == locale) return attributi[1];
    return nullptr;
}

ParserXml::ParserXml(VoceZip& voce, GestoreXml& gestore, bool spaziDeiNomi)
    : voce_(voce),
      gestore_(gestore),
      parser_(spaziDeiNomi ? XML_ParserCreateNS(nullptr, kSeparatoreNs)
                           : XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr) Errore("memoria insufficiente");
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &ParserXml::Inizio, &ParserXml::Fine);
    XML_SetCharacterDataHandler(parser_, &ParserXml::Caratteri);
    XML_SetStartDoctypeDeclHandler(parser_, &ParserXml::Dtd);
    XML_SetEntityDeclHandler(parser_, &ParserXml::Entita);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

ParserXml::~ParserXml() {
    XML_ParserFree(parser_);
}

void ParserXml::Errore(std::string_view testo) const {
    voce_.Archivio().Errore(voce_.Nome() + ": " + std::string(testo));
}

bool ParserXml::Avanza() {
    while (!finito_) {
        XML_Status stato;
        if (sospeso_) {
            sospeso_ = false;
            stato = XML_ResumeParser(parser_);
        } else if (ultimo_) {
            finito_ = true;
            break;
        } else {
            void* buf = XML_GetBuffer(parser_, static_cast<int>(kBloccoXml));
            if (buf == nullptr) Errore("memoria insufficiente");
            const std::size_t n = voce_.Leggi(buf, kBloccoXml);
            ultimo_ = n == 0;
            stato = XML_ParseBuffer(parser_, static_cast<int>(n), ultimo_);
        }
        if (stato == XML_STATUS_SUSPENDED) {
            sospeso_ = true;
            return true;
        }
        if (stato == XML_STATUS_ERROR) {
            finito_ = true;
            if (!errore_.empty()) Errore(errore_);
            if (terminato_) return false;
            const XML_Error codice = XML_GetErrorCode(parser_);
            std::string testo = "XML non valido alla riga " +
                                std::to_string(XML_GetCurrentLineNumber(parser_)) + " (" +
                                XML_ErrorString(codice) + ")";
            if (codice == XML_ERROR_NO_ELEMENTS && voce_.Letti() < voce_.Dimensione())
                testo = "la parte è troncata";
            Errore(testo);
        }
    }
    return false;
}

void ParserXml::Sospendi() {
    XML_StopParser(parser_, XML_TRUE);
}

void ParserXml::Termina() {
    terminato_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

void ParserXml::Fallisci(std::string testo) {
    if (errore_.empty()) errore_ = std::move(testo);
    XML_StopParser(parser_, XML_FALSE);
}

void ParserXml::Inizio(void* dati, const char* nome, const char** attributi) {
    auto* p = static_cast<ParserXml*>(dati);
    if (p->errore_.empty() && !p->terminato_) p->gestore_.Inizio(nome, attributi);
}

void ParserXml::Fine(void* dati, const char* nome) {
    auto* p = static_cast<ParserXml*>(dati);
    if (p->errore_.empty() && !p->terminato_) p->gestore_.Fine(nome);
}

void ParserXml::Caratteri(void* dati, const char* s, int n) {
    auto* p = static_cast<ParserXml*>(dati);
    if (p->errore_.empty() && !p->terminato_)
        p->gestore_.Testo(std::string_view(s, static_cast<std::size_t>(n)));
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
