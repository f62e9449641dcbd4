// The generated will documents, the archive across matters, the audit log
// and the document suggestions.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "modules/will_drafter/engine/suggestions.hpp"
#include "services/drafting/archive_commands.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/drafting/suggestions.hpp"
#include "services/read_db.hpp"

namespace tb::wills {

namespace {

// By the will's stored mode and trusts; a will never opened is a simple
// will without trusts.
Result<std::vector<WdDocumentSuggestion>> wd_suggest_documents(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(matter::Matter m, drafting::read_draft_matter(c, matter_id));
    const drafting::StoredPlan plan = drafting::stored_plan(c, will_tables(), matter_id);
    return suggest_will_documents(c, m, plan.mode, plan.trusts);
}

}  // namespace

TB_COMMANDS(will_drafter_archive) {
    using Archive = drafting::ArchiveCommands<&wd_documents>;
    reg.command("wd_list_generated", Archive::list_generated, "matterId");
    reg.command("wd_get_generated_document", Archive::get_generated_document, "letterId");
    reg.command("wd_search_archive", Archive::search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("wd_list_audit_log", Archive::list_audit_log, "matterId");
    reg.command("wd_suggest_documents", wd_suggest_documents, "matterId");
}

}  // namespace tb::wills
