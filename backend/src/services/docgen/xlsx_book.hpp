#pragma once
// Excel workbooks for the tools' exports, written with libxlsxwriter and
// answered as bytes. The library only writes files, so the workbook goes
// through a private temporary file that is removed again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

class XlsxBook {
public:
    // A new workbook with one bold cell format for headers.
    static Result<XlsxBook> create();
    XlsxBook(XlsxBook&&) noexcept;
    XlsxBook& operator=(XlsxBook&&) noexcept;
    ~XlsxBook();

    // Adds a worksheet at the end under `name` and answers its number; the
    // writer's own error text when it refuses the name (too long, a
    // forbidden character, a duplicate).
    Result<int> add_named_sheet(std::string_view name);
    // Cells by zero-based row and column; numbers unformatted; an empty text
    // is a cell of its own, blank, not left out. A cell the
    // library refuses (a text over 32,767 characters) makes `finish` fail.
    void text(int sheet, int row, int col, std::string_view value, bool bold = false);
    void number(int sheet, int row, int col, double value);
    // Gives a whole row the bold format (its plain cells show bold, as does
    // what is typed into it later); the row keeps the default height.
    void bold_row(int sheet, int row);
    // Closes the workbook and answers the file's bytes; the book is spent.
    Result<std::string> finish();

private:
    struct State;
    explicit XlsxBook(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

// A whole workbook described as data: named sheets of cells, each a text or
// a number, bold or plain; written through XlsxBook in the given order.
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
    std::vector<int> bold_rows;  // zero-based rows carrying the bold row format
};

// The workbook's bytes. Errors: Other with the workbook library's message (a
// refused sheet name or cell among them).
Result<std::string> write_xlsx(const std::vector<XlsxSheet>& sheets);

}  // namespace tb::docgen
