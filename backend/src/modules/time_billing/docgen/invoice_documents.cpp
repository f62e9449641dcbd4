/*
 * Turns an invoice into one ordered list of label and value lines and prints that list as PDF,
 * Word or Excel, so the formats carry the same facts in the same order. Each renderer first writes
 * the firm's name, address lines and document heading, then walks the list, testing a line for a
 * heading before anything else, and closes with the export footer. Amounts are printed as the
 * invoice and its disbursements hold them; nothing is added up here. The finished document is
 * returned as a string and no file is written.
 */
#include "modules/time_billing/docgen/invoice_documents.hpp"

#include <cmath>

#include "base/euro_text.hpp"
#include "base/file_names.hpp"
#include "base/iso_date.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::billing {

// The tool's reports close with the export line, which names the tool by
// its id, and the disclaimer.
constexpr docgen::ReportFooter kReportFooter{kToolId};

namespace {

// One printed line: a label and its value (a heading when the value is
// empty and `heading` is set, a plain line when the label is empty).
struct Line {
    std::string label;
    std::string value;
    bool heading = false;
    std::optional<std::int64_t> cents;  // the amount behind `value`, for the workbook
};

// The order of the pushes is the printed order in every format. The PDF and Word renderers find
// the line to set in bold by comparing its label with "Total due", so that text has to change in
// all three places together.
std::vector<Line> lines_of(const InvoiceDocument& d) {
    const Invoice& i = d.invoice;
    std::vector<Line> out;
    out.push_back({"Invoice number", i.invoice_number});
    out.push_back({"Date", dates::irish_date(json::format_date_time(i.created_at))});
    if (i.issued_at) out.push_back({"Issued", dates::irish_date(*i.issued_at)});
    // One end of the period is enough for the line to appear; the missing end is passed on as an
    // empty date.
    if (i.billing_period_from || i.billing_period_to)
        out.push_back({"Billing period", dates::irish_date(i.billing_period_from.value_or("")) + " \u2013 " +
                                             dates::irish_date(i.billing_period_to.value_or(""))});
    out.push_back({"Matter", d.matter_title + (d.matter_reference ? " (" + *d.matter_reference + ")" : "")});
    if (d.client_name) out.push_back({"Client", *d.client_name});
    out.push_back({"Professional services", "", true});
    // An empty label marks running text, which the PDF and Word renderers print without a label.
    for (const auto& l : docgen::split_body_lines(i.narrative_text)) out.push_back({"", l});
    // Without disbursements the whole section goes, heading included, but the totals below still
    // carry their Disbursements line, taken from the invoice's own figure and not from this list.
    if (!d.disbursements.empty()) {
        out.push_back({"Disbursements", "", true});
        for (const auto& x : d.disbursements)
            out.push_back({x.description + (x.vat_applicable ? " (VAT applies)" : ""), money::euro_cents(x.amount_cents),
                           false, x.amount_cents});
    }
    out.push_back({"Totals", "", true});
    out.push_back({"Fees", money::euro_cents(i.net_fees_cents), false, i.net_fees_cents});
    out.push_back({"Disbursements", money::euro_cents(i.disbursements_cents), false, i.disbursements_cents});
    out.push_back({vat_label(d.vat_rate), money::euro_cents(i.vat_cents), false, i.vat_cents});
    out.push_back({"Total due", money::euro_cents(i.gross_cents), false, i.gross_cents});
    out.push_back({"", "Payment terms: " + std::to_string(d.payment_terms_days) + " days"});
    return out;
}

// The firm's name is not among these lines because each renderer prints it itself, in bold. An
// empty VAT number counts as none, so no bare "VAT No." is printed.
std::vector<std::string> head_of(const InvoiceDocument& d) {
    std::vector<std::string> h;
    if (!d.firm_address.empty()) h.push_back(d.firm_address);
    if (d.vat_registration_number && !d.vat_registration_number->empty())
        h.push_back("VAT No. " + *d.vat_registration_number);
    return h;
}

std::string firm_or_default(const InvoiceDocument& d) { return d.firm_name.empty() ? "Solicitors" : d.firm_name; }

// With an empty text this also serves as the blank line between blocks of the PDF.
docgen::PdfParagraph para(std::string text, double size = 11, bool bold = false) {
    docgen::PdfParagraph p;
    p.text = std::move(text);
    p.size_pt = size;
    p.bold = bold;
    return p;
}

}  // namespace

// Worked through: 23 gives 2300 hundredths and prints "23"; 13.5 gives 1350, so 13 with 50 left
// over, and the second digit is dropped as a zero; 9.05 gives 905, where the leading zero of the
// remainder is kept. The digit arithmetic expects a rate that is not negative.
std::string vat_label(double rate) {
    // Rates are set to at most two places; the text is read from the
    // rounded hundredths so 13.5 never prints as 13.499999.
    const long long hundredths = std::llround(rate * 100.0);
    std::string text = std::to_string(hundredths / 100);
    if (const long long frac = hundredths % 100; frac != 0) {
        text += '.';
        text += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) text += static_cast<char>('0' + frac % 10);
    }
    return "VAT @ " + text + "%";
}

std::string invoice_heading(InvoiceType type) {
    switch (type) {
        case InvoiceType::standard: return "Invoice";
        case InvoiceType::fee_note: return "Fee Note";
        case InvoiceType::interim: return "Interim Invoice";
        case InvoiceType::final: return "Final Invoice";
        case InvoiceType::credit: return "Credit Note";
    }
    // Reached only by a value that is none of the types above, which is then headed as a plain
    // invoice.
    return "Invoice";
}

// The extension comes without its dot, which is added here.
std::string invoice_file_name(const Invoice& invoice, std::string_view extension) {
    return "Invoice_" + files::folder_safe_name(invoice.invoice_number, 60) + "." + std::string(extension);
}

// Labelled lines gather in a table that stays open until a heading or a plain line arrives. That
// line first moves the table into the flow, which keeps the page in list order: the rows from the
// invoice number to the matter or client form one table, closed by "Professional services".
Result<std::string> invoice_pdf(const InvoiceDocument& d) {
    docgen::PdfReport r;
    r.title = invoice_heading(d.invoice.invoice_type) + " " + d.invoice.invoice_number;
    r.flow.push_back(para(firm_or_default(d), 16, true));
    for (auto& h : head_of(d)) r.flow.push_back(para(h, 10));
    r.flow.push_back(para(""));
    r.flow.push_back(para(invoice_heading(d.invoice.invoice_type), 14, true));
    docgen::PdfTable table;
    table.weights = {2, 3};
    for (const auto& l : lines_of(d)) {
        if (l.heading) {
            if (!table.rows.empty()) {
                r.flow.push_back(docgen::pdf_table_element(std::move(table)));
                // A moved-from table has no state to rely on, so a new one is started and its
                // column weights are set again.
                table = docgen::PdfTable{};
                table.weights = {2, 3};
            }
            r.flow.push_back(para(""));
            r.flow.push_back(para(l.label, 12, true));
        } else if (l.label.empty()) {
            if (!table.rows.empty()) {
                r.flow.push_back(docgen::pdf_table_element(std::move(table)));
                table = docgen::PdfTable{};
                table.weights = {2, 3};
            }
            r.flow.push_back(para(l.value, 10));
        } else {
            table.rows.push_back({para(l.label, 10, l.label == "Total due"), para(l.value, 10, l.label == "Total due")});
        }
    }
    // Closes a table still open when the list ends on a labelled line. The list now ends on the
    // payment terms, a plain line that has already closed it.
    if (!table.rows.empty()) r.flow.push_back(docgen::pdf_table_element(std::move(table)));
    r.flow.push_back(para(""));
    docgen::add_pdf_export_footer(r, kReportFooter);
    return docgen::render_pdf_report(r);
}

// Word gets no tables: a labelled line becomes one paragraph, "label: value".
Result<std::string> invoice_docx(const InvoiceDocument& d) {
    std::vector<docgen::DocxParagraph> ps;
    auto add = [&](std::string text, bool bold = false) {
        docgen::DocxParagraph p;
        p.text = std::move(text);
        p.bold = bold;
        ps.push_back(std::move(p));
    };
    add(firm_or_default(d), true);
    for (auto& h : head_of(d)) add(h);
    add(invoice_heading(d.invoice.invoice_type), true);
    for (const auto& l : lines_of(d)) {
        if (l.heading) add(l.label, true);
        else if (l.label.empty()) add(l.value);
        else add(l.label + ": " + l.value, l.label == "Total due");
    }
    TB_TRY(std::string docx, docgen::build_docx(ps));
    // The footer is added to the built document, not to the paragraphs, so the build has to come
    // first.
    return docgen::add_docx_export_footer(docx, kReportFooter);
}

// `row` is the next free row, counted from 0. With an address and a VAT number the firm is on row
// 0, those two on rows 1 and 2, the document heading on row 3 and the invoice number on row 4.
Result<std::string> invoice_xlsx(const InvoiceDocument& d) {
    docgen::XlsxSheet sheet{"Invoice", {}};
    int row = 0;
    sheet.cells.push_back({row++, 0, firm_or_default(d), true});
    for (auto& h : head_of(d)) sheet.cells.push_back({row++, 0, h, false});
    sheet.cells.push_back({row++, 0, invoice_heading(d.invoice.invoice_type), true});
    for (const auto& l : lines_of(d)) {
        if (l.heading) {
            // Leaves an empty row above each section heading.
            ++row;
            sheet.cells.push_back({row++, 0, l.label, true});
            continue;
        }
        sheet.cells.push_back({row, 0, l.label, false});
        // An amount goes in as a number, so the sheet can calculate with it: 12345 cents becomes
        // 123.45. Lines without cents keep their text, and a narrative line therefore sits in the
        // second column beside an empty label.
        if (l.cents) sheet.cells.push_back({row, 1, static_cast<double>(*l.cents) / 100.0, false});
        else sheet.cells.push_back({row, 1, l.value, false});
        // Moves on only now because label and value share the row.
        ++row;
    }
    ++row;
    for (auto& line : docgen::export_footer_lines(kReportFooter)) sheet.cells.push_back({row++, 0, std::move(line), false});
    return docgen::write_xlsx({sheet});
}

}  // namespace tb::billing
