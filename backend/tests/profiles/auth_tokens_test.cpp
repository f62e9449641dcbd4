// Firm access tokens through the dispatcher: shown once, stored only as a
// slow salted hash, listed without secrets, revoked once, master only.
#include <future>
#include <regex>

#include "profiles_fixture.hpp"
#include "repositories/sqlite/auth.hpp"
#include "support/held_point.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::ProfilesFixture;

// Creates, lists and revokes tokens by command, then reads firm_auth_tokens by SQL, so that both
// the answer and the row behind it are checked. Each test signs in first, as every token command
// asks for the master; the last one signs in as a fee earner to see them refused.
class AuthTokens : public ProfilesFixture {};

TEST_F(AuthTokens, IssuedOnceListedWithoutSecretsAndRevokedOnce) {
    as_master();
    // The label ends in an em space (U+2003), so the trim has to know Unicode spaces as well as
    // ASCII ones.
    auto first = ok("create_auth_token", {{"input", {{"label", "  Sync server \u2003"}}}});
    const std::string plain = first["plain_token"];
    const json tok = first["token"];
    // After "qbr_" come the 32 hex digits of a version-4 UUID without its hyphens: 12 + 1 + 3 + 1
    // + 15, which makes 36 characters in all.
    EXPECT_TRUE(std::regex_match(plain, std::regex("qbr_[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << plain;
    EXPECT_EQ(tok["label"], "Sync server");
    // Twelve characters are "qbr_" and the first eight hex digits: enough to recognise a token by,
    // while the other 24 digits stay out of the listing.
    EXPECT_EQ(tok["token_prefix"], plain.substr(0, 12));
    EXPECT_EQ(tok["scopes"], "sync:read,sync:write");
    EXPECT_NULL_MEMBER(tok, "last_used_at");
    EXPECT_NULL_MEMBER(tok, "revoked_at");
    const std::string id = tok["id"];

    // The column holds the salt, a colon and the hash in one text; the salt is a hyphenated
    // version-4 UUID and the digest is 64 hex digits, or 32 bytes.
    auto stored = text("SELECT token_hash FROM firm_auth_tokens WHERE id = ?1", id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(std::regex_match(*stored, std::regex(
                    R"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}:pbkdf2-sha256\$600000\$[0-9a-f]{64})")))
        << *stored;
    // The search leaves out "qbr_", so the bare digits would be found too if they were stored
    // without their prefix.
    EXPECT_EQ(stored->find(plain.substr(4)), std::string::npos);
    EXPECT_TRUE(tb::repo::token_matches(plain, *stored));
    // Only the last of the 36 characters is changed: a final "0" becomes "1", and anything else
    // becomes "0". The guess therefore always differs, and a comparison that stopped early would
    // wrongly accept it.
    EXPECT_FALSE(tb::repo::token_matches(plain.substr(0, 35) + (plain[35] == '0' ? "1" : "0"), *stored));

    // An array gives the fields by position, label then scopes. Scopes that are not blank are kept
    // exactly as sent, spaces included, unlike the label; blank ones get the default.
    auto second = ok("create_auth_token", {{"input", json::array({"Backup", " sync:read "})}});
    EXPECT_EQ(second["token"]["scopes"], " sync:read ");
    auto third = ok("create_auth_token", {{"input", {{"label", "Other"}, {"scopes", "   "}}}});
    EXPECT_EQ(third["token"]["scopes"], "sync:read,sync:write");
    EXPECT_NE(third["plain_token"], plain);

    // The raw answer is searched before it is parsed, so a secret is found under whatever member
    // name it might appear.
    auto listed = call("list_auth_tokens");
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(listed.json.find(plain), std::string::npos);
    EXPECT_EQ(listed.json.find("plain_token"), std::string::npos);
    EXPECT_EQ(listed.json.find("pbkdf2"), std::string::npos);
    auto list = json::parse(listed.json);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["id"], third["token"]["id"]);  // newest first
    EXPECT_EQ(list[2], tok);

    EXPECT_EQ(call("revoke_auth_token", {{"tokenId", id}}).json, "null");
    // A second revocation is answered just like an unknown id, so the first revocation time cannot
    // be overwritten through this command.
    EXPECT_EQ(fail("revoke_auth_token", {{"tokenId", id}}), "Not found: Token " + id);
    EXPECT_EQ(fail("revoke_auth_token", {{"tokenId", "nope"}}), "Not found: Token nope");
    list = ok("list_auth_tokens");
    // Revoking marks the row and does not remove it: the token keeps its place in the list, now
    // with a time in revoked_at.
    EXPECT_TRUE(list[2]["revoked_at"].is_string());
    EXPECT_EQ(list.size(), 3u);
}

// A token's slow hash is worked out before the writer is taken: held just
// after it, a save is answered, and the token is stored once let go.
TEST_F(AuthTokens, ATokensHashHoldsNoSaveUp) {
    as_master();
    tbtest::HeldPoint held(tb::repo::kTokenHashedHold);
    // The creation stops at the hold, so it needs a thread of its own; a deferred call would not
    // start until get(), and the wait below would never see it arrive.
    auto pending = std::async(std::launch::async, [&] { return call("create_auth_token", {{"input", {{"label", "Sync"}}}}); });
    ASSERT_TRUE(held.wait_reached());
    EXPECT_EQ(ok("update_profile", {{"input", {{"id", "profile-velmor"}, {"display_name", "Saved meanwhile"}}}})
                  ["display_name"],
              "Saved meanwhile");
    // Letting go has to come before get(), which would otherwise wait for a thread that is still
    // held.
    held.release();
    const tb::Answer made = pending.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n");
    ASSERT_TRUE(made.ok) << made.error_text();
    const std::string plain = json::parse(made.json)["plain_token"];
    auto stored = text("SELECT token_hash FROM firm_auth_tokens WHERE label = ?1", std::string("Sync"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(tb::repo::token_matches(plain, *stored));
}

TEST_F(AuthTokens, BlankLabelStoresNothing) {
    as_master();
    // A blank label is decoded and then refused by the validation rule; a missing one already
    // fails while the arguments are decoded, hence the two different texts.
    EXPECT_EQ(fail("create_auth_token", {{"input", {{"label", " \t "}}}}), "Validation error: Token label is required");
    EXPECT_EQ(fail("create_auth_token", {{"input", {{"scopes", "x"}}}}),
              "invalid args `input` for command `create_auth_token`: missing field `label`");
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_auth_tokens"), 0);
}

// Without the firm record (a damaged database) the store refuses the row
// rather than keep a token of no firm.
TEST_F(AuthTokens, WithoutTheFirmRecordATokenIsRefusedAndNothingStored) {
    as_master();
    exec("DELETE FROM firms WHERE id = 'firm-default'");
    // The session and the label are both in order, so the refusal comes from the foreign key on
    // insert and reaches the caller as a database error.
    EXPECT_EQ(fail("create_auth_token", {{"input", {{"label", "Sync"}}}}),
              "Database error: FOREIGN KEY constraint failed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_auth_tokens"), 0);
}

// Tokens of one label are told apart by everything drawn for them; an array
// whose scopes are null gets the default ones.
TEST_F(AuthTokens, TwoTokensOfOneLabelShareNoSecretSaltOrId) {
    as_master();
    auto first = ok("create_auth_token", {{"input", {{"label", "Office"}}}});
    auto second = ok("create_auth_token", {{"input", json::array({"Office", nullptr})}});
    EXPECT_EQ(second["token"]["scopes"], "sync:read,sync:write");
    EXPECT_NE(first["plain_token"], second["plain_token"]);
    const std::string a = first["token"]["id"], b = second["token"]["id"];
    EXPECT_NE(a, b);
    // The salt is whatever stands before the first colon; a missing row gives an empty text, which
    // the length check of 36 below turns down.
    auto salt = [&](const std::string& id) {
        auto stored = text("SELECT token_hash FROM firm_auth_tokens WHERE id = ?1", id);
        return stored ? stored->substr(0, stored->find(':')) : std::string();
    };
    EXPECT_EQ(salt(a).size(), 36u);
    EXPECT_NE(salt(a), salt(b));
}

TEST_F(AuthTokens, OnlyTheMasterManagesTokens) {
    // The row is put in by SQL, so a token exists without the master having signed in, and
    // refusing to revoke "t1" cannot be mistaken for not finding it.
    exec("INSERT INTO firm_auth_tokens (id, firm_id, label, token_prefix, token_hash, created_at) "
         "VALUES ('t1', 'firm-default', 'L', 'qbr_00000000', 'x', '2025-01-01T00:00:00+00:00')");
    const std::string refused =
        "Validation error: Master access is required to manage access tokens. Sign in as Master.";
    ASSERT_TRUE(sign_in("profile-velmor").ok());
    EXPECT_EQ(fail("list_auth_tokens"), refused);
    EXPECT_EQ(fail("create_auth_token", {{"input", {{"label", "L"}}}}), refused);
    EXPECT_EQ(fail("revoke_auth_token", {{"tokenId", "t1"}}), refused);
    // Both counts are needed: had "t1" been revoked and a new token stored, this one would still
    // be 1, but the next would be 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_auth_tokens WHERE revoked_at IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_auth_tokens"), 1);
}

}  // namespace
