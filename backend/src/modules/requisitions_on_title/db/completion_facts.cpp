/*
 * Answers two questions from the loaded requisitions document: how ready the matter is for
 * completion, and where the document differs from the matter's own record. Both go through
 * load_rot_detail, so they see the rebuilt checklist, not the raw stored payload.
 */
#include "modules/requisitions_on_title/db/completion_facts.hpp"

#include "base/text_trim.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::rot {

Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    completion::ReadinessFacts f;
    // Counted first because the load answers a new document when none is stored, which would
    // otherwise pass for a present one.
    TB_TRY(auto rows, c.scalar_int("SELECT COUNT(*) FROM rot_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                   matter_id));
    if (rows == 0) return f;
    f.document_present = true;
    // The checklist holds every standard requisition; the list that counts is
    // of those actually raised.
    TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
    for (const auto& item : d.checklist_items)
        if (item.raised) f.list_non_empty = true;
    f.lender_named = d.meta.mortgage_lender && !text::is_blank_text(*d.meta.mortgage_lender);
    return f;
}

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(RotMatterDetail d, load_rot_detail(c, m.id));
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), d.property.address);
    std::string names;
    // Joined as one text for comparison: "Ann" and "Ben" give "Ann, Ben", and no purchasers give
    // an empty text.
    for (const auto& n : d.parties.purchaser_names) names += (names.empty() ? "" : ", ") + n;
    out.compare_purchaser(m, names);
    out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion, d.meta.deadlines.completion_date);
    return {};
}

}  // namespace tb::rot
