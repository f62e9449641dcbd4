// The client directory's commands. Each write runs in its own transaction.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/clients.hpp"
#include "services/read_db.hpp"

namespace tb {

namespace {

// Passes client lookups, searches and edits to the repository: the two reads go through read_db
// without a transaction, and the two writes take the writer's lock first.
Result<repo::Client> get_client(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return repo::get_client_by_id(db.conn(), id);
}

Result<repo::Client> create_client(AppState& state, repo::CreateClientInput input) {
    // The lock is held by db, which outlives the transaction below, so no other writer gets in
    // before it has ended.
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::insert_client(c, input); });
}

Result<repo::Client> update_client(AppState& state, repo::UpdateClientInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::update_client_record(c, input); });
}

Result<std::vector<repo::Client>> search_clients(AppState& state, std::string query) {
    TB_TRY(auto db, read_db(state));
    return repo::search_client_rows(db.conn(), query);
}

}  // namespace

TB_COMMANDS(clients) {
    // The last string names the argument as the caller sends it, so changing it breaks callers
    // even though the C++ still compiles.
    reg.command("get_client", get_client, "id");
    reg.command("create_client", create_client, "input");
    reg.command("update_client", update_client, "input");
    reg.command("search_clients", search_clients, "query");
}

}  // namespace tb
