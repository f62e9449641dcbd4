/*
 * Sets the hub's facts about a purchase against the stamp duty document's own, pair by pair, and
 * leaves the judging to the sink. The document is loaded first, so a failed load reports nothing
 * at all.
 */
#include "modules/stamp_duty/db/completion_facts.hpp"

#include "modules/stamp_duty/db/store.hpp"
#include "modules/stamp_duty/tool_id.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::stamp_duty {

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(StampDutyDetail d, load_sd_matter_data(c, m.id));
    std::optional<std::string> address;
    if (!d.properties.empty()) address = d.properties.front().address;
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), address);
    // Stays 0 without scenarios. With 300000 in an unmarked first scenario and 450000 in a primary
    // second one, 450000 is compared.
    double price = 0;
    if (!d.scenarios.empty()) {
        price = d.scenarios.front().input.consideration;
        for (const auto& s : d.scenarios)
            if (s.is_primary) {
                price = s.input.consideration;
                break;
            }
    }
    out.compare_price_fact(m.case_profile.purchase_price, price);
    out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion, d.meta.execution_date);
    return {};
}

}  // namespace tb::stamp_duty
