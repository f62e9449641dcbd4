// The matter's will draft: read, save and the worked sample.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/commands/commit.hpp"
#include "modules/will_drafter/db/sample.hpp"
#include "modules/will_drafter/db/store.hpp"

namespace tb::wills {
namespace {

// The first read of a matter writes its row; a read that did so commits it
// like any write.
Result<WillDraftDetail> wd_get_detail(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) { return load_will_draft_detail(c, matter_id); });
}

Result<WillDraftDetail> wd_save_detail(AppState& state, WillDraftDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<WillDraftDetail> {
        TB_TRY(WillDraftDetail saved, save_will_draft_detail(c, detail));
        TB_TRY_VOID(announce_will_change(c, state.sync_events(), saved));
        return saved;
    });
}

Result<WillDraftDetail> wd_load_sample_data(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<WillDraftDetail> {
        TB_TRY(WillDraftDetail saved, load_will_sample_data(c, matter_id));
        TB_TRY_VOID(announce_will_change(c, state.sync_events(), saved));
        return saved;
    });
}

}  // namespace

TB_COMMANDS(will_drafter_detail) {
    reg.command("wd_get_detail", wd_get_detail, "matterId");
    reg.command("wd_save_detail", wd_save_detail, "detail");
    reg.command("wd_load_sample_data", wd_load_sample_data, "matterId");
}

}  // namespace tb::wills
