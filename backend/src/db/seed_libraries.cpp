/*
 * Builds one tool's will library in the tables named by a prefix, running four steps in order:
 * settings row, nine system templates, blank slot, missing texts. The steps share one timestamp,
 * and the first failure is returned at once, so later steps do not run. Rows that are already
 * there are left standing by the count each insert step makes first.
 */
#include "db/seed_libraries.hpp"

#include "db/app_meta.hpp"

namespace tb::db::seed {

const std::vector<std::pair<std::string, std::string>>& will_library_entries() {
    static const std::vector<std::pair<std::string, std::string>> entries{
        {"simple_will", "Simple will \xE2\x80\x94 single testator"},
        {"mirror_will_a", "Mirror will \xE2\x80\x94 testator A"},
        {"mirror_will_b", "Mirror will \xE2\x80\x94 testator B"},
        {"codicil", "Codicil to existing will"},
        {"letter_of_advice", "Letter of advice \xE2\x80\x94 estate planning"},
        {"executor_pack", "Executor pack \xE2\x80\x94 guidance checklist"},
        {"discretionary_trust_schedule", "Discretionary trust schedule"},
        {"life_interest_trust_schedule", "Life interest trust schedule"},
        {"asset_summary", "Asset summary schedule"},
    };
    return entries;
}

Result<void> seed_will_library(Connection& c, const std::string& prefix, const drafting::DraftSettings& settings,
                               std::string_view catalogue) {
    std::string now = now_rfc3339();
    Cols row{{"default_mode", json::enum_name(settings.default_mode)},
             {"restrict_archive_by_profile", settings.restrict_archive_by_profile ? 1 : 0},
             {"auto_attach_to_new_matters", settings.auto_attach_to_new_matters ? 1 : 0},
             {"default_closing_checklist_json", settings.default_closing_checklist_json},
             {"default_letterhead_mode", settings.default_letterhead_mode},
             {"permissions_json", settings.permissions_json},
             {"disclaimer_text", settings.disclaimer_text}};
    // An unset path is left out of the row altogether, so the column takes the default its table
    // declares instead of an empty string.
    if (settings.default_exports_path) row.push_back({"default_exports_path", *settings.default_exports_path});
    TB_TRY_VOID(seed_settings_row(c, prefix + "_settings", std::move(row), now));
    const std::string table = prefix + "_templates";
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM " + table + " WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (const auto& [key, title] : will_library_entries())
            entries.push_back(Cols{{"template_key", key}, {"title", title}});
        TB_TRY_VOID(seed_templates(c, table, catalogue, entries, now));
    }
    // This has to follow the template step: the slot is itself a live system row, so writing it
    // first would make the count above non-zero and the nine texts would not be inserted.
    TB_TRY_VOID(seed_blank_slot(c, table, "custom_blank", "Custom / blank document", now,
                                {{"category", "custom_blank"}, {"doc_kind", "letter"}}));
    // An earlier start seeded the slot with the column defaults (a simple will):
    // it is the once-off letter slot.
    TB_TRY_VOID(c.execute("UPDATE " + table + " SET category = 'custom_blank', doc_kind = 'letter' WHERE "
                          "template_key = 'custom_blank' AND is_system = 1 AND category = 'simple_will' AND "
                          "doc_kind = 'will'"));
    // Rows written while the catalogue had no source carry an empty body, and this last step fills
    // them on a later run.
    return fill_missing_texts(c, table, catalogue);
}

}  // namespace tb::db::seed
