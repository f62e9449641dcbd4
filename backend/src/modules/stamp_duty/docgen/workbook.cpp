/*
 * Turns the calculated scenarios into a two-sheet Excel workbook, returned as bytes. Cells are
 * placed by zero-based row and column: the summary has fixed rows for its heading facts and then
 * one row per scenario, and the second sheet lists the bands of all scenarios in one running
 * table. Scenario names and results are read through pointers, so what they point to must live
 * until the call returns.
 */
#include "modules/stamp_duty/docgen/workbook.hpp"

#include "services/docgen/xlsx_book.hpp"

namespace tb::stamp_duty {

Result<std::string> calculation_breakdown_xlsx(const StampDutyDetail& d, const std::vector<NamedResult>& scenarios) {
    using docgen::XlsxCell;
    docgen::XlsxSheet summary{"Summary", {}};
    auto& s = summary.cells;
    s.push_back(XlsxCell{0, 0, std::string("Stamp Duty Calculation Summary"), true});
    // The first scenario's rules version stands for the whole workbook.
    if (!scenarios.empty()) {
        s.push_back(XlsxCell{1, 0, std::string("Rules version"), false});
        s.push_back(XlsxCell{1, 1, scenarios.front().result->rules_version, false});
    }
    // Fixed at row 2, so a missing version or property leaves its row blank and does not shift the
    // table below.
    if (!d.properties.empty()) {
        s.push_back(XlsxCell{2, 0, std::string("Property"), false});
        s.push_back(XlsxCell{2, 1, d.properties.front().address, false});
    }
    int col = 0;
    for (const char* h : {"Scenario", "Taxable base", "Total duty", "Effective rate %"})
        s.push_back(XlsxCell{4, col++, std::string(h), true});
    int row = 5;
    for (const auto& sc : scenarios) {
        s.push_back(XlsxCell{row, 0, *sc.name, false});
        // Amounts go in as numbers, not formatted text, so the sheet can calculate with them. The
        // column order must match the headings above.
        s.push_back(XlsxCell{row, 1, sc.result->taxable_base, false});
        s.push_back(XlsxCell{row, 2, sc.result->total_duty, false});
        s.push_back(XlsxCell{row, 3, sc.result->effective_rate_pct, false});
        ++row;
    }

    docgen::XlsxSheet bands{"Bands", {}};
    auto& b = bands.cells;
    // Starts again at the left edge; the summary's headings left it at 4.
    col = 0;
    for (const char* h : {"Scenario", "Band", "Rate %", "Taxable", "Duty"}) b.push_back(XlsxCell{0, col++, std::string(h), true});
    row = 1;
    // `row` is not reset between scenarios: one with two bands fills rows 1 and 2, and the next
    // starts at row 3. A scenario without bands has no row here.
    for (const auto& sc : scenarios) {
        for (const auto& band : sc.result->bands) {
            b.push_back(XlsxCell{row, 0, *sc.name, false});
            b.push_back(XlsxCell{row, 1, band.label, false});
            b.push_back(XlsxCell{row, 2, band.rate_pct, false});
            b.push_back(XlsxCell{row, 3, band.taxable_amount, false});
            b.push_back(XlsxCell{row, 4, band.duty_amount, false});
            ++row;
        }
    }
    auto bytes = docgen::write_xlsx({summary, bands});
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

}  // namespace tb::stamp_duty
