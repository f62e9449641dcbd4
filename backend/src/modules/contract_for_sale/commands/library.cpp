// The firm's special-conditions library: listing, adding and editing the
// firm's own conditions, and archiving them.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/contract_for_sale/db/library_store.hpp"
#include "services/read_db.hpp"

namespace tb::cfs {
namespace {

// Listing stores nothing, so it takes a reader; the two commands below change the library and take
// the writer through lock_db.
Result<std::vector<CfsSpecialCondition>> cfs_list_special_conditions(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_special_conditions(db.conn());
}

Result<SpecialCondition> cfs_upsert_special_condition(AppState& state, std::optional<std::string> id,
                                                      std::string title, std::string body_text,
                                                      std::optional<std::string> category) {
    TB_TRY(auto db, state.lock_db());
    // The whole upsert is one transaction, so a failure partway through leaves the library as it
    // was.
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return upsert_special_condition(c, id, title, body_text, category);
    });
}

// Despite the command's name, the condition is archived through the store.
Result<void> cfs_delete_special_condition(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return archive_special_condition(db.conn(), id);
}

}  // namespace

// The argument names pair by position with the handler's parameters after the state, so "bodyText"
// fills body_text; reordering either list alone would misroute values.
TB_COMMANDS(contract_for_sale_library) {
    reg.command("cfs_list_special_conditions", cfs_list_special_conditions);
    reg.command("cfs_upsert_special_condition", cfs_upsert_special_condition, "id", "title", "bodyText", "category");
    reg.command("cfs_delete_special_condition", cfs_delete_special_condition, "id");
}

}  // namespace tb::cfs
