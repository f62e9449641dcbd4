#include "modules/inheritance_tax/db/store.hpp"

#include <cctype>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "db/stored_flag.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "modules/inheritance_tax/engine/fill.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/tool_exports.hpp"
#include "services/published/row_checks.hpp"

namespace tb::inheritance {

namespace {

constexpr const char* kGiftColumns =
    "id, profile_id, donor_name, donor_id_hint, beneficiary_name, beneficiary_id_hint, gift_date, value, "
    "small_gift_exemption_applied, source_matter_id, notes, created_at, updated_at";

// A row written by other means with a NULL where a text is required fails
// the list in words rather than listing an empty name or date.
Result<GiftRegisterEntry> gift_row(const db::Row& r) {
    GiftRegisterEntry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.profile_id, db::col_text(r, 1));
    TB_TRY(e.donor_name, db::col_text(r, 2));
    TB_TRY(e.donor_id_hint, db::col_opt_text(r, 3));
    TB_TRY(e.beneficiary_name, db::col_text(r, 4));
    TB_TRY(e.beneficiary_id_hint, db::col_opt_text(r, 5));
    TB_TRY(e.gift_date, db::col_text(r, 6));
    const int value_type = sqlite3_column_type(r.raw(), 7);
    if (value_type != SQLITE_FLOAT && value_type != SQLITE_INTEGER) return db::column_type_mismatch(r, 7);
    e.value = r.real(7);
    // Text left here by a hand edit, an import or an older build reads by its
    // spelling or as the column's default (no exemption), rather than closing
    // the profile's whole register; the next save writes it as a number.
    TB_TRY(e.small_gift_exemption_applied, db::col_flag_or(r, 8, false));
    TB_TRY(e.source_matter_id, db::col_opt_text(r, 9));
    TB_TRY(e.notes, db::col_opt_text(r, 10));
    TB_TRY(e.created_at, db::col_text(r, 11));
    TB_TRY(e.updated_at, db::col_text(r, 12));
    return e;
}

std::string plain_id(const std::string& id) {
    for (char ch : id)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')) return files::folder_safe_name(id);
    return id;
}

// The page finds beneficiaries, assets, gifts and scenarios by their ids,
// and assets and gifts name a beneficiary: a stored repeat reads under an id
// of its own, the first keeping the links, so the page's save goes through
// and its edit changes the entry it shows.
void renew_repeated_estate_ids(InheritanceTaxDetail& d) {
    db::renew_repeated_ids(d.beneficiaries);
    db::renew_repeated_ids(d.assets);
    db::renew_repeated_ids(d.lifetime_gifts);
    db::renew_repeated_ids(d.scenarios);
}

// The document of a matter already found.
Result<InheritanceTaxDetail> assemble_it_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(InheritanceTaxDetail d, kStore.load(c, matter_id));
    d.matter_id = matter_id;
    renew_repeated_estate_ids(d);
    return d;
}

}  // namespace

Result<InheritanceTaxDetail> load_it_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_it_detail(c, matter_id);
}

void read_estate_row(nlohmann::json& row) {
    published::read_stored_json<InheritanceTaxDetail>(row, "data_json", renew_repeated_estate_ids);
}

Result<bool> it_detail_stored(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, repo::load_matter_document(c, kStore.table, matter_id));
    return text.has_value();
}

Result<InheritanceTaxDetail> save_it_detail(db::Connection& c, const InheritanceTaxDetail& d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    const std::string text = json::to_text(d);
    // A save is a local change: a row a sync run marked otherwise is the
    // machine's own again until the next run sends it.
    TB_TRY_VOID(repo::save_matter_document(c, kStore.table, d.matter_id, text, repo::SyncStatusOnSave::local));
    TB_TRY_VOID(repo::store_tool_text(c, d.matter_id, kToolId, text));
    return assemble_it_detail(c, d.matter_id);
}

Result<InheritanceTaxSettings> read_it_settings(db::Connection& c) {
    // Only the mode and the time have fallbacks; a column holding no text
    // at all (a blob written by other means) fails the read in the database's
    // words rather than being taken as whatever its bytes spell.
    TB_TRY(auto row, db::read_optional<InheritanceTaxSettings>(
                         c,
                         "SELECT default_mode, disclaimer_text, executor_disclaimer_text, export_folder_path, "
                         "payment_reference_template, updated_at FROM it_settings WHERE id = 'default'",
                         [](const db::Row& r) -> Result<InheritanceTaxSettings> {
                             InheritanceTaxSettings s;
                             TB_TRY(std::string mode, db::col_text(r, 0));
                             s.default_mode = mode == "full" ? EstateMode::full : EstateMode::quick;
                             TB_TRY(s.disclaimer_text, db::col_text(r, 1));
                             TB_TRY(s.executor_disclaimer_text, db::col_text(r, 2));
                             TB_TRY(s.export_folder_path, db::col_opt_text(r, 3));
                             TB_TRY(s.payment_reference_template, db::col_text(r, 4));
                             TB_TRY(std::string updated, db::col_text(r, 5));
                             s.updated_at = db::stored_utc(updated);
                             return s;
                         }));
    if (!row) return default_it_settings();
    return std::move(*row);
}

Result<InheritanceTaxSettings> write_it_settings(db::Connection& c, const InheritanceTaxSettings& s) {
    const std::string now = db::now_rfc3339();
    const std::string mode(json::enum_name(s.default_mode));
    TB_TRY_VOID(c.execute(
        "INSERT INTO it_settings (id, default_mode, disclaimer_text, executor_disclaimer_text, export_folder_path, "
        "payment_reference_template, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT(id) DO UPDATE SET default_mode = excluded.default_mode, disclaimer_text = excluded.disclaimer_text, "
        "executor_disclaimer_text = excluded.executor_disclaimer_text, export_folder_path = excluded.export_folder_path, "
        "payment_reference_template = excluded.payment_reference_template, updated_at = excluded.updated_at, "
        "sync_version = sync_version + 1",
        mode, s.disclaimer_text, s.executor_disclaimer_text, s.export_folder_path, s.payment_reference_template, now));
    return read_it_settings(c);
}

Result<InheritanceTaxVersion> insert_it_version(db::Connection& c, const std::string& matter_id,
                                                const std::string& label) {
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, matter_id));
    InheritanceTaxVersion v{db::new_uuid_v4(), matter_id, label, json::to_text(d), db::now_rfc3339()};
    TB_TRY_VOID(c.execute(
        "INSERT INTO it_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)", v.id,
        v.matter_id, v.label, v.snapshot_json, v.created_at));
    return v;
}

Result<std::vector<InheritanceTaxVersion>> list_it_versions(db::Connection& c, const std::string& matter_id) {
    // Five texts a row: one that holds something else fails the whole list.
    return db::read_rows<InheritanceTaxVersion>(
        c,
        "SELECT id, matter_id, label, snapshot_json, created_at FROM it_versions "
        "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
        db::read_record<InheritanceTaxVersion, std::string, std::string, std::string, std::string, std::string>,
        matter_id);
}

Result<InheritanceTaxDetail> restore_it_version(db::Connection& c, const std::string& version_id) {
    using Snapshot = std::pair<std::string, std::string>;
    // A version taken off the list is gone to the user: restoring it is
    // "not found", as for an id that never was.
    TB_TRY(Snapshot row, db::read_found<Snapshot>(
                             c, "Version",
                             "SELECT matter_id, snapshot_json FROM it_versions WHERE id = ?1 AND deleted_at IS NULL",
                             db::read_record<Snapshot, std::string, std::string>, version_id));
    TB_TRY(InheritanceTaxDetail d, json::from_text<InheritanceTaxDetail>(row.second));
    d.matter_id = row.first;
    // A snapshot taken before the reads renewed repeats can hold one id twice:
    // it is stored as it reads, or a matter handed on before the next page
    // save would carry a row the other installation refuses.
    renew_repeated_estate_ids(d);
    return save_it_detail(c, d);
}

Result<void> log_it_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                           const std::string& file_path, const std::optional<std::string>& manifest_json) {
    TB_TRY_VOID(c.execute("INSERT INTO it_exports (id, matter_id, export_type, file_path, manifest_json, created_at) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                     db::new_uuid_v4(), matter_id, export_type, file_path, manifest_json, db::now_rfc3339()));
    return ok();
}

Result<std::filesystem::path> make_it_export_folder(const std::filesystem::path& data_dir,
                                                    const std::string& exports_folder, const std::string& matter_id,
                                                    const std::string& title) {
    return docgen::tool_exports_dir(data_dir, exports_folder, plain_id(matter_id), title, kToolId,
                                    exports::FolderRefusal::path_and_os_error);
}

Result<std::vector<GiftRegisterEntry>> list_gifts(db::Connection& c, const std::string& profile_id) {
    return db::read_rows<GiftRegisterEntry>(
        c, std::string("SELECT ") + kGiftColumns + " FROM it_gifts_register WHERE profile_id = ?1 ORDER BY gift_date DESC",
        gift_row, profile_id);
}

Result<void> upsert_gift(db::Connection& c, const GiftRegisterEntry& e) {
    const std::string now = db::now_rfc3339();
    TB_TRY(auto owner, c.query_opt<std::string>("SELECT profile_id FROM it_gifts_register WHERE id = ?1",
                                                [](const db::Row& r) { return r.text(0); }, e.id));
    if (owner && *owner != e.profile_id) return AppError::validation("Gift belongs to another profile");
    const int flag = e.small_gift_exemption_applied ? 1 : 0;
    if (owner) {
        TB_TRY_VOID(c.execute("UPDATE it_gifts_register SET donor_name = ?2, donor_id_hint = ?3, beneficiary_name = ?4, "
                         "beneficiary_id_hint = ?5, gift_date = ?6, value = ?7, small_gift_exemption_applied = ?8, "
                         "source_matter_id = ?9, notes = ?10, updated_at = ?11, sync_version = sync_version + 1 "
                         "WHERE id = ?1",
                         e.id, e.donor_name, e.donor_id_hint, e.beneficiary_name, e.beneficiary_id_hint, e.gift_date,
                         e.value, flag, e.source_matter_id, e.notes, now));
        return ok();
    }
    TB_TRY_VOID(c.execute(std::string("INSERT INTO it_gifts_register (") + kGiftColumns +
                         ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?12)",
                     e.id, e.profile_id, e.donor_name, e.donor_id_hint, e.beneficiary_name, e.beneficiary_id_hint,
                     e.gift_date, e.value, flag, e.source_matter_id, e.notes, now));
    return ok();
}

Result<void> delete_gift(db::Connection& c, const std::string& profile_id, const std::string& gift_id) {
    TB_TRY_VOID(c.execute("DELETE FROM it_gifts_register WHERE id = ?1 AND profile_id = ?2", gift_id, profile_id));
    return ok();
}

Result<InheritanceTaxDetail> load_it_sample_data(db::Connection& c, const std::string& matter_id, BegunEstate begun,
                                                 SyncEventSink& sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, matter_id));
    if (begun == BegunEstate::keep) {
        if (has_estate_entries(d)) return d;
    } else {
        TB_TRY(bool stored, it_detail_stored(c, matter_id));
        if (stored && has_estate_entries(d)) TB_TRY_VOID(insert_it_version(c, matter_id, "Before sample data"));
    }
    fill_sample_estate(d, m);
    calculate_estate(d);
    TB_TRY(InheritanceTaxDetail saved, save_it_detail(c, d));
    TB_TRY_VOID(record_tool_document_change(c, matter_id, kToolId, json::to_text(saved), sink));
    return saved;
}

}  // namespace tb::inheritance
