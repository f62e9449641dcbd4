#pragma once
// The farm tool's own reports through the shared writers: the forestry
// licence checklist (the same lines as PDF or Word, under the firm's heading
// and the tool's disclaimer) and the risk summary workbook.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/agricultural_farm/records/records.hpp"
#include "records/templates/template_records.hpp"

namespace tb::farm {

using AftDocSettings = templates::DocSettings<AftSettings>;

inline constexpr std::string_view kForestryChecklistTitle = "FORESTRY LICENCE CHECKLIST";

// The checklist's 38 lines: title, matter, property, date, and the eight
// points each with its guidance and the state of the matching checklist item
// ("Manual check" for a point no item answers).
std::vector<std::string> forestry_checklist_body(std::string_view title, const std::vector<InvestigationItem>& items,
                                                 const std::optional<std::string>& matter_reference,
                                                 const std::optional<std::string>& property_address);
Result<std::string> forestry_checklist_pdf(const AftDocSettings& s, const std::vector<InvestigationItem>& items,
                                           const std::optional<std::string>& matter_reference,
                                           const std::optional<std::string>& property_address);
Result<std::string> forestry_checklist_docx(const AftDocSettings& s, const std::vector<InvestigationItem>& items,
                                            const std::optional<std::string>& matter_reference,
                                            const std::optional<std::string>& property_address);

// "Summary" (the counts, the LPIS hectares) and "Defects" (every defect).
Result<std::string> aft_risk_summary_xlsx(const AftMatterDetail& detail, std::string_view matter_title);

}  // namespace tb::farm
