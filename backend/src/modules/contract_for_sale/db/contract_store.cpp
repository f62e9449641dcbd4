#include "modules/contract_for_sale/db/contract_store.hpp"

#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "db/matter_marks.hpp"
#include "modules/contract_for_sale/db/seeds.hpp"
#include "json/json.hpp"
#include "modules/contract_for_sale/db/library_store.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/hub_autofill.hpp"
#include "modules/contract_for_sale/engine/sample_contract.hpp"
#include "modules/contract_for_sale/engine/summary.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::cfs {

namespace {

Result<CfsMatterResponse> first_contract(db::Connection& c, const matter::Matter& m,
                                         const settings::AppSettings& settings, SyncEventSink& sink) {
    MatterPayload data = default_contract_payload(settings.firm, autofill::acts_for_vendor(m));
    TB_TRY(data.searches, ensure_cfs_search_items(c, m.id));
    return save_contract_data(c, m.id, data, std::string(kDraft), sink);
}

}  // namespace

namespace {

// One pending item per search template, in template order, with no row yet.
Result<std::vector<SearchItem>> items_of_search_templates(db::Connection& c) {
    // A damaged catalogue row fails the first load in the database's words
    // rather than giving the matter an item with a made-up title or place.
    TB_TRY(auto items, db::read_rows<SearchItem>(
                           c,
                           "SELECT id, category, title, description, sort_order FROM cfs_search_templates "
                           "ORDER BY sort_order ASC",
                           [](const db::Row& r) -> Result<SearchItem> {
                               SearchItem i;
                               TB_TRY(i.template_id, db::col_text(r, 0));
                               TB_TRY(i.category, db::col_text(r, 1));
                               TB_TRY(i.title, db::col_text(r, 2));
                               TB_TRY(i.description, db::col_opt_text(r, 3));
                               TB_TRY(i.sort_order, db::col_nearest_int32(r, 4));
                               return i;
                           }));
    for (auto& item : items) item.status = std::string(kSearchPending);
    return items;
}

}  // namespace

Result<std::vector<SearchItem>> ensure_cfs_search_items(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto items, items_of_search_templates(c));
    const std::string now = db::now_rfc3339();
    for (auto& item : items) {
        item.id = db::new_uuid_v4();
        TB_TRY_VOID(c.execute("INSERT INTO cfs_matter_search_items (id, matter_id, template_id, status, notes, "
                              "updated_at) VALUES (?1, ?2, ?3, 'pending', '', ?4)",
                              item.id, matter_id, item.template_id, now));
    }
    return items;
}

namespace {

// The stored contract, every entry of its lists under an id of its own
// (db::renew_repeated_ids): the parties, folios and apportionments the page
// edits by place, and the searches it changes by id. A search's id names the
// matter's search item row, which stays with the first entry holding it; a
// later repeat has no row of its own and keeps its status and notes in the
// contract alone.
Result<CfsStoredData> read_stored_contract(std::string_view data_json) {
    TB_TRY(CfsStoredData stored, parse_cfs_stored_data(data_json));
    db::renew_repeated_ids(stored.data.sellers);
    db::renew_repeated_ids(stored.data.buyers);
    db::renew_repeated_ids(stored.data.property.folios);
    db::renew_repeated_ids(stored.data.optional.apportionments);
    db::renew_repeated_ids(stored.data.searches);
    return stored;
}

}  // namespace

Result<CfsMatterResponse> load_contract_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    TB_TRY_VOID(seed_contract_defaults(c));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(settings::AppSettings settings, repo::read_settings(c));
    TB_TRY(auto row, repo::load_tool_data(c, matter_id, kToolId));
    if (!row)
        return db::in_transaction(c, [&](db::Connection& conn) { return first_contract(conn, m, settings, sink); });
    TB_TRY(CfsStoredData stored, read_stored_contract(row->data_json));
    CfsMatterResponse out;
    out.summary = build_contract_summary(matter_id, m.reference, stored.workflow_status, stored.data);
    out.data = std::move(stored.data);
    return out;
}

Result<std::optional<CfsMatterResponse>> read_contract_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(bool seeded, defaults_seeded(c));
    if (!seeded) return std::optional<CfsMatterResponse>{};
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    // The same faults as the full load, whichever way the open goes: a contract
    // that opens only until the hub has something to add would be worse.
    TB_TRY_VOID(repo::read_settings(c));
    TB_TRY(auto row, repo::load_tool_data(c, matter_id, kToolId));
    if (!row) return std::optional<CfsMatterResponse>{};
    TB_TRY(CfsStoredData stored, read_stored_contract(row->data_json));
    CfsMatterResponse out;
    out.summary = build_contract_summary(matter_id, m.reference, stored.workflow_status, stored.data);
    out.data = std::move(stored.data);
    return std::optional<CfsMatterResponse>{std::move(out)};
}

Result<ContractLook> look_at_contract_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(seed_contract_defaults(c));
    TB_TRY(std::optional<CfsMatterResponse> stored, read_contract_data(c, matter_id));
    if (stored) return ContractLook{std::move(*stored), true};
    // Never opened: what `first_contract` would store, built the same way.
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(settings::AppSettings settings, repo::read_settings(c));
    ContractLook look;
    look.contract.data = default_contract_payload(settings.firm, autofill::acts_for_vendor(m));
    TB_TRY(look.contract.data.searches, items_of_search_templates(c));
    look.contract.summary = build_contract_summary(matter_id, m.reference, std::string(kDraft), look.contract.data);
    return look;
}

Result<CfsMatterResponse> save_contract_data(db::Connection& c, const std::string& matter_id, const MatterPayload& data,
                                             const std::string& workflow_status, SyncEventSink& sink,
                                             const MatterRowChange& row) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const std::optional<std::string> reference = row.reference ? row.reference : m.reference;
    // The property address titles the matter once it is typed; until then the
    // title the user gave the matter stays (opening the tool on a new matter
    // saves its first document, and that read must not wipe out the title).
    // Only a matter with no title left takes its reference.
    const std::string title = derive_contract_title(data, is_blank(m.title) ? reference : std::optional<std::string>(m.title));
    // The matter is not stamped here: this write, like the checklist rows a
    // first opening inserts before it, marks the matter changed, once for
    // the command's transaction (db/matter_marks.hpp). The checklist rows
    // take the time that mark gives the matter, so one save is one stamp.
    const std::string now = db::mark_time(c);
    TB_TRY_VOID(c.execute("UPDATE matters SET title = ?1, reference = ?2, status = COALESCE(?3, status) "
                          "WHERE id = ?4 AND deleted_at IS NULL",
                          title, reference, row.status, matter_id));
    // A checklist row belongs to one matter: an item carrying another
    // matter's row id changes nothing.
    for (const auto& item : data.searches)
        TB_TRY_VOID(c.execute("UPDATE cfs_matter_search_items SET status = ?1, notes = ?2, updated_at = ?3 "
                              "WHERE id = ?4 AND matter_id = ?5",
                              item.status, item.notes, now, item.id, matter_id));
    const std::string text = write_contract_workflow_json(CfsStoredData{workflow_status, data});
    TB_TRY(auto saved, repo::save_tool_data(c, settings::UpsertToolDataInput{matter_id, std::string(kToolId), text}));
    TB_TRY(matter::Matter updated, repo::read_matter(c, matter_id));
    TB_TRY_VOID(record_change(c, ChangeRecord{"matter", matter_id, "update", json::to_text_sorted(updated)}, sink));
    TB_TRY_VOID(record_tool_document_change(c, matter_id, kToolId, saved.data_json, sink));

    CfsMatterResponse out;
    out.summary = build_contract_summary(matter_id, reference, workflow_status, data);
    out.data = data;
    return out;
}

Result<CfsMatterResponse> load_contract_sample_data(db::Connection& c, const std::string& matter_id,
                                                    SyncEventSink& sink) {
    TB_TRY_VOID(seed_contract_defaults(c));
    const std::string now = db::now_rfc3339();
    for (const auto& lc : sample_library_conditions())
        TB_TRY_VOID(ensure_system_condition(c, lc.title, lc.body_text, lc.category, now));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(settings::AppSettings settings, repo::read_settings(c));
    std::vector<SearchItem> searches;
    TB_TRY(auto row, repo::load_tool_data(c, matter_id, kToolId));
    if (row) {
        TB_TRY(CfsStoredData stored, parse_cfs_stored_data(row->data_json));
        searches = std::move(stored.data.searches);
    }
    if (searches.empty()) {
        TB_TRY(searches, ensure_cfs_search_items(c, matter_id));
    }
    TB_TRY(auto library, list_special_conditions(c));
    MatterPayload sample = sample_contract_payload(m, settings.firm, std::move(searches), library);
    return save_contract_data(c, matter_id, sample, std::string(kDraft), sink);
}

Result<int> autofill_contract_for_sale_detail(db::Connection& c, const std::string& matter_id,
                                              CfsMatterResponse& loaded, SyncEventSink& sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const int touched = apply_hub_to_contract_for_sale(loaded.data, m);
    if (touched == 0) return 0;
    const std::string workflow = loaded.summary.status;
    TB_TRY(loaded, save_contract_data(c, matter_id, loaded.data, workflow, sink));
    return touched;
}

Result<std::pair<int, std::string>> fill_stored_contract_from_hub(db::Connection& c, const matter::Matter& m) {
    TB_TRY(auto row, repo::load_tool_data(c, m.id, kToolId));
    CfsStoredData stored;
    if (row) {
        TB_TRY(CfsStoredData parsed, parse_cfs_stored_data(row->data_json));
        stored = std::move(parsed);
    } else {
        // Never opened: the contract its first opening would make, so the
        // hub's facts reach it now rather than only once someone looks.
        TB_TRY(settings::AppSettings settings, repo::read_settings(c));
        stored.workflow_status = std::string(kDraft);
        stored.data = default_contract_payload(settings.firm, autofill::acts_for_vendor(m));
    }
    const int touched = apply_hub_to_contract_for_sale(stored.data, m);
    if (touched == 0) return std::pair<int, std::string>{0, {}};
    if (!row) {
        TB_TRY_VOID(seed_contract_defaults(c));
        TB_TRY(stored.data.searches, ensure_cfs_search_items(c, m.id));
    }
    TB_TRY(auto saved, repo::save_tool_data(c, settings::UpsertToolDataInput{m.id, std::string(kToolId),
                                                                            write_contract_workflow_json(stored)}));
    return std::pair<int, std::string>{touched, saved.data_json};
}

}  // namespace tb::cfs
