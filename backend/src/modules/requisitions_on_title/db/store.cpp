/*
 * Keeps the requisitions document in two places: a JSON payload with one live row per matter, and
 * search results in rows of their own. Loading checks the matter, parses the payload or starts a
 * new document, and then rebuilds the checklist before attaching the searches. Saving writes both
 * parts and loads again, so callers get the rebuilt document back. The two writes are separate
 * statements, and it is the caller's transaction that makes them one.
 */
#include "modules/requisitions_on_title/db/store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/requisitions_on_title/engine/catalogue.hpp"
#include "modules/requisitions_on_title/engine/lender_panel.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::rot {

namespace {

// A key list that is not a JSON array of texts reads as empty, not as an error.
std::vector<std::string> key_list(const std::string& text) {
    auto keys = json::from_text<std::vector<std::string>>(text);
    return keys.ok() ? std::move(keys).value() : std::vector<std::string>{};
}

Result<RotSearchResult> read_search_result_row(const db::Row& r) {
    RotSearchResult s;
    TB_TRY(s.id, db::col_text(r, 0));
    TB_TRY(s.search_type, db::col_text(r, 1));
    TB_TRY(s.title, db::col_text(r, 2));
    TB_TRY(s.status, db::col_text(r, 3));
    TB_TRY(s.ordered_date, db::col_opt_text(r, 4));
    TB_TRY(s.received_date, db::col_opt_text(r, 5));
    TB_TRY(s.result_summary, db::col_opt_text(r, 6));
    // A failed column read ends the row with its error, but text that was read and does not parse
    // as a key list only empties the links. One bad list therefore does not hide the matter's
    // other searches.
    TB_TRY(std::string keys, db::col_text(r, 7));
    s.linked_item_keys = key_list(keys);
    TB_TRY(s.notes, db::col_opt_text(r, 8));
    TB_TRY(s.sort_order, db::col_nearest_int32(r, 9));
    return s;
}

// Carries the raw columns out of the query callback, so that the JSON is parsed afterwards, where
// a parse error can be returned.
struct StoredRow {
    std::string data_json, created_at, updated_at;
};

}  // namespace

Result<std::vector<RotSearchResult>> list_rot_search_results(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<RotSearchResult>(
        c,
        "SELECT id, search_type, title, status, ordered_date, received_date, result_summary, linked_item_keys, "
        "notes, sort_order FROM rot_search_results WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order, created_at",
        read_search_result_row, matter_id);
}

namespace {

// The document of a matter already found.
Result<RotMatterDetail> assemble_rot_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto row, c.query_opt<StoredRow>(
                         "SELECT data_json, created_at, updated_at FROM rot_matter_data WHERE matter_id = ?1 AND "
                         "deleted_at IS NULL",
                         [](const db::Row& r) { return StoredRow{r.text(0), r.text(1), r.text(2)}; }, matter_id));
    RotMatterDetail d;
    if (row) {
        // A payload that does not parse is an error, not a reason to start a new document: a later
        // save of that new document would overwrite what is stored.
        TB_TRY(StoredMatterData stored, json::from_text<StoredMatterData>(row->data_json));
        d.schema_version = stored.schema_version;
        // The payload has no matter id, and the two times come from the row's columns, so these
        // fields are filled from outside the JSON.
        d.matter_id = matter_id;
        d.meta = std::move(stored.meta);
        d.property = std::move(stored.property);
        d.parties = std::move(stored.parties);
        d.checklist_items = std::move(stored.checklist_items);
        d.created_at = db::stored_utc(row->created_at);
        d.updated_at = db::stored_utc(row->updated_at);
    } else {
        d = new_rot_detail(matter_id);
    }
    // Runs for stored and new documents alike. The checklist is built from the mode, property and
    // parties, with the current items passed in, so those three must be filled before this point.
    // The lender step and the refresh then work on the list it built.
    d.checklist_items = build_rot_checklist(d.meta.mode, d.property, d.parties, d.checklist_items);
    apply_mortgage_lender(d);
    refresh_standard_items(d);
    TB_TRY(d.search_results, list_rot_search_results(c, matter_id));
    return d;
}

}  // namespace

Result<RotMatterDetail> load_rot_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_rot_detail(c, matter_id);
}

Result<RotMatterDetail> save_rot_detail(db::Connection& c, RotMatterDetail d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    // The payload leaves out the search results and the times. Adding a field to the document
    // means adding it to StoredMatterData, here and in the load above, or it is lost on saving.
    TB_TRY_VOID(repo::save_matter_document(
        c, "rot_matter_data", d.matter_id,
        json::to_text(StoredMatterData{d.schema_version, d.meta, d.property, d.parties, d.checklist_items}),
        repo::SyncStatusOnSave::local));
    // The first result that is refused or fails ends the save with its error, after the payload
    // has been written. The caller must then roll back, or the new payload would stand with only
    // some of its searches.
    for (const auto& r : d.search_results) TB_TRY_VOID(upsert_rot_search_result(c, d.matter_id, r));
    return assemble_rot_detail(c, d.matter_id);
}

Result<RotSearchResult> upsert_rot_search_result(db::Connection& c, const std::string& matter_id,
                                                 const RotSearchResult& r) {
    const std::string now = db::now_rfc3339();
    const std::string keys = json::to_text(r.linked_item_keys);
    // The id is looked up across all matters, not just this one, so that a row owned by another
    // matter is found and refused below instead of being updated.
    TB_TRY(auto owner, c.query_opt<std::string>("SELECT matter_id FROM rot_search_results WHERE id = ?1",
                                                [](const db::Row& row) { return row.text(0); }, r.id));
    if (owner && *owner != matter_id)
        return AppError::validation("Search result " + r.id + " belongs to another matter");
    if (owner) {
        // The matter and the creation time are not touched. The version goes up by one on each
        // update, from 3 to 4 for example, even when the values sent equal those stored.
        TB_TRY_VOID(c.execute(
            "UPDATE rot_search_results SET search_type = ?1, title = ?2, status = ?3, ordered_date = ?4, "
            "received_date = ?5, result_summary = ?6, linked_item_keys = ?7, notes = ?8, sort_order = ?9, "
            "updated_at = ?10, sync_version = sync_version + 1 WHERE id = ?11",
            r.search_type, r.title, r.status, r.ordered_date, r.received_date, r.result_summary, keys, r.notes,
            r.sort_order, now, r.id));
    } else {
        // Both times take the same instant, so a new row starts with updated_at equal to
        // created_at.
        TB_TRY_VOID(c.execute(
            "INSERT INTO rot_search_results (id, matter_id, search_type, title, status, ordered_date, "
            "received_date, result_summary, linked_item_keys, notes, sort_order, created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
            r.id, matter_id, r.search_type, r.title, r.status, r.ordered_date, r.received_date, r.result_summary,
            keys, r.notes, r.sort_order, now, now));
    }
    // Answers the result as it was passed in, without reading the row back.
    return r;
}

}  // namespace tb::rot
