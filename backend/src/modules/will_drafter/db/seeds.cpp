#include "modules/will_drafter/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"

namespace tb::wills {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    return seed_will_library(c, "wd",
                             Cols{{"default_mode", "simple"}, {"restrict_archive_by_profile", 1}, {"auto_attach_to_new_matters", 0},
                                  {"default_closing_checklist_json", "[]"}, {"default_letterhead_mode", "firm"},
                                  {"permissions_json", "{}"}},
                             catalogue::will_texts);
}

}  // namespace tb::wills
