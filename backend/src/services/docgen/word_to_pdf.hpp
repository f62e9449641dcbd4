#pragma once
// The PDF that goes out beside a filled Word document: the office suite's
// conversion when it is installed and works, else a plain text PDF that the
// caller lays out. The conversion works on a temporary copy, so a hung or
// failed run never leaves a half-written file under the final names.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::docgen {

struct PdfOfWord {
    std::string pdf;
    std::string engine;  // "libreoffice" or "simple"
};

// Converts "_tmp_<docx_name>" written in `folder` (removed afterwards, with
// the PDF the suite writes beside it). When the suite is missing or fails,
// `fallback` gives the PDF and the engine is "simple". Errors: Io when the
// temporary copy cannot be written; the fallback's own error.
Result<PdfOfWord> pdf_of_word(const std::filesystem::path& folder, const std::string& docx_name, std::string_view docx,
                              const std::function<Result<std::string>()>& fallback);

}  // namespace tb::docgen
