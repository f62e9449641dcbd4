#pragma once
// The closing statement tool's per-matter document at rest (table `cs_matter_data`). Callers hold the
// lock and own the transaction.
#include <string>

#include "db/sqlite.hpp"
#include "lib/error.hpp"
#include "modules/closing_statement/records/cs_detail.hpp"

namespace tb::closing {

// The stored document, or a new one when the matter has none yet.
Result<CsDetail> load_cs_detail(db::Connection& c, const std::string& matter_id);
// Stores the whole document (its updated_at becomes now) and answers it as stored.
Result<CsDetail> save_cs_detail(db::Connection& c, CsDetail d);

}  // namespace tb::closing
