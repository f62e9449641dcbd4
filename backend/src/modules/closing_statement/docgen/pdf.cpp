// The four PDF documents, set in Times. Every one opens with the same header: the firm's
// name, its first address line, the title, the matter reference and the tool's
// disclaimer.
#include "modules/closing_statement/docgen/documents.hpp"
#include "modules/closing_statement/engine/values.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::closing {

namespace {

using docgen::PdfParagraph;
using docgen::PdfReport;
using docgen::PdfTable;

// Gathers a document as a run of paragraphs. Each helper appends to report.flow, so the order of
// calls is the order on the page, and a table pushed straight into the same flow lands between its
// neighbours. The two flags after the size are bold and italic.
struct Doc {
    PdfReport report;
    void plain(std::string t) { report.flow.push_back({std::move(t), 12}); }
    void bold(std::string t) { report.flow.push_back({std::move(t), 12, true}); }
    void italic(std::string t) { report.flow.push_back({std::move(t), 12, false, true}); }
    void heading(std::string t, double size) { report.flow.push_back({std::move(t), size, true}); }
    void blank() { report.flow.push_back({"", 12}); }
};

// Returns a document that already holds the shared header, so each caller goes straight on with
// its own content.
Doc start(const CsDocumentContext& ctx, std::string title) {
    Doc doc;
    // The title is copied here because the heading below moves the string away; with the two steps
    // swapped, the report's own title could no longer be relied on.
    doc.report.title = title;
    doc.report.margin_mm = 14;
    // Set in Times, through the embedded serif twin: the funds flow's columns
    // are spaced for Times' widths, and "€", "─" and "►" still print.
    doc.report.typeface = docgen::PdfTypeface::serif;
    doc.heading(ctx.firm_name, 14);
    // An empty address line adds no paragraph at all, while the gap below it is added either way.
    if (!ctx.address_line1.empty()) doc.plain(ctx.address_line1);
    doc.blank();
    doc.heading(std::move(title), 12);
    if (ctx.reference) doc.plain("Matter reference: " + *ctx.reference);
    doc.italic(ctx.settings.disclaimer_text);
    return doc;
}

// An absent value drops the whole line, label included. A value that is present but empty still
// prints its label.
void when(Doc& doc, const std::optional<std::string>& value, const std::string& label) {
    if (value) doc.plain(label + *value);
}

// Both the client summary and the funds flow take their fee figure from here, so the two agree: a
// legal fee of 1,500, VAT of 345 and outlays of 200 show as 2,045.
double fees_of(const StatementSnapshot& s) { return s.legal_fees + s.vat + s.disbursements_total; }

// The funds flow's bars and arrow head.
std::string bar(int n) {
    // The count is in characters, not bytes: each pass appends the three UTF-8 bytes of one
    // stroke, so bar(18) is 18 strokes and 54 bytes. Zero or less gives an empty string.
    std::string out;
    for (int i = 0; i < n; ++i) out += "\xE2\x94\x80";  // ─
    return out;
}
const std::string kArrowHead = "\xE2\x96\xBA";  // ►

}  // namespace

// Prints the stored snapshot as it stands and recalculates nothing, so changes to the detail show
// only after cs_calculate has built a new statement.
Result<std::string> closing_statement_pdf(const CsDetail& d, const CsDocumentContext& ctx) {
    Doc doc = start(ctx, "CLOSING STATEMENT");
    when(doc, d.meta.property_address, "Property: ");
    if (d.meta.completion_date) doc.plain("Completion date: " + docgen::date_words(*d.meta.completion_date));
    doc.italic(d.meta.vendor_liable_notice);
    doc.blank();
    // Everything below dereferences the statement, so this test must stay ahead of it. The
    // half-built document is simply dropped.
    if (!d.statement) return AppError::other(std::string(kNoStatement));
    PdfTable lines;
    lines.weights = {4, 2};
    // A credit is told from a debit by its label alone (\"Less: Deposit paid\"), since the amount
    // is printed as stored, without a minus. Of the amounts, just the balance due is set in bold.
    for (const auto& line : d.statement->lines)
        lines.rows.push_back({PdfParagraph{line.label, 12},
                              PdfParagraph{money_text(line.amount), 12, line.kind == StatementLineKind::balance_due}});
    doc.report.flow.push_back(docgen::pdf_table_element(std::move(lines)));
    doc.blank();
    doc.plain("Figures rounded to 2 decimal places.");
    doc.plain("Rules version: " + d.statement->rules_version);
    return docgen::render_pdf_report(doc.report);
}

// Shows selected totals of the snapshot, not every term of the balance. With a price of 300,000, a
// deposit of 30,000, duty of 3,000 and fees of 2,000, the lines give 275,000; an apportionment of
// 150 owed by the buyer makes the printed balance 275,150.
Result<std::string> client_summary_pdf(const CsDetail& d, const CsDocumentContext& ctx) {
    Doc doc = start(ctx, "COMPLETION SUMMARY");
    when(doc, d.parties.purchaser, "Purchaser: ");
    when(doc, d.meta.property_address, "Property: ");
    doc.blank();
    if (!d.statement) return AppError::other(std::string(kNoStatement));
    const auto& s = *d.statement;
    doc.plain("Purchase price: " + money_text(s.purchase_price));
    doc.plain("Deposit paid: " + money_text(s.deposit_paid));
    doc.plain("Stamp duty: " + money_text(s.stamp_duty));
    doc.plain("Legal fees & disbursements: " + money_text(fees_of(s)));
    doc.blank();
    doc.heading("Balance due on completion: " + money_text(s.balance_due), 12);
    doc.blank();
    doc.italic(ctx.settings.disclaimer_text);
    return docgen::render_pdf_report(doc.report);
}

// Reads each line's own calculation and never the statement, so unlike the other three PDFs it
// does not need one.
Result<std::string> apportionment_breakdown_pdf(const CsDetail& d, const CsDocumentContext& ctx) {
    Doc doc = start(ctx, "APPORTIONMENT BREAKDOWN");
    doc.italic(d.meta.vendor_liable_notice);
    doc.blank();
    for (const auto& l : d.apportionments) {
        // A disabled line leaves no trace, whereas an enabled one without a result is still listed
        // with a note.
        if (!l.enabled) continue;
        doc.bold(l.description);
        if (!l.calculation) {
            doc.plain("  (not calculated \xE2\x80\x94 missing data)");
        } else {
            // The vendor's band comes first and the purchaser's second, and their days add up to
            // the period: calendar year 2026 with completion on 1 July gives 181 and 184 days.
            for (const auto& b : l.calculation->bands)
                doc.plain("  " + b.label + " \xE2\x80\x94 " + std::to_string(b.days) + " days: " + money_text(b.amount));
            // The net figure is held without a sign; who owes whom is kept apart, in the
            // calculation's direction.
            doc.plain("  Net adjustment: " + money_text(l.calculation->net_adjustment));
        }
        doc.blank();
    }
    return docgen::render_pdf_report(doc.report);
}

// Works in two passes: the text is first gathered line by line, then each line is given its style
// by how it begins.
Result<std::string> funds_flow_diagram_pdf(const CsDetail& d, const CsDocumentContext& ctx) {
    Doc doc = start(ctx, "FUNDS FLOW DIAGRAM");
    when(doc, d.meta.property_address, "Property: ");
    doc.blank();
    if (!d.statement) return AppError::other(std::string(kNoStatement));
    const auto& s = *d.statement;
    const double fees = fees_of(s);
    // One line stands for all the mortgages: the amount is their total, the name is that of the
    // first lender, or a general label when there are none.
    const std::string lender = d.mortgages.empty() ? "Mortgage lender" : d.mortgages.front().lender;
    std::vector<std::string> lines;
    auto add = [&](std::string t) { lines.push_back(std::move(t)); };
    add("COMPLETION FUNDS FLOW");
    add("");
    if (d.parties.purchaser) add("Purchaser: " + *d.parties.purchaser);
    if (d.parties.vendor) add("Vendor: " + *d.parties.vendor);
    if (s.completion_date) add("Completion: " + docgen::date_words(*s.completion_date));
    add("");
    add("SOURCES OF FUNDS");
    add(bar(18));
    // Sources that are not above zero are left out, a negative balance among them.
    if (s.deposit_paid > 0) add("  Deposit paid          " + money_text(s.deposit_paid));
    if (s.mortgage_total > 0) add("  Mortgage (" + lender + ")   " + money_text(s.mortgage_total));
    if (s.balance_due > 0) add("  Purchaser cash        " + money_text(s.balance_due));
    add("");
    add("APPLICATION OF FUNDS");
    add(bar(20));
    add("  Sale / purchase price " + money_text(s.purchase_price));
    if (s.stamp_duty > 0) add("  Stamp duty            " + money_text(s.stamp_duty));
    if (s.apportionments_buyer_owes > 0) add("  Apportionments (buyer) " + money_text(s.apportionments_buyer_owes));
    if (s.apportionments_seller_owes > 0)
        add("  Apportionments (credit) (" + money_text(s.apportionments_seller_owes) + ")");
    if (fees > 0) add("  Legal fees & costs    " + money_text(fees));
    if (s.mortgage_total > 0) add("  Mortgage discharge    " + money_text(s.mortgage_total));
    add("");
    add("FLOW DIAGRAM");
    add(bar(12));
    // The bar makes up for the length of the label before it: \"[Deposit] \" has 10 characters and
    // a bar of 14, \"[Mortgage advance] \" has 19 and a bar of 5, 24 in both. A changed label
    // needs its bar changed too.
    if (s.deposit_paid > 0)
        add("  [Deposit] " + bar(14) + kArrowHead + " [Vendor / completion account]  " + money_text(s.deposit_paid));
    if (s.mortgage_total > 0)
        add("  [Mortgage advance] " + bar(5) + kArrowHead + " [Vendor / completion account]  " +
            money_text(s.mortgage_total));
    if (s.stamp_duty > 0)
        add("  [Purchaser] " + bar(12) + kArrowHead + " [Revenue / stamp duty]         " + money_text(s.stamp_duty));
    if (fees > 0) add("  [Purchaser] " + bar(12) + kArrowHead + " [Solicitor fees]               " + money_text(fees));
    // Unlike the other arrows this one has no condition, so a balance of zero or below still
    // appears in the diagram and in the closing line.
    add("  [Purchaser cash] " + bar(9) + kArrowHead + " [Balance on completion]        " + money_text(s.balance_due));
    add("");
    add("Net balance due on completion: " + money_text(s.balance_due));

    // Headings are recognised by their opening capitals, at position 0 and case-sensitively:
    // \"COMPLETION FUNDS FLOW\" turns bold while \"Completion: \" with a date stays plain. A
    // heading reworded above must be reworded here as well, or it prints as ordinary text.
    for (auto& t : lines) {
        if (t.empty()) doc.blank();
        else if (t.rfind("COMPLETION", 0) == 0 || t.rfind("SOURCES", 0) == 0 || t.rfind("APPLICATION", 0) == 0 ||
                 t.rfind("FLOW DIAGRAM", 0) == 0)
            doc.bold(std::move(t));
        else if (t.rfind("Net balance", 0) == 0) doc.heading(std::move(t), 11);
        else doc.plain(std::move(t));
    }
    doc.blank();
    doc.italic(ctx.settings.disclaimer_text);
    return docgen::render_pdf_report(doc.report);
}

}  // namespace tb::closing
