/*
 * Lays out the stamp duty papers as PDF bytes from a finished calculation result and the firm's
 * details. The three reports share one path: `report` sets the title, margin and typeface, the
 * small block helpers append to the report's `flow` in reading order, and `render` applies the
 * footer setting and produces the bytes. The return prefill goes another way, placing lines and
 * boxes at fixed coordinates on a single page, so a change to the report helpers does not reach
 * it.
 */
#include "modules/stamp_duty/docgen/pdfs.hpp"

#include "services/docgen/export_footer.hpp"
#include "services/docgen/text_pdf.hpp"
#include "modules/stamp_duty/tool_id.hpp"

namespace tb::stamp_duty {

// The papers close with their own disclaimer (an indicative calculation, to
// be verified with Revenue); the shared export line and disclaimer would add
// a second notice under it.
constexpr docgen::ReportFooter kReportFooter{kToolId, docgen::ExportFooter::none};

namespace {

using docgen::PdfParagraph;
using docgen::PdfReport;
// The return prefill is the one positioned page.
using PdfPageBuilder = docgen::PdfPageLayout;

constexpr double kReportMarginMm = 14;
constexpr std::string_view kTool = "stamp-duty";
constexpr std::string_view kDisclaimer =
    "INDICATIVE CALCULATION ONLY \xE2\x80\x94 NOT LEGAL OR TAX ADVICE. Verify all figures with Revenue before filing "
    "or payment.";

// Starting point of the flowing reports; a report built without it would miss the shared margin
// and the typeface its line breaks rely on.
PdfReport report(std::string title) {
    PdfReport r;
    r.title = std::move(title);
    r.margin_mm = kReportMarginMm;
    // The reports are measured for Times; the serif twin keeps their line
    // breaks and still prints the euro sign and the names.
    r.typeface = docgen::PdfTypeface::serif;
    return r;
}

// Body text at 12 pt. The string is taken by value and moved into the flow, so callers can pass a
// joined temporary without another copy.
void paragraph(PdfReport& r, std::string text) { r.flow.push_back({std::move(text), 12}); }
// Blank space is made of empty 12 pt paragraphs, so a gap is as high as that many lines of body
// text; zero or fewer lines add nothing.
void gap(PdfReport& r, int lines = 1) {
    for (int i = 0; i < lines; ++i) r.flow.push_back({"", 12});
}
}  // namespace

void pdf_push_paragraph(PdfReport& r, std::string text) {
    r.flow.push_back({std::move(text), 12, true});
    gap(r);
}

// Prints the first address line alone; the second line, city and county held in the context are
// not used here.
void pdf_push_firm_header(PdfReport& r, const StampDutyDocumentContext& ctx) {
    r.flow.push_back({ctx.firm_name, 14, true});
    if (!ctx.address_line1.empty()) paragraph(r, ctx.address_line1);
    gap(r);
}

namespace {

void disclaimer(PdfReport& r) { r.flow.push_back({std::string(kDisclaimer), 12, false, true}); }

// The footer setting is applied to the report itself before rendering, so this is the last step:
// whatever is pushed to `flow` afterwards is not in the bytes. A rendering failure keeps its
// message but becomes a general error.
Result<std::string> render(PdfReport& r) {
    docgen::add_pdf_export_footer(r, kReportFooter);
    auto bytes = docgen::render_pdf_report(r);
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

}  // namespace

// The lookup gives null when no party has the role, hence the test before the name is read. Both
// the PDF and the Word letter call this, which keeps their greetings the same.
std::string advice_addressee(const StampDutyDetail& d) {
    const Party* p = first_party_with_role(d, "transferee");
    return p ? p->full_name : "Client";
}

Result<std::string> sd_computation_report_pdf(const StampDutyDetail& d, const CalculationResult& res,
                                              const StampDutyDocumentContext& ctx,
                                              const std::optional<std::string>& reference) {
    PdfReport r = report("Stamp Duty Computation");
    pdf_push_firm_header(r, ctx);
    pdf_push_paragraph(r, "STAMP DUTY COMPUTATION REPORT");
    if (reference) paragraph(r, "Matter reference: " + *reference);
    // The disclaimer stands above the figures in this report, whereas the letter and the payment
    // instructions carry it near the end.
    disclaimer(r);
    gap(r);
    paragraph(r, "Rules version: " + res.rules_version);
    paragraph(r, base_line(res));
    paragraph(r, "Total stamp duty: " + money_text(res.total_duty));
    paragraph(r, "Effective rate: " + rate_text(res.effective_rate_pct, 2) + "%");
    gap(r);
    pdf_push_paragraph(r, "Band breakdown");
    docgen::PdfTable bands;
    // One weight for each of the four cells in a row, the widest for the band's label; a column
    // added to the rows needs a weight here as well.
    bands.weights = {3, 2, 2, 2};
    // Appends to `bands` by reference, so it must not be called once the table has been moved into
    // the flow. The cells come by value so that their strings can be moved out.
    auto row = [&](std::vector<std::string> cells, bool bold) {
        std::vector<PdfParagraph> out;
        for (auto& c : cells) out.push_back({std::move(c), 12, bold});
        bands.rows.push_back(std::move(out));
    };
    row({"Band", "Rate", "Amount", "Duty"}, true);
    for (const auto& b : res.bands)
        row({b.label, rate_text(b.rate_pct, 1) + "%", money_text(b.taxable_amount), money_text(b.duty_amount)}, false);
    // The table joins the flow after its last row. With no bands it still shows the heading row.
    r.flow.push_back(docgen::pdf_table_element(std::move(bands)));
    gap(r);
    // What each relief did to the duty of the bands, as the screen's
    // breakdown says it.
    if (!res.relief_adjustments.empty()) {
        // The heading sits inside the test, so a calculation without reliefs shows no empty
        // section; the warnings below follow the same pattern.
        pdf_push_paragraph(r, "Reliefs");
        for (const auto& a : res.relief_adjustments) paragraph(r, relief_line(a));
        gap(r);
    }
    if (!res.warnings.empty()) {
        pdf_push_paragraph(r, "Warnings");
        for (const auto& w : res.warnings) {
            paragraph(r, w.plain_language);
            // A warning may run over several lines, and the gap after it marks where the next one
            // starts.
            gap(r);
        }
    }
    if (!d.properties.empty()) {
        gap(r);
        paragraph(r, "Property: " + d.properties.front().address);
    }
    return render(r);
}

Result<std::string> sd_advice_letter_pdf(const StampDutyDetail& d, const CalculationResult& res,
                                         const StampDutyDocumentContext& ctx,
                                         const std::optional<std::string>& reference) {
    PdfReport r = report("Stamp Duty Advice");
    pdf_push_firm_header(r, ctx);
    paragraph(r, "Dear " + advice_addressee(d) + ",");
    gap(r);
    paragraph(r, "Re: Stamp duty on your property purchase");
    gap(r);
    paragraph(r, "Based on the information provided, the estimated stamp duty payable is " + money_text(res.total_duty) +
                     ".");
    gap(r);
    paragraph(r, "The breakdown of this calculation is set out in the enclosed computation report. Please review "
                 "carefully and contact us if any details are incorrect.");
    // The date comes from the result but the 44 days are fixed words, so a change to how the
    // deadline is worked out must be made in this sentence too. Without a deadline the whole
    // sentence is left out.
    if (res.payment_deadline)
        paragraph(r, "The stamp duty return must be filed and paid by " + *res.payment_deadline +
                         " (44 days from execution).");
    gap(r);
    disclaimer(r);
    gap(r, 2);
    paragraph(r, "Yours faithfully,");
    paragraph(r, ctx.firm_name);
    if (reference) paragraph(r, "Ref: " + *reference);
    return render(r);
}

Result<std::string> sd_payment_instructions_pdf(const CalculationResult& res, const StampDutyDocumentContext& ctx,
                                                const std::optional<std::string>& reference) {
    PdfReport r = report("Payment Instructions");
    pdf_push_firm_header(r, ctx);
    pdf_push_paragraph(r, "STAMP DUTY PAYMENT INSTRUCTIONS");
    paragraph(r, "Amount due: " + money_text(res.total_duty));
    // Bank details that are empty drop their own line, so a firm with just an IBAN set gets that
    // line and no bare labels.
    if (!ctx.bank_name.empty()) paragraph(r, "Bank: " + ctx.bank_name);
    if (!ctx.account_name.empty()) paragraph(r, "Account name: " + ctx.account_name);
    if (!ctx.iban.empty()) paragraph(r, "IBAN: " + ctx.iban);
    if (!ctx.bic.empty()) paragraph(r, "BIC: " + ctx.bic);
    // Not conditional, unlike the bank lines: the template is printed with whatever reference
    // there is, possibly none.
    paragraph(r, "Payment reference: " + payment_reference(ctx, reference));
    if (res.payment_deadline) paragraph(r, "Payment deadline: " + *res.payment_deadline);
    gap(r);
    paragraph(r, "Stamp duty is filed and paid via Revenue Online Service (ROS). These details are for your reference "
                 "when arranging payment.");
    disclaimer(r);
    return render(r);
}

Result<std::string> sd_return_prefill_pdf(const ReturnPrefill& p, const StampDutyDocumentContext& ctx) {
    PdfPageBuilder page;
    page.title = "ROS Stamp Duty Return Prefill";
    pdf_push_styled_line(page, 20, 20, 14, "STAMP DUTY RETURN \xE2\x80\x94 DRAFT PREFILL", true);
    pdf_push_styled_line(page, 20, 28, 9, "DRAFT \xE2\x80\x94 FOR REVIEW ONLY \xE2\x80\x94 FILE VIA ROS", true);
    pdf_push_styled_line(page, 20, 36, 8, ctx.firm_name, false);
    std::string reliefs;
    // The separator goes before every label but the first: two labels A and B become "A, B".
    for (const auto& label : p.reliefs_claimed) reliefs += (reliefs.empty() ? "" : ", ") + label;
    // The last three numbers are the left edge, the height on the page and the width. Full boxes
    // run from 20 to 20 + 170 = 190; paired boxes run from 20 to 105 and from 110 to 110 + 80 =
    // 190, so the right edges line up with 5 between the pair. Rows are 20 apart.
    pdf_push_labelled_box(page, "1. Transferee", p.transferee, 20, 50, 170);
    pdf_push_labelled_box(page, "2. Transferor", p.transferor, 20, 70, 170);
    pdf_push_labelled_box(page, "3. Property address", p.property_address, 20, 90, 170);
    pdf_push_labelled_box(page, "4. Consideration (\xE2\x82\xAC)", amount_text(p.consideration), 20, 110, 85);
    pdf_push_labelled_box(page, "5. Stamp duty (\xE2\x82\xAC)", amount_text(p.stamp_duty), 110, 110, 80);
    // A missing date or reference leaves its numbered box empty rather than removing it, so the
    // numbering and positions stay fixed.
    pdf_push_labelled_box(page, "6. Instrument date", p.instrument_date.value_or(""), 20, 130, 85);
    pdf_push_labelled_box(page, "7. Reference", p.reference.value_or(""), 110, 130, 80);
    // No reliefs is an answer in itself, so it is written out as "None" instead of being left
    // blank.
    pdf_push_labelled_box(page, "8. Reliefs claimed", reliefs.empty() ? "None" : reliefs, 20, 150, 170);
    auto bytes = docgen::render_pdf_page(page);
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

}  // namespace tb::stamp_duty
