// The master PIN: setting or changing it, and checking it at sign-in.
//
// A right PIN (or any PIN while none is set, when master access is still
// open) signs the master in for this process. A wrong PIN signs whoever was
// signed in out, counts towards the back-off, and answers `valid` false.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/profiles/profiles.hpp"
#include "repositories/sqlite/profiles.hpp"
#include "services/session.hpp"

namespace tb {
namespace {

using profiles::SetMasterPinInput;
using profiles::VerifyMasterPinInput;
using profiles::VerifyMasterPinResult;

Result<void> set_master_pin(AppState& state, SetMasterPinInput input) {
    // The PIN rules come before anything is read.
    TB_TRY_VOID(repo::validate_pin(input.pin));
    TB_TRY(auto db, state.lock_db());
    auto& throttle = session::pin_throttle(state);
    return db::in_transaction(db.conn(),
                              [&](db::Connection& c) { return repo::set_master_pin_record(c, input, throttle); });
}

Result<VerifyMasterPinResult> verify_master_pin(AppState& state, VerifyMasterPinInput input) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto rec, repo::get_master_pin_record(db.conn()));
    auto& throttle = session::pin_throttle(state);
    if (rec.has_pin()) TB_TRY_VOID(throttle.check(session::PinThrottle::Clock::now()));
    TB_TRY(auto result, db::in_transaction(db.conn(), [&](db::Connection& c) {
               return repo::verify_master_pin_record(c, input.pin);
           }));
    if (result.valid) {
        if (rec.has_pin()) throttle.record_success();
        session::sign_in_master(state, result.master_profile_id);
    } else {
        throttle.record_failure(session::PinThrottle::Clock::now());
        session::sign_out(state);
    }
    return result;
}

}  // namespace

TB_COMMANDS(master_pin) {
    reg.command("set_master_pin", set_master_pin, "input");
    reg.command("verify_master_pin", verify_master_pin, "input");
}

}  // namespace tb
