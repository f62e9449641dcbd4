/*
 * Issues, lists, revokes and checks the firm's access tokens. Issuing takes two steps:
 * make_firm_token draws and hashes the secret without a database connection, then store_firm_token
 * inserts the row and hands the plain text back. token_matches later splits the stored text at the
 * colon that make_firm_token put there, so the two must agree on that form.
 */
#include "repositories/sqlite/auth.hpp"

#include "base/hold_points.hpp"
#include "base/pin_hash.hpp"
#include "base/shown_value.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::repo {

using profiles::AuthToken;

namespace {

// "qbr_" and 32 hex digits laid out as a version-4 UUID without hyphens,
// every random bit from the secure source.
Result<std::string> new_plain_token() {
    TB_TRY(auto hex, pin_hash::random_hex(16));
    hex[12] = '4';
    static constexpr char kVariant[] = "89ab";
    // Position 16 carries the UUID variant: the low two bits of the drawn digit pick one of 89ab,
    // so 'e' (14, low bits 2) becomes 'a' and two random bits survive.
    hex[16] = kVariant[(hex[16] <= '9' ? hex[16] - '0' : hex[16] - 'a' + 10) & 0x3];
    return std::string(kTokenLead) + hex;
}

}  // namespace

// Read through the one row list of the firm's tokens, which never reads a
// token's hash.
Result<std::vector<AuthToken>> list_firm_tokens(db::Connection& c, std::string_view firm_id) {
    TB_TRY(auto rows, db::list_firm_auth_tokens(c, firm_id));
    std::vector<AuthToken> out;
    out.reserve(rows.size());
    for (auto& t : rows)
        out.push_back(AuthToken{std::move(t.id), std::move(t.label), std::move(t.token_prefix), std::move(t.scopes),
                                std::move(t.created_at), std::move(t.last_used_at), std::move(t.revoked_at)});
    return out;
}

Result<NewFirmToken> make_firm_token(const profiles::CreateAuthTokenInput& input) {
    std::string label = profiles::trim_unicode(input.label);
    if (label.empty()) return AppError::validation("Token label is required");
    TB_TRY(std::string plain, new_plain_token());
    TB_TRY(auto stored, pin_hash::hash_new_secret(plain));
    hold_points::reach(kTokenHashedHold);
    // Absent or blank scopes fall back to the default; other text is kept exactly as given, outer
    // spaces included.
    std::string scopes = input.scopes && !profiles::trim_unicode(*input.scopes).empty()
                             ? *input.scopes
                             : std::string(kDefaultTokenScopes);
    // The stored prefix is 12 characters: the four of "qbr_" and the first eight hex digits.
    AuthToken t{db::new_uuid_v4(), label, plain.substr(0, 12), scopes, db::now_rfc3339(), std::nullopt,
                std::nullopt};
    return NewFirmToken{std::move(t), std::move(plain), stored.salt + ":" + stored.hash};
}

Result<profiles::CreateAuthTokenResult> store_firm_token(db::Connection& c, std::string_view firm_id,
                                                         NewFirmToken made) {
    const AuthToken& t = made.token;
    TB_TRY_VOID(c.execute(
        "INSERT INTO firm_auth_tokens (id, firm_id, label, token_prefix, token_hash, scopes, created_at, "
        "last_used_at, revoked_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, NULL)",
        t.id, firm_id, t.label, t.token_prefix, made.token_hash, t.scopes, t.created_at));
    return profiles::CreateAuthTokenResult{std::move(made.token), std::move(made.plain)};
}

Result<void> revoke_firm_token(db::Connection& c, std::string_view token_id) {
    // The null test keeps the first revocation time; revoking again changes no row and is answered
    // as not found.
    TB_TRY(int changed, c.execute("UPDATE firm_auth_tokens SET revoked_at = ?1 WHERE id = ?2 AND revoked_at IS NULL",
                                  db::now_rfc3339(), token_id));
    if (changed == 0) return AppError::not_found("Token " + text::shown_value(token_id));
    return {};
}

bool token_matches(std::string_view plain, std::string_view token_hash) {
    auto colon = token_hash.find(':');
    // Without a colon there is no salt to hash with, so the text matches nothing.
    if (colon == std::string_view::npos) return false;
    return pin_hash::verify_secret(plain, token_hash.substr(0, colon), token_hash.substr(colon + 1)).match;
}

}  // namespace tb::repo
