/*
 * Gives the settings, the statement column map and the ledger filter their JSON field lists, and
 * defines the two disclaimer texts. For CsvColumnMap the order of the list matters, because the
 * map can also be read from an array by position: [0, 1, 3, 2] puts the amount in column 3 and the
 * reference in column 2, and leaves debit_col and credit_col at none.
 */
#include "modules/client_account/records/settings.hpp"

#include "json/describe.hpp"

namespace tb::client_account {

// CaSettings is the one record here with a parsed time, updated_at, and the one that sets
// names_bad_times.
TB_JSON_RECORD_IMPL(CaSettings, ::tb::json::RecordOptions().names_bad_times(), TB_F(default_mode), TB_F(restrict_accounts_by_profile),
                    TB_F(auto_attach_to_new_matters), TB_F(default_vat_rate), TB_F(vat_registration_number),
                    TB_F(interest_enabled), TB_F(interest_rate_annual), TB_F(reconciliation_tolerance_cents),
                    TB_F(recon_overdue_days), TB_F(disclaimer_text), TB_F(default_exports_path),
                    TB_F(permissions_json), TB_F(reconciliation_template), TB_F(ledger_template),
                    TB_F(voucher_template), TB_F(year_end_template), TB_F(trust_summary_template),
                    TB_F(updated_at))
// A short array names the map's four roles: the money-out and money-in
// columns came after them and an array may leave them off.
TB_JSON_RECORD_IMPL(CsvColumnMap, ::tb::json::RecordOptions().named_length(4), TB_F(date_col), TB_F(description_col),
                    TB_F(amount_col), TB_F(reference_col), TB_F(debit_col).with_default(),
                    TB_F(credit_col).with_default())
TB_JSON_RECORD_IMPL(AccountsFilter, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(bank_account_id),
                    TB_F(status), TB_F(category), TB_F(date_from), TB_F(date_to), TB_F(search),
                    TB_F(unallocated_only))

const char* const kDisclaimer2023 =
    "This tool assists with client account reconciliation and record-keeping only. It does not replace professional "
    "accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts Regulations 2023 (S.I. "
    "No. 118 of 2023). All figures must be verified against bank statements and your practice accounting records.";
// Word for word the text of kDisclaimer2023 apart from the regulations cited. The extern
// declarations in the header are what let other sources link to the two constants; a const pointer
// defined without one would stay local to this source.
const char* const kDisclaimer2014 =
    "This tool assists with client account reconciliation and record-keeping only. It does not replace professional "
    "accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts Regulations 2014 (as "
    "amended). All figures must be verified against bank statements and your practice accounting records.";

}  // namespace tb::client_account
