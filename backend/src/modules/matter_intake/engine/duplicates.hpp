#pragma once
// Possible duplicates of an intake among the profile's existing matters.
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

// Matches on the first client's name (40) and the property address (50),
// either text containing the other, case ignored; archived matters and other
// profiles' matters are never compared. Blank texts on either side never
// match, so an intake or matter without a name cannot match everything.
// Highest score first (newest first among equals), at most ten.
Result<std::vector<DuplicateMatch>> check_intake_duplicates(db::Connection& c, const IntakeDetail& d);

// Finalising refuses without acknowledgement from this score (both reasons).
inline constexpr std::int32_t kBlockingDuplicateScore = 70;

}  // namespace tb::intake
