/*
 * Turns sheets of cells into the bytes of an Excel file. `create` opens the library and a workbook
 * on a temporary path, the cell methods write into sheets by the number `add_named_sheet`
 * answered, and `finish` closes the workbook and reads the file back. The cell methods return
 * nothing, so a refusal waits in the shared State until `finish` reports it. `finish` comes last
 * and once, as it gives up the workbook handle.
 */
#include "services/docgen/xlsx_book.hpp"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/shared_library.hpp"

namespace tb::docgen {

namespace {
// libxlsxwriter is opened by the first workbook (see base/shared_library.hpp).
#define TB_XLSX_FUNCTIONS(X)                                                                                  \
    X(format_set_bold) X(lxw_strerror) X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close)    \
    X(workbook_new) X(workbook_validate_sheet_name) X(worksheet_set_row) X(worksheet_write_number)      \
    X(worksheet_write_string)
TB_XLSX_FUNCTIONS(TB_LIBRARY_POINTER)
TB_LIBRARY_OPENER(open_libxlsxwriter, "libxlsxwriter.so.4", TB_XLSX_FUNCTIONS)
}  // namespace

struct XlsxBook::State {
    // Empty until the temporary file exists, so the destructor removes only a file that was made.
    std::string path;
    // Null before the workbook is made and again once `finish` has taken it; the destructor closes
    // only what is still here. The formats and worksheets below belong to the workbook and go with
    // it.
    lxw_workbook* book = nullptr;
    lxw_format* bold = nullptr;
    // The default look, for a plain cell whose text is empty: the library
    // writes such a cell only when it carries a format, and a row of the
    // sheet keeps every cell its document gives, an empty one included.
    lxw_format* plain = nullptr;
    std::vector<lxw_worksheet*> sheets;
    // The first cell the library refused (a text past a cell's 32,767
    // characters, a row or column past the sheet's end): the workbook is
    // then refused whole, never answered with that cell silently left out.
    lxw_error refused = LXW_NO_ERROR;
    void keep(lxw_error e) {
        if (e != LXW_NO_ERROR && refused == LXW_NO_ERROR) refused = e;
    }
    ~State() {
        // Closing writes the file at `path`, so the removal has to follow; the other way round the
        // file would be left behind.
        if (book) workbook_close(book);
        if (!path.empty()) std::remove(path.c_str());
    }
};

XlsxBook::XlsxBook(std::unique_ptr<State> s) : s_(std::move(s)) {}
XlsxBook::XlsxBook(XlsxBook&&) noexcept = default;
XlsxBook& XlsxBook::operator=(XlsxBook&&) noexcept = default;
XlsxBook::~XlsxBook() = default;

Result<XlsxBook> XlsxBook::create() {
    TB_TRY_VOID(open_libxlsxwriter());
    auto s = std::make_unique<State>();
    std::string tmpl = (std::filesystem::temp_directory_path() / "tb-xlsx-XXXXXX").string();
    // mkstemp fills in the X's and creates the file, so the name is taken at once; the descriptor
    // is not needed because the library opens the path itself.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return io_error_from_errno(errno, tmpl);
    ::close(fd);
    // Set before the workbook is made, so that a failure below still has the file removed.
    s->path = tmpl;
    s->book = workbook_new(s->path.c_str());
    if (!s->book) return AppError::other("Workbook could not be created");
    s->bold = workbook_add_format(s->book);
    format_set_bold(s->bold);
    s->plain = workbook_add_format(s->book);
    return XlsxBook(std::move(s));
}

Result<int> XlsxBook::add_named_sheet(std::string_view name) {
    const std::string n(name);
    // Asked first for its reason: adding a sheet answers only a null pointer on failure.
    const lxw_error err = workbook_validate_sheet_name(s_->book, n.c_str());
    if (err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    lxw_worksheet* ws = workbook_add_worksheet(s_->book, n.c_str());
    if (!ws) return AppError::other("Worksheet could not be added: " + n);
    s_->sheets.push_back(ws);
    return static_cast<int>(s_->sheets.size() - 1);
}

void XlsxBook::text(int sheet, int row, int col, std::string_view value, bool bold) {
    // The library needs a terminated string, which a view does not promise.
    const std::string v(value);
    s_->keep(worksheet_write_string(s_->sheets.at(static_cast<std::size_t>(sheet)), static_cast<lxw_row_t>(row),
                                    static_cast<lxw_col_t>(col), v.c_str(), bold ? s_->bold : v.empty() ? s_->plain : nullptr));
}

void XlsxBook::number(int sheet, int row, int col, double value) {
    s_->keep(worksheet_write_number(s_->sheets.at(static_cast<std::size_t>(sheet)), static_cast<lxw_row_t>(row),
                                    static_cast<lxw_col_t>(col), value, nullptr));
}

void XlsxBook::bold_row(int sheet, int row) {
    s_->keep(worksheet_set_row(s_->sheets.at(static_cast<std::size_t>(sheet)), static_cast<lxw_row_t>(row),
                               LXW_DEF_ROW_HEIGHT, s_->bold));
}

Result<std::string> XlsxBook::finish() {
    lxw_workbook* book = s_->book;
    // Cleared before the close, which frees the workbook even when it fails; the destructor would
    // otherwise close it a second time.
    s_->book = nullptr;
    const lxw_error err = workbook_close(book);
    if (s_->refused != LXW_NO_ERROR) return AppError::other(lxw_strerror(s_->refused));
    if (err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    std::ifstream in(s_->path, std::ios::binary);
    if (!in) return AppError::io("Could not read the workbook back (" + s_->path + ")");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Result<std::string> write_xlsx(const std::vector<XlsxSheet>& sheets) {
    TB_TRY(XlsxBook book, XlsxBook::create());
    for (const auto& sheet : sheets) {
        TB_TRY(int n, book.add_named_sheet(sheet.name));
        for (const auto& cell : sheet.cells) {
            if (const auto* t = std::get_if<std::string>(&cell.value)) book.text(n, cell.row, cell.col, *t, cell.bold);
            else book.number(n, cell.row, cell.col, std::get<double>(cell.value));
        }
        for (int row : sheet.bold_rows) book.bold_row(n, row);
    }
    return book.finish();
}

}  // namespace tb::docgen
