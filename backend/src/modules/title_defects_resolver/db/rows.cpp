// Settings, audit log, checklist items, defects, resolutions and the library.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/record_ids.hpp"
#include "services/defect_register/audit.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"

namespace tb::title {

namespace {

const defect_register::Tables kTables{"tdr"};

}  // namespace

// ---- settings and audit log

TdrSettings default_tdr_settings() {
    TdrSettings s;
    s.disclaimer_text =
        "This tool assists with title investigation and defect resolution only. All outputs must be reviewed by a "
        "qualified solicitor. Generated content does not constitute legal advice.";
    s.permissions_json = "{}";
    s.updated_at = db::stored_utc(db::now_rfc3339());
    return s;
}

Result<TdrSettings> get_tdr_settings(db::Connection& c) {
    TB_TRY(auto row, defect_register::read_settings<TdrSettings>(c, kTables));
    return row ? std::move(*row) : default_tdr_settings();
}

Result<TdrSettings> save_tdr_settings(db::Connection& c, const TdrSettings& s) {
    TB_TRY_VOID(defect_register::write_settings(c, kTables, s));
    return get_tdr_settings(c);
}

Result<std::vector<TdrAuditEntry>> list_tdr_audit_log(db::Connection& c, const std::optional<std::string>& matter_id) {
    auto read = [](const db::Row& r) { return defect_register::read_audit_entry<TdrAuditEntry>(r); };
    const std::string base =
        "SELECT id, matter_id, generated_document_id, defect_id, template_id, action, actor_profile_id, "
        "details_json, created_at FROM tdr_audit_log";
    if (matter_id)
        return db::read_rows<TdrAuditEntry>(c, base + " WHERE matter_id = ?1 ORDER BY created_at DESC LIMIT 500", read,
                                            *matter_id);
    return db::read_rows<TdrAuditEntry>(c, base + " ORDER BY created_at DESC LIMIT 500", read);
}

// ---- checklist items

Result<std::vector<InvestigationItem>> list_tdr_investigation_items(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_items<InvestigationItem>(c, kTables, matter_id);
}

Result<InvestigationItem> upsert_tdr_investigation_item(db::Connection& c, const InvestigationItem& item) {
    return defect_register::upsert_item(c, kTables, item);
}

// ---- defects

Result<TitleDefect> get_tdr_defect(db::Connection& c, const std::string& id) {
    return defect_register::get_defect<TitleDefect>(c, kTables, id);
}

Result<std::vector<TitleDefect>> list_tdr_defects(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_defects<TitleDefect>(c, kTables, matter_id);
}

namespace {

// `set_up_matter`: the matter's first-touch set-up runs first (a caller that
// has just done it passes false).
Result<TitleDefect> save_defect_row(db::Connection& c, TitleDefect d, bool set_up_matter) {
    TB_TRY(const std::string id, db::id_for_save(d.id));
    TB_TRY_VOID(defect_register::refuse_other_matter(c, kTables, "defects", "Defect", id, d.matter_id));
    if (set_up_matter) TB_TRY_VOID(ensure_tdr_meta(c, d.matter_id));
    if (!d.rot_item_key) d.rot_item_key = rot_item_key_for_defect_key(d.defect_key);
    d.id = id;
    TB_TRY_VOID(defect_register::write_defect(c, kTables, d));
    TB_TRY(TitleDefect stored, get_tdr_defect(c, id));
    if (is_open(stored.status)) {
        // Raising the requisition is a courtesy to the other tool: its failure
        // never costs the user the defect they saved. It runs in a savepoint
        // so a half-done link leaves nothing behind.
        auto linked = db::in_transaction(c, [&](db::Connection& conn) -> Result<std::optional<std::string>> {
            return link_tdr_defect_to_rot(conn, stored);
        });
        (void)linked;
    }
    // The link writes only the other tool's checklist: the defect is as read.
    return stored;
}

}  // namespace

Result<TitleDefect> upsert_tdr_defect(db::Connection& c, TitleDefect d) { return save_defect_row(c, std::move(d), true); }

Result<TitleDefect> store_tdr_defect(db::Connection& c, TitleDefect d) { return save_defect_row(c, std::move(d), false); }

Result<void> delete_tdr_defect(db::Connection& c, const std::string& id) {
    return defect_register::delete_defect(c, kTables, id);
}

Result<std::optional<std::string>> live_defect_matter(db::Connection& c, const std::string& defect_id) {
    return defect_register::live_defect_matter(c, kTables, defect_id);
}

Result<std::string> resolution_matter(db::Connection& c, const std::string& resolution_id) {
    return defect_register::resolution_matter(c, kTables, resolution_id);
}

Result<std::vector<DefectEvent>> list_tdr_defect_events(db::Connection& c, const std::string& defect_id) {
    return defect_register::list_defect_events<DefectEvent>(c, kTables, defect_id);
}

// ---- resolutions and library

Result<std::vector<Resolution>> list_tdr_resolutions(db::Connection& c, const std::string& defect_id) {
    return defect_register::list_resolutions<Resolution>(c, kTables, defect_id);
}

Result<Resolution> upsert_tdr_resolution(db::Connection& c, const Resolution& r) {
    return defect_register::upsert_resolution(c, kTables, r);
}

Result<std::vector<CommonLibraryEntry>> list_tdr_common_library(db::Connection& c) {
    return defect_register::list_library<CommonLibraryEntry>(c, kTables);
}

Result<ResolutionPack> get_tdr_resolution_pack(db::Connection& c, const std::string& defect_id) {
    ResolutionPack pack;
    TB_TRY(pack.defect, get_tdr_defect(c, defect_id));
    TB_TRY(auto library, list_tdr_common_library(c));
    pack.suggested_library_entries = suggested_library_entries(library, pack.defect);
    TB_TRY(pack.resolutions, list_tdr_resolutions(c, defect_id));
    return pack;
}

}  // namespace tb::title
