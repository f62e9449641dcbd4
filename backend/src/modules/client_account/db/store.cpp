/*
 * Keeps the client account's records in SQLite: the firm's settings, its bank accounts, the
 * ledger, the audit trail, and each matter's meta row and saved versions. Rows are turned into
 * records by readers that go by column position, so each reader is tied to the column order of its
 * SELECT. A save checks what it was sent, writes it, then answers with the row read back; a ledger
 * change also adds an audit entry. A matter's detail is put together on each read from its meta
 * row, its live entries and the compliance checks, and saving it refreshes the summary kept with
 * the matter. Several functions write more than once without opening a transaction, so the
 * caller's transaction is what keeps those writes together.
 */
#include "modules/client_account/db/store.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "db/record_ids.hpp"
#include "base/iso_date.hpp"
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/stored_time.hpp"
#include "modules/client_account/engine/compliance.hpp"
#include "modules/client_account/engine/money.hpp"
#include "modules/client_account/engine/vat.hpp"
#include "modules/client_account/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/published/row_checks.hpp"

namespace tb::client_account {

namespace {

// The order is a contract with read_ca_bank_account_row, which reads these as positions 0 to 15. A
// column added in the middle moves every later position, and two neighbours of the same type would
// then swap without any error.
constexpr const char* kAccountColumns =
    "id, name, account_type, bank_name, sort_code, account_number, iban, currency, is_active, "
    "is_default_client_account, opening_balance_cents, opening_balance_date, notes, sort_order, created_at, "
    "updated_at";

// Read by read_ca_settings_row as positions 0 to 17. The id is left out because the table is only
// ever read here by the one id 'default'.
constexpr const char* kSettingsColumns =
    "default_mode, restrict_accounts_by_profile, auto_attach_to_new_matters, default_vat_rate, "
    "vat_registration_number, interest_enabled, interest_rate_annual, reconciliation_tolerance_cents, "
    "recon_overdue_days, disclaimer_text, default_exports_path, permissions_json, reconciliation_template, "
    "ledger_template, voucher_template, year_end_template, trust_summary_template, updated_at";

// A REAL column, or an INTEGER one read as a real.
Result<double> col_rate(const db::Row& r, int i) {
    // SQLite gives a type to each value, not only to the column, so a rate of 20 may come back as
    // an INTEGER while 17.5 comes back as a FLOAT. Both are taken; text, a blob or NULL is a
    // mismatch and never quietly becomes 0. The type is asked before the value is read, as a
    // converting read could change the answer.
    const int type = sqlite3_column_type(r.raw(), i);
    if (type == SQLITE_FLOAT) return r.real(i);
    if (type == SQLITE_INTEGER) return static_cast<double>(r.int64(i));
    return db::column_type_mismatch(r, i);
}

// The positions are those of kSettingsColumns. The first column that can't be read ends the whole
// read with its error, so a caller never gets settings that are half stored values and half
// defaults.
Result<CaSettings> read_ca_settings_row(const db::Row& r) {
    CaSettings s;
    TB_TRY(std::string mode, db::col_text(r, 0));
    s.default_mode = from_stored<CaMode>(mode);
    TB_TRY(std::int32_t restrict_flag, db::col_int32(r, 1));
    TB_TRY(std::int32_t attach_flag, db::col_int32(r, 2));
    // Flags are stored as integers, and anything other than 0 counts as set; save_ca_settings
    // writes only 0 or 1.
    s.restrict_accounts_by_profile = restrict_flag != 0;
    s.auto_attach_to_new_matters = attach_flag != 0;
    TB_TRY(s.default_vat_rate, col_rate(r, 3));
    TB_TRY(s.vat_registration_number, db::col_opt_text(r, 4));
    TB_TRY(std::int32_t interest_flag, db::col_int32(r, 5));
    s.interest_enabled = interest_flag != 0;
    TB_TRY(s.interest_rate_annual, col_rate(r, 6));
    TB_TRY(s.reconciliation_tolerance_cents, db::col_int64(r, 7));
    TB_TRY(s.recon_overdue_days, db::col_int32(r, 8));
    TB_TRY(s.disclaimer_text, db::col_text(r, 9));
    TB_TRY(s.default_exports_path, db::col_opt_text(r, 10));
    TB_TRY(s.permissions_json, db::col_text(r, 11));
    TB_TRY(s.reconciliation_template, db::col_text(r, 12));
    TB_TRY(s.ledger_template, db::col_text(r, 13));
    TB_TRY(s.voucher_template, db::col_text(r, 14));
    TB_TRY(s.year_end_template, db::col_text(r, 15));
    TB_TRY(s.trust_summary_template, db::col_text(r, 16));
    TB_TRY(std::string updated, db::col_text(r, 17));
    s.updated_at = db::stored_utc(updated);
    return s;
}

// The positions are those of kAccountColumns. The deletion mark is not among them, so a record
// can't tell whether its account is live: each query using this reader has to filter on deleted_at
// itself.
Result<BankAccount> read_ca_bank_account_row(const db::Row& r) {
    BankAccount a;
    TB_TRY(a.id, db::col_text(r, 0));
    TB_TRY(a.name, db::col_text(r, 1));
    TB_TRY(std::string type, db::col_text(r, 2));
    a.account_type = from_stored<AccountType>(type);
    TB_TRY(a.bank_name, db::col_opt_text(r, 3));
    TB_TRY(a.sort_code, db::col_opt_text(r, 4));
    TB_TRY(a.account_number, db::col_opt_text(r, 5));
    TB_TRY(a.iban, db::col_opt_text(r, 6));
    TB_TRY(a.currency, db::col_text(r, 7));
    TB_TRY(std::int64_t active, db::col_int64(r, 8));
    TB_TRY(std::int64_t is_default, db::col_int64(r, 9));
    a.is_active = active != 0;
    a.is_default_client_account = is_default != 0;
    TB_TRY(a.opening_balance_cents, db::col_int64(r, 10));
    TB_TRY(a.opening_balance_date, db::col_opt_text(r, 11));
    TB_TRY(a.notes, db::col_opt_text(r, 12));
    TB_TRY(a.sort_order, db::col_nearest_int32(r, 13));
    TB_TRY(std::string created, db::col_text(r, 14));
    TB_TRY(std::string updated, db::col_text(r, 15));
    a.created_at = db::stored_utc(created);
    a.updated_at = db::stored_utc(updated);
    return a;
}

// The positions follow the SELECT in list_ca_audit_log, the only query that uses this reader. The
// matter and the transaction are both optional: an export names no transaction, and a change to
// unallocated money names no matter.
Result<CaAuditEntry> read_ca_audit_row(const db::Row& r) {
    CaAuditEntry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.matter_id, db::col_opt_text(r, 1));
    TB_TRY(e.transaction_id, db::col_opt_text(r, 2));
    TB_TRY(e.action, db::col_text(r, 3));
    TB_TRY(e.actor_profile_id, db::col_opt_text(r, 4));
    TB_TRY(e.details_json, db::col_opt_text(r, 5));
    TB_TRY(std::string created, db::col_text(r, 6));
    e.created_at = db::stored_utc(created);
    return e;
}

// The positions follow the SELECT in list_ca_versions. The snapshot is handed on as the stored
// text and is not parsed here, so an old snapshot's shape can't make the listing fail.
Result<CaVersion> read_version_row(const db::Row& r) {
    CaVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.matter_id, db::col_text(r, 1));
    TB_TRY(v.label, db::col_text(r, 2));
    TB_TRY(v.snapshot_json, db::col_text(r, 3));
    TB_TRY(std::string created, db::col_text(r, 4));
    v.created_at = db::stored_utc(created);
    return v;
}

// What the ledger accepts from the page for any row it stores.
Result<void> check_entry(const Transaction& tx) {
    // These checks need no database, so they serve both an entry saved here and a row checked by
    // check_transaction_row. The first one to fail is the one reported.
    TB_TRY_VOID(check_entry_amount(tx.amount_cents));
    TB_TRY_VOID(text::check_title_text("Description", tx.description));
    if (tx.payee_payer) TB_TRY_VOID(text::check_name_text("Payee or payer", *tx.payee_payer));
    // Only presence is asked for here. Whether the account exists is for require_named_rows, and
    // the form of the date for check_entry_date.
    if (tx.bank_account_id.empty()) return AppError::validation("A bank account is required");
    if (tx.transaction_date.empty()) return AppError::validation("A transaction date is required");
    return {};
}

// What an entry typed or edited here must also be. The ledger is ordered, and
// money judged aged, by comparing these texts, so only the one written form
// of a real day is stored. A row arriving with a matter from another copy is
// not refused for a date another tool gave its suggestion.
Result<void> check_entry_date(const Transaction& tx) {
    const auto day = dates::parse_iso_date(tx.transaction_date);
    // Writing the parsed day out again and comparing catches any text the parser might accept in
    // another form. Text order needs this: "2024-9-30" would sort after "2024-10-01", because '9'
    // is greater than '1', although its day comes first.
    if (!day || dates::format_iso_date(*day) != tx.transaction_date)
        return AppError::validation("Transaction date must be a date (YYYY-MM-DD)");
    return {};
}

}  // namespace

Result<void> check_entry_amount(std::int64_t amount_cents) {
    // The accepted range is 0 to kMaxAmountCents, both ends included. The sign is refused because
    // the direction already carries it: a debit of 500 is stored as 500 with direction debit, and
    // a negative amount would turn the movement round a second time.
    if (amount_cents < 0)
        return AppError::validation("Amount must not be negative: the direction says which way the money moves");
    if (amount_cents > kMaxAmountCents)
        return AppError::validation(std::string("Amount must not be more than ") + kMaxAmountText);
    return {};
}

// ---- row readers ------------------------------------------------------------------

Result<Transaction> read_ca_transaction_row(const db::Row& r) {
    // The positions 0 to 26 are those of CA_TRANSACTION_COLUMNS, the same list
    // insert_ca_transaction writes with. Position n here is parameter n + 1 there: the amount is
    // column 8 here and ?9 there. A change to that list has to be made in all three places at
    // once.
    Transaction t;
    TB_TRY(t.id, db::col_text(r, 0));
    // Empty for unallocated money, which sits on a bank account but belongs to no matter yet. The
    // bank account, in contrast, is required.
    TB_TRY(t.matter_id, db::col_opt_text(r, 1));
    TB_TRY(t.bank_account_id, db::col_text(r, 2));
    TB_TRY(t.transaction_date, db::col_text(r, 3));
    TB_TRY(t.value_date, db::col_opt_text(r, 4));
    TB_TRY(std::string type, db::col_text(r, 5));
    TB_TRY(std::string category, db::col_text(r, 6));
    TB_TRY(std::string direction, db::col_text(r, 7));
    // The enumerations are stored as text and written by stored_text, so the two conversions have
    // to agree on each word. Renaming a stored word changes how rows already in the table are
    // read.
    t.transaction_type = from_stored<TransactionType>(type);
    t.category = from_stored<TransactionCategory>(category);
    t.direction = from_stored<TransactionDirection>(direction);
    TB_TRY(t.amount_cents, db::col_int64(r, 8));
    TB_TRY(t.vat_amount_cents, db::col_int64(r, 9));
    TB_TRY(t.net_amount_cents, db::col_int64(r, 10));
    TB_TRY(t.description, db::col_text(r, 11));
    TB_TRY(t.reference, db::col_opt_text(r, 12));
    TB_TRY(t.payee_payer, db::col_opt_text(r, 13));
    TB_TRY(std::string status, db::col_text(r, 14));
    TB_TRY(std::string source, db::col_text(r, 15));
    t.status = from_stored<TransactionStatus>(status);
    t.source_type = from_stored<SourceType>(source);
    TB_TRY(t.source_tool, db::col_text(r, 16));
    TB_TRY(t.source_ref, db::col_opt_text(r, 17));
    TB_TRY(t.source_key, db::col_opt_text(r, 18));
    TB_TRY(t.reconciliation_id, db::col_opt_text(r, 19));
    TB_TRY(t.bank_statement_line_id, db::col_opt_text(r, 20));
    TB_TRY(t.matched_transaction_id, db::col_opt_text(r, 21));
    TB_TRY(t.assigned_profile_id, db::col_opt_text(r, 22));
    TB_TRY(t.notes, db::col_opt_text(r, 23));
    TB_TRY(t.sort_order, db::col_nearest_int32(r, 24));
    TB_TRY(std::string created, db::col_text(r, 25));
    TB_TRY(std::string updated, db::col_text(r, 26));
    t.created_at = db::stored_utc(created);
    t.updated_at = db::stored_utc(updated);
    return t;
}

// ---- settings ---------------------------------------------------------------------

Result<CaSettings> load_ca_settings(db::Connection& c) {
    // The settings are one row under the fixed id 'default'. With no such row this is an error and
    // not a set of defaults, so whatever needs the settings, creating or editing an entry
    // included, fails with it.
    return db::read_one<CaSettings>(c, std::string("SELECT ") + kSettingsColumns + " FROM ca_settings WHERE id = 'default'",
                                    read_ca_settings_row);
}

Result<CaSettings> save_ca_settings(db::Connection& c, const CaSettings& s) {
    // Stamps the save with the present time; the overload below takes the time from its caller and
    // does the checks and the write.
    return save_ca_settings(c, s, db::now_rfc3339());
}

Result<CaSettings> save_ca_settings(db::Connection& c, const CaSettings& s, const std::string& updated_at) {
    // All four checks come before the write, so refused settings leave the stored row as it was.
    // Zero is accepted for the tolerance and for the overdue days.
    TB_TRY_VOID(text::check_percentage("Default VAT rate", s.default_vat_rate));
    TB_TRY_VOID(text::check_percentage("Annual interest rate", s.interest_rate_annual));
    if (s.reconciliation_tolerance_cents < 0) return AppError::validation("Tolerance must not be negative");
    if (s.recon_overdue_days < 0) return AppError::validation("Recon overdue days must not be negative");
    // The first save inserts the row and later ones overwrite it, through the conflict on the
    // fixed id. The numbered parameters ?1 to ?18 are used by both halves, so each value is bound
    // once. Every setting is replaced, so a caller changing one of them has to start from the
    // loaded settings: a field left at its default would be stored as that default.
    TB_TRY_VOID(c.execute(
        "INSERT INTO ca_settings (id, default_mode, restrict_accounts_by_profile, auto_attach_to_new_matters, "
        "default_vat_rate, vat_registration_number, interest_enabled, interest_rate_annual, "
        "reconciliation_tolerance_cents, recon_overdue_days, disclaimer_text, default_exports_path, permissions_json, "
        "reconciliation_template, ledger_template, voucher_template, year_end_template, trust_summary_template, "
        "updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
        "?18) ON CONFLICT(id) DO UPDATE SET default_mode = ?1, restrict_accounts_by_profile = ?2, "
        "auto_attach_to_new_matters = ?3, default_vat_rate = ?4, vat_registration_number = ?5, interest_enabled = ?6, "
        "interest_rate_annual = ?7, reconciliation_tolerance_cents = ?8, recon_overdue_days = ?9, disclaimer_text = "
        "?10, default_exports_path = ?11, permissions_json = ?12, reconciliation_template = ?13, ledger_template = "
        "?14, voucher_template = ?15, year_end_template = ?16, trust_summary_template = ?17, updated_at = ?18",
        stored_text(s.default_mode), s.restrict_accounts_by_profile ? 1 : 0, s.auto_attach_to_new_matters ? 1 : 0,
        s.default_vat_rate, s.vat_registration_number, s.interest_enabled ? 1 : 0, s.interest_rate_annual,
        static_cast<long long>(s.reconciliation_tolerance_cents), static_cast<int>(s.recon_overdue_days),
        s.disclaimer_text, s.default_exports_path, s.permissions_json, s.reconciliation_template, s.ledger_template,
        s.voucher_template, s.year_end_template, s.trust_summary_template, updated_at));
    return load_ca_settings(c);
}

// ---- bank accounts -------------------------------------------------------------------

Result<std::vector<BankAccount>> list_bank_accounts(db::Connection& c) {
    // Inactive accounts are listed too; only deleted ones are left out. The folded name orders
    // names without regard to how they are written, and the plain name settles those that fold
    // alike. tb_name_fold is not one of SQLite's own functions, so the connection must have it
    // registered.
    return db::read_rows<BankAccount>(
        c, std::string("SELECT ") + kAccountColumns + " FROM ca_bank_accounts WHERE deleted_at IS NULL ORDER BY sort_order, tb_name_fold(name), name",
        read_ca_bank_account_row);
}

namespace {
// What a save, and an account arriving with a matter, must be.
Result<void> check_account(const BankAccount& a) {
    TB_TRY_VOID(text::check_title_text("Account name", a.name));
    // The opening balance starts every sum of the account (its reconciliations
    // and its flags), so it is bounded as an entry is, overdrawn or in credit.
    if (a.opening_balance_cents > kMaxAmountCents || a.opening_balance_cents < -kMaxAmountCents)
        return AppError::validation(std::string("Opening balance must be between −") + kMaxAmountText + " and " +
                                    kMaxAmountText);
    return {};
}
}  // namespace

Result<void> check_bank_account_row(const nlohmann::json& row) {
    // Runs the same rules as upsert_ca_bank_account on an account given as JSON, and stores
    // nothing. A row that can't be read as an account answers with that error, before any rule is
    // tried.
    TB_TRY(BankAccount a, published::row_as<BankAccount>(row));
    return check_account(a);
}

Result<BankAccount> upsert_ca_bank_account(db::Connection& c, BankAccount a) {
    TB_TRY_VOID(check_account(a));
    // The id is settled first, because the lookup, the clearing of the other default marks and the
    // write itself all go by it.
    TB_TRY(a.id, db::id_for_save(a.id));
    // The answer has three states: nothing when no row has the id (insert), true for a live row
    // (update), false for a deleted one (refused).
    TB_TRY(auto live, db::read_optional<bool>(
                          c, "SELECT deleted_at IS NULL FROM ca_bank_accounts WHERE id = ?1",
                          [](const db::Row& r) { return db::col_flag(r, 0); }, a.id));
    // A deleted account is not brought back by saving it. The refusal stands before the first
    // write, so the other accounts don't lose their default mark to a save that fails.
    if (live && !*live) return AppError::other("Bank account not found after save");
    // Taken once, so that the accounts losing the default mark and the account being saved carry
    // the same time.
    const std::string now = db::now_rfc3339();
    // One default client account: the others lose the mark in the same write.
    if (a.is_default_client_account)
        TB_TRY_VOID(c.execute("UPDATE ca_bank_accounts SET is_default_client_account = 0, updated_at = ?1 "
                              "WHERE id <> ?2 AND is_default_client_account <> 0 AND deleted_at IS NULL",
                              now, a.id));
    const std::string type = stored_text(a.account_type);
    // Testing that there is an answer is enough here: the one holding false has already been
    // refused, so what is left is a live row.
    if (live) {
        // created_at is not in the list, so an edited account keeps the time it was first stored.
        TB_TRY_VOID(c.execute(
            "UPDATE ca_bank_accounts SET name = ?1, account_type = ?2, bank_name = ?3, sort_code = ?4, "
            "account_number = ?5, iban = ?6, currency = ?7, is_active = ?8, is_default_client_account = ?9, "
            "opening_balance_cents = ?10, opening_balance_date = ?11, notes = ?12, sort_order = ?13, updated_at = ?14 "
            "WHERE id = ?15",
            a.name, type, a.bank_name, a.sort_code, a.account_number, a.iban, a.currency, a.is_active ? 1 : 0,
            a.is_default_client_account ? 1 : 0, static_cast<long long>(a.opening_balance_cents),
            a.opening_balance_date, a.notes, static_cast<int>(a.sort_order), now, a.id));
    } else {
        // ?15 is bound once and fills both times, so a new account starts with created_at equal to
        // updated_at.
        TB_TRY_VOID(c.execute(
            "INSERT INTO ca_bank_accounts (id, name, account_type, bank_name, sort_code, account_number, iban, "
            "currency, is_active, is_default_client_account, opening_balance_cents, opening_balance_date, notes, "
            "sort_order, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
            "?15, ?15)",
            a.id, a.name, type, a.bank_name, a.sort_code, a.account_number, a.iban, a.currency, a.is_active ? 1 : 0,
            a.is_default_client_account ? 1 : 0, static_cast<long long>(a.opening_balance_cents),
            a.opening_balance_date, a.notes, static_cast<int>(a.sort_order), now));
    }
    // Answers with the stored row rather than the argument, so the caller sees the creation time
    // and any value as the database holds it.
    return db::read_one<BankAccount>(
        c, std::string("SELECT ") + kAccountColumns + " FROM ca_bank_accounts WHERE id = ?1 AND deleted_at IS NULL",
        read_ca_bank_account_row, a.id);
}

Result<void> delete_ca_bank_account_record(db::Connection& c, const std::string& id) {
    // The row is only marked, so ledger entries that name the account still point at something. An
    // unknown id, or an account already deleted, matches no row: nothing changes, its first
    // deletion time stays, and the answer is still success.
    TB_TRY_VOID(c.execute("UPDATE ca_bank_accounts SET deleted_at = ?1 WHERE id = ?2 AND deleted_at IS NULL",
                          db::now_rfc3339(), id));
    return {};
}

Result<std::string> default_client_bank_account(db::Connection& c) {
    // The id ends the ordering, so even accounts alike in sort order and name give the same answer
    // on each call.
    TB_TRY(auto id, c.scalar_text("SELECT id FROM ca_bank_accounts WHERE is_default_client_account <> 0 AND "
                                  "deleted_at IS NULL ORDER BY sort_order, tb_name_fold(name), name, id LIMIT 1"));
    if (id) return *id;
    // Saving an account without the mark never gives the mark to another, so there may be no
    // marked account, for instance after the marked one was deleted. The first live account in the
    // same order then stands in, and NotFound means there is no live account at all.
    TB_TRY(auto any, c.scalar_text("SELECT id FROM ca_bank_accounts WHERE deleted_at IS NULL ORDER BY sort_order, "
                                   "tb_name_fold(name), name, id LIMIT 1"));
    if (any) return *any;
    return db::not_found("Bank account");
}

Result<std::optional<std::string>> default_client_bank_account_if_any(db::Connection& c) {
    auto account = default_client_bank_account(c);
    if (account.ok()) return std::optional<std::string>(std::move(account).value());
    // The kind of the error decides, not its text: only NotFound becomes an empty answer, and a
    // failed query still reaches the caller as an error.
    if (account.error().kind() == AppError::Kind::NotFound) return std::optional<std::string>{};
    return std::move(account).error();
}

// ---- the ledger ------------------------------------------------------------------------

Result<Transaction> fetch_ca_transaction(db::Connection& c, const std::string& id) {
    // A deleted entry is not found, the same as an unknown id. The update and the delete both
    // begin with this read, which is how they refuse an entry that is already deleted.
    return db::read_found<Transaction>(
        c, "Transaction",
        std::string("SELECT ") + CA_TRANSACTION_COLUMNS +
            " FROM ca_transactions WHERE id = ?1 AND deleted_at IS NULL",
        read_ca_transaction_row, id);
}

Result<std::vector<Transaction>> list_matter_transactions(db::Connection& c, const std::string& matter_id) {
    // Dates are compared as text, which is why entries saved here must have the one written form.
    // Within a day the sort order decides, then the creation time, and last the id, so entries
    // stored at the same moment still keep a fixed order.
    return db::read_rows<Transaction>(c,
                                      std::string("SELECT ") + CA_TRANSACTION_COLUMNS +
                                          " FROM ca_transactions WHERE matter_id = ?1 AND deleted_at IS NULL "
                                          "ORDER BY transaction_date, sort_order, created_at, id",
                                      read_ca_transaction_row, matter_id);
}

// Prepares an entry in memory only: the id, the owner, the account and the times are set, and the
// other fields keep the defaults of Transaction until the caller fills them.
Transaction new_ca_transaction(const std::optional<std::string>& matter_id, const std::string& bank_account_id) {
    Transaction t;
    t.id = db::new_uuid_v4();
    t.matter_id = matter_id;
    t.bank_account_id = bank_account_id;
    const std::string now = db::now_rfc3339();
    // The first ten characters of an RFC 3339 time are its date: "2025-03-09T14:05:00Z" gives
    // "2025-03-09", already in the form check_entry_date asks for.
    t.transaction_date = now.substr(0, 10);
    t.created_at = t.updated_at = db::stored_utc(now);
    return t;
}

Result<void> insert_ca_transaction(db::Connection& c, const Transaction& t) {
    // The bare write: no rule is checked, no VAT worked out and no audit entry made, so those are
    // the caller's part. The times are those of the record, which lets a caller store an entry
    // with the times it already has. The values must stay in the order of CA_TRANSACTION_COLUMNS.
    TB_TRY_VOID(c.execute(
        std::string("INSERT INTO ca_transactions (") + CA_TRANSACTION_COLUMNS +
            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
            "?21, ?22, ?23, ?24, ?25, ?26, ?27)",
        t.id, t.matter_id, t.bank_account_id, t.transaction_date, t.value_date, stored_text(t.transaction_type),
        stored_text(t.category), stored_text(t.direction), static_cast<long long>(t.amount_cents),
        static_cast<long long>(t.vat_amount_cents), static_cast<long long>(t.net_amount_cents), t.description,
        t.reference, t.payee_payer, stored_text(t.status), stored_text(t.source_type), t.source_tool, t.source_ref,
        t.source_key, t.reconciliation_id, t.bank_statement_line_id, t.matched_transaction_id, t.assigned_profile_id,
        t.notes, static_cast<int>(t.sort_order), db::stored_form(t.created_at), db::stored_form(t.updated_at)));
    return {};
}

Result<void> check_transaction_row(const nlohmann::json& row) {
    // Applies check_entry alone: the date's form is left out on purpose, as said above
    // check_entry_date, and without a connection the matter and the account it names are not
    // looked up.
    TB_TRY(Transaction tx, published::row_as<Transaction>(row));
    return check_entry(tx);
}

namespace {
// The rows a transaction names are there, or it is refused in words: the
// matter it is kept for (none: unallocated) and the bank account it is on.
Result<void> require_named_rows(db::Connection& c, const Transaction& tx) {
    // The matter is read only for its error; the record itself is not used. Without this a wrong
    // id would be met later, if at all, as the database's own message.
    if (tx.matter_id) TB_TRY_VOID(repo::read_matter(c, *tx.matter_id));
    // COUNT gives one row even when nothing matches, so a missing account arrives as false and can
    // be answered as "Bank account" not found.
    TB_TRY(bool account, db::read_single(c, "SELECT COUNT(*) > 0 FROM ca_bank_accounts WHERE id = ?1", db::col_flag,
                                         tx.bank_account_id));
    if (!account) return db::not_found("Bank account");
    return {};
}
}  // namespace

Result<Transaction> create_ca_transaction_record(db::Connection& c, Transaction tx, const std::optional<std::string>& actor) {
    if (tx.source_type == SourceType::suggested)
        return AppError::validation("Suggested transactions come only from the matter's other tools");
    // The checks on the entry itself come before those that query the database, and all of them
    // before the first write, so a refused entry leaves no row and no audit entry.
    TB_TRY_VOID(check_entry(tx));
    TB_TRY_VOID(check_entry_date(tx));
    TB_TRY_VOID(require_named_rows(c, tx));
    TB_TRY(CaSettings s, load_ca_settings(c));
    // Has to run before the insert: the VAT and net amounts that are stored are the ones the entry
    // holds after this call.
    apply_vat(tx, s.default_vat_rate);
    TB_TRY(tx.id, db::id_for_save(tx.id));
    // An id any row has held, a deleted one included, is refused in words
    // before the insert would meet the key and answer the database's text.
    TB_TRY(bool taken, db::read_single(c, "SELECT COUNT(*) > 0 FROM ca_transactions WHERE id = ?1", db::col_flag,
                                       tx.id));
    if (taken) return AppError::validation("A transaction with this id already exists");
    // The database side sets both times, so whatever times the caller sent with a new entry are
    // dropped.
    tx.created_at = tx.updated_at = db::stored_utc(db::now_rfc3339());
    TB_TRY_VOID(insert_ca_transaction(c, tx));
    // The entry and its audit line are two writes. If this one fails the error is returned, but
    // the entry is already written, and only rolling back the caller's transaction takes it out
    // again. Unallocated money is logged without a matter.
    TB_TRY_VOID(insert_ca_audit_entry(c, tx.matter_id, tx.id, "create", actor, std::nullopt));
    return fetch_ca_transaction(c, tx.id);
}

Result<Transaction> update_ca_transaction_record(db::Connection& c, Transaction tx, const std::optional<std::string>& actor) {
    static const char* kAcceptFirst = "Accept suggested transaction before editing";
    if (tx.source_type == SourceType::suggested) return AppError::validation(kAcceptFirst);
    // A stored suggestion sent back as manual may be corrected before it is
    // accepted: it stays a suggestion (the source fields are never rewritten
    // here), out of every balance until accepted.
    TB_TRY(Transaction stored, fetch_ca_transaction(c, tx.id));
    // Unallocated money may be allocated to a matter; a matter's money is
    // never moved to another matter (or back to none) by editing it.
    if (stored.matter_id && stored.matter_id != tx.matter_id)
        return AppError::validation("Transaction " + tx.id + " belongs to another matter: it cannot be moved by "
                                    "editing it");
    TB_TRY_VOID(require_named_rows(c, tx));
    // The entry is checked as strictly as a new one, so an entry that arrived with a date in
    // another form can only be edited together with a correction of that date.
    TB_TRY_VOID(check_entry(tx));
    TB_TRY_VOID(check_entry_date(tx));
    // The rate is the one set now, not the one in force when the entry was made, so an edit after
    // a change of the default rate works with the new rate.
    TB_TRY(CaSettings s, load_ca_settings(c));
    apply_vat(tx, s.default_vat_rate);
    // What the list leaves out is kept from the stored row: the source fields, the reconciliation,
    // the statement line, the matched transaction and created_at. An edit therefore can't untie an
    // entry from its bank line, whatever the caller sent in those fields. The parameters are
    // numbered, so matter_id may be ?19 although it is written before the id, ?18.
    TB_TRY_VOID(c.execute(
        "UPDATE ca_transactions SET bank_account_id = ?1, transaction_date = ?2, value_date = ?3, "
        "transaction_type = ?4, category = ?5, direction = ?6, amount_cents = ?7, vat_amount_cents = ?8, "
        "net_amount_cents = ?9, description = ?10, reference = ?11, payee_payer = ?12, status = ?13, "
        "assigned_profile_id = ?14, notes = ?15, sort_order = ?16, updated_at = ?17, matter_id = ?19 WHERE id = ?18 "
        "AND deleted_at IS NULL",
        tx.bank_account_id, tx.transaction_date, tx.value_date, stored_text(tx.transaction_type),
        stored_text(tx.category), stored_text(tx.direction), static_cast<long long>(tx.amount_cents),
        static_cast<long long>(tx.vat_amount_cents), static_cast<long long>(tx.net_amount_cents), tx.description,
        tx.reference, tx.payee_payer, stored_text(tx.status), tx.assigned_profile_id, tx.notes,
        static_cast<int>(tx.sort_order), db::now_rfc3339(), tx.id, tx.matter_id));
    // Logged under the matter the entry has now, so giving unallocated money to a matter shows in
    // that matter's trail.
    TB_TRY_VOID(insert_ca_audit_entry(c, tx.matter_id, tx.id, "update", actor, std::nullopt));
    return fetch_ca_transaction(c, tx.id);
}

Result<Transaction> delete_ca_transaction_record(db::Connection& c, const std::string& id,
                                                 const std::optional<std::string>& actor) {
    // Read before it is marked, for two reasons: the audit entry needs its matter, and after the
    // mark fetch_ca_transaction would no longer find it. Deleting the same entry twice ends here
    // as not found, so it is logged once.
    TB_TRY(Transaction stored, fetch_ca_transaction(c, id));
    TB_TRY_VOID(c.execute("UPDATE ca_transactions SET deleted_at = ?1 WHERE id = ?2 AND deleted_at IS NULL",
                          db::now_rfc3339(), id));
    TB_TRY_VOID(insert_ca_audit_entry(c, stored.matter_id, id, "delete", actor, std::nullopt));
    // The entry as it stood before the deletion, so the caller still knows its matter and its
    // amount.
    return stored;
}

// ---- audit trail --------------------------------------------------------------------------

Result<void> insert_ca_audit_entry(db::Connection& c, const std::optional<std::string>& matter_id,
                                   const std::optional<std::string>& transaction_id, const std::string& action,
                                   const std::optional<std::string>& actor,
                                   const std::optional<std::string>& details_json) {
    // Each call adds a new row under a new id. details_json is stored as given, so a caller with
    // details passes finished JSON text, as log_ca_export does.
    TB_TRY_VOID(c.execute("INSERT INTO ca_audit_log (id, matter_id, transaction_id, action, actor_profile_id, "
                          "details_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                          db::new_uuid_v4(), matter_id, transaction_id, action, actor, details_json,
                          db::now_rfc3339()));
    return {};
}

Result<void> log_ca_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                           const std::string& file_path, const std::optional<std::string>& manifest) {
    std::string details;
    // The manifest goes in as a string, even when it is JSON text itself, so a reader has to parse
    // it a second time. Without one the key is still there, holding null, so all export entries
    // have the same three keys.
    json::write_value(details, {{"export_type", export_type},
                                {"file_path", file_path},
                                {"manifest", manifest ? nlohmann::json(*manifest) : nlohmann::json(nullptr)}});
    return insert_ca_audit_entry(c, matter_id, std::nullopt, "export", std::nullopt, details);
}

Result<std::vector<CaAuditEntry>> list_ca_audit_log(db::Connection& c, const std::string& matter_id) {
    // Entries without a matter are listed with every matter, so changes to unallocated money can
    // be seen from any of them. The newest come first; rowid orders those stored with the same
    // time, such as several written in one action. The limit counts both kinds together, so a
    // matter's older entries may fall outside the 200.
    return db::read_rows<CaAuditEntry>(
        c,
        "SELECT id, matter_id, transaction_id, action, actor_profile_id, details_json, created_at FROM ca_audit_log "
        "WHERE matter_id = ?1 OR matter_id IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 200",
        read_ca_audit_row, matter_id);
}

// ---- the matter's document -------------------------------------------------------------------

Result<bool> ca_meta_stored(db::Connection& c, const std::string& matter_id) {
    // Tells whether the matter was ever opened, saved or stamped here: each of those leaves a meta
    // row, and merely reading the matter does not.
    TB_TRY(std::int64_t rows, c.scalar_int("SELECT COUNT(*) FROM ca_matter_meta WHERE matter_id = ?1", matter_id));
    return rows > 0;
}

Result<CaMatterDetail> load_ca_detail(db::Connection& c, const std::string& matter_id) {
    // Opening a matter for the first time writes its meta row, so this needs a connection that may
    // write; read_ca_detail gives the same detail without writing. The matter is read first so
    // that no meta row is made for an unknown one.
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(bool stored, ca_meta_stored(c, matter_id));
    // Looking first means a matter opened before costs no write. The conflict clause leaves an
    // existing row, with its mode and notes, untouched.
    if (!stored)
        TB_TRY_VOID(c.execute("INSERT INTO ca_matter_meta (matter_id, mode, created_at, updated_at) VALUES (?1, "
                              "'quick', ?2, ?2) ON CONFLICT(matter_id) DO NOTHING",
                              matter_id, db::now_rfc3339()));
    return read_ca_detail(c, matter_id);
}

namespace {

// The meta row as stored text, before the mode and the times are converted. The default mode has
// to stay the same word the first opening inserts, or a matter would read differently before and
// after it is opened.
struct MetaRow {
    std::string mode = "quick";
    std::optional<std::string> notes, last_synced_at;
    std::string created_at, updated_at;
};

// The matter's meta row; a matter never opened has none yet, and reads as
// its first opening writes it.
Result<MetaRow> read_meta_row(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::optional<MetaRow> stored,
           (db::read_optional<MetaRow>(
               c,
               "SELECT mode, notes, last_synced_at, created_at, updated_at FROM ca_matter_meta WHERE matter_id = ?1",
               [](const db::Row& r) -> Result<MetaRow> {
                   // The types are listed in the order of the SELECT, which is also the order of
                   // MetaRow's members: mode, notes, last sync, created, updated. The three have
                   // to change together.
                   return db::read_record<MetaRow, std::string, std::optional<std::string>, std::optional<std::string>,
                                          std::string, std::string>(r);
               },
               matter_id)));
    if (stored) return std::move(*stored);
    MetaRow fresh;
    // These times are not stored: until the matter is opened, each read gives the moment of that
    // read.
    fresh.created_at = fresh.updated_at = db::now_rfc3339();
    return fresh;
}

// No bank account at all leaves the default unset; any other failure reading
// the accounts is the read's own error, never a firm without an account.
Result<CaMeta> meta_of(db::Connection& c, const MetaRow& row) {
    CaMeta meta;
    meta.mode = from_stored<CaMode>(row.mode);
    meta.notes = row.notes;
    meta.last_synced_at = row.last_synced_at;
    // Comes from the running program and not from the row, so a matter saved under an earlier
    // catalogue reports the present one.
    meta.catalog_version = kCatalogVersion;
    TB_TRY(meta.default_bank_account_id, default_client_bank_account_if_any(c));
    return meta;
}

}  // namespace

Result<CaToolDataMirror> read_ca_summary(db::Connection& c, const std::string& matter_id) {
    // No look at the matter itself: an entry of a matter in the bin can still
    // be removed, and that change is recorded with the ledger as it stands.
    TB_TRY(MetaRow row, read_meta_row(c, matter_id));
    CaToolDataMirror s;
    TB_TRY(s.meta, meta_of(c, row));
    // The balance kept beside the entries (ca_ledger_balances), which never
    // drifts from them, added as every money total is (tb_sum_cents: held at
    // the 64-bit range's end, where SQL's SUM would fail and leave the record
    // unwritten); the count from the matter's index.
    TB_TRY(s.balance_cents, c.scalar_int("SELECT COALESCE(tb_sum_cents(balance_cents), 0) FROM ca_ledger_balances "
                                         "WHERE ledger_matter = ?1",
                                         matter_id));
    TB_TRY(std::int64_t entries,
           c.scalar_int("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id));
    s.transaction_count = static_cast<std::uint64_t>(entries);
    return s;
}

Result<CaMatterDetail> read_ca_detail(db::Connection& c, const std::string& matter_id) {
    // Nothing is written on this path. The matter is read for its status as well as to refuse an
    // unknown id, since a closed matter is judged differently below.
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(MetaRow row, read_meta_row(c, matter_id));
    CaMatterDetail d;
    d.matter_id = matter_id;
    TB_TRY(d.meta, meta_of(c, row));
    TB_TRY(d.transactions, list_matter_transactions(c, matter_id));
    // Added up from the very rows just listed, so the balance and the entries in one detail can't
    // disagree.
    d.balance_cents = ledger_balance(d.transactions);
    // A database whose settings row is missing fails here, as every reader of
    // the settings does, rather than judging the ledger without them.
    TB_TRY_VOID(load_ca_settings(c));
    CaFlagContext in;
    in.matter_id = matter_id;
    in.balance_cents = d.balance_cents;
    in.office_money = has_office_money(d.transactions);
    // A closed matter should hold nothing, and a balance on either side of zero counts: an
    // archived matter with 1 cent left, or 1 cent overdrawn, sets this, while one at exactly 0
    // does not. A matter with any other status never sets it.
    in.closed_with_balance = d.balance_cents != 0 && (m.status == matter::MatterStatus::archived ||
                                                      m.status == matter::MatterStatus::completed);
    d.compliance_flags = evaluate_ca_compliance(in);
    // Needs the flags worked out just before as well as the balance, so the order of these two
    // lines matters.
    d.traffic_light = traffic_light(d.compliance_flags, d.balance_cents);
    d.created_at = db::stored_utc(row.created_at);
    d.updated_at = db::stored_utc(row.updated_at);
    return d;
}

Result<CaMatterDetail> save_ca_detail(db::Connection& c, const CaMatterDetail& d) {
    // Of the detail sent, only the mode and the notes are stored. Its entries, balance and flags
    // are ignored and worked out again, so a page holding an old copy can't overwrite the ledger
    // by saving its notes.
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    if (d.meta.notes) TB_TRY_VOID(text::check_name_text("Notes", *d.meta.notes));
    const std::string now = db::now_rfc3339();
    // A matter saved before it was ever opened keeps what was sent.
    TB_TRY_VOID(c.execute("INSERT INTO ca_matter_meta (matter_id, mode, notes, created_at, updated_at) VALUES (?1, ?2, "
                          "?3, ?4, ?4) ON CONFLICT(matter_id) DO UPDATE SET mode = excluded.mode, notes = "
                          "excluded.notes, updated_at = excluded.updated_at",
                          d.matter_id, stored_text(d.meta.mode), d.meta.notes, now));
    // Comes after the upsert, so the meta row is there and the first opening's 'quick' is not
    // written in place of the mode that was sent.
    TB_TRY(CaMatterDetail stored, load_ca_detail(c, d.matter_id));
    // The summary is built from the detail just read back, not from the argument, so the balance
    // and the count kept with the matter are those of the ledger. The values are given by position
    // and must follow the member order of CaToolDataMirror.
    TB_TRY_VOID(repo::save_tool_summary(
        c, d.matter_id, kToolId,
        CaToolDataMirror{stored.schema_version, stored.meta, stored.balance_cents, stored.transactions.size()}));
    return stored;
}

Result<void> stamp_ca_last_synced(db::Connection& c, const std::string& matter_id) {
    // On a row already there, only the sync time and updated_at change; the mode and the notes
    // stay. A matter never opened gets its row here, with the same starting mode as a first
    // opening, and one bound time fills all three columns.
    TB_TRY_VOID(c.execute("INSERT INTO ca_matter_meta (matter_id, mode, last_synced_at, created_at, updated_at) "
                          "VALUES (?2, 'quick', ?1, ?1, ?1) ON CONFLICT(matter_id) DO UPDATE SET last_synced_at = ?1, "
                          "updated_at = ?1",
                          db::now_rfc3339(), matter_id));
    return {};
}

// ---- versions ------------------------------------------------------------------------------------

Result<CaVersion> save_ca_version(db::Connection& c, const std::string& matter_id, const std::string& label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    // Loading also refuses an unknown matter, and makes the meta row if the matter was never
    // opened. The label is checked before that, so a refused label writes nothing.
    TB_TRY(CaMatterDetail d, load_ca_detail(c, matter_id));
    // The snapshot is the whole detail as JSON, entries and flags included, so later changes to
    // the ledger don't alter a saved version. The values follow CaVersion's member order.
    CaVersion v{db::new_uuid_v4(), matter_id, label, json::to_text(d), db::stored_utc(db::now_rfc3339())};
    TB_TRY_VOID(c.execute("INSERT INTO ca_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, "
                          "?3, ?4, ?5)",
                          v.id, v.matter_id, v.label, v.snapshot_json, db::stored_form(v.created_at)));
    return v;
}

Result<std::vector<CaVersion>> list_ca_versions(db::Connection& c, const std::string& matter_id) {
    // Each version comes with its full snapshot, so the answer grows with the size of the ledger
    // times the number of versions. Versions stored with the same time are told apart by rowid,
    // the later one first.
    return db::read_rows<CaVersion>(c,
                                    "SELECT id, matter_id, label, snapshot_json, created_at FROM ca_versions WHERE "
                                    "matter_id = ?1 ORDER BY created_at DESC, rowid DESC",
                                    read_version_row, matter_id);
}

// ---- sample data ----------------------------------------------------------------------------------

Result<CaMatterDetail> load_ca_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    // The samples need an account to stand on: with no live bank account this ends in NotFound
    // before any entry is made.
    TB_TRY(std::string account, default_client_bank_account(c));
    struct Row {
        const char* description;
        std::int64_t cents;
        TransactionType type;
        TransactionDirection direction;
    };
    // The amounts are in cents: 250000 in, less 150000 and 50000 out, leaves 50000, so the sample
    // shows a matter still in credit.
    static const Row kRows[] = {
        {"Client funds received", 250000, TransactionType::receipt, TransactionDirection::credit},
        {"Stamp duty disbursement", 150000, TransactionType::disbursement, TransactionDirection::debit},
        {"Professional fee draw", 50000, TransactionType::fee_draw, TransactionDirection::debit},
    };
    // Each entry goes through create_ca_transaction_record, so it is checked, given its VAT and
    // logged as a typed one is. Every run makes new ids, so loading the samples twice adds the
    // three entries twice. A failure part-way returns at once, with the earlier entries left to
    // the caller's transaction.
    for (const auto& r : kRows) {
        Transaction t = new_ca_transaction(matter_id, account);
        t.description = r.description;
        t.amount_cents = t.net_amount_cents = r.cents;
        t.transaction_type = r.type;
        t.direction = r.direction;
        t.status = TransactionStatus::cleared;
        TB_TRY_VOID(create_ca_transaction_record(c, std::move(t), std::nullopt));
    }
    // Read only after the last entry is in, so the balance, the flags and the traffic light
    // already take the samples into account.
    return load_ca_detail(c, matter_id);
}

}  // namespace tb::client_account
