// The billing document saved back from the workspace, the templates, the
// invoice archive and the audit log.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "modules/time_billing/commands/session_scope.hpp"
#include "modules/time_billing/db/library_store.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "services/read_db.hpp"

namespace tb::billing {
namespace {

using Opt = std::optional<std::string>;

// Announcing the change reads nothing the save could alter.
Result<TrbMatterDetail> trb_save_detail(AppState& state, TrbMatterDetail detail) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<TrbMatterDetail> {
        TB_TRY_VOID(require_in_scope(state, c, detail.matter_id));
        TB_TRY(TrbMatterDetail now, save_trb_detail(c, detail));
        TB_TRY_VOID(commit_billing_change(c, state, detail.matter_id));
        return now;
    });
}

Result<std::vector<TrbTemplate>> trb_list_templates(AppState& state, Opt) {
    TB_TRY(auto db, read_db(state));
    return list_trb_templates(db.conn());
}

Result<TrbTemplate> trb_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return read_trb_template(db.conn(), id);
}

// The templates are the firm's seeded texts; they are not edited here.
Result<TrbTemplate> trb_save_template(TrbTemplate) {
    return AppError::other("Template save not implemented in v1");
}

bool trb_toggle_favourite(std::string, std::string) { return false; }

// The viewer arguments are the page's; the session decides (session_scope.hpp).
Result<std::vector<InvoiceArchiveHit>> trb_search_archive(AppState& state, ArchiveFilter filter, Opt, bool) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(TrbSettings settings, load_billing_settings(db.conn()));
    return search_invoice_archive(db.conn(), filter, viewer_scope(state, settings));
}

// The log is read by matter id alone: a matter the store no longer holds
// has no rows (they lose their matter when it goes), so it answers empty
// like the disbursements; only a restricted session is held to its own.
Result<std::vector<TrbAuditEntry>> trb_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY_VOID(require_in_scope_if_restricted(state, db.conn(), matter_id));
    return list_trb_audit_log(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(time_billing_library) {
    reg.command("trb_save_detail", trb_save_detail, "detail");
    reg.command("trb_list_templates", trb_list_templates, "profileId");
    reg.command("trb_get_template", trb_get_template, "templateId");
    reg.command_without_state("trb_save_template", trb_save_template, "template");
    reg.command_without_state("trb_toggle_favourite", trb_toggle_favourite, "profileId", "templateId");
    reg.command("trb_search_archive", trb_search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("trb_list_audit_log", trb_list_audit_log, "matterId");
}

}  // namespace tb::billing
