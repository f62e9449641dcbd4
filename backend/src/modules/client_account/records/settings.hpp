#pragma once
// The firm-wide settings of the client account (row 'default' of
// `ca_settings`), and two records that live for one command only: the
// column map of a bank statement file and the filter of the firm ledger.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/client_account/records/enums.hpp"

namespace tb::client_account {

struct CaSettings {
    CaMode default_mode = CaMode::quick;
    bool restrict_accounts_by_profile = true;
    bool auto_attach_to_new_matters = true;
    double default_vat_rate = 23.0;  // percent
    std::optional<std::string> vat_registration_number;
    bool interest_enabled = false;
    double interest_rate_annual = 0.0;  // percent a year
    std::int64_t reconciliation_tolerance_cents = 0;
    std::int32_t recon_overdue_days = 30;
    std::string disclaimer_text;
    std::optional<std::string> default_exports_path;
    std::string permissions_json = "{}";
    std::string reconciliation_template;
    std::string ledger_template;
    std::string voucher_template;
    std::string year_end_template;
    std::string trust_summary_template;
    json::UtcDateTime updated_at;
    bool operator==(const CaSettings&) const = default;
};
TB_JSON_RECORD(CaSettings)

// Column positions counted from 0; none: no such column known. A statement
// either carries one signed amount column or separate money-out (debit) and
// money-in (credit) columns; each of the latter keeps its own direction.
struct CsvColumnMap {
    std::optional<std::uint64_t> date_col;
    std::optional<std::uint64_t> description_col;
    std::optional<std::uint64_t> amount_col;
    std::optional<std::uint64_t> reference_col;
    std::optional<std::uint64_t> debit_col;
    std::optional<std::uint64_t> credit_col;
    bool operator==(const CsvColumnMap&) const = default;
};
TB_JSON_RECORD(CsvColumnMap)

// None in a member sets no condition; `status` and `category` are the texts
// of a transaction status and category, compared as they are.
struct AccountsFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> bank_account_id;
    std::optional<std::string> status;
    std::optional<std::string> category;
    std::optional<std::string> date_from;  // "%Y-%m-%d", inclusive
    std::optional<std::string> date_to;    // "%Y-%m-%d", inclusive
    std::optional<std::string> search;     // matter, description, reference, payee
    bool unallocated_only = false;
    bool operator==(const AccountsFilter&) const = default;
};
TB_JSON_RECORD(AccountsFilter)

// The disclaimer of a new installation, and the one the tool shipped with
// before the Solicitors Accounts Regulations 2023 replaced those of 2014.
extern const char* const kDisclaimer2023;
extern const char* const kDisclaimer2014;

}  // namespace tb::client_account
