// Portal links, the status page and uploads through the dispatcher with the
// clock fixed: what a link looks like and how long it lasts, what the client
// is refused and with which words, what the page lists, and what an upload
// stores.
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "client_services/client_services_fixture.hpp"
#include "services/client_services/portal.hpp"
#include "support/held_point.hpp"
#include "support/pictures.hpp"

namespace tbtest {
namespace {

using Portal = ClientServicesFixture;
namespace cs = tb::client_services;

TEST_F(Portal, ALinkIsTwoRandomUuidsStoredOnlyAsItsDigestAndLastsFourteenDays) {
    const std::string id = matter();
    json a = link(id);
    const std::string plain = a["plain_token"];
    ASSERT_EQ(plain.size(), 64u);
    EXPECT_EQ(plain.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(plain[12], '4');
    EXPECT_EQ(plain[44], '4');
    EXPECT_NE(std::string("89ab").find(plain[16]), std::string::npos);
    EXPECT_NE(std::string("89ab").find(plain[48]), std::string::npos);
    EXPECT_EQ(a["expires_at"], tb::db::format_rfc3339(at(1) + std::chrono::seconds(1'209'600)));
    EXPECT_EQ(a["expires_at"], "2026-03-15T09:00:00+00:00");
    EXPECT_EQ(a["portal_path"], "/portal/" + plain);
    EXPECT_EQ(text("SELECT token_hash FROM client_portal_tokens WHERE id = ?1", a["token_id"].get<std::string>()),
              cs::sha256_hex(plain));
    EXPECT_EQ(cs::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The plain token is in no row of any portal table and in no file of the data folder.
    for (const char* table : {"client_portal_tokens", "client_portal_events"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE instr(" +
                        (std::string(table) == "client_portal_tokens" ? "token_hash || id" : "payload_json") +
                        ", '" + plain + "') > 0"),
                  0);
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
        if (e.is_regular_file()) {
            EXPECT_EQ(read_file(e.path()).find(plain), std::string::npos) << e.path();
        }
    // A second link of the matter is a link of its own; revoking one leaves the other.
    json b = link(id);
    ok("portal_revoke_token", {{"tokenId", a["token_id"]}});
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", b["plain_token"]}})["valid"], true);
}

TEST_F(Portal, PresentedLinksAreRefusedWithTheirOwnWords) {
    const std::string id = matter();
    json live = link(id);
    json revoked = link(id);
    ok("portal_revoke_token", {{"tokenId", revoked["token_id"]}});
    std::string upper = live["plain_token"];
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

    EXPECT_EQ(fail("portal_get_status", {{"plainToken", upper}}), "Validation error: Invalid or expired portal link");
    // The presented text is the digest's input as it came: a link copied
    // with a space or a line break around it is not the link handed out.
    const std::string plain = live["plain_token"];
    for (const std::string& near : {" " + plain, plain + "\n", plain + "\t"})
        EXPECT_EQ(fail("portal_get_status", {{"plainToken", near}}), "Validation error: Invalid or expired portal link")
            << json(near).dump();
    EXPECT_EQ(fail("portal_get_status", {{"plainToken", revoked["plain_token"]}}),
              "Validation error: Portal link has been revoked");
    // The last instant of the fourteen days still opens; one second later it has expired.
    cs::fix_now(at(15));
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", live["plain_token"]}})["expires_at"], live["expires_at"]);
    cs::fix_now(at(15, 9, 0, 1));
    EXPECT_EQ(fail("portal_get_status", {{"plainToken", live["plain_token"]}}), "Validation error: Portal link has expired");
    EXPECT_EQ(fail("portal_get_status", {{"plainToken", revoked["plain_token"]}}),
              "Validation error: Portal link has been revoked");
    // Expiry is a moment, not a text: 10:30 at +01:00 is 09:30 UTC, gone by 09:45 UTC
    // although its text sorts after "09:45".
    exec("UPDATE client_portal_tokens SET expires_at = '2026-03-15T10:30:00+01:00' WHERE id = ?1",
         live["token_id"].get<std::string>());
    cs::fix_now(at(15, 9, 15));
    ok("portal_get_status", {{"plainToken", live["plain_token"]}});
    cs::fix_now(at(15, 9, 45));
    EXPECT_EQ(fail("portal_get_status", {{"plainToken", live["plain_token"]}}), "Validation error: Portal link has expired");

    const auto events = count("SELECT COUNT(*) FROM client_portal_events");
    EXPECT_EQ(fail("portal_revoke_token", {{"tokenId", "nope"}}), "Not found: Portal link not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_events"), events) << "an unknown link's revocation logs nothing";
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_tokens WHERE revoked_at IS NOT NULL"), 1);
    EXPECT_EQ(fail("portal_create_token", {{"input", {{"matter_id", "nope"}}}}), "Not found: Matter not found: nope");
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_tokens"), 2);
}

// What a link keeps of its creation, and the log every link operation
// writes: a revocation made again moves the time and is logged again.
TEST_F(Portal, ALinkKeepsWhoMadeItAndEachOperationIsLoggedWithItsPayload) {
    const std::string id = matter();
    // The input read as its three values in order.
    json a = ok("portal_create_token", {{"input", json::array({id, "aoife@example.ie", "profile-master"})}});
    const std::string token = a["token_id"];
    EXPECT_EQ(text("SELECT client_email FROM client_portal_tokens WHERE id = ?1", token), "aoife@example.ie");
    EXPECT_EQ(text("SELECT created_by_profile_id FROM client_portal_tokens WHERE id = ?1", token), "profile-master");
    EXPECT_EQ(text("SELECT created_at FROM client_portal_tokens WHERE id = ?1", token), "2026-03-01T09:00:00+00:00");
    EXPECT_EQ(text("SELECT revoked_at FROM client_portal_tokens WHERE id = ?1", token), std::nullopt);
    cs::fix_now(at(2));
    ok("portal_revoke_token", {{"tokenId", token}});
    cs::fix_now(at(3));
    EXPECT_EQ(ok("portal_revoke_token", {{"tokenId", token}}), nullptr);
    EXPECT_EQ(text("SELECT revoked_at FROM client_portal_tokens WHERE id = ?1", token), "2026-03-03T09:00:00+00:00");
    std::vector<std::tuple<std::string, std::string, std::string>> events;
    {
        auto db = state_->lock_db();
        auto rows = db.value().conn().query_all<std::tuple<std::string, std::string, std::string>>(
            "SELECT event_type, COALESCE(token_id, ''), payload_json FROM client_portal_events WHERE matter_id = ?1 "
            "ORDER BY created_at, rowid",
            [](const tb::db::Row& r) { return std::tuple{r.text(0), r.text(1), r.text(2)}; }, id);
        ASSERT_TRUE(rows.ok());
        events = rows.value();
    }
    using E = std::tuple<std::string, std::string, std::string>;
    EXPECT_EQ(events, (std::vector<E>{
                          {"portal_token_created", token, R"({"expires_at":"2026-03-15T09:00:00+00:00"})"},
                          {"portal_token_revoked", token, "{}"},
                          {"portal_token_revoked", token, "{}"}}));
}

TEST_F(Portal, AMatterWithAnEngagementLetterGetsItQueuedForSignature) {
    const std::string with = matter();
    const std::string without = matter();
    document(with, "Engagement_notice.pdf", "%PDF-1.4", "Engagement_notice.pdf");
    document(without, "Notes.pdf", "%PDF-1.4", "Notes.pdf");
    json a = link(with);
    json b = link(without);
    json docs = ok("portal_get_status", {{"plainToken", a["plain_token"]}})["esign_documents"];
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]["document_label"], "Engagement letter");
    EXPECT_EQ(docs[0]["signed"], false);
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", b["plain_token"]}})["esign_documents"], json::array());
    json summary = ok("portal_get_matter_summary", {{"matterId", with}});
    EXPECT_EQ(summary["token_id"], a["token_id"]);
    EXPECT_EQ(summary["pending_signatures"], 1);
    EXPECT_EQ(summary["revoked"], false);
    ok("portal_revoke_token", {{"tokenId", a["token_id"]}});
    EXPECT_EQ(ok("portal_get_matter_summary", {{"matterId", with}}), nullptr);
    // A second link offers the same waiting letter, not another copy.
    link(with);
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_esign_pending WHERE matter_id = '" + with + "'"), 1);

    // A letter known by its notes alone is offered; one whose file has gone
    // from the disk is not, and its link is made all the same.
    const std::string by_notes = matter();
    const std::string gone = matter();
    exec("UPDATE matter_files SET notes = 'ENGAGEMENT' WHERE id = ?1",
         document(by_notes, "Terms of business.pdf", "%PDF-1.4", "Terms_of_business.pdf"));
    document(gone, "Engagement_letter.pdf", "%PDF-1.4", "Engagement_letter.pdf");
    std::filesystem::remove(tb::repo::matter_files_dir(dir_.path(), gone) / "Engagement_letter.pdf");
    json c = link(by_notes);
    json d = link(gone);
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", c["plain_token"]}})["esign_documents"].size(), 1u);
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", d["plain_token"]}})["esign_documents"], json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_esign_pending WHERE matter_id = '" + gone + "'"), 0);
}

TEST_F(Portal, TheStatusPageListsWhatIsOutstandingAndShortensTheAddress) {
    const std::string id = matter({{"reference", "2025/7"}, {"client_name", "  Aoife Brennan"}});
    profile(id, {{"property_address", "12 Main St\r\nRanelagh\r\nDublin 6\r\nD06 X1Y2"}});
    all_clear(id);
    json t = link(id);
    json s = ok("portal_get_status", {{"plainToken", t["plain_token"]}});
    EXPECT_EQ(s["valid"], true);
    EXPECT_EQ(s["matter"]["reference"], "2025/7");
    EXPECT_EQ(s["matter"]["property_address"], "12 Main St\nD06 X1Y2");
    EXPECT_EQ(s["matter"]["client_first_name"], "Aoife");
    EXPECT_EQ(s["stages"].size(), 11u);
    EXPECT_EQ(s["outstanding"], json::parse(R"j([{"label":"Photo ID (passport or driving licence)","kind":"upload"}])j"));

    // A stage held up is outstanding and an amber one never is; so is every
    // funds check not met, the lender's drawdown as much as the stamp duty;
    // a document waiting for signature is offered as a button, not listed;
    // and photo ID is asked for only while nothing else is.
    ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", "contract"}, {"status", "amber"}}}});
    ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", "instructed"}, {"status", "red"}}}});
    ok("completion_set_funds_check", {{"input", {{"matter_id", id}, {"check_key", "stamp_duty_funds"}, {"met", false}}}});
    ok("completion_set_funds_check", {{"input", {{"matter_id", id}, {"check_key", "lender_drawdown"}, {"met", false}}}});
    document(id, "Contract.pdf", "%PDF-1.4 contract", "Contract.pdf");
    ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Contract"}}}});
    s = ok("portal_get_status", {{"plainToken", t["plain_token"]}});
    EXPECT_EQ(s["outstanding"], json::parse(R"j([{"label":"Instructed \u2014 in progress","kind":"stage"},
        {"label":"Lender drawdown confirmed","kind":"funds"},
        {"label":"Stamp duty funds received","kind":"funds"}])j"));
    EXPECT_EQ(s["esign_documents"].size(), 1u);
    // Its stages are the readiness view's, in its order, each status copied.
    const json readiness = ok("completion_get_dashboard", {{"matterId", id}});
    json stages = json::array();
    for (const auto& st : readiness["stages"])
        stages.push_back({{"label", st["label"]}, {"status", st["status"]}});
    EXPECT_EQ(s["stages"], stages);

    EXPECT_EQ(cs::abbreviate_address(std::string("a\nb")), "a\nb");
    EXPECT_EQ(cs::abbreviate_address(std::string("a\nb\n")), "a\nb\n");
    EXPECT_EQ(cs::first_word(std::string("   ")), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_events WHERE event_type = 'portal_viewed'"), 2);
}

// The page's short address keeps the first and last lines of three or more;
// a line ends at a line feed, its carriage return before it dropped, so a
// carriage return alone ends no line and one at the very end stays. The
// client is greeted by the first word, past any Unicode white space.
TEST(PortalMatterBlock, TheAddressIsShortenedByItsLinesAndTheClientNamedByTheFirstWord) {
    using Text = std::optional<std::string>;
    const std::vector<std::pair<Text, Text>> addresses{
        {std::nullopt, std::nullopt},
        {"", ""},
        {"1 Quay St\rGalway\rH91", "1 Quay St\rGalway\rH91"},
        {"1 Quay St\nGalway\nH91", "1 Quay St\nH91"},
        {"1 Quay St\r\nGalway\r\nH91\r\n", "1 Quay St\nH91"},
        {"1 Quay St\nGalway\nH91\r", "1 Quay St\nH91\r"},
        {"1 Quay St\n\nH91", "1 Quay St\nH91"},
        {"\n\n", "\n\n"},
        {"\n\n\n", "\n"},
    };
    for (const auto& [in, want] : addresses) EXPECT_EQ(cs::abbreviate_address(in), want) << in.value_or("(none)");
    const std::vector<std::pair<Text, Text>> names{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"\xE3\x80\x80\xC2\xA0\t", std::nullopt},
        {"\xE3\x80\x80Nora Byrne", "Nora"},
        {"Se\xC3\xA1n\xC2\xA0" "Byrne", "Se\xC3\xA1n"},
        {"\n\xE2\x80\xAF" "Aoife\xE2\x80\x83O'Brien", "Aoife"},
    };
    for (const auto& [in, want] : names) EXPECT_EQ(cs::first_word(in), want) << in.value_or("(none)");
}

// A real PDF of one page, as a client sends one.
const std::string kPdf = page_pdf();

// The solicitor's portal card: the newest link not revoked, even one since
// expired, with the matter's uploads counted through every link, an earlier
// revoked one as well, and its requests still unsigned; none while the only
// link is revoked; reading it logs nothing. A live link whose matter has
// since been deleted no longer opens the status page, but still takes an
// upload.
TEST_F(Portal, TheMatterSummaryShowsTheNewestLinkNotRevokedAndCountsEveryLinksUploads) {
    const std::string id = matter();
    auto upload = [&](const std::string& token) {
        return call("portal_upload", {{"input",
                                       {{"plain_token", token},
                                        {"upload_type", "id"},
                                        {"filename", "passport.pdf"},
                                        {"content_base64", tb::files::base64_encode(kPdf)}}}});
    };
    cs::fix_now(at(1));
    const json first = link(id);
    ASSERT_TRUE(upload(first["plain_token"]).ok);
    document(id, "Contract.pdf", "%PDF-1.4 contract", "Contract.pdf");
    ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Contract"}}}});
    ok("portal_revoke_token", {{"tokenId", first["token_id"]}});
    // Its only link revoked, the matter has no portal card, for all that
    // its upload and its request are still there.
    EXPECT_EQ(ok("portal_get_matter_summary", {{"matterId", id}}), nullptr);
    cs::fix_now(at(2));
    const json second = link(id);
    ASSERT_TRUE(upload(second["plain_token"]).ok);
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", second["plain_token"]}})["uploads_count"], 2);

    cs::fix_now(at(20));
    const auto events = count("SELECT COUNT(*) FROM client_portal_events");
    const tb::Answer raw = call("portal_get_matter_summary", {{"matterId", id}});
    ASSERT_TRUE(raw.ok) << raw.json;
    const auto summary = nlohmann::ordered_json::parse(raw.json);
    std::vector<std::string> keys;
    for (const auto& item : summary.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"token_id", "expires_at", "revoked", "uploads_count",
                                              "pending_signatures", "created_at"}));
    EXPECT_EQ(summary["token_id"], second["token_id"]);
    EXPECT_EQ(summary["expires_at"], second["expires_at"]);
    EXPECT_EQ(summary["revoked"], false);
    EXPECT_EQ(summary["uploads_count"], 2);
    EXPECT_EQ(summary["pending_signatures"], 1);
    EXPECT_EQ(summary["created_at"], "2026-03-02T09:00:00+00:00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_events"), events);

    cs::fix_now(at(3));
    const json live = link(id);
    exec("UPDATE matters SET deleted_at = '2026-03-03T10:00:00+00:00' WHERE id = '" + id + "'");
    EXPECT_EQ(fail("portal_get_status", {{"plainToken", live["plain_token"]}}), "Not found: Matter not found: " + id);
    EXPECT_TRUE(upload(live["plain_token"]).ok);
}

// What the client reads: the answer's keys and nothing more; each stage's
// own status, whatever stands before it; a matter of stages not begun asks
// for them, not for photo ID; and photo ID, asked for once nothing else is,
// is asked for still after one is sent (what the firm needs is read from
// the matter's readiness, not from the uploads).
TEST_F(Portal, TheStagesShowTheirOwnStatusAndPhotoIdIsAskedOnlyWhenNothingElseIs) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Byrne & Walsh Solicitors')");
    const std::string id = matter();
    const std::string token = link(id)["plain_token"];
    auto status = [&] { return ok("portal_get_status", {{"plainToken", token}}); };
    auto photo_id_asked = [&] {
        const json s = status();
        for (const auto& o : s["outstanding"])
            if (o["label"] == "Photo ID (passport or driving licence)") return true;
        return false;
    };
    auto stage = [&](const std::string& key, const std::string& light) {
        ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", key}, {"status", light}}}});
    };
    auto lights = [&] {
        std::string out;
        const json now = status();
        for (const auto& s : now["stages"])
            out += (out.empty() ? "" : ",") + s["label"].get<std::string>() + ":" + s["status"].get<std::string>();
        return out;
    };
    const tb::Answer raw = call("portal_get_status", {{"plainToken", token}});
    ASSERT_TRUE(raw.ok) << raw.json;
    std::vector<std::string> keys;
    const auto answer = nlohmann::ordered_json::parse(raw.json);
    for (const auto& item : answer.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"valid", "matter", "stages", "outstanding", "uploads_count",
                                              "esign_documents", "expires_at"}));

    for (const char* later : {"completion", "registration", "post_completion"}) stage(later, "amber");
    stage("undertakings", "red");
    stage("contract", "amber");
    stage("funds_in", "green");
    EXPECT_EQ(lights(),
              "Closed:pending,Completion:amber,Contract:amber,Funds in:green,Instructed:green,Lender pack:pending,"
              "Post-completion:amber,Registration:amber,Requisitions:pending,Searches:pending,Undertakings:red");
    EXPECT_FALSE(photo_id_asked());

    auto upload = [&](const std::string& type) {
        ok("portal_upload", {{"input",
                              {{"plain_token", token},
                               {"upload_type", type},
                               {"filename", type + ".pdf"},
                               {"content_base64", tb::files::base64_encode(kPdf)}}}});
    };
    all_clear(id);
    EXPECT_TRUE(photo_id_asked());
    upload("proof_of_address");
    upload("id");
    EXPECT_TRUE(photo_id_asked());
    EXPECT_EQ(status()["uploads_count"], 2);
    // One stage held up, and nothing else: that stage alone, no photo ID.
    stage("undertakings", "red");
    EXPECT_EQ(status()["outstanding"],
              json::parse(R"j([{"label":"Undertakings \u2014 in progress","kind":"stage"}])j"));
}

unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// An upload's file is decoded, written and flushed with the writer free:
// held once it is written, a save is answered. Its rows are stored only
// while the link still holds, so a link revoked meanwhile stores nothing and
// takes the file away again.
TEST_F(Portal, AnUploadIsWrittenWithTheWriterFreeAndStoredOnlyWhileItsLinkHolds) {
    const std::string id = matter();
    const std::filesystem::path folder = dir_.path() / "portal_uploads" / id;
    for (const bool revoked_meanwhile : {false, true}) {
        SCOPED_TRACE(revoked_meanwhile ? "revoked meanwhile" : "link holds");
        const json t = link(id);
        const auto before = count("SELECT COUNT(*) FROM client_portal_uploads");
        tbtest::HeldPoint held(cs::kUploadWrittenHold);
        auto pending = std::async(std::launch::async, [&] {
            return call("portal_upload", {{"input",
                                           {{"plain_token", t["plain_token"]},
                                            {"upload_type", "id"},
                                            {"filename", "passport.pdf"},
                                            {"content_base64", tb::files::base64_encode(kPdf)}}}});
        });
        ASSERT_TRUE(held.wait_reached());
        if (revoked_meanwhile) ok("portal_revoke_token", {{"tokenId", t["token_id"]}});
        else EXPECT_EQ(ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Saved meanwhile"}}}})["internal_notes"],
                       "Saved meanwhile");
        held.release();
        const tb::Answer answer = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        if (revoked_meanwhile) {
            EXPECT_EQ(answer.error_text(), "Validation error: Portal link has been revoked");
            EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), before);
            std::size_t files = 0;
            for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
            EXPECT_EQ(files, static_cast<std::size_t>(before));
        } else {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            EXPECT_TRUE(std::filesystem::exists(json::parse(answer.json).get<std::string>()));
            EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), before + 1);
        }
    }
}

// A link that no longer opens the portal takes no upload: the client is
// told why in the link's own words, and no file, row, document or event is
// written.
TEST_F(Portal, AnUploadThroughALinkNoLongerLiveWritesNothing) {
    const std::string id = matter();
    struct Case {
        const char* what;
        std::string error;
    };
    const Case cases[] = {
        {"revoked", "Validation error: Portal link has been revoked"},
        {"expired", "Validation error: Portal link has expired"},
        {"in capitals", "Validation error: Invalid or expired portal link"},
    };
    const std::filesystem::path folder = dir_.path() / "portal_uploads" / id;
    for (const auto& k : cases) {
        cs::fix_now(at(1));
        const json t = link(id);
        std::string token = t["plain_token"];
        const std::string what = k.what;
        if (what == "revoked") ok("portal_revoke_token", {{"tokenId", t["token_id"]}});
        if (what == "expired") cs::fix_now(at(15, 9, 0, 1));
        if (what == "in capitals")
            for (auto& ch : token) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const auto events = count("SELECT COUNT(*) FROM client_portal_events");
        EXPECT_EQ(fail("portal_upload", {{"input",
                                          {{"plain_token", token},
                                           {"upload_type", "id"},
                                           {"filename", "passport.pdf"},
                                           {"content_base64", tb::files::base64_encode(kPdf)}}}}),
                  k.error)
            << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), 0) << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'client_upload'"), 0) << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_events"), events) << what;
        EXPECT_EQ(files_in(folder), 0u) << what;
    }
}

TEST_F(Portal, UploadsAreBoundedNamedPlainlyAndFiledAmongTheMattersDocuments) {
    const std::string kPng = page_picture("png"), kJpeg = page_picture("jpeg");
    ASSERT_FALSE(kPng.empty() || kJpeg.empty());
    const std::string id = matter();
    json t = link(id);
    const std::filesystem::path folder = dir_.path() / "portal_uploads" / id;
    auto upload = [&](const std::string& type, const std::string& name, const std::string& bytes) {
        return call("portal_upload", {{"input",
                                       {{"plain_token", t["plain_token"]},
                                        {"upload_type", type},
                                        {"filename", name},
                                        {"content_base64", "\n " + tb::files::base64_encode(bytes) + " \n"}}}});
    };
    // Under a umask that opens everything, the folders and the file are the user's alone.
    const mode_t before = ::umask(0);
    tb::Answer big = upload("id", "passport.pdf", kPdf + std::string(10'485'760 - kPdf.size(), 'x'));
    ::umask(before);
    ASSERT_TRUE(big.ok) << big.json;
    const std::string stored = json::parse(big.json);
    EXPECT_EQ(std::filesystem::file_size(stored), 10'485'760u);
    EXPECT_EQ(std::filesystem::path(stored).parent_path(), folder);
    EXPECT_EQ(mode_of(stored), 0600u);
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder.parent_path()), 0700u);
    EXPECT_EQ(text("SELECT mime_type FROM matter_files WHERE file_path = ?1", stored), "application/pdf");
    EXPECT_EQ(text("SELECT category || '|' || direction || '|' || source_tool || '|' || notes FROM matter_files WHERE "
                   "file_path = ?1",
                   stored),
              "client_upload|inbound|client-portal|portal_upload:id");

    tb::Answer too_big = upload("id", "passport.pdf", kPdf + std::string(10'485'761 - kPdf.size(), 'x'));
    EXPECT_EQ(json::parse(too_big.json), "Validation error: File exceeds 10MB limit");
    for (const char* type : {"ID", "Other"})
        EXPECT_EQ(upload(type, "a.png", kPng).json, json("Validation error: Invalid upload type").dump()) << type;
    EXPECT_EQ(json::parse(upload("other", "a.png", kPng).json).get<std::string>().find(folder.string()), 0u);

    // What is stored is known by its bytes, never by its name: a script or a
    // page named as a document, an empty file and a name that reads
    // backwards are refused and write nothing.
    const std::string kinds = "Validation error: Only PDF, JPEG and PNG files can be uploaded";
    struct Refused {
        std::string name;
        std::string bytes;
        std::string error;
    };
    const std::vector<Refused> refused = {
        {"passport.pdf", "#!/bin/sh\nrm -rf ~\n", kinds},
        {"bill.html", "<!doctype html><script>alert(1)</script>", kinds},
        {"letter.docx", std::string("PK\x03\x04", 4) + "word/", kinds},
        {"passport.pdf", " %PDF-1.4", kinds},
        {"passport.pdf", "", "Validation error: The file is empty"},
        {"passport\xE2\x80\xAE" "fdp.sh", kPdf,
         "Validation error: File name contains a character that changes the direction of text"},
        {"scan\xE2\x81\xA6.pdf", kPdf,
         "Validation error: File name contains a character that changes the direction of text"},
    };
    for (const auto& r : refused) EXPECT_EQ(json::parse(upload("id", r.name, r.bytes).json), r.error) << r.name;
    // Base64 that is not the file's alone (a data address's prefix, or short
    // of its padding) is refused in the decoder's words.
    for (const auto& [sent, error] : std::vector<std::pair<std::string, std::string>>{
             {"data:application/pdf;base64," + tb::files::base64_encode(kPdf), "Invalid symbol 58, offset 4."},
             {"JVBERi0", "Invalid padding"}})
        EXPECT_EQ(fail("portal_upload", {{"input",
                                          {{"plain_token", t["plain_token"]},
                                           {"upload_type", "id"},
                                           {"filename", "passport.pdf"},
                                           {"content_base64", sent}}}}),
                  "Validation error: Invalid file data: " + error);
    EXPECT_EQ(files_in(folder), 2u);

    // A real PDF, JPEG and PNG are kept under a plain name of their kind.
    struct Named {
        std::string sent;
        std::string bytes;
        std::string kept;
        std::string mime;
    };
    const std::vector<Named> named = {
        {"Scan.PNG", kPng, "Scan.PNG", "image/png"},
        // The same name again: a file, an upload and a document of its own.
        {"Scan.PNG", kPng, "Scan.PNG", "image/png"},
        {"photo.jpeg", kJpeg, "photo.jpeg", "image/jpeg"},
        {"photo.html", kJpeg, "photo.jpg", "image/jpeg"},
        {"run.desktop", kPng, "run.png", "image/png"},
        {"install.sh", kPdf, "install.pdf", "application/pdf"},
        {".hidden.pdf", kPdf, "hidden.pdf", "application/pdf"},
        {"...", kPdf, "document.pdf", "application/pdf"},
        {"", kPng, "document.png", "image/png"},
        {"Mr. Byrne passport", kPdf, "Mr. Byrne passport.pdf", "application/pdf"},
        {"a:b\\c.pdf", kPdf, "a_b_c.pdf", "application/pdf"},
        {"line\nbreak.png", kPng, "line_break.png", "image/png"},
        {"../../../etc/passwd", kPdf, "_.._.._etc_passwd.pdf", "application/pdf"},
        // A long name is cut to 120 characters with its ending kept.
        {std::string(196, 'n') + ".png", kPng, std::string(116, 'n') + ".png", "image/png"},
        {std::string(60, 'e') + "\xC3\xA9" + std::string(100, 'e'), kPdf,
         std::string(60, 'e') + "\xC3\xA9" + std::string(55, 'e') + ".pdf", "application/pdf"},
    };
    for (const auto& n : named) {
        tb::Answer a = upload("proof_of_address", n.sent, n.bytes);
        ASSERT_TRUE(a.ok) << n.sent << ": " << a.json;
        const std::string path = json::parse(a.json);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), folder) << n.sent;
        EXPECT_EQ(std::filesystem::path(path).filename().string().substr(37), n.kept) << n.sent;
        EXPECT_EQ(text("SELECT filename FROM client_portal_uploads WHERE stored_path = ?1", path), n.kept);
        EXPECT_EQ(text("SELECT file_name || '|' || mime_type || '|' || file_size FROM matter_files WHERE file_path = ?1",
                       path),
                  n.kept + "|" + n.mime + "|" + std::to_string(n.bytes.size()));
        EXPECT_EQ(mode_of(path), 0600u) << n.sent;
    }

    const std::size_t stored_count = 2 + named.size();
    EXPECT_EQ(files_in(folder), stored_count);
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), static_cast<std::int64_t>(stored_count));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND category = 'client_upload'"),
              static_cast<std::int64_t>(stored_count));
    EXPECT_EQ(ok("portal_get_status", {{"plainToken", t["plain_token"]}})["uploads_count"],
              static_cast<std::int64_t>(stored_count));

    // A failure after the file is written leaves neither row nor file.
    break_inserts("client_portal_events");
    EXPECT_NE(upload("other", "late.png", kPng).json.find("refused by test"), std::string::npos);
    EXPECT_EQ(files_in(folder), stored_count);
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), static_cast<std::int64_t>(stored_count));
}

// A file is taken for what the whole of it reads as, not for its first
// bytes: a page of script or HTML behind a PDF's or a PNG's first line, a
// JPEG's first three bytes alone, or a real picture cut short is refused and
// writes nothing; the real PDF, PNG and JPEG are stored.
TEST_F(Portal, AnUploadIsStoredOnlyWhenItsWholeContentReadsAsItsKind) {
    const std::string png = page_picture("png"), jpeg = page_picture("jpeg");
    ASSERT_FALSE(png.empty() || jpeg.empty());
    const std::string id = matter();
    const json t = link(id);
    const std::filesystem::path folder = dir_.path() / "portal_uploads" / id;
    auto upload = [&](const std::string& name, const std::string& bytes) {
        return call("portal_upload", {{"input",
                                       {{"plain_token", t["plain_token"]},
                                        {"upload_type", "id"},
                                        {"filename", name},
                                        {"content_base64", tb::files::base64_encode(bytes)}}}});
    };
    const std::string refused = "Validation error: Only PDF, JPEG and PNG files can be uploaded";
    const std::string script = "<script>fetch('/invoke/list_matters')</script>";
    struct Crafted {
        std::string name, bytes;
    };
    for (const auto& c : std::vector<Crafted>{
             {"passport.pdf", "%PDF-1.4\n" + script},
             {"passport.pdf", "%PDF-1.7\n<!doctype html><html><body><h1>Passport</h1>" + script + "</body></html>"},
             {"passport.png", std::string("\x89PNG\r\n\x1a\n", 8) + "<html>" + script + "</html>"},
             {"passport.jpg", std::string("\xFF\xD8\xFF", 3)},
             {"passport.png", png.substr(0, png.size() / 2)},
             {"passport.jpg", jpeg.substr(0, jpeg.size() / 2)},
             {"passport.pdf", kPdf.substr(0, kPdf.find("2 0 obj"))},
         }) {
        const tb::Answer a = upload(c.name, c.bytes);
        EXPECT_FALSE(a.ok) << c.bytes.substr(0, 24);
        EXPECT_EQ(a.error_text(), refused) << c.bytes.substr(0, 24);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'client_upload'"), 0);
    EXPECT_EQ(files_in(folder), 0u);

    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"passport.pdf", kPdf}, {"passport.png", png}, {"passport.jpg", jpeg}}) {
        const tb::Answer a = upload(name, bytes);
        ASSERT_TRUE(a.ok) << name << ": " << a.json;
        std::ifstream kept(json::parse(a.json).get<std::string>(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes) << name;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_uploads"), 3);
}

}  // namespace
}  // namespace tbtest
