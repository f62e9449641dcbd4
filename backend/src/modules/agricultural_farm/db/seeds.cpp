#include "modules/agricultural_farm/db/seeds.hpp"

#include "modules/agricultural_farm/db/documents_store.hpp"
#include "services/defect_register/seeds.hpp"

namespace tb::farm {

Result<void> seed_defaults(db::Connection& c) {
    return defect_register::seed_register(
        c, "aft", db::catalogue::farm_templates, db::catalogue::farm_library,
        {{"disclaimer_text", "This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal or tax advice."}},
        builtin_templates(), library_catalogue());
}

}  // namespace tb::farm
