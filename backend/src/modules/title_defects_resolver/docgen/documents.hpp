#pragma once
// The tool's own reports through the shared writers: the severity scoring
// report (PDF, Times metrics, under the firm's heading and the tool's
// disclaimer) and the risk summary workbook.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/title_defects_resolver/engine/severity.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "records/templates/template_records.hpp"

namespace tb::title {

using TdrDocSettings = templates::DocSettings<TdrSettings>;

Result<std::string> tdr_severity_report_pdf(const TdrSeverityScore& score, std::string_view report_text,
                                            const TdrDocSettings& s, const std::optional<std::string>& reference,
                                            const std::optional<std::string>& property_address);

Result<std::string> tdr_risk_summary_xlsx(std::size_t investigation_items, const TdrSeverityScore& score,
                                          std::string_view matter_title);

}  // namespace tb::title
