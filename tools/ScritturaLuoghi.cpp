// SPDX-License-Identifier: EUPL-1.2
#include "tools/ScritturaLuoghi.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "base/Calendario.h"
#include "base/Win1252.h"
#include "engine/Calcolo.h"
#include "places/Formato.h"
#include "places/Manifesto.h"
#include "places/Record.h"
#include "tools/Abbreviazione.h"
#include "tools/ElenchiCsv.h"

namespace quadrix {

namespace {

namespace f = formato;

// The header each list must start with. Righe rebuilds the first row by joining its fields with
// commas and compares the result exactly, so a renamed, reordered or extra column is rejected.
constexpr std::string_view kIntestazioneLuoghi =
    "name,province,code,kind,new_name,new_province,new_code";
constexpr std::string_view kIntestazioneAggregazioni =
    "name,province,code,new_name,new_province,new_code";
constexpr std::string_view kIntestazioneValidita = "name,province,code,valid_from,valid_to";
constexpr std::string_view kIntestazioneAlias = "alias,code,kind,source";

// The kinds of aliases.csv and their letters in the alias file.
constexpr std::pair<std::string_view, char> kTipiAlias[] = {
    {"altra lingua", f::kAliasAltraLingua},
    {"nome comune", f::kAliasNomeComune},
    {"inglese", f::kAliasInglese},
    {"nome italiano", f::kAliasNomeItaliano},
};

// Reports problems as "<file> line <n>: ...".
class Posizione {
public:
    // Only a view of the file name is kept, so the name must outlive the Posizione. Every caller
    // here passes a constant.
    Posizione(std::string_view file, std::size_t linea) : m_file(file), m_linea(linea) {}

    // Every check in this file ends here. The first bad field aborts the whole compilation, and no
    // partial FileLuoghi is returned.
    [[noreturn]] void Errore(const std::string& cosa) const {
        throw ErroreDati(std::string(m_file) + " line " + std::to_string(m_linea) + ": " + cosa);
    }

    std::string Testo(const std::string& utf8) const {
        // '\0' is passed to the conversion, and a '\0' in its result is taken as the sign of a
        // character the code page cannot hold.
        const std::string testo = Utf8InWin1252(utf8, '\0');
        if (testo.find('\0') != std::string::npos)
            Errore("\"" + utf8 + "\" has a character outside Windows-1252");
        return testo;
    }

    // A field of at most `larghezza` characters, blank-padded to it.
    std::string Campo(const std::string& utf8, std::size_t larghezza, const char* nome) const {
        std::string testo = Testo(utf8);
        // The width is measured on the converted single-byte text, so a UTF-8 "è" of two bytes
        // counts as one character.
        if (testo.size() > larghezza)
            Errore(std::string(nome) + " \"" + utf8 + "\" is longer than " +
                   std::to_string(larghezza) + " characters");
        // A shorter text is padded with blanks to the exact width. For a width of 4, "H501" stays
        // as it is and "H5" becomes "H5  ".
        testo.resize(larghezza, ' ');
        return testo;
    }

    // A day written YYYY-MM-DD, packed; `vuoto` for an empty field.
    std::uint32_t Giorno(const std::string& testo, std::uint32_t vuoto, const char* nome) const {
        // An empty field yields the caller's sentinel: kDalIgnoto for an unknown start, kAlAperto
        // for a period still in force.
        if (testo.empty()) return vuoto;
        // The ISO form without a time of day, and no year before year 1.
        const std::optional<Data> d =
            testo.size() == 10 ? LeggiDataIso(testo) : std::optional<Data>();
        if (!d || d->Anno < 1)
            Errore(std::string(nome) + " \"" + testo + "\" is not a day written YYYY-MM-DD");
        return GiornoPacchetto(*d);
    }

    // The name of an alias record, whole, blank-padded to 50 characters.
    std::string NomeAlias(const std::string& utf8, const char* nome) const {
        const std::string testo = Testo(utf8);
        // Emptiness and the leading blank are checked on the converted text, before Campo pads it
        // to the alias name width.
        if (testo.empty()) Errore(std::string("empty ") + nome);
        if (testo.front() == ' ')
            Errore(std::string(nome) + " \"" + utf8 + "\" begins with a blank");
        return Campo(utf8, f::kLarghezzaNomeAlias, nome);
    }

    // A name, abbreviated when it is longer than a record holds, blank-padded.
    std::string Nome(const std::string& utf8) const {
        std::string testo;
        try {
            // The converted name is shortened to the record's name width. A name AbbreviaNome
            // cannot shorten becomes an ErroreDati that carries this file and line.
            testo = AbbreviaNome(Testo(utf8), f::kLarghezzaNome);
        } catch (const NomeNonAbbreviabile& e) {
            Errore(e.what());
        }
        // Pads a short or abbreviated name with blanks to the fixed name width.
        testo.resize(f::kLarghezzaNome, ' ');
        return testo;
    }

    // The place a row names in its first three columns (name, province, code), as the
    // name, province and code fields of its place record: the key that ties the rows of
    // the files together.
    std::string Chiave(const std::vector<std::string>& campi) const {
        // The key is the concatenated fixed-width fields. It must equal the first kInizioTipo
        // bytes of a place record, which CompilaValidita rebuilds from Dati to find a row.
        return Nome(campi[0]) + Campo(campi[1], f::kLarghezzaProvincia, "province") +
               Campo(campi[2], f::kLarghezzaCodice, "code");
    }

private:
    // A view, not a copy: see the constructor.
    std::string_view m_file;
    std::size_t m_linea;
};

std::vector<strumenti::RigaCsv> Righe(std::string_view file, std::string_view testo,
                                      std::string_view intestazione) {
    std::vector<strumenti::RigaCsv> righe;
    try {
        righe = strumenti::LeggiElencoCsv(testo);
    } catch (const strumenti::ErroreCsv& e) {
        // CSV syntax errors get the file name prefixed, so every message names its source.
        throw ErroreDati(std::string(file) + " " + e.what());
    }
    std::string letta;
    // For an empty list, `letta` stays empty and cannot match the non-empty header. The throw
    // below fires before righe.front() is read.
    if (!righe.empty()) {
        for (const auto& campo : righe.front().Campi) letta += (letta.empty() ? "" : ",") + campo;
    }
    if (letta != intestazione)
        throw ErroreDati(std::string(file) + " line 1: the header is not \"" +
                         std::string(intestazione) + "\"");
    // The header's field count is the reference. The header row itself is checked too, and it
    // passes trivially.
    const std::size_t colonne = righe.front().Campi.size();
    for (const auto& riga : righe)
        if (riga.Campi.size() != colonne)
            Posizione(file, riga.Linea)
                .Errore("expected " + std::to_string(colonne) + " fields, found " +
                        std::to_string(riga.Campi.size()));
    righe.erase(righe.begin());
    return righe;
}

// Copies the text into the record at offset `inizio`. The texts passed here already have their
// field width from Campo, Nome or NomeAlias.
template <std::size_t N>
void Copia(std::array<char, N>& dati, std::size_t inizio, std::string_view testo) {
    std::copy(testo.begin(), testo.end(), dati.begin() + static_cast<std::ptrdiff_t>(inizio));
}

// The record is taken by value, so whatever CifraRecord does to Dati stays off the caller's copy.
// Each record is followed by kTerminatore.
template <typename Record>
void Accoda(std::string& file, Record record, f::Formato formato) {
    CifraRecord(record.Dati, formato);
    file.append(record.Dati.data(), record.Dati.size());
    file.append(f::kTerminatore.data(), f::kTerminatore.size());
}

// A place record and its history record travel together, so one sort keeps the history file row
// for row in step with the place file.
struct RigaLuogo {
    Localita luogo;
    Variazione variazione;
    std::string nome;       // the name as places.csv writes it, before any abbreviation
    std::size_t linea = 0;  // its line in places.csv
};

// The order of the place file, total over distinct rows.
bool PrimaDi(const RigaLuogo& a, const RigaLuogo& b) {
    const Localita& x = a.luogo;
    const Localita& y = b.luogo;
    if (const auto c = x.Nome().compare(y.Nome()); c != 0) return c < 0;
    const bool xOggi = x.TipoVariazione() == ' ';
    const bool yOggi = y.TipoVariazione() == ' ';
    if (xOggi != yOggi) return xOggi;
    if (const auto c = x.Provincia().compare(y.Provincia()); c != 0) return c < 0;
    if (const auto c = x.Codice().compare(y.Codice()); c != 0) return c < 0;
    // The bytes are compared as unsigned, so the kind order matches plain byte order.
    return static_cast<unsigned char>(x.TipoVariazione()) <
           static_cast<unsigned char>(y.TipoVariazione());
}

// The validity records of the rows of `luoghi` (in their final order), from validity.csv.
std::string CompilaValidita(std::string_view validityCsv, const std::vector<RigaLuogo>& luoghi) {
    constexpr std::string_view kValidita = "validity.csv";
    // Maps each key to its index in the sorted place file. emplace keeps the first entry, so for a
    // place listed twice, validity lines attach to the first sorted row.
    std::map<std::string, std::uint32_t, std::less<>> rigaPerLuogo;  // name, province, code
    for (std::size_t r = 0; r < luoghi.size(); ++r)
        rigaPerLuogo.emplace(std::string(luoghi[r].luogo.Dati.data(), f::kInizioTipo),
                             static_cast<std::uint32_t>(r));

    // The source line is kept beside each record so that the overlap message can still name both
    // lines after sorting.
    struct Linea {
        RecordValidita record;
        std::size_t linea;
    };
    std::vector<Linea> linee;
    for (const auto& riga : Righe(kValidita, validityCsv, kIntestazioneValidita)) {
        const Posizione pos(kValidita, riga.Linea);
        const auto& c = riga.Campi;
        const std::string chiave = pos.Chiave(c);
        const auto trovato = rigaPerLuogo.find(chiave);
        if (trovato == rigaPerLuogo.end())
            pos.Errore(c[0] + " (" + c[1] + ") " + c[2] + " is no row of places.csv");
        const std::uint32_t dal = pos.Giorno(c[3], f::kDalIgnoto, "valid_from");
        const std::uint32_t al = pos.Giorno(c[4], f::kAlAperto, "valid_to");
        if (al < dal) pos.Errore("the period ends before it starts");
        Linea l{{}, riga.Linea};
        // The row number is the place's position in the final place file, not its line in
        // places.csv.
        l.record.ImpostaNumero(f::kValRiga, trovato->second);
        l.record.ImpostaNumero(f::kValDal, dal);
        l.record.ImpostaNumero(f::kValAl, al);
        linee.push_back(l);
    }
    // Sorting by row, then first day, then last day puts every period of a place next to the
    // others, sorted by start.
    std::sort(linee.begin(), linee.end(), [](const Linea& a, const Linea& b) {
        if (a.record.Riga() != b.record.Riga()) return a.record.Riga() < b.record.Riga();
        if (a.record.Dal() != b.record.Dal()) return a.record.Dal() < b.record.Dal();
        return a.record.Al() < b.record.Al();
    });
    std::string file;
    for (std::size_t i = 0; i < linee.size(); ++i) {
        // With starts sorted, comparing each period only with the one before is enough. Both ends
        // are included, so a period starting on the previous one's last day already overlaps.
        // After one ending 2010-12-31, the next must start on 2011-01-01 or later.
        if (i > 0 && linee[i].record.Riga() == linee[i - 1].record.Riga() &&
            linee[i].record.Dal() <= linee[i - 1].record.Al())
            Posizione(kValidita, linee[i].linea)
                .Errore("the period overlaps another of the same place (line " +
                        std::to_string(linee[i - 1].linea) + ")");
        Accoda(file, linee[i].record, f::Formato::Validita);
    }
    return file;
}

// Builds an alias record from a padded name, a padded code, a kind letter and a row number.
RecordAlias Alias(std::string_view nome, std::string_view codice, char tipo, std::uint32_t riga) {
    RecordAlias a;
    Copia(a.Dati, f::kAliasNome, nome);
    Copia(a.Dati, f::kAliasCodice, codice);
    a.Dati[f::kAliasTipo] = tipo;
    a.ImpostaNumero(f::kAliasRiga, riga);
    return a;
}

// The alias records: the lines of aliases.csv, and the whole names of the rows of `luoghi`
// (in their final order) that were abbreviated.
std::string CompilaAlias(std::string_view aliasesCsv, const std::vector<RigaLuogo>& luoghi) {
    constexpr std::string_view kAlias = "aliases.csv";
    // Holds views of the padded codes inside the records of `luoghi`, which stays alive for this
    // whole function. Alias codes are padded by Campo before the lookup, so both sides have the
    // same width.
    std::set<std::string_view> codici;
    for (const auto& r : luoghi) codici.insert(r.luogo.Codice());

    std::vector<RecordAlias> record;
    // The key is the padded name followed by the padded code. A second line with the same name and
    // code is refused even when its kind differs.
    std::map<std::string, std::size_t> lineaPerAlias;  // padded name and code -> line
    for (const auto& riga : Righe(kAlias, aliasesCsv, kIntestazioneAlias)) {
        const Posizione pos(kAlias, riga.Linea);
        const auto& c = riga.Campi;
        const std::string nome = pos.NomeAlias(c[0], "alias");
        const std::string codice = pos.Campo(c[1], f::kLarghezzaCodice, "code");
        if (!codici.contains(codice)) pos.Errore("code \"" + c[1] + "\" is no code of places.csv");
        const auto tipo = std::find_if(std::begin(kTipiAlias), std::end(kTipiAlias),
                                       [&](const auto& t) { return t.first == c[2]; });
        if (tipo == std::end(kTipiAlias)) pos.Errore("unknown kind \"" + c[2] + "\"");
        // On a repeat, emplace returns the existing entry, whose line goes into the error message.
        const auto [prima, nuova] = lineaPerAlias.emplace(nome + codice, riga.Linea);
        if (!nuova)
            pos.Errore("\"" + c[0] + "\" leads to " + c[1] + " already (line " +
                       std::to_string(prima->second) + ")");
        // A line of aliases.csv names a code, not a row, so it gets kAliasOgniRiga instead of a
        // row index.
        record.push_back(Alias(nome, codice, tipo->second, f::kAliasOgniRiga));
    }
    // The second source of records: each place row whose converted name is longer than the
    // record's name field gets its whole name as an alias. Row r is its index in the sorted place
    // file.
    for (std::size_t r = 0; r < luoghi.size(); ++r) {
        const Posizione pos("places.csv", luoghi[r].linea);
        if (pos.Testo(luoghi[r].nome).size() <= f::kLarghezzaNome) continue;
        // NomeAlias still refuses a whole name that is longer than the alias name width or that
        // begins with a blank.
        record.push_back(Alias(pos.NomeAlias(luoghi[r].nome, "name"), luoghi[r].luogo.Codice(),
                               f::kAliasNomeIntero, static_cast<std::uint32_t>(r)));
    }
    // An alias list with no data rows, and no shortened name, would give an empty file, so it is
    // refused here.
    if (record.empty())
        throw ErroreDati(std::string(kAlias) +
                         ": no alias, and no name of places.csv was shortened: the alias file "
                         "would be empty");

    // The fields follow each other in the order of the sort (name, code, kind, row, the row
    // most significant byte first): the records' bytes compare as their keys.
    std::sort(record.begin(), record.end(), [](const RecordAlias& a, const RecordAlias& b) {
        // The records are compared as raw bytes before Accoda ciphers its own copy. The sort
        // therefore follows the plain field order described above.
        return std::string_view(a.Dati.data(), a.Dati.size()) <
               std::string_view(b.Dati.data(), b.Dati.size());
    });
    std::string file;
    for (const auto& a : record) Accoda(file, a, f::Formato::Alias);
    return file;
}

}  // namespace

// Reads and sorts the places, then the aggregations, and writes the place, history and aggregation
// files. The optional validity and alias files are built from the sorted places, and the manifest
// comes last.
FileLuoghi CompilaLuoghi(std::string_view placesCsv, std::string_view aggregationsCsv,
                         std::optional<std::string_view> validityCsv,
                         std::optional<std::string_view> aliasesCsv) {
    constexpr std::string_view kLuoghi = "places.csv";
    constexpr std::string_view kAggregazioni = "aggregations.csv";

    std::vector<RigaLuogo> luoghi;
    // Maps each key to its kind, for the aggregation check. On a duplicate key, emplace keeps the
    // kind of the first row.
    std::map<std::string, char> tipoPerLuogo;  // name, province and code -> kind
    for (const auto& riga : Righe(kLuoghi, placesCsv, kIntestazioneLuoghi)) {
        const Posizione pos(kLuoghi, riga.Linea);
        const auto& c = riga.Campi;
        // The kind must be empty or one letter among O, V, A and P. "PP", "X" and "p" are all
        // refused.
        if (c[3].size() > 1 ||
            (c[3].size() == 1 && std::string_view("OVAP").find(c[3][0]) == std::string_view::npos))
            pos.Errore("unknown kind \"" + c[3] + "\"");
        // An empty kind is stored as a blank, which marks a place that exists today.
        const char tipo = c[3].empty() ? ' ' : c[3][0];

        RigaLuogo r;
        const std::string chiave = pos.Chiave(c);
        // The key already holds the padded name, province and code, so one copy fills all three
        // fields.
        Copia(r.luogo.Dati, f::kInizioNome, chiave);
        r.luogo.Dati[f::kInizioTipo] = tipo;
        Copia(r.variazione.Dati, f::kVarNuovoNome, pos.Nome(c[4]));
        Copia(r.variazione.Dati, f::kVarNuovaProvincia,
              pos.Campo(c[5], f::kLarghezzaProvincia, "new_province"));
        Copia(r.variazione.Dati, f::kVarNuovoCodice,
              pos.Campo(c[6], f::kLarghezzaCodice, "new_code"));
        // The original UTF-8 name is kept so that CompilaAlias can tell whether it was shortened
        // and can store it whole.
        r.nome = c[0];
        r.linea = riga.Linea;
        tipoPerLuogo.emplace(chiave, tipo);
        luoghi.push_back(r);
    }
    // The sort must happen before any row index is taken, because validity and alias records refer
    // to positions in this order.
    std::stable_sort(luoghi.begin(), luoghi.end(), PrimaDi);

    std::vector<Aggregazione> aggregazioni;
    for (const auto& riga : Righe(kAggregazioni, aggregationsCsv, kIntestazioneAggregazioni)) {
        const Posizione pos(kAggregazioni, riga.Linea);
        const auto& c = riga.Campi;
        const std::string chiave = pos.Chiave(c);
        const auto trovato = tipoPerLuogo.find(chiave);
        // An aggregation must name a place of kind P. A missing place and a place of another kind
        // give the same error.
        if (trovato == tipoPerLuogo.end() || trovato->second != 'P')
            pos.Errore(c[0] + " (" + c[1] + ") " + c[2] + " is not a P row of places.csv");
        Aggregazione a;
        Copia(a.Dati, f::kInizioNome, chiave);
        // The kind byte is always 'P', matching the check above.
        a.Dati[f::kInizioTipo] = 'P';
        Copia(a.Dati, f::kInizioNuovoNome, pos.Nome(c[3]));
        Copia(a.Dati, f::kInizioNuovaProvincia,
              pos.Campo(c[4], f::kLarghezzaProvincia, "new_province"));
        Copia(a.Dati, f::kInizioNuovoCodice, pos.Campo(c[5], f::kLarghezzaCodice, "new_code"));
        aggregazioni.push_back(a);
    }
    // The sort uses the name only, and stable_sort keeps equal names in input order.
    std::stable_sort(aggregazioni.begin(), aggregazioni.end(),
                     [](const Aggregazione& a, const Aggregazione& b) {
                         return a.Nome().compare(b.Nome()) < 0;
                     });

    FileLuoghi file;
    // Place and history records are appended in the same loop, so record i of each file describes
    // the same row.
    for (const auto& r : luoghi) {
        Accoda(file.Localita, r.luogo, f::Formato::Localita);
        Accoda(file.Variazioni, r.variazione, f::Formato::Variazione);
    }
    for (const auto& a : aggregazioni) Accoda(file.Aggregazioni, a, f::Formato::Aggregazione);
    if (validityCsv) file.Validita = CompilaValidita(*validityCsv, luoghi);
    if (aliasesCsv) file.Alias = CompilaAlias(*aliasesCsv, luoghi);
    // The manifest is computed last because it needs the sizes and CRC-32s of the final bytes.
    file.Manifesto = ManifestoDi(file, validityCsv.has_value(), aliasesCsv.has_value());
    return file;
}

std::string ManifestoDi(const FileLuoghi& file, bool conValidita, bool conAlias) {
    std::vector<VoceManifesto> voci;
    // Each entry records a file's name, its byte size and the CRC-32 of its bytes, in the order
    // the calls below add them.
    const auto voce = [&voci](std::string_view nome, const std::string& dati) {
        voci.push_back({std::string(nome), dati.size(), Crc32(dati)});
    };
    voce(f::kFileLocalita, file.Localita);
    voce(f::kFileAggregazioni, file.Aggregazioni);
    voce(f::kFileVariazioni, file.Variazioni);
    if (conValidita) voce(f::kFileValidita, file.Validita);
    if (conAlias) voce(f::kFileAlias, file.Alias);
    return TestoManifesto(voci);
}

}  // namespace quadrix
