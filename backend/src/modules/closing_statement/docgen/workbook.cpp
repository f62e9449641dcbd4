// The calculation workbook: the statement's lines, the apportionments and the
// mortgages, numbers unformatted at full precision.
#include "modules/closing_statement/docgen/documents.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::closing {

// Fills three sheets, each addressed by the index it got when added, with rows and columns counted
// from 0.
Result<std::string> cs_calculations_xlsx(const CsDetail& d) {
    TB_TRY(docgen::XlsxBook book, docgen::XlsxBook::create());

    TB_TRY(int summary, book.add_named_sheet("Summary"));
    book.text(summary, 0, 0, "Closing Statement Calculations", true);
    // Without a statement these rows stay empty and the headings keep their place in row 4.
    if (d.statement) {
        book.text(summary, 1, 0, "Rules version");
        book.text(summary, 1, 1, d.statement->rules_version);
        book.text(summary, 2, 0, "Balance due");
        book.number(summary, 2, 1, d.statement->balance_due);
    }
    book.text(summary, 4, 0, "Line", true);
    book.text(summary, 4, 1, "Amount", true);
    if (d.statement) {
        // Amounts go in as stored, credits without a minus, and the last line is the balance
        // itself, so a plain sum of this column is not the balance.
        int row = 5;
        for (const auto& l : d.statement->lines) {
            book.text(summary, row, 0, l.label);
            book.number(summary, row, 1, l.amount);
            ++row;
        }
    }

    TB_TRY(int lines, book.add_named_sheet("Apportionments"));
    int col = 0;
    for (const char* h : {"Description", "Vendor days", "Purchaser days", "Daily rate", "Net adjustment"})
        book.text(lines, 0, col++, h, true);
    int row = 1;
    for (const auto& l : d.apportionments) {
        // Skipping before the row is advanced keeps disabled lines from leaving gaps.
        if (!l.enabled) continue;
        book.text(lines, row, 0, l.description);
        // An enabled line without a result keeps its description and has empty cells, which can be
        // told from a calculated zero.
        if (const auto& c = l.calculation) {
            book.number(lines, row, 1, c->vendor_days);
            book.number(lines, row, 2, c->purchaser_days);
            book.number(lines, row, 3, c->daily_rate);
            book.number(lines, row, 4, c->net_adjustment);
        }
        ++row;
    }

    TB_TRY(int mortgages, book.add_named_sheet("Mortgages"));
    // The counter stands at 5 after the previous sheet's headings; without this reset the new ones
    // would start in the sixth column.
    col = 0;
    for (const char* h : {"Lender", "Redemption figure", "Accrued interest", "Total"})
        book.text(mortgages, 0, col++, h, true);
    row = 1;
    for (const auto& m : d.mortgages) {
        book.text(mortgages, row, 0, m.lender);
        book.number(mortgages, row, 1, m.redemption_figure);
        // The redemption figure is entered data and is written regardless; interest and total
        // exist only once a completion date has been read.
        if (m.calculation) {
            book.number(mortgages, row, 2, m.calculation->accrued_interest);
            book.number(mortgages, row, 3, m.calculation->total_redemption);
        }
        ++row;
    }
    return book.finish();
}

}  // namespace tb::closing
