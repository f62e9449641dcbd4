/*
 * Turns the matter's merge fields into text lines through the form rules and hands them to shared
 * builders: the PDF module for the sheet placed before a form, the docx builder for the Word
 * schedule. The two outputs choose their lines separately, through particulars_lines and
 * schedule_lines, so a change to one list leaves the other alone. A builder's failure comes back
 * as an error, with no partial output.
 */
#include "modules/official_forms/docgen/particulars.hpp"

#include "modules/official_forms/engine/form_rules.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/pdf_module.hpp"

namespace tb::official_forms {

Result<std::string> write_schedule_pdf(std::string_view display_name, const MergeFields& merge) {
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    std::vector<pdf_module::TextLine> lines;
    lines.push_back({"Matter particulars (autofill)", true, 16, 0});
    lines.push_back({std::string(display_name), true, 12, 8});
    lines.push_back({"The following details are from your case file. Transfer onto the official form on the next "
                     "page(s) where required.",
                     false, 10, 8});
    // Only the first particulars line carries the gap of 8 that sets the list off from the
    // guidance; the lines after it get 0.
    float gap = 8;
    for (auto& line : particulars_lines(merge)) {
        lines.push_back({std::move(line), false, 10, gap});
        gap = 0;
    }
    std::string out, error;
    if (!pdf->text_page(lines, &out, &error)) return AppError::other(error);
    return out;
}

Result<std::string> merge_two_pdfs(std::string_view first, std::string_view second) {
    return docgen::merge_pdfs({std::string(first), std::string(second)});
}

Result<std::string> build_schedule_docx(std::string_view display_name, const MergeFields& merge) {
    std::vector<docgen::DocxParagraph> ps;
    ps.push_back({"Autofill schedule \xE2\x80\x94 " + std::string(display_name), 26, true});
    ps.push_back({"Use this schedule alongside the official form. Matter fields from your case file:"});
    // One schedule line may split into several pieces, and each becomes a paragraph of its own.
    for (const auto& line : schedule_lines(merge))
        for (auto& piece : docgen::split_body_lines(line)) ps.push_back({std::move(piece)});
    auto r = docgen::build_docx(ps);
    // Rewrapped so that the error is Other whatever kind the builder gave; its message is kept.
    if (!r.ok()) return AppError::other(r.error().message());
    return r;
}

}  // namespace tb::official_forms
