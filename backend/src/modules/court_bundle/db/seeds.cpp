#include "modules/court_bundle/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "modules/court_bundle/records/bundle.hpp"

namespace tb::court_bundle {

using namespace db;
using namespace db::seed;

// The settings row and the template rows are seeded each on its own, from
// the one catalogue bundles are built from: a table that holds any row keeps
// what it holds, so a later change to the catalogue reaches only an empty one.
// Both are written under the one time the step takes.
Result<void> seed_court_bundle(db::Connection& c) {
    const std::string now = now_rfc3339();
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM cb_settings WHERE id = 'default'"));
    if (no_settings) TB_TRY_VOID(save_bundle_settings(c, default_bundle_settings(), now));
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM cb_templates"));
    if (!no_templates) return {};
    std::vector<Cols> rows;
    for (const TemplateEntry& t : bundle_kinds()) {
        auto sections = template_sections_text(t.id);
        if (!sections) return AppError::serialization("no section list for the bundle template " + std::string(t.id));
        rows.push_back(Cols{{"id", t.id},
                            {"label", t.label},
                            {"court_level", t.court_level},
                            {"mode_default", json::enum_name(template_mode(t.id))},
                            {"sections_json", std::move(*sections)},
                            {"sort_order", t.sort_order}});
    }
    return insert_all(c, "cb_templates", rows, now, false);
}

}  // namespace tb::court_bundle
