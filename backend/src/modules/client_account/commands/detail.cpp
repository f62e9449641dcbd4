// A matter's client account: open (with the expected entries synced first),
// save, sample, versions; and the tool's settings.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/db/expected.hpp"
#include "modules/client_account/db/store.hpp"
#include "modules/client_account/tool_id.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"

namespace tb::client_account {
namespace {

// Opening the account records what the other tools newly expect; the matter
// is stamped and its document announced only when something was added, all
// in one transaction. An account opened before with nothing new to record is
// answered from a reader.
Result<CaMatterDetail> ca_get_detail(AppState& state, std::string matter_id) {
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<CaMatterDetail>> {
            TB_TRY(bool unseen, expected_entries_unseen(c, matter_id));
            TB_TRY(bool opened, ca_meta_stored(c, matter_id));
            if (unseen || !opened) return std::optional<CaMatterDetail>{};
            TB_TRY(CaMatterDetail d, load_ca_detail(c, matter_id));
            return std::optional(std::move(d));
        },
        [&](db::Connection& c) -> Result<CaMatterDetail> {
            TB_TRY(CaSyncResult synced, sync_expected_entries(c, matter_id));
            if (synced.suggested > 0) TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), matter_id));
            return load_ca_detail(c, matter_id);
        });
}

Result<CaMatterDetail> ca_save_detail(AppState& state, CaMatterDetail detail) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CaMatterDetail> {
        TB_TRY(CaMatterDetail stored, save_ca_detail(c, detail));
        // Announcing touches only the matter's row: the document as stored
        // is what a read after it shows.
        TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), stored.matter_id));
        return stored;
    });
}

Result<CaMatterDetail> ca_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CaMatterDetail> {
        TB_TRY_VOID(load_ca_sample_data(c, matter_id));
        TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), matter_id));
        return load_ca_detail(c, matter_id);
    });
}

Result<CaVersion> ca_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return save_ca_version(c, matter_id, label); });
}

Result<std::vector<CaVersion>> ca_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_ca_versions(db.conn(), matter_id);
}

Result<CaSettings> ca_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_ca_settings(db.conn());
}

Result<CaSettings> ca_save_settings(AppState& state, CaSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CaSettings> {
        // The folder is kept as typed, as every other text of these settings;
        // exports read it trimmed, a blank one standing for none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return save_ca_settings(c, settings);
    });
}

Result<std::string> ca_get_default_exports_path(AppState& state) { return exports::resolve_default_exports_path(state); }

}  // namespace

TB_COMMANDS(client_account_detail) {
    reg.command("ca_get_detail", ca_get_detail, "matterId");
    reg.command("ca_save_detail", ca_save_detail, "detail");
    reg.command("ca_get_settings", ca_get_settings);
    reg.command("ca_save_settings", ca_save_settings, "settings");
    reg.command("ca_get_default_exports_path", ca_get_default_exports_path);
    reg.command("ca_list_versions", ca_list_versions, "matterId");
    reg.command("ca_save_version", ca_save_version, "matterId", "label");
    reg.command("ca_load_sample_data", ca_load_sample_data, "matterId");
}

}  // namespace tb::client_account
