// The client account tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/db/completion_facts.hpp"
#include "modules/client_account/db/expected.hpp"
#include "modules/client_account/db/requested_money.hpp"
#include "modules/client_account/db/seeds.hpp"
#include "modules/client_account/db/store.hpp"
#include "modules/client_account/engine/matter_types.hpp"
#include "modules/client_account/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/new_matter_tools.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/tool_plugin.hpp"

namespace tb::client_account {

namespace {

// Only conveyancing matters, and only when the settings switch it on. The
// settings are read whole, as every other reader reads them: a row that does
// not read switches nothing on.
bool attaches_to_new_matters(db::Connection& c, matter::MatterType type) {
    if (!is_client_account_matter_type(type)) return false;
    auto s = load_ca_settings(c);
    return s.ok() && s.value().auto_attach_to_new_matters;
}

// The demonstration pack's ledger: three cleared rows on the matter; the
// pack tells the page about the outbox itself once it is done.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(load_ca_sample_data(c, matter_id));
    return commit_ledger_change(c, no_page_events(), matter_id);
}

// The hub's row: what the matter's tools now expect is recorded as
// suggestions, as opening the account does; the pass records the change.
// Suggestions are a convenience: one that cannot be recorded (no client bank
// account yet, say) is undone and logged, and the tools after this one are
// still brought up to date.
autofill::ToolFill fill_from_hub() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        CaSyncResult synced;
        TB_TRY(bool recorded, db::in_contained_savepoint(c, "client_account", [&](db::Connection& conn) -> Result<void> {
                   TB_TRY(synced, sync_expected_entries(conn, m.id));
                   return {};
               }));
        if (!recorded || synced.suggested == 0) return autofill::ToolFillResult{};
        // Recorded as the matter's client-account record, as a booked entry is.
        return autofill::ToolFillResult{synced.suggested, {}, [id = m.id](db::Connection& reader) -> Result<std::string> {
                                            TB_TRY(CaToolDataMirror summary, read_ca_summary(reader, id));
                                            return json::to_text(summary);
                                        }};
    };
}

}  // namespace

TB_TOOL_PLUGIN(client_account) {
    client_services::set_ledger(ledger_for_client_services());
    return {
        .id = kToolId,
        .registry_order = 190,
        .enabled_by_default = false,
        .sample_order = 90,
        .seed_order = 120,
        .seed = seed_client_account,
        .migrations = {regulations_2023_migration(), ledger_template_migration()},
        .auto_attach_order = 20,
        .auto_attach = attaches_to_new_matters,
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM ca_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .hub_autofill_order = 110,
        .from_hub = fill_from_hub(),
        .drift_order = 120,
        .drift = compare_with_hub,
        .readiness = {.role = completion::ReadinessRole::client_money, .read = read_readiness_facts},
        // A bank account is the firm's own under its account number; an
        // account without one that is the default stands for the default
        // here. An account brought in never takes the default from this one.
        .matter_work = {.table_prefix = "ca_",
                        .matched = {{.table = "ca_bank_accounts", .columns = {"account_number"},
                                     .where = "account_number IS NOT NULL AND account_number <> '' AND deleted_at IS NULL"},
                                    {.table = "ca_bank_accounts", .columns = {"is_default_client_account"},
                                     .where = "is_default_client_account = 1 AND (account_number IS NULL OR "
                                              "account_number = '') AND deleted_at IS NULL"}},
                        .own_flags = {{.table = "ca_bank_accounts", .column = "is_default_client_account"}},
                        .checked = {{.table = "ca_transactions", .check = check_transaction_row},
                                    {.table = "ca_bank_accounts", .check = check_bank_account_row}}},
    };
}

}  // namespace tb::client_account
