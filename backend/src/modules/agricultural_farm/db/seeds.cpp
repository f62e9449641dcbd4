#include "modules/agricultural_farm/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"

namespace tb::farm {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    return seed_defect_tool(
        c, "aft", catalogue::farm_templates, catalogue::farm_library,
        {{"disclaimer_text", "This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal or tax advice."}},
        "Farm transaction investigation report", "ins_farm_trans");
}

}  // namespace tb::farm
