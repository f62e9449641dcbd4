#include "modules/leasehold_mud/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "json/json.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"

namespace tb::leasehold {

using namespace db;
using namespace db::seed;

std::optional<db::BuiltinText> builtin_template_text(std::string_view key) {
    const auto* t = find_lmud_builtin_template(key);
    if (!t) return std::nullopt;
    return db::BuiltinText{t->body,
                           json::to_text(lmud_text_placeholders(t->body)),
                           {{"category", std::string(json::enum_name(t->category))},
                            {"doc_kind", std::string(json::enum_name(t->doc_kind))},
                            {"matter_types_json", json::to_text(t->matter_types)}}};
}

Result<void> seed_lmud_settings(db::Connection& c) {
    std::string now = now_rfc3339();
    // The settings row through the settings' own write.
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM lmud_settings WHERE id = 'default'"));
    if (no_settings) {
        TB_TRY(LmudSettings defaults, lmud_default_settings(c));
        TB_TRY_VOID(write_lmud_settings(c, defaults));
    }
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM lmud_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (const auto& t : lmud_builtin_templates())
            entries.push_back(Cols{{"template_key", t.key},
                                   {"title", t.title},
                                   {"category", std::string(json::enum_name(t.category))},
                                   {"doc_kind", std::string(json::enum_name(t.doc_kind))},
                                   {"matter_types_json", json::to_text(t.matter_types)},
                                   {"letterhead_override_json", "{}"}});
        TB_TRY_VOID(seed_templates(c, "lmud_templates", catalogue::leasehold, entries, now));
    }
    TB_TRY_VOID(seed_blank_slot(c, "lmud_templates", "custom_blank", "Custom / blank document", now,
                                {{"category", "custom_blank"}, {"doc_kind", "letter"}, {"is_active", 0}}));
    // Rows an earlier build seeded without their texts get them, with the
    // category, kind and matter types that came with the texts.
    TB_TRY_VOID(fill_missing_texts(c, "lmud_templates", catalogue::leasehold));
    // A built-in text that has grown since it was seeded reaches the rows
    // still holding the old text word for word; a row the firm edited keeps
    // its own text and reads as customised.
    for (const auto& [key, former] : lmud_superseded_builtin_bodies()) {
        const auto* t = find_lmud_builtin_template(key);
        if (!t) continue;
        TB_TRY_VOID(c.execute("UPDATE lmud_templates SET body_template = ?1, detected_placeholders_json = ?2 "
                              "WHERE template_key = ?3 AND is_system = 1 AND source_type = 'builtin_text' "
                              "AND body_template = ?4",
                              t->body, json::to_text(lmud_text_placeholders(t->body)), key, former));
    }
    return {};
}

}  // namespace tb::leasehold
