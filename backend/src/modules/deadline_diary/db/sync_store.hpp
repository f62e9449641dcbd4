#pragma once
// Keeping a matter's automatic deadlines in step with the other tools: the
// sources read from their stored tables, the upsert by source key, the
// withdrawal of keys no source gives any more, and the run log.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/engine/sync_sources.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// Every source of the matter, in collection order.
std::vector<SourceHarvest> read_sync_sources(db::Connection& c, const matter::Matter& m);

Result<std::int32_t> upsert_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                             const std::vector<SyncedDeadlineItem>& items);
// Withdraws the matter's live automatic deadlines whose key is not kept,
// except those of the sources that could not be read in this run.
Result<std::int32_t> remove_stale_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                                   const std::vector<std::string>& keep_keys,
                                                   const std::vector<std::string>& unread_tools);

// One run for the matter. The caller holds the lock and owns the transaction.
Result<DiarySyncResult> sync_matter_deadlines(db::Connection& c, const std::string& matter_id);

}  // namespace tb::diary
