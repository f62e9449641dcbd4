// The portal's writes are changes of their matter like any other: a link
// made or revoked, the client's view of the status page (its event line), an
// upload, a document queued and signed. Each, answered as done, moves the
// matter's version on once and is heard by the sync outbox (and the vault
// beside it) with the matter as it now stands, so a sync pull or a hand-off
// import never lands over the rows it wrote as if nothing had changed.
#include <functional>

#include "client_services/client_services_fixture.hpp"
#include "support/pictures.hpp"

namespace tbtest {
namespace {

using PortalMarks = ClientServicesFixture;

TEST_F(PortalMarks, EveryPortalWriteMarksItsMatterOnceAndIsHeardBySync) {
    const std::string id = matter();
    document(id, "Contract.pdf", page_pdf(), "Contract.pdf");
    exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true')) "
         "WHERE id = 'default'");
    json token;
    std::string pending;
    struct Case {
        std::string name;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"a link made", [&] { token = link(id); }},
        {"the status page viewed", [&] { ok("portal_get_status", {{"plainToken", token["plain_token"]}}); }},
        {"an upload",
         [&] {
             ok("portal_upload", {{"input",
                                   {{"plain_token", token["plain_token"]},
                                    {"upload_type", "id"},
                                    {"filename", "passport.pdf"},
                                    {"content_base64", tb::files::base64_encode(page_pdf())}}}});
         }},
        {"a document queued for signing",
         [&] {
             pending = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Contract"}}}});
         }},
        {"a document signed",
         [&] {
             ok("esign_apply_signature", {{"input",
                                           {{"plain_token", token["plain_token"]},
                                            {"pending_id", pending},
                                            {"signer_name", "Aoife Brennan"},
                                            {"signature_png_base64", kPngBase64},
                                            {"signature_method", "drawn"}}}});
         }},
        {"a link revoked", [&] { ok("portal_revoke_token", {{"tokenId", token["token_id"]}}); }},
    };
    const std::string heard = "SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter' AND entity_id = '" + id + "'";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t version = ok("get_matter", {{"id", id}})["sync_version"];
        const std::int64_t told = count(heard);
        ASSERT_NO_FATAL_FAILURE(c.write());
        EXPECT_EQ(ok("get_matter", {{"id", id}})["sync_version"], version + 1);
        EXPECT_EQ(count(heard), told + 1);
        const auto sent = text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'matter' AND entity_id = ?1 "
                               "ORDER BY rowid DESC LIMIT 1",
                               id);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(json::parse(*sent)["sync_version"], version + 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND source_tool = 'client-portal'"),
              2);
}

}  // namespace
}  // namespace tbtest
