#include "modules/agricultural_farm/db/seeds.hpp"

#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "services/defect_register/seeds.hpp"

namespace tb::farm {

// The settings row starts with the farm's own disclaimer, the one a reader
// gets while the row is missing (the table's column default is the title
// defects tool's text).
Result<void> seed_aft_settings(db::Connection& c) {
    return defect_register::seed_register(c, "aft", db::catalogue::farm_templates, db::catalogue::farm_library,
                                          {{"disclaimer_text", AftRegister::default_settings().disclaimer_text}},
                                          builtin_templates(), library_catalogue());
}

}  // namespace tb::farm
