#include "services/docgen/xlsx_book.hpp"

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/app_meta.hpp"

namespace tb::docgen {

namespace fs = std::filesystem;

struct XlsxBook::Sheet {
    lxw_worksheet* ws;
};

struct XlsxBook::Impl {
    fs::path file;
    lxw_workbook* book = nullptr;
    lxw_format* bold = nullptr;
    std::vector<std::unique_ptr<Sheet>> sheets;
    ~Impl() {
        // A book never finished is closed here only to release it; its file goes too.
        if (book) workbook_close(book);
        std::error_code ec;
        if (!file.empty()) fs::remove(file, ec);
    }
};

XlsxBook::XlsxBook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
XlsxBook::XlsxBook(XlsxBook&&) noexcept = default;
XlsxBook::~XlsxBook() = default;

Result<XlsxBook> XlsxBook::create() {
    auto impl = std::make_unique<Impl>();
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) return AppError::io(ec.message());
    impl->file = dir / ("tollbrae-" + db::new_uuid_v4() + ".xlsx");
    impl->book = workbook_new(impl->file.c_str());
    if (!impl->book) return AppError::other("Could not create the workbook");
    impl->bold = workbook_add_format(impl->book);
    format_set_bold(impl->bold);
    return XlsxBook(std::move(impl));
}

Result<XlsxBook::Sheet*> XlsxBook::add_named_sheet(std::string_view name) {
    const std::string n(name);
    lxw_error err = workbook_validate_sheet_name(impl_->book, n.c_str());
    if (err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    lxw_worksheet* ws = workbook_add_worksheet(impl_->book, n.c_str());
    if (!ws) return AppError::other("Could not add the worksheet " + n);
    impl_->sheets.push_back(std::make_unique<Sheet>(Sheet{ws}));
    return impl_->sheets.back().get();
}

Result<void> XlsxBook::write_text(Sheet* sheet, std::uint32_t row, std::uint16_t col, std::string_view text, bool bold) {
    const std::string t(text);
    lxw_error err = worksheet_write_string(sheet->ws, row, col, t.c_str(), bold ? impl_->bold : nullptr);
    if (err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    return {};
}

Result<void> XlsxBook::write_number(Sheet* sheet, std::uint32_t row, std::uint16_t col, double value) {
    lxw_error err = worksheet_write_number(sheet->ws, row, col, value, nullptr);
    if (err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    return {};
}

Result<std::string> XlsxBook::finish() {
    lxw_error err = workbook_close(impl_->book);
    impl_->book = nullptr;
    if (err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    std::ifstream in(impl_->file, std::ios::binary);
    if (!in) return AppError::io("Could not read the workbook back");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace tb::docgen
