// The matter meta row with its data document, the assembled matter detail,
// its save, the entitlements kept in the data document, and versions.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::farm {

namespace {

const defect_register::Tables kTables{"aft"};

struct MetaRow {
    std::string status, mode;
    std::optional<std::string> notes;
    std::string data_json, created_at, updated_at;
};

Result<MetaRow> read_meta(db::Connection& c, const std::string& matter_id) {
    return db::read_one<MetaRow>(
        c,
        "SELECT investigation_status, mode, notes, data_json, created_at, updated_at FROM aft_matter_meta WHERE "
        "matter_id = ?1 AND deleted_at IS NULL",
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
        matter_id);
}

// The data document as stored. A text that does not read as a JSON object is
// reported and read as empty, and it is kept: saving over it fails (`Data`
// says which), so nothing the user stored is lost to a default.
struct Data {
    nlohmann::json doc = nlohmann::json::object();
    bool usable = true;
};

Data parse_data(const std::string& matter_id, const std::string& text) {
    Data d;
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        d.doc = std::move(parsed);
        return d;
    }
    std::fprintf(stderr, "[farm] stored data of matter %s is not a JSON object; kept as it is\n", matter_id.c_str());
    d.usable = false;
    return d;
}

Result<void> require_usable(const Data& d, const std::string& matter_id) {
    if (d.usable) return {};
    return AppError::validation("The farm data stored for matter " + matter_id +
                                " cannot be read; it was left unchanged and nothing was saved");
}

// The entitlements of the data document: the default record when none is
// stored; one that does not read is reported and read as the default, and
// the stored value stays until a save replaces it.
EntitlementsInfo entitlements_of(const std::string& matter_id, const nlohmann::json& doc) {
    auto it = doc.find("entitlements");
    if (it == doc.end() || it->is_null()) return EntitlementsInfo{};
    auto read = json::from_value<EntitlementsInfo>(*it);
    if (read.ok()) return std::move(read).value();
    std::fprintf(stderr, "[farm] stored entitlements of matter %s do not read (%s); shown as empty, kept as stored\n",
                 matter_id.c_str(), read.error().message().c_str());
    return EntitlementsInfo{};
}

// Keeps a stored entitlements value that does not read beside the new one,
// so that replacing it never loses it.
void keep_unreadable_entitlements(nlohmann::json& doc) {
    auto it = doc.find("entitlements");
    if (it == doc.end() || it->is_null()) return;
    if (json::from_value<EntitlementsInfo>(*it).ok()) return;
    doc["entitlements_unreadable"] = *it;
}

// The tool's own live templates, as the suggestions need them: the first of
// a key in list order is the one offered.
struct TemplateRow {
    std::string id, template_key, title;
    TemplateCategory category = TemplateCategory::investigation;
};

Result<std::vector<TemplateRow>> list_templates(db::Connection& c) {
    return db::read_rows<TemplateRow>(
        c,
        "SELECT id, template_key, title, category FROM aft_templates WHERE deleted_at IS NULL AND is_active = 1 ORDER BY "
        "sort_order, title",
        [](const db::Row& r) -> Result<TemplateRow> {
            TemplateRow t;
            TB_TRY(t.id, db::col_text(r, 0));
            TB_TRY(t.template_key, db::col_text(r, 1));
            TB_TRY(t.title, db::col_text(r, 2));
            TB_TRY(std::string category, db::col_text(r, 3));
            t.category = defect_register::stored_enum(category, TemplateCategory::investigation);
            return t;
        });
}

// The matter's twenty newest generated documents, with their template's key.
Result<std::vector<AftRecentDocument>> recent_documents(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<AftRecentDocument>(
        c,
        "SELECT g.id, g.matter_id, g.template_id, COALESCE(t.template_key, ''), g.title, g.output_docx_path, "
        "g.created_at FROM aft_generated_documents g LEFT JOIN aft_templates t ON t.id = g.template_id WHERE "
        "g.matter_id = ?1 AND g.deleted_at IS NULL ORDER BY g.created_at DESC, g.rowid DESC LIMIT 20",
        [](const db::Row& r) -> Result<AftRecentDocument> {
            AftRecentDocument d;
            TB_TRY(d.id, db::col_text(r, 0));
            TB_TRY(d.matter_id, db::col_text(r, 1));
            TB_TRY(auto template_id, db::col_opt_text(r, 2));
            d.template_id = template_id.value_or("");
            TB_TRY(d.template_key, db::col_text(r, 3));
            TB_TRY(d.title, db::col_text(r, 4));
            TB_TRY(d.file_path, db::col_opt_text(r, 5));
            TB_TRY(std::string created, db::col_text(r, 6));
            d.created_at = db::stored_utc(created);
            return d;
        },
        matter_id);
}

Result<void> write_data(db::Connection& c, const std::string& matter_id, const nlohmann::json& doc) {
    std::string text;
    json::write_value(text, doc);
    TB_TRY_VOID(c.execute("UPDATE aft_matter_meta SET data_json = ?1, updated_at = ?2, sync_version = sync_version + 1 "
                          "WHERE matter_id = ?3",
                          text, db::now_rfc3339(), matter_id));
    return {};
}

}  // namespace

Result<void> ensure_aft_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(bool has, db::read_single(c,
                                     "SELECT COUNT(*) > 0 FROM aft_matter_meta WHERE matter_id = ?1 AND deleted_at IS NULL",
                                     db::col_flag, matter_id));
    if (has) return {};
    TB_TRY(AftSettings settings, get_aft_settings(c));
    // The meta row and its checklist are one step: a matter must never be
    // left with a meta row and half a checklist, which the next read would
    // take as set up.
    return db::in_transaction(c, [&](db::Connection& conn) -> Result<void> {
        const std::string now = db::now_rfc3339();
        TB_TRY_VOID(conn.execute(
            "INSERT INTO aft_matter_meta (matter_id, investigation_status, mode, data_json, created_at, updated_at) "
            "VALUES (?1, 'not_started', ?2, '{}', ?3, ?3)",
            matter_id, std::string(json::enum_name(settings.default_mode)), now));
        return defect_register::insert_checklist(
            conn, kTables, matter_id, default_investigation_items(settings.default_mode, db::stored_utc(now)), now);
    });
}

Result<AftMatterDetail> load_aft_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(ensure_aft_meta(c, matter_id));
    TB_TRY(MetaRow row, read_meta(c, matter_id));
    const Data data = parse_data(matter_id, row.data_json);
    AftMatterDetail d;
    d.schema_version = 1;
    d.matter_id = matter_id;
    d.meta.mode = row.mode == "full" ? AftMode::full : AftMode::quick;
    d.meta.investigation_status = defect_register::stored_enum(row.status, InvestigationStatus::not_started);
    d.meta.notes = row.notes;
    d.meta.catalog_version = kCatalogVersion;
    if (auto it = data.doc.find("last_generated_at"); it != data.doc.end() && it->is_string())
        d.meta.last_generated_at = it->get<std::string>();
    d.entitlements = entitlements_of(matter_id, data.doc);
    TB_TRY(auto stored, list_aft_investigation_items(c, matter_id));
    d.investigation_items = merge_checklist(d.meta.mode, matter_id, stored);
    TB_TRY(d.defects, list_aft_defects(c, matter_id));
    TB_TRY(d.recent_documents, recent_documents(c, matter_id));
    TB_TRY(std::int64_t drafts, defect_register::count_resolutions(c, kTables, matter_id, false));
    TB_TRY(std::int64_t pushed, defect_register::count_resolutions(c, kTables, matter_id, true));
    // Suggestions are a courtesy: templates that cannot be listed suggest nothing.
    if (auto templates = list_templates(c); templates.ok())
        d.suggestions = defect_register::suggest_templates<DocumentSuggestion>(
            templates.value(), d.defects, "Open Agricultural Farm require investigation report");
    d.wip = defect_register::compute_wip<WipSummary>(d.investigation_items, d.defects, static_cast<std::int32_t>(drafts),
                                                     static_cast<std::int32_t>(pushed));
    d.created_at = db::stored_utc(row.created_at);
    d.updated_at = db::stored_utc(row.updated_at);
    return d;
}

Result<AftMatterDetail> save_aft_detail(db::Connection& c, const AftMatterDetail& d) {
    TB_TRY_VOID(ensure_aft_meta(c, d.matter_id));
    TB_TRY(MetaRow row, read_meta(c, d.matter_id));
    Data data = parse_data(d.matter_id, row.data_json);
    TB_TRY_VOID(require_usable(data, d.matter_id));
    keep_unreadable_entitlements(data.doc);
    data.doc["last_generated_at"] =
        d.meta.last_generated_at ? nlohmann::json(*d.meta.last_generated_at) : nlohmann::json();
    data.doc["catalog_version"] = d.meta.catalog_version;
    data.doc["entitlements"] = json::to_value(d.entitlements);
    std::string text;
    json::write_value(text, data.doc);
    TB_TRY_VOID(c.execute(
        "UPDATE aft_matter_meta SET investigation_status = ?1, mode = ?2, notes = ?3, data_json = ?4, updated_at = ?5, "
        "sync_version = sync_version + 1 WHERE matter_id = ?6",
        std::string(json::enum_name(d.meta.investigation_status)), std::string(json::enum_name(d.meta.mode)),
        d.meta.notes, text, db::now_rfc3339(), d.matter_id));
    for (InvestigationItem item : d.investigation_items) {
        item.matter_id = d.matter_id;
        TB_TRY_VOID(upsert_aft_investigation_item(c, item));
    }
    // The shared per-matter store sees the tool's state: keys in byte order.
    nlohmann::json summary = nlohmann::json::object();
    summary["defect_count"] = d.defects.size();
    summary["investigation_count"] = d.investigation_items.size();
    summary["meta"] = json::to_value(d.meta);
    summary["schema_version"] = d.schema_version;
    summary["wip"] = json::to_value(d.wip);
    std::string summary_text;
    json::write_value(summary_text, summary);
    TB_TRY_VOID(repo::save_tool_data(c, {d.matter_id, kToolId, summary_text}));
    return load_aft_detail(c, d.matter_id);
}

Result<EntitlementsInfo> load_aft_entitlements(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(ensure_aft_meta(c, matter_id));
    TB_TRY(MetaRow row, read_meta(c, matter_id));
    return entitlements_of(matter_id, parse_data(matter_id, row.data_json).doc);
}

Result<EntitlementsInfo> save_aft_entitlements(db::Connection& c, const std::string& matter_id,
                                               const EntitlementsInfo& e) {
    TB_TRY_VOID(ensure_aft_meta(c, matter_id));
    TB_TRY(MetaRow row, read_meta(c, matter_id));
    Data data = parse_data(matter_id, row.data_json);
    TB_TRY_VOID(require_usable(data, matter_id));
    keep_unreadable_entitlements(data.doc);
    data.doc["entitlements"] = json::to_value(e);
    TB_TRY_VOID(write_data(c, matter_id, data.doc));
    return e;
}

Result<AftVersion> save_aft_version(db::Connection& c, const std::string& matter_id, const std::string& label) {
    TB_TRY(AftMatterDetail d, load_aft_detail(c, matter_id));
    const std::string now = db::now_rfc3339();
    AftVersion v{db::new_uuid_v4(), matter_id, label, json::to_text(d), db::stored_utc(now)};
    TB_TRY_VOID(c.execute(
        "INSERT INTO aft_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)", v.id,
        v.matter_id, v.label, v.snapshot_json, now));
    return v;
}

Result<std::vector<AftVersion>> list_aft_versions(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return db::read_rows<AftVersion>(
        c,
        "SELECT id, matter_id, label, snapshot_json, created_at FROM aft_versions WHERE matter_id = ?1 AND "
        "deleted_at IS NULL ORDER BY created_at DESC",
        [](const db::Row& r) -> Result<AftVersion> {
            AftVersion v;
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

}  // namespace tb::farm
