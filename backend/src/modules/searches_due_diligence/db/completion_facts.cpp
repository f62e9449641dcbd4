#include "modules/searches_due_diligence/db/completion_facts.hpp"

#include "modules/searches_due_diligence/db/store.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::sdd {

Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    completion::ReadinessFacts f;
    TB_TRY(auto rows, c.scalar_int("SELECT COUNT(*) FROM sdd_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                   matter_id));
    if (rows == 0) return f;
    f.document_present = true;
    // Every document carries the whole catalogue of searches; the searches
    // count as back once one of them has come in.
    TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
    std::int64_t fees = 0;
    for (const auto& s : d.searches) {
        if (s.status == SearchStatus::received || s.status == SearchStatus::reviewed ||
            s.status == SearchStatus::issues_found)
            f.list_non_empty = true;
        // The client pays for a search once it is ordered; one reviewed is settled.
        const bool chargeable = s.status == SearchStatus::ordered || s.status == SearchStatus::received ||
                                s.status == SearchStatus::issues_found;
        if (chargeable && s.cost_eur && *s.cost_eur > 0) fees = completion::add_cents(fees, completion::cents_of_euros(*s.cost_eur));
    }
    f.fees_cents = fees;
    return f;
}

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(SddDetail d, load_sdd_detail(c, m.id));
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), d.property.address);
    out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion, d.meta.deadlines.completion_date);
    return {};
}

}  // namespace tb::sdd
