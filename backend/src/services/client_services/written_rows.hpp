#pragma once
// The last step of a portal call that wrote a file with the writer free (an
// upload, a signed copy): its rows are stored in one short transaction, and
// when that transaction cannot commit the file its rows would have named is
// removed again, so no file is left that no row names.
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::client_services {

// `body(c)` stores the rows and answers what the call answers;
// `written_file(answer)` is the file to take away should the commit fail.
template <class F, class P>
auto rows_for_written_file(AppState& state, F&& body, P&& written_file)
    -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto tx, db::Transaction::begin(db.conn()));
    auto r = body(db.conn());
    if (!r.ok()) return r;
    if (auto committed = tx.commit(); !committed.ok()) {
        std::error_code ec;
        std::filesystem::remove(written_file(r.value()), ec);
        return committed.error();
    }
    return r;
}

}  // namespace tb::client_services
