/*
 * Seeds the defaults, then writes the sample into a matter's document unless it already has an
 * address, and reports which of the two happened.
 */
#include "modules/searches_due_diligence/db/sample_loader.hpp"

#include "db/app_meta.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/db/seeds.hpp"
#include "modules/searches_due_diligence/engine/sample_data.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::sdd {

Result<SampleLoad> load_sdd_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(seed_sdd_defaults(c));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
    // Checked before the sample is applied, so a document with an address is neither changed nor
    // saved; the seeding above has run all the same.
    if (has_address(d.property)) return SampleLoad{std::move(d), false};
    const SddDetail sample = apply_sdd_sample(std::move(d), m, db::new_uuid_v4(), db::now_rfc3339());
    TB_TRY(SddDetail stored, save_sdd_detail(c, sample));
    return SampleLoad{std::move(stored), true};
}

Result<void> load_sdd_demonstration_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(load_sdd_sample_data(c, matter_id));
    return {};
}

}  // namespace tb::sdd
