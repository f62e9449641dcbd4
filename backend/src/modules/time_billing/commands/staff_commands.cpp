// The staff and rates page: fee earners and the rules that price their time.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/db/staff_store.hpp"
#include "services/read_db.hpp"

namespace tb::billing {
namespace {

Result<std::vector<StaffMember>> trb_list_staff(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_trb_staff(db.conn());
}

// Writes take the connection from lock_db, where the lists use read_db. The store call runs inside
// one transaction, so its statements are kept or dropped together, and its result, the staff
// member or the error, is the command's answer.
Result<StaffMember> trb_save_staff(AppState& state, StaffMember staff) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return upsert_trb_staff(c, staff); });
}

Result<void> trb_delete_staff(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return delete_trb_staff(c, id); });
}

Result<std::vector<RateRule>> trb_list_rate_rules(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_trb_rate_rules(db.conn());
}

// Same path as saving staff: the store function does the checking and writing, and this command
// supplies only the connection and the transaction around it.
Result<RateRule> trb_save_rate_rule(AppState& state, RateRule rule) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return upsert_trb_rate_rule(c, rule); });
}

Result<void> trb_delete_rate_rule(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return delete_trb_rate_rule(c, id); });
}

}  // namespace

// The two list handlers take nothing but state, so no argument name follows them; each of the
// others names the single argument it reads from the request.
TB_COMMANDS(time_billing_staff) {
    reg.command("trb_list_staff", trb_list_staff);
    reg.command("trb_save_staff", trb_save_staff, "staff");
    reg.command("trb_delete_staff", trb_delete_staff, "id");
    reg.command("trb_list_rate_rules", trb_list_rate_rules);
    reg.command("trb_save_rate_rule", trb_save_rate_rule, "rule");
    reg.command("trb_delete_rate_rule", trb_delete_rate_rule, "id");
}

}  // namespace tb::billing
