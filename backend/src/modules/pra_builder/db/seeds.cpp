/*
 * Writes the 'default' settings row with its cover letter text when it is absent, then runs the
 * checklist and template seeders, stopping at the first error.
 */
#include "modules/pra_builder/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/db/templates_store.hpp"

namespace tb::pra {

Result<void> seed_pra_settings(db::Connection& c) {
    TB_TRY(auto n, db::read_count(c, "SELECT COUNT(*) FROM pra_settings WHERE id = 'default'"));
    // An existing row is left alone, so a changed letter is kept.
    if (n == 0)
        TB_TRY_VOID(c.execute("INSERT INTO pra_settings (id, cover_letter_template, updated_at) VALUES ('default', ?1, ?2)",
                              "Dear Sir/Madam,\n\nPlease find enclosed the application documents for the above matter.\n\nYours faithfully,",
                              db::now_rfc3339()));
    TB_TRY_VOID(seed_pra_checklist_catalogue(c));
    return seed_pra_custom_templates(c);
}

}  // namespace tb::pra
