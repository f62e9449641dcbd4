#pragma once
// What the requisitions documents share: the PDF flow with its letterhead,
// gaps and headings, the Word paragraph list, and the common letter lines.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/requisitions_on_title/docgen/documents.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::rot {

// A4 with margins of 14 mm (10 for the checklist), body text 12 point.
class LetterPdf {
public:
    LetterPdf(std::string title, double margin_mm = 14);
    LetterPdf& para(std::string text, double size = 12, bool bold = false, bool italic = false);
    LetterPdf& gap(int lines);
    // 12-point bold, then a gap of one line.
    LetterPdf& heading(std::string text);
    // Firm name 14-point bold, the address lines present, a gap.
    LetterPdf& letterhead(const RotLetterContext& ctx);
    LetterPdf& table(docgen::PdfTable t);
    // The disclaimer: 8-point italic.
    LetterPdf& disclaimer(const RotLetterContext& ctx);
    Result<std::string> render() const;

private:
    docgen::PdfReport report_;
};

// Paragraphs of a Word document, the first always the firm name in bold.
class LetterDocx {
public:
    explicit LetterDocx(const RotLetterContext& ctx);
    LetterDocx& para(std::string_view text, bool bold = false);
    Result<std::string> render() const;

private:
    std::vector<std::string> paragraphs_;
};

std::string date_line(const RotLetterContext& ctx);        // "Date: {}"
std::string addressee_line(const RotMatterDetail& d);       // "To: {}"
std::string subject_line(const RotMatterDetail& d);         // "Re: Sale of {} to {}"
std::string pdf_reference_line(const std::string& ref);     // "Matter reference: {}"
std::string docx_reference_line(const std::string& ref);    // "Ref: {}"

}  // namespace tb::rot
