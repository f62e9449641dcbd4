// The master PIN: setting or changing it, and checking it at sign-in.
//
// A right PIN (or any PIN while none is set, when master access is still
// open) signs the master in for this process. A wrong PIN signs whoever was
// signed in out, counts towards the back-off, and answers `valid` false.
//
// The PIN's hash is slow on purpose (a third of a second), so it is never
// worked out with the writer held: a save sent during a sign-in would wait
// for it. A check goes in three steps instead:
//   1. with the writer, briefly: the master row is read, the back-off
//      checked, and the guess counted as a wrong one before it is checked,
//      so that two processes guessing at once each find the other's guess
//      counted (and the lock it may have set);
//   2. with the writer free: the hashes;
//   3. with the writer, briefly: a right guess takes its count back and the
//      result is stored, unless the PIN changed meanwhile, when nothing is
//      stored and the guess stays a wrong one.
// A check cut short between the steps leaves its guess counted.
#include <optional>

#include "base/hold_points.hpp"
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
using Clock = session::PinThrottle::Clock;

bool same_pin(const repo::MasterPinRecord& a, const repo::MasterPinRecord& b) {
    return a.id == b.id && a.pin_salt == b.pin_salt && a.pin_hash == b.pin_hash;
}

// Step 1: the master row as the check found it. With a PIN set, a change
// that gives no current PIN is refused, then the back-off is checked (a
// refused attempt is not counted) and the guess is counted as wrong.
Result<repo::MasterPinRecord> start_check(AppState& state, bool no_current_pin_given) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<repo::MasterPinRecord> {
        TB_TRY(auto rec, repo::get_master_pin_record(c));
        if (!rec.has_pin()) return rec;
        if (no_current_pin_given) return AppError::validation("Current PIN is required");
        auto throttle = repo::load_pin_throttle(c);
        TB_TRY_VOID(throttle.check(Clock::now()));
        throttle.record_failure(Clock::now());
        TB_TRY_VOID(repo::save_pin_throttle(c, throttle));
        return rec;
    });
}

// Step 3 for a right guess: its count taken back (a right PIN clears the
// back-off) and `store` run, in one transaction; false, storing nothing,
// when the master row no longer holds the PIN that was checked.
template <class Store>
Result<bool> settle_right_guess(AppState& state, const repo::MasterPinRecord& checked, Store&& store) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<bool> {
        TB_TRY(auto now, repo::get_master_pin_record(c));
        if (!same_pin(now, checked)) return false;
        if (checked.has_pin()) {
            auto throttle = repo::load_pin_throttle(c);
            throttle.record_success();
            TB_TRY_VOID(repo::save_pin_throttle(c, throttle));
        }
        TB_TRY_VOID(store(c));
        return true;
    });
}

// A change of PIN once one is set needs the current one, checked (and
// counted) as at sign-in.
Result<void> set_master_pin(AppState& state, SetMasterPinInput input) {
    // The PIN rules come before anything is read.
    TB_TRY_VOID(repo::validate_pin(input.pin));
    TB_TRY(auto rec, start_check(state, !input.current_pin));
    hold_points::reach(session::kPinCheckHold);
    if (rec.has_pin()) {
        const auto check = pin_hash::verify_secret(*input.current_pin, *rec.pin_salt, *rec.pin_hash);
        if (!check.match) return AppError::validation("Current PIN is incorrect");
    }
    auto fresh = pin_hash::hash_new_secret(input.pin);
    if (!fresh.ok()) {
        // The current PIN was right, so its guess is taken back although the
        // new one cannot be stored: a failing random source is no wrong guess.
        auto store_nothing = [](db::Connection&) -> Result<void> { return {}; };
        if (rec.has_pin()) TB_TRY_VOID(settle_right_guess(state, rec, store_nothing));
        return fresh.error();
    }
    const pin_hash::Stored& stored = fresh.value();
    auto store_new = [&](db::Connection& c) { return repo::store_master_pin(c, rec.id, stored, true); };
    TB_TRY(const bool stored_it, settle_right_guess(state, rec, store_new));
    if (!stored_it)
        return AppError::validation(rec.has_pin() ? "Current PIN is incorrect" : "Current PIN is required");
    return {};
}

Result<VerifyMasterPinResult> verify_master_pin(AppState& state, VerifyMasterPinInput input) {
    TB_TRY(auto rec, start_check(state, false));
    VerifyMasterPinResult result{true, rec.id};
    if (rec.has_pin()) {
        hold_points::reach(session::kPinCheckHold);
        const auto check = pin_hash::verify_secret(input.pin, *rec.pin_salt, *rec.pin_hash);
        std::optional<pin_hash::Stored> stronger;
        // The stronger form is an upgrade a right guess makes on its way, not
        // a condition of it: when it cannot be made (no random source), the
        // PIN still signs in and the older form waits for the next sign-in.
        if (check.match && check.needs_rehash) {
            if (auto fresh = pin_hash::hash_new_secret(input.pin); fresh.ok()) stronger = std::move(fresh.value());
        }
        result.valid = false;
        if (check.match) {
            auto store_stronger = [&](db::Connection& c) -> Result<void> {
                if (!stronger) return {};
                return repo::store_master_pin(c, rec.id, *stronger, false);
            };
            TB_TRY(result.valid, settle_right_guess(state, rec, store_stronger));
        }
    }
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
