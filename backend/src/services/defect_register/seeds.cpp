#include "services/defect_register/seeds.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "json/json.hpp"

namespace tb::defect_register {

using namespace db::seed;

Result<void> seed_register(db::Connection& c, const std::string& p, std::string_view templates_catalogue,
                           std::string_view library_catalogue, Cols settings,
                           const std::vector<BuiltinTemplateRow>& templates, const std::vector<LibraryRow>& library) {
    std::string now = db::now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, p + "_settings", std::move(settings), now));
    TB_TRY(bool no_templates,
           no_rows(c, "SELECT COUNT(*) FROM " + p + "_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_templates) {
        std::vector<Cols> entries;
        for (const auto& t : templates)
            entries.push_back(Cols{{"template_key", t.template_key},
                                   {"title", t.title},
                                   {"category", std::string(json::enum_name(t.category))}});
        TB_TRY_VOID(seed_templates(c, p + "_templates", templates_catalogue, entries, now));
    }
    TB_TRY_VOID(fill_missing_texts(c, p + "_templates", templates_catalogue));
    const std::string table = p + "_common_library";
    TB_TRY(bool no_library,
           no_rows(c, "SELECT COUNT(*) FROM " + table + " WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_library) {
        std::vector<Cols> rows;
        int order = 0;
        for (const auto& e : library) {
            nlohmann::json defects = nlohmann::json::array();
            for (auto key : e.defect_keys) defects.push_back(std::string(key));
            Cols r{{"library_key", e.library_key},
                   {"category", e.category},
                   {"title", e.title},
                   {"description", e.description},
                   {"resolution_type", std::string(json::enum_name(e.resolution_type))},
                   {"defect_keys_json", defects.dump()},
                   {"is_system", 1},
                   {"sort_order", order++}};
            add_text(r, library_catalogue, e.library_key, false);
            rows.push_back(std::move(r));
        }
        TB_TRY_VOID(insert_all(c, table, rows, now));
    }
    return fill_missing_texts(c, table, library_catalogue, "library_key");
}

}  // namespace tb::defect_register
