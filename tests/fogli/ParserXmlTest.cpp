// SPDX-License-Identifier: EUPL-1.2
// The XML parser's two engines: the same events for the same document, whichever engine
// and however the bytes come (one at a time, a few, all at once), and the same refusals.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventiXml.h"
#include "fogli/xml/ParserXml.h"

namespace {

using namespace quadrix::fogli;
using prova::Analizza;

// Each step is how many bytes the source hands out per read: 1, 7 and 1<<20 = 1,048,576, which
// exceeds every document in the event and refusal tables, so the last step delivers each of them
// in one piece.
constexpr std::size_t kPassi[] = {1, 7, std::size_t{1} << 20};
// Every case runs under both engines, but only the Automatico run has its refusal message checked
// in GliStessiRifiuti.
constexpr MotoreXml kMotori[] = {MotoreXml::Automatico, MotoreXml::Expat};

// <a> with a text of 40,000 pieces, over several blocks.
std::string Lungo(std::string_view pezzo) {
    // With the piece "ab&amp;c\r\n" (10 bytes) the document is 3 + 400,000 + 4 = 400,007 bytes, so
    // steps of 1 and 7 split it across many reads while 1<<20 still takes it whole.
    std::string t = "<a>";
    for (int i = 0; i < 40000; ++i) t.append(pezzo);
    return t.append("</a>");
}

// Expected events are serialized with unquoted attributes and each empty element written as an
// open and a close tag. Comments, processing instructions, the declaration and the BOM leave no
// trace, and CDATA becomes text. CR LF and a lone CR become LF, and ISO-8859-1 bytes come out
// re-encoded as UTF-8.
TEST(ParserXml, GliStessiEventiDaEntrambiIMotori) {
    const struct {
        const char* nome;
        std::string documento;
        std::string eventi;
    } casi[] = {
        {"foglio",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
         "xmlns=\"u\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c\n s = '1'"
         "><is><t xml:space=\"preserve\"> a </t></is></c></row></sheetData></worksheet>\n",
         "<worksheet xmlns=u><sheetData><row r=1><c r=A1 t=s><v>0</v></c><c s=1><is><t "
         "xml:space=preserve> a </t></is></c></row></sheetData></worksheet>"},
        {"riferimenti e fine riga",
         "<a x='1 &amp; 2' y=\"a&#10;b&#x9;c\td\r\ne\">&lt;&gt;&amp;&apos;&quot;&#233;&#x1F600;"
         "x\r\ny\rz</a>",
         "<a x=1 & 2 y=a\nb\tc d e><>&'\"\xC3\xA9\xF0\x9F\x98\x80x\ny\nz</a>"},
        {"CDATA, commenti, istruzioni",
         "<!-- c --><?pi x?><a><![CDATA[<b>&amp;\r\n]]><?pi x?>t<!--y-->u</a>\n<!-- fine -->",
         "<a><b>&amp;\ntu</a>"},
        {"vuoti e BOM", "\xEF\xBB\xBF<a><b/><c x=\"1\" /></a>", "<a><b></b><c x=1></c></a>"},
        {"prefissi", "<x:a xmlns:x=\"u\"><x:b x:c=\"d\"/></x:a>",
         "<x:a xmlns:x=u><x:b x:c=d></x:b></x:a>"},
        {"latin-1 a expat", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE8</a>",
         "<a>\xC3\xA8</a>"},
        {"testo lungo", Lungo("ab&amp;c\r\n"), Lungo("ab&c\n")},
    };
    // Each case runs 2 engines × 3 steps = 6 times, and the failure text names the case, the
    // engine and the step.
    for (const auto& c : casi)
        for (const MotoreXml motore : kMotori)
            for (const std::size_t passo : kPassi)
                EXPECT_EQ(Analizza(c.documento, motore, passo), c.eventi)
                    << c.nome << ", expat " << (motore == MotoreXml::Expat) << ", passo " << passo;
}

TEST(ParserXml, UnMarcatoreOUnCommentoEnormeArrivaAPezziSenzaRileggereTutto) {
    // Bytes handed out a few at a time while a megabyte-long tag or comment waits for its
    // end: looking at it again from its start at each piece would never end.
    const std::string valore(std::size_t{1} << 20, 'v');
    // The megabyte of 'v' appears three times, as attribute, comment and CDATA. The expected
    // events hold it only twice because the comment is dropped.
    const std::string documento =
        "<a x=\"" + valore + "\"><!--" + valore + "--><![CDATA[" + valore + "]]></a>";
    // Only small steps are used here, since the whole-document step would not exercise the waiting
    // for a tag's end.
    for (const std::size_t passo : {std::size_t{1}, std::size_t{7}})
        EXPECT_EQ(Analizza(documento, MotoreXml::Automatico, passo),
                  "<a x=" + valore + ">" + valore + "</a>")
            << passo;
}

TEST(ParserXml, GliStessiRifiuti) {
    const struct {
        const char* nome;
        std::string documento;
        // A substring searched for in what(). The mismatch case expects "riga 3" because </b>
        // follows two line breaks.
        const char* messaggio;  // of the scanner
    } casi[] = {
        {"chiusura sbagliata", "<a>\n\n</b>", "alla riga 3 (mismatched tag)"},
        {"troncato", "<a><b>x</b>", "no element found"},
        {"troncato nel marcatore", "<a><b", "unclosed token"},
        {"due radici", "<a/><b/>", "junk after document element"},
        {"testo prima", "x<a/>", "syntax error"},
        {"entità ignota", "<a>&e;</a>", "undefined entity"},
        {"DTD", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "DTD"},
        {"UTF-8 non valido", "<a>\xC3\x28</a>", "invalid token"},
        {"UTF-8 troncato in fondo", "<a/>\xC3", "unclosed token"},
        {"surrogato", "<a>\xED\xA0\x80</a>", "invalid token"},
        {"carattere di controllo", "<a>\x01</a>", "invalid token"},
        {"riferimento a zero", "<a>&#0;</a>", "invalid character"},
        {"riferimento a un surrogato", "<a x=\"&#xD800;\"/>", "invalid character"},
        {"riferimento oltre", "<a>&#x110000;</a>", "invalid token"},
        {"& senza ;", "<a>a & b</a>", "invalid token"},
        {"< in un valore", "<a x=\"<\"/>", "invalid token"},
        {"valore senza virgolette", "<a x=1/>", "invalid token"},
        {"attributi attaccati", "<a x=\"1\"y=\"2\"/>", "invalid token"},
        {"nome che comincia con una cifra", "<1a/>", "invalid token"},
        {"CDATA fuori", "<![CDATA[x]]><a/>", "syntax error"},
        {"dichiarazione ignota", "<a><!ELEMENT a ANY></a>", "invalid token"},
        {"vuoto", "", "no element found"},
    };
    for (const auto& c : casi)
        for (const MotoreXml motore : kMotori)
            for (const std::size_t passo : kPassi) {
                // Stays empty if Analizza returns without throwing, which makes the check below
                // fail for that case. An exception other than ErroreFoglio escapes the loop.
                std::string errore;
                try {
                    Analizza(c.documento, motore, passo);
                } catch (const ErroreFoglio& e) {
                    errore = e.what();
                }
                EXPECT_FALSE(errore.empty())
                    << c.nome << ", expat " << (motore == MotoreXml::Expat) << ", passo " << passo;
                if (motore == MotoreXml::Automatico) {
                    EXPECT_NE(errore.find(c.messaggio), std::string::npos)
                        << c.nome << ", passo " << passo << ": " << errore;
                }
            }
}

// A handler that hands out each <r>, stops at <stop> and fails at <boom>.
class Righe final : public GestoreXml {
public:
    // Must be set before the first Avanza, as the test does right after building ParserXml,
    // because every handler reaction calls through it.
    ParserXml* parser = nullptr;
    std::vector<std::string> righe;
    void Inizio(std::string_view nome, const char**) override {
        // A fresh empty row for each <r>, so <r/> gives "" as in the first case.
        if (nome == "r") righe.emplace_back();
        if (nome == "stop") parser->Termina();
        if (nome == "boom") parser->Fallisci("guasto");
    }
    void Fine(std::string_view nome) override {
        // Suspending at each </r> makes Avanza return true once per completed row.
        if (nome == "r") parser->Sospendi();
    }
    void Testo(std::string_view t) override {
        // Text outside any <r> before the first one is dropped.
        if (!righe.empty()) righe.back() += t;
    }
};

TEST(ParserXml, SospendeTerminaEFallisceDalGestore) {
    const struct {
        const char* documento;
        // Stop and failure add no entry, so after <stop/> or <boom/> the list ends with the rows
        // seen before it.
        std::vector<std::string> righe;  // one per Avanza() that returned true
        bool errore;
    } casi[] = {
        {"<a><r>1</r><r/><r>3</r></a>", {"1", "", "3"}, false},
        {"<a><r>1</r><stop/><r>2</r></a>", {"1"}, false},
        {"<a><r>1</r><boom/><r>2</r></a>", {"1"}, true},
        {"<a><r>1</r><stop/><r>2</a>", {"1"}, false},  // nothing is read past the stop
    };
    for (const auto& c : casi)
        for (const MotoreXml motore : kMotori)
            for (const std::size_t passo : kPassi) {
                // Serves the document passo bytes at a time.
                prova::FonteMemoria fonte(c.documento, passo);
                Righe gestore;
                ParserXml parser(fonte, gestore, motore);
                gestore.parser = &parser;
                std::size_t sospensioni = 0;
                bool errore = false;
                try {
                    // Each true return must come with exactly one more row. ASSERT_EQ ends the
                    // whole test at the first mismatch.
                    while (parser.Avanza()) {
                        ++sospensioni;
                        ASSERT_EQ(gestore.righe.size(), sospensioni) << c.documento;
                    }
                    // Once Avanza has returned false, a further call must return false again
                    // rather than resume.
                    EXPECT_FALSE(parser.Avanza());
                } catch (const ErroreFoglio& e) {
                    errore = true;
                    // The text given to Fallisci is what the caught ErroreFoglio reports.
                    EXPECT_EQ(std::string(e.what()), "guasto");
                }
                // In the last case the document is ill-formed after <stop/> (</a> closes an open
                // <r>), yet no error is raised because reading ends at the stop.
                EXPECT_EQ(gestore.righe, c.righe) << c.documento << ", passo " << passo;
                // Only the <boom/> case is expected to throw.
                EXPECT_EQ(errore, c.errore) << c.documento;
            }
}

}  // namespace
