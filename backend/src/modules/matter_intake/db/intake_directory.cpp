/*
 * Maps the intake's settings, stored templates, client directory and export log between SQLite
 * rows and records. The row functions return plain records and pick columns by index, so each
 * depends on the exact order of its SELECT list. Client entries hold searchable columns beside a
 * JSON snapshot; the upsert fills both, and client_from_row joins them again for the search and
 * the lookup by id. Deleted clients stay in their table and are filtered out by deleted_at in each
 * client query.
 */
#include "modules/matter_intake/db/intake_directory.hpp"

#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::intake {

namespace {

// Gives the timestamp columns in this code one shared conversion from stored text.
json::UtcDateTime stamp(std::string_view text) { return utc_from_column(text); }

// A list that does not parse counts as empty, so the template it belongs to can still be offered.
// The text [] and a broken text such as [1, give the same answer.
std::vector<std::string> string_list_or_empty(const std::string& text) {
    auto r = json::from_text<std::vector<std::string>>(text);
    return r.ok() ? std::move(r).value() : std::vector<std::string>{};
}

// Both client queries use this list, and client_from_row relies on its positions: last_intake_at
// has to stay at index 7 and snapshot_json at index 8.
constexpr const char* kClientColumns =
    "id, display_name, email, phone, address, company_number, last_matter_id, last_intake_at, snapshot_json";

// Returns a record, not a Result, so a damaged snapshot has no way to be reported and has to be
// replaced here.
IntakeClientRecord client_from_row(const db::Row& r) {
    IntakeClientRecord rec;
    rec.id = r.text(0);
    rec.display_name = r.text(1);
    rec.email = r.opt_text(2);
    rec.phone = r.opt_text(3);
    rec.address = r.opt_text(4);
    rec.company_number = r.opt_text(5);
    rec.last_matter_id = r.opt_text(6);
    rec.last_intake_at = stamp(r.text(7));
    // The snapshot is the fuller source, and the columns read above are what the fallback block is
    // built from, so they have to be filled first.
    auto snap = parse_client_block(r.text(8));
    if (snap.ok()) {
        rec.snapshot = std::move(snap).value();
    } else {
        // A damaged snapshot still quick-fills from what the columns hold.
        rec.snapshot = ClientBlock{rec.id,    ClientType::individual, rec.display_name, rec.email,
                                   rec.phone, rec.address,           std::nullopt,     rec.company_number,
                                   std::nullopt, true};
    }
    // Copied after either branch, so the record and its snapshot agree on the type. With the
    // fallback block that type is individual.
    rec.client_type = rec.snapshot.client_type;
    return rec;
}

}  // namespace

// Reads the one row with the id 'default'; the save below writes to that same row.
Result<IntakeSettings> read_intake_settings(db::Connection& c) {
    return c.query_one<IntakeSettings>(
        "SELECT default_mode, engagement_letter_template, terms_of_business_template, client_info_sheet_template, "
        "file_opening_checklist_template, disclaimer_text, export_folder_path, updated_at FROM intake_settings "
        "WHERE id = 'default'",
        [](const db::Row& r) {
            // The values are matched to the members of IntakeSettings by position. Indexes 1 to 5
            // are all plain texts, so swapping two of them, or two such members of the struct,
            // would still compile and would put one template's text in another's place.
            return IntakeSettings{intake_mode_from_text(r.text(0)), r.text(1), r.text(2), r.text(3), r.text(4),
                                  r.text(5), r.opt_text(6), stamp(r.text(7))};
        });
}

// Replaces every setting at once, so a caller that wants to change one field has to pass the
// others with their current values. The row must already exist, because an UPDATE inserts nothing.
Result<IntakeSettings> save_intake_settings(db::Connection& c, const IntakeSettings& s) {
    TB_TRY_VOID(c.execute(
        "UPDATE intake_settings SET default_mode = ?1, engagement_letter_template = ?2, terms_of_business_template = ?3, "
        "client_info_sheet_template = ?4, file_opening_checklist_template = ?5, disclaimer_text = ?6, "
        "export_folder_path = ?7, updated_at = ?8, sync_version = sync_version + 1 WHERE id = 'default'",
        std::string(json::enum_name(s.default_mode)), s.engagement_letter_template, s.terms_of_business_template,
        s.client_info_sheet_template, s.file_opening_checklist_template, s.disclaimer_text, s.export_folder_path,
        db::now_rfc3339()));
    // The answer comes from the table, so it carries the new updated_at and whatever the reader
    // makes of the stored mode.
    return read_intake_settings(c);
}

Result<std::vector<IntakeTemplate>> list_intake_templates(db::Connection& c) {
    return c.query_all<IntakeTemplate>(
        "SELECT id, label, matter_type, primary_tool_id, default_tool_ids_json, mode_default, conditional_packs_json, "
        "sort_order FROM intake_templates ORDER BY sort_order",
        [](const db::Row& r) {
            // Built by position as well: the order of the arguments is both the SELECT order and
            // the member order of IntakeTemplate. An unknown matter type falls back to a
            // residential purchase instead of dropping the template.
            return IntakeTemplate{r.text(0),
                                  r.text(1),
                                  repo::matter_type_from_text(r.text(2)).value_or(MatterType::residential_purchase),
                                  r.text(3),
                                  string_list_or_empty(r.text(4)),
                                  intake_mode_from_text(r.text(5)),
                                  string_list_or_empty(r.text(6)),
                                  r.int32(7)};
        });
}

// Looks for a live entry of this profile with the same name in lower case. A match is refreshed in
// place and keeps its id; otherwise a new entry is added.
Result<void> upsert_intake_client(db::Connection& c, const std::string& profile_id, const ClientBlock& client,
                                  const std::string& matter_id) {
    // Taken once, so the value written is the same whichever branch runs; it is also what the
    // search sorts by.
    const std::string now = db::now_rfc3339();
    const std::string snapshot = write_client_block(client);
    auto found = c.query_opt<std::string>(
        "SELECT id FROM intake_clients WHERE profile_id = ?1 AND LOWER(display_name) = LOWER(?2) "
        "AND deleted_at IS NULL",
        [](const db::Row& r) { return r.text(0); }, profile_id, client.display_name);
    if (found.ok() && found.value()) {
        // Contact details are replaced, not merged: a field that is absent in the new block
        // becomes NULL in the row. The stored display name is not rewritten.
        TB_TRY_VOID(c.execute("UPDATE intake_clients SET email = ?1, phone = ?2, address = ?3, company_number = ?4, "
                              "snapshot_json = ?5, last_matter_id = ?6, last_intake_at = ?7, "
                              "sync_version = sync_version + 1 WHERE id = ?8",
                              client.email, client.phone, client.address, client.company_number, snapshot, matter_id,
                              now, *found.value()));
        return ok();
    }
    // The row id is new and separate from the client block. The type is stored by its enum name,
    // while reading takes it from the snapshot.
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
    // The query is lowered here and the columns in the SQL, so "MILL" becomes "%mill%" and finds
    // "Old Mill Ltd". An empty query gives "%%" and lists the profile's latest entries, up to the
    // limit of 20.
    const std::string pattern = "%" + text::lower_unicode(query) + "%";
    return c.query_all<IntakeClientRecord>(
        std::string("SELECT ") + kClientColumns +
            " FROM intake_clients WHERE profile_id = ?1 AND deleted_at IS NULL AND (LOWER(display_name) LIKE ?2 "
            "OR LOWER(COALESCE(email, '')) LIKE ?2 OR LOWER(COALESCE(phone, '')) LIKE ?2) "
            "ORDER BY last_intake_at DESC LIMIT 20",
        client_from_row, profile_id, pattern);
}

// Answers an empty optional, not an error, when no live entry of this profile has the id.
Result<std::optional<IntakeClientRecord>> find_intake_client(db::Connection& c, const std::string& profile_id,
                                                             const std::string& client_id) {
    return c.query_opt<IntakeClientRecord>(std::string("SELECT ") + kClientColumns +
                                               " FROM intake_clients WHERE profile_id = ?1 AND id = ?2 "
                                               "AND deleted_at IS NULL",
                                           client_from_row, profile_id, client_id);
}

// Adds one row per call under a fresh id and never touches earlier rows. The matter and the draft
// are both optional, so an export can be logged with either one alone.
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
