/*
 * Copies the matter hub's facts into the requisitions document and counts the changes. A single
 * step does all the filling, and two database entry points wrap it: one works on a document the
 * caller has loaded, the other loads its own. Both use the count to decide whether to save.
 */
#include "modules/requisitions_on_title/engine/hub_autofill.hpp"

#include <algorithm>

#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/engine/lender_panel.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::rot {

namespace {

// The panel lender's requisitions: the hub's lender, else the document's own,
// names the bank; each pack item the checklist gains counts as one field.
// Renaming the lender to the bank's display name is not counted by itself.
int apply_hub_lender_pack(RotMatterDetail& doc, const matter::Matter& m) {
    // The hub's lender wins even where the document names another, and applying the bank below
    // then writes its display name into the document.
    const auto& name = autofill::has_text(m.case_profile.lender) ? m.case_profile.lender : doc.meta.mortgage_lender;
    if (!autofill::has_text(name)) return 0;
    const auto bank = resolve_lender_bank(*name);
    if (!bank) return 0;
    const std::string prefix = lender_key_prefix(*bank);
    auto count = [&] {
        return static_cast<int>(std::count_if(doc.checklist_items.begin(), doc.checklist_items.end(),
                                              [&](const RotChecklistItem& i) { return i.key.starts_with(prefix); }));
    };
    // Items are recognised by key prefix and counted before and after the merge, so those already
    // present add nothing. A first AIB pack counts 6; with two of its items already there it
    // counts 4, and a repeat counts 0.
    const int before = count();
    apply_lender_bank(doc, *bank);
    return std::max(0, count() - before);
}

}  // namespace

int apply_hub_to_requisitions_on_title(RotMatterDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    int touched = autofill::fill_text_if_blank(doc.property.address, autofill::property_text(m));
    // Runs before the pack step, which writes the lender field itself; the other way round, a
    // lender filled from the hub would not be counted here.
    touched += autofill::fill_optional_if_blank(doc.meta.mortgage_lender, cp.lender);
    touched += autofill::fill_optional_if_blank(doc.meta.deadlines.completion_date, m.key_dates.completion);
    touched += autofill::fill_party_names(doc.parties.vendor_names, doc.parties.purchaser_names, m);
    touched += autofill::fill_folios(doc.property.folios, m,
                                     [&](const std::string& f) { return RotFolio{f, doc.property.county}; });
    touched += apply_hub_lender_pack(doc, m);
    return touched;
}

Result<int> autofill_requisitions_on_title_detail(db::Connection& c, const std::string& matter_id, RotMatterDetail& doc) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const int touched = apply_hub_to_requisitions_on_title(doc, m);
    if (touched == 0) return 0;
    // The caller's document is replaced by what the store returns. If the save fails it may
    // already have been moved from, so its contents must not be relied on.
    TB_TRY(doc, save_rot_detail(c, std::move(doc)));
    return touched;
}

autofill::ToolFill rot_fill_from_hub() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        TB_TRY(RotMatterDetail doc, load_rot_detail(c, m.id));
        const int touched = apply_hub_to_requisitions_on_title(doc, m);
        if (touched == 0) return autofill::ToolFillResult{};
        TB_TRY(RotMatterDetail stored, save_rot_detail(c, std::move(doc)));
        // The JSON is made from the stored result, so it shows any change the store made while
        // saving.
        return autofill::ToolFillResult{touched, json::to_text(stored)};
    };
}

}  // namespace tb::rot
