#include "modules/will_drafter/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"

namespace tb::wills {

using namespace db;
using namespace db::seed;

const drafting::DraftSettings& wd_default_settings() {
    static const drafting::DraftSettings defaults{
        .default_mode = drafting::DraftMode::simple,
        .restrict_archive_by_profile = true,
        .auto_attach_to_new_matters = false,
        .default_exports_path = std::nullopt,
        // The column default of the settings table, word for word.
        .disclaimer_text =
            "This tool assists with will drafting and estate planning under Irish law for educational purposes only. "
            "All documents, planning notes and calculations must be reviewed by a qualified solicitor. Generated "
            "content does not constitute legal advice and is not a substitute for professional wills and estate "
            "planning advice.",
        .default_closing_checklist_json = "[]",
        .default_letterhead_mode = "firm",
        .permissions_json = "{}",
        .updated_at = {},
    };
    return defaults;
}

Result<void> seed_defaults(db::Connection& c) {
    const drafting::DraftSettings& d = wd_default_settings();
    return seed_will_library(c, "wd",
                             Cols{{"default_mode", json::enum_name(d.default_mode)},
                                  {"restrict_archive_by_profile", d.restrict_archive_by_profile ? 1 : 0},
                                  {"auto_attach_to_new_matters", d.auto_attach_to_new_matters ? 1 : 0},
                                  {"default_closing_checklist_json", d.default_closing_checklist_json},
                                  {"default_letterhead_mode", d.default_letterhead_mode},
                                  {"permissions_json", d.permissions_json}, {"disclaimer_text", d.disclaimer_text}},
                             catalogue::will_texts);
}

}  // namespace tb::wills
