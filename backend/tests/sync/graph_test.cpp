// The Microsoft 365 connection against a stand-in on 127.0.0.1: the device-code
// sign-in, token renewal, and the OneDrive run between two installations.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <limits>

#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/clock.hpp"
#include "sync/graph_stand_in.hpp"
#include "sync/sync_fixture.hpp"

namespace tbtest {
namespace {

using namespace std::chrono;

constexpr const char* kClientId = "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

class Graph : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        configure(*state_);
        ok("graph_disconnect");  // no sign-in left over from another test
        stand_in_.token_answers.clear();
    }

    void configure(tb::AppState& s) {
        auto db = s.lock_db();
        auto r = db.value().conn().execute(
            "UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_client_id', ?1, "
            "'$.sync.graph_login_base', ?2, '$.sync.graph_api_base', ?2) WHERE id = 'default'",
            kClientId, stand_in_.base());
        ASSERT_TRUE(r.ok());
    }
    // Stores a connection as a sign-in would (the settings writer seals it).
    void connect(tb::AppState& s, const std::string& access, std::optional<std::string> refresh,
                 std::optional<std::string> expires_at) {
        auto db = s.lock_db();
        auto st = tb::repo::read_settings(db.value().conn()).value();
        st.sync.graph_enabled = true;
        st.sync.graph_tokens = tb::settings::GraphTokens{access, refresh, expires_at, "ann@firm.ie"};
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), st).ok());
    }
    static std::string in(seconds from_now) {
        return tb::db::format_rfc3339(tb::data_safety::now() + from_now);
    }
    // Every file under a folder, the database included, holds none of the texts.
    void expect_nowhere(const fs::path& folder, const std::vector<std::string>& secrets) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const std::string content = read(it->path());
            for (const auto& s : secrets) EXPECT_EQ(content.find(s), std::string::npos) << s << " in " << it->path();
        }
    }

    GraphStandIn stand_in_;
};

TEST_F(Graph, DeviceCodeSignInStoresSealedTokensAndTheEmail) {
    EXPECT_EQ(ok("graph_poll_device_login"),
              json({{"status", "no_pending"},
                    {"account_email", nullptr},
                    {"error_message", "No device login in progress — click Connect first."}}));

    auto info = ok("graph_start_device_login");
    EXPECT_EQ(info["user_code"], "ABCD-1234");
    EXPECT_EQ(info["interval"], 5);
    auto asked = stand_in_.seen_at("/common/oauth2/v2.0/devicecode");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, std::string("client_id=") + kClientId + "&scope=Files.ReadWrite%20offline_access%20User.Read");
    EXPECT_EQ(asked[0].content_type, "application/x-www-form-urlencoded");

    struct Step {
        json answer;
        json expected;
    };
    const Step steps[] = {
        {{{"error", "authorization_pending"}}, {{"status", "pending"}, {"account_email", nullptr}, {"error_message", nullptr}}},
        {{{"error", "slow_down"}},
         {{"status", "pending"}, {"account_email", nullptr}, {"error_message", "Waiting for sign-in — try again shortly."}}},
        {{{"token_type", "Bearer"}, {"scope", "Files.ReadWrite User.Read"}, {"access_token", "access-token-4b8e2d9f61a7"},
          {"refresh_token", "refresh-token-c7a15e03b8d2"}, {"expires_in", 3600}, {"ext_expires_in", 3600}},
         {{"status", "success"}, {"account_email", "ann@firm.ie"}, {"error_message", nullptr}}},
    };
    for (const auto& s : steps) {
        stand_in_.token_answers = {s.answer};
        EXPECT_EQ(ok("graph_poll_device_login"), s.expected) << s.answer.dump();
    }
    auto polls = stand_in_.seen_at("/common/oauth2/v2.0/token");
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0].body, std::string("grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&client_id=") +
                                 kClientId + "&device_code=DEV-1");
    auto me = stand_in_.seen_at("/v1.0/me");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].authorization, "Bearer access-token-4b8e2d9f61a7");

    // Stored sealed; the page sees the connection, never a token.
    const std::string raw = text("SELECT data_json FROM settings WHERE id = 'default'");
    EXPECT_EQ(raw.find("access-token-4b8e2d9f61a7"), std::string::npos);
    EXPECT_EQ(raw.find("refresh-token-c7a15e03b8d2"), std::string::npos);
    EXPECT_NE(raw.find("tbp1:"), std::string::npos);
    auto status = ok("graph_get_status");
    EXPECT_EQ(status, json({{"enabled", true},
                            {"connected", true},
                            {"account_email", "ann@firm.ie"},
                            {"last_synced_at", nullptr},
                            {"remote_path", "Tollbrae/qbr-data"}}));
    const std::string page = call("get_settings").json;
    EXPECT_EQ(page.find("access-token-4b8e2d9f61a7"), std::string::npos);
    EXPECT_EQ(page.find("refresh-token-c7a15e03b8d2"), std::string::npos);
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending");

    auto gone = ok("graph_disconnect");
    EXPECT_FALSE(gone["connected"]);
    EXPECT_FALSE(gone["enabled"]);
}

TEST_F(Graph, PollOutcomesIntervalsAndExpiry) {
    for (const auto& [given, answered] : {std::pair{0, 5}, {1, 5}, {5, 5}, {7, 7}}) {
        stand_in_.device_answer["interval"] = given;
        EXPECT_EQ(ok("graph_start_device_login")["interval"], answered) << given;
    }
    // Without `mail` the principal name is the account's e-mail.
    stand_in_.profile = {{"mail", nullptr}, {"userPrincipalName", "ann@firm.onmicrosoft.com"}};
    stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}}};
    EXPECT_EQ(ok("graph_poll_device_login")["account_email"], "ann@firm.onmicrosoft.com");

    ok("graph_start_device_login");
    stand_in_.token_answers = {{{"error", "access_denied"}, {"error_description", "The user declined."}}};
    EXPECT_EQ(ok("graph_poll_device_login")["error_message"], "The user declined.");

    tb::data_safety::FixedClock clock(tb::data_safety::now());
    stand_in_.device_answer["expires_in"] = 900;
    ok("graph_start_device_login");
    // At the very moment it runs out the code is still polled; a second later it is not.
    clock.advance(seconds(900));
    stand_in_.token_answers = {{{"error", "authorization_pending"}}};
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "pending");
    clock.advance(seconds(1));
    EXPECT_EQ(ok("graph_poll_device_login"),
              json({{"status", "expired"},
                    {"account_email", nullptr},
                    {"error_message", "Device code expired — start a new login."}}));
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending");
}

// The sign-in's other answers: a refusal without a description names its
// code, a profile that names nobody (or cannot be read) still connects, an
// answer without an access token keeps the code pending, and a new start
// replaces the code the polls send.
TEST_F(Graph, SignInEdgesKeepOrForgetThePendingCodeAsTheyShould) {
    ok("graph_start_device_login");
    stand_in_.token_answers = {{{"error", "expired_token"}}};
    EXPECT_EQ(ok("graph_poll_device_login"),
              json({{"status", "error"}, {"account_email", nullptr}, {"error_message", "expired_token"}}));
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending");

    // A no-break or typographic space is as blank as a tab.
    for (const std::string blank : {"", "  \t", "\u00a0\u2003\n"}) {
        ok("graph_start_device_login");
        stand_in_.token_answers = {{{"access_token", blank}, {"expires_in", 3600}}};
        EXPECT_EQ(fail("graph_poll_device_login"), "Token response missing access_token");
        stand_in_.token_answers.clear();
        EXPECT_EQ(ok("graph_poll_device_login")["status"], "pending") << "the code was forgotten";
    }

    stand_in_.device_answer["device_code"] = "DEV-2";
    ok("graph_start_device_login");
    stand_in_.token_answers = {{{"error", "authorization_pending"}}};
    ok("graph_poll_device_login");
    EXPECT_NE(stand_in_.seen_at("/common/oauth2/v2.0/token").back().body.find("device_code=DEV-2"), std::string::npos);

    for (const json& profile : {json{{"mail", nullptr}}, json("not a profile")}) {
        stand_in_.profile = profile;
        ok("graph_start_device_login");
        stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}}};
        EXPECT_EQ(ok("graph_poll_device_login"),
                  json({{"status", "success"}, {"account_email", nullptr}, {"error_message", nullptr}}))
            << profile.dump();
    }
    EXPECT_TRUE(ok("graph_get_status")["connected"]);
}

// The access token is stored as the identity platform sent it, white space
// and all, and the record holds its four members, those not known as null.
TEST_F(Graph, TheStoredRecordHoldsTheTokenAsSentAndEveryMember) {
    stand_in_.profile = {{"mail", nullptr}};
    ok("graph_start_device_login");
    stand_in_.token_answers = {{{"access_token", " access-token-4b8e2d9f61a7\t"}}};
    ASSERT_EQ(ok("graph_poll_device_login")["status"], "success");
    const json record =
        json::parse(text("SELECT json_extract(data_json, '$.sync.graph_tokens') FROM settings WHERE id = 'default'"));
    for (const char* member : {"refresh_token", "expires_at", "account_email"}) {
        ASSERT_TRUE(record.contains(member)) << member << " in " << record.dump();
        EXPECT_TRUE(record[member].is_null()) << member;
    }
    auto db = state_->lock_db();
    EXPECT_EQ(tb::repo::read_settings(db.value().conn()).value().sync.graph_tokens.value().access_token,
              " access-token-4b8e2d9f61a7\t");
}

// What the status reads from the stored record, and what a disconnect keeps.
TEST_F(Graph, TheStatusReadsTheStoredRecordAndADisconnectKeepsTheLastSync) {
    connect(*state_, "", "refresh-token-c7a15e03b8d2", std::nullopt);
    EXPECT_FALSE(ok("graph_get_status")["connected"]);
    // An expiry that is no time is never renewed, even without a refresh token.
    cloud_sync_on();
    connect(*state_, "access-token-4b8e2d9f61a7", std::nullopt, "soon");
    const auto before = stand_in_.seen_at("/common/oauth2/v2.0/token").size();
    ok("graph_sync_now");
    EXPECT_EQ(stand_in_.seen_at("/common/oauth2/v2.0/token").size(), before);

    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_last_synced_at', "
         "'2026-12-30T09:00:00Z') WHERE id = 'default'");
    EXPECT_EQ(ok("graph_get_status"), json({{"enabled", true},
                                            {"connected", true},
                                            {"account_email", "ann@firm.ie"},
                                            {"last_synced_at", "2026-12-30T09:00:00Z"},
                                            {"remote_path", "Tollbrae/qbr-data"}}));
    EXPECT_EQ(ok("graph_disconnect"), json({{"enabled", false},
                                            {"connected", false},
                                            {"account_email", nullptr},
                                            {"last_synced_at", "2026-12-30T09:00:00Z"},
                                            {"remote_path", "Tollbrae/qbr-data"}}));
}

// Signing out also forgets a sign-in in progress: a later poll asks nothing
// of the identity platform, so a code confirmed there afterwards connects no one.
TEST_F(Graph, ADisconnectForgetsTheSignInInProgress) {
    ok("graph_start_device_login");
    const auto polls = stand_in_.seen_at("/common/oauth2/v2.0/token").size();
    ok("graph_disconnect");
    stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}}};
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending");
    EXPECT_EQ(stand_in_.seen_at("/common/oauth2/v2.0/token").size(), polls);
    EXPECT_FALSE(ok("graph_get_status")["connected"]);
}

// A lifetime longer than any time the program holds: the code does not run
// out here (the identity platform says when it has), and the token's expiry
// is written as the moment of the sign-in, so the next run renews it.
TEST_F(Graph, ALifetimePastEveryTimeNeitherExpiresTheCodeNorWrapsTheExpiry) {
    tb::data_safety::FixedClock clock(sys_days{year{2026} / 12 / 30} + hours{14} + minutes{5} + seconds{7} +
                                      milliseconds{250});
    const std::uint64_t endless = std::numeric_limits<std::uint64_t>::max();
    for (const std::uint64_t lifetime : {endless, std::uint64_t{9'300'000'000}}) {
        stand_in_.device_answer["expires_in"] = lifetime;
        EXPECT_EQ(ok("graph_start_device_login")["expires_in"], lifetime);
        clock.advance(hours{24 * 365});
        stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}, {"expires_in", lifetime}}};
        EXPECT_EQ(ok("graph_poll_device_login")["status"], "success") << lifetime;
        clock.set(sys_days{year{2026} / 12 / 30} + hours{14} + minutes{5} + seconds{7} + milliseconds{250});
    }
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.sync.graph_tokens.expires_at') FROM settings WHERE id = 'default'"),
              "2027-12-30T14:05:07Z");
}

TEST_F(Graph, AServiceDownOrRefusingGivesItsErrorText) {
    stand_in_.device_status = 500;
    EXPECT_EQ(fail("graph_start_device_login"), "Microsoft device login failed: service refused");
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending");  // nothing was started
    stand_in_.stop();
    EXPECT_EQ(fail("graph_start_device_login").rfind("Device login request failed: ", 0), 0u);

    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_client_id', NULL) WHERE id = 'default'");
    EXPECT_EQ(fail("graph_start_device_login"),
              "Microsoft 365 is not set up: enter the firm's application (client) ID in Settings → Sync.");
}

TEST_F(Graph, TokensAreRenewedAt300SecondsToExpiry) {
    cloud_sync_on();
    tb::data_safety::FixedClock clock(tb::data_safety::now());
    struct Case {
        seconds left;
        bool renews;
    };
    for (const auto& c : {Case{seconds(301), false}, Case{seconds(300), true}}) {
        connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", in(c.left));
        stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}, {"refresh_token", "RT-2"}, {"expires_in", 3600}}};
        const auto before = stand_in_.seen_at("/common/oauth2/v2.0/token").size();
        ok("graph_sync_now");
        auto after = stand_in_.seen_at("/common/oauth2/v2.0/token");
        EXPECT_EQ(after.size() - before, c.renews ? 1u : 0u) << c.left.count();
        if (c.renews) {
            EXPECT_EQ(after.back().body, std::string("grant_type=refresh_token&client_id=") + kClientId +
                                             "&refresh_token=refresh-token-c7a15e03b8d2&scope=Files.ReadWrite%20offline_access%20User.Read");
        }
    }
    connect(*state_, "access-token-4b8e2d9f61a7", std::nullopt, in(seconds(10)));
    EXPECT_EQ(fail("graph_sync_now"), "Microsoft 365 session expired — reconnect in Settings → Sync.");
}

// The token endpoint refuses a poll it cannot answer yet with a status of
// 400: the poll reads its body whatever the status. A body that is no token
// answer fails in words and keeps the code, as does a device code answer
// lacking one of its members.
TEST_F(Graph, APollIsReadWhateverItsStatusAndAnUnreadableAnswerKeepsTheCode) {
    struct Case {
        int status;
        json answer;
        json expected;  // the poll's answer, or null where it fails
        std::string failure;
    };
    const Case cases[] = {
        {400, {{"error", "authorization_pending"}, {"error_description", "AADSTS70016: pending"}},
         {{"status", "pending"}, {"account_email", nullptr}, {"error_message", nullptr}}, ""},
        {400, {{"error", "slow_down"}},
         {{"status", "pending"}, {"account_email", nullptr}, {"error_message", "Waiting for sign-in — try again shortly."}},
         ""},
        {200, json("not a token answer"), nullptr, "Invalid token response: "},
        {200, json::array(), nullptr, "Invalid token response: "},
        {400, {{"error", "invalid_grant"}, {"error_description", "AADSTS70000: The code was already used."}},
         {{"status", "error"}, {"account_email", nullptr}, {"error_message", "AADSTS70000: The code was already used."}},
         ""},
    };
    ok("graph_start_device_login");
    for (const auto& c : cases) {
        stand_in_.token_status = c.status;
        stand_in_.token_answers = {c.answer};
        if (c.expected.is_null()) {
            const std::string said = fail("graph_poll_device_login");
            EXPECT_EQ(said.rfind(c.failure, 0), 0u) << said;
        } else {
            EXPECT_EQ(ok("graph_poll_device_login"), c.expected) << c.answer.dump();
        }
    }
    EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending");
    EXPECT_EQ(stand_in_.seen_at("/common/oauth2/v2.0/token").size(), std::size(cases));

    stand_in_.token_status = 200;
    for (const char* member : {"device_code", "user_code", "verification_uri", "expires_in", "interval", "message"}) {
        json answer = stand_in_.device_answer;
        answer.erase(member);
        std::swap(stand_in_.device_answer, answer);
        const std::string said = fail("graph_start_device_login");
        std::swap(stand_in_.device_answer, answer);
        EXPECT_EQ(said.rfind("Invalid device login response: ", 0), 0u) << member << ": " << said;
        EXPECT_NE(said.find(member), std::string::npos) << said;
        EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending") << member;
    }
}

// A renewal the identity platform refuses names its answer and keeps the
// stored tokens; one that sends no new refresh token leaves the record
// without one, the account kept.
TEST_F(Graph, ARenewalRefusedKeepsTheTokensAndOneWithoutARefreshTokenDropsIt) {
    cloud_sync_on();
    tb::data_safety::FixedClock clock(tb::data_safety::now());
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", in(seconds(60)));
    auto stored = [&] {
        auto db = state_->lock_db();
        return tb::repo::read_settings(db.value().conn()).value().sync.graph_tokens.value();
    };
    const auto before = stored();
    stand_in_.token_status = 400;
    stand_in_.token_answers = {{{"error", "invalid_grant"}}};
    EXPECT_EQ(fail("graph_sync_now"), "Microsoft token refresh failed: {\"error\":\"invalid_grant\"}");
    EXPECT_EQ(stored(), before);

    // A renewal's answer is read for its tokens alone: an `error` beside them is not consulted.
    stand_in_.token_status = 200;
    stand_in_.token_answers = {{{"error", "interaction_required"},
                                {"access_token", "access-token-4b8e2d9f61a7"},
                                {"refresh_token", "refresh-token-5e2a90d1"},
                                {"expires_in", 60}}};
    ok("graph_sync_now");
    EXPECT_EQ(stored().refresh_token, "refresh-token-5e2a90d1");

    stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}, {"expires_in", 3600}}};
    ok("graph_sync_now");
    const auto renewed = stored();
    EXPECT_EQ(renewed.refresh_token, std::nullopt);
    EXPECT_EQ(renewed.account_email, "ann@firm.ie");
    EXPECT_EQ(renewed.expires_at, in(seconds(3600)).substr(0, 19) + "Z");
}

// The token endpoint's answer comes while the firm signs out, or points the
// connection at another service: what it brings is never stored, so the
// firm stays signed out, and the sign-in (its code forgotten) or the run it
// served says so.
TEST_F(Graph, TokensAnsweredAfterASignOutAreNeverStored) {
    cloud_sync_on();
    tb::data_safety::FixedClock clock(tb::data_safety::now());
    const auto sign_out = [&] { ok("graph_disconnect"); };
    const auto point_elsewhere = [&] {
        auto s = ok("get_settings");
        s["sync"]["graph_api_base"] = "https://graph.example.net";
        ok("save_settings", {{"settings", s}});
    };
    struct Case {
        const char* what;
        bool renewal;  // during a run's renewal, else during a sign-in's poll
        std::function<void()> meanwhile;
    };
    const Case cases[] = {{"a sign-out during the poll", false, sign_out},
                          {"another service during the poll", false, point_elsewhere},
                          {"a sign-out during the renewal", true, sign_out}};
    for (const auto& c : cases) {
        configure(*state_);
        stand_in_.token_answers = {{{"access_token", "access-token-4b8e2d9f61a7"}, {"refresh_token", "RT-2"}, {"expires_in", 3600}}};
        if (c.renewal) {
            connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", in(seconds(60)));
        } else {
            ok("graph_start_device_login");
        }
        stand_in_.on_token = c.meanwhile;  // run on the stand-in's thread: the answer waits for it
        if (c.renewal) {
            EXPECT_EQ(fail("graph_sync_now"), "Microsoft 365 is not connected.") << c.what;
        } else {
            EXPECT_EQ(ok("graph_poll_device_login"),
                      json({{"status", "error"},
                            {"account_email", nullptr},
                            {"error_message", "Microsoft 365 was disconnected or set up again during the sign-in — "
                                              "click Connect to start again."}}))
                << c.what;
            EXPECT_EQ(ok("graph_poll_device_login")["status"], "no_pending") << c.what;
        }
        stand_in_.on_token = nullptr;
        const json status = ok("graph_get_status");
        EXPECT_FALSE(status["connected"]) << c.what;
        EXPECT_FALSE(status["enabled"]) << c.what;
        ok("graph_disconnect");
    }
}

TEST_F(Graph, APlainStoredTokenIsSealedWhenRead) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_enabled', json('true'), "
         "'$.sync.graph_tokens', json('{\"access_token\":\"PLAIN-AT\",\"refresh_token\":\"PLAIN-RT\","
         "\"expires_at\":null,\"account_email\":\"ann@firm.ie\"}')) WHERE id = 'default'");
    EXPECT_TRUE(ok("graph_get_status")["connected"]);
    const std::string raw = text("SELECT data_json FROM settings WHERE id = 'default'");
    EXPECT_EQ(raw.find("PLAIN-"), std::string::npos);
    stand_in_.access_token = "PLAIN-AT";
    EXPECT_EQ(ok("graph_sync_now")["files_downloaded"], 0);  // opened again for use
}

TEST_F(Graph, TheRunRefusesWhenOffOrNotConnected) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_enabled', json('false')) "
         "WHERE id = 'default'");
    EXPECT_EQ(fail("graph_sync_now"), "Microsoft 365 sync is not enabled.");
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_enabled', json('true')) "
         "WHERE id = 'default'");
    EXPECT_EQ(fail("graph_sync_now"), "Microsoft 365 is not connected.");
    // Switched off with a connection in place: still off, and the drive is not asked.
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_enabled', json('false')) "
         "WHERE id = 'default'");
    EXPECT_EQ(fail("graph_sync_now"), "Microsoft 365 sync is not enabled.");
    EXPECT_TRUE(stand_in_.seen_at("/v1.0/me/drive").empty());
}

TEST_F(Graph, ListingsArePagedQuotesDoubledAndAMissingFolderIsEmpty) {
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    auto none = ok("graph_sync_now");
    EXPECT_EQ(none["files_downloaded"], 0);
    EXPECT_EQ(none["remote_path"], "Tollbrae/qbr-data");

    stand_in_.drive["Tollbrae/qbr-data/notes/a.json"] = "A";
    stand_in_.drive["Tollbrae/qbr-data/notes/b.json"] = "B";
    stand_in_.drive["Tollbrae/qbr-data/notes/c.json"] = "C";
    stand_in_.drive["Tollbrae/qbr-data/O'Brien files/d.json"] = "D";
    // Names that would leave the staging folder, or name a drive, are passed over.
    stand_in_.drive["Tollbrae/qbr-data/../escaped.json"] = "E";
    stand_in_.drive["Tollbrae/qbr-data/c:\\x.json"] = "F";
    EXPECT_EQ(ok("graph_sync_now")["files_downloaded"], 4);
    EXPECT_FALSE(fs::exists(dir_.path() / "graph-sync/escaped.json"));
    EXPECT_EQ(read(dir_.path() / "graph-sync/qbr-data/notes/c.json"), "C");
    EXPECT_EQ(read(dir_.path() / "graph-sync/qbr-data/O'Brien files/d.json"), "D");
    EXPECT_FALSE(stand_in_.seen_at("/v1.0/me/drive/root:/Tollbrae/qbr-data/O''Brien%20files:/children").empty());
    EXPECT_FALSE(stand_in_.seen_at("/v1.0/me/drive/next/").empty());
    EXPECT_TRUE(stand_in_.faults.empty()) << stand_in_.faults.front();
}

// The staging folder keeps between runs: the drive's copy replaces a staged
// file of its path, however deep, so the import reads the other
// installation's newer copy, and a staged file the drive lacks is never
// deleted.
TEST_F(Graph, ADownloadReplacesTheStagedFileOfItsPathAndDeletesNothing) {
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    const fs::path staged = dir_.path() / "graph-sync/qbr-data";
    fs::create_directories(staged / "notes/2026");
    std::ofstream(staged / "notes/2026/a.json") << "staged before, and longer than the drive's copy";
    std::ofstream(staged / "notes/only-here.json") << "L";
    stand_in_.drive["Tollbrae/qbr-data/notes/2026/a.json"] = "new";
    EXPECT_EQ(ok("graph_sync_now")["files_downloaded"], 1);
    EXPECT_EQ(read(staged / "notes/2026/a.json"), "new");
    EXPECT_EQ(read(staged / "notes/only-here.json"), "L");
    EXPECT_TRUE(stand_in_.faults.empty()) << stand_in_.faults.front();
}

// A listing page is read as its record: the array form (the items, then the
// next page when there is one) like the object form; a second value after
// the page, a repeated key, an element past the page's two, or a name that is
// no UTF-8, or an item without its id or name, refuses the page in the
// reader's words; a closing line feed, a null next link, a key the page does
// not know and an item that is neither a file nor a folder (not fetched) are
// read.
TEST_F(Graph, ListingPagesReadInEitherFormAndNothingElse) {
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    stand_in_.pages_as_arrays = true;
    stand_in_.drive["Tollbrae/qbr-data/notes/a.json"] = "A";
    stand_in_.drive["Tollbrae/qbr-data/notes/b.json"] = "B";
    stand_in_.drive["Tollbrae/qbr-data/notes/c.json"] = "C";
    EXPECT_EQ(ok("graph_sync_now")["files_downloaded"], 3);
    EXPECT_EQ(read(dir_.path() / "graph-sync/qbr-data/notes/c.json"), "C");
    EXPECT_FALSE(stand_in_.seen_at("/v1.0/me/drive/next/").empty());

    struct Case {
        std::string body, error;
    };
    // A member the page skips, nested so that the page holds `levels` levels:
    // the budget of 128 is spent on entering the 128th.
    const auto nested = [](int levels) {
        return R"({"extra":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    const std::vector<Case> cases = {
        {"[]", ""},  // an empty last page
        {nested(127), ""},
        {nested(128), "Invalid children response: recursion limit exceeded at line 1 column 136"},
        {"{}", ""},
        {R"({"value":[]} {"value":[]})", "Invalid children response: trailing characters at line 1 column 14"},
        {"{\"value\":[{\"id\":\"x\",\"name\":\"caf\xE9.json\",\"file\":{}}]}",
         "Invalid children response: invalid unicode code point at line 1 column 32"},
        {R"({"value":null})", "Invalid children response: invalid type: null, expected a sequence at line 1 column 13"},
        // The key as the service may escape it is still the page's items.
        {R"({"\u0076alue":null})",
         "Invalid children response: invalid type: null, expected a sequence at line 1 column 18"},
        // The first fault is told: a malformed string before an item's missing
        // name, or in a member the page skips, comes first; a fault before it
        // comes first; outside a string the byte is a fault of the JSON.
        {"{\"value\":[{\"id\":\"\xE9\",\"file\":{}}]}",
         "Invalid children response: invalid unicode code point at line 1 column 18"},
        {"{\"extra\":\"\xE9\",\"value\":null}", "Invalid children response: invalid unicode code point at line 1 column 11"},
        {"{\"value\":null,\"extra\":\"\xE9\"}",
         "Invalid children response: invalid type: null, expected a sequence at line 1 column 13"},
        {"{\"value\":\xE9}", "Invalid children response: expected value at line 1 column 10"},
        {"{\"value\":[]}\n", ""},  // a line feed after the page is white space
        {R"({"value":[],"@odata.nextLink":null})", ""},  // no further page
        {R"({"value":[],"value":[]})", "Invalid children response: duplicate field `value` at line 1 column 19"},
        // The next page's key is named as the service writes it.
        {R"({"@odata.nextLink":null,"@odata.nextLink":null})",
         "Invalid children response: duplicate field `@odata.nextLink` at line 1 column 41"},
        {R"([[],null])", ""},  // the array form's next page given as null: none
        {R"([[],null,1])", "Invalid children response: trailing characters at line 1 column 10"},
        {R"({"value":[],"extra":{"a":1}})", ""},
        {R"({"value":[{"id":"x","name":"n.json"}]})", ""},  // neither a file nor a folder: not fetched
        {R"({"value":[{"name":"n.json","file":{}}]})", "Invalid children response: missing field `id` at line 1 column 37"},
        {R"({"value":[{"id":"x","file":{}}]})", "Invalid children response: missing field `name` at line 1 column 30"},
    };
    for (const auto& c : cases) {
        stand_in_.raw_listing = c.body;
        if (c.error.empty()) {
            EXPECT_EQ(ok("graph_sync_now")["files_downloaded"], 0) << c.body;
        } else {
            EXPECT_EQ(fail("graph_sync_now"), c.error) << c.body;
        }
    }
}

TEST_F(Graph, AMatterMovesBetweenTwoInstallationsThroughTheDrive) {
    cloud_sync_on();
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    auto& b = second();
    {  // B uses the drive alone
        auto db = b.lock_db();
        ASSERT_TRUE(db.value().conn().execute("UPDATE settings SET data_json = json_set(data_json, "
                                              "'$.sync.folder_path', NULL) WHERE id = 'default'").ok());
    }
    configure(b);
    connect(b, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);

    const std::string id = create_matter_on(*state_, "Purchase of Ard Na Mara");
    testing::internal::CaptureStderr();
    auto a_run = ok("graph_sync_now");
    EXPECT_GE(a_run["files_uploaded"], 1);
    EXPECT_EQ(pending_on(*state_), 0);
    const std::string item = "Tollbrae/qbr-data/matter/" + id + ".json";
    ASSERT_TRUE(stand_in_.drive.count(item));
    // Each upload carries the staged file's exact bytes.
    EXPECT_EQ(stand_in_.drive[item], read(dir_.path() / "graph-sync/qbr-data/matter" / (id + ".json")));

    auto b_run = ok_on(b, "graph_sync_now");
    EXPECT_EQ(b_run["matters_imported"], 1);
    EXPECT_EQ(matter_on(b, id)["title"], "Purchase of Ard Na Mara");

    // B's edit goes back; A's stale staging copy never overwrites it.
    ok_on(b, "update_matter", {{"input", {{"id", id}, {"title", "Purchase of Ard Na Mara, Kinsale"}}}});
    ok_on(b, "trigger_sync");
    EXPECT_EQ(ok("graph_sync_now")["matters_imported"], 1);
    EXPECT_EQ(matter_on(*state_, id)["title"], "Purchase of Ard Na Mara, Kinsale");
    EXPECT_NE(stand_in_.drive[item].find("Kinsale"), std::string::npos);
    const std::string said = testing::internal::GetCapturedStderr();

    // No token text anywhere it must not be.
    EXPECT_TRUE(stand_in_.faults.empty()) << stand_in_.faults.front();
    const std::vector<std::string> secrets = {"access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2"};
    for (const auto& s : secrets) EXPECT_EQ(said.find(s), std::string::npos);
    expect_nowhere(dir_.path(), secrets);
    expect_nowhere(fs::path(std::getenv("HOME")) / "Documents", secrets);
    for (const auto& s : stand_in_.seen_at("/"))  // no sign-in or renewal took place here: every request
        for (const auto& t : secrets) EXPECT_EQ(s.body.find(t), std::string::npos) << s.target;
    for (const auto& s : secrets) EXPECT_EQ(call("get_settings").json.find(s), std::string::npos);
}

TEST_F(Graph, AStaleChangeNeverOverwritesTheDrivesNewerCopy) {
    cloud_sync_on();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    const auto newer = matter("m1", 3, "2025-03-01T10:00:00Z", "Newer elsewhere");
    const std::string item = "Tollbrae/qbr-data/matter/m1.json";
    stand_in_.drive[item] = json{{"entity_id", "m1"}, {"operation", "update"},
                                 {"payload", json::parse(tb::json::to_text_sorted(newer))}}
                                .dump();
    const std::string before = stand_in_.drive[item];
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('old', 'matter', 'm1', 'update', ?1, '2025-01-01T00:00:01Z')",
         tb::json::to_text_sorted(matter("m1", 2, "2025-02-01T10:00:00Z", "Stale here")));
    auto run = ok("graph_sync_now");
    EXPECT_EQ(run["files_uploaded"], 0);
    EXPECT_EQ(run["matters_imported"], 1);
    EXPECT_EQ(stand_in_.drive[item], before);
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = 'm1'"), "Newer elsewhere");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 0);  // settled by the newer copy
}

// A matter the drive's run leaves aside is named with its reason, in the
// drive's own answer and in the sync run's, as a folder run names it; one
// left aside by both the folder and the drive is named once.
TEST_F(Graph, AMatterTheDriveLeavesAsideIsNamedWithItsReason) {
    cloud_sync_on();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    const auto forged = matter("m-forged", 5, "2025-03-01T10:00:00Z", std::string("FORGED\x01TITLE"));
    const std::string file = json{{"entity_id", "m-forged"}, {"entity_type", "matter"},
                                  {"mirrored_at", "2025-03-01T10:00:00Z"}, {"operation", "update"},
                                  {"payload", json::parse(tb::json::to_text_sorted(forged))}}
                                 .dump();
    stand_in_.drive["Tollbrae/qbr-data/matter/m-forged.json"] = file;
    auto named = [](const json& skipped) {
        EXPECT_EQ(skipped.size(), 1u) << skipped.dump();
        if (skipped.size() != 1) return;
        EXPECT_EQ(skipped[0]["matter_id"], "m-forged");
        EXPECT_EQ(skipped[0]["title"], "FORGEDTITLE");
        EXPECT_EQ(skipped[0]["reason"].get<std::string>().rfind("The folder's copy could not be taken: ", 0), 0u);
    };
    testing::internal::CaptureStderr();
    {
        SCOPED_TRACE("graph_sync_now");
        named(ok("graph_sync_now")["skipped"]);
    }
    {
        SCOPED_TRACE("trigger_sync, the drive alone");
        named(ok("trigger_sync")["last_import_summary"]["skipped"]);
    }
    sync_to_folder(*state_, folder_.string());
    put_file("qbr-data/matter/m-forged.json", file);
    {
        SCOPED_TRACE("trigger_sync, the folder and the drive");
        named(ok("trigger_sync")["last_import_summary"]["skipped"]);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = 'm-forged'"), 0);
}

TEST_F(Graph, PointingTheConnectionElsewhereSignsOut) {
    // A token goes only to the service and application it was issued for;
    // a save that changes anything else keeps the connection.
    struct Case {
        const char* what;
        const char* member;
        const char* value;
        bool connected;
    };
    const std::vector<Case> cases = {
        {"the service's address", "graph_api_base", "https://graph.example.net", false},
        {"the sign-in address", "graph_login_base", "https://login.example.net", false},
        {"the application", "graph_client_id", "0a1b2c3d-0000-4000-8000-000000000000", false},
        {"another member of the section", "remote_backup_bucket", "firm-backups", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(*state_);
        connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
        auto s = ok("get_settings");
        ASSERT_TRUE(s["sync"].contains(c.member));
        s["sync"][c.member] = c.value;
        EXPECT_EQ(ok("save_settings", {{"settings", s}})["sync"][c.member], c.value);
        EXPECT_EQ(ok("graph_get_status")["connected"], c.connected);
        EXPECT_EQ(text("SELECT data_json FROM settings WHERE id = 'default'").find("tbp1:") != std::string::npos,
                  c.connected);
    }

    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_api_base', 'http://192.0.2.1:80') "
         "WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    EXPECT_EQ(fail("graph_sync_now"), "The Microsoft 365 address must start with https:// (http://192.0.2.1:80)");
}

TEST_F(Graph, WithAFolderAndTheDriveAChangeIsSettledOnceBothHaveIt) {
    sync_to_folder(*state_, folder_.string());
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    const std::string id = create_matter_on(*state_, "Transfer of 2 Mill Lane");
    stand_in_.upload_status = 503;
    EXPECT_EQ(fail("trigger_sync").rfind("OneDrive upload failed for ", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "qbr-data/matter" / (id + ".json")));  // the folder steps ran first
    EXPECT_GT(pending_on(*state_), 0);
    EXPECT_EQ(text("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), "0");

    stand_in_.upload_status = 201;
    auto run = ok("trigger_sync");
    EXPECT_EQ(run["pending_changes"], 0);
    EXPECT_TRUE(stand_in_.drive.count("Tollbrae/qbr-data/matter/" + id + ".json"));
}

// A sync folder of white space alone is no folder: the run goes to the drive
// alone, staged in the data folder's "graph-sync", and settles the change.
TEST_F(Graph, ASyncFolderOfWhiteSpaceIsNoneAndTheDriveAloneCarriesTheChange) {
    sync_to_folder(*state_, " \t ");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    const std::string id = create_matter_on(*state_, "Lease of Unit 4");
    const auto run = ok("trigger_sync");
    EXPECT_EQ(run["pending_changes"], 0) << run.dump();
    const std::string item = "Tollbrae/qbr-data/matter/" + id + ".json";
    ASSERT_TRUE(stand_in_.drive.count(item));
    EXPECT_EQ(stand_in_.drive[item], read(dir_.path() / "graph-sync/qbr-data/matter" / (id + ".json")));
    EXPECT_FALSE(fs::exists(fs::current_path() / " \t "));
}

TEST_F(Graph, OtherWorkGoesOnWhileTheDriveAnswers) {
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    const std::string id = create_matter_on(*state_, "Sale of Lot 9");
    bool finished = false;
    stand_in_.on_list = [&] {
        // A save made while the run waits for the drive: it must not wait for the run.
        auto save = std::async(std::launch::async, [&] {
            return tb::Registry::global()
                .invoke(state_.get(), "update_matter", json{{"input", {{"id", id}, {"title", "Sale of Lot 9A"}}}})
                ->ok;
        });
        // The limit only stops a hang (a save that waits for the run never ends while it is held).
        finished = save.wait_for(seconds(60)) == std::future_status::ready && save.get();
    };
    ok("graph_sync_now");
    stand_in_.on_list = nullptr;
    EXPECT_TRUE(finished);
    EXPECT_EQ(matter_on(*state_, id)["title"], "Sale of Lot 9A");
}

TEST_F(Graph, AFailedRunLosesNothingAndTheNextDelivers) {
    cloud_sync_on();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    create_matter_on(*state_, "Probate of J. Walsh");
    const auto waiting = pending_on(*state_);
    ASSERT_GT(waiting, 0);

    stand_in_.graph_status = 500;
    EXPECT_EQ(fail("trigger_sync"), "OneDrive list failed for Tollbrae/qbr-data: stand-in refused");
    EXPECT_EQ(pending_on(*state_), waiting);
    // A long error page is cut to its start on a character's edge: "é" is two
    // bytes, so 511 more bytes then one would split the 512th character.
    stand_in_.refusal = std::string(511, 'x') + "\xc3\xa9 and more";
    EXPECT_EQ(fail("trigger_sync"), "OneDrive list failed for Tollbrae/qbr-data: " + std::string(511, 'x'));
    stand_in_.refusal = "bad \xff byte";
    EXPECT_EQ(fail("trigger_sync"), "OneDrive list failed for Tollbrae/qbr-data: bad \xef\xbf\xbd byte");
    stand_in_.refusal = "stand-in refused";
    EXPECT_EQ(text("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), "0");

    stand_in_.stop();
    EXPECT_EQ(fail("graph_sync_now").rfind("List children failed: ", 0), 0u);
    EXPECT_EQ(pending_on(*state_), waiting);

    // The service back (at another address): the next run delivers them all.
    GraphStandIn again;
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_api_base', ?1) WHERE id = 'default'",
         again.base());
    auto run = ok("trigger_sync");
    EXPECT_EQ(run["pending_changes"], 0);
    EXPECT_FALSE(run["last_synced_at"].is_null());
    EXPECT_FALSE(again.drive.empty());
}

// A drive on a bare socket, for answers an HTTP server would not send: each
// connection's request (its first read) goes to `answer`, whose bytes are
// sent as they are before the connection is closed (none: closed without a
// word).
class RawDrive {
public:
    explicit RawDrive(std::function<std::string(const std::string&)> answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                char buf[4096];
                const auto got = ::recv(c, buf, sizeof buf, 0);
                if (got > 0) {
                    const std::string said = answer_(std::string(buf, static_cast<std::size_t>(got)));
                    if (!said.empty()) ::send(c, said.data(), said.size(), 0);
                }
                ::close(c);
            }
        });
    }
    ~RawDrive() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::function<std::string(const std::string&)> answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A drive that answers listings (an empty folder) but drops the connection
// of every upload without a word.
class DroppingDrive : public RawDrive {
public:
    DroppingDrive()
        : RawDrive([](const std::string& request) -> std::string {
              if (request.rfind("GET ", 0) != 0) return "";
              return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          }) {}
};

TEST_F(Graph, AnUploadCutOffKeepsItsEntryPending) {
    cloud_sync_on();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter_file', 'f1', 'create', '{}', '2025-01-01T00:00:01Z')");
    DroppingDrive drive;
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_api_base', ?1) WHERE id = 'default'",
         drive.base());
    const std::string said = fail("graph_sync_now");
    EXPECT_EQ(said.rfind("Upload failed for Tollbrae/qbr-data/matter_file/f1.json: ", 0), 0u) << said;
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id = 'e1' AND status = 'pending'"), 1);
}

TEST_F(Graph, AnUploadRefusedKeepsItsEntryPending) {
    cloud_sync_on();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter_file', 'f1', 'create', '{}', '2025-01-01T00:00:01Z'), "
         "('e2', 'matter_file', 'f2', 'create', '{}', '2025-01-01T00:00:02Z')");
    exec("INSERT INTO app_meta (key, value) VALUES ('last_synced_at', '2025-01-01T00:00:00Z')");
    auto uploads = [&] {
        std::size_t n = 0;
        for (const auto& s : stand_in_.seen_at("/v1.0/me/drive/root:/"))
            if (s.method == "PUT") ++n;
        return n;
    };
    std::vector<std::string> heard;
    const int listener = state_->events().subscribe([&heard](const std::string& e, const std::string& p) {
        if (e == "sync-state-changed") heard.push_back(p);
    });
    stand_in_.upload_status = 507;
    EXPECT_EQ(fail("graph_sync_now"), "OneDrive upload failed for Tollbrae/qbr-data/matter_file/f1.json: quota full");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id = 'e1' AND status = 'pending'"), 1);
    EXPECT_TRUE(text("SELECT data_json FROM settings WHERE id = 'default'").find("graph_last_synced_at\":null") !=
                std::string::npos);
    // The refusal ends the run: the next file is never sent, and the last run keeps its time.
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id = 'e2' AND status = 'pending'"), 1);
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'last_synced_at'"), "2025-01-01T00:00:00Z");
    stand_in_.upload_status = 201;
    EXPECT_EQ(ok("graph_sync_now")["files_uploaded"], 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id IN ('e1', 'e2') AND status = 'processed'"), 2);
    const std::string stored = text("SELECT value FROM app_meta WHERE key = 'last_synced_at'");
    EXPECT_NE(stored, "2025-01-01T00:00:00Z");
    // Only the run that worked tells the page: idle, at the time it stored, and no error.
    ASSERT_EQ(heard.size(), 1u);
    const auto told = nlohmann::json::parse(heard[0]);
    EXPECT_EQ(told["status"], "idle");
    EXPECT_EQ(told["last_synced_at"], stored);
    EXPECT_TRUE(!told.contains("error_message") || told["error_message"].is_null()) << heard[0];
    state_->events().unsubscribe(listener);
}

// A file the drive will not give ends the run in the drive's words before
// anything is sent: the change waits, and neither time of a last run moves.
// Once the drive gives it, the next run fetches it and delivers the change.
TEST_F(Graph, ADownloadRefusedEndsTheRunBeforeAnythingIsSent) {
    cloud_sync_on();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter_file', 'f1', 'create', '{}', '2025-01-01T00:00:01Z')");
    stand_in_.drive["Tollbrae/qbr-data/notes/a.json"] = "A";
    stand_in_.download_status = 503;
    EXPECT_EQ(fail("graph_sync_now"), "OneDrive download failed: throttled");
    EXPECT_TRUE(stand_in_.seen_at("/v1.0/me/drive/root:/Tollbrae/qbr-data/matter_file").empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id = 'e1' AND status = 'pending'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), 0);
    EXPECT_EQ(text("SELECT json_type(data_json, '$.sync.graph_last_synced_at') FROM settings WHERE id = 'default'"),
              "null");
    EXPECT_TRUE(a_heard_.empty()) << "a failed run tells the page of no new state";

    stand_in_.download_status = 200;
    auto run = ok("graph_sync_now");
    EXPECT_EQ(run["files_downloaded"], 1);
    EXPECT_EQ(run["files_uploaded"], 1);
    EXPECT_EQ(read(dir_.path() / "graph-sync/qbr-data/notes/a.json"), "A");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id = 'e1' AND status = 'processed'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), 1);
    EXPECT_EQ(text("SELECT json_type(data_json, '$.sync.graph_last_synced_at') FROM settings WHERE id = 'default'"),
              "text");
    // The page hears the state once, idle, with the time just stored and no error.
    ASSERT_EQ(a_heard_.size(), 1u);
    const json heard = json::parse(a_heard_[0]);
    EXPECT_EQ(heard["status"], "idle");
    EXPECT_EQ(heard["last_synced_at"], text("SELECT value FROM app_meta WHERE key = 'last_synced_at'"));
    EXPECT_EQ(heard["pending_changes"], 0);
    EXPECT_TRUE(!heard.contains("error_message") || heard["error_message"].is_null()) << heard.dump();
}

// A download cut off inside its body, after the drive has answered 200, is a
// body that could not be read, not a drive never reached: the run says so,
// writes no half file and counts nothing.
TEST_F(Graph, ADownloadCutInsideItsBodyIsABodyError) {
    connect(*state_, "access-token-4b8e2d9f61a7", "refresh-token-c7a15e03b8d2", std::nullopt);
    RawDrive drive([](const std::string& request) -> std::string {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (request.find(":/children") != std::string::npos) {
            const std::string page = R"({"value":[{"id":"f1","name":"a.json","file":{}}]})";
            return head + "Content-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page;
        }
        return head + "Content-Length: 100\r\n\r\n" + std::string(10, 'x');
    });
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.graph_api_base', ?1) WHERE id = 'default'",
         drive.base());
    EXPECT_EQ(fail("graph_sync_now"), "Download body error: transfer closed with 90 bytes remaining to read");
    EXPECT_FALSE(fs::exists(dir_.path() / "graph-sync/qbr-data/a.json"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), 0);
}

}  // namespace
}  // namespace tbtest
