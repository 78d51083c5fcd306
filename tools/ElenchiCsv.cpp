// SPDX-License-Identifier: EUPL-1.2
#include "tools/ElenchiCsv.h"

namespace quadrix::strumenti {

namespace {

// Always throws; the message starts with the line number.
[[noreturn]] void Errore(std::size_t linea, const char* cosa) {
    throw ErroreCsv("line " + std::to_string(linea) + ": " + cosa);
}

}  // namespace

std::vector<RigaCsv> LeggiElencoCsv(std::string_view testo) {
    std::vector<RigaCsv> righe;
    std::size_t i = 0;
    std::size_t linea = 1;
    while (i < testo.size()) {
        // Linea records where the record starts, even when a quoted field later spans several
        // lines.
        RigaCsv riga{linea, {}};
        bool fineRecord = false;
        while (!fineRecord) {
            std::string campo;
            if (i < testo.size() && testo[i] == '"') {
                ++i;
                for (;;) {
                    // An unterminated quote is reported at the line where its record started.
                    if (i >= testo.size()) Errore(riga.Linea, "unterminated quoted field");
                    const char c = testo[i++];
                    if (c == '"') {
                        if (i < testo.size() && testo[i] == '"') {
                            campo.push_back('"');
                            ++i;
                        } else {
                            break;
                        }
                    } else {
                        // Line breaks inside quotes advance the counter, so later records keep
                        // their true line numbers.
                        if (c == '\n') ++linea;
                        campo.push_back(c);
                    }
                }
                // After a closing quote, only a comma, a line break or the end of the text may
                // follow.
                if (i < testo.size() && testo[i] != ',' && testo[i] != '\r' && testo[i] != '\n')
                    Errore(linea, "text after a closing quote");
            } else {
                while (i < testo.size() && testo[i] != ',' && testo[i] != '\r' &&
                       testo[i] != '\n') {
                    if (testo[i] == '"') Errore(linea, "quote inside an unquoted field");
                    campo.push_back(testo[i++]);
                }
            }
            riga.Campi.push_back(std::move(campo));
            if (i < testo.size() && testo[i] == ',') {
                ++i;
                continue;
            }
            fineRecord = true;
            // A CR, an LF or CRLF ends the record, and an empty line gives a record with one empty
            // field; the outer loop ends at the end of the text, so a final line break adds no
            // record.
            if (i < testo.size() && testo[i] == '\r') ++i;
            if (i < testo.size() && testo[i] == '\n') ++i;
            ++linea;
        }
        righe.push_back(std::move(riga));
    }
    return righe;
}

}  // namespace quadrix::strumenti
