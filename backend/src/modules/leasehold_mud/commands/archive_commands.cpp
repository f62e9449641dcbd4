// The generated-document archive and the audit log.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "services/read_db.hpp"

namespace tb::leasehold {

namespace {

Result<std::vector<GeneratedDocument>> lmud_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return lmud_documents().list(db.conn(), matter_id);
}

Result<GeneratedDocument> lmud_get_generated_document(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return lmud_documents().get(db.conn(), id);
}

// Who views the archive is the signed-in profile: the viewer arguments the
// page sends are not trusted.
Result<std::vector<LmudArchiveHit>> lmud_search_archive(AppState& state, ArchiveFilter filter) {
    const Session session = state.session();
    TB_TRY(auto db, read_db(state));
    return lmud_documents().search(db.conn(), filter, session.profile_id, session.is_master && session.profile_id);
}

Result<std::vector<LmudAuditLogEntry>> lmud_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return lmud_documents().list_audit(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(leasehold_archive) {
    reg.command("lmud_list_generated", lmud_list_generated, "matterId");
    reg.command("lmud_get_generated_document", lmud_get_generated_document, "letterId");
    reg.command("lmud_search_archive", lmud_search_archive, "filter");
    reg.command("lmud_list_audit_log", lmud_list_audit_log, "matterId");
}

}  // namespace tb::leasehold
