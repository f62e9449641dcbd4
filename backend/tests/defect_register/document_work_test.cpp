// Both defect registers' documents, made by one piece of work over each
// tool's parts: a batch that makes nothing bills no time and announces
// nothing, and a generation stamps the register's meta with its time while
// the meta's data document keeps every other key it held.
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "agricultural_farm/aft_fixture.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/document_day.hpp"
#include "services/export_steps.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "support/docx_files.hpp"
#include "support/long_titles.hpp"
#include "support/zip_files.hpp"

namespace tbtest {
namespace {

struct Register {
    std::string prefix, tool_id, file_prefix;
    bool data_holds_meta_only;  // the meta's data document carries nothing of the tool's own
    std::string action_lead;    // what stands before each "Resolve:" line of its documents
    friend void PrintTo(const Register& r, std::ostream* os) { *os << r.prefix; }
};

class RegisterDocuments : public AftFixture, public ::testing::WithParamInterface<Register> {
protected:
    // Time billing on, so that a generation logs its time entry.
    void SetUp() override {
        AftFixture::SetUp();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1, "
             "'$.tools.enabled.\"time-billing\"', json('true')) WHERE id = 'default'",
             (outside_.path() / "out").string());
        state_->set_session(tb::Session{"profile-master", true});
    }
    std::string command(const std::string& name) const { return GetParam().prefix + "_" + name; }
    std::string table(const std::string& name) const { return GetParam().prefix + "_" + name; }
    std::int64_t time_entries() {
        return count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = '" + GetParam().tool_id + "'");
    }
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM " + table("templates") + " WHERE template_key = '" + key + "'");
    }
    std::string meta_data() {
        return text("SELECT data_json FROM " + table("matter_meta") + " WHERE matter_id = '" + matter_id_ + "'");
    }
    // The matter's version and time, its tool data and the row count of
    // every table of the register's: what a command that writes nothing
    // leaves as it was.
    std::string stored() {
        std::string out = text("SELECT sync_version || '|' || updated_at FROM matters WHERE id = '" + matter_id_ + "'") +
                          " tool data " +
                          std::to_string(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" +
                                               matter_id_ + "'"));
        std::stringstream tables(
            text("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'table' AND name LIKE '" +
                 GetParam().prefix + "\\_%' ESCAPE '\\'"));
        for (std::string t; tables >> t;) out += " " + t + " " + std::to_string(count("SELECT COUNT(*) FROM " + t));
        return out;
    }
};

TEST_P(RegisterDocuments, AnEmptyBatchBillsNoTimeAndAnnouncesNothing) {
    cloud_sync_on();
    ok(command("get_detail"), {{"matterId", matter_id_}});
    const auto entries = time_entries();
    const auto outbox = count("SELECT COUNT(*) FROM sync_outbox");
    json none = ok(command("batch_generate"), {{"input", {{"matter_id", matter_id_},
                                          {"template_ids", json::array()},
                                          {"actor_profile_id", "profile-master"}}}});
    EXPECT_EQ(none["items"], json::array());
    EXPECT_EQ(time_entries(), entries);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), outbox);
}

TEST_P(RegisterDocuments, AGenerationKeepsTheMetaDataDocumentsOtherKeys) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    // A key the register does not know, as an older or newer build may leave.
    exec("UPDATE " + table("matter_meta") +
         " SET data_json = json_set(data_json, '$.kept_by_another_build', 'yes') WHERE matter_id = ?1",
         matter_id_);
    const std::string template_id =
        text("SELECT id FROM " + table("templates") + " WHERE template_key = 'risk_advice_client'");
    json g = ok(command("generate_document"), {{"input", {{"matter_id", matter_id_},
                                          {"template_id", template_id},
                                          {"actor_profile_id", "profile-master"}}}});
    const json data = json::parse(meta_data());
    EXPECT_EQ(data["kept_by_another_build"], "yes");
    EXPECT_TRUE(data["last_generated_at"].is_string());
    EXPECT_EQ(time_entries(), 1);
    EXPECT_EQ(ok(command("get_detail"), {{"matterId", matter_id_}})["meta"]["last_generated_at"].is_null(), false);
    EXPECT_EQ(g["matter_id"], matter_id_);
}

// A data document that is no JSON object: the title register's holds only
// the meta's keys, so a generation puts its time in a fresh one; the farm's
// may hold its entitlements, so it stays as it was.
TEST_P(RegisterDocuments, AGenerationOverDataThatIsNoObject) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    for (const std::string stored : {"not json", "[1]"}) {
        SCOPED_TRACE(stored);
        exec("UPDATE " + table("matter_meta") + " SET data_json = ?1 WHERE matter_id = ?2", stored, matter_id_);
        ok(command("generate_document"), {{"input", {{"matter_id", matter_id_},
                                            {"template_id", template_id("risk_advice_client")},
                                            {"actor_profile_id", "profile-master"}}}});
        const json last = ok(command("get_detail"), {{"matterId", matter_id_}})["meta"]["last_generated_at"];
        if (GetParam().data_holds_meta_only) {
            const json data = json::parse(meta_data());
            ASSERT_TRUE(data.is_object());
            EXPECT_EQ(data.size(), 1u);
            EXPECT_TRUE(data["last_generated_at"].is_string());
            EXPECT_EQ(last, data["last_generated_at"]);
        } else {
            EXPECT_EQ(meta_data(), stored);
            EXPECT_TRUE(last.is_null());
        }
    }
}

// A matter's title may be far longer than a folder's name can be: the
// matter's folder keeps as much of it as fits, cut between letters, and a
// document and an export are written there.
TEST_P(RegisterDocuments, AMattersLongTitleStillGeneratesAndExports) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    for (const auto& t : long_titles()) {
        SCOPED_TRACE(t.what);
        ok("update_matter", {{"input", {{"id", matter_id_}, {"title", t.text}}}});
        const json g = ok(command("generate_document"), {{"input", {{"matter_id", matter_id_},
                                                          {"template_id", template_id("risk_advice_client")},
                                                          {"actor_profile_id", "profile-master"}}}});
        const json e = ok(command("export_document"), {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}});
        for (const std::string& path : {g["output_docx_path"].get<std::string>(), e["path"].get<std::string>()}) {
            expect_name_parts_fit(path);
            const std::string folder = std::filesystem::path(path).parent_path().filename().string();
            EXPECT_EQ(folder.rfind(matter_id_ + "_" + t.name_start, 0), 0u) << folder;
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        }
    }
}

// A template's title names its files: each character that is no letter or
// digit (a space, a slash, a colon) becomes one "_", so a slash never makes
// a folder, and letters of any alphabet stay as they are.
TEST_P(RegisterDocuments, ATemplatesTitleNamesItsFilesWithEachOtherCharacterAnUnderscore) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    const tb::docgen::ScopedDocumentDay day{std::chrono::year{2026} / std::chrono::March / 5};
    const json plain = ok(command("generate_document"), {{"input", {{"matter_id", matter_id_},
                                                          {"template_id", template_id("risk_advice_client")},
                                                          {"actor_profile_id", "profile-master"}}}});
    const std::filesystem::path folder =
        std::filesystem::path(plain["output_docx_path"].get<std::string>()).parent_path();
    // Accents and digits stay; a title of punctuation alone still gives one
    // underscore per character, nothing trimmed and no stand-in name.
    for (const auto& [title, stem_title] : std::vector<std::pair<std::string, std::string>>{
             {"\xC3\x93 Brien / Kelly: note 2", "\xC3\x93_Brien___Kelly__note_2"}, {"?!", "__"}}) {
        exec("UPDATE " + table("templates") + " SET title = ?1 WHERE template_key = 'risk_advice_client'", title);
        const json g = ok(command("generate_document"), {{"input", {{"matter_id", matter_id_},
                                                          {"template_id", template_id("risk_advice_client")},
                                                          {"actor_profile_id", "profile-master"}}}});
        const std::string stem = GetParam().file_prefix + stem_title + "_20260305";
        EXPECT_EQ(g["output_docx_path"], (folder / (stem + ".docx")).string()) << title;
        EXPECT_EQ(g["output_pdf_path"], (folder / (stem + ".pdf")).string()) << title;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (stem + ".docx"))) << title;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (stem + ".pdf"))) << title;
    }
}

// A batch's documents are made with the writer free: a save of the batch's
// own matter sent while they are made is answered. It changes what they were
// made from, so they are made again and the first ones' files go; the batch
// logs its one time entry.
TEST_P(RegisterDocuments, ABatchIsMadeWithTheWriterFreeAndAgainWhenItsMatterWasSaved) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    const tb::Answer made = call_saving_while_held(
        tb::long_work::kBatchMadeHold, command("batch_generate"),
        {{"input", {{"matter_id", matter_id_},
                    {"template_ids", {template_id("risk_advice_client"), template_id("investigation_report")}},
                    {"actor_profile_id", "profile-master"}}}},
        matter_id_);
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    ASSERT_EQ(r["items"].size(), 2u);
    EXPECT_EQ(time_entries(), 1);
    const std::filesystem::path folder = std::filesystem::path(r["items"][0]["output_docx_path"].get<std::string>()).parent_path();
    const std::string rows = table("generated_documents");
    EXPECT_EQ(file_names_in(folder), file_names_of_rows("SELECT output_docx_path FROM " + rows +
                                                        " UNION ALL SELECT output_pdf_path FROM " + rows));
    EXPECT_EQ(file_names_in(folder).size(), 4u);
}

// An export's file is merged, rendered and written with the writer free,
// a template export and a report alike; then it is logged and filed.
TEST_P(RegisterDocuments, AnExportIsMadeWithTheWriterFree) {
    for (const std::string type : {"client_update_pdf", "risk_summary_xlsx"}) {
        const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, command("export_document"),
                                                       {{"matterId", matter_id_}, {"exportType", type}}, matter_id_);
        ASSERT_TRUE(made.ok) << type << ": " << made.error_text();
        const json r = json::parse(made.json);
        const std::string bytes = read_bytes(r["path"].get<std::string>());
        EXPECT_EQ(bytes.rfind(type.ends_with("pdf") ? "%PDF-" : "PK", 0), 0u) << type;
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table("exports") + " WHERE export_type = '" + type + "'"), 1) << type;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "' AND file_name = '" +
                        r["files"][0].get<std::string>() + "'"),
                  1)
            << type;
    }
}

// A day's second template export keeps the first one's file and is written
// beside it as "… (2)"; among the matter's documents it is the next version
// of the export's own name, "…_v2.pdf", not "… (2)_v2.pdf".
TEST_P(RegisterDocuments, ADaysSecondExportIsFiledAsTheNextVersionOfItsOwnName) {
    const tb::docgen::ScopedDocumentDay day{std::chrono::year{2026} / std::chrono::March / 5};
    const std::string name = GetParam().file_prefix + "Client_risk_advice_letter_20260305";
    const json args = {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}};
    EXPECT_EQ(ok(command("export_document"), args)["files"], json({name + ".pdf"}));
    const json again = ok(command("export_document"), args);
    EXPECT_EQ(again["files"], json({name + " (2).pdf"}));
    EXPECT_EQ(std::filesystem::path(again["path"].get<std::string>()).filename(), name + " (2).pdf");
    const std::string filed = "FROM matter_files WHERE matter_id = '" + matter_id_ +
                              "' AND source_export_id = 'client_update_pdf' ORDER BY version";
    EXPECT_EQ(text("SELECT group_concat(file_name || ' v' || version || ' current ' || is_current, ' | ') FROM "
                   "(SELECT file_name, version, is_current " + filed + ")"),
              name + ".pdf v1 current 0 | " + name + "_v2.pdf v2 current 1");
    EXPECT_EQ(std::filesystem::path(text("SELECT file_path " + filed + " DESC LIMIT 1")).filename(),
              name + "_v2.pdf");
    EXPECT_EQ(text("SELECT group_concat(summary, ' | ') FROM (SELECT summary FROM matter_activity WHERE matter_id = '" +
                   matter_id_ + "' AND summary LIKE 'Export %archived%' ORDER BY rowid)"),
              "Export archived: " + name + ".pdf | Export re-archived (v2): " + name + ".pdf");
}

// The bundle's reports and package are made with the writer free; each
// report it carries is logged, then the bundle.
TEST_P(RegisterDocuments, TheBundleIsMadeWithTheWriterFree) {
    const tb::Answer made =
        call_saving_while_held(tb::kExportMadeHold, command("export_bundle"), {{"matterId", matter_id_}}, matter_id_);
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    ASSERT_EQ(r["files"].size(), 3u);
    EXPECT_EQ(r["files"][2], "manifest.json");
    EXPECT_EQ(zip_names(read_bytes(r["path"].get<std::string>())), r["files"].get<std::vector<std::string>>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table("exports")), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table("exports") + " WHERE export_type = 'bundle'"), 1);
}

// An export whose row cannot be stored leaves no file of its own behind.
TEST_P(RegisterDocuments, AnExportThatCannotBeLoggedLeavesNoFile) {
    break_inserts(table("exports"));
    EXPECT_NE(fail(command("export_document"), {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}})
                  .find("refused by test"),
              std::string::npos);
    EXPECT_NE(fail(command("export_bundle"), {{"matterId", matter_id_}}).find("refused by test"), std::string::npos);
    // The matter's export folder was made, and holds nothing.
    ASSERT_TRUE(std::filesystem::is_directory(outside_.path() / "out"));
    std::set<std::string> left;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(outside_.path() / "out", ec))
        if (e.is_regular_file()) left.insert(e.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{});
}

// The bundle promises each of the register's reports: one that cannot be
// read or made fails the whole bundle with its reason, as any export's
// failed step does, and leaves nothing of it behind (no file, no row).
TEST_P(RegisterDocuments, ABundleThatCannotHoldAReportFailsAndLeavesNothing) {
    // The register's second report, exported once to learn where it goes.
    const std::filesystem::path report =
        ok(command("export_document"), {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}})["path"]
            .get<std::string>();
    std::filesystem::remove(report);
    struct Case {
        const char* what;
        std::function<void()> plant, unplant;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder where the report's file goes",
         [&] { std::filesystem::create_directory(report); }, [&] { std::filesystem::remove(report); },
         "Is a directory"},
        {"a register that cannot be set up to read the reports from",
         [&] {
             exec("DELETE FROM " + table("matter_meta"));
             break_inserts(table("matter_meta"));
         },
         [&] { exec("DROP TRIGGER fail_" + table("matter_meta")); }, "refused by test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const auto rows = count("SELECT COUNT(*) FROM " + table("exports"));
        const auto filed = count("SELECT COUNT(*) FROM matter_files");
        const auto files = file_names_in(report.parent_path());
        EXPECT_NE(fail(command("export_bundle"), {{"matterId", matter_id_}}).find(c.reason), std::string::npos);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table("exports")), rows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), filed);
        EXPECT_EQ(file_names_in(report.parent_path()), files);
        c.unplant();
    }
    // Once it can, the bundle holds both reports.
    const json r = ok(command("export_bundle"), {{"matterId", matter_id_}});
    EXPECT_EQ(r["files"].size(), 3u);
}

// A preview writes nothing, on a matter whose register was never opened
// too: it is made over the record's defaults, as the first opening would
// store them, so it reads as the preview made once the record is set up.
TEST_P(RegisterDocuments, APreviewOfANeverOpenedMatterWritesNothing) {
    const json args = {{"matterId", matter_id_}, {"templateId", template_id("risk_advice_client")}, {"draftHtml", nullptr}};
    const std::string before = stored();
    const json first = ok(command("preview_document"), args);
    EXPECT_EQ(stored(), before);
    ok(command("get_detail"), {{"matterId", matter_id_}});
    EXPECT_EQ(ok(command("preview_document"), args), first);
}

// A template that is not there refuses a document, or a batch naming it,
// before anything is written: a matter whose register was never opened is
// not set up by the refused call, and the template is named first even
// when the matter is not there either.
TEST_P(RegisterDocuments, ATemplateThatIsNotThereRefusesTheDocumentBeforeAnythingIsWritten) {
    const struct {
        const char* command;
        json input;
    } cases[] = {
        {"generate_document", {{"matter_id", matter_id_}, {"template_id", "gone"}}},
        {"generate_document", {{"matter_id", "nobody"}, {"template_id", "gone"}}},
        {"batch_generate", {{"matter_id", matter_id_}, {"template_ids", {template_id("risk_advice_client"), "gone"}}}},
    };
    const std::string before = stored();
    for (const auto& c : cases) {
        EXPECT_EQ(fail(command(c.command), {{"input", c.input}}), "Not found: Template not found") << c.input.dump();
        EXPECT_EQ(stored(), before) << c.input.dump();
    }
}

// Of several live templates of one key (the firm's own copies may share the
// built-in one's), a typed export takes the first by sort order, then id, as
// the demonstration's documents of that key do.
// A document row whose id does not read as text is passed over: the
// matter's record and its documents still read, the others listed; any
// other column that does not read still fails the list in words.
TEST_P(RegisterDocuments, ADocumentRowWhoseIdIsNoTextIsPassedOver) {
    exec("INSERT INTO " + table("generated_documents") +
             " (id, matter_id, template_id, title, created_at, updated_at) VALUES "
             "('older', ?1, ?2, 'Report', '2026-03-01T10:00:00Z', '2026-03-01T10:00:00Z'), "
             "(X'6964', ?1, ?2, 'Damaged', '2026-03-02T10:00:00Z', '2026-03-02T10:00:00Z'), "
             "('newer', ?1, ?2, 'Report', '2026-03-03T10:00:00Z', '2026-03-03T10:00:00Z')",
         matter_id_, template_id("investigation_report"));
    const auto ids = [](const json& documents) {
        std::vector<std::string> out;
        for (const auto& g : documents) out.push_back(g["id"]);
        return out;
    };
    const std::vector<std::string> readable{"newer", "older"};
    EXPECT_EQ(ids(ok(command("get_detail"), {{"matterId", matter_id_}})["recent_documents"]), readable);
    EXPECT_EQ(ids(ok(command("list_generated"), {{"matterId", matter_id_}})), readable);
    exec("UPDATE " + table("generated_documents") + " SET title = X'41' WHERE id = 'older'");
    EXPECT_EQ(fail(command("list_generated"), {{"matterId", matter_id_}}),
              "Database error: Invalid column type Blob at index: 5, name: title");
}

// The resolutions' text runs oldest first, "title: body" a paragraph each,
// from the register's own table; a deleted resolution and one whose title or
// body is no text are left out, and the document still goes out.
TEST_P(RegisterDocuments, TheResolutionTextRunsOldestFirstAndPassesOverARowOfNoText) {
    exec("INSERT INTO " + table("defects") +
             " (id, matter_id, defect_key, created_at, updated_at) VALUES ('d1', ?1, 'k', '2026-03-01T00:00:00Z', "
             "'2026-03-01T00:00:00Z')",
         matter_id_);
    exec("INSERT INTO " + table("resolutions") +
             " (id, defect_id, matter_id, title, body_text, created_at, updated_at, deleted_at) VALUES "
             "('r2', 'd1', ?1, 'Retention', 'Hold back 5,000', '2026-03-02T00:00:00Z', 't', NULL), "
             "('r1', 'd1', ?1, 'Requisition', 'Confirm the boundary', '2026-03-01T00:00:00Z', 't', NULL), "
             "('rt', 'd1', ?1, X'41', 'A title of bytes', '2026-03-01T12:00:00Z', 't', NULL), "
             "('rb', 'd1', ?1, 'A body of bytes', X'42', '2026-03-01T13:00:00Z', 't', NULL), "
             "('rd', 'd1', ?1, 'Withdrawn', 'Not needed', '2026-03-01T14:00:00Z', 't', '2026-03-03T00:00:00Z')",
         matter_id_);
    const json p = ok(command("preview_document"), {{"matterId", matter_id_},
                                                    {"templateId", template_id("investigation_report")},
                                                    {"draftHtml", "{{resolution_text}}"}});
    EXPECT_EQ(p["merged_text"], "Requisition: Confirm the boundary\n\nRetention: Hold back 5,000");
}

// A firm's own Word template scoped to the register is filled by the firm
// template hub with the register's fields: the open defects (a waived one
// left out) counted, listed and turned into "Resolve:" lines, the first open
// one's title and risk, and the resolutions' text, an empty body still
// giving its title and ": ".
TEST_P(RegisterDocuments, AFirmTemplateOfTheRegistersScopeTakesItsOpenDefectsAndResolutions) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    exec("INSERT INTO " + table("defects") +
             " (id, matter_id, defect_key, title, description, risk_level, status, sort_order, created_at, "
             "updated_at) VALUES "
             "('d1', ?1, 'k1', 'Right of way', 'Unregistered easement', 'high', 'open', 0, "
             "'2026-03-01T00:00:00Z', '2026-03-01T00:00:00Z'), "
             "('d2', ?1, 'k2', 'Boundary', 'Fence moved', 'critical', 'waived', 1, "
             "'2026-03-01T00:00:00Z', '2026-03-01T00:00:00Z'), "
             "('d3', ?1, 'k3', 'Planning', '', 'critical', 'escalated', 2, "
             "'2026-03-01T00:00:00Z', '2026-03-01T00:00:00Z')",
         matter_id_);
    exec("INSERT INTO " + table("resolutions") +
             " (id, defect_id, matter_id, title, body_text, created_at, updated_at) VALUES "
             "('r1', 'd1', ?1, 'Indemnity', '', '2026-03-02T00:00:00Z', '2026-03-02T00:00:00Z')",
         matter_id_);
    const json t = ok("ft_upload_template",
                      {{"fileName", "letter.docx"},
                       {"contentBase64", tb::branding::base64_encode(docx_of(
                                             {"{{open_defect_count}} open, {{critical_defect_count}} critical",
                                              "{{defects_list}}", "{{investigation_summary}}", "{{recommended_actions}}",
                                              "First: {{defect_title}} ({{risk_level}})", "{{resolution_text}}|"}))},
                       {"displayName", "Defects letter"},
                       {"toolScope", GetParam().tool_id},
                       {"ownerProfileId", nullptr},
                       {"approvedByProfileId", nullptr},
                       {"effectiveDate", nullptr}});
    const json p = ok("ft_generate_preview",
                      {{"input", {{"template_id", t["template"]["id"]}, {"matter_id", matter_id_}}}});
    EXPECT_EQ(p["unresolved_placeholders"], json::array());
    const std::string lines = "1. Right of way [high] \xE2\x80\x94 Unregistered easement\n"
                              "2. Planning [critical] \xE2\x80\x94 ";
    const std::string& lead = GetParam().action_lead;
    EXPECT_EQ(p["preview_text"], "2 open, 1 critical\n" + lines + "\n" + lines + "\n" + lead +
                                     "Resolve: Right of way (open)\n" + lead +
                                     "Resolve: Planning (escalated)\nFirst: Right of way (high)\nIndemnity: |");
}

TEST_P(RegisterDocuments, ATypedExportTakesTheFirstLiveTemplateOfItsKey) {
    struct Case {
        const char* what;
        const char* id;
        int sort_below;  // under the seeded template's sort order
    } cases[] = {
        {"a lower sort order", "zz-second-copy", 1},
        {"the same sort order and a lower id", "0-second-copy", 0},
    };
    ok(command("get_detail"), {{"matterId", matter_id_}});
    const std::string t = table("templates");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("CREATE TEMP TABLE copied AS SELECT * FROM " + t + " WHERE template_key = 'risk_advice_client';"
             "UPDATE copied SET id = '" + c.id + "', sort_order = sort_order - " + std::to_string(c.sort_below) +
             ", is_system = 0, body_template = 'Taken from the second copy.';"
             "INSERT INTO " + t + " SELECT * FROM copied; DROP TABLE copied;");
        const json e = ok(command("export_document"), {{"matterId", matter_id_}, {"exportType", "client_update_docx"}});
        EXPECT_NE(docx_text(read_bytes(e["path"].get<std::string>())).find("Taken from the second copy."),
                  std::string::npos);
        exec("DELETE FROM " + t + " WHERE id = '" + c.id + "'");
    }
}

INSTANTIATE_TEST_SUITE_P(BothRegisters, RegisterDocuments,
                         ::testing::Values(Register{"aft", "agricultural-farm", "aft_", false, "\t"},
                                           Register{"tdr", "title-defects-resolver", "TDR_", true, ""}));

}  // namespace
}  // namespace tbtest
