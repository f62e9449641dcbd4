#include "modules/client_account/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/client_account/records/settings.hpp"

namespace tb::client_account {

using namespace db;
using namespace db::seed;

namespace {

// The client's ledger statement names the client and closes with the
// balance; the first installations were seeded without either.
constexpr const char* kLedgerTemplate =
    "CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\nClient: {{client_name}}\n\n{{ledger_lines}}\n\n"
    "Balance: {{balance}}\n\n{{disclaimer}}";
constexpr const char* kLedgerTemplateWithoutBalance =
    "CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\n\n{{ledger_lines}}\n\n{{disclaimer}}";

}  // namespace

Result<void> seed_client_account(db::Connection& c) {
    std::string now = now_rfc3339();
    Cols settings{{"default_mode", "quick"}, {"restrict_accounts_by_profile", 1}, {"auto_attach_to_new_matters", 1},
                  {"default_vat_rate", 23.0}, {"vat_registration_number", nullptr}, {"interest_enabled", 0},
                  {"interest_rate_annual", 0.0}, {"reconciliation_tolerance_cents", 0}, {"recon_overdue_days", 30},
                  {"default_exports_path", nullptr}, {"permissions_json", "{}"}, {"disclaimer_text", kDisclaimer2023},
                  {"reconciliation_template", "CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\n\n{{disclaimer}}"},
                  {"ledger_template", kLedgerTemplate},
                  {"voucher_template", "VOUCHER\n\nDate: {{date}}\nAmount: {{amount}}\n\n{{disclaimer}}"},
                  {"year_end_template", "YEAR-END SUMMARY\n\n{{disclaimer}}"},
                  {"trust_summary_template", "TRUST ACCOUNT SUMMARY\n\n{{disclaimer}}"}};
    TB_TRY_VOID(seed_settings_row(c, "ca_settings", settings, now));
    TB_TRY(bool no_accounts, no_rows(c, "SELECT COUNT(*) FROM ca_bank_accounts WHERE deleted_at IS NULL"));
    if (!no_accounts) return {};
    return insert_all(c, "ca_bank_accounts",
                      {Cols{{"name", "Client Account"}, {"account_type", "client"}, {"currency", "EUR"}, {"is_active", 1},
                            {"is_default_client_account", 1}, {"opening_balance_cents", 0}, {"sort_order", 0},
                            {"bank_name", nullptr}, {"sort_code", nullptr}, {"account_number", nullptr}, {"iban", nullptr},
                            {"opening_balance_date", nullptr}, {"notes", nullptr}}},
                      now);
}

// S.I. No. 118 of 2023 replaced the 2014 Regulations on 1 July 2023. Only
// the text the tool itself once seeded is replaced: a disclaimer the firm
// wrote stays as written.
db::Migration regulations_2023_migration() {
    return {"016_client_account_regulations_2023", std::string("UPDATE ca_settings SET disclaimer_text = '") +
                                                       kDisclaimer2023 + "' WHERE disclaimer_text = '" +
                                                       kDisclaimer2014 + "';"};
}

// Only the template as the tool first seeded it is replaced: one the firm
// wrote stays as written.
db::Migration ledger_template_migration() {
    return {"016_client_account_ledger_statement", std::string("UPDATE ca_settings SET ledger_template = '") +
                                                       kLedgerTemplate + "' WHERE ledger_template = '" +
                                                       kLedgerTemplateWithoutBalance + "';"};
}

}  // namespace tb::client_account
