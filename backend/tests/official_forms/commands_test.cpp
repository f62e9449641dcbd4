// The official form commands through the dispatcher on a real installation:
// the catalogue, uploads and maps, previews and exports of Word and PDF
// forms, and the engagement notice filed for a new conveyancing matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <cstring>
#include <regex>
#include <set>

#include "modules/official_forms/docgen/generate.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "official_forms/forms_fixture.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/export_steps.hpp"
#include "support/held_point.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/zip_io.hpp"
#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "support/null_member.hpp"

using namespace tbtest::forms;
using tbtest::json;

namespace {

std::vector<std::string> codes(const json& forms) {
    std::vector<std::string> out;
    for (const auto& f : forms) out.push_back(f["short_code"]);
    return out;
}

json export_input(const std::string& form, const std::string& format) {
    return {{"input", {{"form_id", form}, {"matter_id", "m1"}, {"format", format}, {"profile_id", nullptr}}}};
}

class OfficialFormsCommands : public FormsFixture {
protected:
    // Every file in `folder` with its bytes.
    static std::map<std::string, std::string> files_in(const fs::path& folder) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = read_bytes(e.path());
        return out;
    }
};

}  // namespace

TEST_F(OfficialFormsCommands, CatalogueListsItsSixteenForms) {
    auto all = ok("of_list_forms", {{"category", nullptr}});
    EXPECT_EQ(codes(all), (std::vector<std::string>{"ENGAGEMENT", "LR_17_3", "LR_FORM_2", "LR_FORM_3", "SD1",
                                                    "CIVIL_BILL", "AFFIDAVIT", "CA24", "PROBATE_FORM1",
                                                    "OATH_EXECUTOR", "IT38", "RTB_HAP", "RTB_TERMINATION",
                                                    "RTB_RENT_REVIEW", "RTB_NOTICE", "RTB_REGISTRATION"}));
    int live = 0;
    for (const auto& f : all) {
        EXPECT_NULL_MEMBER(f, "file_path");
        EXPECT_EQ(f["is_stale"], false);
        EXPECT_FALSE(f["placeholder_map"].empty());
        live += f["fetch_tier"] == "fetch";
    }
    EXPECT_EQ(live, 3);
    EXPECT_EQ(codes(ok("of_list_forms", {{"category", "tenancy"}})),
              (std::vector<std::string>{"RTB_HAP", "RTB_TERMINATION", "RTB_RENT_REVIEW", "RTB_NOTICE",
                                        "RTB_REGISTRATION"}));
    EXPECT_TRUE(ok("of_list_forms", {{"category", "Tenancy"}}).empty());

    auto ca24 = ok("of_get_form", {{"id", "of-ca24-001"}});
    EXPECT_EQ(ca24["placeholder_map"]["{{deceased_name}}"]["field_key"], "matter_title");
    EXPECT_EQ(ca24["detected_placeholders"][0]["confidence"], 90);

    exec("UPDATE official_forms SET deleted_at = '2025-01-01T00:00:00+00:00', "
         "last_fetched = '2000-01-01T00:00:00+00:00' WHERE id = 'of-rtbh-001'");
    EXPECT_EQ(fail("of_get_form", {{"id", "of-rtbh-001"}}), "Not found: Form of-rtbh-001 not found");
    EXPECT_EQ(ok("of_list_forms", {{"category", nullptr}}).size(), 15u);
}

// A category is compared exactly, case included, and its forms come by name.
TEST_F(OfficialFormsCommands, ACategoryListsItsFormsByNameAndOnlyAsWritten) {
    struct Case {
        const char* category;
        std::vector<std::string> codes;
    };
    for (const Case& c : {Case{"probate", {"CA24", "PROBATE_FORM1", "OATH_EXECUTOR"}},
                          Case{"litigation", {"CIVIL_BILL", "AFFIDAVIT"}}, Case{"revenue", {"IT38"}},
                          Case{"tenancy",
                               {"RTB_HAP", "RTB_TERMINATION", "RTB_RENT_REVIEW", "RTB_NOTICE", "RTB_REGISTRATION"}},
                          Case{"Tenancy", {}}, Case{"Probate", {}}, Case{"probate ", {}}, Case{"", {}}})
        EXPECT_EQ(codes(ok("of_list_forms", {{"category", c.category}})), c.codes) << "'" << c.category << "'";
}

// Every seeded form maps each placeholder of its built-in body, once, to the
// matter field of the same name, but for the few whose field is another
// (the deceased is the matter's title, the defendant the other side, the
// lender the case's lender), some with a fallback.
TEST_F(OfficialFormsCommands, EverySeededFormMapsThePlaceholdersOfItsBody) {
    const std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> other = {
        {{"CA24", "deceased_name"}, {"matter_title", ""}},
        {{"IT38", "deceased_name"}, {"matter_title", ""}},
        {{"OATH_EXECUTOR", "deceased_name"}, {"matter_title", ""}},
        {{"PROBATE_FORM1", "deceased_name"}, {"matter_title", ""}},
        {{"CIVIL_BILL", "defendant_name"}, {"vendor_name", "TBC"}},
        {{"LR_FORM_3", "lender_name"}, {"lender", "TBC"}},
        {{"LR_FORM_2", "lender_name"}, {"lender", ""}},
        {{"RTB_TERMINATION", "vendor_name"}, {"vendor_name", "Tenant TBC"}},
    };
    const std::regex token(R"(\{\{(\w+)\}\})");
    for (const auto& f : ok("of_list_forms", {{"category", nullptr}})) {
        const std::string code = f["short_code"];
        SCOPED_TRACE(code);
        const json body = json::parse(text("SELECT bundled_body_json FROM official_forms WHERE id = ?1",
                                           f["id"].get<std::string>())
                                          .value_or("null"));
        ASSERT_TRUE(body.is_array());
        json want = json::object();
        for (const auto& line : body) {
            const std::string l = line;
            for (std::sregex_iterator it(l.begin(), l.end(), token), end; it != end; ++it) {
                const std::string key = (*it)[1];
                auto o = other.find({code, key});
                const auto& [field, fallback] = o == other.end() ? std::pair{key, std::string()} : o->second;
                want["{{" + key + "}}"] = {{"field_key", field}, {"fallback", fallback}, {"format", ""}};
            }
        }
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(f["placeholder_map"], want);
    }
}

// The five tenancy forms name the Residential Tenancies Board as their
// publisher, on a new database and on one migrated from before the HAP
// notification's address was corrected; an address other than the one first
// shipped is left as it is.
TEST_F(OfficialFormsCommands, TheTenancyFormsPointToTheirBoard) {
    for (const auto& f : ok("of_list_forms", {{"category", "tenancy"}}))
        EXPECT_EQ(f["source_url"], "https://www.rtb.ie/") << f["short_code"];
    struct Case {
        const char* before;
        const char* after;
    };
    for (const Case c : {Case{"https://hap.ie/", "https://www.rtb.ie/"},
                         Case{"https://www.rtb.ie/hap/", "https://www.rtb.ie/hap/"}}) {
        exec("UPDATE official_forms SET source_url = ?1 WHERE short_code = 'RTB_HAP'", std::string(c.before));
        exec("DELETE FROM schema_migrations WHERE version = '051_rtb_hap_source_url'");
        ASSERT_NO_FATAL_FAILURE(rerun_migrations());
        EXPECT_EQ(ok("of_get_form", {{"id", "of-rtbh-001"}})["source_url"], c.after) << c.before;
    }
}

TEST_F(OfficialFormsCommands, BundleFormsRenderAndUploadsAndMapsAreStored) {
    auto civil = ok("of_fetch_form", {{"id", "of-cbc-001"}});
    EXPECT_EQ(civil["file_path"], (data / "official_forms" / "CIVIL_BILL" / "civil_bill.docx").string());
    EXPECT_FALSE(civil["last_fetched"].is_null());
    EXPECT_NE(docx_text(read_bytes(civil["file_path"].get<std::string>())).find("Defendant: {{defendant_name}}"),
              std::string::npos);

    // An upload lands under its own last name component in the form's folder.
    const std::string docx = docx_of({"Dear {{client_name}}, again {{client_name}}"});
    auto up = ok("of_upload_form", {{"input",
                                     {{"form_id", "of-lr3-001"},
                                      {"file_name", "..\\..\\C:\\evil/../my LR3.docx"},
                                      {"content_base64", tb::files::base64_encode(docx)}}}});
    EXPECT_EQ(up["file_path"], (data / "official_forms" / "LR_FORM_3" / "my LR3.docx").string());
    // The token once, by its whole form.
    ASSERT_EQ(up["detected_placeholders"].size(), 1u);
    EXPECT_EQ(up["detected_placeholders"][0]["raw_token"], "{{client_name}}");
    EXPECT_FALSE(up["last_fetched"].is_null());
    auto pdf_up = ok("of_upload_form", {{"input",
                                         {{"form_id", "of-lr3-001"},
                                          {"file_name", "lr3.pdf"},
                                          {"content_base64", tb::files::base64_encode(plain_pdf(1))}}}});
    EXPECT_TRUE(pdf_up["detected_placeholders"].empty());
    EXPECT_EQ(pdf_up["file_format"], "pdf");
    // Each later upload records the kind its bytes are; bytes of neither kind
    // (a ZIP without a document part, plain text) keep the format as it was.
    struct Upload {
        std::string name, bytes, format;
    };
    const std::string not_word = tb::docgen::write_zip({{"word/styles.xml", "<w:styles/>"}}).value();
    for (const Upload& u : {Upload{"parts.docx", not_word, "pdf"}, Upload{"lr3.docx", docx, "docx"},
                            Upload{"notes.pdf", "plain words", "docx"}, Upload{"lr3.pdf", plain_pdf(1), "pdf"}}) {
        ok("of_upload_form", {{"input", {{"form_id", "of-lr3-001"}, {"file_name", u.name},
                                         {"content_base64", tb::files::base64_encode(u.bytes)}}}});
        EXPECT_EQ(ok("of_get_form", {{"id", "of-lr3-001"}})["file_format"], u.format) << u.name;
    }

    std::string err = fail("of_upload_form", {{"input", {{"form_id", "of-lr3-001"}, {"file_name", "x.docx"},
                                                         {"content_base64", "abc"}}}});
    EXPECT_EQ(err.rfind("Validation error: Invalid base64: ", 0), 0u) << err;
    EXPECT_FALSE(fs::exists(data / "official_forms" / "LR_FORM_3" / "x.docx"));

    auto mapped = ok("of_save_placeholder_map",
                     {{"id", "of-sd1-001"}, {"map", {{"{{vendor_name}}", {{"field_key", "client_name"}}}}}});
    EXPECT_EQ(mapped["placeholder_map"].size(), 1u);
    EXPECT_EQ(mapped["placeholder_map"]["{{vendor_name}}"]["fallback"], "");
    EXPECT_TRUE(ok("of_save_placeholder_map", {{"id", "of-sd1-001"}, {"map", json::object()}})["placeholder_map"].empty());
    EXPECT_EQ(fail("of_save_placeholder_map", {{"id", "nope"}, {"map", json::object()}}),
              "Not found: Form nope not found");
    // A form taken out of the catalogue is not found, and its stored map is
    // left as it was: the refusal changes nothing.
    exec("UPDATE official_forms SET deleted_at = '2025-01-01T00:00:00+00:00' WHERE id = 'of-sd1-001'");
    const std::string before = text("SELECT placeholder_map_json FROM official_forms WHERE id = 'of-sd1-001'");
    EXPECT_EQ(fail("of_save_placeholder_map",
                   {{"id", "of-sd1-001"}, {"map", {{"{{vendor_name}}", {{"field_key", "client_name"}}}}}}),
              "Not found: Form of-sd1-001 not found");
    EXPECT_EQ(text("SELECT placeholder_map_json FROM official_forms WHERE id = 'of-sd1-001'"), before);
    // Nor is it previewed or exported, and no file is written for it.
    EXPECT_EQ(fail("of_generate_preview", {{"input", {{"form_id", "of-sd1-001"}, {"matter_id", "m1"}}}}),
              "Not found: Form of-sd1-001 not found");
    EXPECT_EQ(fail("of_export_document", export_input("of-sd1-001", "pdf")), "Not found: Form of-sd1-001 not found");
    EXPECT_FALSE(fs::exists(letters_folder()));
}

// A form without a download is made from its built-in body, one paragraph
// per line in order; a body that holds no lines of text is refused, and no
// file is made for it.
TEST_F(OfficialFormsCommands, ABuiltInBodyIsMadeLineByLineAndOneWithoutLinesIsRefused) {
    const fs::path made = data / "official_forms" / "SD1" / "sd1.docx";
    const std::string refused = "No fetch URL and no bundled body for SD1";
    struct Case {
        std::optional<std::string> body;  // NULL when none
        std::string error;                // "" when the form is made
    };
    for (const Case& c : {Case{std::nullopt, refused}, Case{"[]", refused}, Case{R"({"0":"Title"})", refused},
                          Case{R"(["Title", 2])", refused}, Case{"not json", refused},
                          Case{R"(["Prep pack for ROS", "Purchaser: {{client_name}}"])", ""}}) {
        SCOPED_TRACE(c.body.value_or("NULL"));
        exec("UPDATE official_forms SET bundled_body_json = ?1, file_path = NULL WHERE id = 'of-sd1-001'", c.body);
        if (!c.error.empty()) {
            EXPECT_EQ(fail("of_fetch_form", {{"id", "of-sd1-001"}}), c.error);
            EXPECT_FALSE(fs::exists(made));
            EXPECT_NULL_MEMBER(ok("of_get_form", {{"id", "of-sd1-001"}}), "file_path");
            continue;
        }
        const json form = ok("of_fetch_form", {{"id", "of-sd1-001"}});
        EXPECT_EQ(form["file_path"], made.string());
        EXPECT_EQ(form["file_format"], "docx");
        const std::string words = docx_text(read_bytes(made));
        const auto first = words.find("Prep pack for ROS");
        ASSERT_NE(first, std::string::npos) << words;
        EXPECT_NE(words.find("Purchaser: {{client_name}}", first), std::string::npos) << words;
    }
}

// The land registry's live Word forms take the matter at their printed
// blanks: the preview plans each blank the form holds (from the fields alone
// while the form has no file), and the filled Word file carries the matter
// there with no particulars block in front.
TEST_F(OfficialFormsCommands, TheLiveLandRegistryFormsArePlannedAndFilledAtTheirBlanks) {
    const std::string sp16(16, ' '), sp24(24, ' ');
    const std::string no_date = "completion_date \xC2\xAB" + std::string(12, ' ') + "day of" + std::string(21, ' ') +
                                ",\xC2\xBB";

    // LR Form 2 cannot be downloaded here: the plan is from the fields alone.
    exec("UPDATE official_forms SET fetch_url = NULL WHERE id = 'of-lr2-001'");
    const json lr2 = ok("of_generate_preview", {{"input", {{"form_id", "of-lr2-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(lr2["preview_text"].get<std::string>().rfind(
                  "Official form: LR Form 2 \xE2\x80\x94 First registration of leaseholds (Tailte LR Form 2 (2025))\n", 0),
              0u)
        << lr2["preview_text"];
    EXPECT_TRUE(lr2["unresolved_placeholders"].empty());
    const json& plan2 = lr2["fill_report"];
    EXPECT_EQ(plan2["tier"], "live_inject");
    EXPECT_EQ(plan2["notes"], json::array({"Template not loaded \xE2\x80\x94 report is field-mapping only."}));
    EXPECT_EQ(plan2["planned"].size(), 10u);  // every rule but the deed's date ("TBC")
    EXPECT_EQ(plan2["skipped_missing_data"],
              json::array({"completion_date \xC2\xAB" "deed dated" + std::string(20, ' ') + "\xC2\xBB"}));

    const std::string form = docx_of({"I " + std::string(29, '_') + " am the solicitor for the applicant",
                                      "(insert full name and address of the applicant)",
                                      "Dated this" + sp16 + "day of" + sp24 + "20  ."});
    ok("of_upload_form", {{"input", {{"form_id", "of-lr3-001"}, {"file_name", "lr3.docx"},
                                     {"content_base64", tb::files::base64_encode(form)}}}});
    const json plan3 = ok("of_generate_preview", {{"input", {{"form_id", "of-lr3-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(plan3["fill_report"]["planned"].size(), 4u) << plan3["fill_report"].dump();
    EXPECT_EQ(plan3["fill_report"]["skipped_missing_data"], json::array({no_date}));
    EXPECT_TRUE(plan3["fill_report"]["skipped_needle_not_found"].empty());
    EXPECT_TRUE(plan3["fill_report"]["notes"].empty());

    const json r = ok("of_export_document", export_input("of-lr3-001", "word"));
    EXPECT_EQ(r["fill_report"]["tier"], "live_inject");
    EXPECT_EQ(r["fill_report"]["applied"].size(), 3u) << r["fill_report"].dump();
    EXPECT_EQ(r["fill_report"]["skipped_needle_not_found"],
              json::array({"solicitor_name \xC2\xAB" "am the solicitor for\xC2\xBB"}));
    const std::string word = docx_text(read_bytes(r["docx_path"].get<std::string>()));
    EXPECT_EQ(word.find("Matter particulars (autofill)"), std::string::npos) << word;
    EXPECT_NE(word.find("I Aoife N\xC3\xAD Bhriain  am the solicitor for the applicant"), std::string::npos) << word;
    EXPECT_NE(word.find(kIrishName + ", 4 Quay St, Co. Wicklow"), std::string::npos) << word;
    EXPECT_EQ(word.find("Dated this"), std::string::npos) << word;
    EXPECT_NE(word.find("Dated "), std::string::npos) << word;
}

TEST_F(OfficialFormsCommands, PreviewResolvesTheFormsPlaceholdersFromTheMatter) {
    auto p = ok("of_generate_preview", {{"input", {{"form_id", "of-eng-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(p["merged_fields"]["{{client_name}}"], kIrishName);
    EXPECT_EQ(p["merged_fields"]["{{solicitor_name}}"], "Aoife N\xC3\xAD Bhriain");
    EXPECT_NE(p["preview_text"].get<std::string>().find("Client: " + kIrishName), std::string::npos);
    EXPECT_TRUE(p["unresolved_placeholders"].empty());
    EXPECT_EQ(p["fill_report"]["tier"], "merge");

    // The estate forms' deceased takes the matter title; a missing matter leaves them open.
    auto none = ok("of_generate_preview", {{"input", {{"form_id", "of-ca24-001"}, {"matter_id", "nope"}}}});
    EXPECT_FALSE(none["unresolved_placeholders"].empty());

    // A PDF form (LR Form 17 before a download) previews as the field listing.
    exec("UPDATE official_forms SET file_format = 'pdf' WHERE id = 'of-lr17-001'");
    auto lr17 = ok("of_generate_preview", {{"input", {{"form_id", "of-lr17-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(lr17["preview_text"].get<std::string>().rfind("Official form: LR Form 17 \xE2\x80\x94 Transfer (", 0), 0u);
    EXPECT_EQ(lr17["fill_report"]["tier"], "acroform");
    EXPECT_EQ(fail("of_generate_preview", {{"input", {{"form_id", "gone"}, {"matter_id", "m1"}}}}),
              "Not found: Form gone not found");
}

TEST_F(OfficialFormsCommands, ExportWritesWordAndPdfAndFilesThem) {
    auto r = ok("of_export_document", export_input("of-sd1-001", "Word"));
    const fs::path folder = letters_folder();
    EXPECT_EQ(fs::path(r["path"].get<std::string>()).parent_path(), folder);
    EXPECT_EQ(r["path"], r["docx_path"]);
    EXPECT_EQ(r["pdf_engine"], "simple");
    EXPECT_EQ(r["fill_report"]["tier"], "merge");
    const std::string word = docx_text(read_bytes(r["docx_path"].get<std::string>()));
    EXPECT_NE(word.find("Matter particulars (autofill)"), std::string::npos);
    EXPECT_NE(word.find("Purchaser: " + kIrishName), std::string::npos) << word;
    EXPECT_NE(word.find("Vendor: Pat Quill"), std::string::npos) << word;
    auto pdf_text_out = pdf_text(read_bytes(r["pdf_path"].get<std::string>()));
    ASSERT_TRUE(pdf_text_out.has_value());
    EXPECT_NE(pdf_text_out->find(kIrishName), std::string::npos);
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind("_tmp_", 0), std::string::npos) << e.path();
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND source_tool = 'official-forms' "
                    "AND source_export_id LIKE 'firm_template:SD1:%'"),
              2);

    // A second export the same day goes beside the first pair and versions the documents.
    ok("of_export_document", export_input("of-sd1-001", "pdf"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND is_current = 1 AND "
                    "source_tool = 'official-forms'"),
              2);
    EXPECT_EQ(fail("of_export_document", export_input("of-sd1-001", "txt")),
              "Validation error: Unknown export format 'txt'. Use word or pdf.");
    EXPECT_EQ(fail("of_export_document", {{"input", {{"form_id", "of-sd1-001"}, {"matter_id", "nope"},
                                                     {"format", "pdf"}}}}),
              "Not found: Matter not found: nope");
}

// An export made again the same day, or one whose name a file put in the
// folder by hand already has, is written beside them under the next free
// number, both files alike; it is still filed as the next version of the
// form's documents, under the form's own names.
TEST_F(OfficialFormsCommands, AnExportNeverReplacesAFileAlreadyInTheFolder) {
    const json first = ok("of_export_document", export_input("of-sd1-001", "word"));
    const fs::path folder = letters_folder();
    const std::string stem = fs::path(first["docx_path"].get<std::string>()).stem().string();
    const auto before = files_in(folder);
    ASSERT_EQ(before.size(), 2u);
    // The user's own file has the name the second export would take next.
    std::ofstream(folder / (stem + " (2).pdf")) << "my own notes";

    const json second = ok("of_export_document", export_input("of-sd1-001", "pdf"));
    EXPECT_EQ(second["docx_path"], (folder / (stem + " (3).docx")).string());
    EXPECT_EQ(second["pdf_path"], (folder / (stem + " (3).pdf")).string());
    EXPECT_EQ(second["path"], second["pdf_path"]);
    const auto after = files_in(folder);
    for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
    EXPECT_EQ(after.at(stem + " (2).pdf"), "my own notes");
    EXPECT_EQ(after.count(stem + " (2).docx"), 0u);
    EXPECT_EQ(after.size(), 5u);
    EXPECT_NE(docx_text(after.at(stem + " (3).docx")).find("Purchaser: " + kIrishName), std::string::npos);

    EXPECT_EQ(file_names_of_rows("SELECT file_name FROM matter_files WHERE matter_id = 'm1' AND is_current = 1 AND "
                                 "source_tool = 'official-forms'"),
              (std::set<std::string>{stem + "_v2.docx", stem + "_v2.pdf"}));
}

// A built-in form rendered before the firm's details were entered (as the
// first conveyancing matter's engagement notice renders it), or before they
// were changed, goes out on the firm's letterhead as it is now: the cached
// rendering is made again, and served as it is while the letterhead stays.
TEST_F(OfficialFormsCommands, ABuiltInFormGoesOutOnTheFirmsLetterheadAsItIsNow) {
    const auto firm_is = [&](const std::string& name, const std::string& address, const std::string& phone) {
        json s = ok("get_settings");
        s["firm"]["firm_name"] = name;
        s["firm"]["address_line1"] = address;
        s["firm"]["city"] = address.empty() ? "" : "Galway";
        s["firm"]["phone"] = phone;
        s["firm"]["email"] = "";
        ok("save_settings", {{"settings", s}});
    };
    const fs::path cached = data / "official_forms" / "ENGAGEMENT" / "engagement.docx";
    firm_is("", "", "");
    ok("of_generate_preview", {{"input", {{"form_id", "of-eng-001"}, {"matter_id", "m1"}}}});
    ASSERT_TRUE(fs::exists(cached));

    struct Step {
        std::string name, address, phone;
        std::vector<std::string> head;  // the letterhead's lines above the form's title
    };
    for (const Step& step : {Step{"Brae & Co Solicitors", "1 Main Street", "091 123456",
                                  {"Brae & Co Solicitors", "1 Main Street, Galway", "Tel: 091 123456"}},
                             Step{"Brae & Co Solicitors", "2 Quay Street", "091 123456",
                                  {"Brae & Co Solicitors", "2 Quay Street, Galway", "Tel: 091 123456"}},
                             Step{"Brae, N\xC3\xAD Bhriain & Co", "", "", {"Brae, N\xC3\xAD Bhriain & Co"}}}) {
        SCOPED_TRACE(step.head.front());
        firm_is(step.name, step.address, step.phone);
        const json r = ok("of_export_document", export_input("of-eng-001", "word"));
        const auto lines = tbtest::docx_body_lines(read_bytes(r["docx_path"].get<std::string>()));
        // The form follows the particulars block, headed by its title.
        const auto title = std::find(lines.rbegin(), lines.rend(), "Engagement of Solicitor Notice");
        ASSERT_NE(title, lines.rend());
        const auto at = static_cast<std::size_t>(lines.rend() - title) - 1;
        ASSERT_GE(at, step.head.size() + 1);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(at - 1 - step.head.size()),
                                           lines.begin() + static_cast<std::ptrdiff_t>(at - 1)),
                  step.head);
        EXPECT_EQ(lines.back().rfind("Prepared by " + step.name + " \xE2\x80\x94 ", 0), 0u) << lines.back();
        EXPECT_EQ(ok("of_get_form", {{"id", "of-eng-001"}})["file_path"], cached.string());

        // Nothing changed since: the cached file is served as it is.
        const std::string bytes = read_bytes(cached);
        const std::string version = text("SELECT sync_version FROM official_forms WHERE id = 'of-eng-001'");
        ok("of_export_document", export_input("of-eng-001", "pdf"));
        EXPECT_EQ(read_bytes(cached), bytes);
        EXPECT_EQ(text("SELECT sync_version FROM official_forms WHERE id = 'of-eng-001'"), version);
    }
}

// What is no rendering of the form's body on an older letterhead is served as
// it is after the letterhead changes: the firm's own upload under the
// rendered file's name, and a rendering of lines the form no longer has.
TEST_F(OfficialFormsCommands, OnlyARenderingOnAnOlderLetterheadIsMadeAgain) {
    const auto firm_moves_to = [&](const std::string& address) {
        json s = ok("get_settings");
        s["firm"]["address_line1"] = address;
        ok("save_settings", {{"settings", s}});
    };
    const fs::path engagement = data / "official_forms" / "ENGAGEMENT" / "engagement.docx";
    struct Case {
        std::string what, form;
        std::function<void()> make;  // puts the form's file in place
        fs::path file;
    };
    const std::vector<Case> cases = {
        {"an upload under the rendered name", "of-eng-001",
         [&] {
             ok("of_upload_form", {{"input", {{"form_id", "of-eng-001"}, {"file_name", "engagement.docx"},
                                              {"content_base64", tb::files::base64_encode(docx_of(
                                                                     {"Our own notice for {{client_name}}"}))}}}});
         },
         engagement},
        {"a rendering of lines the form no longer has", "of-eng-001",
         [&] {
             ok("of_fetch_form", {{"id", "of-eng-001"}});
             exec("UPDATE official_forms SET bundled_body_json = '[\"Client: {{client_name}}\"]' "
                  "WHERE id = 'of-eng-001'");
         },
         engagement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firm_moves_to("1 Main Street");
        c.make();
        const std::string bytes = read_bytes(c.file);
        const std::string row = text("SELECT sync_version || ' ' || IFNULL(cache_etag, '-') FROM official_forms "
                                     "WHERE id = '" + c.form + "'");
        firm_moves_to("2 Quay Street");
        ok("of_generate_preview", {{"input", {{"form_id", c.form}, {"matter_id", "m1"}}}});
        ok("of_export_document", export_input(c.form, "word"));
        EXPECT_EQ(read_bytes(c.file), bytes);
        EXPECT_EQ(text("SELECT sync_version || ' ' || IFNULL(cache_etag, '-') FROM official_forms WHERE id = '" +
                       c.form + "'"),
                  row);
    }
}

// The matter's values cannot be gathered while the settings or the branding
// do not read: the preview and the export say why and write nothing, never a
// form filled without the firm.
TEST_F(OfficialFormsCommands, SettingsOrBrandingThatDoNotReadStopThePreviewAndTheExport) {
    struct Case {
        const char* change;
        const char* undo;
        const char* told;  // the start of the answer
    };
    for (const Case& c : {Case{"UPDATE settings SET data_json = '[' || data_json WHERE id = 'default'",
                               "UPDATE settings SET data_json = substr(data_json, 2) WHERE id = 'default'",
                               "A saved record could not be read: "},
                          Case{"UPDATE branding SET id = 'elsewhere' WHERE id = 'default'",
                               "UPDATE branding SET id = 'default' WHERE id = 'elsewhere'",
                               "Not found: Branding not found"}}) {
        SCOPED_TRACE(c.change);
        exec(c.change);
        for (const char* matter : {"m1", "nope"}) {
            const std::string refused =
                fail("of_generate_preview", {{"input", {{"form_id", "of-eng-001"}, {"matter_id", matter}}}});
            EXPECT_EQ(refused.rfind(c.told, 0), 0u) << refused;
        }
        const std::string refused = fail("of_export_document", export_input("of-eng-001", "pdf"));
        EXPECT_EQ(refused.rfind(c.told, 0), 0u) << refused;
        EXPECT_FALSE(fs::exists(letters_folder()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 0);
        exec(c.undo);
    }
    // As they read again, both answer.
    EXPECT_EQ(ok("of_generate_preview", {{"input", {{"form_id", "of-eng-001"}, {"matter_id", "m1"}}}})["merged_fields"]
                 ["{{client_name}}"],
              kIrishName);
}

// The export takes its folder and disclaimer from the letters settings: when
// they cannot be read it says so and writes nothing, even with an export
// folder of the firm's own set. The preview, which reads none of them, still
// answers.
TEST_F(OfficialFormsCommands, LettersSettingsThatDoNotReadStopTheExportButNotThePreview) {
    struct Case {
        const char* change;
        const char* undo;
        const char* told;
    };
    for (const Case& c :
         {Case{"UPDATE lng_settings SET default_exports_path = X'41FF'",
               "UPDATE lng_settings SET default_exports_path = NULL", "Database error: Invalid column type Blob"},
          Case{"UPDATE lng_settings SET disclaimer_text = X'41'", "UPDATE lng_settings SET disclaimer_text = 'Ours'",
               "Database error: Invalid column type Blob"},
          Case{"DELETE FROM lng_settings",
               "INSERT INTO lng_settings (id, updated_at) VALUES ('default', '2025-01-01T00:00:00+00:00')",
               "Database error: Query returned no rows"}}) {
        SCOPED_TRACE(c.change);
        exec(c.change);
        const std::string refused = fail("of_export_document", export_input("of-eng-001", "pdf"));
        EXPECT_EQ(refused.rfind(c.told, 0), 0u) << refused;
        EXPECT_FALSE(fs::exists(letters_folder()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 0);
        EXPECT_EQ(ok("of_generate_preview", {{"input", {{"form_id", "of-eng-001"}, {"matter_id", "m1"}}}})
                      ["merged_fields"]["{{client_name}}"],
                  kIrishName);
        exec(c.undo);
    }
    EXPECT_TRUE(ok("of_export_document", export_input("of-eng-001", "pdf")).contains("pdf_path"));
}

// With the office suite the PDF is its conversion of the filled Word file,
// and the matter's folder holds the two exported files and nothing else.
TEST_F(OfficialFormsCommands, WithTheOfficeSuiteThePdfIsItsConversionAndOnlyTheTwoFilesAreLeft) {
    const fs::path office = dir_.path() / "soffice";
    std::ofstream(office) << "#!/bin/sh\nfor a; do out=\"$in\"; in=\"$a\"; done\n"
                             "printf '%%PDF-1.4 converted' > \"$out/$(basename \"$in\" .docx).pdf\"\n";
    fs::permissions(office, fs::perms::owner_all);
    const ScopedEnv suite("TOLLBRAE_SOFFICE", office.string());
    auto r = ok("of_export_document", export_input("of-sd1-001", "pdf"));
    EXPECT_EQ(r["pdf_engine"], "libreoffice");
    EXPECT_EQ(r["path"], r["pdf_path"]);
    EXPECT_EQ(read_bytes(r["pdf_path"].get<std::string>()), "%PDF-1.4 converted");
    EXPECT_NE(docx_text(read_bytes(r["docx_path"].get<std::string>())).find("Purchaser: " + kIrishName),
              std::string::npos);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_in(letters_folder())) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{fs::path(r["docx_path"].get<std::string>()).filename().string(),
                                                fs::path(r["pdf_path"].get<std::string>()).filename().string()}));
}

// A legacy Word form is converted by the office suite and filled, without
// the particulars block; with no office suite its export is refused and
// writes no file.
TEST_F(OfficialFormsCommands, ALegacyWordFormIsConvertedThenFilledWithoutTheParticularsBlock) {
    const fs::path legacy = dir_.path() / "cache" / "official.doc";
    fs::create_directories(legacy.parent_path());
    std::ofstream(legacy, std::ios::binary) << "a legacy Word file";
    const fs::path converted = dir_.path() / "converted.docx";
    std::ofstream(converted, std::ios::binary) << docx_of({"Buyer: {{client_name}}", "Ref: {matter_reference}"});
    exec("UPDATE official_forms SET file_format = 'doc', file_path = ?1 WHERE id = 'of-cbc-001'", legacy.string());

    const std::string refused = fail("of_export_document", export_input("of-cbc-001", "word"));
    EXPECT_NE(refused.find("install LibreOffice to convert legacy Word forms."), std::string::npos) << refused;
    EXPECT_TRUE(!fs::exists(letters_folder()) || files_in(letters_folder()).empty());

    const fs::path office = dir_.path() / "soffice";
    std::ofstream(office) << "#!/bin/sh\nfor a; do out=\"$in\"; in=\"$a\"; done\n"
                             "case \"$in\" in\n"
                             "*.doc) cp '" << converted.string() << "' \"$out/$(basename \"$in\" .doc).docx\" ;;\n"
                             "*) printf '%%PDF-1.4 converted' > \"$out/$(basename \"$in\" .docx).pdf\" ;;\n"
                             "esac\n";
    fs::permissions(office, fs::perms::owner_all);
    const ScopedEnv suite("TOLLBRAE_SOFFICE", office.string());
    auto r = ok("of_export_document", export_input("of-cbc-001", "word"));
    EXPECT_EQ(r["path"], r["docx_path"]);
    EXPECT_EQ(r["pdf_engine"], "libreoffice");
    EXPECT_EQ(docx_text(read_bytes(r["docx_path"].get<std::string>())), "Buyer: " + kIrishName + "\nRef: KP-2025-0007");
    EXPECT_EQ(r["fill_report"]["tier"], "merge");
    EXPECT_EQ(r["fill_report"]["applied"], json::array({"{{client_name}} \xE2\x86\x92 " + kIrishName}));
    // The cached form stays as it was, and the conversion's working files go.
    EXPECT_EQ(read_bytes(legacy), "a legacy Word file");
    std::vector<std::string> cached;
    for (const auto& e : fs::directory_iterator(legacy.parent_path())) cached.push_back(e.path().filename().string());
    EXPECT_EQ(cached, std::vector<std::string>{"official.doc"});
}

// An export's input names its profile or leaves the key out; its array form
// holds all four values, a short or long array being refused before any work.
TEST_F(OfficialFormsCommands, ExportInputForms) {
    const std::string lead = "invalid args `input` for command `of_export_document`: ";
    struct Case {
        json input;
        std::string error;  // "" when the export is made
    };
    for (const auto& c : std::vector<Case>{
             {{{"form_id", "of-sd1-001"}, {"matter_id", "m1"}, {"format", "word"}}, ""},
             {json::array({"of-sd1-001", "m1", "word", nullptr}), ""},
             {json::array({"of-sd1-001", "m1", "word"}),
              "invalid length 3, expected struct OfExportDocumentInput with 4 elements"},
             {json::array({"of-sd1-001", "m1", "word", nullptr, nullptr}),
              "invalid length 5, expected fewer elements in array"},
             {{{"form_id", "of-sd1-001"}, {"matter_id", "m1"}}, "missing field `format`"},
         }) {
        if (c.error.empty()) EXPECT_TRUE(ok("of_export_document", {{"input", c.input}}).contains("docx_path"));
        else EXPECT_EQ(fail("of_export_document", {{"input", c.input}}), lead + c.error) << c.input.dump();
    }
}

// The export's Word file and PDF are made with the writer free: held once
// they are made, a save of another matter is answered; let go, the export is
// stored and filed as ever.
TEST_F(OfficialFormsCommands, AnExportIsMadeWithTheWriterFree) {
    exec("INSERT INTO matters (id, title, client_name, primary_tool_id, matter_type, created_at, updated_at) VALUES "
         "('m2', 'Sale of 2 Main St', 'Pat Quill', 'contract-for-sale', 'residential_sale', "
         "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "of_export_document",
                                                   export_input("of-sd1-001", "pdf"), "m2");
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    EXPECT_EQ(r["path"], r["pdf_path"]);
    EXPECT_EQ(read_bytes(r["pdf_path"].get<std::string>()).rfind("%PDF-", 0), 0u);
    EXPECT_NE(docx_text(read_bytes(r["docx_path"].get<std::string>())).find("Purchaser: " + kIrishName),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND source_tool = 'official-forms'"), 2);
    // Only the export's two files: nothing made ahead is left over.
    EXPECT_EQ(files_in(letters_folder()).size(), 2u);
}

// The matter changes while its export is made: the export is made again from
// the matter as it now reads, beside the earlier one's files. The matter goes
// meanwhile: nothing is stored. Either way the earlier export's files stay
// exactly as they were.
TEST_F(OfficialFormsCommands, AnExportMadeFromAMatterThatChangedMeanwhileIsNotStored) {
    const json first = ok("of_export_document", export_input("of-sd1-001", "word"));
    const std::string renamed = "Niamh N\xC3\xAD Bhriain";
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "matter gone" : "matter changed");
        const auto earlier = files_in(letters_folder());
        ASSERT_EQ(earlier.size(), gone ? 4u : 2u);
        tbtest::HeldPoint held(tb::kExportMadeHold);
        auto pending = std::async(std::launch::async,
                                  [&] { return call("of_export_document", export_input("of-sd1-001", "word")); });
        ASSERT_TRUE(held.wait_reached());
        if (gone) exec("UPDATE matters SET deleted_at = '2025-02-01T00:00:00+00:00' WHERE id = 'm1'");
        else ok("update_matter", {{"input", {{"id", "m1"}, {"client_name", renamed}}}});
        held.release();
        const tb::Answer answer = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        if (gone) {
            EXPECT_EQ(answer.error_text(), "Not found: Matter not found: m1");
            EXPECT_EQ(files_in(letters_folder()), earlier);
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND is_current = 1"), 2);
        } else {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            const std::string docx_path = json::parse(answer.json)["docx_path"];
            EXPECT_NE(docx_path, first["docx_path"]);
            const std::string word = docx_text(read_bytes(docx_path));
            EXPECT_NE(word.find("Purchaser: " + renamed), std::string::npos) << word;
            const auto now = files_in(letters_folder());
            EXPECT_EQ(now.size(), 4u);
            for (const auto& [name, bytes] : earlier) EXPECT_EQ(now.at(name), bytes) << name;
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND is_current = 1"), 2);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 4);
    }
}

// A form taken out of the catalogue while its export is made is refused as a
// form that is not there, nothing is filed, and the export folder keeps only
// what an earlier export put there.
TEST_F(OfficialFormsCommands, AFormWithdrawnWhileItsExportIsMadeIsNotFoundAndNothingIsFiled) {
    ok("of_export_document", export_input("of-sd1-001", "word"));
    const auto earlier = files_in(letters_folder());
    const std::int64_t filed = count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'");
    tbtest::HeldPoint held(tb::kExportMadeHold);
    auto pending = std::async(std::launch::async,
                              [&] { return call("of_export_document", export_input("of-sd1-001", "word")); });
    ASSERT_TRUE(held.wait_reached());
    exec("UPDATE official_forms SET deleted_at = '2025-02-01T00:00:00+00:00' WHERE id = 'of-sd1-001'");
    held.release();
    EXPECT_EQ(pending.get().error_text(), "Not found: Form of-sd1-001 not found");
    EXPECT_EQ(files_in(letters_folder()), earlier);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), filed);
}

// An export that is not stored takes its files with it: one whose PDF cannot
// be given its name (its working file gone once made), or whose storing
// write is undone whole (a full disk while it is filed). The export folder and
// the matter's documents stay as they were, and the export made again once
// the fault is gone takes the names the failed one had.
TEST_F(OfficialFormsCommands, AnExportThatIsNotStoredLeavesNoneOfItsFiles) {
    const fs::path folder = letters_folder();
    const fs::path filed = tb::repo::matter_files_dir(state_->data_dir(), "m1");
    const auto files_now = [&] {
        std::set<std::string> out;
        for (const fs::path& f : {folder, filed})
            if (fs::exists(f))
                for (const auto& e : fs::directory_iterator(f)) out.insert(e.path().string());
        return out;
    };
    struct Case {
        const char* fault;
        bool pdf_unwritten;  // else the storing write is undone
        const char* error;
        const char* stem_after;  // the retry's name beside the first retry's
    };
    const Case cases[] = {
        {"the PDF cannot be written", true, "IO error: No such file or directory (os error 2)", ""},
        {"the store is undone", false, "Database error", " (2)"},
    };
    std::string first_stem;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        const auto before = files_now();
        const std::size_t in_folder = fs::exists(folder) ? files_in(folder).size() : 0;
        const auto rows = count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'");
        {
            tb::hold_points::HoldAt vanish(tb::kExportMadeHold, [&] {
                if (!k.pdf_unwritten) return;
                for (const auto& e : fs::directory_iterator(folder))
                    if (!before.count(e.path().string()) && read_bytes(e.path()).rfind("%PDF-", 0) == 0)
                        fs::remove(e.path());
            });
            if (!k.pdf_unwritten)
                exec("CREATE TRIGGER undo_all BEFORE INSERT ON matter_files BEGIN "
                     "SELECT RAISE(ROLLBACK, 'disk full'); END;");
            const std::string error = fail("of_export_document", export_input("of-sd1-001", "pdf"));
            EXPECT_EQ(error.rfind(k.error, 0), 0u) << error;
            if (!k.pdf_unwritten) exec("DROP TRIGGER undo_all");
        }
        EXPECT_EQ(files_now(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), rows);

        const json again = ok("of_export_document", export_input("of-sd1-001", "pdf"));
        const std::string stem = fs::path(again["pdf_path"].get<std::string>()).stem().string();
        if (first_stem.empty()) first_stem = stem;
        EXPECT_EQ(stem, first_stem + k.stem_after);
        EXPECT_EQ(fs::path(again["docx_path"].get<std::string>()).stem().string(), stem);
        EXPECT_EQ(first_stem.find(" ("), std::string::npos) << first_stem;
        EXPECT_EQ(files_in(folder).size(), in_folder + 2);
    }
}

// Every listing of the matter's particulars a solicitor reads or copies from
// names the matter type and stage as the screens do; a template's own
// {{matter_type}} and {{stage}} still take the variant names their merge
// fields give.
TEST_F(OfficialFormsCommands, TheParticularsNameTheMatterTypeByItsLabel) {
    ok("update_matter", {{"input", {{"id", "m1"}, {"stage", "post_completion"}}}});
    ok("of_upload_form", {{"input", {{"form_id", "of-rtbn-001"}, {"file_name", "rtb.pdf"},
                                     {"content_base64", tb::files::base64_encode(plain_pdf(1))}}}});
    const json word_form = ok("of_export_document", export_input("of-sd1-001", "word"));
    const json pdf_form = ok("of_export_document", export_input("of-rtbn-001", "pdf"));
    struct Case {
        const char* where;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"the Word form's particulars block", docx_text(read_bytes(word_form["docx_path"].get<std::string>()))},
        {"the PDF form's particulars page", pdf_text(read_bytes(pdf_form["pdf_path"].get<std::string>()))
                                                .value_or("<unreadable>")},
        {"the PDF form's schedule", docx_text(read_bytes(pdf_form["docx_path"].get<std::string>()))},
        {"the PDF form's preview",
         ok("of_generate_preview", {{"input", {{"form_id", "of-rtbn-001"}, {"matter_id", "m1"}}}})["preview_text"]},
    };
    for (const Case& c : cases) {
        for (const char* line : {"matter type: Residential purchase", "stage: Post-completion"})
            EXPECT_NE(c.text.find(line), std::string::npos) << c.where << ": " << line << "\n" << c.text;
        for (const char* code : {"ResidentialPurchase", "PostCompletion"})
            EXPECT_EQ(c.text.find(code), std::string::npos) << c.where << ": " << code << "\n" << c.text;
    }
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto merge = tb::official_forms::build_merge_field_map(db.value().conn(), "m1");
    ASSERT_TRUE(merge.ok());
    EXPECT_EQ(merge.value().at("matter_type"), "ResidentialPurchase");
    EXPECT_EQ(merge.value().at("stage"), "PostCompletion");
}

// A PDF form other than LR Form 17: the particulars page in front of the
// form's own pages, and the Word schedule beside it.
TEST_F(OfficialFormsCommands, PdfFormGetsTheParticularsPageAndSchedule) {
    ok("of_upload_form", {{"input", {{"form_id", "of-rtbn-001"}, {"file_name", "rtb.pdf"},
                                     {"content_base64", tb::files::base64_encode(plain_pdf(3))}}}});
    // The upload alone makes it a PDF form: its preview is the field listing.
    auto p = ok("of_generate_preview", {{"input", {{"form_id", "of-rtbn-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(p["preview_text"].get<std::string>().rfind("Official form: RTB Notice of Tenancy (demo layout) (", 0), 0u)
        << p["preview_text"];
    // Its report names every field of the matter that has a value, and only
    // those: a contract date not yet set is left out.
    std::vector<std::string> with_values;
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto merge = tb::official_forms::build_merge_field_map(db.value().conn(), "m1");
        ASSERT_TRUE(merge.ok());
        ASSERT_EQ(merge.value().at("contract_date"), "");
        for (const auto& [key, value] : merge.value())
            if (!value.empty()) with_values.push_back(key);
    }
    std::sort(with_values.begin(), with_values.end());
    auto applied = p["fill_report"]["applied"].get<std::vector<std::string>>();
    std::sort(applied.begin(), applied.end());
    EXPECT_EQ(applied, with_values);
    EXPECT_EQ(p["fill_report"]["tier"], "particulars");
    EXPECT_EQ(p["fill_report"]["notes"],
              json::array({"PDF prep pack \xE2\x80\x94 matter particulars / schedule used where no AcroForm mapping."}));
    auto r = ok("of_export_document", export_input("of-rtbn-001", "pdf"));
    EXPECT_FALSE(r.contains("pdf_engine"));
    // The export's report says only how the form was filled.
    EXPECT_EQ(r["fill_report"], json({{"tier", "particulars"}, {"applied", json::array()}, {"planned", json::array()},
                                      {"skipped_missing_data", json::array()},
                                      {"skipped_needle_not_found", json::array()}, {"notes", json::array()}}));
    const std::string pdf = read_bytes(r["pdf_path"].get<std::string>());
    EXPECT_EQ(tb::docgen::pdf_page_count(pdf).value(), 4);
    auto text = pdf_text(pdf);
    ASSERT_TRUE(text.has_value());
    EXPECT_LT(text->find("Matter particulars (autofill)"), text->find("Page 1"));
    EXPECT_NE(text->find("client name: " + kIrishName), std::string::npos);
    EXPECT_EQ(docx_text(read_bytes(r["docx_path"].get<std::string>())).rfind("Autofill schedule \xE2\x80\x94 ", 0), 0u);

    // A cached file that is no PDF cannot be put behind the particulars page
    // either way: the export fails with the merge's own words.
    ok("of_upload_form", {{"input", {{"form_id", "of-rtbn-001"}, {"file_name", "rtb.pdf"},
                                     {"content_base64", tb::files::base64_encode("not a pdf at all")}}}});
    const std::string refused = fail("of_export_document", export_input("of-rtbn-001", "pdf"));
    EXPECT_NE(refused.find("Merge load failed"), std::string::npos) << refused;
}

// The stored format says how a form is filled, whatever its letter case: a
// PDF goes behind the particulars page with the schedule as its Word file; a
// Word form gets the particulars block in front. LR Form 17 kept as a Word
// file has no fields of its own, so it is filled as any other Word form.
TEST_F(OfficialFormsCommands, AFormIsFilledAsTheKindItsStoredFormatNamesInAnyCase) {
    struct Case {
        const char* form;
        const char* file_name;
        std::string bytes;
        const char* format;  // stored after the upload
        const char* tier;
        bool word_form;
    };
    const std::string word = docx_of({"Client: {{client_name}}"});
    for (const Case& c : {Case{"of-rtbn-001", "rtb.pdf", plain_pdf(2), "PDF", "particulars", false},
                          Case{"of-rtbn-001", "rtb.pdf", plain_pdf(2), "Pdf", "particulars", false},
                          Case{"of-sd1-001", "sd1.docx", word, "DOCX", "merge", true},
                          Case{"of-lr17-001", "lr17.docx", word, "docx", "merge", true}}) {
        SCOPED_TRACE(std::string(c.form) + " " + c.format);
        ok("of_upload_form", {{"input", {{"form_id", c.form}, {"file_name", c.file_name},
                                         {"content_base64", tb::files::base64_encode(c.bytes)}}}});
        exec("UPDATE official_forms SET file_format = ?1 WHERE id = ?2", std::string(c.format), std::string(c.form));
        const json r = ok("of_export_document", export_input(c.form, "word"));
        ASSERT_TRUE(r.contains("docx_path")) << r.dump();
        EXPECT_EQ(r["fill_report"]["tier"], c.tier);
        EXPECT_EQ(r.contains("pdf_engine"), c.word_form);
        const std::string filled = docx_text(read_bytes(r["docx_path"].get<std::string>()));
        if (c.word_form) {
            EXPECT_EQ(filled.rfind("Matter particulars (autofill)\n", 0), 0u) << filled;
            EXPECT_NE(filled.find("Client: " + kIrishName), std::string::npos) << filled;
        } else {
            EXPECT_EQ(filled.rfind("Autofill schedule \xE2\x80\x94 ", 0), 0u) << filled;
            EXPECT_EQ(tb::docgen::pdf_page_count(read_bytes(r["pdf_path"].get<std::string>())).value(), 3);
        }
    }
}

// The preview reads a token through its mapping alone, while the Word fill
// lets a merge field's own token carry that field: a form whose
// "{{client_name}}" is mapped to the vendor previews the vendor and is
// exported with the client. A mapped field with no value takes the mapping's
// fallback in both, and is not listed as merged; a matter without a
// completion date gives "TBC", which counts as a value.
TEST_F(OfficialFormsCommands, APreviewFollowsTheMapWhileTheFilledFormLetsAFieldsOwnTokenWin) {
    ok("of_upload_form",
       {{"input",
         {{"form_id", "of-cbc-001"}, {"file_name", "bill.docx"},
          {"content_base64", tb::files::base64_encode(docx_of({"Buyer: {{client_name}}", "Bank: {{bank}}",
                                                                "Closing: {{completion_date}}"}))}}}});
    ok("of_save_placeholder_map", {{"id", "of-cbc-001"},
                                   {"map",
                                    {{"{{client_name}}", {{"field_key", "vendor_name"}}},
                                     {"{{bank}}", {{"field_key", "lender"}, {"fallback", "No lender yet"}}},
                                     {"{{completion_date}}", {{"field_key", "completion_date"}}}}}});

    auto p = ok("of_generate_preview", {{"input", {{"form_id", "of-cbc-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(p["merged_fields"], json({{"{{client_name}}", "Pat Quill"}, {"{{completion_date}}", "TBC"}}));
    const std::string shown = p["preview_text"];
    for (const std::string line : {"Buyer: Pat Quill", "Bank: No lender yet", "Closing: TBC"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;

    // The preview reports the mapped fields that have a value; the export
    // what went into each of the form's own placeholders, fallbacks included.
    const std::string arrow = " \xE2\x86\x92 ";
    auto sorted = [](const json& lines) {
        auto v = lines.get<std::vector<std::string>>();
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(p["fill_report"]["applied"]),
              (std::vector<std::string>{"{{client_name}}" + arrow + "Pat Quill", "{{completion_date}}" + arrow + "TBC"}));
    EXPECT_EQ(p["fill_report"]["tier"], "merge");
    EXPECT_TRUE(p["fill_report"]["notes"].empty());

    auto r = ok("of_export_document", export_input("of-cbc-001", "word"));
    const std::string word = docx_text(read_bytes(r["docx_path"].get<std::string>()));
    for (const std::string& line : std::vector<std::string>{"Buyer: " + kIrishName, "Bank: No lender yet", "Closing: TBC"})
        EXPECT_NE(word.find(line), std::string::npos) << line << "\n" << word;
    EXPECT_EQ(sorted(r["fill_report"]["applied"]),
              (std::vector<std::string>{"{{bank}}" + arrow + "No lender yet", "{{client_name}}" + arrow + kIrishName,
                                        "{{completion_date}}" + arrow + "TBC"}));
    EXPECT_EQ(r["fill_report"]["tier"], "merge");
    EXPECT_TRUE(r["fill_report"]["notes"].empty());
}

TEST_F(OfficialFormsCommands, Lr17WithFieldsIsFilledByField) {
    ok("of_upload_form", {{"input", {{"form_id", "of-lr17-001"}, {"file_name", "lr17.pdf"},
                                     {"content_base64", tb::files::base64_encode(acroform_pdf(
                                                            {"Text_FirstApplicant_Name", "Text_LogdgeBySolicitor"}))}}}});
    auto r = ok("of_export_document", export_input("of-lr17-001", "pdf"));
    EXPECT_EQ(r["fill_report"]["tier"], "acroform");
    auto values = field_values(read_bytes(r["pdf_path"].get<std::string>()));
    EXPECT_EQ(values["Text_FirstApplicant_Name"], "Se\xC3\xA1n");
    EXPECT_EQ(values["Text_LogdgeBySolicitor"], "Aoife N\xC3\xAD Bhriain");
    EXPECT_EQ(tb::docgen::pdf_page_count(read_bytes(r["pdf_path"].get<std::string>())).value(), 2);

    // Fields of which none is the form's own: the export is refused in the
    // fill's words and the earlier export's files stay as they were.
    const auto earlier = files_in(letters_folder());
    ok("of_upload_form", {{"input", {{"form_id", "of-lr17-001"}, {"file_name", "lr17.pdf"},
                                     {"content_base64", tb::files::base64_encode(acroform_pdf({"Some_Other_Field"}))}}}});
    EXPECT_EQ(fail("of_export_document", export_input("of-lr17-001", "pdf")),
              "Validation error: Could not fill LR Form 17 AcroForm fields: Validation error: No AcroForm fields were "
              "filled \xE2\x80\x94 check the PDF has widgets and matter data is present.. Check the official PDF cache "
              "and matter data.");
    EXPECT_EQ(files_in(letters_folder()), earlier);
}

// An LR Form 17 without fields (a flattened copy) carries the matter on its
// own pages: no particulars page goes in front, the Word file is the
// schedule and the report is the field plan.
TEST_F(OfficialFormsCommands, AFlattenedLr17IsStampedWithoutAParticularsPage) {
    ok("of_upload_form", {{"input", {{"form_id", "of-lr17-001"}, {"file_name", "lr17.pdf"},
                                     {"content_base64", tb::files::base64_encode(plain_pdf(2))}}}});
    auto r = ok("of_export_document", export_input("of-lr17-001", "PDF"));
    EXPECT_EQ(r["path"], r["pdf_path"]);
    EXPECT_FALSE(r.contains("pdf_engine"));
    EXPECT_EQ(r["fill_report"]["tier"], "acroform");
    EXPECT_EQ(r["fill_report"],
              ok("of_generate_preview", {{"input", {{"form_id", "of-lr17-001"}, {"matter_id", "m1"}}}})["fill_report"]);
    const std::string pdf = read_bytes(r["pdf_path"].get<std::string>());
    EXPECT_EQ(tb::docgen::pdf_page_count(pdf).value(), 2);
    auto text = pdf_text(pdf);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("Matter particulars (autofill)"), std::string::npos) << *text;
    EXPECT_NE(text->find("DN12345F"), std::string::npos) << *text;
    EXPECT_EQ(docx_text(read_bytes(r["docx_path"].get<std::string>())).rfind("Autofill schedule \xE2\x80\x94 ", 0), 0u);
    EXPECT_EQ(fs::path(r["docx_path"].get<std::string>()).filename().string().rfind("Letter_LR_Form_17___Transfer_", 0),
              0u);
}

TEST_F(OfficialFormsCommands, NewConveyancingMatterGetsItsEngagementNotice) {
    state_->set_session(tb::Session{"profile-master", true});
    // A will matter made first gets none, and the notice's form is not even
    // given its file for it.
    const std::string will_first = ok("create_matter", {{"input",
                                                         {{"title", "Will of B. Byrne"},
                                                          {"profile_id", "profile-master"},
                                                          {"matter_type", "will_estate_planning"}}}})["id"];
    EXPECT_TRUE(ok("list_matter_files", {{"matterId", will_first}}).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM official_forms WHERE short_code = 'ENGAGEMENT' AND file_path IS NOT NULL"), 0);
    EXPECT_FALSE(fs::exists(data / "official_forms" / "ENGAGEMENT"));
    auto m = ok("create_matter", {{"input",
                                   {{"title", "Sale of 9 Strand Rd"},
                                    {"client_name", kIrishName},
                                    {"profile_id", "profile-master"},
                                    {"matter_type", "residential_purchase"}}}});
    const std::string id = m["id"];
    auto files = ok("list_matter_files", {{"matterId", id}});
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f["file_name"]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Engagement_notice.docx", "Engagement_notice.pdf"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                    "' AND category = 'correspondence' AND source_export_id = 'firm_template:ENGAGEMENT:pdf'"),
              1);
    std::string pdf_path = text("SELECT file_path FROM matter_files WHERE matter_id = '" + id +
                                "' AND file_name = 'Engagement_notice.pdf'");
    auto notice = pdf_text(read_bytes(pdf_path));
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find("Client: " + kIrishName), std::string::npos) << *notice;
    // The requisitions are not yet begun: none is awaiting a reply, so the
    // client is told of none.
    EXPECT_EQ(notice->find("outstanding replies"), std::string::npos) << *notice;
    // Filed by the profile that created the matter.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE matter_id = '" + id +
                    "' AND activity_type = 'export_archived' AND profile_id = 'profile-master'"),
              count("SELECT COUNT(*) FROM matter_activity WHERE matter_id = '" + id +
                    "' AND activity_type = 'export_archived'"));
    EXPECT_GT(count("SELECT COUNT(*) FROM matter_activity WHERE matter_id = '" + id +
                    "' AND activity_type = 'export_archived'"),
              0);

    // A will matter gets none.
    auto will = ok("create_matter", {{"input",
                                      {{"title", "Will of A. Byrne"},
                                       {"profile_id", "profile-master"},
                                       {"matter_type", "will_estate_planning"}}}});
    EXPECT_TRUE(ok("list_matter_files", {{"matterId", will["id"]}}).empty());
    for (const auto& e : fs::directory_iterator(exports))
        EXPECT_EQ(e.path().filename().string().find(will["id"].get<std::string>()), std::string::npos) << e.path();

    // Without the ENGAGEMENT form the matter is still created, without a notice.
    exec("UPDATE official_forms SET deleted_at = '2025-01-01T00:00:00+00:00' WHERE short_code = 'ENGAGEMENT'");
    auto bare = ok("create_matter", {{"input",
                                      {{"title", "Sale of 10 Strand Rd"},
                                       {"profile_id", "profile-master"},
                                       {"matter_type", "residential_sale"}}}});
    EXPECT_TRUE(ok("list_matter_files", {{"matterId", bare["id"]}}).empty());
}

// A firm that has put its own engagement letter in place of the catalogue's,
// with words of its own mapped to the matter's fields, sends that letter to
// every new client: the new matter's filed notice is the firm's wording with
// the client and the reference in place, not the catalogue's body.
TEST_F(OfficialFormsCommands, ANewMatterGetsTheFirmsOwnEngagementLetterAsMapped) {
    state_->set_session(tb::Session{"profile-master", true});
    ok("of_upload_form", {{"input",
                           {{"form_id", "of-eng-001"},
                            {"file_name", "our-engagement.docx"},
                            {"content_base64", tb::files::base64_encode(docx_of(
                                                   {"Letter of Engagement of Kinsella & Partners",
                                                    "We act for THE CLIENT on file OUR FILE."}))}}}});
    ok("of_save_placeholder_map", {{"id", "of-eng-001"},
                                   {"map",
                                    {{"THE CLIENT", {{"field_key", "client_name"}}},
                                     {"OUR FILE", {{"field_key", "matter_reference"}}}}}});
    const std::string id = ok("create_matter", {{"input",
                                                 {{"title", "Purchase of 3 Main St"},
                                                  {"reference", "KP-2026-0077"},
                                                  {"client_name", kIrishName},
                                                  {"profile_id", "profile-master"},
                                                  {"matter_type", "residential_purchase"}}}})["id"];
    const std::string word = docx_text(read_bytes(text("SELECT file_path FROM matter_files WHERE matter_id = '" + id +
                                                       "' AND file_name = 'Engagement_notice.docx'")));
    EXPECT_NE(word.find("Letter of Engagement of Kinsella & Partners"), std::string::npos) << word;
    EXPECT_NE(word.find("We act for " + kIrishName + " on file KP-2026-0077."), std::string::npos) << word;
    EXPECT_EQ(word.find("Notice of Engagement of Solicitor"), std::string::npos) << word;
}

// A notice that cannot be made (its form's file no Word file, the firm's
// branding or settings unreadable) never stops the create: the matter
// is stored and reads back, with no documents and no folder of stored
// copies, and the next matter, once the cause is gone, gets its notice.
TEST_F(OfficialFormsCommands, ANoticeThatCannotBeMadeLeavesTheNewMatterWithoutOne) {
    state_->set_session(tb::Session{"profile-master", true});
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* undo;
    };
    const std::string word_form = read_bytes([&] {
        EXPECT_TRUE(tb::official_forms::ensure_form_file(*state_, "of-eng-001").ok());
        return fs::path(text("SELECT file_path FROM official_forms WHERE id = 'of-eng-001'"));
    }());
    const Case cases[] = {
        {"the form's file is no Word file",
         [&] {
             ok("of_upload_form", {{"input", {{"form_id", "of-eng-001"}, {"file_name", "notice.docx"},
                                              {"content_base64", tb::files::base64_encode("no Word file at all")}}}});
         },
         nullptr},
        {"the branding does not read", [&] { exec("UPDATE branding SET id = 'elsewhere' WHERE id = 'default'"); },
         "UPDATE branding SET id = 'default' WHERE id = 'elsewhere'"},
        {"the settings do not read",
         [&] { exec("UPDATE settings SET data_json = '[' || data_json WHERE id = 'default'"); },
         "UPDATE settings SET data_json = substr(data_json, 2) WHERE id = 'default'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const json m = ok("create_matter", {{"input",
                                             {{"title", "Sale of 9 Strand Rd"},
                                              {"client_name", kIrishName},
                                              {"profile_id", "profile-master"},
                                              {"matter_type", "residential_sale"}}}});
        const std::string id = m["id"];
        EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Sale of 9 Strand Rd");
        EXPECT_TRUE(ok("list_matter_files", {{"matterId", id}}).empty());
        EXPECT_FALSE(fs::exists(data / "matters" / id));
        if (c.undo) exec(c.undo);
        else
            ok("of_upload_form", {{"input", {{"form_id", "of-eng-001"}, {"file_name", "notice.docx"},
                                             {"content_base64", tb::files::base64_encode(word_form)}}}});
        const std::string next = ok("create_matter", {{"input",
                                                       {{"title", "Sale of 10 Strand Rd"},
                                                        {"profile_id", "profile-master"},
                                                        {"matter_type", "residential_sale"}}}})["id"];
        EXPECT_EQ(ok("list_matter_files", {{"matterId", next}}).size(), 2u);
    }
}

// A new matter whose notice is not stored: its write undone whole (a full
// disk while it is filed) leaves none of the notice's files, in the export
// folder or among the matter's documents; a filing refused on its own leaves
// the notice in the export folder only, as a filing that fails always has.
// Either way the matter stands, and the notice made for it later (the
// client pack's) is filed under the plain names.
TEST_F(OfficialFormsCommands, ANewMattersNoticeWhoseWriteIsUndoneLeavesNoneOfItsFiles) {
    state_->set_session(tb::Session{"profile-master", true});
    struct Case {
        const char* fault;
        const char* raise;
        bool export_stays;
    };
    const Case cases[] = {
        {"the notice's write is undone", "ROLLBACK", false},
        {"the filing is refused", "ABORT", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        exec(std::string("CREATE TRIGGER refuse_notice BEFORE INSERT ON matter_files BEGIN SELECT RAISE(") + k.raise +
             ", 'disk full'); END;");
        const std::string id = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 9 Strand Rd"},
                                                      {"client_name", kIrishName},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_sale"}}}})["id"];
        exec("DROP TRIGGER refuse_notice");
        EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Sale of 9 Strand Rd");
        EXPECT_TRUE(ok("list_matter_files", {{"matterId", id}}).empty());
        const fs::path filed = tb::repo::matter_files_dir(data, id);
        const fs::path folder = exports / ("letters-notices_Sale_of_9_Strand_Rd_" + id);
        EXPECT_TRUE(!fs::exists(filed) || files_in(filed).empty());
        const std::size_t left = fs::exists(folder) ? files_in(folder).size() : 0;
        EXPECT_EQ(left, k.export_stays ? 2u : 0u);

        ok("client_pack_build", {{"input", {{"matter_id", id}}}});
        std::vector<std::string> names;
        for (const auto& f : ok("list_matter_files", {{"matterId", id}}))
            if (f["file_name"].get<std::string>().rfind("Engagement", 0) == 0) names.push_back(f["file_name"]);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Engagement_notice.docx", "Engagement_notice.pdf"}));
        EXPECT_EQ(files_in(filed).size(), 2u);
        EXPECT_EQ(files_in(folder).size(), left + 2);
        if (!k.export_stays) {
            for (const auto& [name, bytes] : files_in(folder)) EXPECT_EQ(name.find(" ("), std::string::npos) << name;
        }
    }
}

// With exports not filed among a matter's documents the notice is still
// made, and stays in the matter's export folder; two matters of one title
// made on one day each have a folder of their own (it carries the id).
TEST_F(OfficialFormsCommands, WithFilingOffTheNoticeStaysInEachMattersOwnExportFolder) {
    state_->set_session(tb::Session{"profile-master", true});
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn()).value();
        s.case_hub.auto_archive_exports = false;
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), s).ok());
    }
    std::set<fs::path> folders;
    for (int i = 0; i < 2; ++i) {
        const std::string id = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 9 Strand Rd"},
                                                      {"client_name", kIrishName},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_sale"}}}})["id"];
        EXPECT_TRUE(ok("list_matter_files", {{"matterId", id}}).empty());
        std::vector<fs::path> own;
        for (const auto& e : fs::directory_iterator(exports))
            if (e.path().filename().string().find(id) != std::string::npos) own.push_back(e.path());
        ASSERT_EQ(own.size(), 1u) << id;
        folders.insert(own[0]);
        std::vector<std::string> endings;
        for (const auto& e : fs::directory_iterator(own[0])) endings.push_back(e.path().extension().string());
        std::sort(endings.begin(), endings.end());
        EXPECT_EQ(endings, (std::vector<std::string>{".docx", ".pdf"})) << own[0];
    }
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
}

// A form produced for another tool answers the file its format names (the
// format read without regard to letter case) and files nothing; a format it
// does not know is refused in its lowered spelling, both files written.
TEST_F(OfficialFormsCommands, AProducedFormAnswersThePathItsFormatChoosesAndFilesNothing) {
    struct Case {
        std::string format;
        std::string answered;  // "docx_path", "pdf_path", or the refusal
    };
    for (const auto& c : std::vector<Case>{
             {"pdf", "pdf_path"},
             {"PDF", "pdf_path"},
             {"Word", "docx_path"},
             {"docx", "docx_path"},
             {"XLSX", "Validation error: Unknown export format 'xlsx'. Use word or pdf."},
         }) {
        SCOPED_TRACE(c.format);
        fs::remove_all(letters_folder());
        ASSERT_TRUE(tb::official_forms::ensure_form_file(*state_, "of-eng-001").ok());
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        const auto changes_before = db.value().conn().scalar_int("SELECT total_changes()");
        auto r = tb::official_forms::produce_official_form(db.value().conn(), state_->data_dir(), "of-eng-001", "m1",
                                                           c.format);
        // No row is written, whatever the answer.
        EXPECT_EQ(db.value().conn().scalar_int("SELECT total_changes()").value(), changes_before.value());
        if (c.answered.rfind("Validation", 0) == 0) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().message(), c.answered);
            std::vector<std::string> written;
            for (const auto& e : fs::directory_iterator(letters_folder())) written.push_back(e.path().extension());
            std::sort(written.begin(), written.end());
            EXPECT_EQ(written, (std::vector<std::string>{".docx", ".pdf"}));
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error().message();
        const json answer = tb::json::to_value(r.value());
        EXPECT_EQ(answer["path"], answer[c.answered]);
        EXPECT_TRUE(fs::exists(answer["docx_path"].get<std::string>()));
        EXPECT_TRUE(fs::exists(answer["pdf_path"].get<std::string>()));
        EXPECT_EQ(answer["pdf_engine"], "simple");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 0);
}

// The engagement letter is a letter to the client, made from the matter as
// it is when it is offered: opened before its property and the firm's
// solicitor are known it keeps the form's lines with nothing after their
// labels ("Property: ", "Solicitor: "), and the link that offers it for
// signature brings it up to date first. It never lists the matter's fields
// under their key names, and the signed copy is named by its label and the
// day it was signed, not by an id.
TEST_F(OfficialFormsCommands, TheEngagementLetterOfferedForSignatureReadsAsTheMatterIsNow) {
    state_->set_session(tb::Session{"profile-master", true});
    const auto solicitor = [&](const std::string& name) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn()).value();
        s.firm.solicitor_name = name;
        s.case_hub.auto_archive_exports = true;
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), s).ok());
    };
    solicitor("");
    const std::string id = ok("create_matter", {{"input",
                                                 {{"title", "Purchase of 9 Strand Rd"},
                                                  {"reference", "KP-2026-0042"},
                                                  {"client_name", kIrishName},
                                                  {"profile_id", "profile-master"},
                                                  {"matter_type", "residential_purchase"}}}})["id"];
    auto newest_letter = [&] {
        return read_bytes(text("SELECT file_path FROM matter_files WHERE matter_id = '" + id +
                               "' AND source_export_id = 'firm_template:ENGAGEMENT:pdf' ORDER BY created_at DESC, "
                               "rowid DESC LIMIT 1"));
    };
    auto words_of = [](const std::string& pdf) {
        auto t = pdf_text(pdf);
        return t ? *t : std::string("<unreadable>");
    };
    const std::string opened = words_of(newest_letter());
    EXPECT_NE(opened.find("Client: " + kIrishName), std::string::npos) << opened;
    for (const char* label : {"Property:", "Solicitor:"}) {
        const auto at = opened.find(label);
        ASSERT_NE(at, std::string::npos) << label << "\n" << opened;
        const auto line_end = opened.find('\n', at);
        EXPECT_TRUE(tb::text::is_blank_text(opened.substr(at + std::strlen(label), line_end - at - std::strlen(label))))
            << label << "\n" << opened;
    }
    // Filed like any Word form, with the matter's particulars in front.
    EXPECT_NE(opened.find("Matter particulars (autofill)"), std::string::npos) << opened;

    ok("update_matter", {{"input",
                          {{"id", id},
                           {"case_profile", {{"property_address", "9 Strand Rd, Bray, Co. Wicklow"}, {"folios", json::array()}}}}}});
    solicitor("Aoife N\xC3\xAD Bhriain");
    const json link = ok("portal_create_token", {{"input", {{"matter_id", id}}}});
    const std::string offered = words_of(newest_letter());
    for (const std::string& present : std::vector<std::string>{"Property: 9 Strand Rd, Bray, Co. Wicklow",
                                                                "Solicitor: Aoife N\xC3\xAD Bhriain", "Client: " + kIrishName})
        EXPECT_NE(offered.find(present), std::string::npos) << present << "\n" << offered;
    for (const char* present : {"Matter particulars (autofill)", "matter reference: KP-2026-0042"})
        EXPECT_NE(offered.find(present), std::string::npos) << present << "\n" << offered;
    const json waiting = ok("portal_get_status", {{"plainToken", link["plain_token"]}})["esign_documents"];
    ASSERT_EQ(waiting.size(), 1u);

    // Nothing changed since: a second link offers the same letter, made once.
    const auto letters = count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                               "' AND source_export_id = 'firm_template:ENGAGEMENT:pdf'");
    EXPECT_EQ(letters, 2);
    const json second = ok("portal_create_token", {{"input", {{"matter_id", id}}}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                    "' AND source_export_id = 'firm_template:ENGAGEMENT:pdf'"),
              letters);
    EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_esign_pending WHERE matter_id = '" + id + "'"), 1);

    // Changed again before the client signed: the letter made afresh takes
    // the place of the one waiting, which the client is no longer asked to sign.
    ok("update_matter", {{"input",
                          {{"id", id},
                           {"case_profile", {{"property_address", "9 Strand Road, Bray, Co. Wicklow"}, {"folios", json::array()}}}}}});
    const json third = ok("portal_create_token", {{"input", {{"matter_id", id}}}});
    const json now_waiting = ok("portal_get_status", {{"plainToken", third["plain_token"]}})["esign_documents"];
    ASSERT_EQ(now_waiting.size(), 1u);
    EXPECT_NE(now_waiting[0]["id"], waiting[0]["id"]);
    EXPECT_EQ(text("SELECT source_file_path FROM client_portal_esign_pending WHERE id = ?1",
                   now_waiting[0]["id"].get<std::string>()),
              text("SELECT file_path FROM matter_files WHERE matter_id = '" + id +
                   "' AND source_export_id = 'firm_template:ENGAGEMENT:pdf' ORDER BY created_at DESC, rowid DESC LIMIT 1"));

    const json signed_copy = ok(
        "esign_apply_signature",
        {{"input",
          {{"plain_token", second["plain_token"]},
           {"pending_id", now_waiting[0]["id"]},
           {"signer_name", kIrishName},
           {"signature_png_base64",
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="},
           {"signature_method", "drawn"}}}});
    const std::string name = fs::path(signed_copy["signed_file_path"].get<std::string>()).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("signed_Engagement_letter_[0-9]{8}\\.pdf"))) << name;
    EXPECT_FALSE(std::regex_search(name, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-"))) << name;
    EXPECT_EQ(text("SELECT file_name FROM matter_files WHERE category = 'client_signed' AND matter_id = '" + id + "'"),
              name);
    const std::string signed_words = words_of(read_bytes(signed_copy["signed_file_path"].get<std::string>()));
    EXPECT_NE(signed_words.find("Property: 9 Strand Road, Bray"), std::string::npos) << signed_words;
}

// A damaged detected-placeholder column never stops the form from being read:
// the form comes back whole with no detected placeholders, and a list that is
// bad in one element is dropped whole rather than cut short.
TEST_F(OfficialFormsCommands, ADamagedDetectedPlaceholderColumnReadsAsAnEmptyList) {
    const json before = ok("of_get_form", {{"id", "of-ca24-001"}});
    ASSERT_FALSE(before["detected_placeholders"].empty());
    std::string five_good_then_bad = "[";
    for (int i = 0; i < 10; ++i) {
        if (i) five_good_then_bad += ",";
        five_good_then_bad += i == 4 ? R"({"raw_token":"{{e}}","normalised_key":"e","confidence":90.0})"
                                     : R"({"raw_token":"{{a}}","normalised_key":"a","confidence":90})";
    }
    five_good_then_bad += "]";
    for (const std::string& stored : {five_good_then_bad, std::string("not json"), std::string("[] x")}) {
        SCOPED_TRACE(stored);
        exec("UPDATE official_forms SET detected_placeholders_json = ?1 WHERE id = 'of-ca24-001'", stored);
        json after = ok("of_get_form", {{"id", "of-ca24-001"}});
        EXPECT_EQ(after["detected_placeholders"], json::array());
        after["detected_placeholders"] = before["detected_placeholders"];
        EXPECT_EQ(after, before);
        for (const auto& f : ok("of_list_forms", {{"category", nullptr}}))
            if (f["id"] == "of-ca24-001") {
                EXPECT_EQ(f["detected_placeholders"], json::array());
            }
    }
}

// A stored placeholder map reads whole or not at all: text that is no JSON
// object, or one entry without its field, leaves the form with no mappings;
// an entry's fallback and format may be left out.
TEST_F(OfficialFormsCommands, AStoredPlaceholderMapThatDoesNotReadIsAnEmptyMap) {
    struct Case {
        std::string stored;
        json map;
    };
    const std::vector<Case> cases = {
        {"not json", json::object()},
        {R"([{"field_key":"client_name"}])", json::object()},
        {R"({"{{a}}":{"field_key":"client_name"},"{{b}}":{"fallback":"TBC"}})", json::object()},
        {R"({"{{a}}":{"field_key":"client_name"}})",
         {{"{{a}}", {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("UPDATE official_forms SET placeholder_map_json = ?1 WHERE id = 'of-eng-001'", c.stored);
        const json form = ok("of_get_form", {{"id", "of-eng-001"}});
        EXPECT_EQ(form["placeholder_map"], c.map);
        EXPECT_EQ(form["short_code"], "ENGAGEMENT");
    }
}

// A form reads as stale, in the catalogue and on its own, from a fetch time
// written as RFC 3339 more than a year back, whatever its offset; the
// database's own time text, a time to come, one that does not read and none
// at all never make it stale.
TEST_F(OfficialFormsCommands, AFormFetchedMoreThanAYearAgoReadsAsStale) {
    struct Case {
        std::optional<std::string> last_fetched;
        bool stale;
    };
    for (const Case& c : {Case{"2000-01-01T00:00:00+00:00", true}, Case{"2000-01-01T00:00:00.5+05:30", true},
                          Case{"2000-01-01t00:00:00z", true}, Case{"2000-01-01 00:00:00", false},
                          Case{"2999-01-01T00:00:00Z", false}, Case{"2000-13-01T00:00:00Z", false},
                          Case{"last year", false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.last_fetched.value_or("NULL"));
        exec("UPDATE official_forms SET last_fetched = ?1 WHERE id = 'of-ca24-001'", c.last_fetched);
        const json form = ok("of_get_form", {{"id", "of-ca24-001"}});
        EXPECT_EQ(form["is_stale"], c.stale);
        EXPECT_EQ(form["last_fetched"], c.last_fetched ? json(*c.last_fetched) : json(nullptr));
        for (const auto& f : ok("of_list_forms", {{"category", "probate"}}))
            EXPECT_EQ(f["is_stale"], f["id"] == "of-ca24-001" && c.stale) << f["id"];
    }
}

// A catalogue row holding a value that is no text, in any column, is read
// as the database's error, not passed on; where several cannot be read the
// stored lists and the fetch time are named first, then the row's own texts
// in their order. Both the form and the catalogue it is listed in say so.
TEST_F(OfficialFormsCommands, AValueThatIsNoTextIsTheErrorOfTheFirstColumnRead) {
    struct Case {
        std::string set;
        int index;  // of the column named first, in the order the row is selected
    };
    const std::vector<Case> cases = {
        {"display_name = X'41'", 2},
        {"source_url = X'41'", 5},
        {"file_path = CAST(X'41FF' AS TEXT)", 7},
        {"last_fetched = X'41', display_name = X'41'", 11},
        {"placeholder_map_json = X'7B7D', detected_placeholders_json = X'5B5D'", 9},
        {"placeholder_map_json = X'7B7D', short_code = X'41'", 8},
        {"source_url = X'41', updated_at = X'41'", 5},
    };
    const std::string columns = "short_code, display_name, source_url, file_path, placeholder_map_json, "
                                "detected_placeholders_json, last_fetched, updated_at";
    exec("CREATE TABLE kept AS SELECT " + columns + " FROM official_forms WHERE id = 'of-eng-001'");
    const json before = ok("of_get_form", {{"id", "of-eng-001"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        exec("UPDATE official_forms SET " + c.set + " WHERE id = 'of-eng-001'");
        const std::string one = fail("of_get_form", {{"id", "of-eng-001"}});
        EXPECT_TRUE(one.starts_with("Database error: ")) << one;
        EXPECT_NE(one.find("at index: " + std::to_string(c.index) + ","), std::string::npos) << one;
        EXPECT_EQ(fail("of_list_forms", {{"category", nullptr}}), one);
        exec("UPDATE official_forms SET (" + columns + ") = (SELECT " + columns +
             " FROM kept) WHERE id = 'of-eng-001'");
    }
    EXPECT_EQ(ok("of_get_form", {{"id", "of-eng-001"}}), before);
}

// An upload's input reads by key or as its three values in order; a key
// left out, a map entry without its field, or a base64 text
// that is not canonical, is refused before anything is written: the row and
// the form's folder stay as they were.
TEST_F(OfficialFormsCommands, UploadAndMapArgumentsAreReadByTheirRulesAndARefusalWritesNothing) {
    const std::string docx = tb::files::base64_encode(docx_of({"For {{client_name}}"}));
    const std::string row_sql =
        "SELECT sync_version || ' ' || updated_at || ' ' || COALESCE(file_path, '-') || ' ' || placeholder_map_json "
        "FROM official_forms WHERE id = 'of-lr3-001'";
    struct Case {
        std::string command;
        json args;
        std::string error;  // "" when the call succeeds
    };
    const std::string upload_lead = "invalid args `input` for command `of_upload_form`: ";
    for (const auto& c : std::vector<Case>{
             {"of_upload_form", {{"input", json::array({"of-lr3-001", "by-order.docx", docx})}}, ""},
             {"of_upload_form", {{"input", json::array({"of-lr3-001", "short.docx"})}},
              upload_lead + "invalid length 2, expected struct OfUploadFormInput with 3 elements"},
             {"of_upload_form", {{"input", {{"form_id", "of-lr3-001"}, {"file_name", "no-bytes.docx"}}}},
              upload_lead + "missing field `content_base64`"},
             {"of_upload_form",
              {{"input", {{"form_id", "of-lr3-001"}, {"file_name", "unpadded.docx"}, {"content_base64", "QQ"}}}},
              "Validation error: Invalid base64: Invalid padding"},
             {"of_upload_form",
              {{"input", {{"form_id", "nope"}, {"file_name", "absent.docx"}, {"content_base64", docx}}}},
              "Not found: Form nope not found"},
             {"of_save_placeholder_map",
              {{"id", "of-lr3-001"}, {"map", {{"{{client_name}}", {{"fallback", "TBC"}}}}}},
              "invalid args `map` for command `of_save_placeholder_map`: missing field `field_key`"},
         }) {
        SCOPED_TRACE(c.args.dump());
        const std::string before = text(row_sql);
        if (c.error.empty()) {
            EXPECT_EQ(ok(c.command, c.args)["file_path"],
                      (data / "official_forms" / "LR_FORM_3" / "by-order.docx").string());
            EXPECT_NE(text(row_sql), before);
            continue;
        }
        EXPECT_EQ(fail(c.command, c.args), c.error);
        EXPECT_EQ(text(row_sql), before);
    }
    // Only the file of the one upload that was read is in the form's folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data / "official_forms" / "LR_FORM_3"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"by-order.docx"});
    EXPECT_FALSE(fs::exists(data / "official_forms" / "nope"));
}

// An uploaded file lands under the last component of its name in the form's
// own folder, whatever folders, parent steps or drive stand in front of it; a
// name with nothing usable left is refused and nothing is written.
TEST_F(OfficialFormsCommands, AnUploadIsStoredUnderItsLastNameInTheFormsFolder) {
    const fs::path folder = data / "official_forms" / "LR_FORM_3";
    const std::string docx = docx_of({"For {{client_name}}"});
    const std::string bytes = tb::files::base64_encode(docx);
    struct Case {
        std::string file_name;
        std::string stored;  // "" when refused
    };
    for (const Case& c : std::vector<Case>{{"..\\..\\C:\\evil/../my LR3.docx", "my LR3.docx"},
                                           {"/home/someone/../../etc/lr3.docx", "lr3.docx"},
                                           {"C:lr3 drive.docx", "lr3 drive.docx"},
                                           {"D:\\forms\\e:lr3 both.docx", "lr3 both.docx"},
                                           {"note: lr3.docx", "note: lr3.docx"},
                                           {"C:", ""},
                                           {"forms/", ""},
                                           {"C:\\forms\\..", ""}}) {
        SCOPED_TRACE(c.file_name);
        const json input = {{"input", {{"form_id", "of-lr3-001"}, {"file_name", c.file_name}, {"content_base64", bytes}}}};
        if (c.stored.empty()) {
            const std::string before = text("SELECT sync_version || COALESCE(file_path, '-') FROM official_forms "
                                            "WHERE id = 'of-lr3-001'");
            EXPECT_EQ(fail("of_upload_form", input), "Validation error: Invalid file name: " + c.file_name);
            EXPECT_EQ(text("SELECT sync_version || COALESCE(file_path, '-') FROM official_forms "
                           "WHERE id = 'of-lr3-001'"),
                      before);
            continue;
        }
        EXPECT_EQ(ok("of_upload_form", input)["file_path"], (folder / c.stored).string());
        EXPECT_TRUE(read_bytes(folder / c.stored) == docx) << "the bytes sent";
    }
    // Only the stored names are in the folder, and nothing was written beside it.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"my LR3.docx", "lr3.docx", "lr3 drive.docx", "lr3 both.docx",
                                            "note: lr3.docx"}));
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(data / "official_forms")) beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, std::set<std::string>{"LR_FORM_3"});
}
