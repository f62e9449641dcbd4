#include "modules/client_account/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/client_account/db/store.hpp"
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

CaSettings default_ca_settings() {
    CaSettings s;  // the members' own initial values are the firm's defaults
    s.disclaimer_text = kDisclaimer2023;
    s.reconciliation_template = "CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\n\n{{disclaimer}}";
    s.ledger_template = kLedgerTemplate;
    s.voucher_template = "VOUCHER\n\nDate: {{date}}\nAmount: {{amount}}\n\n{{disclaimer}}";
    s.year_end_template = "YEAR-END SUMMARY\n\n{{disclaimer}}";
    s.trust_summary_template = "TRUST ACCOUNT SUMMARY\n\n{{disclaimer}}";
    s.updated_at = stored_utc(now_rfc3339());
    return s;
}

Result<void> seed_client_account(db::Connection& c) {
    // One time for the step: the settings row and the default account it
    // writes carry the same one.
    std::string now = now_rfc3339();
    // Written through the save every later change goes through, so a new
    // installation's row holds the record's values, not the column defaults.
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM ca_settings WHERE id = 'default'"));
    if (no_settings) {
        TB_TRY_VOID(save_ca_settings(c, default_ca_settings(), now));
    }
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
