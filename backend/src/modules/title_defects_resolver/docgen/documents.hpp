#pragma once
// The tool's documents through the shared writers: a merged text as Word and
// PDF under the firm's heading and the tool's disclaimer, a firm Word
// template filled, the severity scoring report (PDF, Times metrics) and the
// risk summary workbook.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/title_defects_resolver/engine/severity.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "records/templates/template_records.hpp"
#include "services/docgen/docx_build.hpp"

namespace tb::title {

using TdrDocSettings = templates::DocSettings<TdrSettings>;

docgen::DocLetterhead tdr_letterhead(const TdrDocSettings& s);

// Firm name, address, title, the text's lines, the disclaimer.
Result<std::string> render_tdr_text_docx(std::string_view title, std::string_view text, const TdrDocSettings& s);
Result<std::string> render_tdr_text_pdf(std::string_view title, std::string_view text, const TdrDocSettings& s);

Result<std::string> tdr_severity_report_pdf(const TdrSeverityScore& score, std::string_view report_text,
                                            const TdrDocSettings& s, const std::optional<std::string>& reference,
                                            const std::optional<std::string>& property_address);

Result<std::string> tdr_risk_summary_xlsx(std::size_t investigation_items, const TdrSeverityScore& score,
                                          std::string_view matter_title);

}  // namespace tb::title
