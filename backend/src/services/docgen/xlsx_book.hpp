#pragma once
// Workbooks through libxlsxwriter, built in a private temporary file and
// answered as bytes: the caller decides where (and whether) they are saved.
// Every failure carries the writer's own words.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::docgen {

class XlsxBook {
public:
    struct Sheet;  // opaque worksheet handle
    ~XlsxBook();
    XlsxBook(XlsxBook&&) noexcept;
    XlsxBook& operator=(XlsxBook&&) = delete;
    XlsxBook(const XlsxBook&) = delete;

    static Result<XlsxBook> create();
    // Adds a worksheet under that name; a name the writer refuses (too long,
    // a forbidden character, taken) fails with its words.
    Result<Sheet*> add_named_sheet(std::string_view name);
    // Rows and columns count from 0. `bold` uses the book's one bold format.
    Result<void> write_text(Sheet* sheet, std::uint32_t row, std::uint16_t col, std::string_view text, bool bold = false);
    Result<void> write_number(Sheet* sheet, std::uint32_t row, std::uint16_t col, double value);
    // Closes the book and answers its bytes; the book is spent afterwards.
    Result<std::string> finish();

private:
    struct Impl;
    explicit XlsxBook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tb::docgen
