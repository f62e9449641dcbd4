#include "services/docgen/xlsx_book.hpp"

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/app_meta.hpp"

namespace tb::docgen {

namespace {

// Adds a sheet under the given name, or the library's reason for refusing it.
Result<lxw_worksheet*> xlsx_add_named_sheet(lxw_workbook* wb, const std::string& name) {
    lxw_error err = workbook_validate_sheet_name(wb, name.c_str());
    if (err != LXW_NO_ERROR) return AppError::other(std::string(lxw_strerror(err)) + ": " + name);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
    if (!ws) return AppError::other("Worksheet could not be added: " + name);
    return ws;
}

struct Scratch {
    std::filesystem::path dir;
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

Result<std::string> write_xlsx(const std::vector<XlsxSheet>& sheets) {
    // This libxlsxwriter writes only to files: a private scratch folder,
    // removed again whatever happens.
    Scratch scratch;
    std::error_code ec;
    scratch.dir = std::filesystem::temp_directory_path(ec) / ("tollbrae-xlsx-" + db::new_uuid_v4());
    if (ec || !std::filesystem::create_directories(scratch.dir, ec))
        return AppError::other("Workbook scratch folder could not be made: " + ec.message());
    const auto file = scratch.dir / "book.xlsx";
    lxw_workbook_options opts{};
    std::string tmp = scratch.dir.string();
    opts.tmpdir = tmp.data();
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &opts);
    if (!wb) return AppError::other("Workbook could not be created");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    for (const auto& sheet : sheets) {
        auto ws = xlsx_add_named_sheet(wb, sheet.name);
        if (!ws.ok()) {
            workbook_close(wb);
            return std::move(ws).error();
        }
        for (const auto& cell : sheet.cells) {
            lxw_format* f = cell.bold ? bold : nullptr;
            const auto r = static_cast<lxw_row_t>(cell.row);
            const auto c = static_cast<lxw_col_t>(cell.col);
            lxw_error err = std::holds_alternative<std::string>(cell.value)
                                ? worksheet_write_string(ws.value(), r, c, std::get<std::string>(cell.value).c_str(), f)
                                : worksheet_write_number(ws.value(), r, c, std::get<double>(cell.value), f);
            if (err != LXW_NO_ERROR) {
                workbook_close(wb);
                return AppError::other(lxw_strerror(err));
            }
        }
    }
    if (lxw_error err = workbook_close(wb); err != LXW_NO_ERROR) return AppError::other(lxw_strerror(err));
    std::ifstream in(file, std::ios::binary);
    if (!in) return AppError::other("Workbook could not be read back");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tb::docgen
