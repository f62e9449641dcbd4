// Leasehold documents through the dispatcher, read back: the preview page,
// generation from built-in and firm Word templates and from a custom blank
// (files, rows, counts, audit, filing, time), batches, the single-file export
// and the ZIP package. The day is fixed, so file names are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "base/file_names.hpp"
#include "base/utf8.hpp"
#include "leasehold_mud/lmud_fixture.hpp"
#include "modules/leasehold_mud/docgen/documents.hpp"
#include "modules/leasehold_mud/engine/clock.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/text_render.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "support/refused_steps.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::vector<std::pair<std::string, std::string>> zip_entries(const std::string& zip) {
    std::vector<std::pair<std::string, std::string>> out;
    auto r = tb::docgen::read_zip(zip);
    if (r.ok())
        for (auto& e : r.value()) out.emplace_back(e.name, e.data);
    return out;
}

std::string zip_entry(const std::string& zip, const std::string& name) {
    for (auto& [n, data] : zip_entries(zip))
        if (n == name) return data;
    return "<missing>";
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

std::string escaped(const std::string& s) {
    std::string out;
    for (char ch : s) out += ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    return out;
}

class LmudDocuments : public LmudFixture {
protected:
    tb::leasehold::ScopedLmudToday today_{year_month_day{year{2026}, March, day{5}}};
    fs::path exports_;

    void SetUp() override {
        LmudFixture::SetUp();
        exports_ = outside_.path() / "exports";
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
             "case_profile_json, profile_id, created_at, updated_at) VALUES ('m1', 'Unit 4 / Block B (Phase 2)', "
             "'LM-4', 'Ciara Walsh', 'leasehold-mud', 'residential_purchase', 'instruction', "
             "'{\"property_address\":\"4 Quay St, Galway\",\"folios\":[]}', 'profile-master', "
             "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
             "WHERE id = 'default'");
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.firm.firm_name = "Byrne & <Walsh>";
        settings.export_.folder_path = exports_.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    fs::path folder() const { return exports_ / "leasehold-mud_Unit_4___Block_B__Phase_2__m1"; }

    void set_unit(const std::string& unit) {
        json d = detail("m1");
        d["property"]["unit_number"] = unit;
        save(d);
    }

    json generate(const std::string& key, const json& draft = nullptr, const std::string& matter = "m1") {
        return ok("lmud_generate_document",
                  {{"input",
                    {{"matter_id", matter}, {"template_id", template_id(key)}, {"draft_html", draft},
                     {"actor_profile_id", "profile-master"}}}});
    }

    std::string disclaimer() { return ok("lmud_get_settings")["disclaimer_text"]; }
};

TEST_F(LmudDocuments, PreviewPageEscapesAndFallbacksResolve) {
    set_unit("4");
    const std::string id = template_id("general_leasehold");
    ok("lmud_update_template_body", {{"templateId", id}, {"body", "A & B <b>{{unit_number}}</b> {{lessor_name}} {{insurer_name}}"}});
    ok("lmud_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"{{lessor_name}}", {{"field_key", "lessor_name"}, {"fallback", "TBC"}, {"format", "plain"}}}}}});

    auto p = ok("lmud_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}});
    // The field without a value prints as the empty text, the space before it kept.
    EXPECT_EQ(p["merged_text"], "A & B <b>4</b> TBC ");
    // Each token once, by its whole form.
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{insurer_name}}"}));
    const std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n"
        "body { font-family: Georgia, serif; margin: 2rem; white-space: pre-wrap; line-height: 1.6; }\n"
        ".header { font-weight: bold; margin-bottom: 1rem; }\n"
        ".footer { margin-top: 2rem; font-size: 0.8rem; color: #666; }\n"
        "</style></head><body>\n"
        "<div class=\"header\">Byrne &amp; &lt;Walsh&gt;</div>\n"
        "<div>A &amp; B &lt;b&gt;4&lt;/b&gt; TBC </div>\n"
        "<div class=\"footer\">" + escaped(disclaimer()) + "</div>\n"
        "</body></html>";
    EXPECT_EQ(p["html"], page);
    EXPECT_EQ(ok("lmud_get_preview_html", {{"matterId", "m1"}, {"templateId", id}}), json({{"html", page}}));

    // A draft is editor markup: read as its lines, its empty paragraphs dropped.
    struct Case {
        json draft;
        std::string text;
    };
    for (const Case& c : {Case{"", ""}, Case{"<p>Unit {{unit_number}}</p><p><br></p><p>{{lessor_name}}</p>", "Unit 4\n\nTBC"}}) {
        auto d = ok("lmud_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", c.draft}});
        EXPECT_EQ(d["merged_text"], c.text) << c.draft;
    }
    auto blank = ok("lmud_preview_custom_blank", {{"matterId", "m1"}, {"draftHtml", "<p>{{unit_number}} &amp; {{lessor_name}}</p>"}});
    // No map: nothing falls back and the empty field prints empty (the line's
    // end trimmed, as a draft's lines are); entities are decoded once.
    EXPECT_EQ(blank["merged_text"], "4 &");
    EXPECT_EQ(blank["unresolved_placeholders"], json::array({"{{lessor_name}}"}));
    // The page's body is only escaped: a line in bold marks shows its marks.
    ok("lmud_update_template_body", {{"templateId", id}, {"body", "**Unit & {{unit_number}}**\nA"}});
    const json marked = ok("lmud_get_preview_html", {{"matterId", "m1"}, {"templateId", id}});
    EXPECT_NE(marked["html"].get<std::string>().find("<div>**Unit &amp; 4**\nA</div>"), std::string::npos) << marked;

    EXPECT_EQ(fail("lmud_preview_document", {{"matterId", "m1"}, {"templateId", "nope"}, {"draftHtml", nullptr}}),
              "Not found: Template not found");
    EXPECT_EQ(fail("lmud_get_preview_html", {{"matterId", "m1"}, {"templateId", "nope"}}),
              "Not found: Template not found");
}

// A paragraph the editor made bold, as the custom blank's starting heading
// is, shows bold in either preview, escaped and without the marks its text
// carries, as the Word file and the PDF print it.
TEST_F(LmudDocuments, ADraftsBoldLineShowsBoldWithoutItsMarksInThePreviewsAndBothFiles) {
    set_unit("4");
    const std::string typed = "Byrne & Sons <Ltd> owe 2 < 3";
    const std::string draft =
        "<p><strong>Byrne &amp; Sons &lt;Ltd&gt; owe 2 &lt; 3</strong></p><p><br></p><p>Unit {{unit_number}}</p>";
    struct Case {
        std::string command;
        json args;
    };
    for (const Case& c :
         {Case{"lmud_preview_custom_blank", {{"matterId", "m1"}, {"draftHtml", draft}}},
          Case{"lmud_preview_document",
               {{"matterId", "m1"}, {"templateId", template_id("general_leasehold")}, {"draftHtml", draft}}}}) {
        const json p = ok(c.command, c.args);
        EXPECT_EQ(p["merged_text"], "**" + typed + "**\n\nUnit 4") << c.command;
        const std::string html = p["html"];
        EXPECT_TRUE(contains(html, "<div><strong>" + escaped(typed) + "</strong>\n\nUnit 4</div>")) << c.command << html;
        EXPECT_FALSE(contains(html, "**")) << c.command << html;
    }

    const json g = ok("lmud_generate_custom_blank",
                      {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", draft}}}});
    const std::string word = read_bytes(g["output_docx_path"].get<std::string>());
    const std::string pdf = read_bytes(g["output_pdf_path"].get<std::string>());
    for (const auto& [file, lines] : {std::pair{"Word", docx_body_lines_marking_bold(word)},
                                      std::pair{"PDF", pdf_lines_marking_bold(pdf)}}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), "**" + typed), lines.end()) << file;
        for (const std::string& line : lines) EXPECT_FALSE(line.ends_with("**")) << file << ": " << line;
    }
}

// A firm with only a town or only a county is placed by that one alone in
// the printed text and the Word file; the field keeps the join.
TEST_F(LmudDocuments, APlaceWithOnlyItsTownOrCountyPrintsWithoutTheJoin) {
    const struct {
        const char *city, *county, *printed, *field;
    } cases[] = {{"Kilkenny", "", "Signed at Kilkenny this day.", "Kilkenny, "},
                 {"", "Co. Kilkenny", "Signed at Co. Kilkenny this day.", ", Co. Kilkenny"},
                 {"Kilkenny", "Co. Kilkenny", "Signed at Kilkenny, Co. Kilkenny this day.", "Kilkenny, Co. Kilkenny"}};
    for (const auto& c : cases) {
        exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.firm.city', '") + c.city +
             "', '$.firm.county', '" + c.county + "')");
        const json g = ok("lmud_generate_custom_blank",
                          {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>Signed at {{place}} this day.</p>"}}}});
        EXPECT_EQ(g["merged_text"], c.printed) << c.city << "|" << c.county;
        const auto lines = docx_body_lines_marking_bold(read_bytes(g["output_docx_path"].get<std::string>()));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.printed), lines.end()) << c.city << "|" << c.county;
        EXPECT_EQ(ok("lmud_get_matter_fields", {{"matterId", "m1"}})["place"], c.field);
    }
}

// A placeholder is filled wherever it stands; one that finds no value is
// taken out everywhere and reported once; a mapping's fallback stands in
// for a missing value and, when it is empty, the placeholder is reported.
TEST_F(LmudDocuments, EachPlaceholderIsFilledEverywhereAndAnUnfilledOneReportedOnce) {
    const std::string id = template_id("general_leasehold");
    auto map_to = [](const char* fallback) {
        return json{{"{{lessor_name}}", {{"field_key", "lessor_name"}, {"fallback", fallback}, {"format", "plain"}}}};
    };
    struct Case {
        const char* body;
        json map;
        std::string merged;
        json unresolved;
    };
    const Case cases[] = {
        {"{{property_address}}; {{property_address}}", json::object(), "4 Quay St, Galway; 4 Quay St, Galway",
         json::array()},
        {"[{{insurer_name}}] and [{{insurer_name}}]", json::object(), "[] and []", json::array({"{{insurer_name}}"})},
        {"Lessor: {{lessor_name}}.", map_to("TBC"), "Lessor: TBC.", json::array()},
        {"Lessor: {{lessor_name}}.", map_to(""), "Lessor: .", json::array({"{{lessor_name}}"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + c.map.dump());
        ok("lmud_update_template_body", {{"templateId", id}, {"body", c.body}});
        ok("lmud_save_placeholder_map", {{"templateId", id}, {"map", c.map}});
        const json p = ok("lmud_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}});
        EXPECT_EQ(p["merged_text"], c.merged);
        EXPECT_EQ(p["unresolved_placeholders"], c.unresolved);
    }
}

// A field the matter does not yet hold prints as the empty text in its place,
// every clause and line of the text kept as written: nothing stands in for
// the value and nothing around it is left out.
TEST_F(LmudDocuments, TheSpecialConditionsPrintEveryEmptyFieldEmptyInItsLine) {
    const std::string text =
        ok("lmud_preview_document",
           {{"matterId", "m1"}, {"templateId", template_id("contract_special_conditions")}, {"draftHtml", nullptr}})
            ["merged_text"];
    for (const char* reads : {"\nUnit: \nDevelopment: \nFolio: \n",
                              "the service charge budget for , the sinking fund statement and the certificate of "
                              "insurance for .\n",
                              "compliance certificate from ;\n", "\n4. Ground rent (if any):  payable  to .\n",
                              "relating to Unit .\n6. \n"})
        EXPECT_TRUE(contains(text, reads)) << reads << "\n" << text;
    EXPECT_FALSE(contains(text, "not yet known")) << text;
}

TEST_F(LmudDocuments, DeedWithFilesRowsAuditFilingAndTime) {
    json d = detail("m1");
    d["property"]["unit_number"] = "4";
    save(d);
    const std::string id = template_id("deed_of_assignment");
    auto g = generate("deed_of_assignment");
    const fs::path docx = folder() / "Letter_Deed_of_assignment___leasehold_interest_20260305.docx";
    const fs::path pdf = folder() / "Letter_Deed_of_assignment___leasehold_interest_20260305.pdf";
    EXPECT_EQ(g["output_docx_path"], docx.string());
    EXPECT_EQ(g["output_pdf_path"], pdf.string());
    EXPECT_EQ(g["title"], "Deed of assignment \xE2\x80\x94 leasehold interest");
    EXPECT_EQ(g["category"], "deed_of_assignment");
    EXPECT_EQ(g["status"], "generated");
    EXPECT_EQ(g["review_status"], "draft");
    // Nobody has reviewed a document just made, and it has not changed since.
    EXPECT_NULL_MEMBER(g, "reviewed_by_profile_id");
    EXPECT_EQ(g["updated_at"], g["created_at"]);
    EXPECT_NULL_MEMBER(g, "draft_html");
    EXPECT_EQ(g["template_id"], id);

    // Each party signs over its own name, not over the firm's signature block.
    const std::string words = docx_text(read_bytes(docx));
    const std::string line(25, '_');
    EXPECT_TRUE(contains(words, "SIGNED by the Assignor:\n" + line + "\nSIGNED by the Assignee:\n" + line + "\nCiara Walsh"))
        << words;
    EXPECT_FALSE(contains(words, "SIGNED by the Assignor:\n\n" + line + "\nByrne")) << words;
    EXPECT_TRUE(contains(words, "Unit 4 at 4 Quay St, Galway")) << words;
    EXPECT_TRUE(contains(pdf_text(read_bytes(pdf)), "DEED OF ASSIGNMENT OF LEASEHOLD INTEREST"));
    EXPECT_TRUE(contains(g["merged_text"].get<std::string>(), "SIGNED by the Assignee:\n\n" + line + "\nCiara Walsh"));

    EXPECT_EQ(text("SELECT usage_count FROM lmud_templates WHERE id = '" + id + "'"), "1");
    EXPECT_EQ(detail("m1")["meta"]["last_generated_at"],
              text("SELECT created_at FROM lmud_generated_documents WHERE id = '" + g["id"].get<std::string>() + "'"));
    EXPECT_EQ(text("SELECT action || '|' || generated_document_id || '|' || template_id || '|' || "
                   "IFNULL(details_json, 'none') FROM lmud_audit_log"),
              "generate|" + g["id"].get<std::string>() + "|" + id + "|none");
    // A generated document is written once: changed when it was made.
    EXPECT_EQ(g["updated_at"], g["created_at"]);
    EXPECT_EQ(std::to_string(g["template_version"].get<int>()),
              text("SELECT version_number FROM lmud_templates WHERE id = '" + id + "'"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'leasehold-mud'"), 1);
    EXPECT_EQ(g["field_snapshot_hash"].get<std::string>().size() <= 16, true);

    // The same title again that day: the first document keeps its files.
    const std::string first = read_bytes(docx);
    auto again = generate("deed_of_assignment", "<p>Varied deed for unit {{unit_number}}</p>");
    EXPECT_EQ(again["output_docx_path"],
              (folder() / "Letter_Deed_of_assignment___leasehold_interest_20260305 (2).docx").string());
    EXPECT_EQ(again["output_pdf_path"],
              (folder() / "Letter_Deed_of_assignment___leasehold_interest_20260305 (2).pdf").string());
    EXPECT_EQ(read_bytes(docx), first);
    EXPECT_EQ(again["merged_text"], "Varied deed for unit 4");
    EXPECT_EQ(again["draft_html"], "<p>Varied deed for unit {{unit_number}}</p>");
    // Made from the same field values, whatever the draft: the same snapshot.
    EXPECT_EQ(again["field_snapshot_hash"], g["field_snapshot_hash"]);
    EXPECT_EQ(ok("lmud_list_generated", {{"matterId", "m1"}}).size(), 2u);
    // Numbered on disk, it is filed as the next version of the deed's own
    // name among the matter's documents.
    EXPECT_EQ(text("SELECT group_concat(file_name || ' v' || version, ' | ') FROM (SELECT file_name, version FROM "
                   "matter_files WHERE matter_id = 'm1' ORDER BY version, file_name)"),
              "Letter_Deed_of_assignment___leasehold_interest_20260305.docx v1 | "
              "Letter_Deed_of_assignment___leasehold_interest_20260305.pdf v1 | "
              "Letter_Deed_of_assignment___leasehold_interest_20260305_v2.docx v2 | "
              "Letter_Deed_of_assignment___leasehold_interest_20260305_v2.pdf v2");

    EXPECT_EQ(fail("lmud_generate_document",
                   {{"input", {{"matter_id", "gone"}, {"template_id", id}, {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}}),
              "Not found: Matter not found: gone");
    EXPECT_EQ(fail("lmud_generate_document",
                   {{"input", {{"matter_id", "m1"}, {"template_id", "nope"}, {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}}),
              "Not found: Template not found");
}

// The snapshot names the values, keys and texts apart: one text per set of
// values on every machine, lower-case hexadecimal without leading zeros.
TEST(LmudSnapshotHash, OneTextPerSetOfFieldValues) {
    using tb::leasehold::FieldValues;
    using tb::leasehold::lmud_field_snapshot_hash;
    EXPECT_EQ(lmud_field_snapshot_hash({}), "d1fba762150c532c");
    const FieldValues values{{"unit_number", "4"}, {"lessor_name", "Quay Estates"}};
    EXPECT_EQ(lmud_field_snapshot_hash(values), lmud_field_snapshot_hash(FieldValues(values)));
    // A changed value, a missing key, and a key that runs into its value.
    std::set<std::string> seen;
    for (const FieldValues& v : {values, FieldValues{{"unit_number", "5"}, {"lessor_name", "Quay Estates"}},
                                 FieldValues{{"unit_number", "4"}}, FieldValues{{"unit_number4", ""}}}) {
        const std::string h = lmud_field_snapshot_hash(v);
        EXPECT_TRUE(seen.insert(h).second) << h;
        EXPECT_TRUE(!h.empty() && h.size() <= 16 && h.front() != '0' &&
                    h.find_first_not_of("0123456789abcdef") == std::string::npos)
            << h;
    }
}

TEST_F(LmudDocuments, FirmWordTemplateIsFilledAndItsTextMakesThePdf) {
    set_unit("4");
    const std::string upload = docx_of({"Lessee: {{lessee}}", "Unit {{unit_number}} of {development_name}", "Ref [matter_reference]"});
    auto up = ok("lmud_upload_docx_template", {{"fileName", "firm.docx"},
                                               {"contentBase64", tb::files::base64_encode(upload)},
                                               {"title", "Firm deed"},
                                               {"category", "deed_of_assignment"}});
    const std::string id = up["template"]["id"];
    ok("lmud_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"{{lessee}}", {{"field_key", "client_name"}, {"fallback", ""}, {"format", "plain"}}},
                 {"[matter_reference]", {{"field_key", "matter_reference"}, {"fallback", ""}, {"format", "plain"}}}}}});
    auto g = ok("lmud_generate_document",
                {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}});
    const std::string filled = read_bytes(g["output_docx_path"].get<std::string>());
    const std::string xml = zip_entry(filled, "word/document.xml");
    EXPECT_TRUE(contains(xml, "Lessee: Ciara Walsh")) << xml;
    EXPECT_TRUE(contains(xml, ">Unit 4 of <")) << xml;
    EXPECT_TRUE(contains(xml, "Ref LM-4")) << xml;
    // A field the matter has no value for is filled empty, as in the text
    // merge; the words around it stay as the firm wrote them.
    EXPECT_TRUE(contains(g["merged_text"], "Lessee: Ciara Walsh\nUnit 4 of \nRef LM-4")) << g["merged_text"];
    EXPECT_TRUE(contains(pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())), "Lessee: Ciara Walsh"));

    // A firm file gone from disk: the preview is empty, generation an IO error.
    fs::remove(up["template"]["file_path"].get<std::string>());
    EXPECT_EQ(ok("lmud_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}})["merged_text"], "");
    EXPECT_EQ(fail("lmud_generate_document",
                   {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}})
                  .rfind("IO error: ", 0),
              0u);
}

// The client's name in each delimiter form: the panel reports each mapped
// to a field the tool fills, and the Word file holds the name at each, with
// no delimiter left.
TEST_F(LmudDocuments, EachDelimiterFormOfATokenIsFilledAsThePanelReportsIt) {
    const std::string upload = docx_of({"A: {{client_name}}", "B: [[client_name]]", "C: \xC2\xAB" "client_name\xC2\xBB",
                                        "D: <<client_name>>", "E: {client_name}", "F: [Client Name]"});
    auto up = ok("lmud_upload_docx_template", {{"fileName", "firm.docx"},
                                               {"contentBase64", tb::files::base64_encode(upload)},
                                               {"title", "Firm letter"},
                                               {"category", "general_leasehold"}});
    json fields = ok("lmud_get_matter_fields", {{"matterId", "m1"}});
    ASSERT_EQ(up["detected"].size(), 6u) << up["detected"].dump();
    for (const auto& d : up["detected"]) {
        SCOPED_TRACE(d["raw_token"].get<std::string>());
        EXPECT_EQ(d["mapped_field_key"], "client_name");
        EXPECT_EQ(d["confidence"], 90);
        EXPECT_TRUE(fields.contains(d["mapped_field_key"].get<std::string>()));
    }
    auto g = ok("lmud_generate_document",
                {{"input", {{"matter_id", "m1"}, {"template_id", up["template"]["id"]}, {"draft_html", nullptr},
                            {"actor_profile_id", nullptr}}}});
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_EQ(words, "A: Ciara Walsh\nB: Ciara Walsh\nC: Ciara Walsh\nD: Ciara Walsh\nE: Ciara Walsh\nF: Ciara Walsh");
}

TEST_F(LmudDocuments, BuiltInScheduleTakesItsFiguresFromTheApportionment) {
    json d = detail("m1");
    d["apportionment"]["completion_date"] = "2026-03-14";
    d["apportionment"]["service_charge_year_end"] = "2026-12-31";
    d["apportionment"]["service_charge_annual"] = 1200.0;
    d["apportionment"]["insurance_annual"] = 365.0;
    save(d);  // not calculated: the document works the figures out itself
    const std::string text = generate("closing_mud_apportionment")["merged_text"];
    const std::string row = "Service charge" + std::string(12, ' ') + "| EUR 1200.00";
    for (const std::string& expected :
         {std::string("Days in period: 365"), std::string("Vendor days: 72 | Purchaser days: 293"),
          std::string("Payable by: Purchaser"), row, std::string("EUR 236.71"), std::string("EUR 963.29"),
          std::string("EUR 72.00"), std::string("EUR 293.00"), std::string("Net adjustment due on completion: EUR 947.58")})
        EXPECT_TRUE(contains(text, expected)) << expected << "\n" << text;
    // The sinking fund has no merge value: its row stands with blank cells for the solicitor to fill.
    EXPECT_TRUE(contains(text, "|Sinking fund contribution |    |    |    |")) << text;
    EXPECT_FALSE(contains(text, "{{")) << text;
}

TEST_F(LmudDocuments, CustomBlankAndBatches) {
    const int slot_usage = std::stoi(text("SELECT usage_count FROM lmud_templates WHERE template_key = 'custom_blank'"));
    // A blank draft is no version of the slot it is filed under.
    exec("UPDATE lmud_templates SET version_number = 3 WHERE template_key = 'custom_blank'");
    auto blank = ok("lmud_generate_custom_blank",
                    {{"input", {{"matter_id", "m1"}, {"title", "  \t "}, {"draft_html", "<p><strong>NOTE</strong></p><p>Client {{assignee_name}}</p>"}}}});
    EXPECT_EQ(blank["title"], "Custom document");
    EXPECT_EQ(blank["category"], "custom_blank");
    EXPECT_EQ(blank["template_version"], 1);
    // The bold paragraph stays a bold line: printed bold, without its marks.
    EXPECT_EQ(blank["merged_text"], "**NOTE**\nClient Ciara Walsh");
    const std::string blank_xml = zip_entry(read_bytes(blank["output_docx_path"].get<std::string>()), "word/document.xml");
    EXPECT_NE(blank_xml.find("<w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">NOTE</w:t>"), std::string::npos) << blank_xml;
    EXPECT_EQ(blank_xml.find("**"), std::string::npos);
    EXPECT_EQ(fs::path(blank["output_docx_path"].get<std::string>()).filename(), "Letter_Custom_document_20260305.docx");
    EXPECT_EQ(text("SELECT action || details_json FROM lmud_audit_log"), "generate_custom_blank{\"title\":\"Custom document\"}");
    EXPECT_EQ(std::stoi(text("SELECT usage_count FROM lmud_templates WHERE template_key = 'custom_blank'")), slot_usage);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 0);

    const std::string deed = template_id("deed_of_covenant");
    auto twice = ok("lmud_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", {deed, deed}}}}});
    ASSERT_EQ(twice["items"].size(), 2u);
    EXPECT_NE(twice["items"][0]["output_docx_path"], twice["items"][1]["output_docx_path"]);
    EXPECT_NULL_MEMBER(twice, "zip_path");
    EXPECT_EQ(text("SELECT status FROM lmud_batch_jobs WHERE id = '" + twice["job_id"].get<std::string>() + "'"), "completed");
    EXPECT_EQ(json::parse(text("SELECT results_json FROM lmud_batch_jobs WHERE id = '" + twice["job_id"].get<std::string>() + "'")),
              twice["items"]);

    auto empty = ok("lmud_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", json::array()}}}});
    EXPECT_EQ(empty["items"], json::array());
    EXPECT_EQ(text("SELECT status || results_json FROM lmud_batch_jobs WHERE id = '" + empty["job_id"].get<std::string>() + "'"),
              "completed[]");

    // A missing template stops the run before anything is made; the job says it failed.
    const auto before = count("SELECT COUNT(*) FROM lmud_generated_documents");
    EXPECT_EQ(fail("lmud_batch_generate",
                   {{"input", {{"matter_id", "m1"}, {"template_ids", {template_id("house_rules"), "nope", deed}}}}}),
              "Not found: Template not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_generated_documents"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_batch_jobs WHERE status = 'failed' AND completed_at IS NOT NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_batch_jobs WHERE status = 'running'"), 0);

    // No-break and other Unicode spaces are trimmed as plain ones are.
    auto spaced = [&](const std::string& title) {
        return ok("lmud_generate_custom_blank",
                  {{"input", {{"matter_id", "m1"}, {"title", title}, {"draft_html", "<p>x</p>"}}}})["title"];
    };
    EXPECT_EQ(spaced("\xC2\xA0\xE3\x80\x80 "), "Custom document");
    EXPECT_EQ(spaced("\xC2\xA0Side letter\xE2\x80\x83"), "Side letter");
}

// A draft naming fields the matter does not hold still generates: the
// placeholders are left out of the stored text and of both files alike.
TEST_F(LmudDocuments, ADraftsUnfilledPlaceholdersAreLeftOutOfTheTextAndBothFiles) {
    const std::string draft = "<p>Insurer [{{insurer_name}}] and {insurer_name} noted</p>";
    auto g = generate("general_leasehold", draft);
    EXPECT_EQ(g["draft_html"], draft);
    EXPECT_EQ(g["merged_text"], "Insurer [] and  noted");
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    const std::string printed = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
    for (const std::string& file : {words, printed}) {
        EXPECT_TRUE(contains(file, "Insurer [] and")) << file;
        EXPECT_FALSE(contains(file, "insurer_name")) << file;
    }
}

// A matter that is not there, or is in the bin, takes no document: each
// generating command and the package are told it is not found, and nothing
// is made for it, no row, no job, no count, no folder.
TEST_F(LmudDocuments, AMatterGoneOrBinnedTakesNoDocumentAndGetsNoFolder) {
    const std::string binned = new_matter("Binned unit", "residential_purchase", "LM-0050");
    detail(binned);  // its leasehold row, which a generation would stamp
    exec("UPDATE matters SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = ?1", binned);
    const std::string rules = template_id("house_rules");
    const auto usage = text("SELECT group_concat(usage_count) FROM lmud_templates");
    for (const std::string& id : {std::string("gone"), binned}) {
        const json cases[][2] = {
            {"lmud_generate_document", {{"input", {{"matter_id", id}, {"template_id", rules}, {"draft_html", nullptr}}}}},
            {"lmud_generate_document", {{"input", {{"matter_id", id}, {"template_id", rules}, {"draft_html", "<p>x</p>"}}}}},
            {"lmud_generate_custom_blank", {{"input", {{"matter_id", id}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}}},
            {"lmud_batch_generate", {{"input", {{"matter_id", id}, {"template_ids", {rules}}}}}},
            {"lmud_batch_generate", {{"input", {{"matter_id", id}, {"template_ids", json::array()}}}}},
            {"lmud_export_bundle", {{"matterId", id}}},
        };
        for (const auto& [command, args] : cases)
            EXPECT_EQ(fail(command.get<std::string>(), args), "Not found: Matter not found: " + id) << args.dump();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_generated_documents"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_batch_jobs"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_audit_log"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE last_generated_at IS NOT NULL"), 0);
    EXPECT_EQ(text("SELECT group_concat(usage_count) FROM lmud_templates"), usage);
    if (fs::exists(exports_)) {
        for (const auto& e : fs::directory_iterator(exports_))
            EXPECT_EQ(e.path().filename().string().find("leasehold-mud_"), std::string::npos) << e.path();
    }
}

// A custom blank whose rows are refused, as its row goes in or as the matter
// is stamped after it, leaves none of its files.
TEST_F(LmudDocuments, ACustomBlankWhoseRowsAreRefusedLeavesNoFile) {
    const json input = {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>Client {{assignee_name}}</p>"}}}};
    detail("m1");  // the meta row the stamp updates
    ok("lmud_generate_custom_blank", input);
    tbtest::expect_each_refused_step_leaves_the_folder(
        {"BEFORE INSERT ON lmud_generated_documents", "BEFORE UPDATE ON lmud_matter_meta"}, folder(),
        [&](const std::string& sql) { exec(sql); }, [&] { return fail("lmud_generate_custom_blank", input); },
        [&] { EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_generated_documents WHERE title = 'Note'"), 1); });
}

// The three inputs of the document commands in their object and array
// forms: a refused one names its argument and command, and nothing is made.
TEST_F(LmudDocuments, TheDocumentInputsReadByTheirOwnRules) {
    const std::string deed = template_id("deed_of_covenant");
    const auto made = [&] { return count("SELECT COUNT(*) FROM lmud_generated_documents"); };
    struct Case {
        const char* command;
        const char* argument;
        json value;
        std::string error;  // "" when the command runs
    };
    const std::vector<Case> cases = {
        {"lmud_generate_document", "input", {{"matter_id", "m1"}, {"template_id", deed}}, ""},
        {"lmud_generate_document", "input", json::array({"m1", deed, nullptr, nullptr}), ""},
        {"lmud_generate_document", "input", {{"matterId", "m1"}, {"templateId", deed}}, "missing field `matter_id`"},
        {"lmud_generate_document", "input", {{"matter_id", "m1"}}, "missing field `template_id`"},
        {"lmud_generate_document", "input", {{"matter_id", "m1"}, {"template_id", deed}, {"draft_html", 7}},
         "invalid type: integer `7`, expected a string"},
        {"lmud_generate_document", "input", json::array({"m1", deed, nullptr}),
         "invalid length 3, expected struct GenerateDocumentInput with 4 elements"},
        {"lmud_generate_document", "input", "m1", "invalid type: string \"m1\", expected struct GenerateDocumentInput"},
        {"lmud_generate_custom_blank", "input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}, ""},
        {"lmud_generate_custom_blank", "input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", nullptr}},
         "invalid type: null, expected a string"},
        {"lmud_generate_custom_blank", "input", {{"matter_id", "m1"}, {"draft_html", "<p>x</p>"}}, "missing field `title`"},
        {"lmud_generate_custom_blank", "input", json::array({"m1", "Note", "<p>x</p>", nullptr, nullptr}),
         "invalid length 5, expected fewer elements in array"},
        {"lmud_generate_custom_blank", "input", json::array({"m1", "Note"}),
         "invalid length 2, expected struct CustomBlankInput with 4 elements"},
        {"lmud_generate_custom_blank", "input", 5, "invalid type: integer `5`, expected struct CustomBlankInput"},
        {"lmud_search_archive", "filter", json::object(), ""},
        {"lmud_search_archive", "filter", json::array({nullptr, nullptr, nullptr, nullptr, nullptr}), ""},
        {"lmud_search_archive", "filter", nullptr, "invalid type: null, expected struct ArchiveFilter"},
        {"lmud_search_archive", "filter", json::array({nullptr, nullptr, nullptr, nullptr}),
         "invalid length 4, expected struct ArchiveFilter with 5 elements"},
        {"lmud_search_archive", "filter", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
         "invalid length 6, expected fewer elements in array"},
        {"lmud_search_archive", "filter", {{"search", false}}, "invalid type: boolean `false`, expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value.dump());
        json args = {{c.argument, c.value}};
        if (std::string(c.argument) == "filter") {
            args["viewerProfileId"] = nullptr;
            args["viewerIsMaster"] = true;
        }
        const auto before = made();
        if (c.error.empty()) {
            EXPECT_FALSE(ok(c.command, args).is_null());
        } else {
            EXPECT_EQ(fail(c.command, args),
                      "invalid args `" + std::string(c.argument) + "` for command `" + c.command + "`: " + c.error);
            EXPECT_EQ(made(), before);
        }
    }
    // A draft of no text is a draft all the same: the document is made from
    // it, where a null draft makes it from the template.
    for (const json& draft : {json(""), json(nullptr)}) {
        SCOPED_TRACE(draft.dump());
        const json g = ok("lmud_generate_document",
                          {{"input", {{"matter_id", "m1"}, {"template_id", deed}, {"draft_html", draft}}}});
        EXPECT_EQ(g["draft_html"], draft);
        EXPECT_EQ(g["merged_text"].get<std::string>().empty(), draft.is_string());
    }
    // The viewer is an argument of its own beside the filter, required as the
    // drafting tools' archives require it.
    EXPECT_EQ(fail("lmud_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}}),
              "invalid args `viewerIsMaster` for command `lmud_search_archive`: "
              "command lmud_search_archive missing required key viewerIsMaster");
}

// A batch's documents are made with the writer free: a save of the batch's
// own matter sent while they are made is answered. It changes what they were
// made from, so they are made again, and the first ones' files go.
TEST_F(LmudDocuments, ABatchIsMadeWithTheWriterFreeAndAgainWhenItsMatterWasSaved) {
    const tb::Answer made = call_saving_while_held(
        tb::long_work::kBatchMadeHold, "lmud_batch_generate",
        {{"input", {{"matter_id", "m1"}, {"template_ids", {template_id("deed_of_covenant"), template_id("house_rules")}}}}},
        "m1");
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    ASSERT_EQ(r["items"].size(), 2u);
    EXPECT_EQ(json::parse(text("SELECT results_json FROM lmud_batch_jobs WHERE status = 'completed'")), r["items"]);
    EXPECT_EQ(file_names_in(folder()),
              file_names_of_rows("SELECT output_docx_path FROM lmud_generated_documents UNION ALL "
                                 "SELECT output_pdf_path FROM lmud_generated_documents"));
    EXPECT_EQ(file_names_in(folder()).size(), 4u);
}

TEST_F(LmudDocuments, SingleFileExportAndItsErrors) {
    auto g = generate("house_rules");
    const std::string id = g["id"];
    auto stored = ok("lmud_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", ""}});
    EXPECT_EQ(stored["path"], g["output_pdf_path"]);
    EXPECT_EQ(stored["files"], json::array({fs::path(g["output_pdf_path"].get<std::string>()).filename().string()}));

    const fs::path copy = outside_.path() / "chosen" / "deeper" / "Rules.docx";
    auto copied = ok("lmud_export_document_file", {{"letterId", id}, {"format", "docx"}, {"outputPath", copy.string()}});
    EXPECT_EQ(copied, json({{"path", copy.string()}, {"files", {"Rules.docx"}}}));
    EXPECT_EQ(read_bytes(copy), read_bytes(g["output_docx_path"].get<std::string>()));

    EXPECT_EQ(fail("lmud_export_document_file", {{"letterId", id}, {"format", "PDF"}, {"outputPath", nullptr}}),
              "Validation error: Unknown export format: PDF. Use docx or pdf.");
    exec("UPDATE lmud_generated_documents SET output_pdf_path = NULL WHERE id = ?1", id);
    EXPECT_EQ(fail("lmud_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Validation error: No pdf file saved for this letter. Generate it first.");
    fs::remove(g["output_docx_path"].get<std::string>());
    EXPECT_EQ(fail("lmud_export_document_file", {{"letterId", id}, {"format", "docx"}, {"outputPath", nullptr}}),
              "Validation error: Export file is missing on disk. Regenerate the letter.");
    EXPECT_EQ(fail("lmud_export_document_file", {{"letterId", "nope"}, {"format", "docx"}, {"outputPath", nullptr}}),
              "Not found: Generated document not found");
    exec("UPDATE lmud_generated_documents SET deleted_at = '2026-03-05T11:00:00Z' WHERE id = ?1", id);
    EXPECT_EQ(fail("lmud_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Not found: Generated document not found");
}

// A title may be far longer than a file name can be: the files take as much
// of it as fits, cut between letters, and a second one of the day is
// numbered within the same length; the document keeps its whole title.
TEST_F(LmudDocuments, ALongTitleNamesFilesThatFitTheDisk) {
    std::string title;
    for (int i = 0; i < 20; ++i) title += "Tion\xC3\xB3l Se\xC3\xA1n \xC3\x93 Briain ";
    title.pop_back();
    for (const char* second : {"", " (2)"}) {
        SCOPED_TRACE(second);
        auto g = ok("lmud_generate_custom_blank",
                    {{"input", {{"matter_id", "m1"}, {"title", title}, {"draft_html", "<p>Body</p>"}}}});
        EXPECT_EQ(g["title"], title);
        for (const char* key : {"output_docx_path", "output_pdf_path"}) {
            const fs::path path = g[key].get<std::string>();
            const std::string name = path.filename().string();
            EXPECT_LE(name.size(), 255u) << name;
            EXPECT_EQ(name.rfind("Letter_Tion\xC3\xB3l_Se\xC3\xA1n_\xC3\x93_Briain_", 0), 0u) << name;
            EXPECT_NE(name.find(std::string("_20260305") + second + path.extension().string()), std::string::npos) << name;
            EXPECT_TRUE(tb::utf8::is_valid(name)) << name;
            EXPECT_TRUE(fs::exists(path));
        }
    }
}

TEST_F(LmudDocuments, BundleHoldsNewestFilesAndTheManifestLast) {
    // With nothing generated the package holds its manifest alone.
    const fs::path zip = folder() / "LeaseholdMud_Export.zip";
    EXPECT_EQ(ok("lmud_export_bundle", {{"matterId", "m1"}})["files"], json::array({"manifest.json"}));
    const auto alone = zip_entries(read_bytes(zip));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].first, "manifest.json");
    EXPECT_EQ(json::parse(alone[0].second)["files"], json::array());

    // Two documents whose Word files share a name, and one whose PDF is gone.
    auto older = generate("house_rules");
    auto newer = generate("share_transfer");
    const fs::path a = dir_.path() / "a" / "Letter.docx";
    const fs::path b = dir_.path() / "b" / "Letter.docx";
    fs::create_directories(a.parent_path());
    fs::create_directories(b.parent_path());
    std::ofstream(a, std::ios::binary) << "older";
    std::ofstream(b, std::ios::binary) << "newer";
    exec("UPDATE lmud_generated_documents SET output_docx_path = ?1, created_at = '2026-03-05T09:00:00Z' WHERE id = ?2",
         a.string(), older["id"].get<std::string>());
    exec("UPDATE lmud_generated_documents SET output_docx_path = ?1, created_at = '2026-03-05T10:00:00Z' WHERE id = ?2",
         b.string(), newer["id"].get<std::string>());
    fs::remove(older["output_pdf_path"].get<std::string>());

    auto bundle = ok("lmud_export_bundle", {{"matterId", "m1"}});
    const std::string newer_pdf = fs::path(newer["output_pdf_path"].get<std::string>()).filename().string();
    const json files = {"Letter.docx", newer_pdf, "2_Letter.docx"};
    EXPECT_EQ(bundle["files"], json({"Letter.docx", newer_pdf, "2_Letter.docx", "manifest.json"}));
    const auto entries = zip_entries(read_bytes(zip));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].second, "newer");
    EXPECT_EQ(entries[2].second, "older");
    EXPECT_EQ(entries[3].first, "manifest.json");
    EXPECT_EQ(entries[3].second, json({{"catalog_version", "2026.1"}, {"files", files}, {"matter_id", "m1"}, {"tool", "leasehold-mud"}}).dump());
    EXPECT_EQ(fail("lmud_export_bundle", {{"matterId", "gone"}}), "Not found: Matter not found: gone");

    // A document in the bin is left out, and its name is free again.
    exec("UPDATE lmud_generated_documents SET deleted_at = '2026-03-05T11:00:00Z' WHERE id = ?1",
         newer["id"].get<std::string>());
    EXPECT_EQ(ok("lmud_export_bundle", {{"matterId", "m1"}})["files"], json({"Letter.docx", "manifest.json"}));
    EXPECT_EQ(zip_entry(read_bytes(zip), "Letter.docx"), "older");

    // Without the tool's settings row neither a package nor a page is made.
    exec("DELETE FROM lmud_settings");
    fs::remove(zip);
    struct Case {
        const char* command;
        json args;
    };
    for (const Case& c : {Case{"lmud_export_bundle", {{"matterId", "m1"}}},
                          Case{"lmud_get_preview_html", {{"matterId", "m1"}, {"templateId", template_id("house_rules")}}}})
        EXPECT_EQ(fail(c.command, c.args), "Database error: Query returned no rows") << c.command;
    EXPECT_FALSE(fs::exists(zip));
}

// Of sixty documents the package takes the fifty newest, newest first, and
// a document's Word and PDF files of one stem keep their names.
TEST_F(LmudDocuments, TheBundleTakesTheFiftyNewestDocuments) {
    const fs::path stored = dir_.path() / "stored";
    fs::create_directories(stored);
    json want = json::array();
    for (int i = 59; i >= 0; --i) {
        const std::string n = std::to_string(i);
        char at[32];
        std::snprintf(at, sizeof at, "2026-03-05T09:%02d:00Z", i);
        for (const char* ext : {".docx", ".pdf"}) std::ofstream(stored / ("Notice-" + n + ext), std::ios::binary) << n << ext;
        exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "output_docx_path, output_pdf_path, created_at, updated_at) "
             "VALUES (?1, 'm1', ?2, 'house_rules', 'House rules', 'Text', ?3, ?4, ?5, ?5)",
             "doc-" + n, template_id("house_rules"), (stored / ("Notice-" + n + ".docx")).string(),
             (stored / ("Notice-" + n + ".pdf")).string(), std::string(at));
        if (i >= 10) {
            want.push_back("Notice-" + n + ".docx");
            want.push_back("Notice-" + n + ".pdf");
        }
    }
    const json bundle = ok("lmud_export_bundle", {{"matterId", "m1"}});
    const auto entries = zip_entries(read_bytes(folder() / "LeaseholdMud_Export.zip"));
    ASSERT_EQ(entries.size(), 101u);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(entries[i].first, want[i]) << i;
    EXPECT_EQ(entries[1].second, "59.pdf");
    EXPECT_EQ(json::parse(entries[100].second)["files"], want);
    want.push_back("manifest.json");
    EXPECT_EQ(bundle["files"], want);
}

// A firm maps its own phrases as well as placeholders: a mapped phrase takes
// its field's value, else its fallback, else it is taken out and reported.
// A matter id that names no matter previews from no matter's fields.
TEST_F(LmudDocuments, AMappedPhraseStandsForItsFieldAndAnUnknownMatterPreviewsWithoutIt) {
    set_unit("4");
    const std::string id = template_id("general_leasehold");
    ok("lmud_update_template_body", {{"templateId", id}, {"body", "From the Landlord to the Assignee, unit {{unit_number}}."}});
    auto mapped = [](const char* field, const char* fallback) {
        return json{{"field_key", field}, {"fallback", fallback}, {"format", "plain"}};
    };
    ok("lmud_save_placeholder_map", {{"templateId", id},
                                     {"map", {{"the Landlord", mapped("lessor_name", "the Management Company")},
                                              {"the Assignee", mapped("assignee_name", "")}}}});
    struct Case {
        const char* matter;
        const char* merged;
        json unresolved;
    };
    for (const Case& c : {Case{"m1", "From the Management Company to Ciara Walsh, unit 4.", json::array()},
                          Case{"no-such-matter", "From the Management Company to , unit .",
                               json::array({"{{unit_number}}", "the Assignee"})}}) {
        SCOPED_TRACE(c.matter);
        const json p = ok("lmud_preview_document", {{"matterId", c.matter}, {"templateId", id}, {"draftHtml", nullptr}});
        EXPECT_EQ(p["merged_text"], c.merged);
        EXPECT_EQ(p["unresolved_placeholders"], c.unresolved);
    }
}

// Each generation leaves its line in the matter's trail, newest first; a
// matter the tool never opened gains no leasehold row by it. When the matter
// itself is deleted its documents, its leasehold row and its batch runs go
// with it and the trail's lines stay, belonging to no matter.
TEST_F(LmudDocuments, TheTrailHoldsEachGenerationNewestFirstAndOutlivesItsMatter) {
    exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
         "case_profile_json, created_at, updated_at) VALUES ('m2', 'Sale of 3 Quay Lane', 'LM-5', 'Ciara Walsh', "
         "'leasehold-mud', 'residential_sale', 'instruction', '{}', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    const json deed = generate("house_rules", nullptr, "m2");
    const json note = ok("lmud_generate_custom_blank",
                         {{"input", {{"matter_id", "m2"}, {"title", "Side letter"}, {"draft_html", "<p>x</p>"}}}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE matter_id = 'm2'"), 0);

    const json trail = ok("lmud_list_audit_log", {{"matterId", "m2"}});
    ASSERT_EQ(trail.size(), 2u);
    const std::string slot = text("SELECT id FROM lmud_templates WHERE template_key = 'custom_blank'");
    const std::tuple<std::string, json, json, std::string> lines[] = {
        {"generate_custom_blank", note["id"], slot, R"({"title":"Side letter"})"},
        {"generate", deed["id"], template_id("house_rules"), ""},
    };
    for (std::size_t i = 0; i < trail.size(); ++i) {
        const auto& [action, document, template_used, details] = lines[i];
        SCOPED_TRACE(action);
        EXPECT_EQ(trail[i]["action"], action);
        EXPECT_EQ(trail[i]["matter_id"], "m2");
        EXPECT_EQ(trail[i]["generated_document_id"], document);
        EXPECT_EQ(trail[i]["template_id"], template_used);
        EXPECT_EQ(trail[i]["details_json"], details.empty() ? json(nullptr) : json(details));
    }

    ok("lmud_get_detail", {{"matterId", "m2"}});
    ok("lmud_batch_generate", {{"input", {{"matter_id", "m2"}, {"template_ids", json::array()}}}});
    const std::string own_rows = "SELECT (SELECT COUNT(*) FROM lmud_matter_meta WHERE matter_id = 'm2') || '/' || "
                                 "(SELECT COUNT(*) FROM lmud_batch_jobs WHERE matter_id = 'm2')";
    ASSERT_EQ(text(own_rows), "1/1");

    exec("DELETE FROM matters WHERE id = 'm2'");
    EXPECT_EQ(text(own_rows), "0/0");
    const std::string both = "('" + deed["id"].get<std::string>() + "', '" + note["id"].get<std::string>() + "')";
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_generated_documents WHERE id IN " + both), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_audit_log WHERE matter_id IS NULL AND generated_document_id IN " + both), 2);
    EXPECT_EQ(ok("lmud_list_audit_log", {{"matterId", "m2"}}), json::array());
}

// The documents go under the firm's export folder; with that left blank,
// under the tool's own folder; with both blank, the default one.
TEST_F(LmudDocuments, TheMattersFolderIsUnderTheFirstExportFolderThatIsSet) {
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
        exec("UPDATE lmud_settings SET default_exports_path = ?1 WHERE id = 'default'", c.tool);
        const json g = generate("house_rules");
        EXPECT_EQ(fs::path(g["output_docx_path"].get<std::string>()).parent_path(),
                  c.root / "leasehold-mud_Unit_4___Block_B__Phase_2__m1");
    }
}

// Filing a document among the matter's documents and its time entry follow
// the document: either refused leaves the document made, stored and answered.
TEST_F(LmudDocuments, AFilingOrTimeEntryRefusedLeavesTheDocumentMade) {
    for (const char* table : {"matter_files", "trb_time_entries"}) {
        SCOPED_TRACE(table);
        const std::string rows = std::string("SELECT COUNT(*) FROM ") + table;
        const auto before = count(rows);
        exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + table +
             " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
        const json g = generate("house_rules");
        exec("DROP TRIGGER refuse");
        EXPECT_EQ(ok("lmud_get_generated_document", {{"letterId", g["id"]}}), g);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_audit_log WHERE generated_document_id = '" + g["id"].get<std::string>() + "'"), 1);
        EXPECT_TRUE(fs::exists(g["output_docx_path"].get<std::string>()) && fs::exists(g["output_pdf_path"].get<std::string>()));
        EXPECT_EQ(count(rows), before);
    }
}

}  // namespace
}  // namespace tbtest
