/*
 * Turns rows of the settings, template, client and export tables into records and back, over a
 * connection the caller supplies. Readers pair a fixed SELECT list with a function that picks
 * columns by position, so the two have to change together. A client entry keeps plain columns for
 * matching and searching beside a JSON snapshot of the whole client block; the upsert writes both,
 * and search and lookup rebuild the record from both. Database and column errors travel up as
 * failed results, while damaged JSON lists and snapshots fall back to usable values.
 */
#include "modules/matter_intake/db/directory.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::intake {

namespace {

// Text that is not a JSON array of strings gives an empty list instead of an error, so one bad
// column does not fail the whole template list. For example, ["a","b"] gives two entries and
// {"a":1} gives none.
std::vector<std::string> string_list_or_empty(const std::string& text) {
    auto r = json::from_text<std::vector<std::string>>(text);
    return r.ok() ? std::move(r).value() : std::vector<std::string>{};
}

// The order is a contract with client_from_row, which reads id at index 0 through snapshot_json at
// index 8. A column inserted in the middle shifts every index after it.
constexpr const char* kClientColumns =
    "id, display_name, email, phone, address, company_number, last_matter_id, last_intake_at, snapshot_json";

// Shared by the search and the lookup by id. A column that cannot be read fails the row, but a
// snapshot that cannot be parsed does not.
Result<IntakeClientRecord> client_from_row(const db::Row& r) {
    IntakeClientRecord rec;
    TB_TRY(rec.id, db::col_text(r, 0));
    TB_TRY(rec.display_name, db::col_text(r, 1));
    TB_TRY(rec.email, db::col_opt_text(r, 2));
    TB_TRY(rec.phone, db::col_opt_text(r, 3));
    TB_TRY(rec.address, db::col_opt_text(r, 4));
    TB_TRY(rec.company_number, db::col_opt_text(r, 5));
    TB_TRY(rec.last_matter_id, db::col_opt_text(r, 6));
    TB_TRY(std::string_view last_intake_at, db::col_text_view(r, 7));
    rec.last_intake_at = db::stored_utc(last_intake_at);
    TB_TRY(std::string_view snapshot, db::col_text_view(r, 8));
    // The result is tested by hand instead of through TB_TRY, because a parse failure here has a
    // fallback and must not end the read.
    auto snap = parse_client_block(snapshot);
    if (snap.ok()) {
        rec.snapshot = std::move(snap).value();
    } else {
        // A damaged snapshot still quick-fills from what the columns hold.
        rec.snapshot = ClientBlock{rec.id,    ClientType::individual, rec.display_name, rec.email,
                                   rec.phone, rec.address,           std::nullopt,     rec.company_number,
                                   std::nullopt, true};
    }
    // The type is taken from the snapshot because kClientColumns does not select the client_type
    // column. An entry rebuilt from its columns therefore reads as an individual, even if it was
    // stored as another type.
    rec.client_type = rec.snapshot.client_type;
    return rec;
}

}  // namespace

// The settings are a single row with the id 'default', which seed_intake_defaults inserts when the
// table is empty.
Result<IntakeSettings> read_intake_settings(db::Connection& c) {
    return db::read_one<IntakeSettings>(c, 
        "SELECT default_mode, engagement_letter_template, terms_of_business_template, client_info_sheet_template, "
        "file_opening_checklist_template, disclaimer_text, export_folder_path, updated_at FROM intake_settings "
        "WHERE id = 'default'",
        [](const db::Row& r) -> Result<IntakeSettings> {
            IntakeSettings s;
            TB_TRY(std::string_view mode, db::col_text_view(r, 0));
            s.default_mode = intake_mode_from_text(mode);
            TB_TRY(s.engagement_letter_template, db::col_text(r, 1));
            TB_TRY(s.terms_of_business_template, db::col_text(r, 2));
            TB_TRY(s.client_info_sheet_template, db::col_text(r, 3));
            TB_TRY(s.file_opening_checklist_template, db::col_text(r, 4));
            TB_TRY(s.disclaimer_text, db::col_text(r, 5));
            // The export folder is the one setting here that may be NULL, and it is seeded that
            // way; the other texts are read as required columns.
            TB_TRY(s.export_folder_path, db::col_opt_text(r, 6));
            TB_TRY(std::string_view updated_at, db::col_text_view(r, 7));
            s.updated_at = db::stored_utc(updated_at);
            return s;
        });
}

// This only updates; it never creates the row. The updated_at inside the given settings is
// ignored, and sync_version is raised in the SQL itself, so no earlier read of the counter is
// needed.
Result<IntakeSettings> save_intake_settings(db::Connection& c, const IntakeSettings& s) {
    TB_TRY_VOID(c.execute(
        "UPDATE intake_settings SET default_mode = ?1, engagement_letter_template = ?2, terms_of_business_template = ?3, "
        "client_info_sheet_template = ?4, file_opening_checklist_template = ?5, disclaimer_text = ?6, "
        "export_folder_path = ?7, updated_at = ?8, sync_version = sync_version + 1 WHERE id = 'default'",
        std::string(json::enum_name(s.default_mode)), s.engagement_letter_template, s.terms_of_business_template,
        s.client_info_sheet_template, s.file_opening_checklist_template, s.disclaimer_text, s.export_folder_path,
        db::now_rfc3339()));
    // Reading back gives the caller the time just stored instead of the one it passed in.
    return read_intake_settings(c);
}

Result<std::vector<IntakeTemplate>> list_intake_templates(db::Connection& c) {
    return db::read_rows<IntakeTemplate>(c, 
        "SELECT id, label, matter_type, primary_tool_id, default_tool_ids_json, mode_default, conditional_packs_json, "
        "sort_order FROM intake_templates ORDER BY sort_order",
        [](const db::Row& r) -> Result<IntakeTemplate> {
            IntakeTemplate t;
            TB_TRY(t.id, db::col_text(r, 0));
            TB_TRY(t.label, db::col_text(r, 1));
            TB_TRY(std::string_view type, db::col_text_view(r, 2));
            // A matter type that is not recognised reads as a residential purchase, so the
            // template stays in the list.
            t.matter_type = repo::matter_type_from_text(type).value_or(MatterType::residential_purchase);
            TB_TRY(t.primary_tool_id, db::col_text(r, 3));
            TB_TRY(std::string_view tools, db::col_text_view(r, 4));
            t.default_tool_ids = string_list_or_empty(std::string(tools));
            TB_TRY(std::string_view mode, db::col_text_view(r, 5));
            t.mode_default = intake_mode_from_text(mode);
            TB_TRY(std::string_view packs, db::col_text_view(r, 6));
            t.conditional_packs = string_list_or_empty(std::string(packs));
            TB_TRY(t.sort_order, db::col_nearest_int32(r, 7));
            return t;
        });
}

// Entries are matched by folded display name within one profile, so the same name under two
// profiles gives two entries. Deleted entries do not match: a client whose entry was deleted gets
// a new row and the old one stays deleted.
Result<void> upsert_intake_client(db::Connection& c, const std::string& profile_id, const ClientBlock& client,
                                  const std::string& matter_id) {
    const std::string now = db::now_rfc3339();
    const std::string snapshot = write_client_block(client);
    // A lookup that fails is answered as such: taking it for "not there"
    // would remember the client a second time.
    TB_TRY(const std::optional<std::string> found,
           db::read_optional<std::string>(
               c,
               "SELECT id FROM intake_clients WHERE profile_id = ?1 AND tb_fold(display_name) = tb_fold(?2) "
               "AND deleted_at IS NULL",
               [](const db::Row& r) { return db::col_text(r, 0); }, profile_id, client.display_name));
    if (found) {
        // The optional fields are written as they stand, so a client without an e-mail clears the
        // one stored before. The display_name column is left alone: if "Old Mill Ltd" is stored
        // and "OLD MILL LTD" arrives, the column keeps the first spelling while the snapshot takes
        // the new block.
        TB_TRY_VOID(c.execute("UPDATE intake_clients SET email = ?1, phone = ?2, address = ?3, company_number = ?4, "
                              "snapshot_json = ?5, last_matter_id = ?6, last_intake_at = ?7, "
                              "sync_version = sync_version + 1 WHERE id = ?8",
                              client.email, client.phone, client.address, client.company_number, snapshot, matter_id,
                              now, *found));
        return ok();
    }
    // The entry gets an id of its own, not the id of the client block; this is the id
    // find_intake_client looks for.
    TB_TRY_VOID(c.execute("INSERT INTO intake_clients (id, profile_id, display_name, client_type, email, phone, "
                          "address, company_number, snapshot_json, last_matter_id, last_intake_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                          db::new_uuid_v4(), profile_id, client.display_name,
                          std::string(json::enum_name(client.client_type)), client.email, client.phone,
                          client.address, client.company_number, snapshot, matter_id, now));
    return ok();
}

Result<std::vector<IntakeClientRecord>> search_intake_clients(db::Connection& c, const std::string& profile_id,
                                                              const std::string& query) {
    // "mill" becomes "%mill%", which matches anywhere in the text. An empty query becomes "%%",
    // which matches any name, so the search then lists the 20 latest entries. The folding is done
    // in the SQL on both sides, so the pattern is passed as typed.
    const std::string pattern = "%" + query + "%";
    return db::read_rows<IntakeClientRecord>(c, 
        std::string("SELECT ") + kClientColumns +
            " FROM intake_clients WHERE profile_id = ?1 AND deleted_at IS NULL AND (tb_fold(display_name) LIKE tb_fold(?2) "
            "OR tb_fold(COALESCE(email, '')) LIKE tb_fold(?2) OR tb_fold(COALESCE(phone, '')) LIKE tb_fold(?2)) "
            "ORDER BY last_intake_at DESC LIMIT 20",
        client_from_row, profile_id, pattern);
}

// The profile is part of the condition, so an id that belongs to another profile answers empty,
// just like an unknown or deleted one.
Result<std::optional<IntakeClientRecord>> find_intake_client(db::Connection& c, const std::string& profile_id,
                                                             const std::string& client_id) {
    return db::read_optional<IntakeClientRecord>(c, std::string("SELECT ") + kClientColumns +
                                               " FROM intake_clients WHERE profile_id = ?1 AND id = ?2 "
                                               "AND deleted_at IS NULL",
                                           client_from_row, profile_id, client_id);
}

// Each call adds a row, so exporting the same file twice is logged twice. An absent matter, draft
// or manifest is stored as NULL.
Result<void> log_intake_export(db::Connection& c, const std::optional<std::string>& matter_id,
                               const std::optional<std::string>& draft_id, const std::string& export_type,
                               const std::string& file_path, const std::optional<std::string>& manifest_json) {
    TB_TRY_VOID(c.execute("INSERT INTO intake_exports (id, matter_id, draft_id, export_type, file_path, manifest_json, "
                          "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                          db::new_uuid_v4(), matter_id, draft_id, export_type, file_path, manifest_json,
                          db::now_rfc3339()));
    return ok();
}

}  // namespace tb::intake
