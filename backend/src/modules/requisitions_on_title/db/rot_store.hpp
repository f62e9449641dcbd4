#pragma once
// The requisitions tool's per-matter document at rest (table `rot_matter_data`). Callers hold the
// lock and own the transaction.
#include <string>

#include "db/sqlite.hpp"
#include "lib/error.hpp"
#include "modules/requisitions_on_title/records/rot_detail.hpp"

namespace tb::rot {

// The stored document, or a new one when the matter has none yet.
Result<RotMatterDetail> load_rot_detail(db::Connection& c, const std::string& matter_id);
// Stores the whole document (its updated_at becomes now) and answers it as stored.
Result<RotMatterDetail> save_rot_detail(db::Connection& c, RotMatterDetail d);

}  // namespace tb::rot
