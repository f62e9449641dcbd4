// The real HTTP bridge: its gatekeeping and its answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "base/embedded.hpp"
#include "lib/bridge_server.hpp"
#include "lib/startup.hpp"
#include "support/temp_dir.hpp"

namespace {

class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::setup_hook(dir.path(), std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state = std::move(st).value();
        server = std::make_unique<tb::BridgeServer>(state.get(), "secret-token");
        auto p = server->start();
        ASSERT_TRUE(p.ok());
        port = p.value();
    }
    void TearDown() override { server->stop(); }

    httplib::Result post(const std::string& path, const std::string& body, httplib::Headers h = {}) {
        httplib::Client c("127.0.0.1", port);
        return c.Post(path.c_str(), h, body, "application/json");
    }
    httplib::Headers good() { return {{"X-Tollbrae-Token", "secret-token"}}; }
    std::string host() { return "127.0.0.1:" + std::to_string(port); }

    tbtest::TempDir dir;
    std::unique_ptr<tb::AppState> state;
    std::unique_ptr<tb::BridgeServer> server;
    int port = 0;
};

TEST_F(Bridge, AnswersACommand) {
    auto r = post("/invoke/check_for_updates", "{}", good());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body,
              R"({"update_available":false,"current_version":"1.0.2","latest_version":"1.0.2","release_notes":null,)"
              R"("download_url":null,"channel":"stable","stub":true,"message":"Auto-update channel not yet connected. )"
              R"(Install updates manually from your release package."})");
}

// A stop at once after start (a SIGTERM as the program comes up) returns:
// start returns only once the server listens, so a stop finds it running.
TEST_F(Bridge, AStopRightAfterStartReturns) {
    for (int round = 0; round < 20; ++round) {
        auto done = std::make_shared<std::promise<void>>();
        auto stopped = done->get_future();
        std::thread([st = state.get(), done] {
            tb::BridgeServer quick(st, "another-token");
            if (quick.start().ok()) quick.stop();
            done->set_value();
        }).detach();
        ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "round " << round;
    }
}

TEST_F(Bridge, RefusesCallsWithoutTheRightTokenHostOrOrigin) {
    std::atomic<int> ran{0};
    server->on_answered = [&](const std::string&, bool) { ++ran; };
    struct Bad {
        httplib::Headers headers;
        int status;
    };
    const std::vector<Bad> cases = {
        {{}, 401},
        {{{"X-Tollbrae-Token", "wrong"}}, 401},
        {{{"X-Tollbrae-Token", "secret-token"}, {"Origin", "http://evil.example"}}, 403},
        {{{"X-Tollbrae-Token", "secret-token"}, {"Host", "evil.example:80"}}, 403},
        {{{"X-Tollbrae-Token", "secret-token"}, {"Host", "192.168.1.5:" + std::to_string(port)}}, 403},
    };
    for (const auto& c : cases) {
        auto r = post("/invoke/check_for_updates", "{}", c.headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
    }
    // A token in the query string is not enough for a call that runs a command.
    auto r = post("/invoke/check_for_updates?token=secret-token", "{}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(ran.load(), 0);
}

// The command's name is matched first: a name that is no command is told so
// whatever the body, and only a command's own call is refused for its body:
// a body that does not parse with the reader's words for what is wrong in
// it, one that parses to something other than an object as such.
TEST_F(Bridge, AnUnknownNameIsToldBeforeItsBody) {
    const std::pair<const char*, const char*> bodies[] = {
        {"[]", "expected a JSON object of arguments"},
        {"\"x\"", "expected a JSON object of arguments"},
        {"not json", "expected ident at line 1 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"id\":\"m\",\"amount\":1e400}", "number out of range at line 1 column 24"},
    };
    for (const auto& [body, why] : bodies) {
        auto r = post("/invoke/nope", body, good());
        ASSERT_TRUE(r) << body;
        EXPECT_EQ(r->status, 404) << body;
        EXPECT_EQ(r->body, R"("Command nope not found")") << body;
        auto known = post("/invoke/get_matter", body, good());
        ASSERT_TRUE(known) << body;
        EXPECT_EQ(known->status, 400) << body;
        EXPECT_EQ(nlohmann::json::parse(known->body), std::string("invalid request body: ") + why) << body;
    }
}

TEST_F(Bridge, ErrorAnswersAreJsonStrings) {
    auto r = post("/invoke/nope", "{}", good());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(r->body, R"("Command nope not found")");
    // Only the whole name, exactly as written, reaches a command.
    const std::pair<const char*, const char*> near_names[] = {
        {"CHECK_FOR_UPDATES", "CHECK_FOR_UPDATES"},
        {"check_for_updates%20", "check_for_updates "},
        {"pick_fil", "pick_fil"},
        {"caf%C3%A9_list", "caf\xC3\xA9_list"},
        {"get_matter%21", "get_matter!"},
        {"aft_bulk_save_investigation_itemss", "aft_bulk_save_investigation_itemss"},
        {"cfs_export_sample_contract_templates", "cfs_export_sample_contract_templates"},
    };
    for (const auto& [path, name] : near_names) {
        auto near = post(std::string("/invoke/") + path, "{}", good());
        ASSERT_TRUE(near) << name;
        EXPECT_EQ(near->status, 404) << name;
        EXPECT_EQ(nlohmann::json::parse(near->body), std::string("Command ") + name + " not found") << name;
    }

    auto bytes = httplib::Client("127.0.0.1", port).Post("/invoke/nope", good(), "x", "application/octet-stream");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->status, 404);
    // A byte payload holds no argument: refused at a command's first key,
    // while a command that takes none answers as ever.
    auto bytes_for = [&](const char* name) {
        return httplib::Client("127.0.0.1", port).Post(std::string("/invoke/") + name, good(), "x",
                                                       "application/octet-stream");
    };
    auto keyed = bytes_for("get_matter");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->status, 400);
    EXPECT_EQ(nlohmann::json::parse(keyed->body),
              "invalid args `id` for command `get_matter`: command get_matter expected a value for key id but the IPC "
              "call used a bytes payload");
    auto keyless = bytes_for("tdr_list_available_fields");
    ASSERT_TRUE(keyless);
    EXPECT_EQ(keyless->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(keyless->body).is_array());

    auto bad = post("/invoke/check_for_updates", "[1]", good());
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

TEST_F(Bridge, ArgumentErrorsKeepTheirExactTexts) {
    struct Case {
        const char* body;
        const char* text;
    };
    const Case cases[] = {
        {"{}", "invalid args `id` for command `get_matter`: command get_matter missing required key id"},
        {R"({"id":null})", "invalid args `id` for command `get_matter`: invalid type: null, expected a string"},
        {R"({"id":7})", "invalid args `id` for command `get_matter`: invalid type: integer `7`, expected a string"},
        // A key written twice is refused, never read as its later value.
        {R"({"id":"a","id":"b"})", "invalid args `id` for command `get_matter`: duplicate field `id`"},
    };
    for (const auto& c : cases) {
        auto r = post("/invoke/get_matter", c.body, good());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(nlohmann::json::parse(r->body).get<std::string>(), c.text);
    }
    // Within a record, and within a record in a list of another (the same
    // key in two sibling records is no repeat).
    const std::pair<const char*, Case> repeated_inside[] = {
        {"lmud_search_archive",
         {R"({"filter":{"category":"a","search":null,"category":"b"}})",
          "invalid args `filter` for command `lmud_search_archive`: duplicate field `category`"}},
        {"lmud_upsert_template",
         {R"({"template":{"detected_placeholders":[{"confidence":1},{"raw_token":"a","confidence":1,"confidence":2}]}})",
          "invalid args `template` for command `lmud_upsert_template`: duplicate field `confidence`"}},
    };
    for (const auto& [command, c] : repeated_inside) {
        auto r = post(std::string("/invoke/") + command, c.body, good());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(nlohmann::json::parse(r->body).get<std::string>(), c.text);
    }
}

TEST_F(Bridge, PageNeedsTheTokenAndSetsCookieAndPolicy) {
    httplib::Client c("127.0.0.1", port);
    auto no = c.Get("/");
    ASSERT_TRUE(no);
    EXPECT_EQ(no->status, 401);
    auto yes = c.Get("/?token=secret-token");
    ASSERT_TRUE(yes);
    if (yes->status == 200) {
        EXPECT_NE(yes->get_header_value("Content-Security-Policy"), "");
        EXPECT_NE(yes->get_header_value("Set-Cookie").find("HttpOnly"), std::string::npos);
        auto later = c.Get("/matters", {{"Cookie", "tollbrae_token=secret-token"}});
        ASSERT_TRUE(later);
        EXPECT_EQ(later->status, 200);
        EXPECT_EQ(later->body, yes->body);  // unknown paths fall back to index.html
    } else {
        EXPECT_EQ(yes->status, 404);  // built without the front end
    }
}

TEST_F(Bridge, DeepLinkHandOffReachesEventsAndCurrent) {
    ASSERT_TRUE(tb::write_instance_file(dir.path(), port, "secret-token").ok());
    std::string seen;
    state->events().subscribe([&](const std::string& e, const std::string& p) {
        if (e == "deep-link://new-url") seen = p;
    });
    EXPECT_TRUE(tb::hand_off_to_running_instance(dir.path(), {"tollbrae://matter/abc"}));
    EXPECT_EQ(seen, R"(["tollbrae://matter/abc"])");
    auto cur = post("/plugin/deep-link/get_current", "{}", good());
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->body, R"(["tollbrae://matter/abc"])");
}

TEST_F(Bridge, OpenerRefusesOtherSchemes) {
    auto r = post("/plugin/opener/open_url", R"({"url":"ftp://example.com/x"})", good());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
}

// The window's page asks for its files by path: a path that names no file is
// tried as a page ("<path>.html", "<path>/index.html") and otherwise gets the
// entry page, so the router shows its own page for it.
TEST_F(Bridge, APathIsLookedUpAsAFileThenAsAPageThenAnswersTheEntryPage) {
    if (!tb::find_embedded(tb::embedded_assets(), "/index.html")) GTEST_SKIP() << "built without the front end";
    httplib::Client c("127.0.0.1", port);
    const httplib::Headers cookie{{"Cookie", "tollbrae_token=secret-token"}};
    auto get = [&](const std::string& path) {
        auto r = c.Get(path.c_str(), cookie);
        EXPECT_TRUE(r) << path;
        return r;
    };
    const std::string entry = get("/index.html")->body;
    const std::string privacy = get("/legal/privacy-policy.html")->body;
    ASSERT_NE(privacy.find("<h1>Privacy policy</h1>"), std::string::npos);
    struct Case {
        const char* path;
        const char* type;
        std::string body;
    };
    const Case cases[] = {
        {"/", "text/html", entry},
        {"/matters", "text/html", entry},
        {"/matters/abc/timer", "text/html", entry},
        {"/index", "text/html", entry},
        {"/legal/privacy-policy", "text/html", privacy},
        {"/brand/favicon-32.png", "image/png", get("/favicon.png")->body},
        {"/brand/qbr-logo-full.jpg", "image/jpeg", ""},
        {"/favicon.svg", "image/svg+xml", ""},
    };
    for (const auto& k : cases) {
        auto r = get(k.path);
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, 200) << k.path;
        EXPECT_EQ(r->get_header_value("Content-Type").rfind(k.type, 0), 0u) << k.path << ": " << r->get_header_value("Content-Type");
        if (!k.body.empty()) EXPECT_EQ(r->body, k.body) << k.path;
        else EXPECT_FALSE(r->body.empty()) << k.path;
    }
}

// The page may read the links it was started with, but never register,
// unregister or ask about the link scheme: the program registers it itself
// at start-up. The opener takes only web, mail and telephone addresses.
TEST_F(Bridge, PluginCallsTheWindowIsNotGrantedAreRefused) {
    struct Case {
        const char* path;
        const char* body;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"/plugin/deep-link/register", R"({"protocol":"tollbrae"})", 404, "Plugin command deep-link.register not found"},
        {"/plugin/deep-link/unregister", R"({"protocol":"tollbrae"})", 404, "Plugin command deep-link.unregister not found"},
        {"/plugin/deep-link/is_registered", R"({"protocol":"tollbrae"})", 404, "Plugin command deep-link.is_registered not found"},
        {"/plugin/opener/open_url", R"({"url":"ftp://example.com/x"})", 400, "Validation error: URL not allowed: ftp://example.com/x"},
        {"/plugin/opener/open_url", R"({"url":"file:///etc/passwd"})", 400, "Validation error: URL not allowed: file:///etc/passwd"},
        {"/plugin/opener/open_url", R"j({"url":"javascript:alert(1)"})j", 400, "Validation error: URL not allowed: javascript:alert(1)"},
    };
    for (const auto& k : cases) {
        auto r = post(k.path, k.body, good());
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, k.status) << k.path << " " << k.body;
        EXPECT_EQ(nlohmann::json::parse(r->body).get<std::string>(), k.text) << k.path;
    }
    auto current = post("/plugin/deep-link/get_current", "{}", good());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->status, 200);
}

}  // namespace
