#pragma once
// The sample registration a matter can be filled with: one property with its
// folio and one LR Form 17 application (a transfer, or a charge for a
// remortgage) with its two parties, drawn from the matter's case profile.
// Applied only while no property has an address.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/pra_builder/records/detail.hpp"

namespace tb::pra {

// `changed` (when given) tells whether the sample was written.
Result<MatterDetail> build_pra_sample_data(db::Connection& c, const std::string& matter_id, bool* changed = nullptr);

}  // namespace tb::pra
