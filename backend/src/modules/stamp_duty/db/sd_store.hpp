#pragma once
// The stamp duty tool's per-matter document at rest (table `sd_matter_data`): its
// document-store binding. Callers hold the lock and own the transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/stamp_duty/records/sd_detail.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::stamp_duty {

inline constexpr repo::ToolDocumentStore<StampDutyDetail> kStore{"sd_matter_data", new_stamp_duty_detail};

// The stored document, or a new one when the matter has none yet.
inline Result<StampDutyDetail> load_sd_matter_data(db::Connection& c, const std::string& matter_id) { return kStore.load(c, matter_id); }
// Stores the whole document (its updated_at becomes now) and answers it as stored.
inline Result<StampDutyDetail> save_sd_matter_data(db::Connection& c, StampDutyDetail d) { return kStore.save(c, std::move(d)); }

}  // namespace tb::stamp_duty
