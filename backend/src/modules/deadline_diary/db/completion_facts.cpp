/*
 * Passes a drift sink the matter's property address and completion date beside the diary's copies
 * of them.
 */
#include "modules/deadline_diary/db/completion_facts.hpp"

#include "modules/deadline_diary/db/detail_store.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::diary {

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(DdMatterDetail d, load_diary_detail(c, m.id));
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), d.property.address);
    if (m.key_dates.completion) {
        // The date is compared only if a live deadline carries the hub's completion key; one row
        // at most holds it, so the search ends there.
        for (const auto& deadline : d.deadlines)
            if (deadline.source_key && *deadline.source_key == "hub:completion") {
                out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion, deadline.due_date);
                break;
            }
    }
    return {};
}

}  // namespace tb::diary
