// Profile commands. Listing is open (the sign-in page lists the profiles
// before anyone is signed in); creating, changing and archiving profiles is
// for the master only, judged by the back end's own session.
// Who is signed in is set by the shell's session operations
// (services/session_shell.cpp) and by `verify_master_pin`.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/profiles/profiles.hpp"
#include "repositories/sqlite/profiles.hpp"
#include "services/session.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using profiles::CreateProfileInput;
using profiles::Profile;
using profiles::UpdateProfileInput;

constexpr std::string_view kManageProfiles = "manage profiles";

Result<std::vector<Profile>> list_profiles(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return repo::list_profile_records(db.conn());
}

Result<Profile> get_profile(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return repo::get_profile_record(db.conn(), id);
}

Result<Profile> create_profile(AppState& state, CreateProfileInput input) {
    TB_TRY_VOID(session::require_master(state, kManageProfiles));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::create_profile_record(c, input); });
}

Result<Profile> update_profile(AppState& state, UpdateProfileInput input) {
    TB_TRY_VOID(session::require_master(state, kManageProfiles));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::update_profile_record(c, input); });
}

Result<void> delete_profile(AppState& state, std::string id) {
    TB_TRY_VOID(session::require_master(state, kManageProfiles));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::delete_profile_record(c, id); });
}

}  // namespace

TB_COMMANDS(profiles) {
    reg.command("list_profiles", list_profiles);
    reg.command("get_profile", get_profile, "id");
    reg.command("create_profile", create_profile, "input");
    reg.command("update_profile", update_profile, "input");
    reg.command("delete_profile", delete_profile, "id");
}

}  // namespace tb
