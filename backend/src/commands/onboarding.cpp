// The first-run wizard's flag: app_meta "onboarding_complete" = "1" once finished.
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/settings/firm.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

constexpr std::string_view kKey = "onboarding_complete";

Result<settings::OnboardingStatus> get_onboarding_status(AppState& state) {
    TB_TRY(auto db, read_db(state));
    // An unreadable flag counts as not complete: the wizard shows again.
    auto v = db::get_app_meta(db.conn(), kKey);
    return settings::OnboardingStatus{v && *v == "1"};
}

Result<settings::OnboardingStatus> complete_onboarding(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY_VOID(db::set_app_meta(db.conn(), kKey, "1"));
    return settings::OnboardingStatus{true};
}

}  // namespace

TB_COMMANDS(onboarding) {
    reg.command("get_onboarding_status", get_onboarding_status);
    reg.command("complete_onboarding", complete_onboarding);
}

}  // namespace tb
