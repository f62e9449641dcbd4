// The matter detail through the defect register's load and save, and
// versions.
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/defect_register/detail_impl.hpp"

namespace tb::title {

namespace {

const defect_register::Tables kTables{"tdr"};

struct TdrDetail {
    using Detail = TdrMatterDetail;
    using Summary = TdrSummary;
    static const defect_register::Tables& tables() { return kTables; }
    static constexpr const char* tool_id = kToolId;
    static constexpr const char* catalog_version = kCatalogVersion;

    static Result<defect_register::MetaDefaults> defaults(db::Connection& c, const UtcDateTime& now) {
        TB_TRY(TdrSettings settings, get_tdr_settings(c));
        return defect_register::MetaDefaults{settings.default_mode,
                                             default_investigation_items(settings.default_mode, now)};
    }
    static std::vector<InvestigationItem> checklist(TdrMode mode, const std::string& matter_id,
                                                    const std::vector<InvestigationItem>& stored) {
        return build_checklist_view(mode, matter_id, stored);
    }
    static Result<std::vector<InvestigationItem>> list_items(db::Connection& c, const std::string& matter_id) {
        return list_tdr_investigation_items(c, matter_id);
    }
    static Result<InvestigationItem> upsert_item(db::Connection& c, const InvestigationItem& item) {
        return upsert_tdr_investigation_item(c, item);
    }
    static Result<std::vector<TitleDefect>> list_defects(db::Connection& c, const std::string& matter_id) {
        return list_tdr_defects(c, matter_id);
    }
    static Result<std::vector<GeneratedDocument>> recent_documents(db::Connection& c, const std::string& matter_id) {
        return tdr_documents().list(c, matter_id);
    }
    // Templates that cannot be listed suggest nothing.
    static std::vector<DocumentSuggestion> suggestions(db::Connection& c, const std::vector<TitleDefect>& defects) {
        auto templates = tdr_library().list_active(c, std::nullopt);
        if (!templates.ok()) return {};
        return suggest_templates(templates.value(), defects);
    }
    static void read_data(const std::string&, const nlohmann::json&, TdrMatterDetail&) {}
    // The data document holds the meta's keys alone.
    static Result<nlohmann::json> data_to_save(const std::string&, const defect_register::MetaRow&,
                                               const TdrMatterDetail&) {
        return nlohmann::json::object();
    }
    // The defects the workspace sent are saved with it.
    static Result<void> save_rest(db::Connection& c, const TdrMatterDetail& d) {
        for (TitleDefect defect : d.defects) {
            defect.matter_id = d.matter_id;
            TB_TRY_VOID(upsert_tdr_defect(c, std::move(defect)));
        }
        return {};
    }
};

using Store = defect_register::DetailStore<TdrDetail>;

}  // namespace

Result<void> ensure_tdr_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(Store::ensure(c, matter_id));
    return {};
}

Result<TdrMatterDetail> load_tdr_detail(db::Connection& c, const std::string& matter_id) {
    return Store::load(c, matter_id);
}

Result<TdrMatterDetail> save_tdr_detail(db::Connection& c, const TdrMatterDetail& d) { return Store::save(c, d); }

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
