// The client pack through the dispatcher: its entries and their words, the
// documents it takes (only those kept in the matter's files folder), its
// name, and the record of the last build.
#include "client_services/client_services_fixture.hpp"
#include "support/pdf_text.hpp"
#include <future>

#include "services/client_services/client_pack.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/docx_files.hpp"
#include "support/pictures.hpp"

namespace tbtest {
namespace {

using ClientPack = ClientServicesFixture;

std::map<std::string, std::string> entries_of(const std::string& zip_path) {
    std::map<std::string, std::string> out;
    std::ifstream in(zip_path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto entries = tb::docgen::read_zip(bytes);
    EXPECT_TRUE(entries.ok());
    if (entries.ok())
        for (const auto& e : entries.value()) out[e.name] = e.data;
    return out;
}

// The entries' names in the order the archive holds them.
std::vector<std::string> entry_names(const std::string& zip_path) {
    std::vector<std::string> out;
    std::ifstream in(zip_path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto entries = tb::docgen::read_zip(bytes);
    EXPECT_TRUE(entries.ok());
    if (entries.ok())
        for (const auto& e : entries.value()) out.push_back(e.name);
    return out;
}

TEST_F(ClientPack, APackWithoutTheCoverTemplateSaysSoAndNumbersItsDocuments) {
    const std::string id = matter({{"reference", "2025/7"}});
    all_clear(id);
    document(id, "scan/1.pdf", "%PDF scan", "scan_1.pdf", "2026-03-01T08:00:00+00:00");
    document(id, "Lease.pdf", "%PDF lease", "Lease.pdf", "2026-02-01T08:00:00+00:00");
    // A document row that points outside the matter's files folder is never packed.
    const auto outside = dir_.path() / "outside.txt";
    std::ofstream(outside) << "not the matter's";
    exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at) VALUES ('doc-out', ?1, "
         "'outside.txt', ?2, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')",
         id, outside.string());

    json r = ok("client_pack_build", {{"input", {{"matter_id", id}}}});
    EXPECT_EQ(std::filesystem::path(r["zip_path"].get<std::string>()).filename(), "client_pack_2025_7.zip");
    EXPECT_EQ(r["built_at"], "2026-03-01T09:00:00+00:00");
    // The row that points elsewhere is named, with why it is not in the pack.
    EXPECT_EQ(r["items_included"], json::parse(R"(["Outstanding items list","Document: scan/1.pdf","Document: Lease.pdf",
        "Document not included (its file is not kept with the matter): outside.txt"])"));
    auto e = entries_of(r["zip_path"]);
    // The note in the cover letter's place, the list, the documents, and the README last.
    EXPECT_EQ(entry_names(r["zip_path"]),
              (std::vector<std::string>{"01_cover_letter_MISSING.txt", "02_outstanding_items.txt",
                                        "documents/00_scan_1.pdf", "documents/01_Lease.pdf", "README.txt"}));
    EXPECT_EQ(e["01_cover_letter_MISSING.txt"],
              "Cover letter not included: Not found: Template client_progress_update/letters-notices not found");
    EXPECT_EQ(e["documents/00_scan_1.pdf"], "%PDF scan");
    EXPECT_EQ(e["02_outstanding_items.txt"],
              "OUTSTANDING ITEMS \xE2\x80\x94 CLIENT PACK\nMatter: 2025/7 \xC2\xB7 Client: Aoife Brennan\n\n"
              "\xE2\x80\xA2 No outstanding items flagged \xE2\x80\x94 solicitor to confirm.\n\n"
              "Generated 2026-03-01 09:00 UTC \xE2\x80\x94 Tollbrae");
    EXPECT_EQ(e["README.txt"],
              "CLIENT PACK\nMatter: 2025/7\nClient: Aoife Brennan\nBuilt: 2026-03-01 09:00 UTC\n\nContents:\n"
              "  - Outstanding items list\n  - Document: scan/1.pdf\n  - Document: Lease.pdf\n"
              "  - Document not included (its file is not kept with the matter): outside.txt\n");

    json meta = ok("client_pack_get_meta", {{"matterId", id}});
    EXPECT_EQ(meta["last_zip_path"], r["zip_path"]);
    EXPECT_EQ(meta["items_included"], r["items_included"]);
    EXPECT_EQ(ok("client_pack_get_meta", {{"matterId", matter()}}), nullptr);
}

// A stored record of the last build that no longer reads is an error, never
// taken for a matter that was never packed.
TEST_F(ClientPack, ARecordOfTheLastBuildThatDoesNotReadIsAnErrorNotNoPack) {
    struct Stored {
        const char* what;
        const char* data_json;
    };
    for (const Stored& s : {
             Stored{"a key missing", R"({"last_zip_path":"/x.zip","built_at":"2026-03-01T09:00:00+00:00"})"},
             Stored{"a wrong type", R"({"last_zip_path":"/x.zip","built_at":7,"items_included":[]})"},
             Stored{"labels not all text", R"({"last_zip_path":"/x.zip","built_at":"b","items_included":[1]})"},
             Stored{"not an object", "[]"},
             Stored{"not JSON", "not json {"},
         }) {
        const std::string id = matter();
        ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "client-pack"}, {"data_json", s.data_json}}}});
        EXPECT_EQ(fail("client_pack_get_meta", {{"matterId", id}}).rfind("A saved record could not be read: ", 0), 0u)
            << s.what;
    }
    const std::string id = matter();
    ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "client-pack"},
                                       {"data_json", R"({"last_zip_path":"/x.zip","built_at":"b","items_included":[]})"}}}});
    EXPECT_EQ(ok("client_pack_get_meta", {{"matterId", id}})["last_zip_path"], "/x.zip");
}

// Only a stage "red" or "pending" exactly, an unmet funds check, an open
// checklist item and the two profile warnings exactly as stored are listed.
TEST_F(ClientPack, TheOutstandingItemsListTakesOnlyWhatIsExactlyOutstanding) {
    tb::matter::Matter m;
    m.title = "Sale of 4 Elm Road";
    m.client_name = "Aoife Brennan";
    struct Case {
        std::vector<std::string> statuses;
        bool funds_met, cot_done;
        std::optional<std::string> conflict, aml;
        std::vector<std::string> bullets;
    };
    const std::vector<Case> cases = {
        {{"green", "amber", "Red", "PENDING"}, true, true, "Flagged", "HIGH",
         {"No outstanding items flagged \xE2\x80\x94 solicitor to confirm."}},
        {{"red", "amber", "pending"}, false, false, "flagged", "high",
         {"Stage 0 \xE2\x80\x94 red", "Stage 2 \xE2\x80\x94 pending", "Funds: Deposit received",
          "CoT: Title investigated", "Conflict check \xE2\x80\x94 flagged (solicitor review)",
          "AML \xE2\x80\x94 enhanced due diligence may be required"}},
        {{}, true, false, std::nullopt, "medium", {"CoT: Title investigated"}},
    };
    for (const auto& k : cases) {
        tb::completion::CompletionDashboard d;
        for (std::size_t i = 0; i < k.statuses.size(); ++i)
            d.stages.push_back({"s" + std::to_string(i), "Stage " + std::to_string(i), k.statuses[i]});
        d.funds_checks.push_back({"deposit", "Deposit received", k.funds_met});
        d.cot_items.push_back({"title", "Title investigated", k.cot_done});
        m.case_profile.conflict_check_status = k.conflict;
        m.case_profile.aml_risk_level = k.aml;
        std::string expected = "OUTSTANDING ITEMS \xE2\x80\x94 CLIENT PACK\nMatter: Sale of 4 Elm Road \xC2\xB7 Client: "
                               "Aoife Brennan\n\n";
        for (const auto& b : k.bullets) expected += "\xE2\x80\xA2 " + b + "\n";
        expected += "\nGenerated 2026-03-01 09:00 UTC \xE2\x80\x94 Tollbrae";
        EXPECT_EQ(tb::client_services::outstanding_items_text(m, d), expected);
    }
    // A reference cleared to nothing is none: the matter goes by its title.
    m.reference = "";
    EXPECT_EQ(tb::client_services::outstanding_items_text(m, {}).rfind(
                  "OUTSTANDING ITEMS \xE2\x80\x94 CLIENT PACK\nMatter: Sale of 4 Elm Road \xC2\xB7 Client: Aoife Brennan\n", 0),
              0u);
}

// With no documents chosen the pack takes the five filed last, a superseded
// version among them (every stored version counts), newest first; a removed
// document is never one of them.
TEST_F(ClientPack, WithoutAChoiceThePackTakesTheFiveFiledLastEveryVersionCounting) {
    const std::string id = matter();
    exec("DELETE FROM matter_files WHERE matter_id = ?1", id);
    for (int day = 1; day <= 7; ++day) {
        const std::string name = "D" + std::to_string(day) + ".pdf";
        document(id, name, "%PDF " + name, name, "2026-02-0" + std::to_string(day) + "T08:00:00+00:00");
    }
    exec("UPDATE matter_files SET is_current = 0 WHERE id = 'doc-D6.pdf'");
    exec("UPDATE matter_files SET deleted_at = '2026-02-08T00:00:00+00:00' WHERE id = 'doc-D7.pdf'");
    json r = ok("client_pack_build", {{"input", {{"matter_id", id}}}});
    std::vector<std::string> documents;
    for (const auto& [name, _] : entries_of(r["zip_path"]))
        if (name.rfind("documents/", 0) == 0) documents.push_back(name);
    EXPECT_EQ(documents, (std::vector<std::string>{"documents/00_D6.pdf", "documents/01_D5.pdf", "documents/02_D4.pdf",
                                                   "documents/03_D3.pdf", "documents/04_D2.pdf"}));
}

TEST_F(ClientPack, WhatIsOutstandingIsListedAndChosenDocumentsKeepTheirPlaces) {
    const std::string id = matter();
    profile(id, {{"conflict_check_status", "flagged"}, {"aml_risk_level", "high"}});
    const std::string a = document(id, "A.pdf", "a", "A.pdf");
    const std::string b = document(id, "B.pdf", "b", "B.pdf");
    document(id, "Engagement_notice.pdf", "%PDF engagement", "Engagement_notice.pdf");
    json r = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array({a, "missing", b})}}}});
    auto e = entries_of(r["zip_path"]);
    EXPECT_EQ(e["documents/00_A.pdf"], "a");
    EXPECT_EQ(e["documents/02_B.pdf"], "b");
    EXPECT_EQ(e.count("documents/01_B.pdf"), 0u);
    EXPECT_EQ(e["03_engagement_letter.pdf"], "%PDF engagement");
    const std::string items = e["02_outstanding_items.txt"];
    EXPECT_NE(items.find("\xE2\x80\xA2 Funds: "), std::string::npos);
    EXPECT_NE(items.find("\xE2\x80\xA2 CoT: Title investigation complete"), std::string::npos);
    EXPECT_NE(items.find(" \xE2\x80\x94 pending"), std::string::npos);
    EXPECT_NE(items.find("\xE2\x80\xA2 Conflict check \xE2\x80\x94 flagged (solicitor review)"), std::string::npos);
    EXPECT_NE(items.find("\xE2\x80\xA2 AML \xE2\x80\x94 enhanced due diligence may be required"), std::string::npos);
    EXPECT_EQ(items.find("No outstanding items flagged"), std::string::npos);
    r = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}});
    for (const auto& [name, _] : entries_of(r["zip_path"])) EXPECT_NE(name.rfind("documents/", 0), 0u) << name;
    EXPECT_EQ(fail("client_pack_build", {{"input", {{"matter_id", "nope"}}}}), "Not found: Matter not found: nope");
}

// A chosen id that names another matter's document, or one of this matter's
// that was removed, is skipped in silence and keeps its place number: another
// client's file is neither sent nor named in this client's pack.
TEST_F(ClientPack, AChosenDocumentOfAnotherMatterOrOneRemovedIsSkippedInItsPlace) {
    const std::string id = matter({{"reference", "2025/7"}});
    const std::string other = matter({{"reference", "2025/8"}, {"client_name", "Se\xC3\xA1n \xC3\x93 Briain"}});
    const std::string theirs = document(other, "Their_will.pdf", "theirs", "Their_will.pdf");
    const std::string removed = document(id, "Old.pdf", "old", "Old.pdf");
    exec("UPDATE matter_files SET deleted_at = '2026-03-01T08:30:00+00:00' WHERE id = ?1", removed);
    const std::string kept = document(id, "Contract.pdf", "contract", "Contract.pdf");
    const json r =
        ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array({theirs, removed, kept})}}}});
    EXPECT_EQ(r["items_included"], json::parse(R"(["Outstanding items list","Document: Contract.pdf"])"));
    std::vector<std::string> documents;
    for (const auto& name : entry_names(r["zip_path"]))
        if (name.rfind("documents/", 0) == 0) documents.push_back(name);
    EXPECT_EQ(documents, std::vector<std::string>{"documents/02_Contract.pdf"});
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// The firm's own cover letter and payment instruction, kept in the firm
// template library under their keys, are used instead of the built-in ones.
TEST_F(ClientPack, TheFirmsOwnLettersAreUsedWhenItKeepsThem) {
    // The program's own PDF writer, for speed.
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    const std::string id = matter({{"reference", "2025/7"}});
    for (const char* key : {"client_progress_update", "payment_instruction"}) firm_letter(key);
    json r = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}});
    EXPECT_EQ(r["items_included"][0], "Cover letter (client progress update)");
    auto e = entries_of(r["zip_path"]);
    EXPECT_EQ(e.count("01_cover_letter_MISSING.txt"), 0u);
    EXPECT_EQ(e["01_cover_letter.pdf"].rfind("%PDF", 0), 0u);

    json p = ok("payment_request_create", {{"input", {{"matter_id", id}, {"purpose", "custom"}, {"amount_cents", 5000}}}});
    const std::string letter = read_file(p["pdf_path"].get<std::string>());
    EXPECT_EQ(letter.rfind("%PDF", 0), 0u);
    const std::string filed = *text("SELECT file_path FROM matter_files WHERE source_export_id = ?1",
                                    "payment_request:" + p["request"]["id"].get<std::string>());
    EXPECT_EQ(letter, read_file(filed));
    EXPECT_NE(pdf_text(letter).find("payment_instruction"), std::string::npos);
}

// The cover letter never ends the build: one that cannot be filed among
// the matter's documents is still the pack's first entry, and the pack and
// its record are kept.
TEST_F(ClientPack, ACoverLetterThatCannotBeFiledStillOpensThePack) {
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    const std::string id = matter({{"reference", "2025/7"}});
    firm_letter("client_progress_update");
    const std::string documents = "SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'";
    const auto before = count(documents);
    break_inserts("matter_files");
    const json r = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}});
    EXPECT_EQ(r["items_included"], json::parse(R"j(["Cover letter (client progress update)","Outstanding items list"])j"));
    EXPECT_EQ(entries_of(r["zip_path"])["01_cover_letter.pdf"].rfind("%PDF", 0), 0u);
    EXPECT_EQ(count(documents), before);
    EXPECT_EQ(ok("client_pack_get_meta", {{"matterId", id}})["last_zip_path"], r["zip_path"]);
}

// The cover letter and the archive are made with the writer free: a save
// sent while the build is held there is answered, and the pack is stored
// once let go.
TEST_F(ClientPack, ThePackIsMadeWithTheWriterFree) {
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    const std::string id = matter({{"reference", "2025/7"}});
    firm_letter("client_progress_update");
    const tb::Answer made = call_saving_while_held(
        tb::kExportMadeHold, "client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}}, id);
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    EXPECT_EQ(r["items_included"], json::parse(R"j(["Cover letter (client progress update)","Outstanding items list"])j"));
    EXPECT_EQ(entries_of(r["zip_path"])["01_cover_letter.pdf"].rfind("%PDF", 0), 0u);
    EXPECT_EQ(ok("client_pack_get_meta", {{"matterId", id}})["last_zip_path"], r["zip_path"]);
    EXPECT_EQ(files_starting(dir_.path(), ".tb-"), 0u);
}

// A pack whose matter gained a document while it was being built is built
// again: the pack stored holds the new document, replaces the one built
// before, and leaves no working file behind.
TEST_F(ClientPack, APackWhoseDocumentsChangedMeanwhileIsBuiltAgain) {
    const std::string id = matter({{"reference", "2025/7"}});
    document(id, "A.pdf", "a", "A.pdf");
    const json first = ok("client_pack_build", {{"input", {{"matter_id", id}}}});
    tbtest::HeldPoint held(tb::kExportMadeHold);
    auto pending = std::async(std::launch::async, [&] { return call("client_pack_build", {{"input", {{"matter_id", id}}}}); });
    ASSERT_TRUE(held.wait_reached());
    document(id, "B.pdf", "b", "B.pdf", "2026-03-01T08:30:00+00:00");
    held.release();
    const tb::Answer answer = pending.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n");
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const json r = json::parse(answer.json);
    EXPECT_EQ(r["zip_path"], first["zip_path"]);
    EXPECT_EQ(r["items_included"], json::parse(R"(["Outstanding items list","Document: B.pdf","Document: A.pdf"])"));
    auto e = entries_of(r["zip_path"]);
    EXPECT_EQ(e["documents/00_B.pdf"], "b");
    EXPECT_EQ(e["documents/01_A.pdf"], "a");
    EXPECT_EQ(files_in(std::filesystem::path(r["zip_path"].get<std::string>()).parent_path()), 1u);
    EXPECT_EQ(files_starting(dir_.path(), ".tb-"), 0u);
}

// A build whose record cannot be stored is a failure, never a pack
// answered as built: the record of the build before it stands.
TEST_F(ClientPack, ABuildWhoseRecordCannotBeStoredFailsAndTheLastRecordStands) {
    const std::string id = matter({{"reference", "2025/7"}});
    const json first = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}});
    document(id, "A.pdf", "a", "A.pdf");
    exec("CREATE TRIGGER fail_pack_record BEFORE UPDATE ON matter_tool_data BEGIN SELECT RAISE(ABORT, 'refused by "
         "test'); END;");
    EXPECT_NE(fail("client_pack_build", {{"input", {{"matter_id", id}}}}).find("refused by test"), std::string::npos);
    const json meta = ok("client_pack_get_meta", {{"matterId", id}});
    EXPECT_EQ(meta["items_included"], first["items_included"]);
    EXPECT_EQ(meta["last_zip_path"], first["zip_path"]);
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// The engagement letter is asked for once: signed through the portal, a
// second link asks neither for it again nor for its signed copy, and the
// status page lists it once, signed. The signed copy is named by the
// letter's label and the day it was signed. The client pack then carries
// the letter itself (the matter's engagement notice, not the signed copy)
// and every document it takes, the client's upload and the signed copy
// among them, each in documents/ or named in words.
TEST_F(ClientPack, ASignedEngagementLetterIsAskedForOnceAndThePackCarriesItWithEveryDocument) {
    const OfficeSuiteAs no_office_suite(kNoOfficeSuite);
    engagement_notice_.restore();
    const std::string id = matter({{"reference", "2025/9"}});
    const std::string notice = *text("SELECT file_path FROM matter_files WHERE matter_id = ?1 AND source_export_id = "
                                     "'firm_template:ENGAGEMENT:pdf' ORDER BY created_at DESC, rowid DESC LIMIT 1",
                                     id);
    const json first = link(id);
    const json waiting = ok("portal_get_status", {{"plainToken", first["plain_token"]}})["esign_documents"];
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]["document_label"], "Engagement letter");
    ok("portal_upload", {{"input",
                          {{"plain_token", first["plain_token"]},
                           {"upload_type", "id"},
                           {"filename", "passport.pdf"},
                           {"content_base64", tb::files::base64_encode(page_pdf())}}}});
    tb::client_services::fix_now(at(2, 14, 5));
    const json signed_copy = ok("esign_apply_signature", {{"input",
                                                           {{"plain_token", first["plain_token"]},
                                                            {"pending_id", waiting[0]["id"]},
                                                            {"signer_name", "Aoife Brennan"},
                                                            {"signature_png_base64", kPngBase64},
                                                            {"signature_method", "drawn"}}}});
    const std::filesystem::path signed_path = signed_copy["signed_file_path"].get<std::string>();
    EXPECT_EQ(signed_path.filename(), "signed_Engagement_letter_20260302.pdf");
    EXPECT_EQ(signed_path.parent_path(), dir_.path() / "portal_signed" / id);

    const json second = link(id);
    const json listed = ok("portal_get_status", {{"plainToken", second["plain_token"]}})["esign_documents"];
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["id"], waiting[0]["id"]);
    EXPECT_EQ(listed[0]["signed"], true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_esign_pending WHERE signed_at IS NULL AND (source_file_path "
                    "LIKE '%portal_signed%' OR source_file_path IN (SELECT signed_file_path FROM "
                    "client_portal_esign_pending WHERE signed_file_path IS NOT NULL))"),
              0);
    EXPECT_EQ(ok("portal_get_matter_summary", {{"matterId", id}})["pending_signatures"], 0);

    const json r = ok("client_pack_build", {{"input", {{"matter_id", id}}}});
    auto e = entries_of(r["zip_path"]);
    ASSERT_EQ(e.count("03_engagement_letter.pdf"), 1u);
    EXPECT_EQ(e["03_engagement_letter.pdf"], read_file(notice));
    EXPECT_NE(e["03_engagement_letter.pdf"], read_file(signed_path));
    const std::vector<std::string> items = r["items_included"];
    EXPECT_EQ(std::count(items.begin(), items.end(), "Engagement letter"), 1);
    // The five newest documents the pack takes, each packed under its
    // position or named in words; the client's upload and the signed copy
    // are packed.
    const std::string chosen = *text("SELECT group_concat(file_name, char(10)) FROM (SELECT file_name FROM matter_files "
                                     "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC, rowid DESC "
                                     "LIMIT 5)",
                                     id);
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= chosen.size();) {
        const std::size_t end = std::min(chosen.find('\n', start), chosen.size());
        names.push_back(chosen.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_GE(names.size(), 4u) << chosen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const bool packed = e.count("documents/0" + std::to_string(i) + "_" + names[i]) == 1 &&
                            std::count(items.begin(), items.end(), "Document: " + names[i]) == 1;
        const bool named = std::any_of(items.begin(), items.end(), [&](const std::string& item) {
            return item.rfind("Document not included (", 0) == 0 && item.ends_with("): " + names[i]);
        });
        EXPECT_TRUE(packed || named) << r["items_included"].dump();
    }
    for (const std::string& must : {std::string("passport.pdf"), signed_path.filename().string()}) {
        const auto at = std::find(names.begin(), names.end(), must);
        ASSERT_NE(at, names.end()) << must << "\n" << chosen;
        EXPECT_EQ(e.count("documents/0" + std::to_string(at - names.begin()) + "_" + must), 1u) << must;
    }
    EXPECT_NE(e["README.txt"].find("  - Engagement letter\n"), std::string::npos) << e["README.txt"];
}

}  // namespace
}  // namespace tbtest
