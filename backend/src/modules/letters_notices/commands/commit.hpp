#pragma once
// The letters commands' common steps: work under the lock in one transaction
// (services/write_db.hpp), and a change of a matter's letters announced as
// every tool's is.
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/write_db.hpp"

namespace tb::letters {

// The matter is stamped and the change announced (vault mirror, sync
// outbox) with `what_changed` (the detail saved, the letter written), so the
// change travels with the matter.
Result<void> announce_letters_change(db::Connection& c, const std::string& matter_id, const std::string& what_changed,
                                     SyncEventSink& sink);

}  // namespace tb::letters
