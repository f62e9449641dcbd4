// Settings, audit log, checklist items, defects, resolutions and the library.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"

namespace tb::title {

namespace {

template <class T>
T parse_or_empty(const std::string& text) {
    auto r = json::from_text<T>(text);
    return r.ok() ? std::move(r).value() : T{};
}

// An id stored for another matter is never overwritten by a caller who names
// it for this one.
Result<void> refuse_other_matter(db::Connection& c, const std::string& table, const std::string& what,
                                 const std::string& id, const std::string& matter_id) {
    TB_TRY(auto owner, db::read_single_opt(c, "SELECT matter_id FROM " + table + " WHERE id = ?1", db::col_text, id));
    if (owner && *owner != matter_id) return AppError::validation(what + " " + id + " belongs to another matter");
    return {};
}

Result<TdrSettings> read_settings_row(const db::Row& r) {
    TdrSettings s;
    TB_TRY(std::string mode, db::col_text(r, 0));
    s.default_mode = mode == "full" ? TdrMode::full : TdrMode::quick;
    TB_TRY(std::int64_t attach, db::col_int64(r, 1));
    TB_TRY(std::int64_t detect, db::col_int64(r, 2));
    TB_TRY(std::int64_t restrict_archive, db::col_int64(r, 3));
    s.auto_attach_to_new_matters = attach != 0;
    s.auto_detect_enabled = detect != 0;
    s.restrict_archive_by_profile = restrict_archive != 0;
    TB_TRY(s.default_exports_path, db::col_opt_text(r, 4));
    TB_TRY(s.disclaimer_text, db::col_text(r, 5));
    TB_TRY(s.permissions_json, db::col_text(r, 6));
    TB_TRY(std::string updated, db::col_text(r, 7));
    s.updated_at = db::stored_utc(updated);
    return s;
}

Result<InvestigationItem> read_item_row(const db::Row& r) {
    InvestigationItem i;
    TB_TRY(i.id, db::col_text(r, 0));
    TB_TRY(i.matter_id, db::col_text(r, 1));
    TB_TRY(i.item_key, db::col_text(r, 2));
    TB_TRY(i.section, db::col_text(r, 3));
    TB_TRY(i.title, db::col_text(r, 4));
    TB_TRY(std::string status, db::col_text(r, 5));
    i.status = stored_enum(status, InvestigationItemStatus::pending);
    TB_TRY(std::string risk, db::col_text(r, 6));
    i.risk_level = stored_enum(risk, DefectRiskLevel::medium);
    TB_TRY(i.notes, db::col_opt_text(r, 7));
    TB_TRY(std::string linked, db::col_text(r, 8));
    i.linked_defect_ids = parse_or_empty<std::vector<std::string>>(linked);
    TB_TRY(i.sort_order, db::col_int32(r, 9));
    TB_TRY(std::string created, db::col_text(r, 10));
    TB_TRY(std::string updated, db::col_text(r, 11));
    i.created_at = db::stored_utc(created);
    i.updated_at = db::stored_utc(updated);
    return i;
}

constexpr const char* kDefectColumns =
    "id, matter_id, defect_key, title, description, risk_level, status, source, investigation_item_key, "
    "sdd_finding_id, rot_item_key, links_json, notes, sort_order, created_at, updated_at";

Result<TitleDefect> read_defect_row(const db::Row& r) {
    TitleDefect d;
    TB_TRY(d.id, db::col_text(r, 0));
    TB_TRY(d.matter_id, db::col_text(r, 1));
    TB_TRY(d.defect_key, db::col_text(r, 2));
    TB_TRY(d.title, db::col_text(r, 3));
    TB_TRY(d.description, db::col_text(r, 4));
    TB_TRY(std::string risk, db::col_text(r, 5));
    d.risk_level = stored_enum(risk, DefectRiskLevel::medium);
    TB_TRY(std::string status, db::col_text(r, 6));
    d.status = stored_enum(status, DefectStatus::open);
    TB_TRY(std::string source, db::col_text(r, 7));
    d.source = stored_enum(source, DefectSource::manual);
    TB_TRY(d.investigation_item_key, db::col_opt_text(r, 8));
    TB_TRY(d.sdd_finding_id, db::col_opt_text(r, 9));
    TB_TRY(d.rot_item_key, db::col_opt_text(r, 10));
    TB_TRY(std::string links, db::col_text(r, 11));
    d.links = parse_or_empty<std::map<std::string, std::string>>(links);
    TB_TRY(d.notes, db::col_opt_text(r, 12));
    TB_TRY(d.sort_order, db::col_int32(r, 13));
    TB_TRY(std::string created, db::col_text(r, 14));
    TB_TRY(std::string updated, db::col_text(r, 15));
    d.created_at = db::stored_utc(created);
    d.updated_at = db::stored_utc(updated);
    return d;
}

Result<Resolution> read_resolution_row(const db::Row& r) {
    Resolution x;
    TB_TRY(x.id, db::col_text(r, 0));
    TB_TRY(x.defect_id, db::col_text(r, 1));
    TB_TRY(x.matter_id, db::col_text(r, 2));
    TB_TRY(std::string type, db::col_text(r, 3));
    x.resolution_type = stored_enum(type, ResolutionType::requisition);
    TB_TRY(x.title, db::col_text(r, 4));
    TB_TRY(x.body_text, db::col_text(r, 5));
    TB_TRY(x.library_entry_id, db::col_opt_text(r, 6));
    TB_TRY(x.status, db::col_text(r, 7));
    TB_TRY(x.pushed_to_tool, db::col_opt_text(r, 8));
    TB_TRY(x.pushed_ref, db::col_opt_text(r, 9));
    TB_TRY(std::string created, db::col_text(r, 10));
    TB_TRY(std::string updated, db::col_text(r, 11));
    x.created_at = db::stored_utc(created);
    x.updated_at = db::stored_utc(updated);
    return x;
}

Result<CommonLibraryEntry> read_library_row(const db::Row& r) {
    CommonLibraryEntry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.library_key, db::col_text(r, 1));
    TB_TRY(e.category, db::col_text(r, 2));
    TB_TRY(e.title, db::col_text(r, 3));
    TB_TRY(e.description, db::col_text(r, 4));
    TB_TRY(std::string type, db::col_text(r, 5));
    e.resolution_type = stored_enum(type, ResolutionType::requisition);
    TB_TRY(e.body_template, db::col_text(r, 6));
    TB_TRY(std::string keys, db::col_text(r, 7));
    e.defect_keys = parse_or_empty<std::vector<std::string>>(keys);
    TB_TRY(e.sort_order, db::col_int32(r, 8));
    TB_TRY(std::int64_t system, db::col_int64(r, 9));
    e.is_system = system != 0;
    TB_TRY(std::string created, db::col_text(r, 10));
    TB_TRY(std::string updated, db::col_text(r, 11));
    e.created_at = db::stored_utc(created);
    e.updated_at = db::stored_utc(updated);
    return e;
}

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
    TB_TRY(auto row, db::read_optional<TdrSettings>(
                         c,
                         "SELECT default_mode, auto_attach_to_new_matters, auto_detect_enabled, "
                         "restrict_archive_by_profile, default_exports_path, disclaimer_text, permissions_json, "
                         "updated_at FROM tdr_settings WHERE id = 'default'",
                         read_settings_row));
    return row ? std::move(*row) : default_tdr_settings();
}

Result<TdrSettings> save_tdr_settings(db::Connection& c, const TdrSettings& s) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO tdr_settings (id, default_mode, auto_attach_to_new_matters, auto_detect_enabled, "
        "restrict_archive_by_profile, default_exports_path, disclaimer_text, permissions_json, updated_at) "
        "VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(id) DO UPDATE SET default_mode = ?1, "
        "auto_attach_to_new_matters = ?2, auto_detect_enabled = ?3, restrict_archive_by_profile = ?4, "
        "default_exports_path = ?5, disclaimer_text = ?6, permissions_json = ?7, updated_at = ?8",
        std::string(json::enum_name(s.default_mode)), s.auto_attach_to_new_matters ? 1 : 0,
        s.auto_detect_enabled ? 1 : 0, s.restrict_archive_by_profile ? 1 : 0, s.default_exports_path,
        s.disclaimer_text, s.permissions_json, db::now_rfc3339()));
    return get_tdr_settings(c);
}

Result<std::vector<TdrAuditEntry>> list_tdr_audit_log(db::Connection& c, const std::optional<std::string>& matter_id) {
    auto read = [](const db::Row& r) -> Result<TdrAuditEntry> {
        TdrAuditEntry e;
        TB_TRY(e.id, db::col_text(r, 0));
        TB_TRY(e.matter_id, db::col_opt_text(r, 1));
        TB_TRY(e.generated_document_id, db::col_opt_text(r, 2));
        TB_TRY(e.defect_id, db::col_opt_text(r, 3));
        TB_TRY(e.template_id, db::col_opt_text(r, 4));
        TB_TRY(e.action, db::col_text(r, 5));
        TB_TRY(e.actor_profile_id, db::col_opt_text(r, 6));
        TB_TRY(e.details_json, db::col_opt_text(r, 7));
        TB_TRY(std::string created, db::col_text(r, 8));
        e.created_at = db::stored_utc(created);
        return e;
    };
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
    return db::read_rows<InvestigationItem>(
        c,
        "SELECT id, matter_id, item_key, section, title, status, risk_level, notes, linked_defect_ids_json, "
        "sort_order, created_at, updated_at FROM tdr_investigation_items WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order",
        read_item_row, matter_id);
}

Result<InvestigationItem> upsert_tdr_investigation_item(db::Connection& c, const InvestigationItem& item) {
    const std::string now = db::now_rfc3339();
    const std::string id = item.id.empty() ? db::new_uuid_v4() : item.id;
    TB_TRY_VOID(refuse_other_matter(c, "tdr_investigation_items", "Investigation item", id, item.matter_id));
    const std::string linked = json::to_text(item.linked_defect_ids);
    const std::string status(json::enum_name(item.status));
    const std::string risk(json::enum_name(item.risk_level));
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM tdr_investigation_items WHERE id = ?1",
                                        db::col_flag, id));
    if (exists) {
        TB_TRY_VOID(c.execute(
            "UPDATE tdr_investigation_items SET item_key = ?1, section = ?2, title = ?3, status = ?4, risk_level = ?5, "
            "notes = ?6, linked_defect_ids_json = ?7, sort_order = ?8, updated_at = ?9 WHERE id = ?10",
            item.item_key, item.section, item.title, status, risk, item.notes, linked, item.sort_order, now, id));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO tdr_investigation_items (id, matter_id, item_key, section, title, status, risk_level, notes, "
            "linked_defect_ids_json, sort_order, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
            "?10, ?11, ?11)",
            id, item.matter_id, item.item_key, item.section, item.title, status, risk, item.notes, linked,
            item.sort_order, now));
    }
    TB_TRY(auto items, list_tdr_investigation_items(c, item.matter_id));
    for (auto& i : items)
        if (i.id == id) return std::move(i);
    return AppError::other("Investigation item not found after save");
}

// ---- defects

Result<TitleDefect> get_tdr_defect(db::Connection& c, const std::string& id) {
    return db::read_one<TitleDefect>(
        c, std::string("SELECT ") + kDefectColumns + " FROM tdr_defects WHERE id = ?1 AND deleted_at IS NULL",
        read_defect_row, id);
}

Result<std::vector<TitleDefect>> list_tdr_defects(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<TitleDefect>(
        c,
        std::string("SELECT ") + kDefectColumns +
            " FROM tdr_defects WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order, created_at",
        read_defect_row, matter_id);
}

Result<TitleDefect> upsert_tdr_defect(db::Connection& c, TitleDefect d) {
    const std::string id = d.id.empty() ? db::new_uuid_v4() : d.id;
    TB_TRY_VOID(refuse_other_matter(c, "tdr_defects", "Defect", id, d.matter_id));
    TB_TRY_VOID(ensure_tdr_meta(c, d.matter_id));
    if (!d.rot_item_key) d.rot_item_key = rot_item_key_for_defect_key(d.defect_key);
    const std::string now = db::now_rfc3339();
    const std::string links = json::to_text(d.links);
    const std::string risk(json::enum_name(d.risk_level));
    const std::string status(json::enum_name(d.status));
    const std::string source(json::enum_name(d.source));
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM tdr_defects WHERE id = ?1", db::col_flag, id));
    if (exists) {
        TB_TRY_VOID(c.execute(
            "UPDATE tdr_defects SET defect_key = ?1, title = ?2, description = ?3, risk_level = ?4, status = ?5, "
            "source = ?6, investigation_item_key = ?7, sdd_finding_id = ?8, rot_item_key = ?9, links_json = ?10, "
            "notes = ?11, sort_order = ?12, updated_at = ?13 WHERE id = ?14",
            d.defect_key, d.title, d.description, risk, status, source, d.investigation_item_key, d.sdd_finding_id,
            d.rot_item_key, links, d.notes, d.sort_order, now, id));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO tdr_defects (id, matter_id, defect_key, title, description, risk_level, status, source, "
            "investigation_item_key, sdd_finding_id, rot_item_key, links_json, notes, sort_order, created_at, "
            "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?15)",
            id, d.matter_id, d.defect_key, d.title, d.description, risk, status, source, d.investigation_item_key,
            d.sdd_finding_id, d.rot_item_key, links, d.notes, d.sort_order, now));
        TB_TRY_VOID(c.execute(
            "INSERT INTO tdr_defect_events (id, defect_id, matter_id, event_type, actor_profile_id, details_json, "
            "created_at) VALUES (?1, ?2, ?3, 'created', NULL, '{}', ?4)",
            db::new_uuid_v4(), id, d.matter_id, db::now_rfc3339()));
    }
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
    return get_tdr_defect(c, id);
}

Result<void> delete_tdr_defect(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE tdr_defects SET deleted_at = ?1 WHERE id = ?2", db::now_rfc3339(), id));
    return {};
}

Result<std::optional<std::string>> live_defect_matter(db::Connection& c, const std::string& defect_id) {
    return db::read_single_opt(c, "SELECT matter_id FROM tdr_defects WHERE id = ?1 AND deleted_at IS NULL", db::col_text,
                               defect_id);
}

Result<std::string> resolution_matter(db::Connection& c, const std::string& resolution_id) {
    return db::read_single(c, "SELECT matter_id FROM tdr_resolutions WHERE id = ?1 AND deleted_at IS NULL", db::col_text,
                           resolution_id);
}

Result<std::vector<DefectEvent>> list_tdr_defect_events(db::Connection& c, const std::string& defect_id) {
    return db::read_rows<DefectEvent>(
        c,
        "SELECT id, defect_id, matter_id, event_type, actor_profile_id, details_json, created_at FROM "
        "tdr_defect_events WHERE defect_id = ?1 ORDER BY created_at DESC",
        [](const db::Row& r) -> Result<DefectEvent> {
            DefectEvent e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.defect_id, db::col_text(r, 1));
            TB_TRY(e.matter_id, db::col_text(r, 2));
            TB_TRY(e.event_type, db::col_text(r, 3));
            TB_TRY(e.actor_profile_id, db::col_opt_text(r, 4));
            TB_TRY(e.details_json, db::col_text(r, 5));
            TB_TRY(std::string created, db::col_text(r, 6));
            e.created_at = db::stored_utc(created);
            return e;
        },
        defect_id);
}

// ---- resolutions and library

Result<std::vector<Resolution>> list_tdr_resolutions(db::Connection& c, const std::string& defect_id) {
    return db::read_rows<Resolution>(
        c,
        "SELECT id, defect_id, matter_id, resolution_type, title, body_text, library_entry_id, status, "
        "pushed_to_tool, pushed_ref, created_at, updated_at FROM tdr_resolutions WHERE defect_id = ?1 AND "
        "deleted_at IS NULL ORDER BY created_at DESC",
        read_resolution_row, defect_id);
}

Result<Resolution> upsert_tdr_resolution(db::Connection& c, const Resolution& r) {
    const std::string now = db::now_rfc3339();
    const std::string id = r.id.empty() ? db::new_uuid_v4() : r.id;
    TB_TRY_VOID(refuse_other_matter(c, "tdr_resolutions", "Resolution", id, r.matter_id));
    const std::string type(json::enum_name(r.resolution_type));
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM tdr_resolutions WHERE id = ?1", db::col_flag, id));
    if (exists) {
        TB_TRY_VOID(c.execute(
            "UPDATE tdr_resolutions SET resolution_type = ?1, title = ?2, body_text = ?3, library_entry_id = ?4, "
            "status = ?5, pushed_to_tool = ?6, pushed_ref = ?7, updated_at = ?8 WHERE id = ?9",
            type, r.title, r.body_text, r.library_entry_id, r.status, r.pushed_to_tool, r.pushed_ref, now, id));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO tdr_resolutions (id, defect_id, matter_id, resolution_type, title, body_text, "
            "library_entry_id, status, pushed_to_tool, pushed_ref, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)",
            id, r.defect_id, r.matter_id, type, r.title, r.body_text, r.library_entry_id, r.status, r.pushed_to_tool,
            r.pushed_ref, now));
    }
    TB_TRY(auto list, list_tdr_resolutions(c, r.defect_id));
    for (auto& x : list)
        if (x.id == id) return std::move(x);
    return AppError::other("Resolution not found after save");
}

Result<std::vector<CommonLibraryEntry>> list_tdr_common_library(db::Connection& c) {
    return db::read_rows<CommonLibraryEntry>(
        c,
        "SELECT id, library_key, category, title, description, resolution_type, body_template, defect_keys_json, "
        "sort_order, is_system, created_at, updated_at FROM tdr_common_library WHERE deleted_at IS NULL ORDER BY "
        "sort_order, title",
        read_library_row);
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
