// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The work on one row of a list, whatever carries the row: the columns a check, a
// computation or a VAT check adds, written one after the other to an output sink, and
// how the row is to be shown. The CSV batch writes them straight into its output text
// (UscitaCsv); a run over a worksheet collects them as strings (RaccoltaCampi).
//
// A sink has: Campo(text) and CampoSemplice(text) (a field; the second for a text known
// to need no quotes), Vuoti(n) (n empty fields) and VuoleVirgolette(text).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "elenchi/Colonne.h"
#include "elenchi/Elenco.h"
#include "engine/Decodifica.h"
#include "fogli/Foglio.h"
#include "places/Luoghi.h"

namespace quadrix::fogli {
class UscitaCsv;
}  // namespace quadrix::fogli

namespace quadrix::elenchi {

// Whether a field is ASCII without small letters, as most are: eight bytes at a time,
// where adding 0x1F sets the high bit of each byte from 'a' up and adding 0x05 of each
// byte past 'z' (no byte carries into the next, all being below 0x80).
inline bool GiaMaiuscolo(std::string_view campo) {
    constexpr std::uint64_t kAlti = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= campo.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, campo.data() + i, 8);
        if ((w & kAlti) != 0) return false;
        if (((w + 0x1F1F1F1F1F1F1F1Fu) & ~(w + 0x0505050505050505u) & kAlti) != 0) return false;
    }
    for (; i < campo.size(); ++i) {
        const char c = campo[i];
        if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// What every row of one list shares.
struct CompitoRiga {
    TipoBatch tipo = TipoBatch::Controlla;
    const Luoghi* luoghi = nullptr;
    int annoCorrente = 0;
    // A check that also says whether each code belongs to its row's person; needs
    // luoghi->date.
    bool corrispondenza = false;
    // The encoding of the read fields and of the written ones: UTF-8, or Windows-1252.
    bool utf8 = true;
};

// How a row turned out: its class, which says how it is shown and where it is counted.
struct EsitoRiga {
    ClasseRiga classe = ClasseRiga::Buona;

    fogli::StatoRiga Stato() const { return StatoDi(classe); }
};

// The added columns of one row at a time. One per thread: it keeps the room of its texts
// from row to row.
template <class Uscita>
class LavoroRiga {
public:
    explicit LavoroRiga(const CompitoRiga& compito);

    // The field of read column `k` (in ColonneDi's order) of the row at hand, in the
    // list's encoding; sets `nonValido` when it is not valid in that encoding.
    void Leggi(std::size_t k, std::string_view campo, bool& nonValido) {
        m_testi[k] = GiaMaiuscolo(campo) ? campo : m_conv[k](campo, m_compito.utf8, nonValido);
    }
    // Whether the partita IVA of the row at hand came from a number cell, which may have
    // lost its leading zeros; false unless said.
    void DaNumero(bool numero) { m_daNumero = numero; }

    // Writes the added columns of the row read.
    EsitoRiga Aggiungi(Uscita& u) {
        switch (m_compito.tipo) {
            case TipoBatch::Calcola:
                return Calcola(u);
            case TipoBatch::Controlla:
                return Controlla(u);
            case TipoBatch::Piva:
                return Piva(u);
        }
        return {};
    }
    // Writes the added columns of a row whose fields are not valid in the list's encoding.
    [[gnu::cold]] [[gnu::noinline]] EsitoRiga NonValida(Uscita& u);

private:
    EsitoRiga Calcola(Uscita& u);
    EsitoRiga Controlla(Uscita& u);
    EsitoRiga Piva(Uscita& u);
    // luogo_alla_nascita, provincia_alla_nascita and avviso of a decoded code, `avviso`
    // (the correspondence's) joined to the note's; whether there was a note or a warning.
    [[gnu::always_inline]] bool ColonneNascita(const EsitoDecodifica& e, std::string_view avviso,
                                               Uscita& u);
    // corrispondenza, after the check's columns; `rifiuto` gets the refusal of person data,
    // `avviso` the warning about the place's code.
    [[gnu::noinline]] void Corrispondenza(std::string_view codice, std::string& verdetto,
                                          std::string& rifiuto, std::string& avviso);

    std::string_view Testo(std::size_t k) const { return m_testi[k]; }
    // Whether a check with the person's columns has anything in them.
    bool PersonaPresente() const;
    // A Windows-1252 text in the output's encoding.
    std::string_view Scritto(std::string_view testo);

    // The Windows-1252 capitals of a field that has small letters or other than ASCII.
    class Conversione {
    public:
        std::string_view operator()(std::string_view campo, bool utf8, bool& nonValido);

    private:
        std::string m_testo;
    };

    CompitoRiga m_compito;
    std::array<Conversione, 6> m_conv;
    std::array<std::string_view, 6> m_testi;
    bool m_daNumero = false;
    std::string m_testoUscita;
    std::string m_cognome, m_nome;
    NoteLuogo m_note;
    std::string m_piva;
    // Per place row: whether its name and province go out as they are.
    static constexpr std::uint8_t kDaVedere = 0, kSemplice = 1, kDaConvertire = 2;
    std::vector<std::uint8_t> m_luoghiSemplici;
};

// A sink that keeps the added columns of a row as strings, reusing their room.
class RaccoltaCampi {
public:
    // Fills `campi` from the start; the fields written are campi[0, Scritti()).
    explicit RaccoltaCampi(std::vector<std::string>& campi) : m_campi(campi) {}
    ~RaccoltaCampi() { m_campi.resize(m_usati); }
    RaccoltaCampi(const RaccoltaCampi&) = delete;
    RaccoltaCampi& operator=(const RaccoltaCampi&) = delete;

    void Campo(std::string_view testo) {
        if (m_usati == m_campi.size()) m_campi.emplace_back();
        m_campi[m_usati++].assign(testo);
    }
    void CampoSemplice(std::string_view testo) { Campo(testo); }
    void Vuoti(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) Campo({});
    }
    bool VuoleVirgolette(std::string_view) const { return false; }
    std::size_t Scritti() const { return m_usati; }

private:
    std::vector<std::string>& m_campi;
    std::size_t m_usati = 0;
};

extern template class LavoroRiga<fogli::UscitaCsv>;
extern template class LavoroRiga<RaccoltaCampi>;

}  // namespace quadrix::elenchi
