#pragma once
// The firm's access tokens (`firm_auth_tokens`). A token's plain text is
// answered once, when it is issued; the table keeps only a 12-character
// prefix and a slow salted hash ("<salt>:<hash>", see services/pin_hash).
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/profiles/profiles.hpp"

namespace tb::repo {

inline constexpr std::string_view kDefaultFirmId = "firm-default";
inline constexpr std::string_view kTokenLead = "qbr_";
inline constexpr std::string_view kDefaultTokenScopes = "sync:read,sync:write";

// The firm's tokens, revoked ones included, newest first.
Result<std::vector<profiles::AuthToken>> list_firm_tokens(db::Connection& c, std::string_view firm_id);
// A new token made ready to store: its label checked, its plain text drawn
// and its slow hash worked out (a third of a second), all before the writer
// is taken, so that no save waits for the hash.
struct NewFirmToken {
    profiles::AuthToken token;
    std::string plain;
    std::string token_hash;  // "<salt>:<hash>"
};
Result<NewFirmToken> make_firm_token(const profiles::CreateAuthTokenInput& input);
// Where a new token's hash has been worked out (tests hold it there).
inline constexpr const char* kTokenHashedHold = "auth_tokens.token_hashed";
// Stores it; the plain text is answered this once.
Result<profiles::CreateAuthTokenResult> store_firm_token(db::Connection& c, std::string_view firm_id,
                                                         NewFirmToken made);
// NotFound "Token <id>" when no token in force has that id.
Result<void> revoke_firm_token(db::Connection& c, std::string_view token_id);

// True when `plain` is the token stored as `token_hash` ("<salt>:<hash>");
// compared in constant time.
bool token_matches(std::string_view plain, std::string_view token_hash);

}  // namespace tb::repo
