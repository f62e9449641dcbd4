#include "modules/title_defects_resolver/db/pushes.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/deadline_sync.hpp"

namespace tb::title {

namespace {

using ojson = nlohmann::ordered_json;

// The requisitions tool's stored document for a matter it has never saved:
// every member its reader requires, with that tool's defaults. Its reader
// lays its own catalogue over the checklist on every load.
ojson new_rot_document() {
    ojson solicitor = {{"firm_name", ""}, {"contact_name", nullptr}, {"address", nullptr}, {"email", nullptr},
                       {"phone", nullptr}};
    return ojson{
        {"schema_version", 1},
        {"meta",
         {{"mode", "quick"},
          {"status", "draft"},
          {"export_mode", "first"},
          {"deadlines",
           {{"contract_date", nullptr},
            {"requisitions_due", nullptr},
            {"replies_due", nullptr},
            {"completion_date", nullptr},
            {"vendor_reply_date", nullptr}}},
          {"notes", nullptr},
          {"catalog_version", kCatalogVersion},
          {"simple_view", false},
          {"mortgage_lender", nullptr}}},
        {"property",
         {{"address", ""}, {"county", nullptr}, {"eircode", nullptr}, {"folios", ojson::array()}, {"tenure", nullptr},
          {"property_type", nullptr}}},
        {"parties",
         {{"acting_side", "purchaser"},
          {"vendor_names", ojson::array()},
          {"purchaser_names", ojson::array()},
          {"vendor_type", nullptr},
          {"vendor_solicitor", solicitor},
          {"purchaser_solicitor", solicitor}}},
        {"checklist_items", ojson::array()},
    };
}

Result<PushResult> pushed(std::string target, std::optional<std::string> reference, std::string message) {
    return PushResult{true, std::move(target), std::move(reference), std::move(message)};
}

struct ResolutionRow {
    std::string id, defect_id, matter_id, title, body_text;
};

Result<ResolutionRow> read_live_resolution(db::Connection& c, const std::string& id) {
    return db::read_one<ResolutionRow>(
        c,
        "SELECT id, defect_id, matter_id, title, body_text FROM tdr_resolutions WHERE id = ?1 AND deleted_at IS NULL",
        [](const db::Row& r) -> Result<ResolutionRow> {
            ResolutionRow x;
            TB_TRY(x.id, db::col_text(r, 0));
            TB_TRY(x.defect_id, db::col_text(r, 1));
            TB_TRY(x.matter_id, db::col_text(r, 2));
            TB_TRY(x.title, db::col_text(r, 3));
            TB_TRY(x.body_text, db::col_text(r, 4));
            return x;
        },
        id);
}

}  // namespace

Result<std::optional<std::string>> stored_rot_document(db::Connection& c, const std::string& matter_id) {
    return db::read_single_opt(c, "SELECT data_json FROM rot_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                               db::col_text, matter_id);
}

Result<std::optional<std::string>> link_tdr_defect_to_rot(db::Connection& c, const TitleDefect& defect) {
    if (!is_open(defect.status)) return std::optional<std::string>{};
    std::optional<std::string> key = defect.rot_item_key ? defect.rot_item_key : rot_item_key_for_defect_key(defect.defect_key);
    if (!key) return std::optional<std::string>{};
    std::string text = "Title defect identified: " + defect.title + "\n\n" + defect.description;
    if (auto resolutions = list_tdr_resolutions(c, defect.id); resolutions.ok() && !resolutions.value().empty())
        text = resolutions.value().front().body_text;

    TB_TRY_VOID(repo::read_matter(c, defect.matter_id));
    TB_TRY(auto stored, stored_rot_document(c, defect.matter_id));
    ojson doc = new_rot_document();
    if (stored) {
        doc = ojson::parse(*stored, nullptr, false);
        if (!doc.is_object()) return AppError::serialization("Requisitions on Title data is not a JSON object");
    }
    ojson& items = doc["checklist_items"];
    if (!items.is_array()) items = ojson::array();
    ojson* found = nullptr;
    for (auto& item : items)
        if (item.is_object() && item.value("key", "") == *key) {
            found = &item;
            break;
        }
    if (found) {
        (*found)["raised"] = true;
        (*found)["status"] = "raised";
        (*found)["reply_text"] = text;
        (*found)["notes"] = "Auto-linked from title-defects-resolver: " + defect.title + " (" + defect.defect_key + ")";
    } else {
        items.push_back(ojson{{"key", *key},
                              {"section", "title_defects"},
                              {"text", defect.title + ": " + text},
                              {"status", "raised"},
                              {"reply_text", text},
                              {"notes", "Linked from title-defects-resolver defect " + defect.id},
                              {"document_refs", ojson::array()},
                              {"risk_level", "high"},
                              {"visible", true},
                              {"raised", true}});
    }
    const std::string payload = doc.dump();
    const std::string now = db::now_rfc3339();
    if (stored) {
        TB_TRY_VOID(c.execute("UPDATE rot_matter_data SET data_json = ?1, updated_at = ?2, sync_version = sync_version + 1, "
                              "sync_status = 'local' WHERE matter_id = ?3 AND deleted_at IS NULL",
                              payload, now, defect.matter_id));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
            defect.matter_id, payload, now));
    }
    return key;
}

Result<std::vector<std::string>> sync_tdr_defects_to_rot(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto defects, list_tdr_defects(c, matter_id));
    std::vector<std::string> keys;
    for (const auto& d : defects) {
        TB_TRY(auto key, link_tdr_defect_to_rot(c, d));
        if (key) keys.push_back(*key);
    }
    return keys;
}

Result<std::vector<PushAction>> list_tdr_push_actions(db::Connection& c, const std::string& matter_id,
                                                      const std::optional<std::string>& defect_id) {
    std::vector<PushAction> out;
    if (!defect_id) {
        TB_TRY(auto defects, list_tdr_defects(c, matter_id));
        int open = 0;
        for (const auto& d : defects) open += is_open(d.status) ? 1 : 0;
        out.push_back({"sync_all_rot", kRotToolId, "sync_rot", "Sync all defects to ROT",
                       "Auto-raise mapped ROT checklist items for " + std::to_string(open) + " open defect(s).",
                       std::nullopt, open > 0});
        return out;
    }
    TB_TRY(TitleDefect d, get_tdr_defect(c, *defect_id));
    if (d.rot_item_key || rot_item_key_for_defect_key(d.defect_key))
        out.push_back({"push_rot_" + *defect_id, kRotToolId, "push_requisitions", "Raise linked ROT requisition",
                       "Raise the mapped Requisitions on Title checklist item for this defect.", defect_id, true});
    TB_TRY(auto resolutions, list_tdr_resolutions(c, *defect_id));
    for (const auto& r : resolutions) {
        const bool fresh = !r.pushed_to_tool || r.pushed_to_tool->empty();
        if (r.resolution_type == ResolutionType::special_condition)
            out.push_back({"push_sc_" + r.id, kContractToolId, "push_special_conditions",
                           "Push special condition: " + r.title,
                           "Append this resolution as a special condition in Contract for Sale.", defect_id, fresh});
        else if (r.resolution_type == ResolutionType::undertaking)
            out.push_back({"push_und_" + r.id, kUndertakingsToolId, "push_undertaking", "Push undertaking: " + r.title,
                           "Create an undertaking draft in the Undertakings Register.", defect_id, fresh});
    }
    return out;
}

Result<PushResult> tdr_sync_rot(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto keys, sync_tdr_defects_to_rot(c, matter_id));
    return pushed(kRotToolId, std::nullopt,
                  "Synced " + std::to_string(keys.size()) + " defect(s) to Requisitions on Title checklist");
}

Result<PushResult> tdr_push_defect_to_rot(db::Connection& c, const std::string& defect_id) {
    TB_TRY(TitleDefect d, get_tdr_defect(c, defect_id));
    TB_TRY(auto key, link_tdr_defect_to_rot(c, d));
    if (!key) return AppError::validation("No ROT checklist mapping for defect '" + d.defect_key + "'");
    TB_TRY(auto resolutions, list_tdr_resolutions(c, defect_id));
    if (!resolutions.empty()) {
        Resolution newest = resolutions.front();
        newest.pushed_to_tool = kRotToolId;
        newest.pushed_ref = *key;
        TB_TRY_VOID(upsert_tdr_resolution(c, newest));
    }
    return pushed(kRotToolId, *key, "Requisition raised in Requisitions on Title from title defect");
}

Result<PushResult> tdr_push_resolution_undertaking(db::Connection& c, const std::string& resolution_id) {
    TB_TRY(ResolutionRow r, read_live_resolution(c, resolution_id));
    const std::string id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    // The undertaking belongs to the resolution's own matter, whatever matter
    // the screen had open.
    TB_TRY_VOID(c.execute(
        "INSERT INTO ur_undertakings (id, matter_id, title, description, category, direction, status, priority, "
        "risk_level, source_tool, source_ref, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, 'title', 'given', "
        "'draft', 'normal', 'medium', ?5, ?6, ?7, ?7)",
        id, r.matter_id, r.title, r.body_text, std::string(kToolId), r.defect_id, now));
    TB_TRY_VOID(c.execute("UPDATE tdr_resolutions SET pushed_to_tool = ?1, pushed_ref = ?2, status = 'pushed', "
                          "updated_at = ?3 WHERE id = ?4",
                          std::string(kUndertakingsToolId), id, now, resolution_id));
    TB_TRY_VOID(deadline_sync::sync_matter_deadlines(c, r.matter_id));
    return pushed(kUndertakingsToolId, id, "Undertaking draft created in Undertakings Register");
}

Result<PushResult> tdr_push_resolution_condition(db::Connection& c, const std::string& matter_id,
                                                 const std::string& resolution_id) {
    TB_TRY(ResolutionRow r, read_live_resolution(c, resolution_id));
    TB_TRY(auto record, repo::load_tool_data(c, matter_id, kContractToolId));
    if (!record) return AppError::validation("Contract for Sale data not found for matter");
    ojson stored = ojson::parse(record->data_json, nullptr, false);
    if (stored.is_discarded()) return AppError::serialization("Contract for Sale data is not valid JSON");
    ojson* doc = &stored;
    if (stored.is_object() && stored.contains("data")) doc = &stored["data"];
    if (!doc->is_object()) return AppError::validation("Contract for Sale data has no contract to add a condition to");
    ojson& conditions = (*doc)["specialConditions"];
    if (!conditions.is_object()) conditions = ojson{{"selected", ojson::array()}, {"freeText", ""}};
    ojson& selected = conditions["selected"];
    if (!selected.is_array()) selected = ojson::array();
    std::int64_t next = 0;
    for (const auto& s : selected)
        if (s.is_object() && s.contains("sortOrder") && s["sortOrder"].is_number_integer())
            next = std::max<std::int64_t>(next, s["sortOrder"].get<std::int64_t>() + 1);
    // The contract tool's own shape of a chosen condition, so its screens and
    // documents show the pushed text like any other.
    selected.push_back(ojson{{"conditionId", nullptr},
                             {"sortOrder", next},
                             {"isCustom", true},
                             {"title", r.title},
                             {"text", r.body_text}});
    TB_TRY_VOID(repo::save_tool_data(c, {matter_id, kContractToolId, stored.dump()}));
    TB_TRY_VOID(c.execute("UPDATE tdr_resolutions SET pushed_to_tool = ?1, status = 'pushed', updated_at = ?2 WHERE id = ?3",
                          std::string(kContractToolId), db::now_rfc3339(), resolution_id));
    return pushed(kContractToolId, resolution_id, "Special condition added to Contract for Sale data");
}

Result<PushResult> tdr_run_push_action(db::Connection& c, const std::string& matter_id, const std::string& action_id) {
    if (action_id == "sync_all_rot") return tdr_sync_rot(c, matter_id);
    if (action_id.starts_with("push_rot_")) return tdr_push_defect_to_rot(c, action_id.substr(9));
    if (action_id.starts_with("push_sc_")) return tdr_push_resolution_condition(c, matter_id, action_id.substr(8));
    if (action_id.starts_with("push_und_")) return tdr_push_resolution_undertaking(c, action_id.substr(9));
    return AppError::validation("Unknown push action: " + action_id);
}

}  // namespace tb::title
