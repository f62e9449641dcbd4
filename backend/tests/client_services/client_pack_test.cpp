// The client pack through the dispatcher: its entries and their words, the
// documents it takes (only those kept in the matter's files folder), its
// name, and the record of the last build.
#include "client_services/client_services_fixture.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/docx_files.hpp"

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
    EXPECT_EQ(r["items_included"], json::parse(R"(["Outstanding items list","Document: scan/1.pdf","Document: Lease.pdf"])"));
    auto e = entries_of(r["zip_path"]);
    std::vector<std::string> names;
    for (const auto& [n, _] : e) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"01_cover_letter_MISSING.txt", "02_outstanding_items.txt", "README.txt",
                                               "documents/00_scan_1.pdf", "documents/01_Lease.pdf"}));
    EXPECT_EQ(e["01_cover_letter_MISSING.txt"],
              "Cover letter not included: Not found: Template letters-notices/client_progress_update not found");
    EXPECT_EQ(e["documents/00_scan_1.pdf"], "%PDF scan");
    EXPECT_EQ(e["02_outstanding_items.txt"],
              "OUTSTANDING ITEMS \xE2\x80\x94 CLIENT PACK\nMatter: 2025/7 \xC2\xB7 Client: Aoife Brennan\n\n"
              "\xE2\x80\xA2 No outstanding items flagged \xE2\x80\x94 solicitor to confirm.\n\n"
              "Generated 2026-03-01 09:00 UTC \xE2\x80\x94 Tollbrae");
    EXPECT_EQ(e["README.txt"],
              "CLIENT PACK\nMatter: 2025/7\nClient: Aoife Brennan\nBuilt: 2026-03-01 09:00 UTC\n\nContents:\n"
              "  - Outstanding items list\n  - Document: scan/1.pdf\n  - Document: Lease.pdf\n");

    json meta = ok("client_pack_get_meta", {{"matterId", id}});
    EXPECT_EQ(meta["last_zip_path"], r["zip_path"]);
    EXPECT_EQ(meta["items_included"], r["items_included"]);
    EXPECT_EQ(ok("client_pack_get_meta", {{"matterId", matter()}}), nullptr);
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

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// The firm's own cover letter and payment instruction, kept in the firm
// template library under their keys, are used instead of the built-in ones.
TEST_F(ClientPack, TheFirmsOwnLettersAreUsedWhenItKeepsThem) {
    // The program's own PDF writer, for speed; the office suite setting comes back after.
    struct NoOfficeSuite {
        std::optional<std::string> old;
        NoOfficeSuite() {
            if (const char* v = std::getenv("TOLLBRAE_SOFFICE")) old = v;
            ::setenv("TOLLBRAE_SOFFICE", "/nonexistent/soffice", 1);
        }
        ~NoOfficeSuite() {
            if (old) ::setenv("TOLLBRAE_SOFFICE", old->c_str(), 1);
            else ::unsetenv("TOLLBRAE_SOFFICE");
        }
    } no_office_suite;
    const std::string id = matter({{"reference", "2025/7"}});
    for (const char* key : {"client_progress_update", "payment_instruction"}) {
        json t = ok("ft_upload_template",
                    {{"fileName", std::string(key) + ".docx"},
                     {"contentBase64", tb::files::base64_encode(docx_of({"Dear {{client_name}},", key}))},
                     {"displayName", key}, {"toolScope", "letters-notices"}, {"ownerProfileId", nullptr},
                     {"approvedByProfileId", nullptr}, {"effectiveDate", nullptr}})["template"];
        exec("UPDATE firm_templates SET template_key = ?1 WHERE id = ?2", std::string(key), t["id"].get<std::string>());
    }
    json r = ok("client_pack_build", {{"input", {{"matter_id", id}, {"file_ids", json::array()}}}});
    EXPECT_EQ(r["items_included"][0], "Cover letter (client progress update)");
    auto e = entries_of(r["zip_path"]);
    EXPECT_EQ(e.count("01_cover_letter_MISSING.txt"), 0u);
    EXPECT_EQ(e["01_cover_letter.pdf"].rfind("%PDF", 0), 0u);

    json p = ok("payment_request_create", {{"input", {{"matter_id", id}, {"purpose", "custom"}, {"amount_cents", 5000}}}});
    const std::string letter = read_file(p["pdf_path"].get<std::string>());
    EXPECT_EQ(letter.rfind("%PDF", 0), 0u);
    const std::string firm_pdf = *text("SELECT file_path FROM matter_files WHERE matter_id = ?1 AND file_name LIKE "
                                       "'%payment_instruction%.pdf' ORDER BY created_at DESC LIMIT 1",
                                       id);
    EXPECT_EQ(letter, read_file(firm_pdf));
}

}  // namespace
}  // namespace tbtest
