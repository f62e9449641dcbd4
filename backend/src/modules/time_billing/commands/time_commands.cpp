// Time recorded on matters: entries typed in, the per-profile timer, and
// the sample entry.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/commands/session_scope.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/db/wip_store.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "services/read_db.hpp"

namespace tb::billing {
namespace {

using Opt = std::optional<std::string>;

// The viewer arguments are the page's; the session decides (session_scope.hpp).
Result<std::vector<TimeEntry>> trb_list_time_entries(AppState& state, TimeEntryFilter filter, Opt, bool) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(TrbSettings settings, load_billing_settings(db.conn()));
    return list_time_entries(db.conn(), filter, viewer_scope(state, settings));
}

// Who caused an entry is the session's to say, not the request's: a new
// entry is put down to the profile signed in (one naming a colleague is
// refused), and an edit keeps the entry's creator whatever the page sends
// back, so the master correcting a colleague's entry leaves it theirs. The
// `actorProfileId` argument is not stored.
// Writes follow the owner rule of the lists (session_scope.hpp); an entry
// cannot change matter, so its own matter is the one to check.
Result<TimeEntry> trb_save_time_entry(AppState& state, TimeEntry entry, Opt) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<TimeEntry> {
        TB_TRY(auto held, time_entry_held(c, entry.id));
        if (!held) {
            TB_TRY(entry.actor_profile_id, session::recorded_actor(state, entry.actor_profile_id));
        }
        TB_TRY_VOID(require_in_scope(state, c, entry.matter_id));
        TB_TRY(TimeEntry saved, save_time_entry(c, entry));
        TB_TRY_VOID(commit_billing_change(c, state, saved.matter_id));
        return saved;
    });
}

Result<void> trb_delete_time_entry(AppState& state, std::string id, Opt) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(auto owner, time_entry_matter(c, id));
        if (owner) TB_TRY_VOID(require_row_in_scope(state, c, *owner, "Time entry"));
        TB_TRY(auto matter, delete_time_entry(c, id));
        if (matter) TB_TRY_VOID(commit_billing_change(c, state, *matter));
        return {};
    });
}

Result<std::optional<ActiveTimer>> trb_get_active_timer(AppState& state, std::string profile_id) {
    TB_TRY_VOID(require_timer_owner(state, profile_id));
    TB_TRY(auto db, read_db(state));
    return get_active_timer(db.conn(), profile_id);
}

Result<ActiveTimer> trb_start_timer(AppState& state, StartTimerInput input) {
    TB_TRY_VOID(require_timer_owner(state, input.profile_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<ActiveTimer> {
        TB_TRY_VOID(require_in_scope(state, c, input.matter_id));
        return start_timer(c, input);
    });
}

// The entry and the timer's removal commit together, or neither does. The
// entry is put down to the profile signed in, as a typed one is.
Result<TimeEntry> trb_stop_timer(AppState& state, StopTimerInput input) {
    TB_TRY_VOID(require_timer_owner(state, input.profile_id));
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<TimeEntry> {
        TB_TRY(TimeEntry saved, stop_timer(c, input));
        TB_TRY_VOID(commit_billing_change(c, state, saved.matter_id));
        return saved;
    });
}

// Answers the matter's billing document with the sample entry in it (none
// is written when there is no staff member to record it).
Result<TrbMatterDetail> trb_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<TrbMatterDetail> {
        TB_TRY_VOID(require_in_scope(state, c, matter_id));
        TB_TRY(auto saved, insert_sample_time_entries(c, matter_id));
        if (saved) TB_TRY_VOID(commit_billing_change(c, state, matter_id));
        return load_matter_billing_context(c, matter_id);
    });
}

}  // namespace

TB_COMMANDS(time_billing_time) {
    reg.command("trb_list_time_entries", trb_list_time_entries, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("trb_save_time_entry", trb_save_time_entry, "entry", "actorProfileId");
    reg.command("trb_delete_time_entry", trb_delete_time_entry, "id", "actorProfileId");
    reg.command("trb_get_active_timer", trb_get_active_timer, "profileId");
    reg.command("trb_start_timer", trb_start_timer, "input");
    reg.command("trb_stop_timer", trb_stop_timer, "input");
    reg.command("trb_load_sample_data", trb_load_sample_data, "matterId");
}

}  // namespace tb::billing
