#pragma once
// Statement files as RFC 4180 CSV, read with libcsv: a quoted cell keeps its
// commas, doubled quotes and line breaks ("1,250.00" is one cell). Banks
// that write decimal commas separate cells with ";"; the header line says
// which: ";" when it holds a ";" and no ",". Lines end at line feeds (a
// carriage return alone ends one only in a file without any).
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::client_account {

struct CsvRecord {
    std::vector<std::string> cells;  // trimmed
    int line = 0;                    // the file's line the record ends on, from 1
};

// Every record holding a non-blank cell, in file order. A stray quote or an
// unclosed quoted cell: Validation "Line N: the file is not valid CSV (...)".
Result<std::vector<CsvRecord>> read_csv_records(std::string_view text);

}  // namespace tb::client_account
