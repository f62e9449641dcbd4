#pragma once
// The client account's stores over its own tables: the settings row, the
// bank accounts, the ledger with its audit trail, the per-matter meta row
// and document, and saved versions. Callers hold the database lock and own
// the transaction: every command that writes runs in one, so a ledger row,
// its audit entry and the matter's stamp commit together or not at all.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/client_account/records/detail.hpp"
#include "modules/client_account/records/ledger.hpp"
#include "modules/client_account/records/settings.hpp"

namespace tb::client_account {

// ---- settings ---------------------------------------------------------------------
// Row 'default'; none: Database "Query returned no rows".
Result<CaSettings> load_ca_settings(db::Connection& c);
// Rates must be finite percentages from 0 to 100 and the counts not negative
// (Validation); the row is replaced whole, `updated_at` now; answers it reread.
Result<CaSettings> save_ca_settings(db::Connection& c, const CaSettings& s);
// The same with `updated_at` the time given: the start's seeding writes its
// rows under the one time it took.
Result<CaSettings> save_ca_settings(db::Connection& c, const CaSettings& s, const std::string& updated_at);

// ---- bank accounts -------------------------------------------------------------------
Result<std::vector<BankAccount>> list_bank_accounts(db::Connection& c);
// An empty id is a new account. The id of a removed account: Other "Bank
// account not found after save", nothing written. An opening balance past
// €9,999,999,999,999.99 either way is refused (Validation) before any write.
// Saving an account as the default client account clears that mark on every
// other account.
Result<BankAccount> upsert_ca_bank_account(db::Connection& c, BankAccount a);
// A row of ca_bank_accounts arriving with a matter (published::RowCheck):
// read as the account a save reads, then checked as a save checks it.
Result<void> check_bank_account_row(const nlohmann::json& row);
// Marks the account removed; an unknown id changes nothing.
Result<void> delete_ca_bank_account_record(db::Connection& c, const std::string& id);
// The live default client account, else any live account; none at all:
// "Not found: Bank account not found".
Result<std::string> default_client_bank_account(db::Connection& c);
// The same, with none when there is no live account at all; any other
// failure of the read is its own error, never taken for a firm without one.
Result<std::optional<std::string>> default_client_bank_account_if_any(db::Connection& c);

// ---- the ledger ------------------------------------------------------------------------
// The 27 columns of a ledger row in the record's field order: what every read
// of ledger rows selects (and `read_ca_transaction_row` maps).
inline constexpr const char* CA_TRANSACTION_COLUMNS =
    "id, matter_id, bank_account_id, transaction_date, value_date, transaction_type, category, direction, "
    "amount_cents, vat_amount_cents, net_amount_cents, description, reference, payee_payer, status, source_type, "
    "source_tool, source_ref, source_key, reconciliation_id, bank_statement_line_id, matched_transaction_id, "
    "assigned_profile_id, notes, sort_order, created_at, updated_at";
// A row not yet stored: a new id, the matter (none: unallocated) and the
// account, dated today (UTC), a pending manual receipt of client money for
// nothing, described by nobody, made now. Every row the tool posts starts
// here.
Transaction new_ca_transaction(const std::optional<std::string>& matter_id, const std::string& bank_account_id);
// Columns 0..26 of a row in the record's field order; stored enumerations
// read leniently, stored times that do not read are the current time.
Result<Transaction> read_ca_transaction_row(const db::Row& r);
// The live row; none: "Not found: Transaction not found".
Result<Transaction> fetch_ca_transaction(db::Connection& c, const std::string& id);
// Live rows of the matter by date, then sort order.
Result<std::vector<Transaction>> list_matter_transactions(db::Connection& c, const std::string& matter_id);
// An amount the ledger stores: not negative (the direction carries the
// sign) and at most €9,999,999,999,999.99, so every sum of them stays exact;
// else Validation in the words a save answers.
Result<void> check_entry_amount(std::int64_t amount_cents);
// The row as it is, no derivation and no audit (suggestions use it).
Result<void> insert_ca_transaction(db::Connection& c, const Transaction& tx);
// Splits VAT, fills a new id when empty and the times, inserts, audits
// "create", answers the stored row. A negative amount or a row claiming to be
// a suggestion is refused (Validation) before anything is written.
Result<Transaction> create_ca_transaction_record(db::Connection& c, Transaction tx, const std::optional<std::string>& actor);
// A row of ca_transactions arriving with a matter (published::RowCheck):
// read as the transaction a save reads, then checked as a save checks it.
Result<void> check_transaction_row(const nlohmann::json& row);
// The live row of the id and of the matter sent is rewritten (source and link
// fields kept), audited "update"; an unallocated row may be given a matter.
// Refused before any write: a row sent as a suggestion "Accept suggested
// transaction before editing", an id not live "Transaction not found",
// another matter's row, a negative amount. A stored suggestion sent as manual
// is rewritten and stays a suggestion.
Result<Transaction> update_ca_transaction_record(db::Connection& c, Transaction tx, const std::optional<std::string>& actor);
// Soft-deletes the live row, audits "delete", answers the row as it was.
Result<Transaction> delete_ca_transaction_record(db::Connection& c, const std::string& id,
                                                 const std::optional<std::string>& actor);

// ---- audit trail --------------------------------------------------------------------------
Result<void> insert_ca_audit_entry(db::Connection& c, const std::optional<std::string>& matter_id,
                                   const std::optional<std::string>& transaction_id, const std::string& action,
                                   const std::optional<std::string>& actor,
                                   const std::optional<std::string>& details_json);
// The "export" row of a file an export wrote: the matter, no transaction and
// no actor; its details the export's type, the file's path and the manifest
// (null for an export without one).
Result<void> log_ca_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                           const std::string& file_path, const std::optional<std::string>& manifest);
// The matter's entries and those of no matter, newest first, at most 200.
Result<std::vector<CaAuditEntry>> list_ca_audit_log(db::Connection& c, const std::string& matter_id);

// ---- the matter's document -------------------------------------------------------------------
// Reads the matter (NotFound when it is not live), creates its meta row when
// missing, and builds the document. Once the row exists it writes nothing,
// so it also reads on a reader.
Result<CaMatterDetail> load_ca_detail(db::Connection& c, const std::string& matter_id);
// Whether the matter's meta row exists (its account was opened before).
Result<bool> ca_meta_stored(db::Connection& c, const std::string& matter_id);
// The same without writing (on a reader): a missing meta row reads as the
// one the first opening writes.
Result<CaMatterDetail> read_ca_detail(db::Connection& c, const std::string& matter_id);
// The matter's client-account record as the shared tool data keeps it (its
// mode and notes, its balance and how many entries it holds), read without
// reading the entries: what a change of the ledger is recorded as, whether
// or not the matter is in the bin.
Result<CaToolDataMirror> read_ca_summary(db::Connection& c, const std::string& matter_id);
// Stores the mode and the notes (the ledger changes only through its own
// operations) and the summary in the shared tool data; answers the document
// as loaded again.
Result<CaMatterDetail> save_ca_detail(db::Connection& c, const CaMatterDetail& d);
// The time of the last sync on the matter's meta row, made when missing: a
// sync of an account not opened yet keeps its time for the first opening
// rather than dropping it.
Result<void> stamp_ca_last_synced(db::Connection& c, const std::string& matter_id);

// ---- versions ------------------------------------------------------------------------------------
Result<CaVersion> save_ca_version(db::Connection& c, const std::string& matter_id, const std::string& label);
Result<std::vector<CaVersion>> list_ca_versions(db::Connection& c, const std::string& matter_id);

// ---- sample data ----------------------------------------------------------------------------------
// Three cleared rows on the default client account (funds received, a stamp
// duty disbursement, a fee draw), each created and audited as by hand;
// answers the document.
Result<CaMatterDetail> load_ca_sample_data(db::Connection& c, const std::string& matter_id);

}  // namespace tb::client_account
