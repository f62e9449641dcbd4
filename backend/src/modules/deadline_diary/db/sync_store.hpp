#pragma once
// Keeping a matter's automatic deadlines in step with the other tools: the
// sources read through what each tool publishes (its dated facts), the
// upsert by source key, the withdrawal of keys no source gives any more, and
// the run log. A run writes only what differs from the diary's rows, and logs
// itself only when it changed a deadline.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/engine/sync_sources.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// Which sources a run reads: the hub's key dates and every tool, or some.
struct SyncScope {
    bool hub = true;
    std::optional<std::set<std::string>> tools;  // none: every tool that publishes dated facts
    bool whole() const { return hub && !tools; }
};

// The sources of the scope for the matter, in collection order.
std::vector<SourceHarvest> read_sync_sources(db::Connection& c, const matter::Matter& m, const SyncScope& scope);

// The items' source keys in their order: what a run keeps of the matter's
// automatic deadlines.
std::vector<std::string> collect_source_keys(const std::vector<SyncedDeadlineItem>& items);

// What an upsert or a withdrawal did: `count` as the run answers it (every
// item counts in an upsert), `changed` the rows it actually wrote.
struct WriteCount {
    std::int32_t count = 0;
    std::int32_t changed = 0;
};
Result<WriteCount> upsert_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                           const std::vector<SyncedDeadlineItem>& items);
// Withdraws the matter's live automatic deadlines whose key is not kept, of
// the sources read in this run (`read_tools`; none: of every source except the
// `unread_tools`, which could not be read).
Result<std::int32_t> remove_stale_synced_deadlines(db::Connection& c, const std::string& matter_id,
                                                   const std::vector<std::string>& keep_keys,
                                                   const std::vector<std::string>& unread_tools,
                                                   const std::optional<std::vector<std::string>>& read_tools = {});

// One line of the run log (written only; nothing reads it back).
Result<void> insert_diary_sync_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                   const std::string& scope, const std::optional<std::string>& source_tool,
                                   const std::string& action, std::int32_t upserted, std::int32_t removed,
                                   const std::optional<std::string>& details_json);

// One run for the matter over the scope (every source on the diary's first
// run for the matter). The caller holds the lock and owns the transaction.
Result<DeadlineSyncResult> sync_matter_deadlines(db::Connection& c, const std::string& matter_id,
                                                 const SyncScope& scope = {});

// The firm-wide sync's plan: the matters (and, of each, the sources) whose
// facts may have changed at or after `since`; a matter the diary never synced
// is read whole. The caller holds the lock.
struct PlannedSync {
    std::string matter_id;
    SyncScope scope;
};
Result<std::vector<PlannedSync>> plan_changed_syncs(db::Connection& c, const std::string& since);

// When the firm-wide sync last ran (none: never, or its mark cannot be read),
// and the mark for a run that started at `started`.
std::optional<std::string> last_firm_sync(db::Connection& c);
Result<void> mark_firm_sync(db::Connection& c, const std::string& started);

}  // namespace tb::diary
