#include "modules/family_law_separation/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"
#include "modules/family_law_separation/tool_id.hpp"

namespace tb::family_law {

using namespace db;
using namespace db::seed;

const drafting::DraftSettings& fls_default_settings() {
    static const drafting::DraftSettings defaults{
        .default_mode = drafting::DraftMode::simple,
        .restrict_archive_by_profile = true,
        .auto_attach_to_new_matters = false,
        .default_exports_path = std::nullopt,
        .disclaimer_text =
            "This tool assists with drafting separation agreements and consent orders under Irish family law for "
            "educational purposes only. All documents, calculations and risk assessments must be reviewed by a "
            "qualified solicitor. Generated content does not constitute legal advice and is not a substitute for "
            "professional family law advice.",
        .default_closing_checklist_json = "[]",
        .default_letterhead_mode = "firm",
        .permissions_json = "{}",
        .updated_at = {},
    };
    return defaults;
}

Result<void> seed_defaults(db::Connection& c) {
    const drafting::DraftSettings& d = fls_default_settings();
    TB_TRY_VOID(seed_will_library(
        c, "fls",
        Cols{{"default_mode", json::enum_name(d.default_mode)},
             {"restrict_archive_by_profile", d.restrict_archive_by_profile ? 1 : 0},
             {"auto_attach_to_new_matters", d.auto_attach_to_new_matters ? 1 : 0},
             {"default_closing_checklist_json", d.default_closing_checklist_json},
             {"default_letterhead_mode", d.default_letterhead_mode}, {"permissions_json", d.permissions_json},
             {"disclaimer_text", d.disclaimer_text}},
        kWillTexts));
    // The once-off slot is seeded live like the will drafter's, but this tool
    // offers no once-off letter from its library: the slot stays out of the list.
    TB_TRY_VOID(c.execute("UPDATE fls_templates SET is_active = 0 WHERE template_key = 'custom_blank' AND "
                          "is_system = 1 AND is_active <> 0"));
    return {};
}

}  // namespace tb::family_law
