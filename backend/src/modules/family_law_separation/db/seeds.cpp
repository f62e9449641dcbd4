#include "modules/family_law_separation/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"

namespace tb::family_law {

using namespace db;
using namespace db::seed;

// The will drafter's nine will texts, which this tool shares.
constexpr std::string_view kWillTexts = "will_texts";

Result<void> seed_defaults(db::Connection& c) {
    return seed_will_library(
        c, "fls",
        Cols{{"default_mode", "simple"}, {"restrict_archive_by_profile", 1}, {"auto_attach_to_new_matters", 0},
             {"default_closing_checklist_json", "[]"}, {"default_letterhead_mode", "firm"}, {"permissions_json", "{}"},
             {"disclaimer_text", "This tool assists with drafting separation agreements and consent orders under Irish family law for educational purposes only. All documents, calculations and risk assessments must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional family law advice."}},
        kWillTexts);
}

}  // namespace tb::family_law
