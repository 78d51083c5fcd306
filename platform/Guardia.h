// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The application-wide exception hook and the guard that every event handler runs
// in. No exception may leave a handler into the window toolkit: the guard catches
// it and hands it to the hook, which the application installs once (the error
// dialog), and the event loop goes on.
//
//     connect(btnCalcola, &QPushButton::clicked, this, Guarded(this, &TfrmMain::btnCalcolaClick));
//     connect(edtNome, &EditMascherato::Cliccato, this, Guarded(this, &TfrmMain::ClickOnEdit,
//     edtNome)); connect(&timNow, &QTimer::timeout, this, Guarded([this] { OnTimerNow(); }));
//
// and inside a virtual event handler: `Protetto([&] { ... });`.
//
// What the hook receives for each kind of exception:
// - quadrix::Exception and its kinds: ClassName(), Message(), HelpContext();
// - any other std::exception: the class name "Exception" (the name the error dialog
//   gives its unexpected errors) and what();
// - anything else thrown: "Exception" and kMessaggioSconosciuto.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace quadrix {

// The class name, the Windows-1252 message and the help context (0 for none).
using GestoreEccezioni =
    std::function<void(const std::string& classe, const std::string& messaggio, int contestoAiuto)>;

inline constexpr const char* kClasseGenerica = "Exception";
inline constexpr const char* kMessaggioSconosciuto = "Errore sconosciuto";

// Installs the hook and returns the one it replaces. Until one is installed, and
// after an empty one, errors are written to the standard error stream.
GestoreEccezioni InstallaGestoreEccezioni(GestoreEccezioni gestore);

// Hands the exception being handled to the hook. Call it only inside a catch
// block. It never throws: what the hook itself throws is written to the standard
// error stream.
void SegnalaEccezioneCorrente() noexcept;

// Runs `f`; whatever it throws goes to the hook.
template <class F>
void Protetto(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        SegnalaEccezioneCorrente();
    }
}

// A handler method bound to its window, run through Protetto. The callable takes
// the method's parameters, so a signal with more arguments connects as well.
template <class O, class C, class... P>
requires std::is_convertible_v<O*, C*>
auto Guarded(O* oggetto, void (C::*gestore)(P...)) {
    return [oggetto, gestore](P... argomenti) {
        Protetto([&] { (oggetto->*gestore)(std::forward<P>(argomenti)...); });
    };
}

template <class O, class C, class... P>
requires std::is_convertible_v<O*, const C*>
auto Guarded(O* oggetto, void (C::*gestore)(P...) const) {
    return [oggetto, gestore](P... argomenti) {
        Protetto([&] { (oggetto->*gestore)(std::forward<P>(argomenti)...); });
    };
}

// The same for a handler whose first parameter is the sending control, one
// handler serving several controls.
template <class O, class C, class S, class... P, class M>
requires std::is_convertible_v<O*, C*> && std::is_convertible_v<M*, S>
auto Guarded(O* oggetto, void (C::*gestore)(S, P...), M* mittente) {
    return [oggetto, gestore, mittente](P... argomenti) {
        Protetto([&] { (oggetto->*gestore)(mittente, std::forward<P>(argomenti)...); });
    };
}

namespace dettaglio {
template <class F>
struct Firma : Firma<decltype(&F::operator())> {};

template <class L, class R, class... P>
struct Firma<R (L::*)(P...) const> {
    template <class F>
    static auto Avvolgi(F f) {
        return [f = std::move(f)](P... argomenti) {
            Protetto([&] { f(std::forward<P>(argomenti)...); });
        };
    }
};

template <class L, class R, class... P>
struct Firma<R (L::*)(P...)> {
    template <class F>
    static auto Avvolgi(F f) {
        return [f = std::move(f)](P... argomenti) mutable {
            Protetto([&] { f(std::forward<P>(argomenti)...); });
        };
    }
};
}  // namespace dettaglio

// A lambda (not a generic one) run through Protetto, with the lambda's parameters.
template <class F>
requires requires {
    &std::remove_cvref_t<F>::operator();
}
auto Guarded(F&& funzione) {
    using Funzione = std::remove_cvref_t<F>;
    return dettaglio::Firma<Funzione>::Avvolgi(Funzione(std::forward<F>(funzione)));
}

}  // namespace quadrix
