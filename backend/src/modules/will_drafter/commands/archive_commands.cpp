// The generated will documents, the archive across matters, the audit log
// and the document suggestions.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "modules/will_drafter/engine/suggestions.hpp"
#include "services/drafting/draft_rows.hpp"

namespace tb::wills {

namespace {

Result<std::vector<GeneratedDocument>> wd_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return wd_documents().list(db.conn(), matter_id);
}

Result<GeneratedDocument> wd_get_generated_document(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return wd_documents().get(db.conn(), id);
}

// Who views the archive is the signed-in profile: the viewer the page names
// is read (the page always sends it) and never trusted.
Result<std::vector<WdArchiveEntry>> wd_search_archive(AppState& state, ArchiveFilter filter,
                                                      std::optional<std::string> viewer_profile_id,
                                                      bool viewer_is_master) {
    (void)viewer_profile_id;
    (void)viewer_is_master;
    const Session session = state.session();
    TB_TRY(auto db, state.lock_db());
    return wd_documents().search(db.conn(), filter, session.profile_id, session.is_master && session.profile_id);
}

Result<std::vector<WdAuditEntry>> wd_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return wd_documents().list_audit(db.conn(), matter_id);
}

// By the will's stored mode and trusts; a will never opened is a simple
// will without trusts.
Result<std::vector<WdDocumentSuggestion>> wd_suggest_documents(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    auto& c = db.conn();
    TB_TRY(matter::Matter m, drafting::read_draft_matter(c, matter_id));
    drafting::DraftMode mode = drafting::DraftMode::simple;
    drafting::TrustConfig trusts;
    if (auto row = drafting::read_meta_row(c, will_tables(), matter_id); row.ok() && row.value()) {
        if (row.value()->mode == "mirror") mode = drafting::DraftMode::mirror;
        if (row.value()->mode == "full_planning") mode = drafting::DraftMode::full_planning;
        trusts = drafting::stored_payload_of(will_tables(), matter_id, *row.value()).trusts;
    }
    return suggest_will_documents(c, m, mode, trusts);
}

}  // namespace

TB_COMMANDS(will_drafter_archive) {
    reg.command("wd_list_generated", wd_list_generated, "matterId");
    reg.command("wd_get_generated_document", wd_get_generated_document, "letterId");
    reg.command("wd_search_archive", wd_search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("wd_list_audit_log", wd_list_audit_log, "matterId");
    reg.command("wd_suggest_documents", wd_suggest_documents, "matterId");
}

}  // namespace tb::wills
