// The generated will documents, the archive across matters, the audit log
// and the document suggestions.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "modules/will_drafter/engine/suggestions.hpp"
#include "services/drafting/archive_commands.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/read_db.hpp"

namespace tb::wills {

namespace {

// The one handler written out here; the other four commands come from the shared archive template,
// bound to this tool through wd_documents.
Result<std::vector<WdDocumentSuggestion>> wd_suggest_documents(AppState& state, std::string matter_id) {
    // If no read connection can be had, the error is returned and nothing is built. The handle
    // stays in a local so that it outlives the use of its conn() below.
    TB_TRY(auto db, read_db(state));
    return wd_build_document_suggestions(db.conn(), matter_id);
}

}  // namespace

// The five names also stand in kEntries of commands/catalogue.cpp, so a renamed command has to be
// changed in both.
TB_COMMANDS(will_drafter_archive) {
    using Archive = drafting::ArchiveCommands<&wd_documents>;
    reg.command("wd_list_generated", Archive::list_generated, "matterId");
    // Callers have to send the document's id under the key letterId.
    reg.command("wd_get_generated_document", Archive::get_generated_document, "letterId");
    reg.command("wd_search_archive", Archive::search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("wd_list_audit_log", Archive::list_audit_log, "matterId");
    reg.command("wd_suggest_documents", wd_suggest_documents, "matterId");
}

}  // namespace tb::wills
