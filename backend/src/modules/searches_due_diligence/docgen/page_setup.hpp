#pragma once
// What every searches document shares: the PDF letterhead (firm name in
// 14 pt bold, the first address line, a two-line gap), gaps measured in body
// lines, and the Word heading paragraph (the firm name in bold).
#include <string_view>
#include <vector>

#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::sdd {

inline constexpr double kBodyPt = 12;

// A PDF document titled `title` that starts with the letterhead.
docgen::PdfReport sdd_pdf_letterhead(std::string_view title, const SddDocumentInputs& in);
// A gap of `lines` body lines.
void add_gap(docgen::PdfReport& r, int lines);
// The Word document's first paragraph: the firm name, bold.
std::vector<docgen::DocxParagraph> sdd_docx_heading(const SddDocumentInputs& in);

}  // namespace tb::sdd
