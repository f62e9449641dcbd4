#include "modules/closing_statement/db/seeds.hpp"

#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/records/settings.hpp"

namespace tb::closing {

// Written through the settings write from the defaults a read answers, so a
// firm that never saved its settings and a seeded one read the same.
Result<void> seed_cs_defaults(db::Connection& c) {
    TB_TRY(std::int64_t rows, c.scalar_int("SELECT COUNT(*) FROM cs_settings WHERE id = 'default'"));
    if (rows > 0) return ok();
    TB_TRY_VOID(save_cs_settings(c, default_cs_settings()));
    return ok();
}

}  // namespace tb::closing
