#pragma once
// How the tool's commands run: those that write under the lock in one
// transaction (services/write_db.hpp), those that only read on a reader of
// their own (services/read_db.hpp), so they neither wait for a save nor hold
// one up.
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/read_db.hpp"
#include "services/write_db.hpp"

namespace tb::declarations {

template <class F>
auto in_read(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, read_db(state));
    return body(db.conn());
}

}  // namespace tb::declarations
