// The register's document commands over the farm's documents, and the
// farm's archive: its search across matters and its audit log.
#include "json/describe.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "services/defect_register/document_commands_impl.hpp"
#include "services/read_db.hpp"

namespace tb::farm {

namespace {

// Who views the archive and the log is the signed-in profile, and the
// master only once confirmed: what the page sends about its viewer is not
// trusted.
struct Viewer {
    std::optional<std::string> profile_id;
    bool is_master = false;
};
Viewer viewer_of(AppState& state) {
    const Session session = state.session();
    return {session.profile_id, session.is_master && session.profile_id.has_value()};
}

// `viewerProfileId` and `viewerIsMaster` are still read, so the page's calls
// decode, and then ignored in favour of the session.
Result<std::vector<AftArchiveHit>> aft_search_archive(AppState& state, AftArchiveFilter filter,
                                                      std::optional<std::string> viewer_profile_id,
                                                      std::optional<bool> viewer_is_master) {
    (void)viewer_profile_id;
    (void)viewer_is_master;
    const Viewer viewer = viewer_of(state);
    TB_TRY(auto db, read_db(state));
    return aft_documents().search(db.conn(), filter, viewer.profile_id, viewer.is_master);
}

Result<std::vector<AftAuditEntry>> aft_list_audit_log(AppState& state, std::optional<std::string> matter_id) {
    const Viewer viewer = viewer_of(state);
    TB_TRY(auto db, read_db(state));
    return list_aft_audit_log(db.conn(), matter_id, viewer.profile_id, viewer.is_master);
}

}  // namespace

TB_COMMANDS(agricultural_farm_documents) {
    using Commands = defect_register::DocumentCommands<kAftDocuments>;
    Commands::register_in(reg);
    Commands::register_archive_reads(reg);
    reg.command("aft_search_archive", aft_search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("aft_list_audit_log", aft_list_audit_log, "matterId");
}

}  // namespace tb::farm
