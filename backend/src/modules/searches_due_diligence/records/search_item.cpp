/*
 * Ties a checklist line and its two scales to their JSON texts, and supplies the printed status
 * labels and the shared test for whether an optional text was really given.
 */
#include "modules/searches_due_diligence/records/search_item.hpp"

#include "base/text_trim.hpp"
#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_ENUM_IMPL(SearchStatus, "not_required", "ordered", "received", "reviewed", "issues_found")
TB_JSON_ENUM_IMPL(OrderedBy, "purchaser", "vendor")

TB_JSON_RECORD_IMPL(SearchItem, ::tb::json::RecordOptions(), TB_F(key), TB_F(section), TB_F(title), TB_F(status),
                    TB_F(provider), TB_F(order_reference), TB_F(cost_eur), TB_F(expected_turnaround_days),
                    TB_F(ordered_by), TB_F(ordered_date), TB_F(received_date), TB_F(reviewed_date),
                    TB_F(result_summary), TB_F(notes), TB_F(visible), TB_F(risk_level))

const char* search_status_label(SearchStatus s) {
    switch (s) {
        case SearchStatus::not_required: return "Not required";
        case SearchStatus::ordered: return "Ordered";
        case SearchStatus::received: return "Received";
        case SearchStatus::reviewed: return "Reviewed";
        case SearchStatus::issues_found: return "Issues found";
    }
    // No enumerator gets here; a value from outside the scale prints as empty text.
    return "";
}

// The result points into the caller's own optional, so it must not outlive or survive a
// reassignment of that value, and a temporary must not be passed. With no value or "  " it is
// null; with " AB1 " it points to the full text, outer spaces included, since nothing is trimmed.
const std::string* recorded_text(const std::optional<std::string>& value) {
    return value && !text::is_blank_text(*value) ? &*value : nullptr;
}

}  // namespace tb::sdd
