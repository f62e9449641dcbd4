/*
 * Fills the diary's default settings, issue library and suggestion templates. Each part is guarded
 * by its own count query, so a second run adds nothing where rows are found, and one part can be
 * filled while another is left alone. An error returns at once, and the parts after it are not
 * tried.
 */
#include "modules/deadline_diary/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/deadline_diary/db/settings_store.hpp"
#include "modules/deadline_diary/engine/suggestions.hpp"

namespace tb::diary {

using namespace db;
using namespace db::seed;

// Each part writes only into a table that holds nothing it counts, and all
// it writes carries the one time the step takes. The start-up runs the whole
// seed in one transaction, with a savepoint around each tool's step.
Result<void> seed_deadline_diary(db::Connection& c) {
    const std::string now = now_rfc3339();
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM dd_settings WHERE id = 'default'"));
    // The save counts the row again, finds none and so inserts it.
    if (no_settings) TB_TRY_VOID(save_diary_settings(c, default_diary_settings(), now));
    // Only live rows count: a library whose rows are all marked deleted is taken as empty and
    // filled again.
    TB_TRY(bool no_issues, no_rows(c, "SELECT COUNT(*) FROM dd_issue_library WHERE deleted_at IS NULL"));
    if (no_issues) {
        std::vector<Cols> rows;
        int order = 0;
        for (const auto& i : builtin_issue_catalog())
            rows.push_back(Cols{{"issue_key", i.issue_key}, {"category", i.category}, {"title", i.title},
                                {"description", i.description}, {"suggested_action", i.suggested_action},
                                {"risk_level", std::string(text_of(i.risk_level))}, {"is_system", 1},
                                {"sort_order", order++}});
        TB_TRY_VOID(insert_all(c, "dd_issue_library", rows, now));
    }
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM dd_suggestion_templates WHERE deleted_at IS NULL"));
    if (no_templates) {
        std::vector<Cols> rows;
        int order = 0;
        // The offset and the trigger are dereferenced untested, so a template added to the
        // catalogue must carry both. Its position there, from 0, becomes its sort order.
        for (const auto& t : builtin_template_catalog())
            rows.push_back(Cols{{"template_key", t.template_key}, {"category", t.category}, {"title", t.title},
                                {"description", t.description}, {"priority", std::string(text_of(t.priority))},
                                {"default_offset_days", *t.default_offset_days}, {"source_tool", t.source_tool},
                                {"trigger_condition", *t.trigger_condition}, {"is_system", 1},
                                {"sort_order", order++}});
        TB_TRY_VOID(insert_all(c, "dd_suggestion_templates", rows, now));
    }
    return {};
}

}  // namespace tb::diary
