#pragma once
// Keeping a matter's deadline diary in step with the dates other tools hold.
// Tools that change dates the diary mirrors (undertakings, the hub autofill,
// intake finalising, ...) call `sync_matter_deadlines` after their write, in
// the same transaction. The diary tool registers the one synchroniser; while
// no diary is built in, the call does nothing.
#include <functional>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::deadline_sync {

using Synchroniser = std::function<Result<void>(db::Connection&, std::string_view matter_id)>;

// Called once, by the diary tool's plugin, before main.
void set_synchroniser(Synchroniser sync);
// The one installed (empty while none is), so a test that swaps in its own
// can put it back.
Synchroniser current_synchroniser();

// Re-syncs the matter's diary from every source. A failure is the caller's to
// handle: a command whose write needs the re-sync fails and rolls back.
Result<void> sync_matter_deadlines(db::Connection& c, std::string_view matter_id);

}  // namespace tb::deadline_sync
