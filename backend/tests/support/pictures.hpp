#pragma once
// Real picture files for tests that need one: a small page drawn by poppler's
// pdftoppm (which the program itself needs for redaction) as a PNG or a
// JPEG, made once per run and kept for it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/handmade_pdf.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

// One page with a line of text, the PDF the pictures are drawn from.
inline const std::string& page_pdf() {
    static const std::string pdf = one_page("BT /F1 12 Tf 20 100 Td (Passport of Aoife Byrne) Tj ET",
                                            "/MediaBox [0 0 200 140]");
    return pdf;
}

// The page as a `format` file ("png" or "jpeg"), about 80 pixels wide; empty
// when pdftoppm could not draw it.
inline std::string page_picture(const std::string& format) {
    static TempDir dir;
    const std::filesystem::path pdf = dir.path() / "page.pdf";
    const std::filesystem::path out = dir.path() / ("page-" + format);
    const std::filesystem::path made = dir.path() / ("page-" + format + (format == "png" ? ".png" : ".jpg"));
    if (!std::filesystem::exists(made)) {
        std::ofstream(pdf, std::ios::binary) << page_pdf();
        const std::string cmd = "pdftoppm -" + format + " -singlefile -scale-to 80 '" + pdf.string() + "' '" +
                                out.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return {};
    }
    std::ifstream in(made, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page as a PNG of exactly `width` by `height` pixels, for a picture of
// a given size (a drawing larger than a page); empty when pdftoppm could not
// draw it.
inline std::string page_png_sized(int width, int height) {
    static TempDir dir;
    const std::string stem = "page-" + std::to_string(width) + "x" + std::to_string(height);
    const std::filesystem::path pdf = dir.path() / "page.pdf";
    const std::filesystem::path out = dir.path() / stem;
    const std::filesystem::path made = dir.path() / (stem + ".png");
    if (!std::filesystem::exists(made)) {
        std::ofstream(pdf, std::ios::binary) << page_pdf();
        const std::string cmd = "pdftoppm -png -singlefile -scale-to-x " + std::to_string(width) + " -scale-to-y " +
                                std::to_string(height) + " '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return {};
    }
    std::ifstream in(made, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tbtest
