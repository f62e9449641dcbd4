// Between the document and its stored part: the fourteen fields the user
// enters, copied one way or the other.
#include "records/drafting/draft_detail.hpp"

namespace tb::drafting {

// Splits the user-entered fields out of a DraftBody and puts them back. payload_of builds a
// separate StoredPayload by copying, so the draft stays as it was and later edits to either do not
// reach the other. Both functions name the fields one by one, so a field added to StoredPayload
// needs a line in each.
StoredPayload payload_of(const DraftBody& d) {
    StoredPayload p;
    p.testator = d.testator;
    p.mirror_testator = d.mirror_testator;
    p.marital_status = d.marital_status;
    p.executors = d.executors;
    p.guardians = d.guardians;
    p.specific_gifts = d.specific_gifts;
    p.residuary = d.residuary;
    p.funeral_wishes = d.funeral_wishes;
    p.additional_clauses = d.additional_clauses;
    p.assets = d.assets;
    p.lifetime_gifts = d.lifetime_gifts;
    p.trusts = d.trusts;
    p.planning_notes = d.planning_notes;
    p.execution_checklist = d.execution_checklist;
    return p;
}

// Taking the payload by value lets a caller move one in or keep its own copy. Only the stored
// fields change: matter_id, meta, wizard_state and the timestamps keep their values.
void apply_payload(DraftBody& d, StoredPayload p) {
    d.testator = std::move(p.testator);
    d.mirror_testator = std::move(p.mirror_testator);
    d.marital_status = p.marital_status;
    d.executors = std::move(p.executors);
    d.guardians = std::move(p.guardians);
    d.specific_gifts = std::move(p.specific_gifts);
    d.residuary = std::move(p.residuary);
    d.funeral_wishes = std::move(p.funeral_wishes);
    d.additional_clauses = std::move(p.additional_clauses);
    d.assets = std::move(p.assets);
    d.lifetime_gifts = std::move(p.lifetime_gifts);
    d.trusts = std::move(p.trusts);
    d.planning_notes = std::move(p.planning_notes);
    d.execution_checklist = std::move(p.execution_checklist);
}

}  // namespace tb::drafting
