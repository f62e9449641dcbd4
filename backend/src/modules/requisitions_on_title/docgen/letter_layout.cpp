/*
 * Collects a letter piece by piece and hands it to the shared PDF or Word writer. Both builders
 * append at the end, so the order of calls is the order on the page, and nothing is produced until
 * render. The free functions at the end word the standard lines, leaving their placing to each
 * document.
 */
#include "modules/requisitions_on_title/docgen/letter_layout.hpp"

#include "services/docgen/minimal_docx.hpp"
#include "base/text_replace.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::rot {

LetterPdf::LetterPdf(std::string title, double margin_mm) {
    report_.title = std::move(title);
    report_.margin_mm = margin_mm;
    // Measured for Times: the serif twin keeps the line breaks and prints
    // every name and the euro sign.
    report_.typeface = docgen::PdfTypeface::serif;
}

LetterPdf& LetterPdf::para(std::string text, double size, bool bold, bool italic) {
    report_.flow.push_back({std::move(text), size, bold, italic, nullptr});
    return *this;
}

LetterPdf& LetterPdf::gap(int lines) {
    // A blank line is an empty 12-point paragraph, so gap(2) adds two and a count of zero or less
    // adds none.
    for (int i = 0; i < lines; ++i) report_.flow.push_back({"", 12, false, false, nullptr});
    return *this;
}

LetterPdf& LetterPdf::heading(std::string text) { return para(std::move(text), 12, true).gap(1); }

LetterPdf& LetterPdf::letterhead(const RotLetterContext& ctx) {
    para(ctx.firm_name, 14, true);
    if (!ctx.address_line1.empty()) para(ctx.address_line1);
    if (ctx.address_line2) para(*ctx.address_line2);
    return gap(1);
}

LetterPdf& LetterPdf::table(docgen::PdfTable t) {
    report_.flow.push_back(docgen::pdf_table_element(std::move(t)));
    return *this;
}

LetterPdf& LetterPdf::disclaimer(const RotLetterContext& ctx) { return para(ctx.disclaimer_text, 8, false, true); }

Result<std::string> LetterPdf::render() const {
    auto bytes = docgen::render_pdf_report(report_);
    // Keeps the message but turns any kind of writer error into Other, the one kind callers are
    // told to expect.
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

// Added in the constructor, so no later call can come before the firm's name.
LetterDocx::LetterDocx(const RotLetterContext& ctx) { para(ctx.firm_name, true); }

LetterDocx& LetterDocx::para(std::string_view text, bool bold) {
    // Text is escaped here on its way in, so callers pass it plain; escaping it beforehand would
    // print the entities themselves.
    paragraphs_.push_back(docgen::docx_xml_escape(text, bold));
    return *this;
}

Result<std::string> LetterDocx::render() const { return docgen::write_simple_docx(paragraphs_); }

std::string date_line(const RotLetterContext& ctx) { return "Date: " + ctx.today; }
std::string addressee_line(const RotMatterDetail& d) { return docgen::labelled_line("To", d.parties.vendor_solicitor.firm_name); }
std::string subject_line(const RotMatterDetail& d) {
    const auto& names = d.parties.purchaser_names;
    // Two purchasers X and Y read "to X, Y"; with none named the line ends "to the Purchaser".
    const std::string purchasers = names.empty() ? std::string("the Purchaser") : text::join(names, ", ");
    // Joined, not filled from a template: an address or a name that holds
    // braces is printed as typed, never taken for a field.
    return "Re: Sale of " + d.property.address + " to " + purchasers;
}
std::string pdf_reference_line(const std::string& ref) { return "Matter reference: " + ref; }
std::string docx_reference_line(const std::string& ref) { return "Ref: " + ref; }

}  // namespace tb::rot
