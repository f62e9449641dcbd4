// The tool's settings page: read and save the one settings row.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "services/export_places.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::billing {
namespace {

Result<TrbSettings> trb_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_billing_settings(db.conn());
}

Result<TrbSettings> trb_save_settings(AppState& state, TrbSettings settings) {
    // Rules kept as text are read where time is logged, and a text that is
    // no list of rules would quietly give way to the built-in ones there.
    const std::string& rules = settings.auto_log_rules_json;
    if (rules.find_first_not_of(" \t\r\n") != std::string::npos && rules != "{}") {
        auto read = read_auto_log_rules(rules);
        if (!read.ok())
            return AppError::validation("Automatic time rules must be a list of rules: " + read.error().detail());
    }
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<TrbSettings> {
        TB_TRY(TrbSettings stored, load_billing_settings(c));
        // The restriction decides who sees whose time: a solicitor may not lift it.
        if (stored.restrict_reports_by_profile != settings.restrict_reports_by_profile)
            TB_TRY_VOID(session::require_master(state, "change \"Restrict reports by profile\""));
        // The folder is kept as typed, as every other text of these settings;
        // exports read it trimmed, a blank one standing for none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return write_trb_settings(c, settings);
    });
}

}  // namespace

TB_COMMANDS(time_billing_settings) {
    reg.command("trb_get_settings", trb_get_settings);
    reg.command("trb_save_settings", trb_save_settings, "settings");
}

}  // namespace tb::billing
