// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The error kinds the core raises (the place files, conversions), and their base. The
// error dialog tells the kinds apart by the exact class name that ClassName() reports,
// never by derivation, so every kind that the dialog must recognise overrides it with its
// own name. The kinds only the windows raise are in platform/EccezioniFinestre.h.
// Messages are Windows-1252 text and may hold line feeds.

#include <stdexcept>
#include <string>

namespace quadrix {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& messaggio, int contestoAiuto = 0)
        : std::runtime_error(messaggio), m_contestoAiuto(contestoAiuto) {}

    virtual const char* ClassName() const noexcept { return "Exception"; }
    std::string Message() const { return what(); }
    // 0 means: no help topic belongs to this error.
    int HelpContext() const noexcept { return m_contestoAiuto; }

private:
    int m_contestoAiuto;
};

// A text that does not convert to a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// A data file that cannot be opened or read. "File not found" for a missing file.
class EInOutError : public Exception {
public:
    explicit EInOutError(const std::string& messaggio, int codiceErrore = 0)
        : Exception(messaggio), m_titolo(messaggio), m_codiceErrore(codiceErrore) {}
    // A failure told in two parts: what() is "`titolo` `dettaglio`", Titolo() the first
    // part alone, for a place with room for one short line (the error dialog).
    EInOutError(const std::string& titolo, const std::string& dettaglio)
        : Exception(titolo + " " + dettaglio), m_titolo(titolo), m_codiceErrore(0) {}
    const char* ClassName() const noexcept override { return "EInOutError"; }
    // The errno value behind the failure, 0 when there is none (a short read).
    int ErrorCode() const noexcept { return m_codiceErrore; }
    // The failure without its detail; the whole message when it has none.
    const std::string& Titolo() const noexcept { return m_titolo; }

private:
    std::string m_titolo;
    int m_codiceErrore;
};

}  // namespace quadrix
