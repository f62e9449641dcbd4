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

    static const std::vector<ItemDefinition>& catalogue() { return investigation_catalogue(); }
    static Result<TdrSettings> settings(db::Connection& c) { return get_tdr_settings(c); }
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
    // The defects the workspace sent are saved with it (the save has set up
    // the matter).
    static Result<void> save_rest(db::Connection& c, const TdrMatterDetail& d) {
        for (TitleDefect defect : d.defects) {
            defect.matter_id = d.matter_id;
            TB_TRY_VOID(store_tdr_defect(c, std::move(defect)));
        }
        return {};
    }
};

using Store = defect_register::DetailStore<TdrDetail>;

}  // namespace

Result<defect_register::MetaRow> ensure_tdr_meta(db::Connection& c, const std::string& matter_id) {
    return Store::ensure(c, matter_id);
}

Result<TdrMatterDetail> load_tdr_detail(db::Connection& c, const std::string& matter_id) {
    return Store::load(c, matter_id);
}

Result<TdrMatterDetail> assemble_tdr_detail(db::Connection& c, const std::string& matter_id,
                                            const defect_register::MetaRow& row) {
    return Store::assemble(c, matter_id, row);
}

Result<TdrMatterDetail> save_tdr_detail(db::Connection& c, const TdrMatterDetail& d) { return Store::save(c, d); }

Result<TdrVersion> save_tdr_version(db::Connection& c, const std::string& matter_id, const std::string& label) {
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    return defect_register::insert_version<TdrVersion>(c, kTables, matter_id, label, json::to_text(d));
}

Result<std::vector<TdrVersion>> list_tdr_versions(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_versions<TdrVersion>(c, kTables, matter_id);
}

}  // namespace tb::title
