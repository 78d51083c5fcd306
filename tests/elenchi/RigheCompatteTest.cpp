// SPDX-License-Identifier: EUPL-1.2
#include "elenchi/RigheCompatte.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quadrix::elenchi {

using fogli::Cella;
using fogli::RigaCelle;
using fogli::StatoRiga;
using fogli::TipoCella;

namespace {

Cella Testo(std::string testo) {
    Cella c;
    c.tipo = testo.empty() ? TipoCella::Vuota : TipoCella::Testo;
    c.testo = std::move(testo);
    return c;
}

Cella Numero(std::string testo, double valore) {
    Cella c;
    c.tipo = TipoCella::Numero;
    c.testo = std::move(testo);
    c.numero = valore;
    return c;
}

Cella Giorno(std::string testo, double seriale, Data data) {
    Cella c;
    c.tipo = TipoCella::Data;
    c.testo = std::move(testo);
    c.numero = seriale;
    c.data = data;
    return c;
}

// "r12" for ('r', 12). (Appending the number keeps GCC 12 from a false -Wrestrict on
// "r" + std::to_string(12).)
std::string Nome(char lettera, std::size_t i) {
    std::string nome(1, lettera);
    nome += std::to_string(i);
    return nome;
}

RigaRisultato Riga(std::size_t numero, RigaCelle ingresso, std::vector<std::string> aggiunte,
                   StatoRiga stato = StatoRiga::Normale) {
    RigaRisultato r;
    r.numero = numero;
    r.ingresso = std::move(ingresso);
    r.aggiunte = std::move(aggiunte);
    r.stato = stato;
    return r;
}

// Every kind of input cell comes back whole: its kind, its text without the value stored
// after it, the value's 8 bytes (zero bytes and extremes included) and a date's day.
TEST(RigheCompatte, EveryKindOfCellComesBackAsItWentIn) {
    const RigaCelle celle = {
        Testo("Rossi"),
        Testo(""),
        Testo(std::string("a\0b", 3)),
        Testo("Perù ×"),
        Numero("743110157", 743110157),
        Numero("0", 0),
        Numero("-3", -3),
        Numero("", std::numeric_limits<double>::max()),
        Numero("1e-300", std::numeric_limits<double>::denorm_min()),
        Giorno("07/03/1961", 22347, {7, 3, 1961}),
        // Not of the length of "GG/MM/AAAA": the value stays, no day is read from the text.
        Giorno("7/3/1961", 22347, {}),
        Numero("0.30000000000000004", 0.30000000000000004),
        Cella{TipoCella::DataOra, "01/03/2010 08:30:15", 40238.35434027778, {1, 3, 2010}},
        Cella{TipoCella::Ora, "08:30", 0.354166666666667, {}},
        Cella{TipoCella::Booleano, "VERO", 1, {}},
    };
    RigheCompatte righe;
    righe.ImpostaColonne(celle.size(), 2);
    righe.Aggiungi(Riga(2, celle, {"RSSMRA61C07H501X", ""}, StatoRiga::Avviso));

    ASSERT_EQ(righe.Righe(), 1u);
    ASSERT_EQ(righe.Colonne(), celle.size() + 2);
    for (std::size_t c = 0; c < celle.size(); ++c) {
        SCOPED_TRACE("column " + std::to_string(c) + ": " + celle[c].testo);
        EXPECT_EQ(righe.Testo(0, c), celle[c].testo);
        EXPECT_EQ(righe.Tipo(0, c), celle[c].tipo);
        EXPECT_EQ(righe.CellaIngresso(0, c), celle[c]);
    }
    EXPECT_EQ(righe.Testo(0, celle.size()), "RSSMRA61C07H501X");
    EXPECT_EQ(righe.Testo(0, celle.size() + 1), "");
    EXPECT_EQ(righe.Stato(0), StatoRiga::Avviso);
    EXPECT_EQ(righe.Numero(0), 2u);
}

// A row shorter than the header reads as empty cells; one longer keeps only the shape's
// columns, and the row after it is not shifted.
TEST(RigheCompatte, RowsOfAnotherLengthTakeTheShapeOfTheColumns) {
    RigheCompatte righe;
    righe.ImpostaColonne(3, 2);
    righe.Aggiungi(Riga(2, {Numero("12.5", 12.5)}, {}));
    righe.Aggiungi(Riga(3, {Testo("a"), Testo("b"), Testo("c"), Testo("oltre")},
                        {"x", "y", "in più"}, StatoRiga::Errore));
    righe.Aggiungi(Riga(4, {Testo("d"), Testo("e"), Testo("f")}, {"z", "w"}));

    const std::vector<std::vector<std::string>> attese = {
        {"12.5", "", "", "", ""},
        {"a", "b", "c", "x", "y"},
        {"d", "e", "f", "z", "w"},
    };
    ASSERT_EQ(righe.Righe(), attese.size());
    for (std::size_t r = 0; r < attese.size(); ++r)
        for (std::size_t c = 0; c < attese[r].size(); ++c)
            EXPECT_EQ(righe.Testo(r, c), attese[r][c]) << "row " << r << ", column " << c;
    EXPECT_EQ(righe.CellaIngresso(0, 0), Numero("12.5", 12.5));
    EXPECT_EQ(righe.CellaIngresso(0, 2), Cella{});
    EXPECT_EQ(righe.Stato(1), StatoRiga::Errore);
    EXPECT_EQ(righe.Numero(2), 4u);
}

// Rows on both sides of the lots' borders keep their own cells, states and numbers.
TEST(RigheCompatte, RowsAcrossTheBordersOfTheLotsStayApart) {
    constexpr std::size_t kLotto = RigheCompatte::kRighePerBlocco;
    RigheCompatte righe;
    righe.ImpostaColonne(2, 1);
    const auto stato = [](std::size_t i) {
        return i % 3 == 0 ? StatoRiga::Errore : StatoRiga::Normale;
    };
    for (std::size_t i = 0; i < 2 * kLotto + 1; ++i)
        righe.Aggiungi(
            Riga(i + 2, {Testo(Nome('r', i)), Numero(std::to_string(i), static_cast<double>(i))},
                 {Nome('n', i)}, stato(i)));
    ASSERT_EQ(righe.Righe(), 2 * kLotto + 1);
    for (const std::size_t i :
         {std::size_t{0}, kLotto - 1, kLotto, kLotto + 1, 2 * kLotto - 1, 2 * kLotto}) {
        SCOPED_TRACE(Nome('#', i));
        EXPECT_EQ(righe.Testo(i, 0), Nome('r', i));
        EXPECT_EQ(righe.CellaIngresso(i, 1), Numero(std::to_string(i), static_cast<double>(i)));
        EXPECT_EQ(righe.Testo(i, 2), Nome('n', i));
        EXPECT_EQ(righe.Stato(i), stato(i));
        EXPECT_EQ(righe.Numero(i), i + 2);
    }
}

// New columns empty the store; shapes without input cells or without added columns hold
// rows as well.
TEST(RigheCompatte, NewColumnsStartAnEmptyStore) {
    RigheCompatte righe;
    righe.ImpostaColonne(1, 1);
    righe.Aggiungi(Riga(2, {Testo("vecchia")}, {"v"}));

    righe.ImpostaColonne(0, 2);
    EXPECT_EQ(righe.Righe(), 0u);
    EXPECT_EQ(righe.ColonneIngresso(), 0u);
    righe.Aggiungi(Riga(2, {}, {"", "solo aggiunte"}));
    righe.Aggiungi(Riga(3, {}, {"seconda", ""}));
    ASSERT_EQ(righe.Righe(), 2u);
    EXPECT_EQ(righe.Testo(0, 0), "");
    EXPECT_EQ(righe.Testo(0, 1), "solo aggiunte");
    EXPECT_EQ(righe.Testo(1, 0), "seconda");
    EXPECT_EQ(righe.Testo(1, 1), "");

    righe.ImpostaColonne(2, 0);
    righe.Aggiungi(Riga(2, {Testo("x"), Giorno("31/12/1999", 36525, {31, 12, 1999})}, {"via"}));
    ASSERT_EQ(righe.Righe(), 1u);
    EXPECT_EQ(righe.Colonne(), 2u);
    EXPECT_EQ(righe.Testo(0, 0), "x");
    EXPECT_EQ(righe.CellaIngresso(0, 1), Giorno("31/12/1999", 36525, {31, 12, 1999}));
}

}  // namespace
}  // namespace quadrix::elenchi
