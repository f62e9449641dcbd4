// Detection from the matter's search findings, the pushes into the tools
// that act on a cure, and the sample farm.
#include "modules/agricultural_farm/db/work.hpp"

#include <algorithm>
#include <cctype>

#include "base/shown_value.hpp"
#include "base/stated_text.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/findings.hpp"
#include "services/defect_register/pushes.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "services/defect_register/rules_impl.hpp"
#include "services/published/context.hpp"
#include "services/published/entry_points.hpp"

namespace tb::farm {

namespace {

const defect_register::Tables kTables{"aft"};
// These ids are returned in the push results and written with the resolutions' push records.
// Changing one leaves records already stored under the old id.
constexpr const char* kRotToolId = "requisitions-on-title";
constexpr const char* kUndertakingsToolId = "undertakings-register";
constexpr const char* kContractToolId = "contract-for-sale";

// The defect of that id in that matter; another matter's reads as missing.
Result<FarmTrans> defect_in_matter(db::Connection& c, const std::string& matter_id, const std::string& defect_id) {
    auto d = defect_register::get_defect_in_matter<FarmTrans>(c, kTables, defect_id, matter_id);
    // Whatever made the read fail, the answer is the same, so a caller cannot tell from it that
    // the id exists in another matter.
    if (!d.ok()) return AppError::not_found("Defect not found in this matter: " + text::shown_id(defect_id));
    return d;
}

// Keeps the same rule for resolutions. Both pushes that start from a resolution go through it
// before they touch another tool.
Result<defect_register::ResolutionRef> resolution_in_matter(db::Connection& c, const std::string& matter_id,
                                                           const std::string& resolution_id) {
    auto r = defect_register::read_resolution_ref(c, kTables, resolution_id, matter_id);
    if (!r.ok()) return AppError::not_found("Resolution not found in this matter: " + text::shown_id(resolution_id));
    return r;
}

// Whether the requisitions checklist holds the key as an answered item: the
// vendor's reply is theirs, and a push never raises it again.
bool answered_requisition(db::Connection& c, const std::string& matter_id, const std::string& key) {
    // With no checklist on offer nothing counts as answered, and the push goes ahead.
    auto offer = published::offered(published::requisitions(c, matter_id));
    if (!offer) return false;
    // The first item with the key decides; any status other than "answered" lets the push update
    // it.
    for (const auto& item : offer->facts.items)
        if (item.key == key) return item.status == std::string("answered");
    return false;
}

}  // namespace

// Turns search findings into checklist changes and new defects. The current items and defects are
// read first and handed to the matching together with the findings, and only then is anything it
// proposes written.
Result<AftDetectionResult> run_aft_detection(db::Connection& c, const std::string& matter_id) {
    TB_TRY(AftSettings settings, get_aft_settings(c));
    // Being switched off is a successful, empty result with one message. The test stands before
    // ensure_meta, so a disabled run writes nothing.
    if (!settings.auto_detect_enabled) return AftDetectionResult{{}, {}, {"Auto-detect is disabled in settings"}};
    TB_TRY_VOID(AftRegister::ensure_meta(c, matter_id));
    TB_TRY(auto items, AftRegister::list_items(c, matter_id));
    TB_TRY(auto defects, AftRegister::list_defects(c, matter_id));
    // A searches tool that holds nothing, or whose data cannot be read,
    // offers no findings; detection works with what there is.
    std::vector<defect_register::Finding> findings;
    if (auto offer = published::offered(published::searches(c, matter_id)))
        findings = defect_register::collect_findings(offer->facts);
    // Gives an empty optional when the catalogue yields no defect for the key. Otherwise the
    // finding is added to the catalogue's wording: a description "A" and a finding "B" described
    // as "C" become "A", a blank line, then "Search finding: B — C".
    auto build = [&](std::string_view key, const defect_register::Finding& f) {
        auto d = defect_from_catalogue(matter_id, key, DefectSource::auto_detect, std::nullopt);
        if (d) d->description += "\n\nSearch finding: " + f.title + " — " + f.description;
        return d;
    };
    auto known = [](const std::string& key) { return defect_definition_for_key(key) != nullptr; };
    auto unmapped = [](const defect_register::Finding& f) {
        return "Unmapped SDD finding: " + f.search_key + " (" + f.title + ")";
    };
    // The matching is given no connection; its changes come back in the result and reach the
    // tables through the two loops below.
    AftDetectionResult result = defect_register::detect_defects<AftDetectionResult>(findings, AFT_SEARCH_DEFECT_MAP, defects,
                                                                                    items, build, known, unmapped);
    // The first failed write ends the run with its error. The records the upserts return are
    // dropped, so the caller sees the items and defects as the matching built them.
    for (const auto& item : result.updated_items) TB_TRY_VOID(AftRegister::upsert_item(c, item));
    for (const auto& defect : result.new_defects) TB_TRY_VOID(AftRegister::upsert_defect(c, defect));
    return result;
}

// Raises the defect as a requisition. The checks and reads come first, then the raise, and the
// resolution is marked as sent last, so a failed raise leaves no mark.
Result<AftPushResult> push_aft_defect_to_rot(db::Connection& c, const std::string& matter_id,
                                             const std::string& defect_id, SyncEventSink& sink) {
    TB_TRY(FarmTrans d, defect_in_matter(c, matter_id, defect_id));
    TB_TRY(auto resolutions, AftRegister::list_resolutions(c, defect_id));
    // The first listed resolution supplies the text; a defect without one falls back on its own
    // description.
    const std::string text = resolutions.empty() ? d.description : resolutions.front().body_text;
    // Built from the catalogue key, not the defect's id: "defect_right_of_way" becomes
    // "aft_defect_right_of_way". Two defects of one kind in a matter therefore share a single
    // checklist item, and pushing again updates it.
    const std::string key = "aft_" + d.defect_key;
    // Reported as a success, but the resolution is not recorded as sent, since nothing was.
    if (answered_requisition(c, matter_id, key))
        return AftPushResult{true, kRotToolId, key,
                             "Requisition already answered in Requisitions on Title — left unchanged, not raised again"};
    published::RaisedRequisition r;
    r.key = key;
    r.reply_text = text;
    // An item the checklist already has keeps its wording and notes: they may
    // be the user's, and name the defect that first raised it.
    r.section = "farm_transs";
    // The requisition leads with the defect's title, while reply_text above carries the bare text.
    r.text = d.title + ": " + text;
    r.new_item_notes = "Pushed from agricultural-farm defect " + d.id;
    r.risk_level = "high";
    TB_TRY_VOID(published::raise_requisitions(c, matter_id, {r}, sink));
    // Without a resolution there is no row to record the push on.
    if (!resolutions.empty())
        TB_TRY_VOID(defect_register::record_resolution_sent(c, kTables, resolutions.front().id, kRotToolId, key));
    return AftPushResult{true, kRotToolId, key, "Checklist item added/updated in Requisitions on Title"};
}

// The reference in the answer is the id push_undertaking returns, whereas the special condition
// push below answers with the resolution's own id.
Result<AftPushResult> push_aft_undertaking(db::Connection& c, const std::string& matter_id,
                                           const std::string& resolution_id, SyncEventSink& sink) {
    TB_TRY(auto r, resolution_in_matter(c, matter_id, resolution_id));
    TB_TRY(std::string id,
           defect_register::push_undertaking(c, kTables, r, matter_id, kToolId, kUndertakingsToolId, sink));
    return AftPushResult{true, kUndertakingsToolId, id, "Undertaking draft created in Undertakings Register"};
}

Result<AftPushResult> push_aft_special_condition(db::Connection& c, const std::string& matter_id,
                                                 const std::string& resolution_id, SyncEventSink& sink) {
    TB_TRY(auto r, resolution_in_matter(c, matter_id, resolution_id));
    TB_TRY_VOID(published::add_contract_condition(c, matter_id, {r.title, r.body_text, kToolId}, sink));
    // Marked only after the condition has been added. No id for the condition is kept from that
    // call, so the reference is left empty.
    TB_TRY_VOID(defect_register::mark_resolution_pushed(c, kTables, resolution_id, kContractToolId, std::nullopt));
    return AftPushResult{true, kContractToolId, resolution_id, "Special condition added to Contract for Sale data"};
}

// Fills a matter with sample content, a farm set or a general one. Checklist items and defects are
// written as it goes, while the entitlements change only in d and are stored by the save_detail
// call at the end, so an early return must not skip it.
Result<AftMatterDetail> build_aft_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto m, repo::read_matter(c, matter_id));
    TB_TRY(AftMatterDetail d, load_aft_detail(c, matter_id));
    // A matter that already has defects is returned untouched, which also makes a second call
    // harmless to the first one's rows.
    if (!d.defects.empty()) return d;
    std::string title = m.title;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of accented letters can be where char is signed.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // Both tests look for a part of the text: "Oak FARM" matches after lower-casing, and so does
    // "Farmleigh". The reference is compared in its own letter case.
    const bool farm = (m.reference && m.reference->find("DEMO-10") != std::string::npos) ||
                      title.find("farm") != std::string::npos;
    const std::string address =
        text::unless_blank(m.case_profile.property_address).value_or("Ardvane Farm, 120 acres, Tullamore, Co. Offaly");
    // A key the checklist lacks is skipped as a success, so a changed catalogue does not break the
    // sample. Notes given as nullopt leave the item's present notes alone.
    auto set_item = [&](std::string_view key, InvestigationItemStatus status,
                        std::optional<std::string> notes) -> Result<void> {
        auto it = std::find_if(d.investigation_items.begin(), d.investigation_items.end(),
                               [&](const InvestigationItem& i) { return i.item_key == key; });
        if (it == d.investigation_items.end()) return {};
        it->status = status;
        if (notes) it->notes = std::move(notes);
        // The stored item replaces the one in d, so the detail saved at the end carries what the
        // table holds.
        TB_TRY(*it, AftRegister::upsert_item(c, *it));
        return {};
    };
    // Skips an unknown key like set_item, but always assigns the notes, so nullopt clears them.
    // The defect goes straight to the table and is not added to d.defects.
    auto add_defect = [&](std::string_view key, std::optional<std::string> notes) -> Result<void> {
        auto defect = defect_from_catalogue(matter_id, key, DefectSource::manual, std::nullopt);
        if (!defect) return {};
        defect->notes = std::move(notes);
        TB_TRY_VOID(AftRegister::upsert_defect(c, *defect));
        return {};
    };
    using S = InvestigationItemStatus;
    if (farm) {
        EntitlementsInfo& e = d.entitlements;
        // Starts from an empty record, so entitlements entered earlier do not mix with the sample;
        // they are replaced.
        e = EntitlementsInfo{};
        e.total_hectares_declared = 48.56;
        e.total_hectares_folio = 48.56;
        // The parcels add up to the areas above, 32.14 + 16.42 = 48.56, and the claim below is
        // 48.56 too. Change them together or the sample stops reconciling, although its
        // reconciliation item is set to clear.
        e.lpis_parcels = {{"OFF-2847193", 32.14, "Pasture"}, {"OFF-2847194", 16.42, "Arable"}};
        e.bps_entitlements = {{"BISS-2026-004821", "2026", 48.56}};
        e.single_farm_payment_ref = "DAFM-2026-11842";
        e.nitrates_zone = "Band 3 — 170 kg N/ha";
        e.forestry_present = true;
        e.notes = "DEMO-10 sample — Ardvane Farm entitlements (" + address + ")";
        for (auto key : {"ent_lpis_parcel_match", "ent_bps_payment_ids", "ent_hectare_reconciliation",
                         "ent_single_farm_payment", "ent_greening_requirements"})
            TB_TRY_VOID(set_item(key, S::clear, std::nullopt));
        // Matches the entitlements above, where forestry is present but no licence reference is
        // set; entitlements_summary then prints "not recorded".
        TB_TRY_VOID(set_item("ent_forestry_licence", S::issue_found,
                             "Felling licence reference not yet supplied by vendor."));
        TB_TRY_VOID(set_item("ent_nitrates_directive", S::in_progress, std::nullopt));
        TB_TRY_VOID(add_defect("defect_forestry_licence",
                               "Sample farm defect — forestry present; felling licence not yet confirmed."));
        TB_TRY_VOID(add_defect("defect_right_of_way",
                               "Farm access right of way across neighbouring holding (" + address + ")"));
    } else {
        // Takes the first five items in list order, or fewer when the checklist is shorter.
        for (std::size_t i = 0; i < d.investigation_items.size() && i < 5; ++i) {
            d.investigation_items[i].status = S::clear;
            TB_TRY(d.investigation_items[i], AftRegister::upsert_item(c, d.investigation_items[i]));
        }
        // Must follow the loop: were this item among the first five, the loop would set it back to
        // clear.
        TB_TRY_VOID(set_item("plan_permission_status", S::issue_found, std::nullopt));
        TB_TRY_VOID(add_defect("defect_planning_breach", "Sample defect from load_sample_data"));
        TB_TRY_VOID(add_defect("defect_right_of_way", std::nullopt));
    }
    return AftRegister::save_detail(c, d);
}

}  // namespace tb::farm
