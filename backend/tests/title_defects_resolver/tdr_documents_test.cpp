// The title defects resolver's documents: merge fields and placeholders,
// generation into the matter's export folder (single and batch, firm Word
// templates included), the severity scoring, the typed exports, the bundle
// and the preview page. Files are read back: Word through its XML, PDFs with
// qpdf, workbooks through their sheets.
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "modules/title_defects_resolver/engine/severity.hpp"
#include "modules/title_defects_resolver/engine/clock.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/xlsx_cells.hpp"
#include "support/zip_files.hpp"
#include "title_defects_resolver/tdr_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class TdrDocuments : public TdrFixture {
protected:
    void SetUp() override {
        TdrFixture::SetUp();
        out_ = outside_.path() / "out";
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + out_.string() +
             "', '$.firm.firm_name', 'A&B Solicitors', '$.case_hub.auto_archive_exports', json('true')) "
             "WHERE id = 'default'");
    }
    fs::path folder() const { return out_ / (matter_id_ + "_Purchase_of_4_Elm_Row"); }
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM tdr_templates WHERE template_key = '" + key + "'");
    }
    json generate(const std::string& key, const json& draft = nullptr) {
        return ok("tdr_generate_document", {{"input",
                                             {{"matter_id", matter_id_},
                                              {"template_id", template_id(key)},
                                              {"draft_html", draft},
                                              {"defect_id", nullptr},
                                              {"actor_profile_id", "profile-master"}}}});
    }
    json preview(const std::string& draft) {
        return ok("tdr_preview_document",
                  {{"matterId", matter_id_}, {"templateId", template_id("investigation_report")}, {"draftHtml", draft}});
    }

    tb::title::ScopedTdrToday today_{year{2026} / March / 5};
    fs::path out_;
};

// The register's log names documents of every matter: with the archive kept
// to its owners, as it is by default, another profile sees only its own
// matters' entries, nobody signed in sees none, and the master sees all.
TEST_F(TdrDocuments, TheLogSeesOnlyWhatTheSignedInProfileMaySee) {
    exec("INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES "
         "('profile-b', 'b', 'B', 0, '', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    const std::string theirs = new_matter("Purchase of 9 Mill Lane", "KB-0002");
    exec("UPDATE matters SET profile_id = 'profile-b' WHERE id = ?1", theirs);
    generate("investigation_report");
    ok("tdr_generate_document", {{"input", {{"matter_id", theirs}, {"template_id", template_id("investigation_report")}}}});

    auto matters_logged = [&](const json& args) {
        std::set<std::string> out;
        for (const auto& e : ok("tdr_list_audit_log", args)) out.insert(e["matter_id"].get<std::string>());
        return out;
    };
    using S = std::set<std::string>;
    state_->set_session(tb::Session{"profile-b", false});
    EXPECT_EQ(matters_logged(json::object()), S{theirs});
    EXPECT_EQ(matters_logged({{"matterId", matter_id_}}), S{});
    state_->set_session(tb::Session{});
    EXPECT_EQ(matters_logged(json::object()), S{});
    state_->set_session(tb::Session{"profile-master", true});
    EXPECT_EQ(matters_logged(json::object()), (S{matter_id_, theirs}));
    // A firm that opens the archive to everyone opens its log too.
    exec("UPDATE tdr_settings SET restrict_archive_by_profile = 0");
    state_->set_session(tb::Session{"profile-b", false});
    EXPECT_EQ(matters_logged(json::object()), (S{matter_id_, theirs}));
}

// The log outlives its matters: a removed matter's entries stay listed with
// no matter, a matter in the bin still lists its own by id, and the whole log
// is its 500 newest entries, newest first.
TEST_F(TdrDocuments, TheLogKeepsEntriesOfRemovedAndBinnedMatters) {
    state_->set_session(tb::Session{"profile-master", true});
    const std::string gone = new_matter("Sale of 2 Quay Street", "KB-0003");
    const std::string binned = new_matter("Sale of 3 Quay Street", "KB-0004");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
         "INSERT INTO tdr_audit_log (id, matter_id, action, created_at) SELECT 'a' || i, "
         "CASE i % 3 WHEN 0 THEN ?1 WHEN 1 THEN ?2 ELSE ?3 END, 'generate', "
         "printf('2026-01-01T00:%02d:%02dZ', i / 60, i % 60) FROM n",
         gone, binned, matter_id_);
    exec("DELETE FROM matters WHERE id = ?1", gone);
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", binned);

    const json all = ok("tdr_list_audit_log");
    ASSERT_EQ(all.size(), 500u);
    EXPECT_EQ(all[0]["id"], "a501");
    EXPECT_EQ(all[499]["id"], "a2");
    EXPECT_NULL_MEMBER(all[0], "matter_id");
    EXPECT_EQ(all[1]["matter_id"], matter_id_);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_audit_log WHERE matter_id IS NULL"), 167);

    const json theirs = ok("tdr_list_audit_log", {{"matterId", binned}});
    ASSERT_EQ(theirs.size(), 167u);
    EXPECT_EQ(theirs[0]["id"], "a499");
    for (const auto& e : theirs) EXPECT_EQ(e["matter_id"], binned) << e.dump();
}

TEST_F(TdrDocuments, FieldsPlaceholdersAndTheMergedValues) {
    json fields = ok("tdr_list_available_fields");
    ASSERT_EQ(fields.size(), 14u);
    EXPECT_EQ(fields[0], json({{"key", "firm_name"}, {"label", "Firm name"}, {"value", ""}, {"source", "Settings"},
                               {"group", "Firm"}}));
    EXPECT_EQ(fields[13]["key"], "risk_level");

    const std::string id = template_id("partner_review_note");
    ok("tdr_update_template_body", {{"templateId", id}, {"body", "{{Firm Name}} and {{firm name}}"}});
    // Both double-brace tokens, each once, by its whole form.
    json found = ok("tdr_detect_placeholders", {{"templateId", id}});
    ASSERT_EQ(found.size(), 2u) << found.dump();
    EXPECT_EQ(found[0]["raw_token"], "{{Firm Name}}");
    EXPECT_EQ(found[1]["raw_token"], "{{firm name}}");
    for (const auto& p : found) {
        EXPECT_EQ(p["mapped_field_key"], "firm_name") << p.dump();
        EXPECT_EQ(p["confidence"], 90);
    }
    EXPECT_EQ(fail("tdr_detect_placeholders", {{"templateId", "nope"}}), "Not found: Template not found");

    // A map with a fallback fills a field the matter has no value for.
    json saved = ok("tdr_save_placeholder_map",
                    {{"templateId", id},
                     {"map", {{"%DEFECT%", {{"field_key", "defect_title"}, {"fallback", "none"}, {"format", "plain"}}}}}});
    EXPECT_EQ(saved["placeholder_map"]["%DEFECT%"]["fallback"], "none");
    // A mapping is no new version of the text: the number stays, the time moves.
    const json edited = ok("tdr_get_template", {{"id", id}});
    exec("UPDATE tdr_templates SET updated_at = '2026-01-01T00:00:00Z' WHERE id = ?1", id);
    saved = ok("tdr_save_placeholder_map", {{"templateId", id}, {"map", saved["placeholder_map"]}});
    EXPECT_EQ(saved["version_number"], edited["version_number"]);
    EXPECT_NE(saved["updated_at"], "2026-01-01T00:00:00Z");

    const std::string draft = "{{open_defect_count}}|{{critical_defect_count}}|{{defect_title}}|{{risk_level}}|{{date}}|"
                              "{{firm_name}}|[a note]";
    json empty = preview(draft);
    EXPECT_EQ(empty["merged_text"], "0|0|||05 March 2026|A&B Solicitors|");
    EXPECT_EQ(empty["unresolved_placeholders"],
              json({"{{defect_title}}", "{{risk_level}}", "[a note]"}));

    save_defect(defect(matter_id_, "defect_flood_risk", "resolved", "high"));
    save_defect(defect(matter_id_, "defect_planning", "open", "critical"));
    json full = preview(draft);
    EXPECT_EQ(full["merged_text"], "1|1|Defect defect_planning|critical|05 March 2026|A&B Solicitors|");
    EXPECT_EQ(preview("{{defects_list}}\n{{recommended_actions}}")["merged_text"],
              "1. Defect defect_planning [critical] — About defect_planning\nResolve: Defect defect_planning (open)");

    // The register's own values print as it stores them, not in words.
    json d = detail();
    d["meta"]["investigation_status"] = "awaiting_documents";
    ok("tdr_save_detail", {{"detail", d}});
    for (const auto& [status, printed] : std::vector<std::pair<std::string, std::string>>{
             {"proposed_resolution", "proposed_resolution"}, {"investigating", "investigating"},
             {"escalated", "escalated"}}) {
        SCOPED_TRACE(status);
        exec("UPDATE tdr_defects SET status = ?1 WHERE defect_key = 'defect_planning'", status);
        EXPECT_EQ(preview("{{investigation_status}}|{{risk_level}}|{{recommended_actions}}")["merged_text"],
                  "awaiting_documents|critical|Resolve: Defect defect_planning (" + printed + ")");
    }

    // A draft is the editor's HTML: its markup is read, never printed; a
    // value is text and is escaped on the page.
    json marked = preview("<b>{{firm_name}}</b> \"q\"<br>&lt;b&gt;");
    EXPECT_EQ(marked["merged_text"], "A&B Solicitors \"q\"\n<b>");
    EXPECT_NE(marked["html"].get<std::string>().find("A&amp;B Solicitors \"q\"\n&lt;b&gt;"), std::string::npos);
    // A line written wholly in bold marks is printed as typed, marks and all.
    EXPECT_NE(preview("**{{firm_name}}**<br>Report")["html"].get<std::string>().find(
                  "<div>**A&amp;B Solicitors**\nReport</div>"),
              std::string::npos);
    EXPECT_EQ(preview("")["merged_text"], "");

    // The firm's second address line is not among the fields.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.address_line1', '1 Quay St', "
         "'$.firm.address_line2', 'Unit 2', '$.firm.city', 'Galway') WHERE id = 'default'");
    json address = preview("{{address_line1}}|{{address_line2}}|{{city}}");
    EXPECT_EQ(address["merged_text"], "1 Quay St||Galway");
    EXPECT_EQ(address["unresolved_placeholders"], json({"{{address_line2}}"}));
}

// A template's placeholders, form by form: the double braces first, then the
// single braces, the square brackets and the double angle brackets, each form
// over the whole text; a name is trimmed, lower-cased and joined by "_", and
// mapped to its field (90) or to none (40). Both spellings of one field merge
// to its value with no brace left over.
TEST_F(TdrDocuments, PlaceholdersAreFoundFormByFormAndMappedToTheirFields) {
    const std::string id = template_id("partner_review_note");
    const struct {
        const char* body;
        json found;  // raw token, key, field, confidence
    } cases[] = {
        {"No placeholders here.", json::array()},
        {"{{client}}", {{"{{client}}", "client", "client_name", 90}}},
        {"{{Two Words}}", {{"{{Two Words}}", "two_words", nullptr, 40}}},
        {"{{Firm Name}} and {{firm name}}",
         {{"{{Firm Name}}", "firm_name", "firm_name", 90}, {"{{firm name}}", "firm_name", "firm_name", 90}}},
        {"{{\u00A0Client\u2003}} [two  words]",
         {{"{{\u00A0Client\u2003}}", "client", "client_name", 90}, {"[two  words]", "two__words", nullptr, 40}}},
        {"<<Today>> [Firm] {  Client Name } and {{ property }} and {{ property }}",
         {{"{{ property }}", "property", "property_address", 90},
          {"{  Client Name }", "client_name", "client_name", 90},
          {"[Firm]", "firm", "firm_name", 90},
          {"<<Today>>", "today", "date", 90}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ok("tdr_update_template_body", {{"templateId", id}, {"body", c.body}});
        json got = json::array();
        for (const auto& p : ok("tdr_detect_placeholders", {{"templateId", id}}))
            got.push_back({p["raw_token"], p["normalised_key"], p["mapped_field_key"], p["confidence"]});
        EXPECT_EQ(got, c.found);
    }
    EXPECT_EQ(preview("{{Firm Name}} and {{firm name}}")["merged_text"], "A&B Solicitors and A&B Solicitors");
}

// The merge on a matter with no open defect: a text without delimiters is
// left as it is; a map's token in a form no pattern knows is filled from its
// fallback wherever it stands and not reported; a bracketed note, a field
// with no value and a mapped field without value or fallback are emptied and
// reported in the order met.
TEST_F(TdrDocuments, TheMergeFillsMappedTokensAndReportsWhatHasNoValue) {
    ok("tdr_save_placeholder_map",
       {{"templateId", template_id("investigation_report")},
        {"map", {{"%DEFECT%", {{"field_key", "defect_title"}, {"fallback", "none"}, {"format", "plain"}}},
                 {"%GONE%", {{"field_key", "no_such_field"}, {"fallback", ""}, {"format", "plain"}}}}}});
    struct Case {
        const char* draft;
        const char* merged;
        std::vector<std::string> unresolved;
    };
    const std::vector<Case> cases = {
        {"No fields at all.", "No fields at all.", {}},
        {"%DEFECT% first, %DEFECT% again", "none first, none again", {}},
        {"See [a note in brackets].", "See .", {"[a note in brackets]"}},
        {"{{defect_title}}|{{risk_level}}|%GONE%", "||", {"{{defect_title}}", "{{risk_level}}", "%GONE%"}},
        {"{{open_defect_count}}/{{critical_defect_count}}", "0/0", {}},
        {"[{{defects_list}}][{{investigation_summary}}][{{recommended_actions}}]", "[][][]",
         {"{{defects_list}}", "{{investigation_summary}}", "{{recommended_actions}}"}},
    };
    for (const auto& c : cases) {
        const json p = preview(c.draft);
        EXPECT_EQ(p["merged_text"], c.merged) << c.draft;
        EXPECT_EQ(p["unresolved_placeholders"], json(c.unresolved)) << c.draft;
    }
}

// The resolutions are read for every document; one that cannot be read
// stops the preview and the generation with the reason, rather than letting
// a document go out as though the matter had none.
TEST_F(TdrDocuments, ResolutionsThatCannotBeReadStopTheDocument) {
    const json d = save_defect(defect(matter_id_, "defect_planning"));
    exec("INSERT INTO tdr_resolutions (id, defect_id, matter_id, title, body_text, created_at, updated_at) VALUES "
         "('r1', ?1, ?2, 'Retention', 'Hold back 5,000 until the certificate issues', '2026-03-01T00:00:00Z', "
         "'2026-03-01T00:00:00Z')",
         d["id"].get<std::string>(), matter_id_);
    EXPECT_EQ(preview("{{resolution_text}}")["merged_text"], "Retention: Hold back 5,000 until the certificate issues");

    exec("ALTER TABLE tdr_resolutions RENAME COLUMN title TO heading");
    const auto documents = count("SELECT COUNT(*) FROM tdr_generated_documents");
    const std::string refused = "Database error: no such column: title";
    EXPECT_EQ(fail("tdr_preview_document", {{"matterId", matter_id_},
                                            {"templateId", template_id("investigation_report")},
                                            {"draftHtml", "{{resolution_text}}"}})
                  .rfind(refused, 0),
              0u);
    EXPECT_EQ(fail("tdr_generate_document", {{"input",
                                              {{"matter_id", matter_id_},
                                               {"template_id", template_id("investigation_report")},
                                               {"draft_html", nullptr},
                                               {"defect_id", nullptr},
                                               {"actor_profile_id", "profile-master"}}}})
                  .rfind(refused, 0),
              0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_generated_documents"), documents);
}

// The firm's contact details and the branding's footer fill their fields,
// and the matter its title, reference and client: a matter with no
// reference or client prints them empty and reports them.
TEST_F(TdrDocuments, TheFirmTheFooterAndTheMatterFillTheirFields) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.county', 'Galway', '$.firm.eircode', 'H91 X2Y3', "
         "'$.firm.phone', '091 555 0100', '$.firm.email', 'office@ab.ie') WHERE id = 'default'");
    json branding = ok("get_branding");
    branding["letterhead_footer"] = "Regulated by the Law Society of Ireland";
    ok("save_branding", {{"branding", branding}});
    const std::string firm = "A&B Solicitors|Galway|H91 X2Y3|091 555 0100|office@ab.ie|Regulated by the Law Society of Ireland|";
    struct Case {
        const char* what;
        const char* reference;  // "" stores none
        const char* client;
        std::string printed;
        std::vector<std::string> unresolved;
    };
    const std::vector<Case> cases = {
        {"a matter with both", "KB-0001", "Aoife Byrne", firm + "Purchase of 4 Elm Row|KB-0001|Aoife Byrne", {}},
        {"a matter with neither", "", "", firm + "Purchase of 4 Elm Row||", {"{{matter_reference}}", "{{client_name}}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE matters SET reference = NULLIF(?1, ''), client_name = NULLIF(?2, '') WHERE id = ?3", c.reference,
             c.client, matter_id_);
        const json p = preview(
            "{{firm_name}}|{{county}}|{{eircode}}|{{phone}}|{{email}}|{{letterhead_footer}}|{{matter_title}}|"
            "{{matter_reference}}|{{client_name}}");
        EXPECT_EQ(p["merged_text"], c.printed);
        EXPECT_EQ(p["unresolved_placeholders"], json(c.unresolved));
    }
}

// The property address is the first non-empty one of the matter's own, the
// searches', the requisitions' and the contract's (stored bare or under
// `data`); an empty one leaves the field to the next source.
TEST_F(TdrDocuments, TheAddressIsTheFirstNonEmptyOneOfTheMatterAndItsTools) {
    struct Case {
        const char* what;
        std::string profile, searches, requisitions, contract;
        std::string printed;
    };
    const std::string searches = R"({"property":{"address":"2 Oak Park, Galway"}})";
    const std::string contract = R"({"property":{"address":"4 Quay St, Cork"}})";
    const std::vector<Case> cases = {
        {"the matter's own", R"({"property_address":"1 Elm Row, Dublin 4","folios":[]})", searches, "3 Mill Lane, Sligo",
         contract, "1 Elm Row, Dublin 4"},
        {"the searches' when the matter has none", "{}", searches, "3 Mill Lane, Sligo", contract, "2 Oak Park, Galway"},
        {"the requisitions' over an empty matter and searches address",
         R"({"property_address":"","folios":[]})", R"({"property":{"address":""}})", "3 Mill Lane, Sligo", contract,
         "3 Mill Lane, Sligo"},
        {"the contract's, under data", "{}", "", "", R"({"data":)" + contract + "}", "4 Quay St, Cork"},
        {"none anywhere", "{}", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter("Purchase", "KB-0002");
        exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", c.profile, id);
        if (!c.searches.empty())
            exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')",
                 id, c.searches);
        if (!c.contract.empty())
            exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
                 "VALUES (?1, ?1, 'contract-for-sale', ?2, 't', 't')",
                 id, c.contract);
        if (!c.requisitions.empty()) {
            json d = ok("rot_get_detail", {{"matterId", id}});
            d["property"]["address"] = c.requisitions;
            ok("rot_save_detail", {{"detail", d}});
        }
        const json p = ok("tdr_preview_document", {{"matterId", id},
                                                   {"templateId", template_id("investigation_report")},
                                                   {"draftHtml", "At {{property_address}}."}});
        EXPECT_EQ(p["merged_text"], "At " + c.printed + ".");
        EXPECT_EQ(p["unresolved_placeholders"],
                  c.printed.empty() ? json({"{{property_address}}"}) : json::array());
    }
}

// The resolutions print oldest first, each "title: body", a blank line
// between them; a deleted one is left out.
TEST_F(TdrDocuments, TheResolutionTextRunsOldestFirstOneParagraphEach) {
    const json d = save_defect(defect(matter_id_, "defect_planning"));
    exec("INSERT INTO tdr_resolutions (id, defect_id, matter_id, title, body_text, created_at, updated_at, deleted_at) "
         "VALUES ('r3', ?1, ?2, 'Retention', 'Hold back 5,000', '2026-03-03T00:00:00Z', 't', NULL), "
         "('r1', ?1, ?2, 'Requisition', 'Confirm the boundary', '2026-03-01T00:00:00Z', 't', NULL), "
         "('r2', ?1, ?2, 'Withdrawn', 'Not needed', '2026-03-02T00:00:00Z', 't', '2026-03-04T00:00:00Z'), "
         "('r4', ?1, ?2, 'Indemnity', '', '2026-03-05T00:00:00Z', 't', NULL)",
         d["id"].get<std::string>(), matter_id_);
    const std::string expected = "Requisition: Confirm the boundary\n\nRetention: Hold back 5,000\n\nIndemnity: ";
    EXPECT_EQ(preview("{{resolution_text}}")["merged_text"], expected);
    EXPECT_EQ(preview("{{requisitions_text}}")["merged_text"], expected);
}

TEST_F(TdrDocuments, GenerationWritesFilesRowsAuditUsageAndTime) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
         "WHERE id = 'default'");
    save_defect(defect(matter_id_, "defect_planning", "open", "critical"));
    const int usage = std::stoi(text("SELECT usage_count FROM tdr_templates WHERE template_key = 'investigation_report'"));
    json g = generate("investigation_report");
    const fs::path docx = folder() / "TDR_Title_investigation_report_20260305.docx";
    const fs::path pdf = folder() / "TDR_Title_investigation_report_20260305.pdf";
    EXPECT_EQ(g["output_docx_path"], docx.string());
    EXPECT_EQ(g["output_pdf_path"], pdf.string());
    EXPECT_EQ(g["status"], "generated");
    EXPECT_EQ(g["review_status"], "draft");
    EXPECT_EQ(g["category"], "investigation");
    EXPECT_NE(g["merged_text"].get<std::string>().find("Defect defect_planning"), std::string::npos);
    const std::string body = docx_text(read_bytes(docx));
    EXPECT_NE(body.find("A&B Solicitors"), std::string::npos);
    EXPECT_NE(body.find("Defect defect_planning"), std::string::npos);
    EXPECT_NE(pdf_text(read_bytes(pdf)).find("Title investigation report"), std::string::npos);
    EXPECT_EQ(std::stoi(text("SELECT usage_count FROM tdr_templates WHERE template_key = 'investigation_report'")),
              usage + 1);
    EXPECT_EQ(detail()["meta"]["last_generated_at"],
              text("SELECT created_at FROM tdr_generated_documents WHERE id = '" + g["id"].get<std::string>() + "'"));
    // The meta row is stamped with the generation's time; a generation is no
    // save of the detail, so its sync version stays.
    EXPECT_EQ(text("SELECT updated_at FROM tdr_matter_meta"),
              text("SELECT created_at FROM tdr_generated_documents WHERE id = '" + g["id"].get<std::string>() + "'"));
    const auto meta_version = count("SELECT sync_version FROM tdr_matter_meta");
    EXPECT_EQ(text("SELECT action || '|' || generated_document_id FROM tdr_audit_log WHERE action = 'generate'"),
              "generate|" + g["id"].get<std::string>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'title-defects-resolver'"), 1);

    // The same template again that day: new names, the first files untouched.
    // Made from the same matter data, both carry one snapshot of it; each
    // names the template's version of its moment, and its log line names the
    // template but no defect, and holds no details.
    const std::string first_docx = read_bytes(docx);
    exec("UPDATE tdr_templates SET version_number = 4 WHERE template_key = 'investigation_report'");
    json again = generate("investigation_report", "Second draft");
    EXPECT_FALSE(g["field_snapshot_hash"].get<std::string>().empty());
    EXPECT_EQ(again["field_snapshot_hash"], g["field_snapshot_hash"]);
    EXPECT_EQ(again["template_version"], 4);
    EXPECT_NE(g["template_version"], 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_audit_log WHERE action = 'generate' AND defect_id IS NULL AND "
                    "details_json IS NULL AND template_id = '" + template_id("investigation_report") + "'"),
              2);
    EXPECT_EQ(again["output_docx_path"], (folder() / "TDR_Title_investigation_report_20260305 (2).docx").string());
    EXPECT_EQ(again["output_pdf_path"], (folder() / "TDR_Title_investigation_report_20260305 (2).pdf").string());
    EXPECT_EQ(read_bytes(docx), first_docx);
    EXPECT_NE(docx_text(read_bytes(again["output_docx_path"].get<std::string>())).find("Second draft"),
              std::string::npos);
    EXPECT_NE(again["id"], g["id"]);
    EXPECT_EQ(count("SELECT sync_version FROM tdr_matter_meta"), meta_version);

    // A batch: none gives an empty answer and bills no time; a missing
    // template stops it after the documents before it.
    const auto entries = count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'title-defects-resolver'");
    json none = ok("tdr_batch_generate", {{"input", {{"matter_id", matter_id_}, {"template_ids", json::array()}}}});
    EXPECT_EQ(none["items"], json::array());
    EXPECT_NULL_MEMBER(none, "zip_path");
    EXPECT_FALSE(none["job_id"].get<std::string>().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'title-defects-resolver'"), entries);
    const auto before = count("SELECT COUNT(*) FROM tdr_generated_documents");
    json two = ok("tdr_batch_generate",
                  {{"input", {{"matter_id", matter_id_},
                              {"template_ids", {template_id("risk_advice_client"), template_id("targeted_requisitions")}}}}});
    ASSERT_EQ(two["items"].size(), 2u);
    EXPECT_EQ(two["items"][0]["title"], "Client risk advice letter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_generated_documents"), before + 2);
    EXPECT_EQ(fail("tdr_batch_generate",
                   {{"input", {{"matter_id", matter_id_}, {"template_ids", {template_id("risk_advice_client"), "gone"}}}}}),
              "Not found: Template not found");
    EXPECT_EQ(fail("tdr_generate_document", {{"input", {{"matter_id", matter_id_}}}}).find("template_id") !=
                  std::string::npos,
              true);
}

// The requests of the generate, batch and archive commands in their object
// and array forms: keys the record lacks are passed over, the first value to
// fail in key order decides the message, an optional value still holds its
// place in an array, and a refused request names its argument and command
// and makes nothing.
TEST_F(TdrDocuments, TheDocumentRequestsReadByTheirOwnRules) {
    state_->set_session(tb::Session{"profile-master", true});
    const std::string report = template_id("investigation_report");
    const auto made = [&] { return count("SELECT COUNT(*) FROM tdr_generated_documents"); };
    const json none = nullptr;
    struct Case {
        const char* command;
        const char* argument;
        json value;
        std::string error;  // "" when the command runs
    };
    const std::vector<Case> cases = {
        {"tdr_generate_document", "input",
         {{"matter_id", matter_id_}, {"template_id", report}, {"draft_html", none}, {"defect_id", "defect_planning"},
          {"actor_profile_id", "profile-master"}},
         ""},
        {"tdr_generate_document", "input", json::array({matter_id_, report, none, none}), ""},
        {"tdr_generate_document", "input", json::object(), "missing field `matter_id`"},
        {"tdr_generate_document", "input", {{"matter_id", matter_id_}, {"defect_id", 7}}, "missing field `template_id`"},
        // A value that does not read is told before a key left out.
        {"tdr_generate_document", "input", {{"template_id", 1}}, "invalid type: integer `1`, expected a string"},
        {"tdr_generate_document", "input", {{"template_id", 1}, {"matter_id", 2}},
         "invalid type: integer `2`, expected a string"},
        {"tdr_generate_document", "input", {{"matter_id", none}, {"template_id", report}},
         "invalid type: null, expected a string"},
        {"tdr_generate_document", "input", json::array({matter_id_, report, none}),
         "invalid length 3, expected struct GenerateDocumentInput with 4 elements"},
        {"tdr_generate_document", "input", json::array({matter_id_, report, none, none, none}),
         "invalid length 5, expected fewer elements in array"},
        {"tdr_generate_document", "input", 5, "invalid type: integer `5`, expected struct GenerateDocumentInput"},
        {"tdr_batch_generate", "input", {{"matter_id", matter_id_}, {"template_ids", json::array()}}, ""},
        {"tdr_batch_generate", "input", {{"matter_id", matter_id_}, {"template_ids", {1}}},
         "invalid type: integer `1`, expected a string"},
        {"tdr_batch_generate", "input", {{"matter_id", matter_id_}, {"template_ids", report}},
         "invalid type: string \"" + report + "\", expected a sequence"},
        {"tdr_batch_generate", "input", {{"actor_profile_id", none}}, "missing field `matter_id`"},
        {"tdr_batch_generate", "input", json::array({matter_id_, json::array()}),
         "invalid length 2, expected struct BatchGenerateInput with 3 elements"},
        {"tdr_batch_generate", "input", true, "invalid type: boolean `true`, expected struct BatchGenerateInput"},
        {"tdr_search_archive", "filter", json::object(), ""},
        {"tdr_search_archive", "filter", {{"date_to", "2000-01-01"}}, ""},
        {"tdr_search_archive", "filter", json::array({none, none, "", none, none}), ""},
        {"tdr_search_archive", "filter", {{"date_from", 20260101}},
         "invalid type: integer `20260101`, expected a string"},
        {"tdr_search_archive", "filter", {{"search", 1}, {"category", 2}}, "invalid type: integer `2`, expected a string"},
        {"tdr_search_archive", "filter", json::array({none, none, none, none}),
         "invalid length 4, expected struct ArchiveFilter with 5 elements"},
        {"tdr_search_archive", "filter", "lease", "invalid type: string \"lease\", expected struct ArchiveFilter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value.dump());
        const auto before = made();
        const json args = {{c.argument, c.value}};
        if (c.error.empty()) {
            EXPECT_FALSE(ok(c.command, args).is_null());
        } else {
            EXPECT_EQ(fail(c.command, args),
                      "invalid args `" + std::string(c.argument) + "` for command `" + c.command + "`: " + c.error);
            EXPECT_EQ(made(), before);
        }
    }
    // The two generations made: neither kept a draft, the chosen defect
    // travelled with the first and was not kept; the archive's filters on a
    // day and on the empty text let every document through.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_generated_documents WHERE draft_html IS NULL"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_audit_log WHERE action = 'generate' AND defect_id IS NULL"), 2);
    for (const json& filter : {json{{"date_to", "2000-01-01"}, {"date_from", "2999-01-01"}}, json{{"search", ""}}})
        EXPECT_EQ(ok("tdr_search_archive", {{"filter", filter}}).size(), 2u) << filter.dump();
}

TEST_F(TdrDocuments, AFirmWordTemplateIsFilledAsAWordFile) {
    json up = ok("tdr_upload_docx_template",
                 {{"fileName", "firm.docx"},
                  {"contentBase64", tb::branding::base64_encode(docx_of({"Dear {{client_name}}",
                                                                         "Re {{Firm Name}}, {{unknown}} and %REF%"}))},
                  {"title", "Firm letter"},
                  {"category", "client_advice"}});
    const std::string id = up["template"]["id"];
    ok("tdr_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"%REF%", {{"field_key", "matter_reference"}, {"fallback", ""}, {"format", "plain"}}}}}});
    exec("UPDATE matters SET client_name = 'Nóra Ní Bhriain' WHERE id = '" + matter_id_ + "'");
    json p = ok("tdr_preview_document", {{"matterId", matter_id_}, {"templateId", id}, {"draftHtml", ""}});
    EXPECT_EQ(p["unresolved_placeholders"], json({"{{unknown}}"}));
    json g = ok("tdr_generate_document", {{"input", {{"matter_id", matter_id_}, {"template_id", id}, {"draft_html", ""}}}});
    const std::string body = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_EQ(body, "Dear Nóra Ní Bhriain\nRe A&B Solicitors, and KB-0001");
    EXPECT_EQ(g["merged_text"], body);
    EXPECT_NE(pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())).find("Dear Nóra Ní Bhriain"),
              std::string::npos);
}

// A template's text prints every line as written, a field with no value
// emptied where it stands: in the merged text, the Word file and the PDF.
TEST_F(TdrDocuments, EveryLineOfTheTextPrintsWithItsEmptyFieldsLeftEmpty) {
    exec("UPDATE matters SET reference = NULL, client_name = NULL WHERE id = '" + matter_id_ + "'");
    const std::string id = template_id("partner_review_note");
    ok("tdr_update_template_body",
       {{"templateId", id},
        {"body", "Our ref: {{matter_reference}}\nDear {{client_name}},\n\n1. {{defect_title}}\n2. Dated {{date}}."}});
    const std::string merged = "Our ref: \nDear ,\n\n1. \n2. Dated 05 March 2026.";
    json g = ok("tdr_generate_document", {{"input", {{"matter_id", matter_id_}, {"template_id", id}}}});
    EXPECT_EQ(g["merged_text"], merged);
    const std::vector<std::string> lines = {"Our ref: ", "Dear ,", "", "1. ", "2. Dated 05 March 2026."};
    const auto body = docx_body_lines(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_NE(std::search(body.begin(), body.end(), lines.begin(), lines.end()), body.end()) << testing::PrintToString(body);
    const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
    for (const char* line : {"Our ref:", "Dear ,", "1.", "2. Dated 05 March 2026."})
        EXPECT_NE(pdf.find(line), std::string::npos) << line << "\n" << pdf;
    json e = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "investigation_report_docx"}});
    const std::string report = docx_text(read_bytes(e["path"].get<std::string>()));
    EXPECT_NE(report.find("Matter: \nProperty: \nDate: 05 March 2026"), std::string::npos) << report;
}

// A new matter's investigation has not started: the documents that carry its
// status print it by the name the register stores, in the merged text, the
// Word file and the PDF alike.
TEST_F(TdrDocuments, ANewMattersDocumentsPrintItsInvestigationStatusAsStored) {
    const std::string line = "Investigation status: not_started";
    for (const char* key : {"investigation_report", "partner_review_note"}) {
        SCOPED_TRACE(key);
        json g = generate(key);
        EXPECT_NE(g["merged_text"].get<std::string>().find("\n" + line + "\n"), std::string::npos) << g["merged_text"];
        const auto body = docx_body_lines(read_bytes(g["output_docx_path"].get<std::string>()));
        EXPECT_NE(std::find(body.begin(), body.end(), line), body.end()) << testing::PrintToString(body);
        const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
        EXPECT_NE(pdf.find(line), std::string::npos) << pdf;
    }
}

// A draft sent as the empty text is the text to print, not a missing one:
// the template's own body is left out of the preview, the merge and both
// files, which keep the firm's heading, the title and the disclaimer.
TEST_F(TdrDocuments, AnEmptyDraftPrintsNoBodyOverATextTemplate) {
    exec("UPDATE tdr_settings SET disclaimer_text = 'Read with the full report.'");
    EXPECT_EQ(preview("")["merged_text"], "");
    json g = generate("investigation_report", "");
    EXPECT_EQ(g["merged_text"], "");
    const std::string word = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
    for (const std::string& shown : {word, pdf}) {
        for (const char* kept : {"A&B Solicitors", "Title investigation report", "Read with the full report."})
            EXPECT_NE(shown.find(kept), std::string::npos) << kept << "\n" << shown;
        for (const char* gone : {"TITLE INVESTIGATION REPORT", "DEFECTS IDENTIFIED", "Prepared by"})
            EXPECT_EQ(shown.find(gone), std::string::npos) << gone << "\n" << shown;
    }
}

struct SeverityCase {
    std::vector<std::tuple<const char*, const char*, tb::title::DefectRiskLevel, tb::title::DefectStatus>> defects;
    int score, max;
    tb::title::DefectRiskLevel band;
    std::string summary;
    // open, of them critical, high, medium and low; resolved; waived
    std::array<int, 7> counts;
};

TEST(TdrSeverity, ScoresBandsAndSummaries) {
    using R = tb::title::DefectRiskLevel;
    using S = tb::title::DefectStatus;
    const std::string critical_msg =
        "1 critical defect(s) require immediate resolution before completion. Review linked ROT requisitions and "
        "resolution packs.";
    const std::string manageable =
        "Open defects are manageable; monitor investigation items and confirm replies on linked requisitions.";
    const std::string none =
        "No open title defects — title risk profile is acceptable subject to final investigation sign-off.";
    const SeverityCase cases[] = {
        {{{"a", "A", R::critical, S::open}, {"b", "B", R::high, S::resolved}}, 40, 65, R::critical, critical_msg,
         {1, 1, 0, 0, 0, 1, 0}},
        {{{"a", "A", R::low, S::open}}, 5, 5, R::critical, manageable, {1, 0, 0, 0, 1, 0, 0}},
        {{{"a", "A", R::medium, S::investigating}}, 9, 10, R::critical, manageable, {1, 0, 0, 1, 0, 0, 0}},
        {{{"a", "A", R::medium, S::resolved}}, 0, 10, R::low, none, {0, 0, 0, 0, 0, 1, 0}},
        {{{"a", "A", R::high, S::escalated}, {"b", "B", R::low, S::waived}}, 25, 30, R::critical,
         "1 high-risk defect(s) remain open. Confirm vendor replies and lender requirements before exchange.",
         {1, 0, 1, 0, 0, 0, 1}},
        {{{"a", "A", R::critical, S::proposed_resolution}, {"b", "B", R::high, S::resolved}, {"c", "C", R::low, S::waived}},
         34, 70, R::high, critical_msg, {1, 1, 0, 0, 0, 1, 1}},
        {{}, 0, 0, R::low, none, {0, 0, 0, 0, 0, 0, 0}},
        // Each band starts at its own share exactly: 20 %, 40 % and 60 %.
        {{{"a", "A", R::low, S::open}, {"b", "B", R::low, S::resolved}, {"c", "C", R::low, S::resolved},
          {"d", "D", R::low, S::waived}},
         5, 20, R::medium, manageable, {1, 0, 0, 0, 1, 2, 1}},
        {{{"a", "A", R::medium, S::open}, {"b", "B", R::low, S::resolved}, {"c", "C", R::low, S::resolved},
          {"d", "D", R::low, S::resolved}},
         10, 25, R::high, manageable, {1, 0, 0, 1, 0, 3, 0}},
        {{{"a", "A", R::low, S::open}, {"b", "B", R::low, S::escalated}, {"c", "C", R::low, S::open},
          {"d", "D", R::medium, S::waived}},
         15, 25, R::critical, manageable, {3, 0, 0, 0, 3, 0, 1}},
        {{{"a", "A", R::high, S::investigating}, {"b", "B", R::low, S::proposed_resolution}, {"c", "C", R::critical, S::resolved}},
         25, 70, R::medium, "1 high-risk defect(s) remain open. Confirm vendor replies and lender requirements before exchange.",
         {2, 0, 1, 0, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<tb::title::TitleDefect> ds;
        for (const auto& [key, title, risk, status] : c.defects) {
            tb::title::TitleDefect d;
            d.defect_key = key;
            d.title = title;
            d.risk_level = risk;
            d.status = status;
            ds.push_back(d);
        }
        auto s = tb::title::compute_tdr_severity(ds);
        EXPECT_EQ(s.score, c.score) << c.summary;
        EXPECT_EQ(s.max_score, c.max);
        EXPECT_EQ(s.band, c.band) << s.score << "/" << s.max_score;
        EXPECT_EQ(s.summary, c.summary);
        EXPECT_EQ((std::array<int, 7>{s.open, s.critical_open, s.high_open, s.medium_open, s.low_open, s.resolved,
                                      s.waived}),
                  c.counts)
            << s.score << "/" << s.max_score;
    }

    // Categories and rows in the report text.
    tb::title::TitleDefect planning;
    planning.defect_key = "defect_planning";
    planning.title = "No planning";
    planning.risk_level = R::high;
    planning.rot_item_key = "planning_permission";
    tb::title::TitleDefect flood = planning;
    flood.defect_key = "defect_flood_risk";
    flood.title = "Flood";
    flood.risk_level = R::low;
    flood.rot_item_key.reset();
    tb::title::TitleDefect item = flood;
    item.defect_key = "custom";
    item.title = "Flood point";
    item.investigation_item_key = "env_flood_risk";
    tb::title::TitleDefect other = item;
    other.title = "Other";
    other.investigation_item_key.reset();
    auto s = tb::title::compute_tdr_severity({flood, planning, item, other});
    const std::string report = tb::title::tdr_severity_report_text(s, tb::title::InvestigationStatus::in_progress,
                                                                   std::nullopt, std::string("4 Elm Row"));
    EXPECT_NE(report.find("Matter: —\nProperty: 4 Elm Row\nInvestigation status: in_progress\n"), std::string::npos);
    // Equal contributions keep the order the defects were given in.
    EXPECT_NE(report.find("1. No planning [high] — open (score 25 → ROT: planning_permission)\n2. Flood [low] — open "
                          "(score 5)\n3. Flood point [low] — open (score 5)\n4. Other [low] — open (score 5)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("- environmental: 1 defect(s), 1 open, score 5"), std::string::npos) << report;
    EXPECT_NE(report.find("- general: 2 defect(s), 2 open, score 30"), std::string::npos);
    EXPECT_NE(report.find("- env_flood_risk: 1 defect(s), 1 open, score 5"), std::string::npos);

    const std::string empty = tb::title::tdr_severity_report_text(tb::title::compute_tdr_severity({}),
                                                                  tb::title::InvestigationStatus::not_started,
                                                                  std::string("KB-1"), std::nullopt);
    EXPECT_NE(empty.find("Weighted severity score: 0 / 0 (Low risk)"), std::string::npos);
    EXPECT_NE(empty.find("CATEGORY BREAKDOWN\nNo defects recorded.\n"), std::string::npos);
    EXPECT_TRUE(empty.ends_with("DEFECT SCORES\nNone."));

    // The whole text of a mixed register: each count in its own place, the
    // categories by score, the rows by contribution.
    auto one = [](const char* key, const char* title, R risk, S status, const char* item) {
        tb::title::TitleDefect d;
        d.defect_key = key;
        d.title = title;
        d.risk_level = risk;
        d.status = status;
        if (*item) d.investigation_item_key = item;
        return d;
    };
    const std::string mixed = tb::title::tdr_severity_report_text(
        tb::title::compute_tdr_severity({one("x1", "Old", R::medium, S::resolved, ""),
                                         one("x2", "Map", R::medium, S::proposed_resolution, "env_flood_risk"),
                                         one("x3", "Lis", R::high, S::open, ""),
                                         one("x4", "Gone", R::critical, S::waived, ""),
                                         one("x5", "Also gone", R::low, S::waived, "env_flood_risk")}),
        tb::title::InvestigationStatus::awaiting_documents, std::string("KB-7"), std::nullopt);
    EXPECT_EQ(mixed,
              "TITLE DEFECT SEVERITY SCORING REPORT\n\nMatter: KB-7\nProperty: —\nInvestigation status: "
              "awaiting_documents\n\nOVERALL ASSESSMENT\nWeighted severity score: 34 / 90 (Medium risk)\n"
              "Open defects: 2 (Critical: 0, High: 1, Medium: 1, Low: 0)\nResolved: 1 | Waived: 2\n\n"
              "1 high-risk defect(s) remain open. Confirm vendor replies and lender requirements before exchange.\n\n"
              "CATEGORY BREAKDOWN\n- general: 3 defect(s), 1 open, score 25\n- environmental: 2 defect(s), 1 open, "
              "score 9\n\nDEFECT SCORES\n1. Lis [high] — open (score 25)\n2. Map [medium] — proposed_resolution "
              "(score 9)\n3. Old [medium] — resolved (score 0)\n4. Gone [critical] — waived (score 0)\n5. Also gone "
              "[low] — waived (score 0)");
}

TEST_F(TdrDocuments, TypedExportsAreWrittenLoggedAndFiled) {
    EXPECT_EQ(fail("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "Severity_report_pdf"}}),
              "Validation error: Unknown export type: Severity_report_pdf");
    EXPECT_EQ(fail("tdr_export_document", {{"matterId", "ghost"}, {"exportType", "x"}}),
              "Not found: Matter not found: ghost");
    save_defect(defect(matter_id_, "defect_planning", "open", "critical"));
    save_defect(defect(matter_id_, "defect_flood_risk", "resolved", "high"));

    json r = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "investigation_report_pdf"}});
    EXPECT_EQ(r["files"], json({"TDR_Title_investigation_report_20260305.pdf"}));
    EXPECT_EQ(r["path"], (folder() / "TDR_Title_investigation_report_20260305.pdf").string());
    EXPECT_EQ(*text("SELECT manifest_json FROM tdr_exports WHERE export_type = ?1", std::string("investigation_report_pdf")),
              "{\"export_type\":\"investigation_report_pdf\",\"matter_id\":\"" + matter_id_ +
                  "\",\"template_key\":\"investigation_report\"}");
    json again = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "investigation_report_pdf"}});
    EXPECT_EQ(again["files"], json({"TDR_Title_investigation_report_20260305 (2).pdf"}));
    EXPECT_TRUE(fs::exists(r["path"].get<std::string>()));

    json word = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "client_update_docx"}});
    EXPECT_EQ(word["files"], json({"TDR_Client_risk_advice_letter_20260305.docx"}));

    json sev = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "severity_report_pdf"}});
    EXPECT_EQ(sev["files"], json({"Title_Defect_Severity_Report.pdf"}));
    const std::string pdf = read_bytes(sev["path"].get<std::string>());
    const std::string shown = pdf_text(pdf);
    EXPECT_NE(shown.find("TITLE DEFECT SEVERITY SCORING REPORT"), std::string::npos);
    EXPECT_NE(shown.find("Category Defects Open Score"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Overall score: 40 / 65 (Critical risk)"), std::string::npos) << shown;
    EXPECT_EQ(pdf_title(pdf), "Title Defect Severity Report");
    bool serif = false;
    for (const auto& f : pdf_fonts(pdf)) serif = serif || f.find("LiberationSerif") != std::string::npos;
    EXPECT_TRUE(serif);

    json xl = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}});
    EXPECT_EQ(xl["files"], json({"Title_Defect_Risk_Summary.xlsx"}));
    const std::string book = read_bytes(xl["path"].get<std::string>());
    EXPECT_NE(zip_entries(book)["xl/workbook.xml"].find("name=\"Summary\""), std::string::npos);
    auto summary = sheet_texts(book, 1);
    ASSERT_GE(summary.size(), 8u);
    EXPECT_EQ(summary[0], std::vector<std::string>{"Title Defect Risk Summary"});
    EXPECT_EQ(summary[1], std::vector<std::string>{"Purchase of 4 Elm Row"});
    EXPECT_EQ(summary[3], (std::vector<std::string>{"Overall score", "40"}));
    EXPECT_EQ(summary[4], (std::vector<std::string>{"Max score", "65"}));
    EXPECT_EQ(summary[7][0], "Investigation items");
    auto defects = sheet_texts(book, 2);
    EXPECT_EQ(defects[0], (std::vector<std::string>{"Title", "Risk", "Status", "Score", "ROT item", "Defect key"}));
    EXPECT_EQ(defects[1][0], "Defect defect_planning");
    EXPECT_EQ(defects[1][3], "40");

    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports WHERE matter_id = '" + matter_id_ + "'"), 5);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT source_export_id) FROM matter_files WHERE matter_id = '" + matter_id_ +
                    "' AND source_tool = 'title-defects-resolver'"),
              4);
}

// A type is one of the eight as written, whatever the matter holds: any
// other text is refused with the text as sent, before anything is written.
// A matter without defects still has its two reports, each logged, with
// nothing to break down and no defect rows; the PDF gives its heading and
// the matter's lines once above the figures and again in the report text.
TEST_F(TdrDocuments, AnyOtherTypeIsRefusedAndAMatterWithoutDefectsStillHasItsReports) {
    for (const char* type : {"severity_report_docx", "", "RISK_SUMMARY_XLSX", "client_update", " severity_report_pdf"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(fail("tdr_export_document", {{"matterId", matter_id_}, {"exportType", type}}),
                  std::string("Validation error: Unknown export type: ") + type);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports"), 0);
    EXPECT_FALSE(fs::exists(folder()));

    json sev = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "severity_report_pdf"}});
    const std::string shown = pdf_text(read_bytes(sev["path"].get<std::string>()));
    auto times = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto at = shown.find(what); at != std::string::npos; at = shown.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(times("TITLE DEFECT SEVERITY SCORING REPORT"), 2u) << shown;
    EXPECT_EQ(times("Matter: KB-0001"), 2u);
    EXPECT_EQ(times("Property: —"), 2u) << shown;
    EXPECT_EQ(times("Overall score: 0 / 0 (Low risk)"), 1u);
    EXPECT_EQ(times("Weighted severity score: 0 / 0 (Low risk)"), 1u);
    EXPECT_EQ(times("Category breakdown"), 0u);
    EXPECT_EQ(times("No defects recorded."), 1u);
    EXPECT_EQ(times("None."), 1u);

    json xl = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}});
    const std::string book = read_bytes(xl["path"].get<std::string>());
    EXPECT_EQ(sheet_texts(book, 2),
              (std::vector<std::vector<std::string>>{{"Title", "Risk", "Status", "Score", "ROT item", "Defect key"}}));
    const auto summary = sheet_texts(book, 1);
    ASSERT_EQ(summary.size(), 8u);
    for (std::size_t i = 3; i < 7; ++i) EXPECT_EQ(summary[i][1], "0") << summary[i][0];
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports WHERE manifest_json IS NULL AND export_type IN "
                    "('severity_report_pdf', 'risk_summary_xlsx')"),
              2);
}

// The severity PDF reads top to bottom as the firm's name in its larger
// bold, the heading, the matter's lines and the figures, the breakdown under
// its smaller heading, the report text, and the disclaimer last in small
// italic: each line stands at the size it is printed in. A matter with no
// reference prints a dash for it.
TEST_F(TdrDocuments, TheSeverityPdfPrintsEachPartAtItsOwnSize) {
    exec("UPDATE tdr_settings SET disclaimer_text = 'Read with the full report.'");
    exec("UPDATE matters SET reference = NULL WHERE id = '" + matter_id_ + "'");
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Brae Solicitors') WHERE id = 'default'");
    save_defect(defect(matter_id_, "defect_flood_risk", "open", "high"));
    json sev = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "severity_report_pdf"}});
    const std::string pdf = read_bytes(sev["path"].get<std::string>());
    bool italic = false;
    for (const auto& f : pdf_fonts(pdf)) italic = italic || f.find("Italic") != std::string::npos;
    EXPECT_TRUE(italic);
    auto words = placed_words(pdf);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    // The printed lines top to bottom (a table row's cells left to right),
    // each with the height its words stand at.
    std::stable_sort(words->begin(), words->end(), [](const auto& a, const auto& b) {
        return std::abs(a.y_max - b.y_max) < 1 ? a.x < b.x : a.y_max < b.y_max;
    });
    std::vector<std::pair<std::string, double>> lines;
    double base = -100;
    for (const auto& w : *words) {
        if (std::abs(w.y_max - base) > 1) lines.push_back({w.text, w.height()});
        else lines.back().first += " " + w.text;
        base = w.y_max;
    }
    ASSERT_GE(lines.size(), 10u);
    const double body = lines[1].second;  // the 12 point heading
    struct Expected {
        std::size_t at;  // the line's place from the top
        std::string text;
        double points;
    };
    const Expected expected[] = {
        {0, "Brae Solicitors", 14},
        {1, "TITLE DEFECT SEVERITY SCORING REPORT", 12},
        {2, "Matter: —", 12},
        {3, "Property: —", 12},
        {4, "Overall score: 25 / 25 (Critical risk)", 12},
        {5, "Open defects: 1 | Critical: 0 | High: 1", 12},
        {6, "Category breakdown", 11},
        {7, "Category Defects Open Score", 12},
        {8, "env_flood_risk 1 1 25", 12},
        {9, "TITLE DEFECT SEVERITY SCORING REPORT", 12},
        {lines.size() - 1, "Read with the full report.", 8},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        ASSERT_LT(e.at, lines.size());
        EXPECT_EQ(lines[e.at].first, e.text);
        EXPECT_NEAR(lines[e.at].second / body, e.points / 12, 0.02);
    }
}

// Only a live matter is exported: an id that names none, or a matter in the
// bin, is not found whatever the type (a template, a report, or no type at
// all), and nothing is written for it, not even the register's first-touch
// row. A live matter's first export is what sets its register up.
TEST_F(TdrDocuments, AMatterThatIsNotLiveIsNotFoundWhateverTheTypeAndGetsNothing) {
    const std::string binned = new_matter("Sale of 3 Quay Street", "KB-0004");
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", binned);
    for (const std::string& id : {std::string("ghost"), binned})
        for (const char* type : {"investigation_report_docx", "risk_summary_xlsx", "Bogus"}) {
            SCOPED_TRACE(id + " " + type);
            EXPECT_EQ(fail("tdr_export_document", {{"matterId", id}, {"exportType", type}}),
                      "Not found: Matter not found: " + id);
        }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_investigation_items"), 0);
    EXPECT_FALSE(fs::exists(out_));

    ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "risk_summary_xlsx"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta WHERE matter_id = '" + matter_id_ + "'"), 1);
    EXPECT_GT(count("SELECT COUNT(*) FROM tdr_investigation_items WHERE matter_id = '" + matter_id_ + "'"), 0);
}

// A report has one name per matter: exported again, it takes the place of
// the earlier file with what the register now holds, and both log rows
// name that one path.
TEST_F(TdrDocuments, AReportExportedAgainTakesThePlaceOfItsFileAndBothRowsNameIt) {
    const std::array<const char*, 2> types = {"severity_report_pdf", "risk_summary_xlsx"};
    std::vector<std::string> paths;
    for (const char* type : types)
        paths.push_back(ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", type}})["path"]);
    save_defect(defect(matter_id_, "defect_planning", "open", "critical"));
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        EXPECT_EQ(ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", types[i]}})["path"], paths[i]);
        EXPECT_EQ(text("SELECT group_concat(file_path, '|') FROM tdr_exports WHERE export_type = ?1", std::string(types[i])),
                  paths[i] + "|" + paths[i]);
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Title_Defect_Risk_Summary.xlsx", "Title_Defect_Severity_Report.pdf"}));
    const std::string shown = pdf_text(read_bytes(paths[0]));
    EXPECT_EQ(shown.find("No defects recorded."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Category breakdown"), std::string::npos) << shown;
    EXPECT_EQ(sheet_texts(read_bytes(paths[1]), 2).size(), 2u);
}

// An export only writes its file and its log row: no template's use
// count, audit entry or time entry moves, whatever the type, and a template
// taken off the list is exported all the same. Defects of
// equal weight keep the register's order in the workbook, and one with no
// requisition item leaves that cell empty.
TEST_F(TdrDocuments, AnExportCountsNoUseAndBillsNoTimeAndEqualScoresKeepTheRegistersOrder) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
         "WHERE id = 'default'");
    const std::pair<const char*, const char*> defects[] = {
        {"defect_low", "low"}, {"defect_first", "high"}, {"defect_second", "high"}};
    int place = 0;
    for (const auto& [key, risk] : defects) {
        json d = defect(matter_id_, key, "open", risk);
        d["sort_order"] = place++;
        save_defect(d);
    }
    // A template taken off the list still exports under its key.
    exec("UPDATE tdr_templates SET is_active = 0 WHERE template_key = 'targeted_requisitions'");
    const std::string used = "SELECT group_concat(usage_count) FROM (SELECT usage_count FROM tdr_templates ORDER BY id)";
    const std::string uses = text(used);
    const auto audit = count("SELECT COUNT(*) FROM tdr_audit_log");
    const auto time = count("SELECT COUNT(*) FROM trb_time_entries");
    json book;
    for (const char* type : {"investigation_report_pdf", "investigation_report_docx", "resolution_pack_pdf",
                             "resolution_pack_docx", "client_update_pdf", "client_update_docx", "severity_report_pdf",
                             "risk_summary_xlsx"})
        book = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", type}});
    EXPECT_EQ(text(used), uses);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_audit_log"), audit);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), time);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports"), 8);

    const auto rows = sheet_texts(read_bytes(book["path"].get<std::string>()), 2);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> keys;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 6u);
        EXPECT_EQ(rows[i][4], "");
        keys.push_back(rows[i][5]);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"defect_first", "defect_second", "defect_low"}));

    // The figures are numbers beside their labels' texts; only the heading
    // and the column headers are bold.
    const std::string bytes = read_bytes(book["path"].get<std::string>());
    const auto summary = sheet_cells(bytes, 1);
    ASSERT_EQ(summary.size(), 8u);
    EXPECT_TRUE(summary[0][0].styled);
    EXPECT_FALSE(summary[1][0].styled || summary[1][0].number);
    for (std::size_t i = 3; i < 8; ++i) {
        SCOPED_TRACE(summary[i][0].text);
        EXPECT_FALSE(summary[i][0].number || summary[i][0].styled);
        EXPECT_TRUE(summary[i][1].number);
    }
    const auto cells = sheet_cells(bytes, 2);
    for (const auto& header : cells[0]) EXPECT_TRUE(header.styled) << header.text;
    EXPECT_TRUE(cells[1][3].number);
    EXPECT_FALSE(cells[1][0].styled || cells[1][0].number);
}

// A typed export takes the live template of its key as it now stands: one
// whose text the firm replaced with a Word file is that file filled, in
// Word and in the PDF alike (never a document with its body left out), and
// once no live template carries the key there is nothing to export.
TEST_F(TdrDocuments, ATypedExportUsesTheFirmsWordFileAndAGoneKeyIsNotExported) {
    exec("UPDATE matters SET client_name = 'Nóra Ní Bhriain' WHERE id = '" + matter_id_ + "'");
    ok("tdr_replace_template_docx", {{"templateId", template_id("risk_advice_client")},
                                     {"fileName", "advice.docx"},
                                     {"contentBase64", tb::branding::base64_encode(docx_of({"Advice for {{client_name}}"}))}});
    json word = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "client_update_docx"}});
    EXPECT_EQ(docx_text(read_bytes(word["path"].get<std::string>())), "Advice for Nóra Ní Bhriain");
    json pdf = ok("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}});
    EXPECT_NE(pdf_text(read_bytes(pdf["path"].get<std::string>())).find("Advice for Nóra Ní Bhriain"), std::string::npos);

    exec("UPDATE tdr_templates SET deleted_at = '2026-03-05T00:00:00Z' WHERE template_key = 'risk_advice_client'");
    const auto logged = count("SELECT COUNT(*) FROM tdr_exports");
    EXPECT_EQ(fail("tdr_export_document", {{"matterId", matter_id_}, {"exportType", "client_update_pdf"}}),
              "Database error: Query returned no rows");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports"), logged);
}

TEST_F(TdrDocuments, TheOutputGoesUnderTheFolderGivenAsWrittenElseUnderTheDataFolder) {
    auto folder = tb::title::tdr_exports_dir(dir_.path(), std::nullopt, "m1", "Sale: 1/2 Main St. & Yard (Éire)");
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(folder.value(), dir_.path() / "exports" / "title-defects-resolver" / "m1_Sale__1_2_Main_St____Yard__Éire_");
    EXPECT_TRUE(fs::is_directory(folder.value()));
    // A folder given is taken as it is written, a space at its end included;
    // only an empty one gives way to the data folder's own.
    const fs::path given = out_ / "given";
    const std::pair<std::optional<std::string>, fs::path> folders[] = {
        {std::string(), dir_.path() / "exports" / "title-defects-resolver" / "m1_T"},
        {given.string(), given / "m1_T"},
        {(out_ / " spaced ").string(), out_ / " spaced " / "m1_T"},
    };
    for (const auto& [configured, want] : folders) {
        auto made = tb::title::tdr_exports_dir(dir_.path(), configured, "m1", "T");
        ASSERT_TRUE(made.ok()) << made.error().message();
        EXPECT_EQ(made.value(), want);
        EXPECT_TRUE(fs::is_directory(want)) << want;
    }
}

TEST_F(TdrDocuments, TheBundleCarriesTheNewestWordFilesReportsAndManifest) {
    json a = generate("investigation_report");
    json b = generate("investigation_report");
    // A document of an earlier build whose Word file has the same name as
    // another in the package.
    fs::create_directories(out_ / "older");
    const fs::path older = out_ / "older" / "TDR_Title_investigation_report_20260305.docx";
    fs::copy_file(a["output_docx_path"].get<std::string>(), older);
    exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, output_docx_path, "
         "created_at, updated_at) VALUES ('old', ?1, ?2, 'Old', '', ?3, '2020-01-01T00:00:00Z', '2020-01-01T00:00:00Z')",
         matter_id_, template_id("investigation_report"), older.string());
    exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, output_docx_path, "
         "created_at, updated_at) VALUES ('lost', ?1, ?2, 'Lost', '', '/nowhere/x.docx', '2020-01-01T00:00:00Z', "
         "'2020-01-01T00:00:00Z')",
         matter_id_, template_id("investigation_report"));

    json r = ok("tdr_export_bundle", {{"matterId", matter_id_}});
    EXPECT_EQ(r["path"], (folder() / "TDR_Export_Bundle.zip").string());
    const std::string zip = read_bytes(r["path"].get<std::string>());
    auto names = zip_names(zip);
    ASSERT_EQ(names.size(), 6u) << json(names).dump();
    EXPECT_EQ(names.back(), "manifest.json");
    EXPECT_EQ(json(names), r["files"]);
    std::set<std::string> docs(names.begin(), names.begin() + 3);
    EXPECT_EQ(docs, (std::set<std::string>{"TDR_Title_investigation_report_20260305.docx",
                                           "TDR_Title_investigation_report_20260305 (2).docx",
                                           "TDR_Title_investigation_report_20260305 (3).docx"}));
    EXPECT_EQ(names[3], "Title_Defect_Severity_Report.pdf");
    EXPECT_EQ(names[4], "Title_Defect_Risk_Summary.xlsx");
    json manifest = json::parse(zip_entries(zip)["manifest.json"]);
    EXPECT_EQ(zip_entries(zip)["manifest.json"].rfind("{\"catalog_version\":\"2026.1\",\"files\":[", 0), 0u);
    EXPECT_EQ(manifest["matter_id"], matter_id_);
    EXPECT_EQ(manifest["tool"], "title-defects-resolver");
    EXPECT_EQ(manifest["files"], json(std::vector<std::string>(names.begin(), names.end() - 1)));
    EXPECT_EQ(*text("SELECT manifest_json FROM tdr_exports WHERE export_type = ?1", std::string("bundle")),
              zip_entries(zip)["manifest.json"]);

    ok("tdr_export_bundle", {{"matterId", matter_id_}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_exports"), 6);
    for (const auto& e : fs::directory_iterator(folder()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    (void)b;
}

// The bundle looks only at the twenty newest live documents: one in the bin
// is never listed, and one without a Word file, or whose file is gone from
// the disk, still takes its place among the twenty and is passed over.
TEST_F(TdrDocuments, TheBundleTakesTheTwentyNewestLiveWordFiles) {
    fs::create_directories(out_ / "made");
    auto add = [&](const std::string& id, const std::string& day, const std::optional<fs::path>& docx,
                   const char* deleted = nullptr) {
        if (docx) std::ofstream(*docx, std::ios::binary) << "word " << id;
        exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, output_docx_path, "
             "created_at, updated_at, deleted_at) VALUES (?1, ?2, ?3, ?1, '', ?4, ?5, ?5, ?6)",
             id, matter_id_, template_id("investigation_report"),
             docx ? std::optional<std::string>(docx->string()) : std::nullopt, day,
             deleted ? std::optional<std::string>(deleted) : std::nullopt);
    };
    std::vector<std::string> expected;
    for (int i = 0; i < 22; ++i) {
        char id[8], day[32];
        std::snprintf(id, sizeof id, "d%02d", i);
        std::snprintf(day, sizeof day, "2026-02-%02dT10:00:00Z", i + 1);
        if (i == 20) {
            add(id, day, std::nullopt);
        } else if (i == 19) {
            add(id, day, out_ / "made" / "d19.docx");
            fs::remove(out_ / "made" / "d19.docx");
        } else {
            add(id, day, out_ / "made" / (std::string(id) + ".docx"));
        }
    }
    add("binned", "2026-03-01T10:00:00Z", out_ / "made" / "binned.docx", "2026-03-02T10:00:00Z");
    expected.push_back("d21.docx");
    for (int i = 18; i >= 2; --i) expected.push_back("d" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".docx");
    expected.push_back("Title_Defect_Severity_Report.pdf");
    expected.push_back("Title_Defect_Risk_Summary.xlsx");

    json r = ok("tdr_export_bundle", {{"matterId", matter_id_}});
    const std::string zip = read_bytes(r["path"].get<std::string>());
    EXPECT_EQ(json::parse(zip_entries(zip)["manifest.json"])["files"], json(expected));
    expected.push_back("manifest.json");
    EXPECT_EQ(json(zip_names(zip)), json(expected));
    EXPECT_EQ(r["files"], json(expected));
    EXPECT_EQ(zip_entries(zip)["d21.docx"], "word d21");
    // The matter's document lists the same twenty newest live rows, files
    // on disk or not, newest first.
    const json listed = ok("tdr_get_detail", {{"matterId", matter_id_}});
    json recent = json::array();
    for (const auto& g : listed["recent_documents"]) recent.push_back(g["id"]);
    json newest = json::array();
    for (int i = 21; i >= 2; --i) newest.push_back("d" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_EQ(recent, newest);
    // Though the settings ask for exports to be filed, the package and its
    // reports are not filed among the matter's documents, and it puts down
    // no audit line or time.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_audit_log"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'title-defects-resolver'"), 0);
}

// A stored Word path that holds no regular file (a folder, a device) is left
// out of the package as a missing file is, never read as a document.
TEST_F(TdrDocuments, TheBundleLeavesOutAStoredPathHoldingNoRegularFile) {
    fs::create_directories(out_ / "made" / "folder");
    std::ofstream(out_ / "made" / "real.docx", std::ios::binary) << "word real";
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"real", (out_ / "made" / "real.docx").string()},
        {"folder", (out_ / "made" / "folder").string()},
        {"device", "/dev/null"},
    };
    for (const auto& [id, path] : stored)
        exec("INSERT INTO tdr_generated_documents (id, matter_id, template_id, title, merged_text, output_docx_path, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, ?1, '', ?4, '2026-02-01T10:00:00Z', '2026-02-01T10:00:00Z')",
             id, matter_id_, template_id("investigation_report"), path);
    const json r = ok("tdr_export_bundle", {{"matterId", matter_id_}});
    EXPECT_EQ(r["files"], json({"real.docx", "Title_Defect_Severity_Report.pdf", "Title_Defect_Risk_Summary.xlsx",
                                "manifest.json"}));
    EXPECT_EQ(zip_entries(read_bytes(r["path"].get<std::string>()))["real.docx"], "word real");
}

TEST_F(TdrDocuments, ThePreviewPageSummarisesTheDefects) {
    save_defect(defect(matter_id_, "defect_planning", "open", "critical"));
    json waived = defect(matter_id_, "defect_flood_risk", "waived", "low");
    waived["title"] = "Flood <zone>";
    save_defect(waived);
    exec("UPDATE tdr_settings SET disclaimer_text = 'Check \"all\" & more'");
    const std::string html = ok("tdr_get_preview_html", {{"matterId", matter_id_}})["html"];
    EXPECT_NE(html.find("<div>Title Defects Investigation — " + matter_id_ +
                        "\n\nOpen defects: 1\nCritical: 1\n\n- Defect defect_planning [Critical]\n- Flood &lt;zone&gt; [Low]</div>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<div class=\"header\">A&amp;B Solicitors</div>"), std::string::npos);
    EXPECT_NE(html.find("Check \"all\" &amp; more"), std::string::npos);
    EXPECT_EQ(fail("tdr_get_preview_html", {{"matterId", "ghost"}}), "Not found: Matter not found: ghost");
}

// Without defects the page's body ends with the critical count and two line
// feeds; a title is printed as typed, bold marks and line breaks included.
TEST_F(TdrDocuments, ThePreviewPagePrintsItsBodyAsTyped) {
    const std::string empty = new_matter("Sale of 9 Quay St", "KB-0002");
    EXPECT_NE(ok("tdr_get_preview_html", {{"matterId", empty}})["html"].get<std::string>().find(
                  "<div>Title Defects Investigation — " + empty + "\n\nOpen defects: 0\nCritical: 0\n\n</div>"),
              std::string::npos);
    json marked = defect(matter_id_, "defect_rights_of_way", "open", "medium");
    marked["title"] = "Right of way\n**see map**\nnorth side";
    save_defect(marked);
    const std::string html = ok("tdr_get_preview_html", {{"matterId", matter_id_}})["html"];
    EXPECT_NE(html.find("\n\n- Right of way\n**see map**\nnorth side [Medium]</div>"), std::string::npos) << html;
}


// A generated document travels back in the matter's detail, the one place
// the tool reads it: the six optional members may be left out, the rest are
// required, the array form holds all seventeen, the version is a whole
// 32-bit number, and the statuses are any text. Written back it gives the
// same seventeen values, nulls and the texts it holds included.
TEST_F(TdrDocuments, AGeneratedDocumentReadsAndWritesByItsRecordsRules) {
    json g = generate("investigation_report");
    exec("UPDATE tdr_generated_documents SET status = 'issued', review_status = 'approved' WHERE id = ?1",
         g["id"].get<std::string>());
    g = ok("tdr_get_generated_document", {{"id", g["id"]}});
    ASSERT_EQ(g.size(), 17u);
    EXPECT_EQ(g["status"], "issued");
    EXPECT_EQ(g["review_status"], "approved");

    const std::vector<std::string> order = {
        "id", "matter_id", "template_id", "template_version", "category", "title", "status", "draft_html",
        "merged_text", "output_docx_path", "output_pdf_path", "field_snapshot_hash", "actor_profile_id",
        "review_status", "reviewed_by_profile_id", "created_at", "updated_at"};
    auto with = [&](const char* key, const json& v) {
        json d = g;
        d[key] = v;
        return d;
    };
    json bare = g;
    for (const char* k : {"draft_html", "output_docx_path", "output_pdf_path", "field_snapshot_hash",
                          "actor_profile_id", "reviewed_by_profile_id"})
        bare.erase(k);
    json no_text = g;
    no_text.erase("merged_text");
    auto array_of = [&](std::size_t n) {
        json a = json::array();
        for (const auto& k : order) a.push_back(g[k]);
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(std::min(n, a.size())), a.end());
        while (a.size() < n) a.push_back(nullptr);
        return a;
    };
    const json base = detail();
    auto in_detail = [&](const json& doc) {
        json d = base;
        d["recent_documents"] = json::array({doc});
        return d;
    };
    expect_reads("tdr_save_detail", "detail", json::object(),
                 {
                     {"whole", in_detail(g), ""},
                     {"six left out", in_detail(bare), ""},
                     {"an unknown key", in_detail(with("signature_placeholder", true)), ""},
                     {"seventeen values", in_detail(array_of(17)), ""},
                     {"no merged text", in_detail(no_text), "missing field `merged_text`"},
                     {"sixteen values", in_detail(array_of(16)),
                      "invalid length 16, expected struct GeneratedDocument with 17 elements"},
                     {"eighteen values", in_detail(array_of(18)), "invalid length 18, expected fewer elements in array"},
                     {"a fraction", in_detail(with("template_version", 1.5)),
                      "invalid type: floating point `1.5`, expected i32"},
                     {"past 32 bits", in_detail(with("template_version", 2147483648LL)),
                      "invalid value: integer `2147483648`, expected i32"},
                     {"a null title", in_detail(with("title", nullptr)), "invalid type: null, expected a string"},
                 });

    auto read = tb::json::from_value<tb::title::GeneratedDocument>(g);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    const auto written = nlohmann::ordered_json::parse(tb::json::to_text(*read));
    std::vector<std::string> keys;
    for (const auto& [k, v] : written.items()) keys.push_back(k);
    EXPECT_EQ(keys, order);
    EXPECT_EQ(json::parse(written.dump()), g);
    EXPECT_NULL_MEMBER(written, "reviewed_by_profile_id");
    // Left out, the six optional members are written as null; a time with
    // an offset is held in UTC, its fraction kept.
    bare["created_at"] = "2026-03-05T11:30:00.5+01:00";
    auto sparse = tb::json::from_value<tb::title::GeneratedDocument>(bare);
    ASSERT_TRUE(sparse.ok()) << sparse.error().detail();
    const json back = json::parse(tb::json::to_text(*sparse));
    ASSERT_EQ(back.size(), 17u);
    for (const char* k : {"draft_html", "output_docx_path", "output_pdf_path", "field_snapshot_hash",
                          "actor_profile_id", "reviewed_by_profile_id"})
        EXPECT_NULL_MEMBER(back, k) << k;
    EXPECT_EQ(back["created_at"], "2026-03-05T10:30:00.500Z");
}

// A document's stored times are shown in UTC; one that does not read as a time
// (a hand edit, an old build's text) is shown as the moment of reading, and
// the document still opens and is still listed.
TEST_F(TdrDocuments, AGeneratedDocumentsStoredTimesReadInUtcOrAsTheMomentOfReading) {
    const std::string id = generate("investigation_report")["id"];
    struct Case {
        const char* stored;
        const char* shown;  // null: the moment of reading
    };
    const std::vector<Case> cases = {
        {"2026-03-05T11:30:00.5+01:00", "2026-03-05T10:30:00.500Z"},
        {"2026-03-05T10:30:00Z", "2026-03-05T10:30:00Z"},
        {"garbage", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("UPDATE tdr_generated_documents SET created_at = ?1, updated_at = ?1 WHERE id = ?2", std::string(c.stored),
             id);
        const auto before = floor<seconds>(system_clock::now());
        const json listed = ok("tdr_list_generated", {{"matterId", matter_id_}});
        const json got = ok("tdr_get_generated_document", {{"id", id}});
        const auto after = system_clock::now();
        ASSERT_EQ(listed.size(), 1u);
        for (const json& doc : {listed[0], got}) {
            for (const char* key : {"created_at", "updated_at"}) {
                const std::string shown = doc[key];
                if (c.shown) {
                    EXPECT_EQ(shown, c.shown) << key;
                    continue;
                }
                std::string err;
                const auto t = tb::json::parse_date_time(shown, err);
                ASSERT_TRUE(t) << key << " " << shown << " " << err;
                EXPECT_EQ(shown.back(), 'Z') << key;
                EXPECT_GE(t->to_sys(), before) << key << " " << shown;
                EXPECT_LE(t->to_sys(), after) << key << " " << shown;
            }
        }
    }
}

}  // namespace
}  // namespace tbtest
