#pragma once
// The sample calculation a matter can be filled with: a residential purchase
// at the matter's price and address (or the demonstration ones), one
// transferee, the dates, and a calculated primary scenario.
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/stamp_duty/records/detail.hpp"

namespace tb::stamp_duty {

inline constexpr double kSampleConsideration = 485000.0;
inline constexpr const char* kSampleAddress = "12 Oak Avenue, Ranelagh, Dublin 6";
inline constexpr const char* kSampleDate = "2026-07-01";
inline constexpr const char* kSamplePurchaser = "Aoife and Cian Murphy";

// Makes sure the settings row exists, then fills and stores the sample
// unless the primary scenario already has a consideration above 0, in which
// case the stored document is answered unchanged and nothing is written.
// `changed` tells which of the two happened.
Result<StampDutyDetail> build_sd_sample_data(db::Connection& c, const std::string& matter_id, bool* changed = nullptr);

}  // namespace tb::stamp_duty
