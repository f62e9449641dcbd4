#pragma once
// The stamp duty package's PDFs: the computation report, the client advice
// letter and the payment instructions (flowing A4 reports, 14 mm margins) and
// the draft prefill of the stamp duty return (one page of labelled boxes).
// Working papers: figures of the calculation, no signature or date of issue.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "services/docgen/text_pdf.hpp"
#include "modules/stamp_duty/docgen/document_context.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "modules/stamp_duty/records/detail.hpp"

namespace tb::stamp_duty {

// The reports' two shared blocks. A heading: its text bold at 12 pt, then a
// one-line gap (an empty text still gives both). The firm's header: the name
// bold at 14 pt, the first address line when it has one, a one-line gap.
void pdf_push_paragraph(docgen::PdfReport& r, std::string text);
void pdf_push_firm_header(docgen::PdfReport& r, const StampDutyDocumentContext& ctx);

Result<std::string> sd_computation_report_pdf(const StampDutyDetail& d, const CalculationResult& r,
                                              const StampDutyDocumentContext& ctx,
                                              const std::optional<std::string>& reference);
Result<std::string> sd_advice_letter_pdf(const StampDutyDetail& d, const CalculationResult& r,
                                         const StampDutyDocumentContext& ctx,
                                         const std::optional<std::string>& reference);
Result<std::string> sd_payment_instructions_pdf(const CalculationResult& r, const StampDutyDocumentContext& ctx,
                                                const std::optional<std::string>& reference);
Result<std::string> sd_return_prefill_pdf(const ReturnPrefill& p, const StampDutyDocumentContext& ctx);

// The addressee of the client letters: the first party whose role is exactly
// "transferee", else "Client".
std::string advice_addressee(const StampDutyDetail& d);

}  // namespace tb::stamp_duty
