// The matter meta row, the assembled matter detail, its save and versions.
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::title {

namespace {

struct MetaRow {
    std::string status, mode;
    std::optional<std::string> notes;
    std::string data_json, created_at, updated_at;
};

const defect_register::Tables kTables{"tdr"};

}  // namespace

Result<void> ensure_tdr_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(bool has, db::read_single(c,
                                     "SELECT COUNT(*) > 0 FROM tdr_matter_meta WHERE matter_id = ?1 AND deleted_at IS NULL",
                                     db::col_flag, matter_id));
    if (has) return {};
    TB_TRY(TdrSettings settings, get_tdr_settings(c));
    // The meta row and its checklist are one step: a failure part-way must
    // not leave a matter with a meta row and half a checklist, which the next
    // read would take as set up.
    return db::in_transaction(c, [&](db::Connection& conn) -> Result<void> {
        const std::string now = db::now_rfc3339();
        TB_TRY_VOID(conn.execute(
            "INSERT INTO tdr_matter_meta (matter_id, investigation_status, mode, data_json, created_at, updated_at) "
            "VALUES (?1, 'not_started', ?2, '{}', ?3, ?3)",
            matter_id, std::string(json::enum_name(settings.default_mode)), now));
        TB_TRY_VOID(defect_register::insert_checklist(
            conn, kTables, matter_id, default_investigation_items(settings.default_mode, db::stored_utc(now)), now));
        return {};
    });
}

Result<TdrMatterDetail> load_tdr_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(ensure_tdr_meta(c, matter_id));
    TB_TRY(MetaRow row, db::read_one<MetaRow>(
                            c,
                            "SELECT investigation_status, mode, notes, data_json, created_at, updated_at FROM "
                            "tdr_matter_meta WHERE matter_id = ?1 AND deleted_at IS NULL",
                            [](const db::Row& r) -> Result<MetaRow> {
                                MetaRow m;
                                TB_TRY(m.status, db::col_text(r, 0));
                                TB_TRY(m.mode, db::col_text(r, 1));
                                TB_TRY(m.notes, db::col_opt_text(r, 2));
                                TB_TRY(m.data_json, db::col_text(r, 3));
                                TB_TRY(m.created_at, db::col_text(r, 4));
                                TB_TRY(m.updated_at, db::col_text(r, 5));
                                return m;
                            },
                            matter_id));
    TdrMatterDetail d;
    d.schema_version = 1;
    d.matter_id = matter_id;
    d.meta.mode = row.mode == "full" ? TdrMode::full : TdrMode::quick;
    d.meta.investigation_status = stored_enum(row.status, InvestigationStatus::not_started);
    d.meta.notes = row.notes;
    d.meta.catalog_version = kCatalogVersion;
    nlohmann::json data = nlohmann::json::parse(row.data_json, nullptr, false);
    if (data.is_object()) {
        auto it = data.find("last_generated_at");
        if (it != data.end() && it->is_string()) d.meta.last_generated_at = it->get<std::string>();
    }
    TB_TRY(auto stored, list_tdr_investigation_items(c, matter_id));
    d.investigation_items = build_checklist_view(d.meta.mode, matter_id, stored);
    TB_TRY(d.defects, list_tdr_defects(c, matter_id));
    TB_TRY(std::int64_t drafts, defect_register::count_resolutions(c, kTables, matter_id, false));
    TB_TRY(std::int64_t pushed, defect_register::count_resolutions(c, kTables, matter_id, true));
    TB_TRY(d.recent_documents, tdr_documents().list(c, matter_id));
    auto templates = tdr_library().list_active(c, std::nullopt);
    if (templates.ok()) d.suggestions = suggest_templates(templates.value(), d.defects);
    d.wip = compute_wip(d.investigation_items, d.defects, static_cast<std::int32_t>(drafts),
                        static_cast<std::int32_t>(pushed));
    d.created_at = db::stored_utc(row.created_at);
    d.updated_at = db::stored_utc(row.updated_at);
    return d;
}

Result<TdrMatterDetail> save_tdr_detail(db::Connection& c, const TdrMatterDetail& d) {
    TB_TRY_VOID(ensure_tdr_meta(c, d.matter_id));
    nlohmann::json data = nlohmann::json::object();
    data["catalog_version"] = d.meta.catalog_version;
    data["last_generated_at"] = d.meta.last_generated_at ? nlohmann::json(*d.meta.last_generated_at) : nlohmann::json();
    TB_TRY_VOID(c.execute(
        "UPDATE tdr_matter_meta SET investigation_status = ?1, mode = ?2, notes = ?3, data_json = ?4, updated_at = ?5, "
        "sync_version = sync_version + 1 WHERE matter_id = ?6",
        std::string(json::enum_name(d.meta.investigation_status)), std::string(json::enum_name(d.meta.mode)),
        d.meta.notes, data.dump(), db::now_rfc3339(), d.matter_id));
    for (InvestigationItem item : d.investigation_items) {
        item.matter_id = d.matter_id;
        TB_TRY_VOID(upsert_tdr_investigation_item(c, item));
    }
    for (TitleDefect defect : d.defects) {
        defect.matter_id = d.matter_id;
        TB_TRY_VOID(upsert_tdr_defect(c, std::move(defect)));
    }
    // The shared per-matter store sees the tool's state: keys in byte order.
    nlohmann::json mirror = nlohmann::json::object();
    mirror["defect_count"] = d.defects.size();
    mirror["investigation_count"] = d.investigation_items.size();
    mirror["meta"] = json::to_value(d.meta);
    mirror["schema_version"] = d.schema_version;
    mirror["wip"] = json::to_value(d.wip);
    std::string text;
    json::write_value(text, mirror);
    TB_TRY_VOID(repo::save_tool_data(c, {d.matter_id, kToolId, text}));
    return load_tdr_detail(c, d.matter_id);
}

Result<TdrVersion> save_tdr_version(db::Connection& c, const std::string& matter_id, const std::string& label) {
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    const std::string now = db::now_rfc3339();
    TdrVersion v{db::new_uuid_v4(), matter_id, label, json::to_text(d), db::stored_utc(now)};
    TB_TRY_VOID(c.execute(
        "INSERT INTO tdr_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)", v.id,
        v.matter_id, v.label, v.snapshot_json, now));
    return v;
}

Result<std::vector<TdrVersion>> list_tdr_versions(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<TdrVersion>(
        c,
        "SELECT id, matter_id, label, snapshot_json, created_at FROM tdr_versions WHERE matter_id = ?1 AND "
        "deleted_at IS NULL ORDER BY created_at DESC",
        [](const db::Row& r) -> Result<TdrVersion> {
            TdrVersion v;
            TB_TRY(v.id, db::col_text(r, 0));
            TB_TRY(v.matter_id, db::col_text(r, 1));
            TB_TRY(v.label, db::col_text(r, 2));
            TB_TRY(v.snapshot_json, db::col_text(r, 3));
            TB_TRY(std::string created, db::col_text(r, 4));
            v.created_at = db::stored_utc(created);
            return v;
        },
        matter_id);
}

}  // namespace tb::title
