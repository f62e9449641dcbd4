// The searches and requisitions summary (counts by status and the
// outstanding items) and the requisitions letter to the vendor's solicitors
// (the outstanding requisitions), each as PDF and as Word.
#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"

namespace tb::cfs {

namespace {

using docgen::DocxParagraph;
using docgen::PdfReport;

void text(PdfReport& r, std::string s) { r.flow.push_back({std::move(s), 12}); }

// These two are working papers, not the contract: no page decoration, so the
// text takes the whole A4 page from its top left corner.
PdfReport working_paper(std::string title) {
    // Sets only the title and the margin and leaves the rest of the report at its defaults. Each
    // caller adds the letterhead next, then its own lines.
    PdfReport r;
    r.title = std::move(title);
    r.margin_mm = 0;
    return r;
}

std::string item_line(const SearchItem& s) { return "\xE2\x80\xA2 " + s.title + " [" + s.category + "]"; }

// Buyers with a blank name are left out and a capacity follows its name, so A, and B as trustee,
// read "to A and B (trustee)".
std::string re_line(const MatterPayload& d) {
    return "Re: Sale of " + d.property.address + " to " + join_with_and(d.buyers);
}

}  // namespace

// The three figures add up to the size of the search list only while each item has one of the
// three statuses compared; an item with another status is counted nowhere and not listed.
Result<std::string> searches_summary_pdf(const MatterPayload& d, const CfsLetterhead& lh) {
    PdfReport r = working_paper("Searches Outstanding Summary");
    render_pdf_letterhead(r, lh);
    r.flow.push_back({"SEARCHES & REQUISITIONS SUMMARY", 14, true});
    text(r, "Matter: " + d.property.address);
    add_gap(r, 2);
    // Collected once for both the figure and the list below, so the two cannot disagree.
    const auto pending = collect_pending_searches(d.searches);
    text(r, "Outstanding: " + std::to_string(pending.size()));
    text(r, "Complete: " + std::to_string(collect_complete_searches(d.searches).size()));
    text(r, "Not applicable: " + std::to_string(collect_na_searches(d.searches).size()));
    add_gap(r, 2);
    push_section_heading(r, "OUTSTANDING ITEMS");
    for (const auto& s : pending) {
        text(r, item_line(s));
        if (!s.notes.empty()) text(r, "  Notes: " + s.notes);
    }
    // Without this line the heading would stand over an empty section when nothing is pending.
    if (pending.empty()) text(r, "No outstanding items.");
    return docgen::render_pdf_report(r);
}

Result<std::string> searches_summary_docx(const MatterPayload& d, const CfsLetterhead& lh) {
    std::vector<DocxParagraph> out = render_docx_letterhead(lh);
    out.push_back({"SEARCHES & REQUISITIONS SUMMARY", 28, true});
    out.push_back({"Matter: " + d.property.address});
    const auto pending = collect_pending_searches(d.searches);
    out.push_back({"Outstanding: " + std::to_string(pending.size())});
    for (const auto& s : pending) {
        out.push_back({item_line(s)});
        if (!s.notes.empty()) out.push_back({"  Notes: " + s.notes});
    }
    return docgen::build_docx(out);
}

// The date arrives as text and is printed unchanged; no clock is read here. Only pending items of
// category "requisition" go in, while the summary lists pending items of every category.
Result<std::string> requisitions_letter_pdf(const MatterPayload& d, const CfsLetterhead& lh,
                                            const std::string& today) {
    PdfReport r = working_paper("Requisitions Letter");
    render_pdf_letterhead(r, lh);
    text(r, "Date: " + today);
    add_gap(r, 1);
    text(r, "To: " + d.solicitors.vendor.firm_name);
    add_gap(r, 2);
    text(r, re_line(d));
    add_gap(r, 2);
    text(r, "Dear Sirs,");
    add_gap(r, 1);
    text(r, "We act for the Purchaser in the above matter. Please furnish replies to the following requisitions on "
            "title and provide copies of all relevant documentation:");
    add_gap(r, 1);
    const auto requisitions = collect_pending_requisitions(d.searches);
    // Counts the requisitions printed, not their places in the search list: when the second and
    // fifth searches are the ones picked, they print as 1 and 2.
    int n = 0;
    for (const auto& s : requisitions) {
        text(r, std::to_string(++n) + ". " + s.title);
        if (!s.notes.empty()) text(r, "   " + s.notes);
    }
    // The sentence above announces a list, so an empty one gets this single item; its 1 is written
    // by hand because the loop has not run.
    if (requisitions.empty()) text(r, "1. Standard Law Society requisitions on title.");
    add_gap(r, 2);
    text(r, "Yours faithfully,");
    add_gap(r, 3);
    text(r, lh.firm_name);
    return docgen::render_pdf_report(r);
}

Result<std::string> requisitions_letter_docx(const MatterPayload& d, const CfsLetterhead& lh,
                                             const std::string& today) {
    std::vector<DocxParagraph> out = render_docx_letterhead(lh);
    out.push_back({"Date: " + today});
    out.push_back({"To: " + d.solicitors.vendor.firm_name});
    out.push_back({re_line(d)});
    out.push_back({"We act for the Purchaser in the above matter. Please furnish replies to the following "
                   "requisitions:"});
    // Counts over the same filtered list as the PDF letter, in the same order, so a requisition
    // has the same number in both.
    int n = 0;
    for (const auto& s : collect_pending_requisitions(d.searches)) out.push_back({std::to_string(++n) + ". " + s.title});
    out.push_back({"Yours faithfully,"});
    out.push_back({lh.firm_name});
    return docgen::build_docx(out);
}

}  // namespace tb::cfs
