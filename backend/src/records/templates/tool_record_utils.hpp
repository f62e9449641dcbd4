#pragma once
// What the title tools take from the requisitions tool's checklist: its
// raised requisitions as context entries. Touches no database, never fails.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "json/json.hpp"
#include "records/templates/template_records.hpp"

namespace tb::templates {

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

}  // namespace tb::templates
