// The farm's part of the matter detail (its entitlements, kept in the meta
// row's data document, and its recent documents and suggestions), the
// detail's load and save through the defect register's, the entitlements
// alone, and versions.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/detail_impl.hpp"

namespace tb::farm {

namespace {

const defect_register::Tables kTables{"aft"};

// The data document as stored. A text that does not read as a JSON object is
// reported and read as empty, and it is kept: saving over it fails (`Data`
// says which), so nothing the user stored is lost to a default.
struct Data {
    nlohmann::json doc = nlohmann::json::object();
    bool usable = true;
};

Data data_of(const std::string& matter_id, const nlohmann::json& parsed) {
    Data d;
    if (parsed.is_object()) {
        d.doc = parsed;
        return d;
    }
    std::fprintf(stderr, "[farm] stored data of matter %s is not a JSON object; kept as it is\n", matter_id.c_str());
    d.usable = false;
    return d;
}

Data parse_data(const std::string& matter_id, const std::string& text) {
    return data_of(matter_id, nlohmann::json::parse(text, nullptr, false));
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



struct AftDetail {
    using Detail = AftMatterDetail;
    using Summary = AftSummary;
    static const defect_register::Tables& tables() { return kTables; }
    static constexpr const char* tool_id = kToolId;
    static constexpr const char* catalog_version = kCatalogVersion;

    static const std::vector<ItemDefinition>& catalogue() { return investigation_catalogue(); }
    static Result<AftSettings> settings(db::Connection& c) { return get_aft_settings(c); }
    static Result<std::vector<AftRecentDocument>> recent_documents(db::Connection& c, const std::string& matter_id) {
        return farm::recent_documents(c, matter_id);
    }
    // Suggestions are a courtesy: templates that cannot be listed suggest nothing.
    static std::vector<DocumentSuggestion> suggestions(db::Connection& c, const std::vector<FarmTrans>& defects) {
        auto templates = list_templates(c);
        if (!templates.ok()) return {};
        return defect_register::suggest_templates<DocumentSuggestion>(
            templates.value(), defects, "Open Agricultural Farm require investigation report");
    }
    static void read_data(const std::string& matter_id, const nlohmann::json& doc, AftMatterDetail& d) {
        d.entitlements = entitlements_of(matter_id, data_of(matter_id, doc).doc);
    }
    static Result<nlohmann::json> data_to_save(const std::string& matter_id, const defect_register::MetaRow& row,
                                               const AftMatterDetail& d) {
        Data data = parse_data(matter_id, row.data_json);
        TB_TRY_VOID(require_usable(data, matter_id));
        keep_unreadable_entitlements(data.doc);
        data.doc["entitlements"] = json::to_value(d.entitlements);
        return std::move(data.doc);
    }
    static Result<void> save_rest(db::Connection&, const AftMatterDetail&) { return {}; }
};

using Store = defect_register::DetailStore<AftDetail>;

}  // namespace

Result<defect_register::MetaRow> ensure_aft_meta(db::Connection& c, const std::string& matter_id) {
    return Store::ensure(c, matter_id);
}

Result<AftMatterDetail> load_aft_detail(db::Connection& c, const std::string& matter_id) {
    return Store::load(c, matter_id);
}

Result<AftMatterDetail> assemble_aft_detail(db::Connection& c, const std::string& matter_id,
                                            const defect_register::MetaRow& row) {
    return Store::assemble(c, matter_id, row);
}

Result<AftMatterDetail> save_aft_detail(db::Connection& c, const AftMatterDetail& d) { return Store::save(c, d); }

Result<EntitlementsInfo> load_aft_entitlements(db::Connection& c, const std::string& matter_id) {
    TB_TRY(defect_register::MetaRow row, Store::ensure(c, matter_id));
    return entitlements_of(matter_id, parse_data(matter_id, row.data_json).doc);
}

Result<AftMatterDetail> save_aft_entitlements(db::Connection& c, const std::string& matter_id,
                                              const EntitlementsInfo& e) {
    TB_TRY(defect_register::MetaRow row, Store::ensure(c, matter_id));
    Data data = parse_data(matter_id, row.data_json);
    TB_TRY_VOID(require_usable(data, matter_id));
    keep_unreadable_entitlements(data.doc);
    data.doc["entitlements"] = json::to_value(e);
    row.data_json.clear();
    json::write_value(row.data_json, data.doc);
    TB_TRY(row, defect_register::write_meta_row(c, kTables, matter_id, std::move(row)));
    return Store::assemble(c, matter_id, row);
}

Result<AftVersion> save_aft_version(db::Connection& c, const std::string& matter_id, const std::string& label) {
    TB_TRY(AftMatterDetail d, load_aft_detail(c, matter_id));
    return defect_register::insert_version<AftVersion>(c, kTables, matter_id, label, json::to_text(d));
}

Result<std::vector<AftVersion>> list_aft_versions(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return defect_register::list_versions<AftVersion>(c, kTables, matter_id);
}

}  // namespace tb::farm
