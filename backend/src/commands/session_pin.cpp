// The master PIN: setting or changing it, and checking it at sign-in.
//
// A right PIN (or any PIN while none is set, when master access is still
// open) signs the master in for this process. A wrong PIN signs whoever was
// signed in out, counts towards the back-off, and answers `valid` false.
#include <optional>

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

// The back-off is read and written in the same write transaction as the
// check, so two processes guessing at once count every guess. A refused
// change still keeps its count.
Result<void> set_master_pin(AppState& state, SetMasterPinInput input) {
    // The PIN rules come before anything is read.
    TB_TRY_VOID(repo::validate_pin(input.pin));
    TB_TRY(auto db, state.lock_db());
    std::optional<AppError> refused;
    TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        auto throttle = repo::load_pin_throttle(c);
        const int before = throttle.failures();
        auto r = repo::set_master_pin_record(c, input, throttle);
        if (throttle.failures() != before) TB_TRY_VOID(repo::save_pin_throttle(c, throttle));
        if (!r.ok()) refused = std::move(r).error();
        return {};
    }));
    if (refused) return std::move(*refused);
    return {};
}

Result<VerifyMasterPinResult> verify_master_pin(AppState& state, VerifyMasterPinInput input) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto result, db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<VerifyMasterPinResult> {
               TB_TRY(auto rec, repo::get_master_pin_record(c));
               auto throttle = repo::load_pin_throttle(c);
               if (rec.has_pin()) TB_TRY_VOID(throttle.check(session::PinThrottle::Clock::now()));
               TB_TRY(auto r, repo::verify_master_pin_record(c, input.pin));
               if (r.valid && rec.has_pin() && throttle.failures() > 0) {
                   throttle.record_success();
                   TB_TRY_VOID(repo::save_pin_throttle(c, throttle));
               } else if (!r.valid) {
                   throttle.record_failure(session::PinThrottle::Clock::now());
                   TB_TRY_VOID(repo::save_pin_throttle(c, throttle));
               }
               return r;
           }));
    if (result.valid) session::sign_in_master(state, result.master_profile_id);
    else session::sign_out(state);
    return result;
}

}  // namespace

TB_COMMANDS(master_pin) {
    reg.command("set_master_pin", set_master_pin, "input");
    reg.command("verify_master_pin", verify_master_pin, "input");
}

}  // namespace tb
