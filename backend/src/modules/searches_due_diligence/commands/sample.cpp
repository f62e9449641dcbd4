// "Load sample": a worked example written into a matter whose searches
// document has no property address yet.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/commands/persist.hpp"
#include "modules/searches_due_diligence/db/sample_loader.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::sdd {
namespace {

// A document that already has an address is answered as it is, and
// nothing is written.
Result<SddDetail> sdd_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddDetail> {
        TB_TRY(SampleLoad loaded, load_sdd_sample_data(c, matter_id));
        if (loaded.written) TB_TRY_VOID(announce_sdd_document(c, state, loaded.detail));
        return std::move(loaded.detail);
    });
}

}  // namespace

TB_COMMANDS(sdd_sample) { reg.command("sdd_load_sample_data", sdd_load_sample_data, "matterId"); }

}  // namespace tb::sdd
