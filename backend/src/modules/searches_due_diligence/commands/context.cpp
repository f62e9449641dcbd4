// What the other tools know about the matter, offered to the searches
// document, and merging one offer into it.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/commands/persist.hpp"
#include "modules/searches_due_diligence/db/context_sources.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/engine/context_merge.hpp"
#include "services/read_db.hpp"

namespace tb::sdd {
namespace {

// Needs a reader only: the offers are gathered and answered, and the document stays as it is until
// one of them is sent back to sdd_apply_context.
Result<std::vector<MatterContextImport>> sdd_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return sdd_matter_context(db.conn(), matter_id);
}

Result<SddDetail> sdd_apply_context(AppState& state, std::string matter_id, MatterContextImport import) {
    // The writer is held from the load to the store, so no other save can slip in between and be
    // overwritten by the merged document.
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddDetail> {
        TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
        // Merges into `d` in place, from the offer as the caller sent it; the other tools' records
        // are not read again here.
        apply_context_import(d, import);
        return store_sdd_document(c, state, d);
    });
}

}  // namespace

TB_COMMANDS(sdd_context) {
    reg.command("sdd_get_matter_context", sdd_get_matter_context, "matterId");
    reg.command("sdd_apply_context", sdd_apply_context, "matterId", "import");
}

}  // namespace tb::sdd
