/*
 * Keeps the closing statement in SQLite and rebuilds it on the way out. A load checks the matter,
 * then either reads the stored JSON or starts a new statement, and adds the default outgoings in
 * both cases. A save checks and writes the document, writes the shared copy from the same stored
 * form, and answers by assembling the row again, so callers go on with what a later load would
 * give. Filling from the matter hub goes through that same save. Settings are a single row with id
 * 'default', while versions and exports gain a row with each insert.
 */
#include "modules/closing_statement/db/store.hpp"

#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "modules/closing_statement/engine/hub_autofill.hpp"
#include "modules/closing_statement/engine/new_statement.hpp"
#include "modules/closing_statement/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::closing {

namespace {

struct Row {
    std::string data_json;
    std::string created_at;
    std::string updated_at;
};

// Reads by position, so each SELECT that uses it must list id, matter_id, label, snapshot_json and
// created_at in that order.
CsVersion version_from_row(const db::Row& r) {
    return CsVersion{r.text(0), r.text(1), r.text(2), r.text(3), db::stored_utc(r.text(4))};
}

// The document of a matter already found.
Result<CsDetail> assemble_cs_detail(db::Connection& c, const std::string& matter_id) {
    // Taken once, so a new statement and its default outgoings are built for the same day.
    const auto today = cs_today();
    TB_TRY(auto row, c.query_opt<Row>(
                         "SELECT data_json, created_at, updated_at FROM cs_matter_data "
                         "WHERE matter_id = ?1 AND deleted_at IS NULL",
                         [](const db::Row& r) { return Row{r.text(0), r.text(1), r.text(2)}; }, matter_id));
    CsDetail d;
    // A soft-deleted row is not selected either, so such a matter also starts from a new
    // statement. Nothing is written here; the new one is stored only when a caller saves it.
    if (!row) {
        d = new_cs_statement(matter_id, today);
    } else {
        TB_TRY(StoredMatterData s, read_stored_matter_data(row->data_json));
        d = from_stored(std::move(s), matter_id, db::stored_utc(row->created_at), db::stored_utc(row->updated_at));
        // The page edits these lines by place and sends them back as read.
        db::renew_repeated_ids(d.apportionments);
        // Each list is renewed by itself: two mortgages sharing an id are told apart, but an id
        // that a mortgage shares with a disbursement is not looked for.
        db::renew_repeated_ids(d.mortgages);
        db::renew_repeated_ids(d.fees.disbursements);
        db::renew_repeated_ids(d.what_if);
    }
    // Runs for stored documents too, so one saved without some default outgoing can gain it on
    // loading. The row keeps its old text until the next save.
    ensure_default_apportionment_items(d, today);
    return d;
}

}  // namespace

Result<CsDetail> load_cs_detail(db::Connection& c, const std::string& matter_id) {
    // Needed because assembling takes a missing row for a new statement: without this check an
    // unknown matter id would get a blank statement instead of an error.
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_cs_detail(c, matter_id);
}

Result<CsDetail> save_cs_detail(db::Connection& c, CsDetail d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    // JSON has no form for NaN or infinity, so such an amount must be refused before either write.
    TB_TRY_VOID(check_amounts_finite(d));
    const StoredMatterData stored = stored_form(d);
    TB_TRY_VOID(repo::save_matter_document(c, "cs_matter_data", d.matter_id, json::to_text(stored),
                                           repo::SyncStatusOnSave::local));
    // Written from the same `stored` value as the document, so the two copies cannot differ within
    // one save.
    TB_TRY_VOID(repo::save_tool_summary(c, d.matter_id, kToolId, stored));
    return assemble_cs_detail(c, d.matter_id);
}

Result<int> fill_cs_from_hub(db::Connection& c, const matter::Matter& m, CsDetail& d) {
    const int touched = apply_hub_to_closing_statement(d, m);
    // With no field changed the save is skipped, so merely opening a statement does not rewrite
    // its row.
    if (touched == 0) return 0;
    // `d` was already filled in memory and the save works on a copy. If the save fails, the
    // caller's `d` holds hub values that this call did not store.
    TB_TRY(CsDetail stored, save_cs_detail(c, d));
    d = std::move(stored);
    return touched;
}

Result<int> autofill_closing_statement_detail(db::Connection& c, const std::string& matter_id, CsDetail& d) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    return fill_cs_from_hub(c, m, d);
}

Result<CsSettings> get_cs_settings(db::Connection& c) {
    TB_TRY(auto row, c.query_opt<CsSettings>(
                         "SELECT default_legal_fee, default_vat_rate, disbursements_template_json, "
                         "export_folder_path, cover_note_template, disclaimer_text, updated_at "
                         "FROM cs_settings WHERE id = 'default'",
                         [](const db::Row& r) {
                             CsSettings s;
                             s.default_legal_fee = r.opt_real(0);
                             s.default_vat_rate = r.real(1);
                             auto list = json::from_text<std::vector<DisbursementLine>>(r.text(2));
                             // A template that does not parse leaves the list as CsSettings starts
                             // it, and the other settings are still read. A matter's document is
                             // stricter: there an unreadable text fails the load.
                             if (list.ok()) s.disbursements_template = std::move(list).value();
                             s.export_folder_path = r.opt_text(3);
                             s.cover_note_template = r.text(4);
                             s.disclaimer_text = r.text(5);
                             s.updated_at = db::stored_utc(r.text(6));
                             return s;
                         }));
    if (!row) return default_cs_settings();
    return std::move(*row);
}

Result<CsSettings> save_cs_settings(db::Connection& c, const CsSettings& s) {
    const std::string now = db::now_rfc3339();
    const std::string list = json::to_text(s.disbursements_template);
    // The count decides between insert and update, which holds because callers keep the lock from
    // here to the write.
    TB_TRY(std::int64_t rows, c.scalar_int("SELECT COUNT(*) FROM cs_settings WHERE id = 'default'"));
    if (rows < 1) {
        TB_TRY_VOID(c.execute("INSERT INTO cs_settings (id, default_legal_fee, default_vat_rate, "
                              "disbursements_template_json, export_folder_path, cover_note_template, disclaimer_text, "
                              "updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                              s.default_legal_fee, s.default_vat_rate, list, s.export_folder_path,
                              s.cover_note_template, s.disclaimer_text, now));
    } else {
        // Binds the same seven values in the same order as the insert, and raises `sync_version`
        // by one: a row at 3 goes to 4.
        TB_TRY_VOID(c.execute("UPDATE cs_settings SET default_legal_fee = ?1, default_vat_rate = ?2, "
                              "disbursements_template_json = ?3, export_folder_path = ?4, cover_note_template = ?5, "
                              "disclaimer_text = ?6, updated_at = ?7, sync_version = sync_version + 1 "
                              "WHERE id = 'default'",
                              s.default_legal_fee, s.default_vat_rate, list, s.export_folder_path,
                              s.cover_note_template, s.disclaimer_text, now));
    }
    return get_cs_settings(c);
}

Result<void> insert_cs_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::optional<std::string>& manifest_json) {
    // Each call adds a row under a fresh id, so a document exported twice is logged twice even
    // when the second file replaced the first.
    TB_TRY_VOID(c.execute("INSERT INTO cs_exports (id, matter_id, export_type, file_path, manifest_json, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, export_type, file_path, manifest_json, db::now_rfc3339()));
    return ok();
}

Result<CsVersion> insert_cs_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                    const std::string& snapshot_json) {
    const std::string id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO cs_versions (id, matter_id, label, snapshot_json, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          id, matter_id, label, snapshot_json, now));
    // Answered without reading the row back; `now` passes through the same conversion that
    // version_from_row applies, so it matches a later read.
    return CsVersion{id, matter_id, label, snapshot_json, db::stored_utc(now)};
}

Result<std::vector<CsVersion>> list_cs_versions(db::Connection& c, const std::string& matter_id) {
    return c.query_all<CsVersion>("SELECT id, matter_id, label, snapshot_json, created_at FROM cs_versions "
                                  "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
                                  version_from_row, matter_id);
}

// A soft-deleted version counts as not found, in step with the list, which leaves it out.
Result<CsVersion> get_cs_version(db::Connection& c, const std::string& version_id) {
    return db::read_found<CsVersion>(
        c, "Version", "SELECT id, matter_id, label, snapshot_json, created_at FROM cs_versions WHERE id = ?1 AND deleted_at IS NULL",
        [](const db::Row& r) -> Result<CsVersion> { return version_from_row(r); }, version_id);
}

}  // namespace tb::closing
