// The books kept by hand: bank accounts, ledger transactions and the audit
// trail. Every ledger write, its audit entry, the matter's stamp and the
// announcement of its document are one transaction; the actor is the
// signed-in profile.
#include "base/text_trim.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/commands/session_actor.hpp"
#include "modules/client_account/db/store.hpp"
#include "services/read_db.hpp"

namespace tb::client_account {
namespace {

Result<std::vector<BankAccount>> ca_list_bank_accounts(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_bank_accounts(db.conn());
}

// The screen will not send a blank name; a call made another way is held to
// the same rule, in the screen's words.
Result<BankAccount> ca_save_bank_account(AppState& state, BankAccount account) {
    if (text::is_blank_text(account.name)) return AppError::validation("Account name is required");
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return upsert_ca_bank_account(c, account); });
}

Result<void> ca_delete_bank_account(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return delete_ca_bank_account_record(c, id); });
}

// The page's actor argument is kept for the interface; the session decides.
Result<Transaction> ca_create_transaction(AppState& state, Transaction tx, std::optional<std::string>) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Transaction> {
        TB_TRY(Transaction stored, create_ca_transaction_record(c, std::move(tx), session_actor(state)));
        TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), stored.matter_id));
        return stored;
    });
}

Result<Transaction> ca_update_transaction(AppState& state, Transaction tx, std::optional<std::string>) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Transaction> {
        TB_TRY(Transaction stored, update_ca_transaction_record(c, std::move(tx), session_actor(state)));
        TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), stored.matter_id));
        return stored;
    });
}

Result<void> ca_delete_transaction(AppState& state, std::string id, std::optional<std::string>) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(Transaction removed, delete_ca_transaction_record(c, id, session_actor(state)));
        return commit_ledger_change(c, state.sync_events(), removed.matter_id);
    });
}

Result<std::vector<CaAuditEntry>> ca_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_ca_audit_log(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(client_account_books) {
    reg.command("ca_list_bank_accounts", ca_list_bank_accounts);
    reg.command("ca_save_bank_account", ca_save_bank_account, "account");
    reg.command("ca_delete_bank_account", ca_delete_bank_account, "id");
    reg.command("ca_create_transaction", ca_create_transaction, "transaction", "actorProfileId");
    reg.command("ca_update_transaction", ca_update_transaction, "transaction", "actorProfileId");
    reg.command("ca_delete_transaction", ca_delete_transaction, "id", "actorProfileId");
    reg.command("ca_list_audit_log", ca_list_audit_log, "matterId");
}

}  // namespace tb::client_account
