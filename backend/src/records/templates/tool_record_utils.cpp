/*
 * Turns a requisitions checklist into import entries, copying the raised requisitions across in
 * order and dropping the others.
 */
#include "records/templates/tool_record_utils.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

#include "base/text_fold.hpp"
#include "json/describe.hpp"

namespace tb::templates {

TB_JSON_RECORD_IMPL(ImportedChecklistItem, ::tb::json::RecordOptions(), TB_F(item_key), TB_F(title), TB_F(status),
                    TB_F(section))

std::vector<ImportedChecklistItem> collect_raised_requisitions(const std::vector<RequisitionView>& items) {
    std::vector<ImportedChecklistItem> out;
    for (const auto& i : items) {
        // A false flag with status "Raised" passes and comes out as "raised"; a true flag with
        // "Pending" comes out as "pending".
        if (!i.raised && i.status != "Raised") continue;
        out.push_back({i.key, i.text, text::lower_ascii(i.status), i.section});
    }
    return out;
}

}  // namespace tb::templates
