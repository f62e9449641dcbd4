#include "modules/closing_statement/db/completion_facts.hpp"

#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/engine/hub_autofill.hpp"
#include "modules/closing_statement/tool_id.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::closing {

Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    completion::ReadinessFacts f;
    TB_TRY(auto rows, c.scalar_int("SELECT COUNT(*) FROM cs_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                   matter_id));
    f.document_present = rows > 0;
    if (!f.document_present) return f;
    TB_TRY(CsDetail d, load_cs_detail(c, matter_id));
    if (d.statement) f.balance_due_cents = completion::cents_of_euros(d.statement->balance_due);
    return f;
}

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(CsDetail d, load_cs_detail(c, m.id));
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), d.meta.property_address);
    out.compare_price_fact(m.case_profile.purchase_price, d.purchase.price);
    out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion, d.meta.completion_date);
    // When the firm acts for the vendor the hub fill writes the hub's vendor
    // name on the statement, and the client's only when the hub has none; the
    // vendor is compared with that same name. Compared with the client as well,
    // a vendor the hub names apart from the client (a couple selling, say) was
    // reported again after every "Apply hub values". A hub vendor name is
    // compared by its own row below. Acting for the purchaser, the purchaser
    // is compared in the same way with the name the fill writes.
    const bool vendor = autofill::acts_for_vendor(m);
    if (!vendor)
        out.compare_purchaser(m, d.parties.purchaser);
    else if (!m.case_profile.vendor_name)
        out.compare_text_fact("client_name", "Vendor / client", autofill::hub_vendor_name(m), d.parties.vendor);
    if (m.case_profile.vendor_name)
        out.compare_text_fact("vendor_name", "Vendor", m.case_profile.vendor_name, d.parties.vendor);
    return {};
}

}  // namespace tb::closing
