// The separation tool's documents read back: the consent order and the
// mediation referral (PDF and Word, into the matter's folder, filed), a
// library template generated without ever overwriting another document's
// files, a once-off document under the slot, the package with its manifest
// last, the archive and the merge fields.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "docgen/docgen_test_util.hpp"
#include "family_law_separation/fls_fixture.hpp"
#include "modules/family_law_separation/engine/court_documents.hpp"
#include "records/settings/exports_folder.hpp"
#include "services/data_safety/clock.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "services/session.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/zip_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class FlsDocuments : public FlsFixture {
protected:
    json court(const std::string& type) { return ok("fls_export_court_document", {{"matterId", "m1"}, {"exportType", type}}); }
    std::string court_text(const std::string& type) {
        json r = court(type);
        const std::string path = r["path"];
        return docx_text(read_bytes(path));
    }
    json generate(const std::string& id) {
        return ok("fls_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr},
                                                      {"actor_profile_id", "profile-master"}}}});
    }
};

TEST_F(FlsDocuments, AnEmptyRecordsConsentOrderAndReferralCarryTheirStandInTexts) {
    json d = detail();
    d["testator"]["full_name"] = "Ellen Tierney";
    save(d);
    const std::string order = court_text("consent_order_docx");
    for (const char* line :
         {"Reference: [Reference]", "Ellen Tierney", "[Respondent]", "Joint custody arrangements as agreed between the parties.",
          "Periodic maintenance and spousal support as agreed between the parties.",
          "Property adjustment order \xE2\x80\x94 terms to be agreed and inserted.",
          "Prepared by Byrne & Co \xE2\x80\x94 educational draft only; review before filing."})
        EXPECT_TRUE(contains(order, line)) << line;
    // Judicial separation is under the 1989 and 1995 Acts; the 2019 Act is a divorce Act.
    EXPECT_TRUE(contains(order, "(Judicial Separation \xE2\x80\x94 Judicial Separation and Family Law Reform Act 1989 "
                                "and Family Law Act 1995)"));
    EXPECT_FALSE(contains(order, "2019"));
    // The order's last line is the educational note (the disclaimer follows it in the file).
    const auto note = order.find("Prepared by Byrne & Co");
    ASSERT_NE(note, std::string::npos);
    EXPECT_EQ(order.find("Prepared by", note + 1), std::string::npos);

    const std::string referral = court_text("mediation_referral_docx");
    EXPECT_TRUE(contains(referral, "Our ref: [Reference]"));
    EXPECT_TRUE(contains(referral, "Parties: Ellen Tierney and [Other party]"));
    EXPECT_TRUE(contains(referral, "Re: Mediation referral \xE2\x80\x94 Smith v Smith (2024)"));

    // A firm with no name and a record with no applicant: each line as
    // written, the empty name empty in its place.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', '') WHERE id = 'default'");
    d["testator"]["full_name"] = "";
    save(d);
    const std::string unnamed = court_text("consent_order_docx");
    EXPECT_TRUE(contains(unnamed, "\nPrepared by  \xE2\x80\x94 educational draft only; review before filing.")) << unnamed;
    // The Word file's text leaves out empty paragraphs: the empty applicant line goes from it.
    EXPECT_TRUE(contains(unnamed, "BETWEEN:\nApplicant\n")) << unnamed;
    EXPECT_FALSE(contains(unnamed, "[Applicant]")) << unnamed;
    EXPECT_TRUE(contains(court_text("mediation_referral_docx"), "Parties:  and [Other party]"));

    EXPECT_EQ(fail("fls_export_court_document", {{"matterId", "m1"}, {"exportType", "Consent_order_pdf"}}),
              "Validation error: Unknown export type: Consent_order_pdf");
    EXPECT_EQ(fail("fls_export_court_document", {{"matterId", "none"}, {"exportType", "consent_order_pdf"}}),
              "Not found: Matter not found: none");
    EXPECT_EQ(fail("fls_export_bundle", {{"matterId", "none"}}), "Not found: Matter not found: none");
}

// The planning notes go into both court documents as the user typed them:
// a note written between double stars keeps its stars in every file.
TEST_F(FlsDocuments, PlanningNotesPrintAsTypedStarsAndAll) {
    json d = detail();
    d["planning_notes"] = "**Maintenance as agreed**";
    save(d);
    for (const std::string type : {"consent_order", "mediation_referral"}) {
        EXPECT_TRUE(contains(court_text(type + "_docx"), "\n**Maintenance as agreed**\n")) << type;
        const std::string pdf_path = court(type + "_pdf")["path"];
        const std::string pdf = pdf_text(read_bytes(pdf_path));
        EXPECT_TRUE(contains(pdf, "**Maintenance as agreed**")) << type << "\n" << pdf;
    }
}

// A court document is made and written with the writer free: a save sent
// while it is held there is answered, and the document is filed once let go.
// The referral's firm block is its four lines whatever the firm filled in:
// the address (the second line after a comma when there is one), the town
// and county, the telephone and email, a detail not given left empty.
TEST_F(FlsDocuments, TheReferralsFirmBlockIsItsFourLinesWhateverTheFirmLeftEmpty) {
    struct Case {
        const char *address, *address2, *city, *county, *phone, *email;
        std::vector<std::string> block;  // the lines between the firm's name and the date
    };
    const std::vector<Case> cases = {
        {"1 Abbey St", "Market Sq", "Ennis", "Co. Clare", "065 682 1234", "info@byrne.ie",
         {"1 Abbey St, Market Sq", "Ennis, Co. Clare", "Tel: 065 682 1234 | Email: info@byrne.ie"}},
        {"1 Abbey St", "", "Ennis", "Co. Clare", "065 682 1234", "",
         {"1 Abbey St", "Ennis, Co. Clare", "Tel: 065 682 1234 | Email: "}},
        {"", "", "Ennis", "", "", "info@byrne.ie", {"Ennis, ", "Tel:  | Email: info@byrne.ie"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + "/" + c.address2 + "/" + c.city + "/" + c.county + "/" + c.phone + "/" +
                     c.email);
        {
            auto db = state_->lock_db();
            ASSERT_TRUE(db.ok());
            auto settings = tb::repo::read_settings(db.value().conn()).value();
            settings.firm.address_line1 = c.address;
            settings.firm.address_line2 = c.address2;
            settings.firm.city = c.city;
            settings.firm.county = c.county;
            settings.firm.phone = c.phone;
            settings.firm.email = c.email;
            ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
        }
        const std::string text = court_text("mediation_referral_docx");
        // The letter's own text starts at its second "Byrne & Co" (the first
        // heads the Word file's letterhead) and its block ends at the date
        // (the Word file's text leaves out empty paragraphs).
        const std::string firm = "Byrne & Co";
        const auto start = text.find(firm + "\n", text.find("Mediation Referral Letter"));
        ASSERT_NE(start, std::string::npos) << text;
        const auto end = text.find("\nDate: ", start);
        ASSERT_NE(end, std::string::npos) << text;
        std::vector<std::string> block;
        std::stringstream between(text.substr(start + firm.size() + 1, end - start - firm.size() - 1));
        for (std::string line; std::getline(between, line);)
            if (!line.empty()) block.push_back(line);
        EXPECT_EQ(block, c.block) << text;
    }
}

TEST_F(FlsDocuments, ACourtDocumentIsMadeWithTheWriterFree) {
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "fls_export_court_document",
                                                   {{"matterId", "m1"}, {"exportType", "consent_order_pdf"}}, "m1");
    ASSERT_TRUE(made.ok) << made.error_text();
    const std::string path = json::parse(made.json)["path"];
    EXPECT_EQ(read_bytes(path).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND deleted_at IS NULL AND file_name = "
                    "'Consent_Order.pdf'"),
              1);
}

TEST_F(FlsDocuments, EachCourtDocumentIsWrittenAsPdfAndWordIntoTheMattersFolderAndFiled) {
    json d = detail();
    d["testator"]["spouse_name"] = "Niall Tierney";
    d["guardians"] = json::array({{{"id", "g1"}, {"full_name", "Ann"}, {"address", ""}, {"relationship", nullptr},
                                    {"for_minor_names", json::array()}},
                                   {{"id", "g2"}, {"full_name", "Bob"}, {"address", ""}, {"relationship", nullptr},
                                    {"for_minor_names", json::array()}}});
    d["assets"] = json::array({{{"id", "a1"}, {"description", "Family home"}, {"asset_type", "property"},
                                {"estimated_value", 350000}, {"ownership", "joint"}, {"notes", nullptr}},
                               {{"id", "a2"}, {"description", "Pension"}, {"asset_type", "pension"},
                                {"estimated_value", nullptr}, {"ownership", "sole"}, {"notes", nullptr}},
                               {{"id", "a3"}, {"description", "Car"}, {"asset_type", "vehicle"},
                                {"estimated_value", 1234.5}, {"ownership", "sole"}, {"notes", nullptr}}});
    save(d);
    for (const std::string type : {"consent_order_pdf", "consent_order_docx", "mediation_referral_pdf",
                                   "mediation_referral_docx"}) {
        json r = court(type);
        const fs::path path = r["path"].get<std::string>();
        EXPECT_EQ(path.parent_path(), folder()) << type;
        EXPECT_EQ(r["files"], json::array({path.filename().string()})) << type;
        EXPECT_TRUE(fs::exists(path)) << type;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 4);
    // Each is filed as the tool's export of its type, under the matter's profile.
    for (const auto& [type, name] : std::vector<std::pair<std::string, std::string>>{
             {"consent_order_pdf", "Consent_Order.pdf"}, {"consent_order_docx", "Consent_Order.docx"},
             {"mediation_referral_pdf", "Mediation_Referral_Letter.pdf"},
             {"mediation_referral_docx", "Mediation_Referral_Letter.docx"}})
        EXPECT_EQ(text("SELECT source_tool || ' ' || source_export_id || ' ' || profile_id FROM matter_files "
                       "WHERE matter_id = 'm1' AND file_name = '" + name + "'"),
                  "family-law-separation " + type + " profile-master")
            << name;
    const std::string order = docx_text(read_bytes(folder() / "Consent_Order.docx"));
    EXPECT_TRUE(contains(order, "Property adjustment:"));
    EXPECT_TRUE(contains(order, "- Family home (EUR 350000.00)"));
    EXPECT_TRUE(contains(order, "- Pension (TBC)"));
    EXPECT_TRUE(contains(order, "- Car (EUR 1234.50)"));
    EXPECT_TRUE(contains(order, "Guardians / carers: Ann, Bob"));
    EXPECT_TRUE(contains(order, "Niall Tierney"));
    if (auto pdf = tb::docgen::testing::pdf_text(read_bytes(folder() / "Consent_Order.pdf"))) {
        EXPECT_TRUE(contains(*pdf, "CONSENT ORDER"));
        EXPECT_TRUE(contains(*pdf, "Family home (EUR 350000.00)"));
        EXPECT_TRUE(contains(*pdf, "Family Law Reform Act 1989"));
        EXPECT_FALSE(contains(*pdf, "Family Law Act 2019"));
    }
    // A second export replaces the file of its name.
    court("consent_order_pdf");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator{}), 4);
    // A court document is no library document: no archive row, no audit
    // line, no generation time on the record.
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_generated_documents"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_audit_log"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_matter_meta WHERE matter_id = 'm1' AND last_generated_at IS NULL"), 1);
}

// The documents go under the firm's export folder; with that left blank,
// under the tool's own folder; with both blank, the default one.
TEST_F(FlsDocuments, TheMattersFolderIsUnderTheFirstExportFolderThatIsSet) {
    const fs::path own = outside_.path() / "own";
    const fs::path fallback = tb::exports::usable_exports_folder(tb::settings::AppSettings{}).value();
    struct Case {
        std::string firm;
        std::string tool;
        fs::path root;
    };
    for (const Case& c : {Case{exports_.string(), own.string(), exports_}, Case{"  ", own.string(), own},
                          Case{"", " ", fallback}}) {
        SCOPED_TRACE(c.firm + "|" + c.tool);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             c.firm);
        exec("UPDATE fls_settings SET default_exports_path = ?1 WHERE id = 'default'", c.tool);
        const fs::path made = court("consent_order_pdf")["path"].get<std::string>();
        EXPECT_EQ(made.parent_path(), c.root / "family-law-separation_Smith_v_Smith__2024__m1");
        const json g = generate(text("SELECT id FROM fls_templates WHERE template_key = 'asset_summary'"));
        EXPECT_EQ(fs::path(g["output_docx_path"].get<std::string>()).parent_path(), made.parent_path());
    }
}

// Both court PDFs print the tool's disclaimer as small print, 8 points to
// the title's 12.
TEST_F(FlsDocuments, TheCourtPdfsPrintTheirDisclaimerAtEightPoints) {
    for (const auto& [type, title_word] : std::vector<std::pair<std::string, std::string>>{
             {"consent_order_pdf", "Consent"}, {"mediation_referral_pdf", "Mediation"}}) {
        SCOPED_TRACE(type);
        const auto words = placed_words(read_bytes(court(type)["path"].get<std::string>()));
        if (!words) GTEST_SKIP() << "no pdftotext";
        ASSERT_FALSE(words->empty());
        auto title = std::find_if(words->begin(), words->end(),
                                  [&](const PlacedWord& w) { return w.text == title_word; });
        ASSERT_NE(title, words->end());
        EXPECT_NEAR(words->back().height() / title->height(), 8.0 / 12.0, 0.05) << words->back().text;
    }
}

TEST_F(FlsDocuments, ALibraryDocumentIsNamedByTitleAndDayNeverOverwritesAndThePackageEndsWithItsManifest) {
    // With nothing generated the package holds its manifest alone.
    const json alone = ok("fls_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(alone["files"], json::array({"manifest.json"}));
    const std::string alone_zip = read_bytes(alone["path"].get<std::string>());
    EXPECT_EQ(zip_names(alone_zip), std::vector<std::string>{"manifest.json"});
    EXPECT_EQ(json::parse(zip_entries(alone_zip)["manifest.json"])["files"], json::array());

    const std::string id = template_id("letter_of_advice");
    ok("fls_upsert_template", {{"template", [&] {
                                    json t = ok("fls_get_template", {{"templateId", id}});
                                    t["title"] = "Letter of advice";
                                    return t;
                                }()}});
    // The names as a day gives them: the title's every other character as "_".
    EXPECT_EQ(tb::docgen::tool_folder_name("family-law-separation", "Smith v Smith (2024)", "m1"),
              "family-law-separation_Smith_v_Smith__2024__m1");
    EXPECT_EQ(tb::docgen::unique_document_stem(exports_ / "none", "Letter", "Letter of advice", "20250307"),
              "Letter_Letter_of_advice_20250307");
    using namespace std::chrono;
    tb::data_safety::FixedClock clock(sys_days{2025y / March / 7d} + 10h);
    json g = generate(id);
    const std::string stem = "Letter_Letter_of_advice_20250307";
    EXPECT_EQ(folder().filename(), "family-law-separation_Smith_v_Smith__2024__m1");
    EXPECT_EQ(g["output_docx_path"], (folder() / (stem + ".docx")).string());
    EXPECT_EQ(g["output_pdf_path"], (folder() / (stem + ".pdf")).string());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 2);
    EXPECT_EQ(count("SELECT usage_count FROM fls_templates WHERE id = '" + id + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_audit_log WHERE action = 'generate'"), 1);
    // The same title on the same day takes the next free name.
    json again = generate(id);
    EXPECT_NE(again["output_docx_path"], g["output_docx_path"]);
    EXPECT_TRUE(fs::exists(g["output_docx_path"].get<std::string>()));

    json bundle = ok("fls_export_bundle", {{"matterId", "m1"}});
    auto zip = tb::docgen::read_zip(read_bytes(bundle["path"].get<std::string>()));
    ASSERT_TRUE(zip.ok());
    std::vector<std::string> names;
    for (const auto& e : zip.value()) names.push_back(e.name);
    const std::string again_stem = fs::path(again["output_docx_path"].get<std::string>()).stem().string();
    EXPECT_EQ(names, (std::vector<std::string>{again_stem + ".docx", again_stem + ".pdf", stem + ".docx",
                                               stem + ".pdf", "manifest.json"}));
    EXPECT_EQ(zip.value().back().data,
              "{\"catalog_version\":\"2026.1\",\"files\":[\"" + again_stem + ".docx\",\"" + again_stem + ".pdf\",\"" +
                  stem + ".docx\",\"" + stem + ".pdf\"],\"matter_id\":\"m1\",\"tool\":\"family-law-separation\"}");
    EXPECT_EQ(bundle["files"].back(), "manifest.json");
}

// A generated document's file is answered where it is stored, or copied
// where the user saved it; a format is matched exactly as sent, and a file
// not stored or gone from disk is refused in words that say what to do.
TEST_F(FlsDocuments, AGeneratedFileIsAnsweredWhereStoredOrCopiedWhereAsked) {
    const json g = generate(template_id("letter_of_advice"));
    const std::string id = g["id"];
    const std::string pdf = g["output_pdf_path"], docx = g["output_docx_path"];
    const fs::path copy = exports_ / "saved" / "Advice.pdf";
    struct Case {
        const char* name;
        std::string letter, format;
        json output;
        std::string path;  // the answer's path, or empty for a refusal
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"Word where stored", id, "docx", nullptr, docx, ""},
        {"an empty path copies nothing", id, "pdf", "", pdf, ""},
        {"copied where saved", id, "pdf", copy.string(), copy.string(), ""},
        {"upper case", id, "PDF", nullptr, "", "Validation error: Unknown export format: PDF. Use docx or pdf."},
        {"an extension", id, ".docx", "", "", "Validation error: Unknown export format: .docx. Use docx or pdf."},
        // An absent row is said in words, not as the database reports it.
        {"no such document", "none", "pdf", nullptr, "", "Not found: Generated document not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json args = {{"letterId", c.letter}, {"format", c.format}, {"outputPath", c.output}};
        if (!c.refusal.empty()) {
            EXPECT_EQ(fail("fls_export_document_file", args), c.refusal);
            continue;
        }
        const json r = ok("fls_export_document_file", args);
        EXPECT_EQ(r["path"], c.path);
        EXPECT_EQ(r["files"], json::array({fs::path(c.path).filename().string()}));
        EXPECT_EQ(read_bytes(c.path), read_bytes(c.format == "docx" ? docx : pdf));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(exports_ / "saved"), fs::directory_iterator{}), 1);

    fs::remove(pdf);
    EXPECT_EQ(fail("fls_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Validation error: Export file is missing on disk. Regenerate the letter.");
    exec("UPDATE fls_generated_documents SET output_pdf_path = NULL WHERE id = ?1", id);
    EXPECT_EQ(fail("fls_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Validation error: No pdf file saved for this letter. Generate it first.");
}

// Two documents whose files share a name: the later in the list (newest
// first) is packed under its place in the list, the manifest naming it so;
// a file gone from disk is left out and the package still made.
TEST_F(FlsDocuments, ThePackageNamesASecondFileOfOneNameByItsDocumentsPlace) {
    const std::string id = template_id("letter_of_advice");
    const json older = generate(id);
    const json newer = generate(id);
    const std::string newer_pdf = fs::path(newer["output_pdf_path"].get<std::string>()).filename().string();
    const std::string newer_docx = fs::path(newer["output_docx_path"].get<std::string>()).filename().string();
    fs::create_directories(exports_ / "elsewhere");
    const fs::path same = exports_ / "elsewhere" / newer_pdf;
    fs::copy_file(older["output_pdf_path"].get<std::string>(), same);
    fs::remove(older["output_docx_path"].get<std::string>());
    exec("UPDATE fls_generated_documents SET output_pdf_path = ?1, created_at = '2026-01-01T00:00:00Z' WHERE id = ?2",
         same.string(), older["id"].get<std::string>());
    const json bundle = ok("fls_export_bundle", {{"matterId", "m1"}});
    const std::vector<std::string> names = {newer_docx, newer_pdf, "2_" + newer_pdf};
    EXPECT_EQ(bundle["files"], json::array({names[0], names[1], names[2], "manifest.json"}));
    const std::string zip = read_bytes(bundle["path"].get<std::string>());
    EXPECT_EQ(zip_names(zip), (std::vector<std::string>{names[0], names[1], names[2], "manifest.json"}));
    EXPECT_EQ(json::parse(zip_entries(zip)["manifest.json"])["files"], json(names));
    EXPECT_EQ(zip_entries(zip)["2_" + newer_pdf], read_bytes(same));
}

// The tool holds the will texts: a will it generates is held to what every
// will must name, in the will drafter's words, and a blank one is never
// written, alone or in a batch; filled in, it names the applicant.
TEST_F(FlsDocuments, AWillFromABlankMatterIsRefusedAsTheWillDrafterRefusesIt) {
    const std::string refusal =
        "Validation error: The will cannot be generated until these are filled in: the testator's name, the "
        "testator's address, an executor, the residuary beneficiaries.";
    std::vector<std::string> wills;
    for (const char* key : {"simple_will", "mirror_will_a", "mirror_will_b"}) {
        SCOPED_TRACE(key);
        const std::string id = template_id(key);
        ASSERT_FALSE(id.empty());
        wills.push_back(id);
        EXPECT_EQ(fail("fls_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", id},
                                                            {"draft_html", nullptr},
                                                            {"actor_profile_id", "profile-master"}}}}),
                  refusal);
    }
    EXPECT_EQ(fail("fls_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", wills},
                                                     {"actor_profile_id", "profile-master"}}}}),
              refusal);
    // A codicil names who makes it, or it is not written either.
    const std::string codicil = template_id("codicil");
    ASSERT_FALSE(codicil.empty());
    EXPECT_EQ(fail("fls_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", codicil},
                                                        {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}}),
              "Validation error: The codicil cannot be generated until these are filled in: the testator's name.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_generated_documents"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 0);
    EXPECT_TRUE(!fs::exists(folder()) || fs::is_empty(folder()));

    // What is still missing is named, and only that.
    json d = detail();
    d["testator"]["full_name"] = "Ellen Tierney";
    d["testator"]["address"] = "4 Mill Lane, Ennis";
    save(d);
    EXPECT_EQ(fail("fls_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", wills[0]},
                                                        {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}}),
              "Validation error: The will cannot be generated until these are filled in: an executor, the residuary "
              "beneficiaries.");
    d = detail();
    d["executors"] = json::array({{{"id", "e1"}, {"full_name", "Niamh Tierney"}, {"address", "Ennis"},
                                   {"relationship", nullptr}, {"is_primary", true}, {"is_substitute", false},
                                   {"is_professional", false}}});
    d["residuary"]["primary_beneficiaries"] = json::array({"Niamh Tierney"});
    save(d);
    json will = generate(wills[0]);
    const std::string words = docx_text(read_bytes(will["output_docx_path"].get<std::string>()));
    EXPECT_TRUE(contains(words, "Ellen Tierney")) << words;
    const std::string codicil_words = docx_text(read_bytes(generate(codicil)["output_docx_path"].get<std::string>()));
    // A field without a value prints as the empty text in its place, its
    // clause kept as written: the will's date and the revocation not given.
    EXPECT_TRUE(contains(codicil_words, "I, Ellen Tierney of 4 Mill Lane, Ennis, DECLARE this to be a codicil to my Will "
                                        "dated .\n1. I REVOKE .\n2. I ADD the following provision: \n3. In all other"))
        << codicil_words;
    EXPECT_FALSE(contains(words, "of , being")) << words;
}

TEST_F(FlsDocuments, TheArchiveFiltersAnEmptyMatterIdAndTheFieldsNameTheTool) {
    generate(template_id("letter_of_advice"));
    // The archive is restricted to the viewer's matters: nobody signed in sees none.
    EXPECT_EQ(ok("fls_search_archive", {{"filter", json::object()}, {"viewerProfileId", "profile-master"},
                                        {"viewerIsMaster", true}}),
              json::array());
    tb::session::sign_in_profile(*state_, "profile-master");
    EXPECT_EQ(ok("fls_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr},
                                        {"viewerIsMaster", false}}).size(),
              1u);
    EXPECT_EQ(ok("fls_search_archive", {{"filter", {{"matter_id", ""}}}, {"viewerProfileId", nullptr},
                                        {"viewerIsMaster", false}}),
              json::array());
    EXPECT_EQ(ok("fls_search_archive", {{"filter", {{"search", "smith"}}}, {"viewerProfileId", nullptr},
                                        {"viewerIsMaster", false}}).size(),
              1u);
    EXPECT_EQ(ok("fls_list_generated", {{"matterId", "m1"}}).size(), 1u);
    EXPECT_EQ(ok("fls_list_audit_log", {{"matterId", "m1"}}).size(), 1u);
    json catalogue = ok("fls_list_placeholder_catalog");
    ASSERT_EQ(catalogue.size(), 28u);
    EXPECT_EQ(catalogue[9]["source"], "Family Law Separation");
    EXPECT_EQ(ok("wd_list_placeholder_catalog")[9]["source"], "Will Drafter");

    json p = ok("fls_preview_document", {{"matterId", "m1"}, {"templateId", template_id("codicil")}, {"draftHtml", nullptr}});
    EXPECT_TRUE(contains(p["html"].get<std::string>(), "separation agreements"));  // the tool's disclaimer
    // The preview reads the settings again: a changed disclaimer shows at once.
    json s = ok("fls_get_settings");
    s["disclaimer_text"] = "Changed footer";
    ok("fls_save_settings", {{"settings", s}});
    EXPECT_TRUE(contains(ok("fls_get_preview_html", {{"matterId", "m1"}, {"templateId", template_id("codicil")}})["html"],
                         "Changed footer"));
}

// Who sees which documents in the archive: with the tool's profile setting
// on, a solicitor sees the documents of their own matters and the master
// every one; with it off everyone sees all, those of a matter in the bin or
// with no row at all included (the latter with an empty title). Nobody
// signed in sees none while the setting is on. The day filters narrow nothing.
TEST_F(FlsDocuments, TheArchiveShowsEachViewerTheDocumentsTheProfileSettingAllows) {
    exec("INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES "
         "('p1', 'p1', 'Solicitor', 0, '', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    add_matter("m2", "Byrne v Byrne");
    add_matter("m3", "Binned separation");
    exec("UPDATE matters SET profile_id = 'p1' WHERE id = 'm2'");
    exec("UPDATE matters SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = 'm3'");
    exec("PRAGMA foreign_keys = OFF");
    const std::vector<std::pair<std::string, std::string>> docs = {
        {"mine", "m1"}, {"theirs", "m2"}, {"binned", "m3"}, {"orphan", "gone"}};
    int hour = 10;
    for (const auto& [id, matter] : docs)
        exec("INSERT INTO fls_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, 'letter_of_advice', 'Advice', '', ?4, ?4)",
             id, matter, template_id("letter_of_advice"), "2026-01-02T" + std::to_string(hour++) + ":00:00Z");
    exec("PRAGMA foreign_keys = ON");
    const std::vector<std::string> all = {"orphan", "binned", "theirs", "mine"};
    enum class Who { nobody, p1, master };
    struct Case {
        const char* name;
        Who who;
        bool restricted;
        std::vector<std::string> want;
    } cases[] = {
        {"restricted, a solicitor sees their own matters", Who::p1, true, {"theirs"}},
        {"restricted, the master sees all", Who::master, true, all},
        {"restricted, nobody signed in sees none", Who::nobody, true, {}},
        {"open, a solicitor sees all", Who::p1, false, all},
        {"open, nobody signed in sees all", Who::nobody, false, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.who == Who::p1) tb::session::sign_in_profile(*state_, "p1");
        if (c.who == Who::master) tb::session::sign_in_master(*state_, "profile-master");
        if (c.who == Who::nobody) tb::session::sign_out(*state_);
        exec("UPDATE fls_settings SET restrict_archive_by_profile = ?1", c.restricted ? 1 : 0);
        for (const json& filter : {json::object(), json{{"date_from", "2027-01-01"}, {"date_to", "2027-01-02"}}}) {
            std::vector<std::string> got;
            for (const auto& h : ok("fls_search_archive",
                                    {{"filter", filter}, {"viewerProfileId", "p1"}, {"viewerIsMaster", false}}))
                got.push_back(h["document"]["id"]);
            EXPECT_EQ(got, c.want) << filter.dump();
        }
    }
    const json orphan = ok("fls_search_archive", {{"filter", {{"matter_id", "gone"}}}, {"viewerProfileId", nullptr},
                                                  {"viewerIsMaster", false}});
    ASSERT_EQ(orphan.size(), 1u);
    EXPECT_EQ(orphan[0]["matter_title"], "");
    for (const char* key : {"matter_reference", "client_name", "profile_id"}) EXPECT_NULL_MEMBER(orphan[0], key) << key;
}

// The archive's filter, read by key or by place: each condition narrows
// the search, an empty search text, the days and keys that are no
// condition narrow nothing, and a filter that does not read (a number, too
// few or too many values) or is not given at all is refused before any
// search runs.
TEST_F(FlsDocuments, TheArchiveFilterReadsByKeyOrByPlaceAndEachConditionNarrows) {
    add_matter("m2", "Byrne v Byrne");
    exec("UPDATE fls_settings SET restrict_archive_by_profile = 0");
    exec("INSERT INTO fls_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
         "updated_at) VALUES ('advice', 'm1', ?1, 'letter_of_advice', 'Advice', '', '2026-01-02T10:00:00Z', "
         "'2026-01-02T10:00:00Z'), ('codicil', 'm2', ?2, 'codicil', 'Codicil', 'A gift to NIAMH', "
         "'2026-01-02T11:00:00Z', '2026-01-02T11:00:00Z')",
         template_id("letter_of_advice"), template_id("codicil"));
    const std::vector<std::string> both = {"codicil", "advice"};
    struct Case {
        json filter;
        std::vector<std::string> want;
    } cases[] = {
        {json::object(), both},
        {{{"search", ""}}, both},
        {{{"date_from", "2030-01-01"}}, both},
        {{{"profile_id", "p1"}, {"Search", "nothing like it"}}, both},
        {json::array({"m2", nullptr, nullptr, nullptr, nullptr}), {"codicil"}},
        {json::array({nullptr, "letter_of_advice", nullptr, nullptr, nullptr}), {"advice"}},
        {json::array({nullptr, nullptr, "aDVICE", nullptr, nullptr}), {"advice"}},
        {{{"search", "niamh"}}, {"codicil"}},
        {{{"search", "BYRNE V"}}, {"codicil"}},
        {{{"matter_id", "m1"}, {"category", "codicil"}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& h : ok("fls_search_archive", {{"filter", c.filter}, {"viewerProfileId", nullptr},
                                                      {"viewerIsMaster", false}}))
            got.push_back(h["document"]["id"]);
        EXPECT_EQ(got, c.want) << c.filter.dump();
    }
    const std::string refused = "invalid args `filter` for command `fls_search_archive`: ";
    const std::pair<json, std::string> refusals[] = {
        {nullptr, "invalid type: null, expected struct ArchiveFilter"},
        {{{"matter_id", 5}}, "invalid type: integer `5`, expected a string"},
        {json::array({"m2", nullptr, nullptr, nullptr}), "invalid length 4, expected struct ArchiveFilter with 5 elements"},
        {json::array({"m2", nullptr, nullptr, nullptr, nullptr, nullptr}),
         "invalid length 6, expected fewer elements in array"},
        {json::array({5, nullptr, nullptr, nullptr, nullptr}), "invalid type: integer `5`, expected a string"},
        {"m2", "invalid type: string \"m2\", expected struct ArchiveFilter"},
    };
    for (const auto& [filter, error] : refusals)
        EXPECT_EQ(fail("fls_search_archive", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}),
                  refused + error)
            << filter.dump();
    EXPECT_EQ(fail("fls_search_archive", {{"viewerProfileId", nullptr}, {"viewerIsMaster", false}}),
              refused + "command fls_search_archive missing required key filter");
}

// A stored row of the separation tool reads as it stands but for three
// things: whether it has a place for a signature comes from its merged text
// in any case, a category no template has reads as a simple will, and a time
// that does not parse reads as the moment it is read.
TEST_F(FlsDocuments, StoredRowsReadTheirFlagCategoryAndTimesLeniently) {
    struct Row {
        const char* id;
        const char* category;
        const char* merged;
        const char* created;
        const char* want_category;
        bool want_signature;
        const char* want_created;  // empty: the time of the read
    } rows[] = {
        {"title case", "codicil", "Signature of the applicant", "2026-01-02T10:00:00+01:00", "codicil", true,
         "2026-01-02T09:00:00Z"},
        {"capitals", "letter_of_advice", "SIGNATURE", "2026-01-02T10:00:00.500Z", "letter_of_advice", true,
         "2026-01-02T10:00:00.500Z"},
        {"a letters category", "pre_action_wp", "Signed by both", "2026-01-02T10:00:00Z", "simple_will", false,
         "2026-01-02T10:00:00Z"},
        {"another case", "Codicil", "", "not a time", "simple_will", false, ""},
    };
    for (const auto& r : rows)
        exec("INSERT INTO fls_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, 'm1', ?2, ?3, 'Stored', ?4, ?5, '2026-01-02T10:00:00Z')",
             r.id, template_id("codicil"), r.category, r.merged, r.created);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const std::string before = tb::db::now_rfc3339();
        const json g = ok("fls_get_generated_document", {{"letterId", r.id}});
        EXPECT_EQ(g["category"], r.want_category);
        EXPECT_EQ(g["signature_placeholder"], r.want_signature);
        if (*r.want_created) {
            EXPECT_EQ(g["created_at"], r.want_created);
        } else {
            // Both are UTC instants of one form, so their texts order as the times do.
            EXPECT_GE(g["created_at"].get<std::string>().substr(0, 19), before.substr(0, 19));
        }
    }
}

// A firm's Word template is filled from its own file whether or not the
// editor's draft is sent: the draft is kept as sent, and the merged text and
// the PDF are what the filled Word file reads, even when it reads nothing.
TEST_F(FlsDocuments, AFirmWordTemplateIsFilledFromItsFileEvenWithADraft) {
    struct Case {
        const char* name;
        std::string body;  // the Word file's paragraphs
        std::string filled;
    } cases[] = {
        {"a letter", "<w:p><w:r><w:t>Firm letter for {{matter_title}}</w:t></w:r></w:p><w:p><w:r><w:t>Second</w:t></w:r></w:p>",
         "Firm letter for Smith v Smith (2024)\nSecond"},
        {"a file with no text", "<w:p></w:p>", ""},
    };
    for (const auto& c : cases) {
        const json up = ok("fls_upload_docx_template",
                           {{"fileName", "firm.docx"},
                            {"contentBase64", tb::files::base64_encode(tb::docgen::testing::make_docx(c.body))},
                            {"title", "Firm letter"},
                            {"category", "letter_of_advice"}});
        for (const json& draft : {json(nullptr), json("<p>Typed {{matter_title}}</p>")}) {
            SCOPED_TRACE(std::string(c.name) + " " + draft.dump());
            const json g = ok("fls_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", up["template"]["id"]},
                                                                   {"draft_html", draft}, {"actor_profile_id", nullptr}}}});
            EXPECT_EQ(docx_text(read_bytes(g["output_docx_path"].get<std::string>())), c.filled);
            EXPECT_EQ(g["merged_text"], c.filled);
            EXPECT_EQ(g["draft_html"], draft);
            const std::string pdf = tb::docgen::testing::pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())).value_or("");
            EXPECT_TRUE(contains(pdf, c.filled)) << pdf;
            EXPECT_FALSE(contains(pdf, "Typed")) << pdf;
        }
    }
}

TEST_F(FlsDocuments, TheMergeFieldsKeepEveryResiduaryBeneficiaryAndTheSeparatedStatus) {
    json d = detail();
    d["testator"]["full_name"] = "Ellen Tierney";
    d["marital_status"] = "separated";
    d["residuary"]["primary_beneficiaries"] = json::array({"A", "B", "C"});
    d["residuary"]["shares"] = json::array({"50%", "50%"});
    save(d);
    json f = ok("fls_get_matter_fields", {{"matterId", "m1"}});
    EXPECT_EQ(f["residuary_clause"], "A (50%), B (50%), C");
    EXPECT_EQ(f["marital_status"], "separated");
    EXPECT_EQ(f["testator_name"], "Ellen Tierney");
    EXPECT_EQ(f["matter_type"], "FamilyLaw");
    json fields = ok("fls_list_available_fields", {{"matterId", "m1"}});
    EXPECT_EQ(fields[9]["value"], "Ellen Tierney");
    EXPECT_EQ(fields[9]["source"], "Family Law Separation");
}

// The separation tool's will names a residuary beneficiary whose share was
// left blank alone, as the will drafter's does.
TEST_F(FlsDocuments, AResiduaryShareLeftBlankNamesTheBeneficiaryAlone) {
    const struct {
        std::vector<std::string> shares;
        std::string want;
    } cases[] = {
        {{"", "50%"}, "A, B (50%)"},
        {{" ", ""}, "A, B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        json d = detail();
        d["residuary"]["primary_beneficiaries"] = json::array({"A", "B"});
        d["residuary"]["shares"] = c.shares;
        save(d);
        std::string value = "(no row)";
        for (const json& row : ok("fls_list_available_fields", {{"matterId", "m1"}}))
            if (row["key"] == "residuary_clause") value = row["value"];
        EXPECT_EQ(value, c.want);
    }
}

// The separation tool holds its wills to the will drafter's rule on shares:
// some given and some left blank is named in the warnings and refused, all
// left blank is equal shares; a share whose beneficiary's name is blank is
// named and refused too. A row with neither a name nor a share names nobody:
// it is neither printed nor counted, and rows all of that kind are no residue.
TEST_F(FlsDocuments, AResidueWithSomeSharesLeftBlankIsRefusedAndAllBlankIsWritten) {
    json d = detail();
    d["testator"]["full_name"] = "Ellen Tierney";
    d["testator"]["address"] = "4 Mill Lane, Ennis";
    d["executors"] = json::array({{{"id", "e1"}, {"full_name", "Niamh Tierney"}, {"address", "Ennis"},
                                   {"relationship", nullptr}, {"is_primary", true}, {"is_substitute", false},
                                   {"is_professional", false}}});
    const std::vector<std::string> both{"Niamh Tierney", "Aoife Tierney"};
    const struct {
        std::vector<std::string> names, shares;
        std::string warning;  // the key of the warning raised, or ""
        std::string refusal;  // "" when the will is written
        std::string residue = "to Niamh Tierney, Aoife Tierney.";  // the will's words when it is written
    } cases[] = {
        {both, {" ", "50%"}, "residuary_shares_missing",
         "Validation error: Residuary shares incomplete: Niamh Tierney has no share of the residue. Give each "
         "residuary beneficiary a share, or give none for equal shares, before generating."},
        {both, {"", ""}, "", ""},
        {{"", "Niamh Tierney"}, {"50%", "50%"}, "residuary_beneficiary_unnamed",
         "Validation error: Residuary beneficiary not named: A residuary share of 50% has no beneficiary named. "
         "Name the beneficiary who takes each share, or remove the share, before generating."},
        {{"", "Niamh Tierney"}, {"", "50%"}, "", "", "to Niamh Tierney (50%)."},
        {{"", "Niamh Tierney"}, {}, "", "", "to Niamh Tierney."},
        {{"", " "}, {"", ""}, "",
         "Validation error: The will cannot be generated until these are filled in: the residuary beneficiaries."},
    };
    const std::string will = template_id("simple_will");
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.names).dump() + json(c.shares).dump());
        d["residuary"]["primary_beneficiaries"] = c.names;
        d["residuary"]["shares"] = c.shares;
        save(d);
        for (const json& warnings : {detail()["warnings"], ok("fls_recompute_warnings", {{"detail", d}})}) {
            std::string raised;
            for (const auto& w : warnings)
                if (w["key"] == "residuary_shares_missing" || w["key"] == "residuary_beneficiary_unnamed") raised = w["key"];
            EXPECT_EQ(raised, c.warning) << warnings.dump();
        }
        const json input = {{"input", {{"matter_id", "m1"}, {"template_id", will}, {"draft_html", nullptr},
                                       {"actor_profile_id", "profile-master"}}}};
        if (c.refusal.empty()) {
            const std::string words = docx_text(read_bytes(ok("fls_generate_document", input)["output_docx_path"].get<std::string>()));
            EXPECT_TRUE(contains(words, "(including any lapsed or failed gift) " + c.residue)) << words;
        } else {
            EXPECT_EQ(fail("fls_generate_document", input), c.refusal);
        }
    }
}

// The place of signing in the separation tool's and the will drafter's
// documents is the firm's city, ", " and its county, each as the settings
// hold it, so a firm that left either out still prints the comma.
TEST_F(FlsDocuments, ThePlaceIsTheFirmsCityCommaAndCountyAsTheSettingsHoldThem) {
    const struct {
        const char *city, *county, *place;
    } cases[] = {
        {"Ennis", "Co. Clare", "Ennis, Co. Clare"},
        {"Ennis", "", "Ennis, "},
        {"", "Co. Clare", ", Co. Clare"},
        {"", "", ", "},
    };
    for (const auto& c : cases) {
        {
            auto db = state_->lock_db();
            ASSERT_TRUE(db.ok());
            auto settings = tb::repo::read_settings(db.value().conn()).value();
            settings.firm.city = c.city;
            settings.firm.county = c.county;
            ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
        }
        for (const char* command : {"fls_get_matter_fields", "wd_get_matter_fields"})
            EXPECT_EQ(ok(command, {{"matterId", "m1"}})["place"], c.place)
                << command << " '" << c.city << "' '" << c.county << "'";
    }
}

// Each of the record's fields is taken only where the record holds text for
// it: an empty name, address or note sets nothing; the funeral wishes are the
// three written wishes in order (organ donation and a prepaid plan are not
// wishes to print); the trustees, beneficiaries and life tenant are taken
// whether or not their trust is switched on.
TEST_F(FlsDocuments, EachFieldOfTheRecordIsTakenOnlyWhereTheRecordHoldsText) {
    const json fresh = detail();
    struct Case {
        const char* what;
        json set;  // JSON pointer -> value
        const char* key;
        std::optional<std::string> value;  // none: the key is not set
    };
    const std::vector<Case> cases = {
        {"a spouse named", {{"/testator/spouse_name", "Tom Tierney"}}, "spouse_name", "Tom Tierney"},
        {"a spouse's name left empty", {{"/testator/spouse_name", ""}}, "spouse_name", std::nullopt},
        {"no address", {{"/testator/address", ""}}, "testator_address", std::nullopt},
        {"the written wishes in order",
         {{"/funeral_wishes/service_wishes", "Mass at St Mary's"},
          {"/funeral_wishes/location_preference", ""},
          {"/funeral_wishes/burial_or_cremation", "Burial"},
          {"/funeral_wishes/organ_donation", true},
          {"/funeral_wishes/prepaid_plan_reference", "P-1"}},
         "funeral_wishes",
         "Burial; Mass at St Mary's"},
        {"only a donation and a plan",
         {{"/funeral_wishes/organ_donation", true}, {"/funeral_wishes/prepaid_plan_reference", "P-1"}},
         "funeral_wishes",
         std::nullopt},
        {"planning notes left empty", {{"/planning_notes", ""}}, "planning_notes", std::nullopt},
        {"planning notes", {{"/planning_notes", "Farm to Ciar\xC3\xA1n"}}, "planning_notes", "Farm to Ciar\xC3\xA1n"},
        {"trustees of a trust switched off",
         {{"/trusts/discretionary_trust_enabled", false}, {"/trusts/discretionary_trust_trustees", {"T1", "T2"}}},
         "trustee_names",
         "T1, T2"},
        {"beneficiaries of a trust switched off",
         {{"/trusts/discretionary_trust_enabled", false}, {"/trusts/discretionary_trust_beneficiaries", {"B1"}}},
         "trust_beneficiaries",
         "B1"},
        {"a life tenant without the life interest",
         {{"/trusts/life_interest_enabled", false}, {"/trusts/life_tenant_name", "Mary"}},
         "life_tenant_name",
         "Mary"},
        {"a life tenant left empty", {{"/trusts/life_tenant_name", ""}}, "life_tenant_name", std::nullopt},
        {"remainder beneficiaries", {{"/trusts/remainder_beneficiaries", {"R1", "R2"}}}, "remainder_beneficiaries",
         "R1, R2"},
        {"a trust's years", {{"/trusts/trust_duration_years", 21}}, "trust_duration", "21 years"},
        {"no trust years", {}, "trust_duration", std::nullopt},
        {"guardians",
         {{"/guardians",
           {{{"id", "g1"}, {"full_name", "Ann"}, {"address", ""}, {"relationship", nullptr},
             {"for_minor_names", json::array()}},
            {{"id", "g2"}, {"full_name", "Bo"}, {"address", ""}, {"relationship", nullptr},
             {"for_minor_names", json::array()}}}}},
         "guardian_names",
         "Ann, Bo"},
        {"no guardians", {}, "guardian_names", std::nullopt},
        {"executors of every kind, in order",
         {{"/executors",
           {{{"id", "e1"}, {"full_name", "Sub"}, {"address", ""}, {"relationship", nullptr}, {"is_primary", false},
             {"is_substitute", true}, {"is_professional", false}},
            {{"id", "e2"}, {"full_name", "Firm"}, {"address", ""}, {"relationship", nullptr}, {"is_primary", false},
             {"is_substitute", false}, {"is_professional", true}},
            {{"id", "e3"}, {"full_name", "Main"}, {"address", ""}, {"relationship", nullptr}, {"is_primary", true},
             {"is_substitute", false}, {"is_professional", false}}}}},
         "executor_names",
         "Sub, Firm, Main"},
        {"a civil partnership, as one word", {{"/marital_status", "civil_partnership"}}, "marital_status",
         "civilpartnership"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json d = fresh;
        for (const auto& [pointer, value] : c.set.items()) d[json::json_pointer(pointer)] = value;
        save(d);
        const json f = ok("fls_get_matter_fields", {{"matterId", "m1"}});
        if (c.value) EXPECT_EQ(f.value(c.key, json()), *c.value) << f.dump();
        else EXPECT_FALSE(f.contains(c.key)) << f.dump();
    }
}

// The estimate sums the assets that carry a value and is left out when none
// does. A matter whose record was never opened offers the catalogue with its
// record's values empty and only the firm's and the matter's further fields,
// creating no record. Settings that cannot be read fail the list and the
// matter's fields alike with the reading's error; the catalogue still answers.
TEST_F(FlsDocuments, TheFieldsOfValuedAssetsOfANeverOpenedRecordAndOfUnreadableSettings) {
    auto asset = [](int n, const json& value) {
        return json{{"id", "a" + std::to_string(n)}, {"description", "Asset " + std::to_string(n)},
                    {"asset_type", "property"}, {"estimated_value", value}, {"ownership", nullptr}, {"notes", nullptr}};
    };
    struct Case {
        const char* what;
        std::vector<json> values;
        std::optional<std::string> estimate;
    };
    const std::vector<Case> cases = {
        {"two valued and one without", {1000, 250.5, nullptr}, "EUR 1250.50"},
        {"none valued", {nullptr, nullptr}, std::nullopt},
        {"values summing to nothing", {0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json d = detail();
        d["assets"] = json::array();
        for (std::size_t i = 0; i < c.values.size(); ++i) d["assets"].push_back(asset(static_cast<int>(i), c.values[i]));
        save(d);
        json f = ok("fls_get_matter_fields", {{"matterId", "m1"}});
        if (c.estimate) EXPECT_EQ(f["estate_value_estimate"], *c.estimate);
        else EXPECT_FALSE(f.contains("estate_value_estimate")) << f.dump();
        const std::string body = f["assets_body"];
        EXPECT_EQ(body.ends_with("\xE2\x80\x94 TBC"), c.values.back().is_null()) << body;
    }

    add_matter("m2", "Never opened");
    const json catalogue = ok("fls_list_placeholder_catalog");
    json fields = ok("fls_list_available_fields", {{"matterId", "m2"}});
    ASSERT_GT(fields.size(), catalogue.size());
    for (std::size_t i = 9; i < catalogue.size(); ++i) EXPECT_EQ(fields[i]["value"], "") << fields[i]["key"];
    EXPECT_EQ(fields[6]["value"], "Never opened");
    std::set<std::string> further;
    for (std::size_t i = catalogue.size(); i < fields.size(); ++i) further.insert(fields[i]["key"]);
    EXPECT_EQ(further, (std::set<std::string>{"address_line2", "eircode", "phone", "email", "letterhead_footer",
                                              "date_short", "signature", "place", "authorised_signatory",
                                              "matter_type", "stage"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_matter_meta WHERE matter_id = 'm2'"), 0);

    exec("UPDATE settings SET data_json = '{' WHERE id = 'default'");
    for (const char* command : {"fls_list_available_fields", "fls_get_matter_fields"})
        EXPECT_EQ(fail(command, {{"matterId", "m1"}}),
                  "A saved record could not be read: EOF while parsing an object at line 1 column 1")
            << command;
    EXPECT_EQ(ok("fls_list_placeholder_catalog"), catalogue);
}

// A preview fills each token from the template's map when it has an entry,
// else from the field its name stands for: "client" and "client_name" are
// the testator, the matter's client only through a map entry; a mapped plain
// word is filled wherever it stands; a fallback stands in for an empty field
// and is no unresolved token; a field with no value prints empty and is named.
TEST_F(FlsDocuments, APreviewFillsEachTokenByItsMapEntryOrTheFieldItsNameStandsFor) {
    exec("UPDATE matters SET client_name = 'Aoife Smith' WHERE id = 'm1'");
    const std::string id = template_id("codicil");
    auto entry = [](const char* field, const char* fallback) {
        return json{{"field_key", field}, {"fallback", fallback}, {"format", "plain"}};
    };
    struct Case {
        const char* name;
        bool testator_named;
        std::string body;
        json map;
        std::string merged;
        json unresolved;
    };
    const std::vector<Case> cases = {
        {"a name standing for the testator", true, "Dear {{client}}", json::object(), "Dear Ellen Tierney",
         json::array()},
        {"client_name is the testator too", true, "Dear {{client_name}}", json::object(), "Dear Ellen Tierney",
         json::array()},
        {"the matter's client through the map", true, "Dear {{client_name}}",
         {{"{{client_name}}", entry("client_name", "")}}, "Dear Aoife Smith", json::array()},
        {"a mapped plain word, every time", true, "CLIENT and CLIENT", {{"CLIENT", entry("client_name", "")}},
         "Aoife Smith and Aoife Smith", json::array()},
        {"a fallback for an empty field", true, "Ref: {{ref}}", {{"{{ref}}", entry("matter_reference", "N/A")}},
         "Ref: N/A", json::array()},
        {"a field with no value", false, "Dear {{testator_name}},", json::object(), "Dear ,",
         json::array({"{{testator_name}}"})},
        {"fields the catalogue does not list, filled where named", true, "{{stage}} {{matter_type}}{{signature}}",
         json::object(), "Instruction FamilyLaw\n\n_________________________\nByrne & Co\n", json::array()},
        {"unfilled tokens of every form: each once, double braces first", true, "{x} <<w>> [z] {{y}} / {{y}}",
         json::object(), "    / ", json::array({"{{y}}", "{x}", "[z]", "<<w>>"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json d = detail();
        d["testator"]["full_name"] = c.testator_named ? "Ellen Tierney" : "";
        save(d);
        ok("fls_update_template_body", {{"templateId", id}, {"body", c.body}});
        ok("fls_save_placeholder_map", {{"templateId", id}, {"map", c.map}});
        json p = ok("fls_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}});
        EXPECT_EQ(p["merged_text"], c.merged);
        EXPECT_EQ(p["unresolved_placeholders"], c.unresolved);
    }
}

// A generated document, from the library or typed once, keeps the hash of
// the very fields it was filled from, so that a later reader can tell
// whether the matter still holds what the document was made of; a changed
// field gives the next document another hash.
TEST_F(FlsDocuments, AGeneratedDocumentKeepsTheHashOfTheFieldsItWasFilledFrom) {
    using namespace std::chrono;
    tb::data_safety::FixedClock clock(sys_days{2026y / March / 5d} + 10h);
    const std::string id = template_id("letter_of_advice");
    std::set<std::string> hashes;
    for (const char* name : {"Ellen Tierney", "Ellen Tierney-Byrne"}) {
        SCOPED_TRACE(name);
        json d = detail();
        d["testator"]["full_name"] = name;
        save(d);
        const auto fields = ok("fls_get_matter_fields", {{"matterId", "m1"}}).get<std::map<std::string, std::string>>();
        const std::string want = tb::docgen::compute_field_snapshot_hash(fields);
        EXPECT_EQ(generate(id)["field_snapshot_hash"], want);
        const json blank = ok("fls_generate_custom_blank", {{"input", {{"matter_id", "m1"}, {"title", "Note"},
                                                                      {"draft_html", "<p>{{testator_name}}</p>"},
                                                                      {"actor_profile_id", nullptr}}}});
        EXPECT_EQ(blank["field_snapshot_hash"], want);
        hashes.insert(want);
    }
    EXPECT_EQ(hashes.size(), 2u);
}

TEST_F(FlsDocuments, TheLibraryListsNineTextsRestoresThemAndRefusesTheSlot) {
    json listed = ok("fls_list_templates", {{"profileId", nullptr}});
    ASSERT_EQ(listed.size(), 9u);
    EXPECT_EQ(listed[0]["template_key"], "simple_will");
    EXPECT_EQ(listed[0]["title"], "Simple will \xE2\x80\x94 single testator");
    const std::string id = template_id("codicil");
    json edited = ok("fls_update_template_body", {{"templateId", id}, {"body", "Dear {{client}}"}});
    EXPECT_EQ(edited["version_number"], 2);
    json restored = ok("fls_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["title"], "Codicil to existing will");
    EXPECT_EQ(restored["body_template"], text("SELECT body_template FROM wd_templates WHERE template_key = 'codicil'"));
    EXPECT_EQ(restored["doc_kind"], "codicil");
    EXPECT_EQ(restored["version_number"], 3);
    const std::string slot = template_id("custom_blank");
    EXPECT_EQ(fail("fls_update_template_body", {{"templateId", slot}, {"body", "x"}}),
              "Validation error: Cannot edit the once-off letter slot");
    EXPECT_EQ(fail("fls_restore_template_default", {{"templateId", slot}}),
              "Validation error: No built-in default for template key custom_blank");
    // The slot stays out of the list but still takes a once-off document.
    json blank = ok("fls_generate_custom_blank",
                    {{"input", {{"matter_id", "m1"}, {"title", "  "}, {"draft_html", "<p>Hello</p>"}, {"actor_profile_id", nullptr}}}});
    EXPECT_EQ(blank["category"], "custom_blank");
    EXPECT_EQ(fs::path(blank["output_docx_path"].get<std::string>()).filename().string(),
              "Letter_Custom_document_" + tb::docgen::utc_day_stamp() + ".docx");
}

// A once-off document is asked for by its matter, title and drafted HTML, in
// either form, the acting profile optional; it is filed under the slot as
// version 1, keeps the draft as sent, is filled from the matter's fields,
// and its audit line names who made it.
TEST_F(FlsDocuments, AOnceOffDocumentKeepsItsDraftUnderTheSlotAndItsAuditLine) {
    tb::session::sign_in_profile(*state_, "profile-master");
    const std::string draft = "<p>Re: {{matter_title}}</p>";
    const std::string refused = "invalid args `input` for command `fls_generate_custom_blank`: ";
    struct Case {
        json input;
        std::string error;  // "" when the document is made
    };
    const std::vector<Case> cases = {
        {{{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", draft}}, ""},
        {json::array({"m1", "Note", draft, "profile-master"}), ""},
        {{{"matter_id", "m1"}, {"title", "Note"}}, refused + "missing field `draft_html`"},
        {json::array({"m1", "Note", draft}), refused + "invalid length 3, expected struct CustomBlankInput with 4 elements"},
    };
    const std::string slot = template_id("custom_blank");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.dump());
        if (!c.error.empty()) {
            EXPECT_EQ(fail("fls_generate_custom_blank", {{"input", c.input}}), c.error);
            continue;
        }
        const json g = ok("fls_generate_custom_blank", {{"input", c.input}});
        EXPECT_EQ(g["template_id"], slot);
        EXPECT_EQ(g["template_version"], 1);
        EXPECT_EQ(g["category"], "custom_blank");
        EXPECT_EQ(g["title"], "Note");
        EXPECT_EQ(g["draft_html"], draft);
        EXPECT_EQ(g["merged_text"], "Re: Smith v Smith (2024)");
        EXPECT_EQ(g["actor_profile_id"], "profile-master");
        EXPECT_EQ(ok("fls_get_generated_document", {{"letterId", g["id"]}}), g);
        EXPECT_EQ(text("SELECT action || '|' || template_id || '|' || actor_profile_id FROM fls_audit_log "
                       "WHERE generated_document_id = '" + g["id"].get<std::string>() + "'"),
                  "generate_custom_blank|" + slot + "|profile-master");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_generated_documents"), 2);
}

// One consent order line per asset: its description as typed and its value
// to the nearest cent from the value as stored (as the will drafter's lines:
// a value exactly halfway to the even cent), plain, or TBC when it has none.
// A value that rounds to no cents is no negative amount, and no value is cut
// short however long it is.
TEST(FlsAssetLines, EachAssetIsItsDescriptionAndItsValueToTheCent) {
    struct Case {
        std::string description;
        std::optional<double> value;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"Family home", 350000, "- Family home (EUR 350000.00)"},
        {"Pension", std::nullopt, "- Pension (TBC)"},
        {"Shares", 0, "- Shares (EUR 0.00)"},
        {"Car", 1234.567, "- Car (EUR 1234.57)"},
        {"Boat", 1234.5, "- Boat (EUR 1234.50)"},
        {"Farm", 1000000, "- Farm (EUR 1000000.00)"},
        {"Loan", -50, "- Loan (EUR -50.00)"},
        {"Held under the half", 2.675, "- Held under the half (EUR 2.67)"},
        {"An exact half", 1000.125, "- An exact half (EUR 1000.12)"},
        {"An exact half up", 0.375, "- An exact half up (EUR 0.38)"},
        {"Rounding", -0.001, "- Rounding (EUR 0.00)"},
        {"Signed zero", -0.0, "- Signed zero (EUR 0.00)"},
        {"", 10, "-  (EUR 10.00)"},
        {"Site (rear)\nand yard", 5, "- Site (rear)\nand yard (EUR 5.00)"},
        {"Estate", std::ldexp(1.0, 200), "- Estate (EUR 1606938044258990275541962092341162602522202993782792835301376.00)"},
    };
    std::vector<tb::drafting::AssetEntry> assets;
    for (const auto& c : cases) {
        tb::drafting::AssetEntry a;
        a.id = "a";
        a.description = c.description;
        a.asset_type = "other";
        a.estimated_value = c.value;
        assets.push_back(a);
    }
    const auto lines = tb::family_law::format_separation_asset_lines(assets);
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].line) << cases[i].description;
    EXPECT_TRUE(tb::family_law::format_separation_asset_lines({}).empty());
}

// Who the order names and what it orders, chosen from the record and the
// matter: the guardians' names joined however empty they are (the default
// only when the join itself is empty), the spouse the record names over the
// matter's opposing party even when it is an empty text, and the planning
// notes over the stand-in even when empty. The referral names the same party.
TEST(FlsCourtTexts, EachLineIsChosenFromTheRecordBeforeTheMatter) {
    struct Case {
        const char* name;
        std::vector<std::string> guardians;
        std::optional<std::string> spouse, opposing, notes;
        std::vector<std::string> order_lines, referral_lines;
    };
    const std::string joint = "Joint custody arrangements as agreed between the parties.";
    const std::string periodic = "Periodic maintenance and spousal support as agreed between the parties.";
    const std::vector<Case> cases = {
        {"nothing given", {}, {}, {}, {}, {"\n[Respondent]\n", "\n" + joint + "\n", "\n" + periodic + "\n"},
         {"Parties: Ann Roe and [Other party]\n", "Custody, maintenance, and property adjustment arising"}},
        {"one unnamed guardian", {""}, {}, {"Tom Roe"}, {}, {"\n" + joint + "\n", "\nTom Roe\nRespondent\n"},
         {"Parties: Ann Roe and Tom Roe\n"}},
        {"two unnamed guardians", {"", ""}, {}, {}, {}, {"\nGuardians / carers: , \n"}, {}},
        {"two guardians", {"Mary Roe", "Seán Óg Roe"}, {}, {}, {}, {"\nGuardians / carers: Mary Roe, Seán Óg Roe\n"}, {}},
        {"empty spouse over the opposing party", {}, {""}, {"Tom Roe"}, {""},
         {"\xE2\x80\x94 AND \xE2\x80\x94\n\nRespondent\n", "2. MAINTENANCE\n\n"},
         {"Parties: Ann Roe and \n", "The issues in dispute include:\n\n"}},
        {"spouse named", {}, {"Pat Roe"}, {"Tom Roe"}, {"Weekly support of EUR 200"},
         {"\nPat Roe\nRespondent\n", "2. MAINTENANCE\nWeekly support of EUR 200\n"},
         {"Parties: Ann Roe and Pat Roe\n", "include:\nWeekly support of EUR 200\n"}},
    };
    tb::templates::DocSettingsBase firm;
    firm.firm_name = "Byrne & Co";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tb::family_law::FlsMatterDetail d;
        d.testator.full_name = "Ann Roe";
        d.testator.spouse_name = c.spouse;
        d.planning_notes = c.notes;
        for (const auto& g : c.guardians) {
            tb::drafting::GuardianEntry e;
            e.full_name = g;
            d.guardians.push_back(e);
        }
        tb::matter::Matter m;
        m.title = "Roe v Roe";
        m.case_profile.opposing_party = c.opposing;
        const std::string order = tb::family_law::build_consent_order_text(d, m, firm, "01 January 2027");
        const std::string referral = tb::family_law::build_mediation_referral_text(d, m, firm, "01 January 2027");
        for (const auto& line : c.order_lines) EXPECT_TRUE(contains(order, line)) << line << "\n" << order;
        for (const auto& line : c.referral_lines) EXPECT_TRUE(contains(referral, line)) << line << "\n" << referral;
        EXPECT_TRUE(order.starts_with("IN THE FAMILY COURT\nCourt: Circuit Family Court\nMatter: Roe v Roe\n"
                                      "Reference: [Reference]\nDate: 01 January 2027\n\nCONSENT ORDER\n"));
        EXPECT_TRUE(order.ends_with("\nByrne & Co\nPrepared by Byrne & Co \xE2\x80\x94 educational draft only; review before "
                                    "filing."));
        EXPECT_TRUE(referral.ends_with("Yours faithfully,\n\n" + std::string(25, '_') + "\nByrne & Co"));
    }
}

// The Export tab's list, the record's recent documents and the package are
// one list: the matter's documents newest first, a deleted one in none.
TEST_F(FlsDocuments, TheGeneratedListAndTheRecentDocumentsAgreeNewestFirst) {
    const std::string id = template_id("letter_of_advice");
    std::vector<std::string> made;
    std::map<std::string, std::vector<std::string>> file_names;
    for (const char* at : {"2026-01-01T09:00:00Z", "2026-03-01T09:00:00Z", "2026-02-01T09:00:00Z"}) {
        const json g = generate(id);
        made.push_back(g["id"].get<std::string>());
        for (const char* key : {"output_docx_path", "output_pdf_path"})
            file_names[made.back()].push_back(fs::path(g[key].get<std::string>()).filename().string());
        exec("UPDATE fls_generated_documents SET created_at = ?1 WHERE id = ?2", std::string(at), made.back());
    }
    exec("UPDATE fls_generated_documents SET deleted_at = '2026-04-01T00:00:00Z' WHERE id = ?1", made[0]);
    const std::vector<std::string> want = {made[1], made[2]};
    auto ids = [](const json& list) {
        std::vector<std::string> out;
        for (const auto& g : list) out.push_back(g["id"].get<std::string>());
        return out;
    };
    EXPECT_EQ(ids(ok("fls_list_generated", {{"matterId", "m1"}})), want);
    EXPECT_EQ(ids(detail()["recent_documents"]), want);
    const json bundle = ok("fls_export_bundle", {{"matterId", "m1"}});
    std::vector<std::string> packed;
    for (const auto& d : want) packed.insert(packed.end(), file_names[d].begin(), file_names[d].end());
    packed.push_back("manifest.json");
    EXPECT_EQ(zip_names(read_bytes(bundle["path"].get<std::string>())), packed);
}

}  // namespace
}  // namespace tbtest
