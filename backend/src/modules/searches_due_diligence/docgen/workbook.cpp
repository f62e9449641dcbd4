/*
 * Writes the matter's searches and findings to a two-sheet workbook and returns its bytes. Cells
 * are addressed by zero-based row and column, so the header arrays, the value arrays and the loop
 * limits have to change together.
 */
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::sdd {

Result<std::string> sdd_search_checklist_xlsx(const SddDetail& d) {
    TB_TRY(auto book, docgen::XlsxBook::create());
    TB_TRY(int sheet, book.add_named_sheet("Search Checklist"));
    book.text(sheet, 0, 0, "Searches & Due Diligence Checklist", true);
    const char* headers[] = {"Search",  "Section", "Status",   "Provider", "Order Ref",
                             "Cost EUR", "Ordered", "Received", "Reviewed", "Summary"};
    // Headers go on row 2, leaving row 1 blank under the title, and data starts on row 3.
    for (std::uint16_t col = 0; col < 10; ++col) book.text(sheet, 2, col, headers[col], true);
    std::uint32_t row = 3;
    for (const auto& s : d.searches) {
        if (!s.visible) continue;
        const std::string texts[] = {s.title,
                                     s.section,
                                     search_status_label(s.status),
                                     s.provider.value_or(""),
                                     s.order_reference.value_or("")};
        for (std::uint16_t col = 0; col < 5; ++col) book.text(sheet, row, col, texts[col]);
        // Written as a number so it can be summed; an absent cost leaves the cell untouched
        // instead of showing 0.
        if (s.cost_eur) book.number(sheet, row, 5, *s.cost_eur);
        // Three dates and then the result summary, for columns 6 to 9: k = 3 puts the summary in
        // column 9, under "Summary".
        const std::string dates[] = {s.ordered_date.value_or(""), s.received_date.value_or(""),
                                     s.reviewed_date.value_or(""), s.result_summary.value_or("")};
        for (std::uint16_t k = 0; k < 4; ++k) book.text(sheet, row, static_cast<std::uint16_t>(6 + k), dates[k]);
        // Advances only for a search that was written, so hidden ones leave no empty rows.
        ++row;
    }
    TB_TRY(int findings, book.add_named_sheet("Findings"));
    const char* fheaders[] = {"Title", "Description", "Risk", "Status"};
    for (std::uint16_t col = 0; col < 4; ++col) book.text(findings, 0, col, fheaders[col], true);
    // Restarts the row counter for the second sheet, which has no title line: headers on row 0,
    // findings from row 1.
    row = 1;
    for (const auto& f : d.findings) {
        book.text(findings, row, 0, f.title);
        book.text(findings, row, 1, f.description);
        book.text(findings, row, 2, risk_label(f.risk));
        book.text(findings, row, 3, finding_status_label(f.status));
        ++row;
    }
    return book.finish();
}

}  // namespace tb::sdd
