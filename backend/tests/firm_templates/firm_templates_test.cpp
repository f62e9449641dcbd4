// The firm template library through the dispatcher: upload, detection,
// mapping, governance, preview and export into the matter's documents.
#include <cstdio>
#include <ctime>
#include <future>
#include <map>
#include <set>

#include "base/staged_file.hpp"
#include "firm_templates/firm_templates_fixture.hpp"
#include "services/firm_templates.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/office_suite.hpp"
#include "support/held_point.hpp"
#include "support/unread_firm_details.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

std::string today(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string pdf_text(const fs::path& pdf) {
    std::string cmd = "pdftotext -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

const std::vector<std::string> kLetter = {
    "Dear {{client_name}},",
    "Re: [Matter Ref]",
    "Our reference {matter_reference}.",
    "Unknown: {{not_a_field}}",
};

std::set<std::string> raw_tokens(const json& detected) {
    std::set<std::string> out;
    for (const auto& d : detected) out.insert(d["raw_token"].get<std::string>());
    return out;
}

class FirmTemplates : public FirmTemplatesFixture {};

TEST_F(FirmTemplates, UploadStoresTheFileAndTheRowAndDetectsTheTokens) {
    auto docx = docx_of(kLetter);
    auto r = ok("ft_upload_template", upload_args(docx, "  Client care letter  "));
    const auto& t = r["template"];
    const std::string id = t["id"];
    EXPECT_EQ(raw_tokens(r["detected"]),
              (std::set<std::string>{"{{client_name}}", "[Matter Ref]", "{matter_reference}", "{{not_a_field}}"}));
    EXPECT_EQ(t["detected_placeholders"], r["detected"]);
    // Each token is offered the merge field its name stands for, when it has one.
    const std::map<std::string, std::pair<json, int>> offered = {
        {"{{client_name}}", {"client_name", 90}},
        {"[Matter Ref]", {"matter_reference", 90}},
        {"{matter_reference}", {"matter_reference", 90}},
        {"{{not_a_field}}", {nullptr, 40}},
    };
    for (const auto& d : r["detected"]) {
        const auto& [field, confidence] = offered.at(d["raw_token"].get<std::string>());
        EXPECT_EQ(d["mapped_field_key"], field) << d["raw_token"];
        EXPECT_EQ(d["confidence"], confidence) << d["raw_token"];
    }
    EXPECT_EQ(t["display_name"], "Client care letter");
    EXPECT_EQ(t["filename"], "client care.docx");
    EXPECT_EQ(t["template_key"], "uploaded_" + id.substr(0, 8));
    EXPECT_EQ(t["source_type"], "uploaded_docx");
    EXPECT_NULL_MEMBER(t, "tool_scope");
    EXPECT_EQ(t["placeholder_map"], json::object());
    EXPECT_EQ(t["version_number"], 1);
    EXPECT_NULL_MEMBER(t, "migrated_from");
    EXPECT_NULL_MEMBER(t, "approved_by_profile_id");
    EXPECT_FALSE(t["approved_at"].is_null());
    EXPECT_EQ(t["effective_date"], today("%Y-%m-%d"));
    // Keys in the record's declared order.
    std::vector<std::string> keys;
    for (auto it = t.begin(); it != t.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(json::parse(call("ft_get_template", {{"id", id}}).json), t);
    auto raw = call("ft_get_template", {{"id", id}}).json;
    EXPECT_LT(raw.find("\"tool_scope\""), raw.find("\"template_key\""));
    EXPECT_LT(raw.find("\"effective_date\""), raw.find("\"created_at\""));

    fs::path stored = data / "templates" / "general" / (id + ".docx");
    EXPECT_EQ(t["file_path"], stored.string());
    EXPECT_EQ(read_bytes(stored), docx);
    EXPECT_EQ(count("SELECT sync_version FROM firm_templates WHERE id = '" + id + "'"), 1);
}

TEST_F(FirmTemplates, UploadRefusalsWriteNothing) {
    auto docx = docx_of(kLetter);
    struct Case {
        json patch;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"contentBase64", "not base64!"}}, "Validation error: Invalid base64: "},
        {{{"contentBase64", "QUJD"}, {"displayName", "   "}}, "Validation error: display_name is required"},
        {{{"displayName", "\u00a0\u2003\t"}}, "Validation error: display_name is required"},
        {{{"toolScope", "general"}},
         "Validation error: Invalid tool_scope 'general'. Expected one of: letters-notices, will-drafter, "
         "statutory-declarations, leasehold-mud, title-defects-resolver, agricultural-farm, family-law-separation"},
    };
    for (const auto& c : cases) {
        auto args = upload_args(docx);
        args.update(c.patch);
        auto err = fail("ft_upload_template", args);
        EXPECT_EQ(err.substr(0, c.error.size()), c.error) << err;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates"), 0);
    EXPECT_FALSE(fs::exists(data / "templates" / "general") && !fs::is_empty(data / "templates" / "general"));

    // A row that cannot be stored leaves no orphaned file behind.
    exec("CREATE TRIGGER refuse_templates BEFORE INSERT ON firm_templates BEGIN SELECT RAISE(ABORT, 'disk says no'); "
         "END");
    EXPECT_EQ(fail("ft_upload_template", upload_args(docx)), "Database error: disk says no");
    EXPECT_TRUE(fs::is_empty(data / "templates" / "general"));
    exec("DROP TRIGGER refuse_templates");

    // A scope's folder that cannot be made is the system's reason, with no row.
    std::ofstream(data / "templates" / "will-drafter") << "a file where the folder goes";
    const std::string refused = fail("ft_upload_template", upload_args(docx, "Will cover", "will-drafter"));
    EXPECT_EQ(refused.rfind("IO error: ", 0), 0u) << refused;
    EXPECT_NE(refused.find((data / "templates" / "will-drafter").string()), std::string::npos) << refused;
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates"), 0);
}

TEST_F(FirmTemplates, UploadGovernanceDefaultsAndScopedFolders) {
    auto docx = docx_of({"Hello {{client_name}}"});
    auto args = upload_args(docx, "Will cover", "will-drafter");
    args["ownerProfileId"] = "p-owner";
    auto owned = ok("ft_upload_template", args)["template"];
    EXPECT_EQ(owned["tool_scope"], "will-drafter");
    EXPECT_EQ(owned["owner_profile_id"], "p-owner");
    EXPECT_EQ(owned["approved_by_profile_id"], "p-owner");
    EXPECT_TRUE(fs::exists(data / "templates" / "will-drafter" / (owned["id"].get<std::string>() + ".docx")));

    args["approvedByProfileId"] = "p-partner";
    args["effectiveDate"] = "2026-01-05";
    auto approved = ok("ft_upload_template", args)["template"];
    EXPECT_EQ(approved["approved_by_profile_id"], "p-partner");
    EXPECT_EQ(approved["effective_date"], "2026-01-05");

    // Bytes that are no Word file are refused, and no row is added.
    const auto rows = count("SELECT COUNT(*) FROM firm_templates");
    EXPECT_EQ(fail("ft_upload_template", upload_args("plain text", "Junk")), "Validation error: Not a Word document: the file does not open as a Word (.docx) file");
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates"), rows);
}

TEST_F(FirmTemplates, ListingOrdersGeneralFirstAndFiltersByScope) {
    auto docx = docx_of({"x"});
    upload(docx, "zeta letter", "will-drafter");
    upload(docx, "Alpha general");
    upload(docx, "beta", "letters-notices");
    upload(docx, "Alpha will", "will-drafter");
    // Names sort without regard to case: "Zulu" after "zeta", where byte
    // order would put every capital first.
    upload(docx, "Zulu will", "will-drafter");
    auto names = [](const json& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t["display_name"]);
        return out;
    };
    EXPECT_EQ(names(ok("ft_list_templates", {{"toolScope", nullptr}})),
              (std::vector<std::string>{"Alpha general", "beta", "Alpha will", "zeta letter", "Zulu will"}));
    EXPECT_EQ(names(ok("ft_list_templates", {{"toolScope", "will-drafter"}})),
              (std::vector<std::string>{"Alpha will", "zeta letter", "Zulu will"}));

    // A damaged map column lists as an empty map; a deleted row is gone.
    exec("UPDATE firm_templates SET placeholder_map_json = '{broken' WHERE display_name = 'beta'");
    exec("UPDATE firm_templates SET deleted_at = '2025-01-01T00:00:00Z' WHERE display_name = 'zeta letter'");
    auto all = ok("ft_list_templates", {{"toolScope", nullptr}});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]["placeholder_map"], json::object());

    // Stored text may hold the short array form of a mapping.
    exec("UPDATE firm_templates SET placeholder_map_json = '{\"[A]\":[\"client_name\"],\"[B]\":[\"k\",\"fb\"]}', "
         "detected_placeholders_json = 'not json' WHERE display_name = 'beta'");
    auto beta = ok("ft_list_templates", {{"toolScope", "letters-notices"}})[0];
    EXPECT_EQ(beta["placeholder_map"],
              (json{{"[A]", {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}}},
                    {"[B]", {{"field_key", "k"}, {"fallback", "fb"}, {"format", ""}}}}));
    EXPECT_EQ(beta["detected_placeholders"], json::array());
}

TEST_F(FirmTemplates, MappingRaisesTheVersionAndDetectionDoesNot) {
    auto t = upload(docx_of(kLetter));
    const std::string id = t["id"];
    auto m1 = ok("ft_save_placeholder_map",
                 {{"id", id},
                  {"map",
                   {{"[Matter Ref]", {{"field_key", "matter_reference"}, {"fallback", "n/a"}, {"format", "plain"}}},
                    {"{{a}}", {{"field_key", "a"}}},
                    {"{{b}}", {{"field_key", "b"}}}}}});
    EXPECT_EQ(m1["version_number"], 2);
    EXPECT_EQ(m1["placeholder_map"]["{{a}}"], (json{{"field_key", "a"}, {"fallback", ""}, {"format", ""}}));
    // The map is replaced whole.
    auto m2 = ok("ft_save_placeholder_map",
                 {{"id", id}, {"map", {{"[Matter Ref]", {{"field_key", "matter_reference"}}}}}});
    EXPECT_EQ(m2["version_number"], 3);
    EXPECT_EQ(m2["placeholder_map"].size(), 1u);

    // Re-detection after the file changed keeps the map and the version.
    {
        std::ofstream(t["file_path"].get<std::string>(), std::ios::binary) << docx_of({"Only {{new_token}}"});
    }
    auto detected = ok("ft_detect_placeholders", {{"id", id}});
    EXPECT_EQ(raw_tokens(detected), (std::set<std::string>{"{{new_token}}"}));
    auto after = ok("ft_get_template", {{"id", id}});
    EXPECT_EQ(after["version_number"], 3);
    EXPECT_EQ(after["placeholder_map"], m2["placeholder_map"]);
    EXPECT_EQ(after["detected_placeholders"], detected);
    EXPECT_EQ(count("SELECT sync_version FROM firm_templates WHERE id = '" + id + "'"), 4);

    // A file that is no longer a Word package is found to hold no tokens;
    // the map stays as it was.
    {
        std::ofstream(t["file_path"].get<std::string>(), std::ios::binary) << "not a zip";
    }
    EXPECT_EQ(ok("ft_detect_placeholders", {{"id", id}}), json::array());
    after = ok("ft_get_template", {{"id", id}});
    EXPECT_EQ(after["detected_placeholders"], json::array());
    EXPECT_EQ(after["placeholder_map"], m2["placeholder_map"]);
    EXPECT_EQ(after["version_number"], 3);
}

// Detection reads and scans the template's file with the writer free: a save
// sent meanwhile is answered. What it found is stored only over the template
// it read: a map saved meanwhile stays, and nothing found is stored.
TEST_F(FirmTemplates, DetectionScansWithTheWriterFreeAndStoresNothingOverAChange) {
    const std::string id = upload(docx_of(kLetter))["id"];
    const std::string other = upload(docx_of({"Dear {{client_name}}"}))["id"];
    const std::string file = ok("ft_get_template", {{"id", id}})["file_path"];
    std::ofstream(file, std::ios::binary) << docx_of({"Only {{new_token}}"});
    const json old_detected = ok("ft_get_template", {{"id", id}})["detected_placeholders"];
    const json map = {{"[Matter Ref]", {{"field_key", "matter_reference"}}}};
    for (const bool changed_meanwhile : {true, false}) {
        SCOPED_TRACE(changed_meanwhile ? "changed meanwhile" : "unchanged");
        HeldPoint held(tb::firm_templates::kPlaceholdersReadHold);
        auto pending = std::async(std::launch::async, [&] { return call("ft_detect_placeholders", {{"id", id}}); });
        ASSERT_TRUE(held.wait_reached());
        const tb::Answer saved = call("ft_save_placeholder_map", {{"id", changed_meanwhile ? id : other}, {"map", map}});
        held.release();
        const tb::Answer detected = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        EXPECT_TRUE(saved.ok) << saved.error_text();
        const json after = ok("ft_get_template", {{"id", id}});
        if (changed_meanwhile) {
            EXPECT_EQ(detected.error_text(), "Template " + id +
                                                 " changed while its placeholders were being read; nothing was "
                                                 "stored. Detect them again.");
            EXPECT_EQ(after["detected_placeholders"], old_detected);
            EXPECT_EQ(after["placeholder_map"].size(), 1u);
        } else {
            ASSERT_TRUE(detected.ok) << detected.error_text();
            EXPECT_EQ(raw_tokens(json::parse(detected.json)), (std::set<std::string>{"{{new_token}}"}));
            EXPECT_EQ(after["detected_placeholders"], json::parse(detected.json));
        }
    }
}

TEST_F(FirmTemplates, MapArgumentAndMissingTemplateRefusals) {
    const std::string id = upload(docx_of(kLetter))["id"];
    EXPECT_EQ(fail("ft_save_placeholder_map", {{"id", id}, {"map", {{"{{a}}", {{"fallback", "x"}}}}}}),
              "invalid args `map` for command `ft_save_placeholder_map`: missing field `field_key`");
    EXPECT_EQ(fail("ft_save_placeholder_map", {{"id", id}, {"map", {{"{{a}}", {"client_name", "", ""}}}}}),
              "invalid args `map` for command `ft_save_placeholder_map`: invalid type: sequence, expected struct "
              "FirmPlaceholderMapping");
    EXPECT_EQ(fail("ft_save_placeholder_map", {{"id", id}, {"map", json::array()}}),
              "invalid args `map` for command `ft_save_placeholder_map`: invalid type: sequence, expected a map");

    exec("UPDATE firm_templates SET deleted_at = '2025-01-01T00:00:00Z'");
    const std::string nf = "Not found: Template " + id + " not found";
    EXPECT_EQ(fail("ft_save_placeholder_map", {{"id", id}, {"map", json::object()}}), nf);
    EXPECT_EQ(fail("ft_get_template", {{"id", id}}), nf);
    EXPECT_EQ(fail("ft_detect_placeholders", {{"id", id}}), nf);
    EXPECT_EQ(fail("ft_set_template_governance", {{"input", {{"template_id", id}}}}), nf);
    EXPECT_EQ(count("SELECT version_number FROM firm_templates"), 1);
    // A withdrawn template is neither previewed for a matter nor filed into it.
    EXPECT_EQ(fail("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}}), nf);
    EXPECT_EQ(fail("ft_export_document", {{"input", json::array({id, "m1", "word", nullptr, true})}}), nf);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
}

TEST_F(FirmTemplates, GovernanceStampsApprovalAndKeepsTheDateWhenNoneIsGiven) {
    auto args = upload_args(docx_of({"x"}));
    args["ownerProfileId"] = "p-owner";
    args["effectiveDate"] = "2025-06-01";
    auto t = ok("ft_upload_template", args)["template"];
    const std::string id = t["id"];
    exec("UPDATE firm_templates SET approved_at = '2000-01-01T00:00:00Z'");

    auto g = ok("ft_set_template_governance", {{"input", {{"template_id", id}, {"approved_by_profile_id", "p-2"}}}});
    EXPECT_EQ(g["approved_by_profile_id"], "p-2");
    EXPECT_EQ(g["effective_date"], "2025-06-01");
    EXPECT_NE(g["approved_at"], "2000-01-01T00:00:00Z");
    EXPECT_EQ(g["version_number"], 1);
    // An update like any other: the row's change stamp moves with it.
    EXPECT_EQ(g["updated_at"], g["approved_at"]);
    EXPECT_EQ(count("SELECT sync_version FROM firm_templates WHERE id = '" + id + "'"), 2);

    // Array form; no approver clears it, a date replaces the stored one.
    auto cleared = ok("ft_set_template_governance", {{"input", json::array({id, nullptr, "2026-02-02"})}});
    EXPECT_NULL_MEMBER(cleared, "approved_by_profile_id");
    EXPECT_EQ(cleared["effective_date"], "2026-02-02");
    // A blank day keeps the stored one; a day that is none is refused with
    // nothing changed.
    EXPECT_EQ(ok("ft_set_template_governance", {{"input", json::array({id, nullptr, " "})}})["effective_date"],
              "2026-02-02");
    for (const char* bad : {"garbage", "2026-02-30", "02/03/2026"})
        EXPECT_EQ(fail("ft_set_template_governance", {{"input", json::array({id, "p-3", bad})}}),
                  std::string("Validation error: effective_date must be a date written YYYY-MM-DD, not ") + bad);
    EXPECT_NULL_MEMBER(ok("ft_get_template", {{"id", id}}), "approved_by_profile_id");
    // By key too, an input naming no approver clears the one set before.
    ok("ft_set_template_governance", {{"input", {{"template_id", id}, {"approved_by_profile_id", "p-4"}}}});
    auto unapproved = ok("ft_set_template_governance", {{"input", {{"template_id", id}}}});
    EXPECT_NULL_MEMBER(unapproved, "approved_by_profile_id");
    EXPECT_EQ(unapproved["effective_date"], "2026-02-02");
    args["effectiveDate"] = "";
    EXPECT_EQ(ok("ft_upload_template", args)["template"]["effective_date"], today("%Y-%m-%d"));
    args["effectiveDate"] = "2026-2-3";
    EXPECT_EQ(ok("ft_upload_template", args)["template"]["effective_date"], "2026-02-03");
    args["effectiveDate"] = "soon";
    EXPECT_EQ(fail("ft_upload_template", args),
              "Validation error: effective_date must be a date written YYYY-MM-DD, not soon");
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates"), 3);
    EXPECT_EQ(fail("ft_set_template_governance", {{"input", json::array({id})}}),
              "invalid args `input` for command `ft_set_template_governance`: invalid length 1, expected struct "
              "FtSetGovernanceInput with 3 elements");
}

TEST_F(FirmTemplates, PreviewListsUnresolvedTokensAndMergedFields) {
    const std::string id = upload(docx_of(kLetter))["id"];
    // Before anything is mapped: no merged fields, the text still filled from the fields.
    auto unmapped = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
    EXPECT_EQ(unmapped["merged_fields"], json::object());
    EXPECT_NE(unmapped["preview_text"].get<std::string>().find("Dear Seán Ó Briain,"), std::string::npos)
        << unmapped["preview_text"];
    ok("ft_save_placeholder_map",
       {{"id", id},
        {"map",
         {{"[Matter Ref]", {{"field_key", "matter_reference"}}},
          {"{{nobody}}", {{"field_key", "no_such_field"}, {"fallback", "(none)"}}},
          {"{{empty}}", {{"field_key", "no_such_field"}}}}}});
    auto p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
    EXPECT_EQ(p["merged_fields"], (json{{"[Matter Ref]", "KP-2025-0007"}, {"{{nobody}}", "(none)"}}));
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{not_a_field}}"}));
    const std::string text = p["preview_text"];
    EXPECT_NE(text.find("Dear Seán Ó Briain,"), std::string::npos) << text;
    EXPECT_NE(text.find("Re: KP-2025-0007"), std::string::npos) << text;
    EXPECT_NE(text.find("Our reference KP-2025-0007."), std::string::npos) << text;

    // The matter is not read: one that does not exist gives empty values,
    // so only the fallbacks are merged, and the text is still rendered.
    auto nowhere = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "no-such-matter"}}}});
    EXPECT_EQ(nowhere["merged_fields"], (json{{"{{nobody}}", "(none)"}}));
    EXPECT_EQ(nowhere["preview_text"].get<std::string>().find("Briain"), std::string::npos) << nowhere["preview_text"];
    EXPECT_NE(nowhere["preview_text"].get<std::string>().find("Dear "), std::string::npos) << nowhere["preview_text"];

    // Array form of the input; a short array is refused.
    auto again = ok("ft_generate_preview", {{"input", json::array({id, "m1"})}});
    EXPECT_EQ(again, p);
    EXPECT_EQ(fail("ft_generate_preview", {{"input", json::array({id})}}),
              "invalid args `input` for command `ft_generate_preview`: invalid length 1, expected struct "
              "FtGeneratePreviewInput with 2 elements");
}

// A template whose Word file is gone has no text to show: the preview says
// why, as the export and detection do, rather than showing an empty letter.
TEST_F(FirmTemplates, AStoredFileThatCannotBeReadIsToldByPreviewAndExport) {
    const json t = upload(docx_of(kLetter));
    const std::string id = t["id"];
    const std::string path = t["file_path"];
    ASSERT_TRUE(fs::remove(path));
    const std::string told = "IO error: " + path + ": No such file or directory (os error 2)";
    EXPECT_EQ(fail("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}}), told);
    EXPECT_EQ(fail("ft_export_document", {{"input", json::array({id, "m1", "word", nullptr, true})}}), told);
    // Detection too, keeping what it found before.
    EXPECT_EQ(fail("ft_detect_placeholders", {{"id", id}}), told);
    EXPECT_EQ(ok("ft_get_template", {{"id", id}})["detected_placeholders"], t["detected_placeholders"]);
}

// A row synced, imported or edited by hand may name any Word file on the
// machine. One in the data folder's templates (an upload's own folder, or a
// tool's folder a carried-over row still names) is read; one outside is
// refused by preview, detection and export in the template kit's words, and
// its text is neither shown nor filed.
TEST_F(FirmTemplates, AStoredFileOutsideTheTemplatesFolderIsNeverRead) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const json t = upload(docx_of(kLetter));
    const std::string id = t["id"];
    const fs::path tool_file = data / "templates" / "letters-notices" / "carried.docx";
    fs::create_directories(tool_file.parent_path());
    { std::ofstream(tool_file, std::ios::binary) << docx_of({"Carried over for {{client_name}}"}); }
    const fs::path outside = dir_.path() / "private.docx";
    { std::ofstream(outside, std::ios::binary) << docx_of({"Private words from elsewhere"}); }
    const json preview = {{"input", {{"template_id", id}, {"matter_id", "m1"}}}};
    const json word = {{"input", json::array({id, "m1", "word", nullptr, true})}};

    exec("UPDATE firm_templates SET file_path = ?1 WHERE id = ?2", tool_file.string(), id);
    EXPECT_NE(ok("ft_generate_preview", preview)["preview_text"].get<std::string>().find(
                  "Carried over for Seán Ó Briain"),
              std::string::npos);

    exec("UPDATE firm_templates SET file_path = ?1 WHERE id = ?2", outside.string(), id);
    const auto filed = count("SELECT COUNT(*) FROM matter_files");
    const std::string refused = "IO error: Template file is outside the template folder";
    EXPECT_EQ(fail("ft_generate_preview", preview), refused);
    EXPECT_EQ(fail("ft_export_document", word), refused);
    EXPECT_EQ(fail("ft_detect_placeholders", {{"id", id}}), refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), filed);
    EXPECT_EQ(ok("ft_get_template", {{"id", id}})["detected_placeholders"], t["detected_placeholders"]);
    if (fs::exists(exports)) {
        for (const auto& e : fs::recursive_directory_iterator(exports)) EXPECT_FALSE(e.is_regular_file()) << e.path();
    }
}

// The export's folder and disclaimer are the letters tool's: without its
// settings, or with ones that do not read, the export is refused in the
// database's words and nothing is written or filed.
TEST_F(FirmTemplates, AnExportIsRefusedWhileTheLettersSettingsDoNotRead) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const std::string id = upload(docx_of({"Dear {{client_name}},"}))["id"];
    for (const char* spoil : {"UPDATE lng_settings SET default_exports_path = X'41FF'", "DELETE FROM lng_settings"}) {
        exec(spoil);
        EXPECT_EQ(fail("ft_export_document", {{"input", json::array({id, "m1", "word", nullptr, true})}}).rfind(
                      "Database error: ", 0),
                  0u)
            << spoil;
        EXPECT_FALSE(fs::exists(exports / "letters-notices_Purchase_of_4_Quay_St_m1")) << spoil;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0) << spoil;
    }
}

TEST_F(FirmTemplates, ExportIsRefusedWhileTokensRemainThenFilesBothDocuments) {
    OfficeSuiteAs none(kNoOfficeSuite);
    auto t = upload(docx_of(kLetter));
    const std::string id = t["id"];
    const std::string key = t["template_key"];
    ok("ft_save_placeholder_map", {{"id", id}, {"map", {{"[Matter Ref]", {{"field_key", "matter_reference"}}}}}});

    EXPECT_EQ(fail("ft_export_document",
                    {{"input", {{"template_id", id}, {"matter_id", "m1"}, {"format", "word"}}}}),
              "Validation error: Unresolved placeholders remain in the filled document: {{not_a_field}}. Confirm "
              "export with allow_unresolved to proceed anyway.");
    EXPECT_FALSE(fs::exists(exports) && !fs::is_empty(exports / "letters-notices_Purchase_of_4_Quay_St_m1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);

    auto r = export_doc(id, "word", true);
    const fs::path folder = exports / "letters-notices_Purchase_of_4_Quay_St_m1";
    const std::string stamp = today("%Y%m%d");
    EXPECT_EQ(r["docx_path"], (folder / ("Letter_Client_care_letter_" + stamp + ".docx")).string());
    EXPECT_EQ(r["pdf_path"], (folder / ("Letter_Client_care_letter_" + stamp + ".pdf")).string());
    EXPECT_EQ(r["path"], r["docx_path"]);
    EXPECT_EQ(r["pdf_engine"], "simple");

    const std::string text = docx_text(read_bytes(r["docx_path"].get<std::string>()));
    EXPECT_NE(text.find("Dear Seán Ó Briain,"), std::string::npos) << text;
    EXPECT_NE(text.find("Re: KP-2025-0007"), std::string::npos) << text;
    EXPECT_NE(text.find("Our reference KP-2025-0007."), std::string::npos) << text;
    EXPECT_NE(text.find("{{not_a_field}}"), std::string::npos) << text;
    const std::string pdf = read_bytes(r["pdf_path"].get<std::string>());
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    const std::string pdf_words = pdf_text(r["pdf_path"].get<std::string>());
    EXPECT_NE(pdf_words.find("Client care letter"), std::string::npos) << pdf_words;
    EXPECT_NE(pdf_words.find("Dear Seán Ó Briain,"), std::string::npos) << pdf_words;

    // Both files are the matter's documents now, under the hub's tool id.
    auto db = state_->lock_db();
    auto rows = db.value().conn().query_all<std::vector<std::string>>(
        "SELECT source_export_id, source_tool, file_path, category, notes FROM matter_files "
        "WHERE matter_id = 'm1' AND deleted_at IS NULL AND is_current = 1 ORDER BY source_export_id",
        [](const tb::db::Row& row) {
            return std::vector<std::string>{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
        });
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 2u);
    EXPECT_EQ(rows.value()[0][0], "firm_template:" + key + ":docx");
    EXPECT_EQ(rows.value()[1][0], "firm_template:" + key + ":pdf");
    for (const auto& row : rows.value()) {
        EXPECT_EQ(row[1], "firm-template-hub");
        EXPECT_EQ(row[3], "correspondence");
        EXPECT_EQ(row[4], "firm_template:" + key);
    }
    EXPECT_EQ(docx_text(read_bytes(rows.value()[0][2])), text);
    EXPECT_EQ(read_bytes(rows.value()[1][2]), pdf);
}

// An export is made, its PDF included, with the writer free: held once its
// files are made, a save is answered. The save changed the matter the export
// was made from, so the export is made again and filed as the matter now
// reads.
TEST_F(FirmTemplates, AnExportIsMadeWithTheWriterFreeAndMadeAgainWhenTheMatterChangedMeanwhile) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const std::string id = upload(docx_of(kLetter))["id"];
    ok("ft_save_placeholder_map", {{"id", id}, {"map", {{"[Matter Ref]", {{"field_key", "matter_reference"}}}}}});
    tbtest::HeldPoint held(tb::firm_templates::kExportMadeHold);
    auto pending = std::async(std::launch::async, [&] { return export_doc(id, "word", true); });
    ASSERT_TRUE(held.wait_reached());
    EXPECT_TRUE(held.reached_on_long_slice());
    EXPECT_EQ(ok("update_matter", {{"input", {{"id", "m1"}, {"reference", "KP-2025-0099"}}}})["reference"],
              "KP-2025-0099");
    held.release();
    const json r = pending.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n");
    // The files of the export that was not stored went with it: the one made
    // again has the letter's own names and nothing else is in the folder.
    const fs::path folder = exports / "letters-notices_Purchase_of_4_Quay_St_m1";
    EXPECT_EQ(r["docx_path"], (folder / ("Letter_Client_care_letter_" + today("%Y%m%d") + ".docx")).string());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    const std::string words = docx_text(read_bytes(r["docx_path"].get<std::string>()));
    EXPECT_NE(words.find("Re: KP-2025-0099"), std::string::npos) << words;
    auto filed = text("SELECT file_path FROM matter_files WHERE matter_id = ?1 AND source_export_id LIKE '%:docx' "
                      "AND deleted_at IS NULL AND is_current = 1",
                      std::string("m1"));
    ASSERT_TRUE(filed);
    EXPECT_EQ(docx_text(read_bytes(*filed)), words);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND deleted_at IS NULL"), 2);
}

// A template withdrawn while its export was being made is refused as any
// missing template is, and nothing is filed into the matter.
TEST_F(FirmTemplates, ATemplateWithdrawnWhileItsExportIsMadeIsNotFoundAndNothingIsFiled) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const std::string id = upload(docx_of({"Dear {{client_name}},"}))["id"];
    tbtest::HeldPoint held(tb::firm_templates::kExportMadeHold);
    auto pending = std::async(std::launch::async, [&] {
        return fail("ft_export_document", {{"input", json::array({id, "m1", "word", nullptr, true})}});
    });
    ASSERT_TRUE(held.wait_reached());
    exec("UPDATE firm_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = '" + id + "'");
    held.release();
    EXPECT_EQ(pending.get(), "Not found: Template " + id + " not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    // The files made for it went with it.
    const fs::path folder = exports / "letters-notices_Purchase_of_4_Quay_St_m1";
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
}

// A second export of one day, or a file of the user's at the letter's name,
// is never replaced: the new pair takes the first name free for both, and
// the matter's documents file it as the letter's next version.
TEST_F(FirmTemplates, AnExportMadeAgainTheSameDayGoesBesideWhatIsInTheFolder) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const json t = upload(docx_of({"Dear {{client_name}},"}));
    const std::string id = t["id"];
    const fs::path folder = exports / "letters-notices_Purchase_of_4_Quay_St_m1";
    const std::string base = "Letter_Client_care_letter_" + today("%Y%m%d");
    const json first = export_doc(id, "pdf");
    EXPECT_EQ(first["docx_path"], (folder / (base + ".docx")).string());
    const std::string first_word = read_bytes(first["docx_path"].get<std::string>());
    const std::string first_pdf = read_bytes(first["pdf_path"].get<std::string>());
    {
        std::ofstream(folder / (base + " (2).pdf")) << "my own notes";
    }
    exec("UPDATE matters SET client_name = 'Aoife Ní Bhriain' WHERE id = 'm1'");

    const json again = export_doc(id, "pdf");
    EXPECT_EQ(again["docx_path"], (folder / (base + " (3).docx")).string());
    EXPECT_EQ(again["pdf_path"], (folder / (base + " (3).pdf")).string());
    EXPECT_EQ(again["path"], again["pdf_path"]);
    EXPECT_NE(docx_text(read_bytes(again["docx_path"].get<std::string>())).find("Dear Aoife Ní Bhriain,"),
              std::string::npos);
    EXPECT_TRUE(read_bytes(first["docx_path"].get<std::string>()) == first_word) << "the first Word file was replaced";
    EXPECT_TRUE(read_bytes(first["pdf_path"].get<std::string>()) == first_pdf) << "the first PDF was replaced";
    EXPECT_EQ(read_bytes(folder / (base + " (2).pdf")), "my own notes");
    EXPECT_FALSE(fs::exists(folder / (base + " (2).docx")));

    const std::string source = "firm_template:" + t["template_key"].get<std::string>() + ":docx";
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE source_export_id = '" + source + "'"), 2);
    const auto current = text("SELECT file_path FROM matter_files WHERE source_export_id = ?1 AND is_current = 1",
                              source);
    ASSERT_TRUE(current);
    EXPECT_TRUE(read_bytes(*current) == read_bytes(again["docx_path"].get<std::string>()));

    // A name cut to fit still leaves room for the number.
    const std::string long_id = upload(docx_of({"Dear {{client_name}},"}), std::string(300, 'a'))["id"];
    export_doc(long_id, "pdf");
    const json numbered = export_doc(long_id, "pdf");
    for (const char* key : {"docx_path", "pdf_path"}) {
        const std::string file = fs::path(numbered[key].get<std::string>()).filename().string();
        EXPECT_NE(file.find(" (2)."), std::string::npos) << file;
        EXPECT_LE(file.size(), 255u - tb::files::kStagedSuffixMaxBytes) << file;
    }
}

TEST_F(FirmTemplates, ExportFormatsAndFallbacks) {
    OfficeSuiteAs none(kNoOfficeSuite);
    // A double-brace token mapped elsewhere is overridden by the field of its
    // own name, also when that field is empty (its fallback then goes unused);
    // a square-bracket token takes its fallback, even an empty one.
    auto t = upload(docx_of({"To {{client_name}} and {client_name}.", "Ref [Ref] / [Who]"}), "Care (v2) letter");
    const std::string id = t["id"];
    ok("ft_save_placeholder_map",
       {{"id", id},
        {"map",
         {{"{{client_name}}", {{"field_key", "matter_reference"}, {"fallback", "Sir or Madam"}}},
          {"[Ref]", {{"field_key", "matter_reference"}, {"fallback", "no ref"}}},
          {"[Who]", {{"field_key", "client_name"}}}}}});

    auto r = export_doc(id, "PDF");
    EXPECT_EQ(r["path"], r["pdf_path"]);
    EXPECT_NE(r["docx_path"].get<std::string>().find("Letter_Care__v2__letter_"), std::string::npos);
    auto text = docx_text(read_bytes(r["docx_path"].get<std::string>()));
    EXPECT_NE(text.find("To Seán Ó Briain and Seán Ó Briain."), std::string::npos) << text;
    EXPECT_NE(text.find("Ref KP-2025-0007 / Seán Ó Briain"), std::string::npos) << text;

    // A matter without client or reference: fallbacks, no refusal.
    auto r2 = export_doc(id, "docx", nullptr, "m2");
    EXPECT_EQ(r2["path"], r2["docx_path"]);
    auto text2 = docx_text(read_bytes(r2["docx_path"].get<std::string>()));
    EXPECT_NE(text2.find("Ref no ref / "), std::string::npos) << text2;
    EXPECT_EQ(text2.find("[Who]"), std::string::npos) << text2;
    EXPECT_NE(text2.find("To  and ."), std::string::npos) << text2;

    // An unknown format is refused, named in lower case as it was compared,
    // before anything is written or filed.
    const auto before = count("SELECT COUNT(*) FROM matter_files");
    EXPECT_EQ(fail("ft_export_document", {{"input", json::array({id, "m1", "ODT", nullptr})}}),
              "Validation error: Unknown export format 'odt'. Use word or pdf.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), before);
    EXPECT_EQ(fail("ft_export_document", {{"input", json::array({"nope", "m1", "pdf"})}}),
              "invalid args `input` for command `ft_export_document`: invalid length 3, expected struct "
              "FtExportDocumentInput with 5 elements");
    EXPECT_EQ(fail("ft_export_document", {{"input", json::array({"nope", "m1", "pdf", nullptr})}}),
              "Not found: Template nope not found");

    // The actor of the filing is the signed-in solicitor, not anyone named.
    tb::Session solicitor;
    solicitor.profile_id = "p-ann";
    state_->set_session(solicitor);
    EXPECT_EQ(fail("ft_export_document", {{"input", json::array({id, "m1", "pdf", "p-bob"})}}),
              "Validation error: Signed in as a different profile.");
    export_doc(id, "pdf");
    ok("ft_export_document", {{"input", json::array({id, "m1", "pdf", "p-ann"})}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE profile_id = 'p-ann' AND is_current = 1"), 2);
}

TEST_F(FirmTemplates, OfficeSuiteMakesThePdfWhenInstalled) {
    if (!tb::find_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string id = upload(docx_of({"Dear {{client_name}},", "Our reference {{matter_reference}}."}))["id"];
    auto r = export_doc(id, "pdf");
    EXPECT_EQ(r["pdf_engine"], "libreoffice");
    EXPECT_EQ(r["path"], r["pdf_path"]);
    auto words = pdf_text(r["pdf_path"].get<std::string>());
    EXPECT_NE(words.find("Dear Seán Ó Briain,"), std::string::npos) << words;
    EXPECT_NE(words.find("Our reference KP-2025-0007."), std::string::npos) << words;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND source_export_id LIKE "
                    "'firm_template:%:pdf'"),
              1);
}

TEST_F(FirmTemplates, AvailableFieldsCatalogueAndMatterValues) {
    auto catalogue = ok("ft_list_available_fields", {{"matterId", nullptr}});
    ASSERT_EQ(catalogue.size(), 37u);
    EXPECT_EQ(catalogue[0], (json{{"key", "firm_name"},
                                  {"label", "Firm name"},
                                  {"value", ""},
                                  {"source", "Firm settings"},
                                  {"group", "Firm & branding"}}));
    EXPECT_EQ(ok("ft_list_available_fields", {{"matterId", ""}}), catalogue);

    auto fields = ok("ft_list_available_fields", {{"matterId", "m1"}});
    std::map<std::string, std::string> values;
    for (const auto& f : fields) values[f["key"]] = f["value"];
    EXPECT_EQ(values["client_name"], "Seán Ó Briain");
    EXPECT_EQ(values["matter_reference"], "KP-2025-0007");
    EXPECT_EQ(values["firm_name"], "Kesterby & Partners");
    EXPECT_EQ(values["completion_date"], "TBC");
}

// The field pickers of a matter: settings or branding that cannot be read
// are told, never answered as a matter with no fields; the catalogue, which
// reads neither, still answers.
TEST_F(FirmTemplates, AMattersFieldListsTellWhatCouldNotBeRead) {
    const std::string settings = text("SELECT data_json FROM settings WHERE id = 'default'");
    for (const auto& c : tbtest::kUnreadFirmDetails) {
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", settings);
        exec(c.spoil);
        for (const char* command : {"ft_list_available_fields", "lng_list_available_fields", "sda_list_available_fields",
                                    "wd_list_available_fields", "fls_list_available_fields"}) {
            const std::string refused = fail(command, {{"matterId", "m1"}});
            EXPECT_NE(refused.find(c.refused), std::string::npos) << c.spoil << ", " << command << ": " << refused;
        }
        EXPECT_EQ(ok("ft_list_available_fields", {{"matterId", nullptr}}).size(), 37u) << c.spoil;
    }
}

// The client pack's and payment request's letter is the firm's template of
// that key in the letters scope: a removed one, one without a scope or one
// of another tool's scope is no such letter.
TEST_F(FirmTemplates, AFirmLetterByKeyIsTheLiveTemplateOfThatKeyInTheLettersScope) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const std::string id = upload(docx_of({"Dear {{client_name}},"}), "Payment letter", "letters-notices")["id"];
    exec("UPDATE firm_templates SET template_key = 'payment_instruction' WHERE id = ?1", id);
    const std::string missing = "Not found: Template payment_instruction/letters-notices not found";
    const struct {
        const char* change;
        const char* refused;  // null: the letter is made
    } cases[] = {
        {"UPDATE firm_templates SET tool_scope = 'letters-notices', deleted_at = NULL", nullptr},
        {"UPDATE firm_templates SET deleted_at = '2026-01-01T00:00:00+00:00'", missing.c_str()},
        {"UPDATE firm_templates SET deleted_at = NULL, tool_scope = NULL", missing.c_str()},
        {"UPDATE firm_templates SET tool_scope = 'will-drafter'", missing.c_str()},
    };
    for (const auto& c : cases) {
        exec(c.change);
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto made = tb::firm_templates::prepare_firm_letter_by_key(db.value().conn(), data, "m1",
                                                                   "payment_instruction", "pdf", std::nullopt);
        if (c.refused) {
            ASSERT_FALSE(made.ok()) << c.change;
            EXPECT_EQ(made.error().message(), c.refused) << c.change;
            continue;
        }
        ASSERT_TRUE(made.ok()) << c.change << ": " << made.error().message();
        EXPECT_EQ(made.value().template_id, id);
        EXPECT_EQ(made.value().result.path, made.value().result.pdf_path);
        EXPECT_NE(docx_text(read_bytes(made.value().result.docx_path)).find("Dear Seán Ó Briain,"), std::string::npos);
    }
}

// A firm letter goes into the very folder the matter's letters go to, so
// a sign that no letters folder keeps is no letter or digit here either.
TEST_F(FirmTemplates, AnExportGoesIntoTheMattersLettersFolderWhateverItsTitleHolds) {
    OfficeSuiteAs none(kNoOfficeSuite);
    const std::string id = upload(docx_of(kLetter))["id"];
    const struct {
        const char* title;
        const char* folder;
    } cases[] = {
        {"Ó Briain\u060C Sale", "letters-notices_Ó_Briain__Sale_m1"},   // Arabic comma
        {"Sale\u037E Lease\u0964", "letters-notices_Sale__Lease__m1"},  // Greek question mark, danda
        {"Nº 4 Quay St", "letters-notices_Nº_4_Quay_St_m1"},
    };
    for (const auto& c : cases) {
        exec("UPDATE matters SET title = ?1 WHERE id = 'm1'", std::string(c.title));
        const json r = export_doc(id, "word", true);
        EXPECT_EQ(fs::path(r["docx_path"].get<std::string>()).parent_path(), exports / c.folder) << c.title;
    }
}

// A display name may run longer than a file name can hold: the letter's
// names keep what fits, cut between characters, and the export goes out
// and is filed; a name that fits is kept whole.
TEST_F(FirmTemplates, ALongDisplayNameGivesFileNamesThatFitTheDisk) {
    OfficeSuiteAs none(kNoOfficeSuite);
    std::string plain(300, 'a');
    std::string two_byte;
    for (int i = 0; i < 150; ++i) two_byte += "é";
    const std::string stamp = today("%Y%m%d");
    const struct {
        std::string name;
        std::string kept;  // of the name's part, its start when cut
        bool whole;
    } cases[] = {
        {plain, plain, false},
        {two_byte, two_byte, false},
        {std::string(150, 'b'), std::string(150, 'b'), true},
    };
    for (const auto& c : cases) {
        const json t = upload(docx_of({"Dear {{client_name}},"}), c.name);
        const std::string id = t["id"];
        const json r = export_doc(id, "pdf");
        for (const char* key : {"docx_path", "pdf_path"}) {
            const std::string file = fs::path(r[key].get<std::string>()).filename().string();
            EXPECT_LE(file.size(), 255u - tb::files::kStagedSuffixMaxBytes) << file;
            ASSERT_EQ(file.rfind("Letter_", 0), 0u) << file;
            const auto part_end = file.rfind("_" + stamp + ".");
            ASSERT_NE(part_end, std::string::npos) << file;
            const std::string part = file.substr(7, part_end - 7);
            EXPECT_EQ(c.kept.rfind(part, 0), 0u) << file;
            EXPECT_EQ(part == c.kept, c.whole) << file;
            EXPECT_TRUE(fs::exists(r[key].get<std::string>())) << file;
        }
        // The Word file and its PDF share one name.
        EXPECT_EQ(fs::path(r["docx_path"].get<std::string>()).stem(), fs::path(r["pdf_path"].get<std::string>()).stem());
        // Both are filed with the matter.
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND is_current = 1 AND "
                        "deleted_at IS NULL AND notes = 'firm_template:" +
                        t["template_key"].get<std::string>() + "'"),
                  2);
    }
}

TEST(FirmTemplateTokens, UnresolvedScanAndFileNames) {
    using tb::firm_templates::collect_unresolved_tokens;
    auto docx = docx_of({"Empty {{}} and {{left}} and {{left}} again", "broken {{across", "lines}} here"});
    EXPECT_EQ(collect_unresolved_tokens(docx), (std::vector<std::string>{"{{left}}", "{{}}"}));
    EXPECT_TRUE(collect_unresolved_tokens(docx_of({"{single} [square]"})).empty());

    using tb::firm_templates::name_for_file;
    EXPECT_EQ(name_for_file("Client (Care) letter"), "Client__Care__letter");
    EXPECT_EQ(name_for_file("Seán Ó Briain – 2€"), "Seán_Ó_Briain___2_");
    EXPECT_EQ(name_for_file("abcdefghij", 4), "abcd");
}

TEST_F(FirmTemplates, LogoStoreWritesAnUploadedDataUrlAndKeepsAPlainPath) {
    // A 1x1 PNG.
    const std::string png =
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5"
        "ErkJggg==";
    auto branding = [](const std::string& url) {
        return json{{"branding",
                     {{"logo_path", nullptr},
                      {"logo_data_url", url},
                      {"primary_color", "#1e3a5f"},
                      {"secondary_color", "#64748b"},
                      {"letterhead_footer", ""},
                      {"house_style_docx_path", nullptr}}}};
    };
    auto saved = ok("save_branding", branding(png));
    ASSERT_TRUE(saved["logo_path"].is_string()) << saved.dump();
    EXPECT_EQ(fs::path(saved["logo_path"].get<std::string>()).filename(), "logo.png");
    EXPECT_EQ(fs::path(saved["logo_path"].get<std::string>()).parent_path(), data / "branding");
    EXPECT_EQ(saved["logo_data_url"], png);

    // The logo step itself: an uploaded picture is staged and named, anything
    // else answered as it came; the save then keeps a given path only when it
    // names the logo stored in the branding folder.
    tb::settings::BrandingSettings uploaded;
    uploaded.logo_data_url = png;
    auto stored = tb::branding::store_logo_file(data, uploaded);
    ASSERT_TRUE(stored.ok()) << stored.error().message();
    EXPECT_EQ(stored.value().branding.logo_path, (data / "branding" / "logo.png").string());
    EXPECT_EQ(stored.value().branding.logo_data_url, png);
    EXPECT_EQ(stored.value().files.size(), 1u);
    const std::string stored_logo = (data / "branding" / "logo.png").string();
    for (std::optional<std::string> path : {std::optional<std::string>(), std::optional<std::string>("/home/someone/logo.png"),
                                            std::optional<std::string>(stored_logo)}) {
        tb::settings::BrandingSettings plain;
        plain.logo_data_url = "/home/someone/logo.png";
        plain.logo_path = path;
        auto kept = tb::branding::store_logo_file(data, plain);
        ASSERT_TRUE(kept.ok());
        EXPECT_EQ(kept.value().branding.logo_data_url, plain.logo_data_url);
        EXPECT_EQ(kept.value().branding.logo_path, path);
        EXPECT_TRUE(kept.value().files.empty());
        auto staged = tb::branding::stage_branding_files(data, plain);
        if (path && *path != stored_logo) {
            ASSERT_FALSE(staged.ok());
            EXPECT_EQ(staged.error().message().rfind("Validation error: Logo must be", 0), 0u) << staged.error().message();
            continue;
        }
        ASSERT_TRUE(staged.ok());
        EXPECT_EQ(staged.value().branding.logo_path, path);
    }

    EXPECT_EQ(fail("save_branding", branding("data:image/png;base64,@@@")).substr(0, 46),
              "Validation error: Invalid base64 in data URL: ");
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// A template filed under a defect register's tool (here the farm's) fills
// from its record: a matter it has not seen as one without defects; a record
// that is there but does not read gives none of its fields, so the count is
// left unfilled where an empty register's "0" would print.
TEST_F(FirmTemplates, ADefectRegistersRecordThatDoesNotReadFillsOnlyTheLettersFields) {
    const std::string id =
        upload(docx_of({"{{open_defect_count}} open for {{client_name}}"}), "Farm note", "agricultural-farm")["id"];
    struct Case {
        const char* what;
        std::function<void()> change;
        json unresolved;
        const char* line;
    };
    const Case cases[] = {
        {"a matter the register has not seen", [] {}, json::array(), "0 open for Seán Ó Briain"},
        {"one open defect",
         [&] {
             ok("aft_get_detail", {{"matterId", "m1"}});
             exec("INSERT INTO aft_defects (id, matter_id, defect_key, title, created_at, updated_at) VALUES "
                  "('d1', 'm1', 'k', 'Boundary', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
         },
         json::array(), "1 open for Seán Ó Briain"},
        {"a defect that does not read", [&] { exec("UPDATE aft_defects SET title = X'00' WHERE id = 'd1'"); },
         json::array({"{{open_defect_count}}"}), " open for Seán Ó Briain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const json p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
        EXPECT_EQ(p["unresolved_placeholders"], c.unresolved);
        EXPECT_NE(p["preview_text"].get<std::string>().find(c.line), std::string::npos) << p["preview_text"];
    }
}

// Each defect register fills a template of its own scope through its real
// builder: the matter's live resolutions, "<title>: <body>" in the order
// they were made, one empty line between; a register record that does not
// read leaves the letters fields alone, so the resolutions stay unfilled.
TEST_F(FirmTemplates, ADefectRegistersTemplateTakesTheLiveResolutionsInTheOrderMade) {
    const struct {
        const char* scope;
        std::string prefix;
    } registers[] = {{"agricultural-farm", "aft_"}, {"title-defects-resolver", "tdr_"}};
    for (const auto& r : registers) {
        SCOPED_TRACE(r.scope);
        ok(r.prefix + "get_detail", {{"matterId", "m1"}});
        exec("INSERT INTO " + r.prefix + "defects (id, matter_id, defect_key, title, created_at, updated_at) VALUES "
             "('d1', 'm1', 'k', 'Boundary', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
        exec("INSERT INTO " + r.prefix +
             "resolutions (id, defect_id, matter_id, title, body_text, created_at, updated_at, deleted_at) VALUES "
             "('r2', 'd1', 'm1', 'Second', 'Later body', '2025-01-03T00:00:00Z', '2025-01-03T00:00:00Z', NULL), "
             "('r1', 'd1', 'm1', 'First', 'Early body', '2025-01-02T00:00:00Z', '2025-01-02T00:00:00Z', NULL), "
             "('r3', 'd1', 'm1', 'Gone', 'Deleted', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z', "
             "'2025-01-05T00:00:00Z')");
        const std::string id =
            upload(docx_of({"Resolutions: {{resolution_text}} end", "For {{client_name}}"}), "Notes", r.scope)["id"];
        json p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
        EXPECT_EQ(p["unresolved_placeholders"], json::array());
        const std::string text = p["preview_text"];
        EXPECT_NE(text.find("Resolutions: First: Early body\n\nSecond: Later body end"), std::string::npos) << text;
        EXPECT_NE(text.find("For Seán Ó Briain"), std::string::npos) << text;

        exec("UPDATE " + r.prefix + "defects SET title = X'00' WHERE id = 'd1'");
        p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
        EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{resolution_text}}"}));
        EXPECT_NE(p["preview_text"].get<std::string>().find("For Seán Ó Briain"), std::string::npos)
            << p["preview_text"];
    }
}

// A template scoped to a drafting or declarations tool fills from that
// tool's own fields, as the tool's own field list shows them; the letters
// scope, no scope and a scope written in other letters take the letters
// fields, and so does a will that cannot be read.
TEST_F(FirmTemplates, EachToolScopeFillsFromThatToolsOwnFields) {
    for (const char* sample : {"wd_load_sample_data", "fls_load_sample_data", "lmud_load_sample_data"})
        ok(sample, {{"matterId", "m1"}});
    auto value_of = [&](const std::string& command, const std::string& key) {
        for (const auto& f : ok(command, {{"matterId", "m1"}}))
            if (f["key"] == key) return f["value"].get<std::string>();
        return std::string();
    };
    const std::string will_spouse = value_of("wd_list_available_fields", "spouse_name");
    const std::string separation_spouse = value_of("fls_list_available_fields", "spouse_name");
    const std::string development = value_of("lmud_list_available_fields", "development_name");
    const std::string jurat = value_of("sda_list_available_fields", "jurat");
    ASSERT_FALSE(will_spouse.empty() || separation_spouse.empty() || development.empty() || jurat.empty());
    ASSERT_NE(will_spouse, separation_spouse);

    const std::vector<std::string> body = {"S={{spouse_name}}", "D={{development_name}}", "J={{jurat}}",
                                           "C={{client_name}}"};
    auto lines = [](const std::string& s, const std::string& d, const std::string& j) {
        return "S=" + s + "\nD=" + d + "\nJ=" + j + "\nC=Seán Ó Briain";
    };
    const std::string letters = lines("", "", "");
    struct Case {
        const char* what;
        json scope;
        const char* stored_scope;  // written over the uploaded one
        const char* spoil;
        std::string text;
    };
    const Case cases[] = {
        {"will drafter", "will-drafter", nullptr, nullptr, lines(will_spouse, "", "")},
        {"family law separation", "family-law-separation", nullptr, nullptr, lines(separation_spouse, "", "")},
        {"leasehold", "leasehold-mud", nullptr, nullptr, lines("", development, "")},
        {"statutory declarations", "statutory-declarations", nullptr, nullptr, lines("", "", jurat)},
        {"letters", "letters-notices", nullptr, nullptr, letters},
        {"no scope", nullptr, nullptr, nullptr, letters},
        {"a scope in other letters", "will-drafter", "Will-Drafter", nullptr, letters},
        {"a will that cannot be read", "will-drafter", nullptr,
         "UPDATE wd_matter_meta SET data_json = 'not json' WHERE matter_id = 'm1'", letters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = upload(docx_of(body), c.what, c.scope)["id"];
        if (c.stored_scope) exec("UPDATE firm_templates SET tool_scope = ?1 WHERE id = ?2", c.stored_scope, id);
        if (c.spoil) exec(c.spoil);
        const json p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
        EXPECT_EQ(p["preview_text"], c.text);
    }
}

TEST_F(FirmTemplates, ScopeBuildersAndTheResolutionsText) {
    OfficeSuiteAs none(kNoOfficeSuite);
    exec("INSERT INTO tdr_defects (id, matter_id, defect_key, created_at, updated_at) VALUES "
         "('d1', 'm1', 'k', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    exec("INSERT INTO tdr_resolutions (id, defect_id, matter_id, title, body_text, created_at, updated_at, deleted_at) "
         "VALUES ('r2', 'd1', 'm1', 'Second', 'Later body', '2025-01-03T00:00:00Z', '2025-01-03T00:00:00Z', NULL), "
         "('r1', 'd1', 'm1', 'First', 'Early body', '2025-01-02T00:00:00Z', '2025-01-02T00:00:00Z', NULL), "
         "('r3', 'd1', 'm1', 'Gone', 'Deleted', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z', "
         "'2025-01-05T00:00:00Z')");
    {
        auto db = state_->lock_db();
        EXPECT_EQ(tb::firm_templates::read_resolutions_text(db.value().conn(), "tdr_resolutions", "m1").value(),
                  "First: Early body\n\nSecond: Later body");
        EXPECT_EQ(tb::firm_templates::read_resolutions_text(db.value().conn(), "matters", "m1").value(), "");

        // The lines from rows the caller prepared: an empty body still gives
        // its title and ": ", a row without a body text is passed over.
        const struct {
            const char* sql;
            std::vector<std::string> lines;
        } rows[] = {
            {"SELECT column1, column2 FROM (VALUES ('Indemnity', ''), ('Unsigned', NULL), "
             "('Right of way', 'Deed of grant registered'))",
             {"Indemnity: ", "Right of way: Deed of grant registered"}},
            {"SELECT title, body_text FROM tdr_resolutions WHERE matter_id = 'none'", {}},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.sql);
            auto st = db.value().conn().prepare(r.sql);
            ASSERT_TRUE(st.ok());
            EXPECT_EQ(tb::firm_templates::collect_resolution_text_lines(st.value()).value(), r.lines);
        }
        // A step that fails after a line was read is the error, not the lines so far.
        auto failing = db.value().conn().prepare(
            "WITH t(n) AS (VALUES (1), (2)) SELECT 'Title ' || n, CASE n WHEN 1 THEN 'Body' ELSE json('{') END FROM t");
        ASSERT_TRUE(failing.ok());
        const auto lines = tb::firm_templates::collect_resolution_text_lines(failing.value());
        EXPECT_FALSE(lines.ok()) << (lines.ok() ? lines.value().size() : 0);
    }

    // The title-defects tool fills its own templates while it has a record
    // for the matter; without one the letters fields are used.
    auto has_record = std::make_shared<bool>(true);
    // The tool's own builder, registered at start-up, is put back afterwards:
    // a later test in this program fills the tool's templates through it.
    struct Restore {
        tb::firm_templates::ScopeFieldBuilder own = tb::firm_templates::scope_field_builder("title-defects-resolver");
        ~Restore() { tb::firm_templates::register_scope_field_builder("title-defects-resolver", own); }
    } restore;
    tb::firm_templates::register_scope_field_builder(
        "title-defects-resolver",
        [has_record](tb::db::Connection& c, const std::string& matter_id, const tb::settings::AppSettings&,
            const tb::settings::BrandingSettings&) -> std::optional<tb::firm_templates::FieldValues> {
            if (!*has_record) return std::nullopt;
            return tb::firm_templates::FieldValues{
                {"resolutions", tb::firm_templates::read_resolutions_text(c, "tdr_resolutions", matter_id).value()}};
        });
    const std::string id =
        upload(docx_of({"{{resolutions}}", "{{client_name}}"}), "Defects", "title-defects-resolver")["id"];
    auto p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{client_name}}"}));
    EXPECT_NE(p["preview_text"].get<std::string>().find("Second: Later body"), std::string::npos);
    auto r = export_doc(id, "word", true);
    EXPECT_NE(docx_text(read_bytes(r["docx_path"].get<std::string>())).find("First: Early body"), std::string::npos);
    // Filed under the template's own tool.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE source_tool = 'title-defects-resolver'"), 2);

    *has_record = false;
    p = ok("ft_generate_preview", {{"input", {{"template_id", id}, {"matter_id", "m1"}}}});
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{resolutions}}"}));
}

}  // namespace
}  // namespace tbtest
