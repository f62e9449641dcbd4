// The client portal over the real bridge: its page and calls take a live
// portal link in place of the bridge secret, are checked on every request,
// reach only the portal's own commands and never hand out the secret.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "client_services/client_services_fixture.hpp"
#include "lib/bridge_server.hpp"
#include "lib/startup.hpp"
#include "services/docgen/text_pdf.hpp"
#include "support/temp_dir.hpp"

namespace {

using nlohmann::json;

// A client of the bridge that waits as long as a busy machine may take to
// answer (making a matter converts its engagement notice), rather than the
// library's five seconds.
void patient(httplib::Client& c) {
    // Seconds, then microseconds. The limits belong to the one client object, so each new client
    // has to be passed here before its first request.
    c.set_read_timeout(120, 0);
    c.set_write_timeout(120, 0);
}

// Each test gets its own data folder, state, server, matter and live link. The server works on a
// raw pointer to `state`, so the members' order matters: destruction runs backwards, the server
// first, then the state, then the folder both were built on.
class BridgePortal : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::setup_hook(dir.path(), std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state = std::move(st).value();
        server = std::make_unique<tb::BridgeServer>(state.get(), "secret-token");
        auto p = server->start();
        ASSERT_TRUE(p.ok());
        // `invoke` and `portal_call` both build their address from this member, so it has to be
        // set before the first command below.
        port = p.value();
        json m = invoke("create_matter", {{"input", {{"title", "Portal matter"}, {"profile_id", "profile-master"},
                                                     {"matter_type", "residential_purchase"}}}});
        // The conversion to a string throws when the answer holds no text under `id`, so a refused
        // create_matter ends the set-up here rather than letting a link be asked for an empty
        // matter.
        matter_id = m["id"];
        // Kept whole because a test needs two parts of it: the plain token is what a client
        // presents, while revoking goes by `token_id`.
        link = invoke("portal_create_token", {{"input", {{"matter_id", matter_id}}}});
        plain = link["plain_token"];
    }
    void TearDown() override { server->stop(); }

    // The desktop's side of the bridge, with the secret. A refusal is recorded as a failure but
    // does not stop the test: the caller still gets the parsed body, which is then the error's
    // text, or null when no answer came.
    json invoke(const std::string& name, const json& args) {
        httplib::Client c("127.0.0.1", port);
        patient(c);
        auto r = c.Post(("/invoke/" + name).c_str(), {{"X-Tollbrae-Token", "secret-token"}}, args.dump(),
                        "application/json");
        EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
        return r ? json::parse(r->body) : json();
    }
    // Hands back the raw result, unlike `invoke`, so that a test can look at refusals as well as
    // at answers.
    httplib::Result portal_call(const std::string& name, const json& body, const std::string& presented) {
        httplib::Client c("127.0.0.1", port);
        patient(c);
        httplib::Headers h;
        // With an empty `presented` the header is left out altogether, which is how a call without
        // any link is made.
        if (!presented.empty()) h.emplace("X-Portal-Token", presented);
        return c.Post(("/portal-api/" + name).c_str(), h, body.dump(), "application/json");
    }

    tbtest::TempDir dir;
    std::unique_ptr<tb::AppState> state;
    std::unique_ptr<tb::BridgeServer> server;
    int port = 0;
    std::string matter_id;
    json link;
    std::string plain;
};

TEST_F(BridgePortal, ThePageOpensOnlyForALiveLinkAndNeverCarriesTheSecret) {
    httplib::Client c("127.0.0.1", port);
    patient(c);
    auto page = c.Get(("/portal/" + plain).c_str());
    ASSERT_TRUE(page);
    if (page->status == 200) {  // the front end is built in
        // The tollbrae_token cookie opens the desktop's pages, so the portal's page must not set
        // one.
        EXPECT_EQ(page->get_header_value("Set-Cookie"), "");
        EXPECT_EQ(page->body.find("secret-token"), std::string::npos);
    } else {
        // A live link passes the check even where there is no page to serve, so the answer is 404
        // and not the 403 of a refused link.
        EXPECT_EQ(page->status, 404);
    }
    auto wrong = c.Get(("/portal/" + std::string(64, 'a')).c_str());
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    EXPECT_NE(wrong->body.find("Validation error: Invalid or expired portal link"), std::string::npos);
    EXPECT_EQ(wrong->get_header_value("Set-Cookie"), "");
    // The link that was let in above is opened again at the same address, so the 403 shows that
    // its state is looked up anew and an earlier visit counts for nothing.
    invoke("portal_revoke_token", {{"tokenId", link["token_id"]}});
    auto revoked = c.Get(("/portal/" + plain).c_str());
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->status, 403);
    EXPECT_NE(revoked->body.find("Portal link has been revoked"), std::string::npos);
    // The page's scripts are the build's, open to the portal page; the rest still needs the secret.
    for (const char* path : {"/assets/none.js", "/portal/assets/none.js", "/portal/favicon.svg"}) {
        auto asset = c.Get(path);
        ASSERT_TRUE(asset);
        // Only the gatekeeping is tested: a build without the front end has none of these files,
        // so any status will do except the two that mean a refusal.
        EXPECT_NE(asset->status, 401) << path;
        EXPECT_NE(asset->status, 403) << path;
    }
    auto home = c.Get("/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 401);
}

TEST_F(BridgePortal, CallsTakeTheLinkTheyAreMadeWithAndReachOnlyThePortalCommands) {
    // The token travels twice, in the header and among the command's own arguments, and the two
    // have to agree, as the cases below show.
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
    // No header gives 401; an unknown header, or a body naming another link than the header's,
    // gives 403, whether the token stands at the top as `plainToken` or inside `input` as
    // `plain_token`. The 400 comes from the command itself, so that call got past the link check.
    // The 404 rows are real bridge commands, refused by name although the link is live.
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
    // The command is one the portal may call and the link is live, so the 401 can only come from
    // the token standing where the secret belongs.
    auto r = c.Post("/invoke/portal_get_status", {{"X-Tollbrae-Token", plain}}, json{{"plainToken", plain}}.dump(),
                    "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
}

// The client's browser is told a file's plain name, never where the firm
// keeps it (the data folder carries the user's name); the desktop's own
// answers still name the whole path.
TEST_F(BridgePortal, AnswersToTheClientNameTheFirmsFilesByTheirPlainNamesOnly) {
    namespace fs = std::filesystem;
    // Sent twice, first by the desktop and then by the client, so that the two answers to the same
    // upload can be set side by side.
    const json upload = {{"plain_token", plain},
                         {"upload_type", "other"},
                         {"filename", "Contract.pdf"},
                         {"content_base64",
                          tb::files::base64_encode(tb::docgen::write_text_pdf("Contract", "Page one", "Firm", "").value())}};
    const std::string stored = invoke("portal_upload", {{"input", upload}});
    EXPECT_EQ(fs::path(stored).parent_path(), dir.path() / "portal_uploads" / matter_id);
    // Each call makes a new signature request for the same stored file. The label names the
    // document the client sees: "Deed" is answered as Deed.pdf.
    auto queue = [&](const char* label) -> std::string {
        return invoke("esign_queue_document",
                      {{"input", {{"matter_id", matter_id}, {"file_path", stored}, {"document_label", label}}}});
    };
    auto signing = [&](const std::string& pending) {
        return json{{"input",
                     {{"plain_token", plain},
                      {"pending_id", pending},
                      {"signer_name", "Aoife Brennan"},
                      {"signature_png_base64", tbtest::kPngBase64},
                      {"signature_method", "drawn"}}}};
    };
    const json signed_here = invoke("esign_apply_signature", signing(queue("Contract")));
    EXPECT_EQ(fs::path(signed_here["signed_file_path"].get<std::string>()).parent_path(),
              dir.path() / "portal_signed" / matter_id);

    // A request of its own, since the one for "Contract" has been signed by now and can't be
    // signed again.
    const std::string deed = queue("Deed");
    struct Call {
        std::string name;
        json body;
        std::string pointer;  // the answer's text a name is read from; "" for none
        std::string name_shape;
    };
    // The order matters: the deed is fetched while it still waits for its signature, and signed in
    // the row after.
    const std::vector<Call> calls = {
        {"portal_upload", {{"input", upload}}, "", "[0-9a-f-]{36}_Contract\\.pdf"},
        {"esign_get_document", {{"input", {{"plain_token", plain}, {"pending_id", deed}}}}, "/file_name", "Deed\\.pdf"},
        {"esign_apply_signature", signing(deed), "/signed_file_path", "signed_Deed_[0-9]{8}\\.pdf"},
        {"portal_get_status", {{"plainToken", plain}}, "", ""},
    };
    // The path is searched for as JSON writes it, since a backslash in it would be doubled in the
    // body. `dump` also adds quotes, which `substr` takes off: "/tmp/x" is 8 characters with them,
    // and substr(1, 6) leaves /tmp/x.
    const std::string folder = json(dir.path().string()).dump();
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        auto r = portal_call(call.name, call.body, plain);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        // The whole raw body is searched, so the folder is found in whichever member it might
        // stand.
        EXPECT_EQ(r->body.find(folder.substr(1, folder.size() - 2)), std::string::npos) << r->body;
        if (call.name_shape.empty()) continue;
        const json answer = json::parse(r->body);
        const std::string named = call.pointer.empty() ? answer.get<std::string>()
                                                       : answer.at(json::json_pointer(call.pointer)).get<std::string>();
        // `regex_match` must cover the whole text, so a folder before the name fails here even if
        // it is not the data folder.
        EXPECT_TRUE(std::regex_match(named, std::regex(call.name_shape))) << named;
    }
}

// A failed call names no place on the firm's disk either, wherever the file
// lay (here a folder outside the data folder, as an export folder or the
// vault is): the client is told the file's plain name, the desktop the path.
TEST_F(BridgePortal, AFailedCallTellsTheClientAFilesPlainNameOnly) {
    namespace fs = std::filesystem;
    tbtest::TempDir outside;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // done to the queued file
        std::string said;                            // the words before the path
    };
    const std::vector<Case> cases = {
        {"a file gone from disk", [](const fs::path& p) { fs::remove(p); }, "Not found: File not found: "},
        {"a folder in its place",
         [](const fs::path& p) {
             // The file has to go first, as create_directory makes no folder where a file stands.
             fs::remove(p);
             fs::create_directory(p);
         },
         "Validation error: Not a regular file: "},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter keeps the rounds apart: the first uses "Deed 1.pdf" and row f1, the second
        // "Deed 2.pdf" and f2.
        const fs::path source = outside.path() / "Exports" / ("Deed " + std::to_string(++n) + ".pdf");
        fs::create_directories(source.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the PDF is complete
        // on disk before it is queued.
        std::ofstream(source, std::ios::binary) << tb::docgen::write_text_pdf("Deed", "Page one", "Firm", "").value();
        {
            // Filed among the matter's documents where it lies, as an export
            // filed from the export folder is.
            auto db = state->lock_db();
            ASSERT_TRUE(db.ok());
            ASSERT_TRUE(db.value()
                            .conn()
                            .execute("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, "
                                     "updated_at) VALUES (?1, ?2, ?3, ?4, '2026-03-01T09:00:00Z', "
                                     "'2026-03-01T09:00:00Z')",
                                     "f" + std::to_string(n), matter_id, source.filename().string(), source.string())
                            .ok());
        }
        const std::string pending = invoke(
            "esign_queue_document",
            {{"input", {{"matter_id", matter_id}, {"file_path", source.string()}, {"document_label", "Deed"}}}});
        // Done only after queueing, which needs the file in place, so that the failure comes when
        // the document is fetched.
        c.spoil(source);
        const json get = {{"input", {{"plain_token", plain}, {"pending_id", pending}}}};

        auto r = portal_call("esign_get_document", get, plain);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        // In the first round this is "Not found: File not found: Deed 1.pdf", with no folder
        // before the name.
        EXPECT_EQ(json::parse(r->body), c.said + source.filename().string());

        httplib::Client desktop("127.0.0.1", port);
        patient(desktop);
        // The same body goes to the same command by the desktop's route, so the route alone
        // accounts for the whole path in this answer.
        auto d = desktop.Post("/invoke/esign_get_document", {{"X-Tollbrae-Token", "secret-token"}}, get.dump(),
                              "application/json");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->status, 400);
        EXPECT_EQ(json::parse(d->body), c.said + source.string());
    }
}

}  // namespace
