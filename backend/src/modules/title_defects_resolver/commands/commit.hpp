#pragma once
// The last step of every command that changes a matter's title defects data:
// the matter is stamped and the changed document announced (vault mirror,
// sync outbox), inside the command's one transaction.
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::title {

// Runs a command's work under the lock in one transaction.
template <class F>
auto in_write(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), std::forward<F>(body));
}

// The matter's title defects record, as the tool assembles it, announced.
Result<void> announce_tdr_change(db::Connection& c, AppState& state, const std::string& matter_id);

}  // namespace tb::title
