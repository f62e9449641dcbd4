#include "modules/inheritance_tax/db/seeds.hpp"

#include "db/seed_rows.hpp"
#include "modules/inheritance_tax/db/store.hpp"

namespace tb::inheritance {

// The seed writes the same defaults a read answers while no row exists, so
// the stored texts cannot drift from the answered ones.
Result<void> seed_it_settings(db::Connection& c) {
    TB_TRY(bool missing, db::seed::no_rows(c, "SELECT COUNT(*) FROM it_settings WHERE id = 'default'"));
    if (!missing) return {};
    TB_TRY_VOID(write_it_settings(c, default_it_settings()));
    return {};
}

}  // namespace tb::inheritance
