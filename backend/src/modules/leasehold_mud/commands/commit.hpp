#pragma once
// The frame of every leasehold command that writes: the lock and one
// transaction (services/write_db.hpp), and, for a change of a matter's leasehold file, the matter
// stamped, the file announced (vault mirror, sync outbox) and the deadline
// diary brought up to date, all inside that transaction.
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/leasehold_mud/records/records.hpp"
#include "services/app_state.hpp"
#include "services/write_db.hpp"

namespace tb::leasehold {

Result<void> announce_lmud_change(db::Connection& c, AppState& state, const LmudMatterDetail& detail);

}  // namespace tb::leasehold
