/*
 * Keeps the tool's document, bank details and export log in the database, on the connection the
 * caller passes. Loading and saving a document both read the matter first, so one that cannot be
 * read stops them before the document's table is touched, and both answer through the same
 * assembly step. A fill from the hub goes through the ordinary save and so gets fresh results too.
 * No transaction is opened here: statements that must stand or fall together need the caller's.
 */
#include "modules/stamp_duty/db/store.hpp"

#include <cctype>
#include <chrono>

#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/engine/hub_autofill.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "base/file_names.hpp"
#include "modules/stamp_duty/tool_id.hpp"
#include "services/tool_exports.hpp"

namespace tb::stamp_duty {

namespace {

constexpr const char* kTable = "sd_matter_data";

json::UtcDateTime utc_now() {
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

// Matter ids are our own UUIDs and are used unchanged; anything else that
// could lead out of the folder is made folder-safe.
std::string plain_id(const std::string& id) {
    // One character outside letters, digits, "-" and "_" sends the whole id through the renaming.
    // The cast matters because isalnum is undefined for a negative char.
    for (char ch : id)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')) return files::folder_safe_name(id);
    return id;
}

// The document of a matter already found.
Result<StampDutyDetail> assemble_sd_matter_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(StampDutyDetail d, repo::load_typed_document(c, kTable, matter_id, new_stamp_duty_detail,
                                                        repo::SetAsideRow::ignored));
    // The id asked for wins over whatever the stored text carries.
    d.matter_id = matter_id;
    // The page edits these lists by place and sends them back as read.
    db::renew_repeated_ids(d.parties);
    db::renew_repeated_ids(d.properties);
    db::renew_repeated_ids(d.scenarios);
    // Ids renewed here exist only in the answer; the stored row keeps the old ones until the
    // document is saved again.
    return d;
}

}  // namespace

Result<StampDutyDetail> load_sd_matter_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_sd_matter_data(c, matter_id);
}

Result<StampDutyDetail> save_sd_matter_data(db::Connection& c, StampDutyDetail d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    // Whoever writes the document (the page, a fill from the case hub on
    // opening, the intake, the sample), it is stored with the results its
    // inputs give, the figures the workspace shows; a few bands' arithmetic.
    recalculate_scenarios(d);
    // Set before the document is turned into text, so the stored text carries the new time.
    d.updated_at = utc_now();
    TB_TRY_VOID(repo::save_matter_document(c, kTable, d.matter_id, json::to_text(d), repo::SyncStatusOnSave::kept,
                                           repo::SetAsideRow::ignored));
    // Read back instead of answering d, so the caller holds the same ids and values that a later
    // load starts from.
    return assemble_sd_matter_data(c, d.matter_id);
}

// Answers how many facts were filled. With 0 nothing is written and updated_at stays as it was.
// The save gets a copy, and d takes the stored form only once that has succeeded; after a failed
// save it still holds the filled values.
Result<int> fill_sd_from_hub(db::Connection& c, const matter::Matter& m, StampDutyDetail& d) {
    const int touched = apply_hub_to_stamp_duty(d, m);
    if (touched == 0) return 0;
    TB_TRY(StampDutyDetail stored, save_sd_matter_data(c, d));
    d = std::move(stored);
    return touched;
}

// For callers that hold only the id; with the matter already at hand, fill_sd_from_hub spares this
// read.
Result<int> autofill_stamp_duty_detail(db::Connection& c, const std::string& matter_id, StampDutyDetail& d) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    return fill_sd_from_hub(c, m, d);
}

Result<StampDutySettings> get_sd_bank_details(db::Connection& c) {
    TB_TRY(auto row, c.query_opt<StampDutySettings>(
                         "SELECT bank_name, account_name, iban, bic, payment_reference_template, updated_at "
                         "FROM sd_settings WHERE id = 'default'",
                         [](const db::Row& r) {
                             return StampDutySettings{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4),
                                                      db::stored_utc(r.text(5))};
                         }));
    // A missing row is no error: the defaults are answered and not stored.
    if (!row) return default_sd_settings();
    return std::move(*row);
}

// Writes the one row 'default', whichever state the table is in. The time in s is ignored: the
// stamp is taken here.
Result<StampDutySettings> save_sd_bank_details(db::Connection& c, const StampDutySettings& s) {
    const std::string now = db::now_rfc3339();
    // The count picks between insert and update, so the two steps belong in one transaction, as
    // the settings command runs them.
    TB_TRY(std::int64_t rows, c.scalar_int("SELECT COUNT(*) FROM sd_settings WHERE id = 'default'"));
    if (rows < 1) {
        TB_TRY_VOID(c.execute("INSERT INTO sd_settings (id, bank_name, account_name, iban, bic, "
                              "payment_reference_template, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6)",
                              s.bank_name, s.account_name, s.iban, s.bic, s.payment_reference_template, now));
    } else {
        // Only a change to an existing row raises sync_version; the insert leaves that column to
        // the table.
        TB_TRY_VOID(c.execute("UPDATE sd_settings SET bank_name = ?1, account_name = ?2, iban = ?3, bic = ?4, "
                              "payment_reference_template = ?5, updated_at = ?6, sync_version = sync_version + 1 "
                              "WHERE id = 'default'",
                              s.bank_name, s.account_name, s.iban, s.bic, s.payment_reference_template, now));
    }
    return get_sd_bank_details(c);
}

// Adds a row on each call and replaces none, so two exports to the same path leave two entries in
// the log.
Result<void> record_sd_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json) {
    TB_TRY_VOID(c.execute("INSERT INTO sd_exports (id, matter_id, export_type, file_path, manifest_json, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, export_type, file_path, manifest_json, db::now_rfc3339()));
    return ok();
}

// Only the id is made folder-safe here; the title is handed on as it stands. A refused folder is
// reported with its path and the system's error.
Result<std::filesystem::path> sd_export_folder(const std::filesystem::path& data_dir, const std::string& export_folder,
                                               const std::string& matter_id, const std::string& title) {
    return docgen::tool_exports_dir(data_dir, export_folder, plain_id(matter_id), title, kToolId,
                                    exports::FolderRefusal::path_and_os_error);
}

}  // namespace tb::stamp_duty
