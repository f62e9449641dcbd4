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

// The tool's store under the register's names.
struct TdrCommands {
    static constexpr const char* prefix = "tdr";
    static constexpr auto get_settings = &get_tdr_settings;
    static constexpr auto save_settings = &save_tdr_settings;
    static constexpr auto load_detail = &load_tdr_detail;
    static constexpr auto save_detail = &save_tdr_detail;
    static constexpr auto announce_detail = &announce_tdr_detail;
    static constexpr auto announce = &announce_tdr_change;
    static constexpr auto load_sample = &build_tdr_sample_data;
    static constexpr auto save_version = &save_tdr_version;
    static constexpr auto list_versions = &list_tdr_versions;
    // A defect saved for a matter first sets up the matter's record; a
    // checklist item is written as it is, and its matter checked (and set up)
    // after, so that an item of no matter is refused by the table's key.
    static constexpr auto set_up = &ensure_tdr_meta;
    static constexpr bool item_checks_matter_first = false;
    static constexpr auto assemble = &assemble_tdr_detail;
    static constexpr auto list_items = &list_tdr_investigation_items;
    static constexpr auto upsert_item = &upsert_tdr_investigation_item;
    static constexpr auto get_defect = &get_tdr_defect;
    static constexpr auto store_defect = &store_tdr_defect;
    static constexpr auto list_defects = &list_tdr_defects;
    static constexpr auto defect_matter = &live_defect_matter;
    static constexpr auto delete_defect = &delete_tdr_defect;
    static constexpr auto list_events = &list_tdr_defect_events;
    static constexpr auto upsert_resolution = &upsert_tdr_resolution;
    static constexpr auto resolution_pack = &get_tdr_resolution_pack;
    static constexpr auto list_library = &list_tdr_common_library;
    static constexpr auto list_scenarios = &list_tdr_scenarios;
    static constexpr auto save_scenario = &save_tdr_scenario;
    static constexpr auto run_scenario = &run_tdr_scenario;
    static constexpr auto delete_scenario = &delete_tdr_scenario;
    static constexpr auto matter_context = &get_tdr_matter_context;
    static constexpr auto apply_context = &apply_tdr_context;
    static constexpr auto run_detection = &run_tdr_detection;
    // A saved scenario announces the matter's record.
    static constexpr bool scenario_save_announces = true;
};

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
    defect_register::CommandTable<TdrCommands>::register_in(reg);
    reg.command("tdr_list_audit_log", tdr_list_audit_log, "matterId");
    reg.command("tdr_list_generated", tdr_list_generated, "matterId");
    reg.command("tdr_get_generated_document", tdr_get_generated_document, "id");
    reg.command("tdr_search_archive", tdr_search_archive, "filter");
}

}  // namespace tb::title
