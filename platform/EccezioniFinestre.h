// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The error kinds only the windows raise. Like the core's (base/Eccezioni.h), each
// reports its own class name, by which the error dialog tells it apart.

#include <string>

#include "base/Eccezioni.h"

namespace quadrix {

// Raised by the program itself for every refused input and message to the user.
// Always built from a message alone, so its help context is 0.
class EMyException : public Exception {
public:
    explicit EMyException(const std::string& messaggio) : Exception(messaggio) {}
    const char* ClassName() const noexcept override { return "EMyException"; }
};

// The printing of the platform failed: a job that could not be started, or that the
// print system refused or lost.
class EPrinter : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EPrinter"; }
};

// A masked field left with text that does not fit its mask.
class EDBEditError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDBEditError"; }
};

}  // namespace quadrix
