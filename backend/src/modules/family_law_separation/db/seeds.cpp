/*
 * Supplies the tool's default settings, reads and saves its settings row and seeds its built-in
 * library. The same defaults serve the first start and a read that finds no row, so both give the
 * same disclaimer.
 */
#include "modules/family_law_separation/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"
#include "services/drafting/settings.hpp"
#include "modules/family_law_separation/tool_id.hpp"

namespace tb::family_law {

using namespace db;
using namespace db::seed;

// Returned by reference to a static, and the document machinery keeps its address, so it must live
// as long as the program.
const drafting::DraftSettings& fls_default_settings() {
    static const drafting::DraftSettings defaults = drafting::first_start_settings(
        "This tool assists with drafting separation agreements and consent orders under Irish family law for "
        "educational purposes only. All documents, calculations and risk assessments must be reviewed by a "
        "qualified solicitor. Generated content does not constitute legal advice and is not a substitute for "
        "professional family law advice.");
    return defaults;
}

Result<drafting::DraftSettings> load_family_law_settings(db::Connection& c) {
    return drafting::get_draft_settings_or(c, "fls", fls_default_settings());
}

Result<drafting::DraftSettings> save_family_law_settings(db::Connection& c, const drafting::DraftSettings& settings) {
    return drafting::save_draft_settings(c, "fls", settings);
}

// The seeding has to come first, because the update below acts on the row it writes. The is_system
// condition spares a user's template with the same key, and is_active <> 0 makes a repeated run
// change nothing.
Result<void> seed_family_law(db::Connection& c) {
    TB_TRY_VOID(seed_will_library(c, "fls", fls_default_settings(), kWillTexts));
    // The once-off slot is seeded live like the will drafter's, but this tool
    // offers no once-off letter from its library: the slot stays out of the list.
    TB_TRY_VOID(c.execute("UPDATE fls_templates SET is_active = 0 WHERE template_key = 'custom_blank' AND "
                          "is_system = 1 AND is_active <> 0"));
    return {};
}

}  // namespace tb::family_law
