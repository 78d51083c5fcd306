#include "cli/Comandi.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "cli/Csv.h"
#include "engine/Calcolo.h"
#include "engine/Decodifica.h"
#include "engine/PartitaIva.h"
#include "engine/Tabelle.h"
#include "engine/Win1252.h"

namespace quadrix::cli {

namespace {

// The sex field keeps only "F" or "M".
std::string_view Sesso(std::string_view campo) {
    campo = Trim(campo);
    return campo == "M" || campo == "F" ? campo : std::string_view();
}

// The date as the engine reads it, and the year that fixes its century. A year of
// four digits (GG/MM/AAAA or AAAA-MM-GG) is its own century.
struct DataDaLeggere {
    std::string testo;
    int anno;
};

bool SoloCifre(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return Cifra(c); });
}

DataDaLeggere DataPerIlMotore(std::string_view testo, int annoCorrente) {
    const std::string_view t = Trim(testo);
    std::string_view g, m, a;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        a = t.substr(0, 4), m = t.substr(5, 2), g = t.substr(8, 2);
    } else if (const std::size_t s1 = t.find('/'), s2 = t.rfind('/');
               s1 != std::string_view::npos && s2 != s1 && t.size() - s2 - 1 == 4) {
        g = t.substr(0, s1), m = t.substr(s1 + 1, s2 - s1 - 1), a = t.substr(s2 + 1);
    }
    if (SoloCifre(g) && SoloCifre(m) && SoloCifre(a) && a.size() == 4) {
        const int anno = std::stoi(std::string(a));
        // Year 0000 is no year: the text goes on as it is, and fails as a date.
        if (anno >= kAnnoMinimo)
            return {std::string(g) + "/" + std::string(m) + "/" + std::string(a.substr(2)), anno};
    }
    return {std::string(testo), annoCorrente};
}

// A code typed in its display form ("RSS MRA 80A01 H501U") goes through the code
// field's mask like a pasted one: the three separators drop out. The result is
// `codice` itself or a view of `spazio`.
std::string_view SenzaSeparatori(std::string_view codice,
                                 std::array<char, kLunghezzaCodice>& spazio) {
    if (codice.size() != kLunghezzaFormaEstesa || codice[3] != ' ' || codice[7] != ' ' ||
        codice[13] != ' ')
        return codice;
    std::size_t n = 0;
    for (std::size_t i = 0; i < codice.size(); ++i)
        if (i != 3 && i != 7 && i != 13) spazio[n++] = codice[i];
    return {spazio.data(), n};
}

std::string_view PrimaRiga(std::string_view testo) { return testo.substr(0, testo.find('\n')); }

EsitoCalcolo CalcolaCampi(std::string_view cognome, std::string_view nome, std::string_view sesso,
                          std::string_view data, std::string_view luogo, const Luoghi& luoghi,
                          int annoCorrente) {
    const DataDaLeggere d = DataPerIlMotore(data, annoCorrente);
    const std::optional<LuogoScelto> scelto = luoghi.risolvi(Trim(luogo));
    DatiAnagrafici dati{cognome, nome, Sesso(sesso), scelto.has_value(),
                        scelto ? scelto->Provincia : std::string_view(),
                        scelto ? scelto->Codice : std::string_view(), d.testo};
    return CalcolaCodice(dati, d.anno);
}

}  // namespace

void ScriviRiga(std::FILE* f, std::string_view win1252) {
    const std::string utf8 = Win1252InUtf8(win1252);
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fputc('\n', f);
}

std::string TestoCampo(std::string_view utf8) {
    std::string testo = Utf8InWin1252(utf8);
    for (char& c : testo) c = Maiuscola(c);
    return testo;
}

int Calcola(const std::string (&a)[5], const Luoghi& luoghi, int annoCorrente, Uscite io) {
    const std::string cognome = TestoCampo(a[0]), nome = TestoCampo(a[1]), sesso = TestoCampo(a[2]);
    const std::string data = TestoCampo(a[3]), luogo = TestoCampo(a[4]);
    const EsitoCalcolo e = CalcolaCampi(cognome, nome, sesso, data, luogo, luoghi, annoCorrente);
    if (!e.Riuscito()) {
        ScriviRiga(io.err, MessaggioFallimento(*e.Errore));
        return kEsitoNo;
    }
    ScriviRiga(io.out, e.CodiceTesto());
    return kEsitoOk;
}

int Controlla(std::string_view testo, const Luoghi& luoghi, int annoCorrente, Uscite io) {
    std::array<char, kLunghezzaCodice> spazio{};
    const std::string campo = TestoCampo(testo);
    const std::string_view codice = SenzaSeparatori(campo, spazio);
    if (const auto rifiuto = ControllaFormatoCodice(codice)) {
        ScriviRiga(io.err, rifiuto->Messaggio);
        return kEsitoFormato;
    }
    const EsitoDecodifica e = DecodificaCodice(Trim(codice), luoghi.perCodice, annoCorrente);
    ScriviRiga(io.out, e.Valido ? "valido" : "non valido");
    if (e.Sesso) ScriviRiga(io.out, std::string("sesso: ") + e.Sesso);
    if (e.Data) ScriviRiga(io.out, "data di nascita: " + std::string(e.DataTesto()));
    if (e.Luogo)
        ScriviRiga(io.out, "luogo di nascita: " + std::string(e.Luogo->Nome) + " (" +
                           std::string(e.Luogo->Provincia) + ")");
    ScriviRapporto(e, [&](std::string_view riga) { ScriviRiga(io.out, riga); });
    return e.Valido ? kEsitoOk : kEsitoNo;
}

int Piva(std::string_view numero, Uscite io) {
    const EsitoPIVA esito = VerificaPartitaIva(TestoCampo(numero));
    ScriviRiga(io.out, MessaggioPIVA(esito));
    return esito == EsitoPIVA::Corretta ? kEsitoOk : kEsitoNo;
}

namespace {

class Progresso {
public:
    Progresso(std::FILE* err, std::size_t totale)
        : m_err(err), m_totale(totale), m_attivo(totale > 0 && isatty(fileno(err))) {}
    void Aggiorna(std::size_t letti) {
        if (!m_attivo) return;
        const int percento = static_cast<int>(100.0 * static_cast<double>(letti) /
                                              static_cast<double>(m_totale));
        if (percento == m_ultimo) return;
        m_ultimo = percento;
        constexpr int kLarghezza = 40;
        const int pieni = std::clamp(percento, 0, 100) * kLarghezza / 100;
        std::fprintf(m_err, "\r[%.*s%*s] %3d%%", pieni, "########################################",
                     kLarghezza - pieni, "", percento);
        std::fflush(m_err);
    }
    ~Progresso() {
        if (m_attivo && m_ultimo >= 0) std::fputs("\r\033[K", m_err);
    }

private:
    std::FILE* m_err;
    std::size_t m_totale;
    bool m_attivo;
    int m_ultimo = -1;
};

// The input columns a batch reads, and the columns it adds.
struct Colonne {
    std::vector<std::string_view> lette;
    std::vector<std::string_view> aggiunte;
};

Colonne ColonneDi(TipoBatch tipo) {
    switch (tipo) {
        case TipoBatch::Calcola:
            return {{"cognome", "nome", "sesso", "data_nascita", "luogo"},
                    {"codice_fiscale", "errore"}};
        case TipoBatch::Controlla:
            return {{"codice_fiscale"},
                    {"valido", "sesso", "data_nascita", "codice_luogo", "luogo", "provincia",
                     "errori"}};
        case TipoBatch::Piva: return {{"partita_iva"}, {"valida", "messaggio"}};
    }
    return {};
}

// Windows-1252 capitals of a UTF-8 field, converting only when needed.
class Conversione {
public:
    std::string_view operator()(std::string_view utf8) {
        m_testo.resize(utf8.size());
        bool ascii = true;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            ascii &= static_cast<unsigned char>(c) < 0x80;
            m_testo[i] = win1252::kMaiuscole[static_cast<unsigned char>(c)];
        }
        if (!ascii) m_testo = Maiuscole(Utf8InWin1252(utf8));
        return m_testo;
    }

private:
    std::string m_testo;
};

// A Windows-1252 field in UTF-8.
class Utf8Campo {
public:
    std::string_view operator()(std::string_view testo) {
        if (SoloAscii(testo)) return testo;
        m_testo.clear();
        AccodaWin1252InUtf8(testo, m_testo);
        return m_testo;
    }

private:
    std::string m_testo;
};

// The columns luogo,provincia of each place row, made once per row.
class LuoghiCsv {
public:
    std::string_view operator()(const LuogoTrovato& luogo) {
        if (luogo.Riga >= m_righe.size()) m_righe.resize(luogo.Riga + 1);
        std::string& csv = m_righe[luogo.Riga];
        if (csv.empty()) {
            AccodaCampo(csv, Win1252InUtf8(luogo.Nome));
            csv += ',';
            AccodaCampo(csv, Win1252InUtf8(luogo.Provincia));
        }
        return csv;
    }

private:
    std::vector<std::string> m_righe;
};

}  // namespace

int Batch(TipoBatch tipo, std::FILE* in, std::size_t totale, const Luoghi& luoghi,
          int annoCorrente, Uscite io) {
    LettoreCsv lettore(in);
    ScrittoreCsv scrittore(io.out);
    std::vector<std::string_view> campi;
    const Colonne colonne = ColonneDi(tipo);

    if (!lettore.Prossimo(campi)) {
        std::fprintf(io.err, "Intestazione CSV mancante: servono le colonne");
        for (auto c : colonne.lette) std::fprintf(io.err, " %.*s", int(c.size()), c.data());
        std::fputc('\n', io.err);
        return kEsitoNo;
    }
    if (!campi.empty() && campi[0].starts_with("\xEF\xBB\xBF")) campi[0].remove_prefix(3);
    std::vector<std::size_t> indici;
    for (std::string_view nome : colonne.lette) {
        const auto it = std::find_if(campi.begin(), campi.end(),
                                     [&](std::string_view c) { return Trim(c) == nome; });
        if (it == campi.end()) {
            std::fprintf(io.err, "Colonna mancante nell'intestazione CSV: %.*s\n",
                         int(nome.size()), nome.data());
            return kEsitoNo;
        }
        indici.push_back(static_cast<std::size_t>(it - campi.begin()));
    }
    const std::size_t colonneInput = campi.size();
    for (std::string_view c : campi) scrittore.Campo(c);
    for (std::string_view c : colonne.aggiunte) scrittore.CampoSemplice(c);
    scrittore.FineRiga();

    std::array<Conversione, 5> conv;
    std::array<char, kLunghezzaCodice> spazio{};
    Utf8Campo utf8a;
    LuoghiCsv luoghiCsv;
    Progresso progresso(io.err, totale);
    std::size_t righe = 0;
    const auto campo = [&](std::size_t k) {
        return indici[k] < campi.size() ? campi[indici[k]] : std::string_view();
    };
    while (lettore.Prossimo(campi)) {
        if (campi.size() == 1 && campi[0].empty()) continue;  // a blank line
        if (campi.size() == colonneInput && !lettore.RigaSemplice().empty()) {
            scrittore.Campi(lettore.RigaSemplice());
        } else {
            for (std::size_t k = 0; k < colonneInput; ++k)
                scrittore.Campo(k < campi.size() ? campi[k] : std::string_view());
        }
        switch (tipo) {
            case TipoBatch::Calcola: {
                const EsitoCalcolo e = CalcolaCampi(conv[0](campo(0)), conv[1](campo(1)),
                                                    conv[2](campo(2)), conv[3](campo(3)),
                                                    conv[4](campo(4)), luoghi, annoCorrente);
                if (e.Riuscito()) {
                    scrittore.CampoSemplice(e.CodiceTesto());
                    scrittore.CampoSemplice("");
                } else {
                    scrittore.CampoSemplice("");
                    scrittore.Campo(utf8a(PrimaRiga(MessaggioFallimento(*e.Errore))));
                }
                break;
            }
            case TipoBatch::Controlla: {
                const std::string_view codice = SenzaSeparatori(conv[0](campo(0)), spazio);
                if (const auto rifiuto = ControllaFormatoCodice(codice)) {
                    scrittore.CampoSemplice("0,,,,,");
                    scrittore.Campo(utf8a(rifiuto->Messaggio));
                    break;
                }
                const EsitoDecodifica e =
                    DecodificaCodice(Trim(codice), luoghi.perCodice, annoCorrente);
                scrittore.CampoSemplice(e.Valido ? "1" : "0");
                scrittore.CampoSemplice(e.Sesso == 'M' ? "M" : e.Sesso == 'F' ? "F" : "");
                scrittore.CampoSemplice(e.DataTesto());
                scrittore.Campo(utf8a(e.CodiceLuogo.view()));
                scrittore.CampoSemplice(e.Luogo ? luoghiCsv(*e.Luogo) : std::string_view(","));
                if (e.Valido) {
                    scrittore.CampoSemplice("");
                } else {
                    std::string errori;
                    bool primo = true;
                    ScriviRapporto(e, [&](std::string_view riga) {
                        if (Trim(riga).empty()) return;
                        if (!primo) errori += " | ";
                        primo = false;
                        errori += riga;
                    });
                    scrittore.Campo(utf8a(errori));
                }
                break;
            }
            case TipoBatch::Piva: {
                const EsitoPIVA esito = VerificaPartitaIva(conv[0](campo(0)));
                scrittore.CampoSemplice(esito == EsitoPIVA::Corretta ? "1" : "0");
                scrittore.Campo(MessaggioPIVA(esito));
                break;
            }
        }
        scrittore.FineRiga();
        if ((++righe & 0x3FFF) == 0) progresso.Aggiorna(lettore.ByteLetti());
    }
    if (lettore.Errore()) {
        std::fprintf(io.err, "Errore di lettura del file CSV\n");
        return kEsitoNo;
    }
    if (!scrittore.Svuota()) {
        std::fprintf(io.err, "Errore di scrittura\n");
        return kEsitoNo;
    }
    return kEsitoOk;
}

}  // namespace quadrix::cli
