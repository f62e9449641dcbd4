#include "services/docgen/word_to_pdf.hpp"

#include <system_error>

#include "services/docgen/office_convert.hpp"
#include "base/file_names.hpp"

namespace tb::docgen {

Result<PdfOfWord> pdf_of_word(const std::filesystem::path& folder, const std::string& docx_name, std::string_view docx,
                              const std::function<Result<std::string>()>& fallback) {
    const std::filesystem::path tmp = folder / ("_tmp_" + docx_name);
    TB_TRY_VOID(files::write_file_replacing(tmp, docx));
    PdfOfWord out;
    auto converted = convert_docx_to_pdf(tmp);
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    std::filesystem::remove(folder / (tmp.stem().string() + ".pdf"), ec);
    if (converted.ok()) {
        out.pdf = std::move(converted).value();
        out.engine = "libreoffice";
        return out;
    }
    TB_TRY(out.pdf, fallback());
    out.engine = "simple";
    return out;
}

}  // namespace tb::docgen
