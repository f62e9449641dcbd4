#pragma once
// The stamp duty tool's per-matter document at rest (table `sd_matter_data`). Callers hold the
// lock and own the transaction.
#include <string>

#include "db/sqlite.hpp"
#include "lib/error.hpp"
#include "modules/stamp_duty/records/sd_detail.hpp"

namespace tb::stamp_duty {

// The stored document, or a new one when the matter has none yet.
Result<StampDutyDetail> load_sd_matter_data(db::Connection& c, const std::string& matter_id);
// Stores the whole document (its updated_at becomes now) and answers it as stored.
Result<StampDutyDetail> save_sd_matter_data(db::Connection& c, StampDutyDetail d);

}  // namespace tb::stamp_duty
