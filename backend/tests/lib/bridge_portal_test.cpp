// The client portal over the real bridge: its page and calls take a live
// portal link in place of the bridge secret, are checked on every request,
// reach only the portal's own commands and never hand out the secret.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "lib/bridge_server.hpp"
#include "lib/startup.hpp"
#include "support/temp_dir.hpp"

namespace {

using nlohmann::json;

// A client of the bridge that waits as long as a busy machine may take to
// answer (making a matter converts its engagement notice), rather than the
// library's five seconds.
void patient(httplib::Client& c) {
    c.set_read_timeout(120, 0);
    c.set_write_timeout(120, 0);
}

class BridgePortal : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::setup_hook(dir.path(), std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state = std::move(st).value();
        server = std::make_unique<tb::BridgeServer>(state.get(), "secret-token");
        auto p = server->start();
        ASSERT_TRUE(p.ok());
        port = p.value();
        json m = invoke("create_matter", {{"input", {{"title", "Portal matter"}, {"profile_id", "profile-master"},
                                                     {"matter_type", "residential_purchase"}}}});
        link = invoke("portal_create_token", {{"input", {{"matter_id", m["id"]}}}});
        plain = link["plain_token"];
    }
    void TearDown() override { server->stop(); }

    json invoke(const std::string& name, const json& args) {
        httplib::Client c("127.0.0.1", port);
        patient(c);
        auto r = c.Post(("/invoke/" + name).c_str(), {{"X-Tollbrae-Token", "secret-token"}}, args.dump(),
                        "application/json");
        EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
        return r ? json::parse(r->body) : json();
    }
    httplib::Result portal_call(const std::string& name, const json& body, const std::string& presented) {
        httplib::Client c("127.0.0.1", port);
        patient(c);
        httplib::Headers h;
        if (!presented.empty()) h.emplace("X-Portal-Token", presented);
        return c.Post(("/portal-api/" + name).c_str(), h, body.dump(), "application/json");
    }

    tbtest::TempDir dir;
    std::unique_ptr<tb::AppState> state;
    std::unique_ptr<tb::BridgeServer> server;
    int port = 0;
    json link;
    std::string plain;
};

TEST_F(BridgePortal, ThePageOpensOnlyForALiveLinkAndNeverCarriesTheSecret) {
    httplib::Client c("127.0.0.1", port);
    patient(c);
    auto page = c.Get(("/portal/" + plain).c_str());
    ASSERT_TRUE(page);
    if (page->status == 200) {  // the front end is built in
        EXPECT_EQ(page->get_header_value("Set-Cookie"), "");
        EXPECT_EQ(page->body.find("secret-token"), std::string::npos);
    } else {
        EXPECT_EQ(page->status, 404);
    }
    auto wrong = c.Get(("/portal/" + std::string(64, 'a')).c_str());
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    EXPECT_NE(wrong->body.find("Validation error: Invalid or expired portal link"), std::string::npos);
    EXPECT_EQ(wrong->get_header_value("Set-Cookie"), "");
    invoke("portal_revoke_token", {{"tokenId", link["token_id"]}});
    auto revoked = c.Get(("/portal/" + plain).c_str());
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->status, 403);
    EXPECT_NE(revoked->body.find("Portal link has been revoked"), std::string::npos);
    // The page's scripts are the build's, open to the portal page; the rest still needs the secret.
    for (const char* path : {"/assets/none.js", "/portal/assets/none.js", "/portal/favicon.svg"}) {
        auto asset = c.Get(path);
        ASSERT_TRUE(asset);
        EXPECT_NE(asset->status, 401) << path;
        EXPECT_NE(asset->status, 403) << path;
    }
    auto home = c.Get("/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 401);
}

TEST_F(BridgePortal, CallsTakeTheLinkTheyAreMadeWithAndReachOnlyThePortalCommands) {
    auto ok = portal_call("portal_get_status", {{"plainToken", plain}}, plain);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200) << ok->body;
    EXPECT_EQ(json::parse(ok->body)["valid"], true);

    struct Bad {
        std::string name;
        json body;
        std::string presented;
        int status;
        std::string text;
    };
    const std::string other(64, 'b');
    const std::vector<Bad> cases = {
        {"portal_get_status", {{"plainToken", plain}}, "", 401, "Validation error: Invalid or expired portal link"},
        {"portal_get_status", {{"plainToken", plain}}, other, 403, "Validation error: Invalid or expired portal link"},
        {"portal_get_status", {{"plainToken", other}}, plain, 403, "Validation error: Invalid or expired portal link"},
        {"portal_upload", {{"input", {{"plain_token", other}}}}, plain, 403,
         "Validation error: Invalid or expired portal link"},
        {"esign_get_document", {{"input", {{"plain_token", other}, {"pending_id", "x"}}}}, plain, 403,
         "Validation error: Invalid or expired portal link"},
        {"esign_get_document", {{"input", {{"plain_token", plain}, {"pending_id", "x"}}}}, plain, 400,
         "Not found: Signature request not found or already signed"},
        {"portal_create_token", {{"input", {{"matter_id", "x"}}}}, plain, 404, "Not found: no such portal call"},
        {"get_matter", {{"id", "x"}}, plain, 404, "Not found: no such portal call"},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.name + " " + b.body.dump());
        auto r = portal_call(b.name, b.body, b.presented);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, b.status);
        EXPECT_EQ(json::parse(r->body), b.text);
    }
    // The portal's link is no bridge secret.
    httplib::Client c("127.0.0.1", port);
    patient(c);
    auto r = c.Post("/invoke/portal_get_status", {{"X-Tollbrae-Token", plain}}, json{{"plainToken", plain}}.dump(),
                    "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
}

}  // namespace
