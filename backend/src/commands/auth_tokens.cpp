// The firm's access tokens, for the master only.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/profiles/profiles.hpp"
#include "repositories/sqlite/auth.hpp"
#include "services/session.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using profiles::AuthToken;
using profiles::CreateAuthTokenInput;
using profiles::CreateAuthTokenResult;

// Lists, creates and revokes the firm's access tokens, with each command checking for the master
// before it opens the database. Listing reads through read_db, while creating and revoking hold
// the writer's lock around one transaction each.
constexpr std::string_view kManageTokens = "manage access tokens";

Result<std::vector<AuthToken>> list_auth_tokens(AppState& state) {
    TB_TRY_VOID(session::require_master(state, kManageTokens));
    TB_TRY(auto db, read_db(state));
    return repo::list_firm_tokens(db.conn(), repo::kDefaultFirmId);
}

Result<CreateAuthTokenResult> create_auth_token(AppState& state, CreateAuthTokenInput input) {
    TB_TRY_VOID(session::require_master(state, kManageTokens));
    // The token is made before the lock is taken, so input that make_firm_token refuses neither
    // waits for the writer nor opens a transaction.
    TB_TRY(auto made, repo::make_firm_token(input));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        // The body moves made away, so it can store the token only on its first run.
        return repo::store_firm_token(c, repo::kDefaultFirmId, std::move(made));
    });
}

Result<void> revoke_auth_token(AppState& state, std::string token_id) {
    TB_TRY_VOID(session::require_master(state, kManageTokens));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::revoke_firm_token(c, token_id); });
}

}  // namespace

TB_COMMANDS(auth_tokens) {
    reg.command("list_auth_tokens", list_auth_tokens);
    reg.command("create_auth_token", create_auth_token, "input");
    reg.command("revoke_auth_token", revoke_auth_token, "tokenId");
}

}  // namespace tb
