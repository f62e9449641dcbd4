#pragma once
// Undertakings drawn from elsewhere: the sample register of an empty matter,
// the facts the case hub, the contract for sale and the requisitions on
// title hold about the matter, and the imports from those two tools (read
// straight from their stored documents). Callers hold the lock and the
// transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/undertakings_register/records/context.hpp"
#include "modules/undertakings_register/records/detail.hpp"

namespace tb::undertakings {

// Fills a matter with no undertakings with the sample facts and five
// undertakings from the first templates; a matter that has any is answered
// unchanged.
Result<UrMatterDetail> build_ur_sample_data(db::Connection& c, const std::string& matter_id);

Result<std::vector<UrMatterContext>> ur_matter_context(db::Connection& c, const std::string& matter_id);
Result<std::vector<Undertaking>> import_cfs_undertakings(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& actor);
Result<std::vector<Undertaking>> import_rot_undertakings(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& actor);

}  // namespace tb::undertakings
