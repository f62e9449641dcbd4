#pragma once
// The searches tool's per-matter document at rest (table `sdd_matter_data`). Callers hold the
// lock and own the transaction.
#include <string>

#include "db/sqlite.hpp"
#include "lib/error.hpp"
#include "modules/searches_due_diligence/records/sdd_detail.hpp"

namespace tb::sdd {

// The stored document, or a new one when the matter has none yet.
Result<SddDetail> load_sdd_detail(db::Connection& c, const std::string& matter_id);
// Stores the whole document (its updated_at becomes now) and answers it as stored.
Result<SddDetail> save_sdd_detail(db::Connection& c, SddDetail d);

}  // namespace tb::sdd
