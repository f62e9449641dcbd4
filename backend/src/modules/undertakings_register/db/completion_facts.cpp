#include "modules/undertakings_register/db/completion_facts.hpp"

#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::undertakings {

// The undertakings are rows of their own, made by the register's commands
// whether or not the matter's page (and with it the matter's record) was
// ever opened: they count on their own.
Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    completion::ReadinessFacts f;
    TB_TRY(auto records, c.scalar_int("SELECT COUNT(*) FROM ur_matter_meta WHERE matter_id = ?1 AND deleted_at IS NULL",
                                      matter_id));
    TB_TRY(auto undertakings,
           c.scalar_int("SELECT COUNT(*) FROM ur_undertakings WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id));
    f.document_present = records > 0 || undertakings > 0;
    f.list_non_empty = undertakings > 0;
    return f;
}

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(UrMatterDetail d, load_ur_detail(c, m.id));
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), d.property.address);
    out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion, d.meta.deadlines.completion_date);
    const bool vendor = autofill::acts_for_vendor(m);
    const auto& names = vendor ? d.parties.vendor_names : d.parties.purchaser_names;
    std::optional<std::string> name;
    if (!names.empty()) name = names.front();
    if (vendor)
        out.compare_text_fact("client_name", "Vendor / client", m.client_name, name);
    else
        out.compare_purchaser(m, name);
    return {};
}

}  // namespace tb::undertakings
