// SPDX-License-Identifier: EUPL-1.2
#include "fogli/ods/LettoreOds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "base/Calendario.h"
#include "fogli/Celle.h"
#include "fogli/xml/ParserXml.h"
#include "fogli/zip/ArchivioZip.h"

namespace quadrix::fogli {

namespace {

using std::string_view;

constexpr string_view kNsTabella = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr string_view kNsOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr string_view kNsTesto = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// The names of the elements and attributes read, with the prefixes the document gives
// their namespaces on its root element (the parse runs without namespace processing,
// several times faster on a big sheet).
struct Nomi {
    std::string tabella, riga, cella, coperta, colonnaTabella, stilePredefinito, visibilita,
        nomeTabella, stileTabella, righeRipetute, colonneRipetute, colonneUnite, righeUnite,
        tipoValore, valore, valoreData, valoreOra, valoreBooleano, valoreTesto, annotazione,
        paragrafo, titolo, spazi, conteggio, tab, aCapo;

    Nomi() { Componi("table:", "office:", "text:"); }

    // From the root element's attributes.
    void DaRadice(const char** a) {
        std::string t = "table:", o = "office:", x = "text:";
        for (; *a != nullptr; a += 2) {
            const string_view nome = a[0];
            std::string prefisso;
            if (nome.starts_with("xmlns:"))
                prefisso = std::string(nome.substr(6)) + ":";
            else if (nome != "xmlns")
                continue;
            if (a[1] == kNsTabella) t = prefisso;
            if (a[1] == kNsOffice) o = prefisso;
            if (a[1] == kNsTesto) x = prefisso;
        }
        Componi(t, o, x);
    }

private:
    void Componi(const std::string& t, const std::string& o, const std::string& x) {
        tabella = t + "table";
        riga = t + "table-row";
        cella = t + "table-cell";
        coperta = t + "covered-table-cell";
        colonnaTabella = t + "table-column";
        stilePredefinito = t + "default-cell-style-name";
        visibilita = t + "visibility";
        nomeTabella = t + "name";
        stileTabella = t + "style-name";
        righeRipetute = t + "number-rows-repeated";
        colonneRipetute = t + "number-columns-repeated";
        colonneUnite = t + "number-columns-spanned";
        righeUnite = t + "number-rows-spanned";
        tipoValore = o + "value-type";
        valore = o + "value";
        valoreData = o + "date-value";
        valoreOra = o + "time-value";
        valoreBooleano = o + "boolean-value";
        valoreTesto = o + "string-value";
        annotazione = o + "annotation";
        paragrafo = x + "p";
        titolo = x + "h";
        spazi = x + "s";
        conteggio = x + "c";
        tab = x + "tab";
        aCapo = x + "line-break";
    }
};

// A count attribute (repeats, spans), at least 1; huge values are kept huge but bounded.
std::uint64_t Conteggio(const char** a, string_view nome) {
    const char* v = Attributo(a, nome);
    if (v == nullptr) return 1;
    std::uint64_t n = 0;
    const string_view t = v;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    if (r.ec == std::errc::result_out_of_range) return std::uint64_t{1} << 40;
    if (r.ec != std::errc{} || n == 0) return 1;
    return std::min(n, std::uint64_t{1} << 40);
}

// A number of digits at the start of `t`, taken off it; nullopt when there are none.
std::optional<double> Cifre(string_view& t) {
    std::size_t n = 0;
    while (n < t.size() && ((t[n] >= '0' && t[n] <= '9') || t[n] == '.')) ++n;
    if (n == 0) return std::nullopt;
    const auto v = LeggiNumero(t.substr(0, n));
    t.remove_prefix(n);
    return v;
}

// The seconds of "08:30:15" or "08:30" (fraction allowed), nullopt when it is none.
std::optional<double> SecondiOra(string_view t) {
    double secondi = 0;
    const double peso[3] = {3600, 60, 1};
    for (int i = 0; i < 3; ++i) {
        const auto v = Cifre(t);
        if (!v) return std::nullopt;
        secondi += *v * peso[i];
        if (t.empty()) return secondi;
        if (t.front() != ':' || i == 2) break;
        t.remove_prefix(1);
    }
    // A zone after the time ("Z", "+01:00") changes no day shown.
    return t.front() == 'Z' || t.front() == '+' || t.front() == '-' ? std::optional(secondi)
                                                                    : std::nullopt;
}

// "2026-12-17" or "2026-12-17T10:30:00" as days since 30/12/1899 with the time as their
// fraction, and whether there was a time other than midnight.
std::optional<std::pair<double, bool>> GiorniIso(string_view t) {
    const std::optional<Data> d = LeggiDataIso(t.substr(0, std::min<std::size_t>(t.size(), 10)));
    if (!d) return std::nullopt;
    const auto giorni = static_cast<double>(GiorniDaData(d->Anno, d->Mese, d->Giorno));
    if (t.size() <= 10) return std::pair{giorni, false};
    if (t[10] != 'T') return std::nullopt;
    const auto secondi = SecondiOra(t.substr(11));
    if (!secondi || *secondi >= 86400) return std::nullopt;
    return std::pair{giorni + *secondi / 86400, *secondi != 0};
}

// An ISO 8601 duration "PT08H30M15S" ("-P1DT2H", fractions of seconds allowed) as days.
std::optional<double> DurataIso(string_view t) {
    bool negativa = false;
    if (!t.empty() && t.front() == '-') {
        negativa = true;
        t.remove_prefix(1);
    }
    if (t.empty() || t.front() != 'P') return std::nullopt;
    t.remove_prefix(1);
    double secondi = 0;
    bool ora = false, qualcosa = false;
    while (!t.empty()) {
        if (t.front() == 'T') {
            ora = true;
            t.remove_prefix(1);
            continue;
        }
        const auto v = Cifre(t);
        if (!v || t.empty()) return std::nullopt;
        const char u = t.front();
        t.remove_prefix(1);
        if (u == 'D' && !ora)
            secondi += *v * 86400;
        else if (u == 'H' && ora)
            secondi += *v * 3600;
        else if (u == 'M' && ora)
            secondi += *v * 60;
        else if (u == 'S' && ora)
            secondi += *v;
        else
            return std::nullopt;
        qualcosa = true;
    }
    if (!qualcosa) return std::nullopt;
    return (negativa ? -secondi : secondi) / 86400;
}

enum class Tipo : unsigned char { Nessuno, Numero, Data, Ora, Booleano, Testo };

// Whether a date cell shows its time of day is its style's to say: the cell styles' data
// styles, and the date styles that show hours, minutes or seconds, from the automatic
// styles of content.xml and the styles of styles.xml (by local names, whatever the
// prefixes).
struct StiliDate {
    std::map<std::string, std::string, std::less<>> datiDelloStile;
    std::set<std::string, std::less<>> conOra;
    std::string aperto;  // the date style being read

    static constexpr std::size_t kMassimi = 100000;

    void Elemento(string_view locale, const char** a) {
        const auto attributo = [a](string_view l) -> string_view {
            for (const char** p = a; *p != nullptr; p += 2)
                if (Locale(p[0]) == l) return p[1];
            return {};
        };
        if (locale == "style" || locale.ends_with("-style")) {
            aperto = locale == "date-style" ? std::string(attributo("name")) : "";
            if (datiDelloStile.size() < kMassimi && attributo("family") == "table-cell" &&
                !attributo("data-style-name").empty())
                datiDelloStile.emplace(attributo("name"), attributo("data-style-name"));
        } else if ((locale == "hours" || locale == "minutes" || locale == "seconds") &&
                   !aperto.empty() && conOra.size() < kMassimi) {
            conOra.insert(aperto);
        }
    }

    // Whether the cell style `stile` shows a date with its time; nullopt when not known.
    std::optional<bool> ConOra(string_view stile) const {
        const auto d = datiDelloStile.find(stile);
        if (d == datiDelloStile.end()) return std::nullopt;
        return conOra.contains(d->second);
    }
};

class GestoreStiliDate final : public GestoreXml {
public:
    explicit GestoreStiliDate(StiliDate& stili) : m_stili(stili) {}
    void Inizio(string_view nome, const char** a) override { m_stili.Elemento(Locale(nome), a); }
    void Fine(string_view) override {}
    void Testo(string_view) override {}

private:
    StiliDate& m_stili;
};

}  // namespace

struct LettoreOds::Stato final : GestoreXml {
    std::unique_ptr<ArchivioZip> archivio;
    std::unique_ptr<VoceZip> voce;
    std::unique_ptr<ParserXml> parser;
    SceltaFoglio scelta;
    std::vector<std::string> fogli;
    InfoFoglio foglio;                                 // the one read
    std::set<std::string, std::less<>> stiliNascosti;  // table styles that hide a table
    std::string stileAperto;                           // the table style being read
    StiliDate stiliDate;
    // The columns' default cell styles: an index + 1 into nomiStili, 0 for none.
    std::vector<std::uint32_t> stileDiColonna;
    std::vector<std::string> nomiStili;
    // Of the cell being read: whether its style shows a date with a time (nullopt: no
    // style known, the time itself decides).
    std::optional<bool> conOra;
    Nomi n;
    bool radice = false;
    bool trovato = false;
    bool finito = false;
    int tabelle = 0;  // table elements open (ours is the first once found)
    AreeUnite aree;
    std::vector<bool> colonneNascoste;
    std::uint64_t colonneTabella = 0;  // the table's columns declared so far

    // The row being read, then ready to be handed out `copie` times from `numeroRiga`.
    RigaCelle riga;
    std::size_t usate = 0;           // cells of `riga` in this row
    std::uint64_t righePassate = 0;  // rows before the current one
    std::uint32_t numeroRiga = 0;
    std::uint64_t ripetizioniRiga = 1;
    std::uint64_t copie = 0;
    std::uint32_t ultimaProdotta = 0;
    bool inRiga = false;
    std::uint64_t colonna = 0;  // cells before the current one

    // The cell being read.
    bool inCella = false, coperta = false;
    int profondita = 0;   // elements open inside the cell
    int paragrafo = 0;    // the depth of the paragraph being read, 0 outside one
    int annotazioni = 0;  // annotations open inside it
    int paragrafi = 0;
    std::uint64_t ripetizioniCella = 1, colonneUnite = 1, righeUnite = 1;
    Tipo tipo = Tipo::Nessuno;
    std::string valore, testo;
    Cella cella;

    void Inizio(string_view nome, const char** a) override {
        if (!radice) {
            radice = true;
            n.DaRadice(a);
        }
        if (nome == n.tabella) {
            if (tabelle++ > 0 || trovato) return;
            const char* nomeFoglio = Attributo(a, n.nomeTabella);
            fogli.emplace_back(nomeFoglio ? nomeFoglio : "");
            if (Scelta(fogli.back())) {
                const char* stile = Attributo(a, n.stileTabella);
                foglio = {fogli.back(), stile != nullptr && stiliNascosti.contains(stile)};
                trovato = true;
                parser->Sospendi();
            }
            return;
        }
        if (!trovato && tabelle == 0) {
            StileTabella(nome, a);
            return;
        }
        if (!trovato || tabelle != 1) return;
        if (inCella) {
            ++profondita;
            if (nome == n.annotazione) {
                ++annotazioni;
            } else if (annotazioni > 0) {
            } else if ((nome == n.paragrafo || nome == n.titolo) && paragrafo == 0 &&
                       profondita == 1) {
                if (paragrafi++ > 0) testo.push_back('\n');
                paragrafo = profondita;
            } else if (paragrafo > 0) {
                if (nome == n.spazi)
                    testo.append(static_cast<std::size_t>(
                                     std::min<std::uint64_t>(Conteggio(a, n.conteggio), 1024)),
                                 ' ');
                else if (nome == n.tab)
                    testo.push_back('\t');
                else if (nome == n.aCapo)
                    testo.push_back('\n');
            }
            return;
        }
        if (nome == n.colonnaTabella) {
            Colonna(a);
        } else if (nome == n.riga) {
            inRiga = true;
            usate = 0;
            colonna = 0;
            ripetizioniRiga = Conteggio(a, n.righeRipetute);
            numeroRiga = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(righePassate + 1, kMassimoRighe + 1));
        } else if ((nome == n.cella || nome == n.coperta) && inRiga) {
            InizioCella(a, nome == n.coperta);
        }
    }

    // <table:table-column table:visibility="collapse"/>, perhaps repeated: columns hidden;
    // and its table:default-cell-style-name, the style of its cells that name none.
    void Colonna(const char** a) {
        const std::uint64_t quante = Conteggio(a, n.colonneRipetute);
        const std::uint64_t inizio = colonneTabella;
        colonneTabella = std::min(colonneTabella + quante, std::uint64_t{1} << 41);
        if (const char* stile = Attributo(a, n.stilePredefinito);
            stile != nullptr && inizio < kMassimoColonne && nomiStili.size() < kMassimoColonne) {
            if (nomiStili.empty() || nomiStili.back() != stile) nomiStili.emplace_back(stile);
            const auto fine =
                static_cast<std::size_t>(std::min<std::uint64_t>(colonneTabella, kMassimoColonne));
            if (stileDiColonna.size() < fine) stileDiColonna.resize(fine, 0);
            for (auto c = static_cast<std::size_t>(inizio); c < fine; ++c)
                stileDiColonna[c] = static_cast<std::uint32_t>(nomiStili.size());
        }
        const char* v = Attributo(a, n.visibilita);
        if (v == nullptr || string_view(v) != "collapse" || inizio >= kMassimoColonne) return;
        const auto fine =
            static_cast<std::size_t>(std::min<std::uint64_t>(colonneTabella, kMassimoColonne));
        if (colonneNascoste.size() < fine) colonneNascoste.resize(fine, false);
        for (auto c = static_cast<std::size_t>(inizio); c < fine; ++c) colonneNascoste[c] = true;
    }

    // The automatic styles before the tables: which table styles hide their table
    // (<style:style style:family="table"> holding <style:table-properties
    // table:display="false"/>), by local names whatever the prefixes.
    void StileTabella(string_view nome, const char** a) {
        const auto attributo = [a](string_view locale) -> string_view {
            for (const char** p = a; *p != nullptr; p += 2)
                if (Locale(p[0]) == locale) return p[1];
            return {};
        };
        const string_view l = Locale(nome);
        stiliDate.Elemento(l, a);
        if (l == "style")
            stileAperto = attributo("family") == "table" ? std::string(attributo("name")) : "";
        else if (l == "table-properties" && !stileAperto.empty() && attributo("display") == "false")
            stiliNascosti.insert(stileAperto);
    }

    bool Scelta(const std::string& nome) const {
        if (!scelta.nome.empty()) return nome == scelta.nome;
        return static_cast<std::size_t>(std::max(scelta.numero, 1)) == fogli.size();
    }

    void InizioCella(const char** a, bool cop) {
        inCella = true;
        coperta = cop;
        profondita = paragrafo = annotazioni = paragrafi = 0;
        testo.clear();
        valore.clear();
        ripetizioniCella = Conteggio(a, n.colonneRipetute);
        colonneUnite = cop ? 1 : Conteggio(a, n.colonneUnite);
        righeUnite = cop ? 1 : Conteggio(a, n.righeUnite);
        tipo = Tipo::Nessuno;
        const char* t = Attributo(a, n.tipoValore);
        const string_view vt = t ? t : "";
        const char* v = nullptr;
        if (vt == "float" || vt == "percentage" || vt == "currency") {
            tipo = Tipo::Numero;
            v = Attributo(a, n.valore);
        } else if (vt == "date") {
            tipo = Tipo::Data;
            v = Attributo(a, n.valoreData);
            // The cell's own style, else its column's.
            conOra.reset();
            if (const char* stile = Attributo(a, n.stileTabella))
                conOra = stiliDate.ConOra(stile);
            else if (colonna < stileDiColonna.size() && stileDiColonna[colonna] != 0)
                conOra = stiliDate.ConOra(nomiStili[stileDiColonna[colonna] - 1]);
        } else if (vt == "time") {
            tipo = Tipo::Ora;
            v = Attributo(a, n.valoreOra);
        } else if (vt == "boolean") {
            tipo = Tipo::Booleano;
            v = Attributo(a, n.valoreBooleano);
        } else if (vt == "string") {
            // The value when there is one; a formula's error has an empty one and shows
            // its text ("#DIV/0!").
            v = Attributo(a, n.valoreTesto);
            if (v != nullptr && *v != '\0') tipo = Tipo::Testo;
        }
        if (v != nullptr) valore = v;
    }

    void Fine(string_view nome) override {
        if (nome == n.tabella) {
            if (--tabelle == 0 && trovato) parser->Termina();
            return;
        }
        if (!trovato || tabelle != 1) return;
        if (inCella) {
            if (profondita == 0) {
                FineCella();
                return;
            }
            if (nome == n.annotazione && annotazioni > 0) --annotazioni;
            if (profondita == paragrafo) paragrafo = 0;
            --profondita;
            return;
        }
        if (nome == n.riga && inRiga) FineRiga();
    }

    void Testo(string_view t) override {
        if (inCella && paragrafo > 0 && annotazioni == 0) testo.append(t);
    }

    // The cell's value as a person sees it.
    void Valuta() {
        cella.tipo = TipoCella::Vuota;
        cella.testo.clear();
        cella.numero = 0;
        cella.data = {};
        switch (tipo) {
            case Tipo::Numero:
                if (const auto v = LeggiNumero(valore)) {
                    CellaNumero(*v, cella);
                    return;
                }
                break;
            case Tipo::Data:
                if (const auto g = GiorniIso(valore)) {
                    if (conOra.value_or(g->second)) {
                        if (CellaDataOra(g->first, cella)) return;
                    } else if (CellaData(static_cast<std::int64_t>(std::floor(g->first)), cella)) {
                        cella.numero = g->first;  // a time not shown, kept in the value
                        return;
                    }
                }
                break;
            case Tipo::Ora:
                if (const auto g = DurataIso(valore); g && CellaOra(*g, cella)) return;
                break;
            case Tipo::Booleano:
                if (valore == "true" || valore == "false") {
                    CellaBooleano(valore == "true", cella);
                    return;
                }
                break;
            case Tipo::Testo:
                testo = valore;
                break;
            case Tipo::Nessuno:
                break;
        }
        if (!testo.empty()) {
            cella.tipo = TipoCella::Testo;
            cella.testo = testo;
        }
    }

    void FineCella() {
        inCella = false;
        Valuta();
        const std::uint64_t inizio = colonna;
        colonna = std::min(colonna + ripetizioniCella, std::uint64_t{1} << 41);
        if (cella.tipo == TipoCella::Vuota) return;
        if (colonna > kMassimoColonne) {
            parser->Fallisci(kOltreLeColonne);
            return;
        }
        for (std::uint64_t k = 0; k < ripetizioniCella; ++k)
            CellaRiusata(riga, usate, static_cast<std::size_t>(inizio + k)) = cella;
        if ((colonneUnite > 1 || righeUnite > 1) && numeroRiga <= kMassimoRighe)
            aree.Aggiungi({numeroRiga, static_cast<std::uint32_t>(inizio + 1),
                           static_cast<std::uint32_t>(
                               std::min<std::uint64_t>(numeroRiga + righeUnite - 1, kMassimoRighe)),
                           static_cast<std::uint32_t>(
                               std::min<std::uint64_t>(inizio + colonneUnite, kMassimoColonne))});
    }

    void FineRiga() {
        inRiga = false;
        righePassate = std::min(righePassate + ripetizioniRiga, std::uint64_t{1} << 42);
        ChiudiRiga(riga, usate);
        if (riga.empty()) return;
        if (righePassate > kMassimoRighe) {
            parser->Fallisci(kOltreLeRighe);
            return;
        }
        copie = ripetizioniRiga;
        parser->Sospendi();
    }
};

LettoreOds::LettoreOds(const std::filesystem::path& percorso, const SceltaFoglio& scelta)
    : m_stato(std::make_unique<Stato>()) {
    m_stato->archivio = std::make_unique<ArchivioZip>(percorso);
    Apri(scelta);
}

LettoreOds::LettoreOds(std::span<const unsigned char> dati, std::string nome,
                       const SceltaFoglio& scelta)
    : m_stato(std::make_unique<Stato>()) {
    m_stato->archivio = std::make_unique<ArchivioZip>(dati, std::move(nome));
    Apri(scelta);
}

LettoreOds::~LettoreOds() = default;

void LettoreOds::Apri(const SceltaFoglio& scelta) {
    Stato& s = *m_stato;
    s.scelta = scelta;
    if (scelta.nome.empty() && scelta.numero < 0) FoglioMancante({}, scelta, s.archivio->Nome());
    // The date styles of styles.xml, where LibreOffice puts those its columns use; a
    // damaged or missing styles.xml only leaves them unknown.
    try {
        VoceZip stili(*s.archivio, "styles.xml", true);
        if (stili.Aperta()) {
            GestoreStiliDate gestore(s.stiliDate);
            ParserXml parser(stili, gestore);
            while (parser.Avanza()) {
            }
        }
    } catch (const ErroreFoglio&) {
    }
    s.stiliDate.aperto.clear();
    s.voce = std::make_unique<VoceZip>(*s.archivio, "content.xml");
    s.parser = std::make_unique<ParserXml>(*s.voce, s);
    // Up to the start of the sheet asked for.
    while (!s.trovato)
        if (!s.parser->Avanza()) FoglioMancante(s.fogli, scelta, s.archivio->Nome());
}

bool LettoreOds::Prossima(RigaCelle& riga) {
    Stato& s = *m_stato;
    for (;;) {
        if (s.copie > 0) {
            const std::uint32_t numero = s.ultimaProdotta + 1;
            if (numero < s.numeroRiga) {
                riga.clear();
            } else if (s.copie == 1) {
                riga.swap(s.riga);
                --s.copie;
            } else {
                riga = s.riga;
                --s.copie;
            }
            s.ultimaProdotta = numero;
            s.aree.Applica(numero, riga);
            return true;
        }
        if (!s.trovato || !s.parser->Avanza()) {
            s.finito = true;
            return false;
        }
    }
}

std::uint64_t LettoreOds::Letti() const {
    // The end of the rows may come before the end of the part.
    return m_stato->finito ? m_stato->voce->Dimensione() : m_stato->voce->Letti();
}
InfoFoglio LettoreOds::Foglio() const {
    return m_stato->foglio;
}
AspettoFoglio LettoreOds::Aspetto() const {
    return {m_stato->colonneNascoste, m_stato->aree.Tutte()};
}
std::uint64_t LettoreOds::Totale() const {
    return m_stato->voce->Dimensione();
}

}  // namespace quadrix::fogli
