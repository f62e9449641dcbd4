#pragma once
// Small helpers the tools share when they read one another's records or write
// their own: party names out of a JSON party list, raised requisitions as
// context entries for the title tools, and the two member writers of the
// tools' template record. None touches the database or fails.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "json/json.hpp"
#include "records/templates/template_records.hpp"

namespace tb::templates {

// The `fullName` texts of a party list, in order: members that are JSON
// strings (even empty), copied unchanged; every other value is skipped.
std::vector<std::string> collect_json_full_names(const std::vector<nlohmann::json>& values);

// A requisition of the requisitions tool's document, as far as the title
// tools read it. `status` is the display name: "Pending", "Answered", "Na"
// or "Raised".
struct RequisitionView {
    std::string key;
    std::string section;
    std::string text;
    bool raised = false;
    std::string status;
};

// One requisition imported into a title tool's matter context.
struct ImportedChecklistItem {
    std::string item_key;
    std::string title;
    std::string status;
    std::string section;
    bool operator==(const ImportedChecklistItem&) const = default;
};
TB_JSON_RECORD(ImportedChecklistItem)

// Items that are raised (flag set or status "Raised"), with the status in
// lower case, in order. The requisitions checklist is handed to other tools
// in this form.
std::vector<ImportedChecklistItem> collect_raised_requisitions(const std::vector<RequisitionView>& items);

// The overall risk level of the title defects severity report, and how its
// report prints it: "Low", "Medium", "High", "Critical".
enum class OverallRiskLevel { low, medium, high, critical };
std::string_view overall_risk_level_display(OverallRiskLevel level);

// "builtin_text", "uploaded_docx" or "builtin_docx".
std::string_view source_type_name(TemplateSourceType t);

// A token -> field key map as one JSON object, members in the map's order.
std::string placeholder_field_keys_json(const std::vector<std::pair<std::string, std::string>>& map);

}  // namespace tb::templates
