// The defect register's commands (services/defect_register/commands_impl.hpp)
// over the tool's store, and its own: the audit log and the generated
// documents archive.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "services/defect_register/commands_impl.hpp"
#include "services/read_db.hpp"

namespace tb::title {
namespace {

Result<std::vector<TdrAuditEntry>> tdr_list_audit_log(AppState& state, std::optional<std::string> matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_audit_log(db.conn(), matter_id);
}

Result<std::vector<GeneratedDocument>> tdr_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return tdr_documents().list(db.conn(), matter_id);
}

Result<GeneratedDocument> tdr_get_generated_document(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return tdr_documents().get(db.conn(), id);
}

// Who views the archive is the signed-in profile: the viewer arguments the
// page sends are not trusted.
Result<std::vector<ArchiveEntry>> tdr_search_archive(AppState& state, ArchiveFilter filter) {
    const Session session = state.session();
    TB_TRY(auto db, read_db(state));
    return tdr_documents().search(db.conn(), filter, session.profile_id, session.is_master && session.profile_id);
}

}  // namespace

TB_COMMANDS(title_defects_records) {
    defect_register::CommandTable<TdrRegister, &announce_tdr_detail, &announce_tdr_change, &build_tdr_sample_data,
                                  &run_tdr_detection>::register_in(reg);
    reg.command("tdr_list_audit_log", tdr_list_audit_log, "matterId");
    reg.command("tdr_list_generated", tdr_list_generated, "matterId");
    reg.command("tdr_get_generated_document", tdr_get_generated_document, "id");
    reg.command("tdr_search_archive", tdr_search_archive, "filter");
}

}  // namespace tb::title
