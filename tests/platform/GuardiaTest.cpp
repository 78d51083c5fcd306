// SPDX-License-Identifier: EUPL-1.2
#include "platform/Guardia.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EccezioniFinestre.h"

namespace quadrix {
namespace {

// One report as the hook receives it: class name, message and help context; the defaulted equality
// lets EXPECT_EQ compare all three fields at once.
struct Segnalato {
    std::string classe;
    std::string messaggio;
    int contesto = 0;
    friend bool operator==(const Segnalato&, const Segnalato&) = default;
};

// Used by googletest to print a Segnalato when an expectation fails.
void PrintTo(const Segnalato& s, std::ostream* os) {
    *os << s.classe << " / " << s.messaggio << " / " << s.contesto;
}

// Installs a hook that records what reaches it, and puts the old one back.
class Registro {
public:
    // The lambda captures this, so each report is appended to this object's voci while it is
    // installed; the hook it replaces is kept for the destructor.
    Registro() {
        m_precedente =
            InstallaGestoreEccezioni([this](const std::string& c, const std::string& m, int h) {
                voci.push_back({c, m, h});
            });
    }
    // Restoring in the destructor puts the previous hook back even when an ASSERT ends the test
    // early, so later tests do not write into a destroyed Registro.
    ~Registro() { InstallaGestoreEccezioni(std::move(m_precedente)); }
    std::vector<Segnalato> voci;

private:
    GestoreEccezioni m_precedente;
};

// Derives from a known kind without naming itself: the hook sees the base's name.
class ConversioneSpeciale : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// One row of the parameterised test: the code that throws and the report it must produce.
struct CasoEccezione {
    const char* descrizione;
    std::function<void()> lancia;
    Segnalato atteso;
};

void PrintTo(const CasoEccezione& c, std::ostream* os) {
    *os << c.descrizione;
}

class EccezioneAlGestore : public testing::TestWithParam<CasoEccezione> {};

// Protetto stops the body at the throw, so dopo stays false, and the exception is reported exactly
// once.
TEST_P(EccezioneAlGestore, ReachesTheHookWithClassMessageAndHelpContext) {
    Registro registro;
    bool dopo = false;
    Protetto([&] {
        GetParam().lancia();
        dopo = true;
    });
    EXPECT_FALSE(dopo);
    ASSERT_EQ(registro.voci.size(), 1u);
    EXPECT_EQ(registro.voci[0], GetParam().atteso);
}

// The rows show the mapping: EConvertError keeps its help context (12), while the int given to
// EInOutError still reports 0. A subclass without its own name reports its base's name. Standard
// exceptions report as "Exception" with their what() text, and anything else reports as
// "Exception" with "Errore sconosciuto".
INSTANTIATE_TEST_SUITE_P(
    Tipi, EccezioneAlGestore,
    testing::Values(
        CasoEccezione{"EMyException",
                      [] { throw EMyException("Indicare il sesso"); },
                      {"EMyException", "Indicare il sesso", 0}},
        CasoEccezione{"EConvertError with help context",
                      [] { throw EConvertError("'x' is not a valid integer", 12); },
                      {"EConvertError", "'x' is not a valid integer", 12}},
        CasoEccezione{"EDBEditError",
                      [] { throw EDBEditError("I dati inseriti non sono validi"); },
                      {"EDBEditError", "I dati inseriti non sono validi", 0}},
        CasoEccezione{"EInOutError",
                      [] { throw EInOutError("File not found", 2); },
                      {"EInOutError", "File not found", 0}},
        CasoEccezione{"EInOutError with a detail, shown without it",
                      [] {
                          // The second string is a detail that the report leaves out of the
                          // message.
                          throw EInOutError("file danneggiato o incompleto: WxDllclt0.xde",
                                            "finisce dentro il record 2 (83 byte)");
                      },
                      {"EInOutError", "file danneggiato o incompleto: WxDllclt0.xde", 0}},
        CasoEccezione{"base Exception", [] { throw Exception("base"); }, {"Exception", "base", 0}},
        CasoEccezione{"unnamed subclass",
                      [] { throw ConversioneSpeciale("sub"); },
                      {"EConvertError", "sub", 0}},
        CasoEccezione{"std::runtime_error",
                      [] { throw std::runtime_error("boom"); },
                      {"Exception", "boom", 0}},
        CasoEccezione{"std::bad_alloc",
                      [] { throw std::bad_alloc(); },
                      {"Exception", std::bad_alloc().what(), 0}},
        CasoEccezione{"an int", [] { throw 42; }, {"Exception", "Errore sconosciuto", 0}}));

TEST(Protetto, RunsTheBodyAndReportsNothingWhenItSucceeds) {
    Registro registro;
    int volte = 0;
    Protetto([&] { ++volte; });
    EXPECT_EQ(volte, 1);
    EXPECT_TRUE(registro.voci.empty());
}

// The hook itself throws: Protetto must not let that escape, and the hook's own error text has to
// appear on standard error.
TEST(Protetto, AThrowingHookStaysInside) {
    const GestoreEccezioni precedente = InstallaGestoreEccezioni(
        [](const std::string&, const std::string&, int) { throw std::runtime_error("hook"); });
    testing::internal::CaptureStderr();
    Protetto([] { throw EMyException("primo"); });
    const std::string errori = testing::internal::GetCapturedStderr();
    // The old hook is put back before checking, so later tests do not run with the throwing one.
    InstallaGestoreEccezioni(precedente);
    EXPECT_NE(errori.find("hook"), std::string::npos) << errori;
}

// With a null hook the report is written as "Class: message" plus a newline.
TEST(Protetto, WithoutAHookTheErrorGoesToStandardError) {
    const GestoreEccezioni precedente = InstallaGestoreEccezioni(nullptr);
    testing::internal::CaptureStderr();
    Protetto([] { throw EMyException("Data non valida"); });
    const std::string errori = testing::internal::GetCapturedStderr();
    InstallaGestoreEccezioni(precedente);
    EXPECT_EQ(errori, "EMyException: Data non valida\n");
}

// The throw reaches only the second hook (secondo becomes 1). The value returned by the second
// install is the first hook, and calling it directly raises primo to 1.
TEST(InstallaGestoreEccezioni, ReturnsTheHookItReplaces) {
    int primo = 0, secondo = 0;
    const GestoreEccezioni originale =
        InstallaGestoreEccezioni([&](const std::string&, const std::string&, int) { ++primo; });
    GestoreEccezioni tolto =
        InstallaGestoreEccezioni([&](const std::string&, const std::string&, int) { ++secondo; });
    Protetto([] { throw 1; });
    tolto("", "", 0);
    InstallaGestoreEccezioni(originale);
    EXPECT_EQ(primo, 1);
    EXPECT_EQ(secondo, 1);
}

// A window as the handlers see it: methods named after control and event.
class Finestra {
public:
    void btnCalcolaClick() {
        ++clic;
        throw EMyException("Indicare il cognome");
    }
    // Records which control pointer the handler was bound with.
    void ClickOnEdit(const std::string* mittente) { ultimoMittente = mittente; }
    void edtSessoChange(const std::string& testo) {
        if (testo != "F" && testo != "M") throw EMyException("sesso " + testo);
    }
    // A const method with a mutable counter checks that Guarded also binds const member functions.
    void Conta() const { ++letture; }

    int clic = 0;
    const std::string* ultimoMittente = nullptr;
    mutable int letture = 0;
};

// Each call catches its own throw, so the same handler can be called again: two calls give two
// clicks and two reports.
TEST(Guarded, BindsAMethodThatReportsWhatItThrows) {
    Registro registro;
    Finestra f;
    auto gestore = Guarded(&f, &Finestra::btnCalcolaClick);
    gestore();
    gestore();
    EXPECT_EQ(f.clic, 2);
    ASSERT_EQ(registro.voci.size(), 2u);
    EXPECT_EQ(registro.voci[1], (Segnalato{"EMyException", "Indicare il cognome", 0}));
}

// Signal arguments are forwarded. "F" is accepted with no report, while "x" throws and reports
// "sesso x".
TEST(Guarded, PassesTheSignalsArguments) {
    Registro registro;
    Finestra f;
    auto cambio = Guarded(&f, &Finestra::edtSessoChange);
    cambio(std::string("F"));
    cambio(std::string("x"));
    ASSERT_EQ(registro.voci.size(), 1u);
    EXPECT_EQ(registro.voci[0].messaggio, "sesso x");
    Guarded(&f, &Finestra::Conta)();
    EXPECT_EQ(f.letture, 1);
}

// An extra argument to Guarded is bound once and passed on every call, so each handler keeps its
// own sender.
TEST(Guarded, BindsTheSendingControl) {
    Finestra f;
    const std::string edtCognome, edtNome;
    auto primo = Guarded(&f, &Finestra::ClickOnEdit, &edtCognome);
    auto secondo = Guarded(&f, &Finestra::ClickOnEdit, &edtNome);
    secondo();
    EXPECT_EQ(f.ultimoMittente, &edtNome);
    primo();
    EXPECT_EQ(f.ultimoMittente, &edtCognome);
}

// 1+2 gives 3 and nothing is thrown; 3+4 raises somma to 10, above 5, and the out_of_range is
// reported as a generic Exception.
TEST(Guarded, WrapsALambdaWithItsParameters) {
    Registro registro;
    int somma = 0;
    auto gestore = Guarded([&somma](int a, int b) {
        somma += a + b;
        if (somma > 5) throw std::out_of_range("troppo");
    });
    gestore(1, 2);
    gestore(3, 4);
    EXPECT_EQ(somma, 10);
    ASSERT_EQ(registro.voci.size(), 1u);
    EXPECT_EQ(registro.voci[0], (Segnalato{"Exception", "troppo", 0}));

    int chiamate = 0;
    // The mutable lambda's n survives between calls of the same wrapper, so the second call sets
    // chiamate to 2.
    auto conStato = Guarded([n = 0, &chiamate]() mutable { chiamate = ++n; });
    conStato();
    conStato();
    EXPECT_EQ(chiamate, 2);
}

}  // namespace
}  // namespace quadrix
