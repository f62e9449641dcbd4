#pragma once
// The worked examples a user can try the wizard, the calculators and the
// court documents on: a separation (for a family law matter, or one whose
// case subject names a separation) and otherwise a will.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/family_law_separation/records/templates.hpp"

namespace tb::family_law {

// Overwrites the sample's parts of the matter's record (the rest stays as it
// was) and answers the record as stored. New ids on every call.
Result<FlsMatterDetail> load_family_law_sample_data(db::Connection& c, const std::string& matter_id);

}  // namespace tb::family_law
