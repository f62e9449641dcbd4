/*
 * Turns defects and resolutions into writes in other tools: requisitions, undertakings and
 * contract conditions. list_tdr_push_actions offers actions whose ids carry the target's id, and
 * tdr_run_push_action takes such an id apart to choose the push. Both requisition paths, a single
 * defect and the whole matter, build their content through requisition_for, so they agree on which
 * defects qualify and how they are worded. A step that fails ends the push with its error, and the
 * pushes that mark a resolution do so only after the receiving tool has accepted the write.
 */
#include "modules/title_defects_resolver/db/pushes.hpp"

#include "base/shown_value.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/pushes.hpp"
#include "services/published/entry_points.hpp"

namespace tb::title {

namespace {

// Builds successful answers only, hence the fixed true; a failed push comes back as the Result's
// error and never as a TdrPushResult.
Result<TdrPushResult> pushed(std::string target, std::optional<std::string> reference, std::string message) {
    return TdrPushResult{true, std::move(target), std::move(reference), std::move(message)};
}

const defect_register::Tables kTables{"tdr"};

// The requisition an open defect raises: its mapped checklist item, worded
// by its newest resolution (else the defect itself); none when the defect is
// closed or maps to no item. Resolutions that cannot be read fail the push:
// the defect's own words would stand in for the reply the firm wrote.
Result<std::optional<published::RaisedRequisition>> requisition_for(db::Connection& c, const TitleDefect& defect) {
    using Raised = std::optional<published::RaisedRequisition>;
    if (!is_open(defect.status)) return Raised{};
    // The key stored on the defect wins over the catalogue's mapping. Saving fills it in through
    // prepare_defect, so the mapping serves a defect that still has none.
    std::optional<std::string> key = defect.rot_item_key ? defect.rot_item_key : rot_item_key_for_defect_key(defect.defect_key);
    if (!key) return Raised{};
    std::string text = "Title defect identified: " + defect.title + "\n\n" + defect.description;
    TB_TRY(auto resolutions, TdrRegister::list_resolutions(c, defect.id));
    // A resolution's body replaces the generated wording whole; nothing of the defect's
    // description is kept with it.
    if (!resolutions.empty()) text = resolutions.front().body_text;
    published::RaisedRequisition r;
    r.key = *key;
    r.reply_text = text;
    // The notes name the defect by its key (an existing item) or its id (a
    // new one), so the requisition can be traced back to the register row.
    r.notes = "Auto-linked from " + std::string(kToolId) + ": " + defect.title + " (" + defect.defect_key + ")";
    r.section = "title_defects";
    // The title goes in front of whatever wording was chosen: title "Unregistered easement" with
    // newest resolution "Vendor to register" gives "Unregistered easement: Vendor to register".
    r.text = defect.title + ": " + text;
    r.new_item_notes = "Linked from " + std::string(kToolId) + " defect " + defect.id;
    r.risk_level = "high";
    return Raised{std::move(r)};
}

}  // namespace

// An empty answer is a success that wrote nothing, and an error means the push itself failed.
// Saving a defect also calls this, inside a savepoint, and drops the outcome;
// tdr_push_defect_to_rot passes the error on to its caller.
Result<std::optional<std::string>> link_tdr_defect_to_rot(db::Connection& c, const TitleDefect& defect) {
    TB_TRY(auto r, requisition_for(c, defect));
    if (!r) return std::optional<std::string>{};
    TB_TRY_VOID(published::raise_requisitions(c, defect.matter_id, {*r}, no_page_events()));
    return std::optional<std::string>(r->key);
}

// Collects the whole matter's requisitions first and raises them in one call, so a defect whose
// resolutions cannot be read stops the sync before anything is raised. The keys follow the order
// of the defects, and two defects mapped to the same item give that key twice.
Result<std::vector<std::string>> sync_tdr_defects_to_rot(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto defects, TdrRegister::list_defects(c, matter_id));
    std::vector<published::RaisedRequisition> raised;
    std::vector<std::string> keys;
    for (const auto& d : defects) {
        TB_TRY(auto r, requisition_for(c, d));
        if (r) {
            // The key is copied before the next line moves the requisition away; swapped, it would
            // be read from a moved-from value.
            keys.push_back(r->key);
            raised.push_back(std::move(*r));
        }
    }
    if (!raised.empty()) TB_TRY_VOID(published::raise_requisitions(c, matter_id, raised, no_page_events()));
    return keys;
}

Result<std::vector<TdrPushAction>> list_tdr_push_actions(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& defect_id) {
    std::vector<TdrPushAction> out;
    // Without a defect there is a single action for the whole matter, listed even when nothing is
    // open so that its last value can show it as unavailable.
    if (!defect_id) {
        TB_TRY(auto defects, TdrRegister::list_defects(c, matter_id));
        int open = 0;
        // This counts open defects whether or not they map to an item, while the sync reports
        // those it raised: with three open and one unmapped, the action says 3 and the sync
        // answers 2.
        for (const auto& d : defects) open += is_open(d.status) ? 1 : 0;
        out.push_back({"sync_all_rot", kRotToolId, "sync_rot", "Sync all defects to ROT",
                       "Auto-raise mapped ROT checklist items for " + std::to_string(open) + " open defect(s).",
                       std::nullopt, open > 0 && published::takes_requisitions()});
        return out;
    }
    TB_TRY(TitleDefect d, TdrRegister::get_defect(c, *defect_id));
    // The same two sources of a key as in requisition_for, so a defect that maps to no item is not
    // offered the push.
    if (d.rot_item_key || rot_item_key_for_defect_key(d.defect_key))
        out.push_back({"push_rot_" + *defect_id, kRotToolId, "push_requisitions", "Raise linked ROT requisition",
                       "Raise the mapped Requisitions on Title checklist item for this defect.", defect_id,
                       published::takes_requisitions()});
    TB_TRY(auto resolutions, TdrRegister::list_resolutions(c, *defect_id));
    for (const auto& r : resolutions) {
        // Raising the defect's requisition marks its newest resolution as
        // sent to the requisitions checklist; that drafted no undertaking and
        // added no condition, so the resolution's own push is still offered.
        const bool fresh = !r.pushed_to_tool || r.pushed_to_tool->empty() || *r.pushed_to_tool == kRotToolId;
        // Only these two resolution types have a push of their own; others add no action. One
        // already sent elsewhere is still listed, but with its last value false: a pushed_to_tool
        // holding an id other than kRotToolId makes fresh false.
        if (r.resolution_type == ResolutionType::special_condition)
            out.push_back({"push_sc_" + r.id, kContractToolId, "push_special_conditions",
                           "Push special condition: " + r.title,
                           "Append this resolution as a special condition in Contract for Sale.", defect_id,
                           fresh && published::takes_contract_conditions()});
        else if (r.resolution_type == ResolutionType::undertaking)
            out.push_back({"push_und_" + r.id, kUndertakingsToolId, "push_undertaking", "Push undertaking: " + r.title,
                           "Create an undertaking draft in the Undertakings Register.", defect_id,
                           fresh && published::takes_undertakings()});
    }
    return out;
}

Result<TdrSynced> tdr_sync_rot(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto keys, sync_tdr_defects_to_rot(c, matter_id));
    TB_TRY(TdrPushResult r, pushed(kRotToolId, std::nullopt,
                                   "Synced " + std::to_string(keys.size()) +
                                       " defect(s) to Requisitions on Title checklist"));
    return TdrSynced{std::move(r), keys.size()};
}

Result<TdrPushResult> tdr_push_defect_to_rot(db::Connection& c, const std::string& defect_id) {
    TB_TRY(TitleDefect d, TdrRegister::get_defect(c, defect_id));
    TB_TRY(auto key, link_tdr_defect_to_rot(c, d));
    // Stops here when nothing was raised, so no resolution gets recorded as sent.
    if (!key) return AppError::validation("No ROT checklist mapping for defect '" + d.defect_key + "'");
    TB_TRY(auto resolutions, TdrRegister::list_resolutions(c, defect_id));
    // The newest resolution is the one marked because requisition_for took the reply's wording
    // from it. A defect without resolutions went out in its own words and has nothing to mark.
    if (!resolutions.empty())
        TB_TRY_VOID(defect_register::record_resolution_sent(c, kTables, resolutions.front().id, kRotToolId, *key));
    return pushed(kRotToolId, *key, "Requisition raised in Requisitions on Title from title defect");
}

Result<TdrPushResult> tdr_push_resolution_undertaking(db::Connection& c, const std::string& resolution_id) {
    TB_TRY(defect_register::ResolutionRef r, defect_register::read_resolution_ref(c, kTables, resolution_id, std::nullopt));
    // The undertaking belongs to the resolution's own matter, whatever matter
    // the screen had open.
    TB_TRY(std::string id, defect_register::push_undertaking(c, kTables, r, r.matter_id, kToolId, kUndertakingsToolId,
                                                             no_page_events()));
    return pushed(kUndertakingsToolId, id, "Undertaking draft created in Undertakings Register");
}

Result<TdrPushResult> tdr_push_resolution_condition(db::Connection& c, const std::string& resolution_id) {
    TB_TRY(defect_register::ResolutionRef r, defect_register::read_resolution_ref(c, kTables, resolution_id, std::nullopt));
    // Like the undertaking, the condition goes into the resolution's own
    // matter's contract: another matter's remedy never enters this sale.
    TB_TRY_VOID(
        published::add_contract_condition(c, r.matter_id, {r.title, r.body_text, std::string(kToolId)}, no_page_events()));
    // Marked after the condition is added: if adding fails, the function has already returned and
    // the resolution is not recorded as pushed.
    TB_TRY_VOID(
        defect_register::mark_resolution_pushed(c, kTables, resolution_id, kContractToolId, std::nullopt));
    return pushed(kContractToolId, resolution_id, "Special condition added to Contract for Sale data");
}

// The matter id serves only the sync; the other pushes take their matter from the defect or
// resolution named in the action id.
Result<TdrPushResult> tdr_run_push_action(db::Connection& c, const std::string& matter_id, const std::string& action_id) {
    if (action_id == "sync_all_rot") {
        TB_TRY(TdrSynced s, tdr_sync_rot(c, matter_id));
        return std::move(s.result);
    }
    // Each substr length must equal its prefix's length, 9 for "push_rot_" and "push_und_" and 8
    // for "push_sc_": "push_sc_r1" leaves "r1". A prefix changed here must change in
    // list_tdr_push_actions too.
    if (action_id.starts_with("push_rot_")) return tdr_push_defect_to_rot(c, action_id.substr(9));
    if (action_id.starts_with("push_sc_")) return tdr_push_resolution_condition(c, action_id.substr(8));
    if (action_id.starts_with("push_und_")) return tdr_push_resolution_undertaking(c, action_id.substr(9));
    return AppError::validation("Unknown push action: " + text::shown_value(action_id));
}

}  // namespace tb::title
