#include "modules/searches_due_diligence/docgen/page_setup.hpp"

namespace tb::sdd {

docgen::PdfReport sdd_pdf_letterhead(std::string_view title, const SddDocumentInputs& in) {
    docgen::PdfReport r;
    r.title = std::string(title);
    // Set in Times, as the searches documents are measured: the serif twin
    // keeps their line breaks and still prints the euro sign and the names.
    r.typeface = docgen::PdfTypeface::serif;
    r.flow.push_back({in.firm_name, 14, true});
    if (!in.address_line1.empty()) r.flow.push_back({in.address_line1, kBodyPt});
    add_gap(r, 2);
    return r;
}

void add_gap(docgen::PdfReport& r, int lines) {
    for (int i = 0; i < lines; ++i) r.flow.push_back({"", kBodyPt});
}

std::vector<docgen::DocxParagraph> sdd_docx_heading(const SddDocumentInputs& in) {
    return {docgen::DocxParagraph{in.firm_name, 0, true}};
}

}  // namespace tb::sdd
