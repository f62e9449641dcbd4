#pragma once
// The worked example a user can try the wizard, the planning screen and the
// documents on: a married testator with a spouse, a son, a gift, the residue,
// funeral wishes and the family home.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/will_drafter/records/templates.hpp"

namespace tb::wills {

// Overwrites the sample's parts of the matter's draft (the rest stays as it
// was) and answers the draft as stored. New ids on every call.
Result<WillDraftDetail> load_will_sample_data(db::Connection& c, const std::string& matter_id);

}  // namespace tb::wills
