// The matter's stamp duty document: read (with the hub's facts filled in),
// saved, and filled with the sample calculation. Every scenario leaves the
// back end recomputed by the engine at the document's execution date,
// whatever results were stored or sent. Each command is one transaction: a
// failure part-way (the matter's stamp, the change record) leaves the
// document as it was.
#include <chrono>

#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/stamp_duty/db/sample.hpp"
#include "modules/stamp_duty/db/store.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/engine/hub_autofill.hpp"
#include "records/matter/matter.hpp"
#include "services/data_safety/record_change.hpp"
#include "modules/stamp_duty/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_first.hpp"

namespace tb::stamp_duty {
namespace {

json::UtcDateTime utc_now() {
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

Result<void> announce(db::Connection& c, AppState& state, const StampDutyDetail& d) {
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), state.sync_events());
}

// An open that fills nothing from the hub is answered from a reader; one
// that fills takes the writer and reads everything again there.
Result<StampDutyDetail> sd_get_detail(AppState& state, std::string matter_id) {
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<StampDutyDetail>> {
            TB_TRY(StampDutyDetail d, load_sd_matter_data(c, matter_id));
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            if (apply_hub_to_stamp_duty(d, m) > 0) return std::optional<StampDutyDetail>{};
            recalculate_scenarios(d);
            d.updated_at = utc_now();
            return std::optional(std::move(d));
        },
        [&](db::Connection& c) -> Result<StampDutyDetail> {
            TB_TRY(StampDutyDetail d, load_sd_matter_data(c, matter_id));
            // The one way a read stores: the hub had a fact the document lacked.
            TB_TRY(int filled, autofill_stamp_duty_detail(c, matter_id, d));
            if (filled > 0) TB_TRY_VOID(announce(c, state, d));
            recalculate_scenarios(d);
            d.updated_at = utc_now();
            return d;
        });
}

Result<StampDutyDetail> sd_save_detail(AppState& state, StampDutyDetail detail) {
    TB_TRY_VOID(db::ids_for_save(detail.parties));
    TB_TRY_VOID(db::ids_for_save(detail.properties));
    TB_TRY_VOID(db::ids_for_save(detail.scenarios));
    detail.updated_at = utc_now();
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<StampDutyDetail> {
        TB_TRY(StampDutyDetail stored, save_sd_matter_data(c, std::move(detail)));
        TB_TRY_VOID(announce(c, state, stored));
        return stored;
    });
}

Result<StampDutyDetail> sd_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<StampDutyDetail> {
        bool changed = false;
        TB_TRY(StampDutyDetail d, build_sd_sample_data(c, matter_id, &changed));
        if (changed) TB_TRY_VOID(announce(c, state, d));
        return d;
    });
}

}  // namespace

TB_COMMANDS(stamp_duty_detail) {
    reg.command("sd_get_detail", sd_get_detail, "matterId");
    reg.command("sd_save_detail", sd_save_detail, "detail");
    reg.command("sd_load_sample_data", sd_load_sample_data, "matterId");
}

}  // namespace tb::stamp_duty
