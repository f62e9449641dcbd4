#include "modules/leasehold_mud/docgen/constitution_text.hpp"

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/pdf_module.hpp"

namespace tb::leasehold {

namespace {

bool ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Runs of white space (Unicode's, line breaks and no-break spaces included)
// as one space; none at the ends.
std::string collapse_space(std::string_view s) {
    std::string out;
    for (const auto& word : text::split_words(s)) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

}  // namespace

Result<std::string> extract_pdf_text(std::string_view bytes) {
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    std::string text, error;
    if (!pdf->page_text(bytes, &text, &error)) return AppError::other(error);
    return utf8::sanitize(text);
}

Result<ConstitutionText> extract_constitution_text(std::string_view bytes, std::string_view file_name) {
    const std::string name = text::lower_unicode(file_name);
    if (ends_with(name, ".docx")) {
        auto text = docgen::extract_docx_text(bytes);
        // The reader's own words, as the PDF reader's are: the user is told
        // what is wrong with the file, not which part of the program found it.
        if (!text.ok()) return AppError::other(text.error().detail());
        return ConstitutionText{std::move(text).value(), ConstitutionSourceType::docx};
    }
    if (ends_with(name, ".pdf")) {
        TB_TRY(std::string text, extract_pdf_text(bytes));
        return ConstitutionText{collapse_space(text), ConstitutionSourceType::pdf};
    }
    if (ends_with(name, ".txt")) return ConstitutionText{utf8::sanitize(bytes), ConstitutionSourceType::plain_text};
    return AppError::validation("Unsupported file type \xE2\x80\x94 upload DOCX, PDF, or plain text.");
}

}  // namespace tb::leasehold
