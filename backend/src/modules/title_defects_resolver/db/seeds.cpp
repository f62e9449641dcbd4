/*
 * Seeds the tool's settings row and built-in texts through the shared seeder, passing each
 * catalogue name and its entries with templates before library.
 */
#include "modules/title_defects_resolver/db/seeds.hpp"

#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "services/defect_register/seeds.hpp"

namespace tb::title {

Result<void> seed_tdr_settings(db::Connection& c) {
    return defect_register::seed_register(c, "tdr", db::catalogue::title_defect_templates,
                                          db::catalogue::title_defect_library, {}, builtin_templates(),
                                          library_catalogue());
}

}  // namespace tb::title
