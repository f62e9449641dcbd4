/*
 * Builds two downloads from one computed severity score: a PDF report and an xlsx workbook. The
 * PDF function fills a flow of paragraphs and a table in reading order, then hands it to the
 * shared renderer. The workbook function puts the totals on a summary sheet and writes the defects
 * cell by cell on a second one. Neither recalculates anything, so the figures are those of the
 * score passed in, and the writer's result goes straight back to the caller.
 */
#include "modules/title_defects_resolver/docgen/documents.hpp"

#include "services/defect_register/report_files.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::title {

Result<std::string> tdr_severity_report_pdf(const TdrSeverityScore& score, std::string_view report_text,
                                            const TdrDocSettings& s, const std::optional<std::string>& reference,
                                            const std::optional<std::string>& property_address) {
    using docgen::PdfParagraph;
    using std::to_string;
    docgen::PdfReport r;
    r.title = "Title Defect Severity Report";
    r.typeface = docgen::PdfTypeface::serif;
    // Vertical space is made of empty paragraphs at the body size of 12, so gap(2) adds two blank
    // lines to the flow.
    auto gap = [&](int lines) {
        for (int i = 0; i < lines; ++i) r.flow.push_back({"", 12});
    };
    r.flow.push_back({s.firm_name, 14, true});
    gap(2);
    r.flow.push_back({"TITLE DEFECT SEVERITY SCORING REPORT", 12, true});
    gap(1);
    r.flow.push_back({"Matter: " + reference.value_or("—"), 12});
    r.flow.push_back({"Property: " + property_address.value_or("—"), 12});
    gap(1);
    r.flow.push_back({"Overall score: " + to_string(score.score) + " / " + to_string(score.max_score) + " (" +
                          risk_display_name(score.band) + " risk)",
                      12});
    r.flow.push_back({"Open defects: " + to_string(score.open) + " | Critical: " + to_string(score.critical_open) +
                          " | High: " + to_string(score.high_open),
                      12});
    gap(1);
    // Without categories the heading goes too, so a matter with no defects gets no empty table.
    if (!score.categories.empty()) {
        r.flow.push_back({"Category breakdown", 11, true});
        docgen::PdfTable table;
        // One weight for each of the four columns; a new column needs a weight here and a cell in
        // both the heading row and the category rows.
        table.weights = {3, 1, 1, 1};
        table.ruled = true;
        table.rows.push_back({PdfParagraph{"Category", 12, true}, PdfParagraph{"Defects", 12, true},
                              PdfParagraph{"Open", 12, true}, PdfParagraph{"Score", 12, true}});
        for (const auto& c : score.categories)
            table.rows.push_back({PdfParagraph{c.name, 12}, PdfParagraph{to_string(c.defects), 12},
                                  PdfParagraph{to_string(c.open), 12}, PdfParagraph{to_string(c.score), 12}});
        r.flow.push_back(docgen::pdf_table_element(std::move(table)));
        gap(1);
    }
    // Each line of the text becomes its own paragraph, which keeps the line breaks of the report.
    // The split lines are temporary, so their strings can be moved into the flow.
    for (auto& line : docgen::split_body_lines(report_text)) r.flow.push_back({std::move(line), 12});
    gap(2);
    r.flow.push_back({s.settings.disclaimer_text, 8, false, true});
    return docgen::render_pdf_report(r);
}

Result<std::string> tdr_risk_summary_xlsx(std::size_t investigation_items, const TdrSeverityScore& score,
                                          std::string_view matter_title) {
    const docgen::XlsxSheet summary = defect_register::summary_sheet(
        "Title Defect Risk Summary", matter_title,
        {{"Overall score", score.score},
         {"Max score", score.max_score},
         {"Open defects", score.open},
         {"Critical open", score.critical_open},
         {"Investigation items", static_cast<double>(investigation_items)}});
    docgen::XlsxSheet defects{"Defects", {}};
    const char* headers[] = {"Title", "Risk", "Status", "Score", "ROT item", "Defect key"};
    // The bound of 6 must match the headers array and the columns written for each defect below.
    // Headings take row 0, so defects start at row 1.
    for (int col = 0; col < 6; ++col) defects.cells.push_back({0, col, std::string(headers[col]), true});
    int row = 1;
    // Sheet order is the order of score.rows, so the first defect lands in row 1, the second in
    // row 2. An absent ROT item gives an empty cell and keeps the defect key in column 5.
    for (const auto& d : score.rows) {
        defects.cells.push_back({row, 0, d.title, false});
        defects.cells.push_back({row, 1, d.risk, false});
        defects.cells.push_back({row, 2, d.status, false});
        defects.cells.push_back({row, 3, static_cast<double>(d.score), false});
        defects.cells.push_back({row, 4, d.rot_item_key.value_or(""), false});
        defects.cells.push_back({row, 5, d.defect_key, false});
        ++row;
    }
    return docgen::write_xlsx({summary, defects});
}

}  // namespace tb::title
