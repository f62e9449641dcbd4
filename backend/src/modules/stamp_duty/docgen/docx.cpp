/*
 * Builds three Word papers as the bytes of a .docx, from a finished calculation result and the
 * firm's details; no duty is worked out here. Each builder collects paragraphs already escaped for
 * XML, in reading order, and hands the list to `package`, which writes the document. The wording
 * of amounts, bands, reliefs and the addressee comes from helpers the PDF builders use too, so a
 * change to those helpers alters both kinds of paper.
 */
#include "modules/stamp_duty/docgen/docx.hpp"

#include "modules/stamp_duty/docgen/pdfs.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "services/docgen/minimal_docx.hpp"

namespace tb::stamp_duty {

namespace {

using docgen::docx_xml_escape;

// Paragraphs must arrive escaped, since they are passed on as they are. A failed write comes back
// as a general error that keeps just the message.
Result<std::string> package(const std::vector<std::string>& paragraphs) {
    auto bytes = docgen::write_simple_docx(paragraphs);
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

}  // namespace

Result<std::string> computation_report_docx(const StampDutyDetail& d, const CalculationResult& r,
                                            const StampDutyDocumentContext& ctx,
                                            const std::optional<std::string>& reference) {
    std::vector<std::string> p;
    p.push_back(docx_xml_escape(ctx.firm_name, true));
    p.push_back(docx_xml_escape("STAMP DUTY COMPUTATION REPORT", true));
    if (reference) p.push_back(docx_xml_escape("Reference: " + *reference, false));
    p.push_back(docx_xml_escape("Total duty: " + money_text(r.total_duty), false));
    p.push_back(docx_xml_escape(base_line(r), false));
    // A result without bands adds no line here, while the total and the base above are still
    // printed.
    for (const auto& b : r.bands)
        p.push_back(docx_xml_escape(b.label + " \xE2\x80\x94 " + rate_text(b.rate_pct, 1) + "% on " +
                                        money_text(b.taxable_amount) + " = " + money_text(b.duty_amount),
                                    false));
    for (const auto& a : r.relief_adjustments) p.push_back(docx_xml_escape(relief_line(a), false));
    // The list is tested first because `front()` on an empty vector is undefined; with several
    // properties the first one's address is printed.
    if (!d.properties.empty()) p.push_back(docx_xml_escape("Property: " + d.properties.front().address, false));
    return package(p);
}

Result<std::string> advice_letter_docx(const StampDutyDetail& d, const CalculationResult& r,
                                       const StampDutyDocumentContext& ctx, const std::optional<std::string>& reference) {
    std::vector<std::string> p;
    p.push_back(docx_xml_escape(ctx.firm_name, true));
    p.push_back(docx_xml_escape("", false));
    p.push_back(docx_xml_escape("Dear " + advice_addressee(d) + ",", false));
    p.push_back(docx_xml_escape("Re: Stamp duty on your property purchase", false));
    p.push_back(docx_xml_escape(
        "Based on the information provided, the estimated stamp duty payable is " + money_text(r.total_duty) + ".", false));
    p.push_back(docx_xml_escape("Please review the enclosed computation and contact us with any queries.", false));
    p.push_back(docx_xml_escape("INDICATIVE ONLY \xE2\x80\x94 NOT LEGAL OR TAX ADVICE.", false));
    p.push_back(docx_xml_escape("Yours faithfully,", false));
    p.push_back(docx_xml_escape(ctx.firm_name, false));
    if (reference) p.push_back(docx_xml_escape("Ref: " + *reference, false));
    return package(p);
}

Result<std::string> payment_instructions_docx(const CalculationResult& r, const StampDutyDocumentContext& ctx,
                                              const std::optional<std::string>& reference) {
    std::vector<std::string> p;
    p.push_back(docx_xml_escape("STAMP DUTY PAYMENT INSTRUCTIONS", true));
    p.push_back(docx_xml_escape("Amount due: " + money_text(r.total_duty), false));
    // An IBAN that is not set leaves the line out, so the paper does not show a label with nothing
    // after it.
    if (!ctx.iban.empty()) p.push_back(docx_xml_escape("IBAN: " + ctx.iban, false));
    // Printed even when the matter has no reference, because the template carries words of its
    // own.
    p.push_back(docx_xml_escape("Reference: " + payment_reference(ctx, reference), false));
    if (r.payment_deadline) p.push_back(docx_xml_escape("Deadline: " + *r.payment_deadline, false));
    return package(p);
}

}  // namespace tb::stamp_duty
