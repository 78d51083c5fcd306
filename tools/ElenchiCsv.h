// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The reader of the place writer's source lists (places.csv, aggregations.csv,
// validity.csv): RFC 4180 CSV text held whole in memory, read into all its records at once
// and refused at the first malformed field. Comma-separated fields, a field in double
// quotes may hold commas, line breaks and doubled quotes; records end with CRLF or LF.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quadrix::strumenti {

// The fields of one record.
using CampiCsv = std::vector<std::string>;

// A text that is not well-formed CSV; the message names the line.
class ErroreCsv : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RigaCsv {
    std::size_t Linea = 0;  // 1-based line where the record starts
    CampiCsv Campi;
};

// All records of `testo`, the header included. A final line break is optional; an empty
// text has no records. Raises ErroreCsv for a quote inside an unquoted field, text after
// a closing quote, or an unterminated quoted field.
std::vector<RigaCsv> LeggiElencoCsv(std::string_view testo);

}  // namespace quadrix::strumenti
