#pragma once
// Workbooks written whole in memory: named sheets of cells, each a text or a
// number, bold or plain. Written with libxlsxwriter.
#include <string>
#include <variant>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

struct XlsxCell {
    int row = 0;  // zero-based
    int col = 0;
    std::variant<std::string, double> value;
    bool bold = false;
};

struct XlsxSheet {
    // As Excel allows: at most 31 characters, no brackets, colon, asterisk,
    // question mark or slashes.
    std::string name;
    std::vector<XlsxCell> cells;
};

// The workbook's bytes, its sheets in the given order. Errors: Other with
// the workbook library's message (a refused sheet name among them).
Result<std::string> write_xlsx(const std::vector<XlsxSheet>& sheets);

}  // namespace tb::docgen
