#pragma once
// The Word twins of the computation report, the advice letter and the
// payment instructions: plain one-run paragraphs on one A4 section.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "modules/stamp_duty/docgen/document_context.hpp"
#include "modules/stamp_duty/records/detail.hpp"

namespace tb::stamp_duty {

Result<std::string> computation_report_docx(const StampDutyDetail& d, const CalculationResult& r,
                                            const StampDutyDocumentContext& ctx,
                                            const std::optional<std::string>& reference);
Result<std::string> advice_letter_docx(const StampDutyDetail& d, const CalculationResult& r,
                                       const StampDutyDocumentContext& ctx, const std::optional<std::string>& reference);
Result<std::string> payment_instructions_docx(const CalculationResult& r, const StampDutyDocumentContext& ctx,
                                              const std::optional<std::string>& reference);

}  // namespace tb::stamp_duty
