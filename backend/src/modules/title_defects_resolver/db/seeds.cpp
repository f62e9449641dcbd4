#include "modules/title_defects_resolver/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"

namespace tb::title {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    return seed_defect_tool(c, "tdr", catalogue::title_defect_templates, catalogue::title_defect_library, {},
                            "Title investigation report", "ins_title_defect");
}

}  // namespace tb::title
