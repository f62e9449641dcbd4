// Will documents through the dispatcher, read back: the merge fields and
// their formats, placeholder detection and rendering, generation from the
// built-in texts and from a firm Word file (files, row, hash, audit, usage,
// filing, time entry, and a refused filing or time entry that still answers
// the document), custom blanks, batches, the single-file export, the
// ZIP bundle with its manifest, the archive's viewer rule and suggestions.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "docgen/docgen_test_util.hpp"
#include "json/siphash.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/clock.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/published/template_tools.hpp"
#include "services/session.hpp"
#include "support/docx_files.hpp"
#include "support/refused_steps.hpp"
#include "support/scoped_env.hpp"
#include "support/zip_files.hpp"
#include "will_drafter/wd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class WdDocuments : public WdFixture {
protected:
    fs::path exports_;

    void SetUp() override {
        WdFixture::SetUp();
        exports_ = outside_.path() / "exports";
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
             "case_profile_json, profile_id, created_at, updated_at) VALUES ('m1', 'Will & estate / 2026', 'WE-1', "
             "'Se\xC3\xA1n Byrne', 'will-drafter', 'will_estate_planning', 'instruction', '{}', 'profile-master', "
             "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
             "WHERE id = 'default'");
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.firm.firm_name = "Byrne & Co";
        settings.firm.city = "";
        settings.firm.county = "Cork";
        settings.export_.folder_path = exports_.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    std::string template_id(const std::string& key) {
        return text("SELECT id FROM wd_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }
    fs::path folder() const { return exports_ / "will-drafter_Will___estate___2026_m1"; }
    std::string stem(const std::string& title) const { return "Letter_" + title + "_" + tb::docgen::utc_day_stamp(); }

    // A will with a testator, an executor, a gift, the residue and two assets.
    void write_will() {
        json d = detail("m1");
        d["testator"]["full_name"] = "Se\xC3\xA1n Byrne";
        d["testator"]["address"] = "1 Main St, Cork";
        d["executors"] = json::array({{{"id", "e1"}, {"full_name", "Mary Byrne"}, {"address", "Cork"},
                                        {"relationship", "Spouse"}, {"is_primary", true}, {"is_substitute", false},
                                        {"is_professional", false}}});
        d["specific_gifts"] = json::array({{{"id", "g1"}, {"description", "My gold watch"},
                                             {"beneficiary_name", "Ciar\xC3\xA1n"}, {"beneficiary_address", nullptr},
                                             {"fails_if_predeceases", false}, {"notes", nullptr}}});
        d["residuary"]["primary_beneficiaries"] = json::array({"A", "B", "C"});
        d["residuary"]["shares"] = json::array({"50%", "25%", "25%"});
        d["assets"] = json::array({{{"id", "a1"}, {"description", "Family home"}, {"asset_type", "property"},
                                    {"estimated_value", 2.675}, {"ownership", "sole"}, {"notes", nullptr}},
                                   {{"id", "a2"}, {"description", "Car"}, {"asset_type", "vehicle"},
                                    {"estimated_value", nullptr}, {"ownership", "sole"}, {"notes", nullptr}}});
        save(d);
    }

    json generate(const std::string& id, const json& draft = nullptr) {
        return ok("wd_generate_document", {{"input",
                                            {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", draft},
                                             {"actor_profile_id", "profile-master"}}}});
    }
};

TEST_F(WdDocuments, MergeFieldsAndTheirFormats) {
    write_will();
    json f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
    EXPECT_EQ(f["place"], ", Cork");  // no town: the city, ", " and the county all the same
    EXPECT_EQ(f["residuary_clause"], "A (50%), B (25%), C (25%)");
    EXPECT_EQ(f["specific_gifts_body"], "- My gold watch to Ciar\xC3\xA1n");
    EXPECT_EQ(f["assets_body"], "- Family home (property) \xE2\x80\x94 EUR 2.67\n- Car (vehicle) \xE2\x80\x94 TBC");
    EXPECT_EQ(f["executor_names"], "Mary Byrne");
    // The stored names as the fields give them: the marital status's variant
    // in lower case, the matter's type and stage by their variants.
    EXPECT_EQ(f["marital_status"], "single");
    EXPECT_EQ(f["matter_type"], "WillEstatePlanning");
    EXPECT_EQ(f["stage"], "Instruction");

    json d = detail("m1");
    d["assets"][0]["estimated_value"] = 1000.5;
    d["assets"][1]["estimated_value"] = 200;
    d["residuary"]["shares"] = json::array();
    d["marital_status"] = "civil_partnership";
    d["specific_gifts"].push_back({{"id", "g2"}, {"description", ""}, {"beneficiary_name", "Niamh"},
                                   {"beneficiary_address", nullptr}, {"fails_if_predeceases", false}, {"notes", nullptr}});
    save(d);
    f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
    // One line a gift, an empty description keeping the line's own words.
    EXPECT_EQ(f["specific_gifts_body"], "- My gold watch to Ciar\xC3\xA1n\n-  to Niamh");
    EXPECT_EQ(f["estate_value_estimate"], "EUR 1200.50");
    EXPECT_EQ(f["residuary_clause"], "A, B, C");
    EXPECT_EQ(f["marital_status"], "civilpartnership");
    // Fewer shares than beneficiaries: each beneficiary is still named, the
    // one without a share plainly (generating such a will is refused).
    d["residuary"]["shares"] = json::array({"50%", "50%"});
    save(d);
    EXPECT_EQ(ok("wd_get_matter_fields", {{"matterId", "m1"}})["residuary_clause"], "A (50%), B (50%), C");
    // A will with no gifts and no residuary beneficiary has neither field, not
    // an empty one: the fields, and the snapshot hash a generated document
    // keeps of them, hold only what the will says.
    json bare_will = d;
    bare_will["specific_gifts"] = json::array();
    bare_will["residuary"]["primary_beneficiaries"] = json::array();
    save(bare_will);
    f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
    EXPECT_TRUE(f.contains("marital_status"));
    EXPECT_FALSE(f.contains("specific_gifts_body"));
    EXPECT_FALSE(f.contains("residuary_clause"));
    save(d);

    // A matter nobody opened the will of: the firm's and the matter's fields only.
    const std::string other = new_matter("Bare");
    EXPECT_FALSE(ok("wd_get_matter_fields", {{"matterId", other}}).contains("marital_status"));
    EXPECT_EQ(ok("wd_get_matter_fields", {{"matterId", "nobody"}}).size(), 15u);

    json catalogue = ok("wd_list_placeholder_catalog", {{"anything", 1}});
    ASSERT_EQ(catalogue.size(), 28u);
    EXPECT_EQ(catalogue[4], json({{"key", "date"}, {"label", "Date (long)"}, {"value", ""}, {"source", "Today's date"},
                                  {"group", "Firm & branding"}}));
    json fields = ok("wd_list_available_fields", {{"matterId", "m1"}});
    EXPECT_EQ(fields[9]["value"], "Se\xC3\xA1n Byrne");
    bool extra = false;
    for (const auto& e : fields)
        if (e["key"] == "date_short") extra = e["label"] == "date short" && e["group"] == "Other" && e["source"] == "matter";
    EXPECT_TRUE(extra);
    // A matter with no will: the catalogue rows come first, in order, and the
    // fields its context lacks keep the catalogue's empty value.
    const json bare = ok("wd_list_available_fields", {{"matterId", other}});
    ASSERT_GE(bare.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(bare[i]["key"], catalogue[i]["key"]);
        for (const char* key : {"testator_name", "specific_gifts_body", "residuary_clause"})
            if (catalogue[i]["key"] == key) {
                EXPECT_EQ(bare[i], catalogue[i]);
            }
    }
    // Settings that cannot be read are told, never a matter with no values;
    // the catalogue, which reads no settings, still answers.
    exec("UPDATE settings SET data_json = '{' WHERE id = 'default'");
    EXPECT_NE(fail("wd_list_available_fields", {{"matterId", "m1"}}).find("EOF while parsing"), std::string::npos);
    EXPECT_EQ(ok("wd_list_placeholder_catalog"), catalogue);

    EXPECT_EQ(tb::json::hash_hex(tb::json::template_file_hash("abc")), "4aa3e4b34416e6c9");
    EXPECT_EQ(tb::docgen::compute_field_snapshot_hash({}), "d1fba762150c532c");
    EXPECT_EQ(tb::docgen::compute_field_snapshot_hash({{"a", "b"}}), "f0aee6ac412cb313");
}

// The two date fields give the UTC day of the moment they are built, whatever
// the machine's zone: half an hour before midnight UTC in Irish summer time
// (already 1 July in Dublin) and five minutes after it in New York (still
// 30 June there).
TEST_F(WdDocuments, TheDateFieldsGiveTheUtcDayWhateverTheMachinesZone) {
    using namespace std::chrono;
    struct Case {
        const char* zone;
        tb::db::Timestamp at;
        std::string words, short_form;
    };
    const Case cases[] = {
        {"Europe/Dublin", sys_days{2026y / June / 30d} + 23h + 30min, "30 June 2026", "2026-06-30"},
        {"America/New_York", sys_days{2026y / July / 1d} + 5min, "01 July 2026", "2026-07-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedEnv zone("TZ", std::string(c.zone));
        tzset();
        tb::data_safety::FixedClock clock(c.at);
        const json f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
        EXPECT_EQ(f["date"], c.words);
        EXPECT_EQ(f["date_short"], c.short_form);
    }
    tzset();
}

// A will whose row or stored document cannot be read fails its fields, never
// a fill without the testator, gifts and executors the user entered.
TEST_F(WdDocuments, AWillThatCannotBeReadFailsItsFields) {
    struct Case {
        const char* set;
        const char* told;
    };
    for (const Case& c : {Case{"data_json = 'not json'", "A saved record could not be read"},
                          Case{"mode = X'00'", "mode"}}) {
        write_will();
        exec(std::string("UPDATE wd_matter_meta SET ") + c.set + " WHERE matter_id = 'm1'");
        for (const char* command : {"wd_get_matter_fields", "wd_list_available_fields"})
            EXPECT_NE(fail(command, {{"matterId", "m1"}}).find(c.told), std::string::npos) << c.set << " " << command;
        exec("DELETE FROM wd_matter_meta WHERE matter_id = 'm1'");
    }
}

// A draft opened and left as it is gives only the fields its defaults hold;
// an executor with no name is joined in as it stands, and a firm with no name
// still gives the signature lines around the empty name.
TEST_F(WdDocuments, AnUntouchedDraftGivesItsDefaultsAndEmptyNamesAreJoinedAsTheyStand) {
    const std::string id = new_matter("Fresh");
    save(detail(id));
    json f = ok("wd_get_matter_fields", {{"matterId", id}});
    EXPECT_EQ(f.size(), 22u) << f.dump();  // the firm's fifteen, the matter's five and two of the will
    EXPECT_EQ(f["marital_status"], "single");
    EXPECT_EQ(f["trust_clauses_body"], "No trust provisions selected.");

    json d = detail(id);
    d["executors"] = json::array();
    for (const char* name : {"A", ""})
        d["executors"].push_back({{"id", std::string("e") + name}, {"full_name", name}, {"address", ""},
                                  {"relationship", nullptr}, {"is_primary", true}, {"is_substitute", false},
                                  {"is_professional", false}});
    save(d);
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', '') WHERE id = 'default'");
    f = ok("wd_get_matter_fields", {{"matterId", id}});
    EXPECT_EQ(f["executor_names"], "A, ");
    const std::string lines = "\n\n" + std::string(25, '_') + "\n\n";
    EXPECT_EQ(f["signature"], lines);
    EXPECT_EQ(f["signature_block"], lines);
}

// Each asset and each lifetime gift is one line of its field, joined by line
// feeds: its texts as typed and its amount to the nearest cent from the value
// as stored (a value exactly halfway to the even cent), without separators,
// or TBC; an empty list sets no field.
TEST_F(WdDocuments, AssetAndGiftLinesGiveEachAmountToTheCentAsStored) {
    const std::string dash = " \xE2\x80\x94 ";
    struct Case {
        std::string text;
        json amount;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Family home", 350000, "EUR 350000.00"},  {"Shares", 0.125, "EUR 0.12"},
        {"Bonds", 0.375, "EUR 0.38"},              {"Car", 2999.999, "EUR 3000.00"},
        {"Farm", 1000000, "EUR 1000000.00"},       {"Pension", nullptr, "TBC"},
        {"", 0, "EUR 0.00"},                       {"Site (rear)\nand yard", 5, "EUR 5.00"},
        {"Coins", 2.675, "EUR 2.67"},  // held as a double just below 2.675
    };
    json d = detail("m1");
    std::string assets, gifts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string type = c.text.empty() ? "" : "other";
        d["assets"].push_back({{"id", "a" + std::to_string(i)}, {"description", c.text}, {"asset_type", type},
                               {"estimated_value", c.amount}, {"ownership", nullptr}, {"notes", nullptr}});
        d["lifetime_gifts"].push_back({{"id", "g" + std::to_string(i)}, {"recipient_name", c.text},
                                       {"amount", c.amount}, {"uses_small_gift_exemption", false}});
        const std::string sep = i ? "\n" : "";
        assets += sep + "- " + c.text + " (" + type + ")" + dash + c.shown;
        gifts += sep + "- " + c.text + dash + c.shown;
    }
    save(d);
    json f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
    EXPECT_EQ(f["assets_body"], assets);
    EXPECT_EQ(f["lifetime_gifts_body"], gifts);
    EXPECT_EQ(f["estate_value_estimate"], "EUR 1353008.17");

    // A save refuses a negative amount, but one already in a stored will
    // still prints as it stands, its sign in front.
    exec("UPDATE wd_matter_meta SET data_json = json_set(data_json, '$.assets[1].estimated_value', -10.5, "
         "'$.lifetime_gifts[1].amount', -10.5) WHERE matter_id = 'm1'");
    f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
    EXPECT_NE(f["assets_body"].get<std::string>().find("\n- Shares (other)" + dash + "EUR -10.50\n"), std::string::npos)
        << f["assets_body"];
    EXPECT_NE(f["lifetime_gifts_body"].get<std::string>().find("\n- Shares" + dash + "EUR -10.50\n"), std::string::npos)
        << f["lifetime_gifts_body"];

    d = detail("m1");
    d["assets"] = json::array();
    d["lifetime_gifts"] = json::array();
    save(d);
    f = ok("wd_get_matter_fields", {{"matterId", "m1"}});
    EXPECT_FALSE(f.contains("assets_body") || f.contains("lifetime_gifts_body") || f.contains("estate_value_estimate"));
}

TEST_F(WdDocuments, DetectionAndRenderingOfPlaceholders) {
    const std::string id = template_id("codicil");
    ok("wd_update_template_body", {{"templateId", id}, {"body", "Dear {{client}}, re [Reference] on <<Date>> for {x y}"}});
    json found = ok("wd_detect_placeholders", {{"templateId", id}});
    std::vector<std::string> tokens;
    for (const auto& p : found) tokens.push_back(p["raw_token"]);
    // Each token once, by its whole form: no notation takes a piece of another's token.
    EXPECT_EQ(tokens, (std::vector<std::string>{"{{client}}", "{x y}", "[Reference]", "<<Date>>"}));
    EXPECT_EQ(found[0]["normalised_key"], "client");
    EXPECT_EQ(found[0]["mapped_field_key"], "testator_name");
    EXPECT_EQ(found[0]["confidence"], 90);
    EXPECT_EQ(found[1]["normalised_key"], "x_y");
    EXPECT_NULL_MEMBER(found[1], "mapped_field_key");
    EXPECT_EQ(found[1]["confidence"], 40);
    EXPECT_EQ(found[2]["mapped_field_key"], "matter_reference");
    EXPECT_EQ(found[3]["mapped_field_key"], "date");

    // Spaces inside the braces are trimmed; an empty pair names no field and is not listed.
    ok("wd_update_template_body", {{"templateId", id}, {"body", "{{ Testator Name }} and {{}}"}});
    found = ok("wd_detect_placeholders", {{"templateId", id}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["raw_token"], "{{ Testator Name }}");
    EXPECT_EQ(found[0]["normalised_key"], "testator_name");

    ok("wd_update_template_body", {{"templateId", id}, {"body", "Dear {{client}}"}});
    json p = ok("wd_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}});
    // A field without a value prints as the empty text: the greeting stays as written.
    EXPECT_EQ(p["merged_text"], "Dear ");
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{client}}"}));
    EXPECT_TRUE(contains(p["html"], "Byrne &amp; Co"));
    EXPECT_EQ(ok("wd_get_preview_html", {{"matterId", "m1"}, {"templateId", id}})["html"], p["html"]);

    // With the testator named, the whole token takes the name and its short
    // form finds nothing left to replace.
    write_will();
    p = ok("wd_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}});
    EXPECT_EQ(p["merged_text"], "Dear Se\xC3\xA1n Byrne");
    EXPECT_EQ(p["unresolved_placeholders"], json::array());
}

// Where a token's value comes from: a map entry over the alias, the entry's
// fallback while its field is empty, a token only the map names (found after
// detection), and a draft sent in place of the template's body.
TEST_F(WdDocuments, TheMergeTakesTheMapOverTheAliasAndADraftOverTheBody) {
    const std::string id = template_id("codicil");
    write_will();
    exec("UPDATE matters SET client_name = 'Aoife Kelly' WHERE id = 'm1'");
    auto entry = [](const char* field, const char* fallback) {
        return json{{"field_key", field}, {"fallback", fallback}, {"format", "plain"}};
    };
    struct Case {
        const char* name;
        const char* body;
        json map;
        json draft;
        std::string merged;
        json unresolved;
    };
    const Case cases[] = {
        {"the alias", "Dear {{client}}", json::object(), nullptr, "Dear Se\xC3\xA1n Byrne", json::array()},
        {"a map entry over the alias", "Dear {{client}}", {{"{{client}}", entry("client_name", "")}}, nullptr,
         "Dear Aoife Kelly", json::array()},
        {"the fallback of an empty field", "To {{spouse}}", {{"{{spouse}}", entry("spouse_name", "your spouse")}},
         nullptr, "To your spouse", json::array()},
        {"a token only the map names", "To $NAME$ of {{firm}}", {{"$NAME$", entry("testator_name", "")}}, nullptr,
         "To Se\xC3\xA1n Byrne of Byrne & Co", json::array()},
        {"a token only the map names, left empty", "To $NAME$.", {{"$NAME$", entry("spouse_name", "")}}, nullptr,
         "To .", json::array({"$NAME$"})},
        // A map name met only inside a token already filled is gone from the
        // text, so it is neither filled nor reported; met outside one, it is.
        {"a map name only inside a filled token", "Dear {{client}}", {{"client", entry("spouse_name", "")}}, nullptr,
         "Dear Se\xC3\xA1n Byrne", json::array()},
        {"a map name also outside a filled token", "Dear {{client}}, client copy",
         {{"client", entry("spouse_name", "")}}, nullptr, "Dear Se\xC3\xA1n Byrne,  copy", json::array({"client"})},
        {"a draft in place of the body", "Dear {{client}}", json::object(), "Ref {{our_ref}}", "Ref WE-1",
         json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ok("wd_update_template_body", {{"templateId", id}, {"body", c.body}});
        ok("wd_save_placeholder_map", {{"templateId", id}, {"map", c.map}});
        const json p = ok("wd_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", c.draft}});
        EXPECT_EQ(p["merged_text"], c.merged);
        EXPECT_EQ(p["unresolved_placeholders"], c.unresolved);
    }
}

// How a name inside the brackets becomes its key: white space of any kind
// trimmed, letters folded, only the plain space made "_"; brackets not meant
// as placeholders are reported all the same.
TEST_F(WdDocuments, ThePlaceholderKeysOfTextsThatAreNotTheUsualForm) {
    const std::string id = template_id("codicil");
    struct Found {
        std::string raw;
        std::string key;
        json field;  // null: no merge field
    };
    struct Case {
        const char* what;
        std::string body;
        std::vector<Found> want;
    };
    const Case cases[] = {
        {"capitals folded in any bracket style", "<<CLIENT_NAME>> and {{client name}}",
         {{"{{client name}}", "client_name", "testator_name"}, {"<<CLIENT_NAME>>", "client_name", "testator_name"}}},
        {"a footnote mark", "See note [1].", {{"[1]", "1", nullptr}}},
        {"a fragment of JSON runs to the first closing brace", R"(Data: {"a":{"b":1}})",
         {{R"({"a":{"b":1})", R"("a":{"b":1)", nullptr}}},
        {"a tab stays a tab", "{{First\tName}}", {{"{{First\tName}}", "first\tname", nullptr}}},
        {"no-break spaces trimmed", "{{\xC2\xA0Testator Name\xC2\xA0}}",
         {{"{{\xC2\xA0Testator Name\xC2\xA0}}", "testator_name", "testator_name"}}},
        {"a token over two lines", "[Matter\nReference]", {{"[Matter\nReference]", "matter\nreference", nullptr}}},
        {"the same token twice", "{{client}} and {{client}}", {{"{{client}}", "client", "testator_name"}}},
        {"capitals past ASCII folded", "{{SEÁN Ó BRIAIN}}", {{"{{SEÁN Ó BRIAIN}}", "seán_ó_briain", nullptr}}},
        {"a third angle bracket kept in the token, stripped from the key", "<<<x>>>", {{"<<<x>>", "x", nullptr}}},
        {"no text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ok("wd_update_template_body", {{"templateId", id}, {"body", c.body}});
        const json found = ok("wd_detect_placeholders", {{"templateId", id}});
        ASSERT_EQ(found.size(), c.want.size()) << found.dump();
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(found[i]["raw_token"], c.want[i].raw);
            EXPECT_EQ(found[i]["normalised_key"], c.want[i].key);
            EXPECT_EQ(found[i]["mapped_field_key"], c.want[i].field);
            EXPECT_EQ(found[i]["confidence"], c.want[i].field.is_null() ? 40 : 90);
        }
    }
}

TEST_F(WdDocuments, SimpleWillWithFilesRowAuditUsageFilingAndTime) {
    write_will();
    const std::string id = template_id("simple_will");
    using namespace std::chrono;
    tb::data_safety::FixedClock clock(sys_days{2026y / March / 3d} + 10h);
    // The document records the version of its template it was made from.
    exec("UPDATE wd_templates SET version_number = 3 WHERE id = ?1", id);
    json g = generate(id);
    const std::string name = "Letter_Simple_will___single_testator_20260303";
    EXPECT_EQ(g["output_docx_path"], (folder() / (name + ".docx")).string());
    EXPECT_EQ(g["output_pdf_path"], (folder() / (name + ".pdf")).string());
    EXPECT_EQ(g["category"], "simple_will");
    EXPECT_EQ(g["template_version"], 3);
    EXPECT_NULL_MEMBER(g, "draft_html");
    // Made once and never changed: generated, a draft for review, no reviewer.
    EXPECT_EQ(std::tuple(g["status"], g["review_status"], g["reviewed_by_profile_id"], g["updated_at"]),
              std::tuple(json("generated"), json("draft"), json(nullptr), g["created_at"]));
    EXPECT_EQ(g["field_snapshot_hash"].get<std::string>().empty(), false);
    EXPECT_EQ(text("SELECT field_snapshot_hash FROM wd_generated_documents WHERE id = '" + g["id"].get<std::string>() + "'"),
              g["field_snapshot_hash"]);

    const std::string words = docx_text(read_bytes(folder() / (name + ".docx")));
    EXPECT_TRUE(contains(words, "LAST WILL AND TESTAMENT OF Se\xC3\xA1n Byrne")) << words;
    EXPECT_TRUE(contains(words, "I APPOINT Mary Byrne to be the Executor(s)")) << words;
    EXPECT_TRUE(contains(words, "to A (50%), B (25%), C (25%).")) << words;
    const std::string check = "qpdf --check '" + (folder() / (name + ".pdf")).string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);

    EXPECT_EQ(text("SELECT usage_count FROM wd_templates WHERE id = '" + id + "'"), "1");
    EXPECT_EQ(text("SELECT action || '|' || generated_document_id || '|' || template_id || '|' || "
                   "IFNULL(details_json, 'none') FROM wd_audit_log"),
              "generate|" + g["id"].get<std::string>() + "|" + id + "|none");
    EXPECT_EQ(ok("wd_list_audit_log", {{"matterId", "m1"}})[0]["action"], "generate");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'will-drafter'"), 1);
    EXPECT_EQ(detail("m1")["meta"]["last_generated_at"].is_null(), false);
    EXPECT_EQ(detail("m1")["recent_documents"].size(), 1u);

    // The same title again that day takes the next free name; the first keeps its files.
    const std::string first = read_bytes(folder() / (name + ".docx"));
    json again = generate(id, "Varied for {{testator_name}}");
    EXPECT_EQ(again["output_docx_path"], (folder() / (name + " (2).docx")).string());
    EXPECT_EQ(again["merged_text"], "Varied for Se\xC3\xA1n Byrne");
    EXPECT_EQ(again["draft_html"], "Varied for {{testator_name}}");
    EXPECT_EQ(read_bytes(folder() / (name + ".docx")), first);

    EXPECT_EQ(fail("wd_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", "nope"}}}}),
              "Not found: Template not found");
}

// The document is the work asked for: when its filing among the matter's
// documents, or its time entry, is refused, the document is still answered
// and stored, and the other of the two still happens.
TEST_F(WdDocuments, AFailedFilingOrTimeEntryStillAnswersTheDocument) {
    write_will();
    const std::string id = template_id("simple_will");
    struct Case {
        const char* table;
        std::int64_t filed, timed;  // what each generation adds
    };
    const Case cases[] = {{"matter_files", 0, 1}, {"trb_time_entries", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::int64_t filed = count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'");
        const std::int64_t timed = count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'will-drafter'");
        exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + c.table +
             " BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
        const json g = generate(id);
        exec("DROP TRIGGER refuse");
        ASSERT_TRUE(g.contains("id")) << g.dump();
        EXPECT_EQ(ok("wd_get_generated_document", {{"letterId", g["id"]}})["output_pdf_path"], g["output_pdf_path"]);
        EXPECT_TRUE(fs::exists(g["output_docx_path"].get<std::string>()));
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), filed + c.filed);
        EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'will-drafter'"), timed + c.timed);
    }
}

// What the tool publishes by key: a firm's Word file in place of a template
// (kept in the tool's folder) and one document from it, generated as the
// generate command makes it (filed and timed); a key the library lacks is
// no template.
TEST_F(WdDocuments, TemplatesByKeyForTheFirmsPaperwork) {
    write_will();
    const tb::published::TemplateTool tool = tb::published::template_tool("will-drafter");
    ASSERT_TRUE(tool.replace_with_firm_file && tool.generate_from_key);
    const std::string docx = docx_of({"Codicil for {{testator_name}}"});
    const std::string codicil = template_id("codicil");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto& c = db.value().conn();

        auto none = tool.replace_with_firm_file(c, state_->data_dir(), "no_such_key", docx);
        ASSERT_TRUE(none.ok());
        EXPECT_FALSE(none.value());
        auto mirror = tool.replace_with_firm_file(c, state_->data_dir(), "codicil", docx);
        ASSERT_TRUE(mirror.ok() && mirror.value()) << (mirror.ok() ? "none" : mirror.error().message());
        EXPECT_EQ(mirror.value()->id, codicil);
        EXPECT_EQ(mirror.value()->source_type, "uploaded_docx");
        EXPECT_EQ(fs::path(mirror.value()->file_path).parent_path(), state_->data_dir() / "templates" / "will-drafter");

        auto nothing = tool.generate_from_key(c, *state_, "m1", "no_such_key", "profile-master");
        ASSERT_TRUE(nothing.ok());
        EXPECT_FALSE(nothing.value());
        auto files = tool.generate_from_key(c, *state_, "m1", "codicil", "profile-master");
        ASSERT_TRUE(files.ok() && files.value()) << (files.ok() ? "none" : files.error().message());
        EXPECT_TRUE(contains(docx_text(read_bytes(files.value()->docx_path)), "Codicil for Se\xC3\xA1n Byrne"));
        EXPECT_TRUE(fs::exists(files.value()->pdf_path));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1' AND deleted_at IS NULL"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'will-drafter'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log WHERE action = 'generate'"), 1);
}

// The wizard gives each residuary beneficiary an empty share until one is
// typed: a share left empty, or of spaces, names the beneficiary alone, never
// "Mary Byrne ()", in the fields list and in the will itself.
TEST_F(WdDocuments, AResiduaryShareLeftBlankNamesTheBeneficiaryAlone) {
    write_will();
    const struct {
        std::vector<std::string> names, shares;
        std::string want;
    } cases[] = {
        {{"Mary Byrne", "Se\xC3\xA1n Byrne"}, {"", "50%"}, "Mary Byrne, Se\xC3\xA1n Byrne (50%)"},
        {{"Mary Byrne", "Se\xC3\xA1n Byrne", "Cian"}, {"", "", ""}, "Mary Byrne, Se\xC3\xA1n Byrne, Cian"},
        {{"Mary Byrne", "Cian"}, {"  ", "\t"}, "Mary Byrne, Cian"},
        {{"Mary Byrne", "Cian"}, {"one half", ""}, "Mary Byrne (one half), Cian"},
        {{"Mary Byrne", "Cian"}, {"50%", "50%"}, "Mary Byrne (50%), Cian (50%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        json d = detail("m1");
        d["residuary"]["primary_beneficiaries"] = c.names;
        d["residuary"]["shares"] = c.shares;
        save(d);
        std::string value = "(no row)";
        for (const json& row : ok("wd_list_available_fields", {{"matterId", "m1"}}))
            if (row["key"] == "residuary_clause") value = row["value"];
        EXPECT_EQ(value, c.want);
        EXPECT_EQ(ok("wd_get_matter_fields", {{"matterId", "m1"}})["residuary_clause"], c.want);
    }

    json d = detail("m1");
    d["residuary"]["primary_beneficiaries"] = json::array({"Mary Byrne", "Se\xC3\xA1n Byrne"});
    // Some shares given and some blank is refused before anything is
    // written; every one left blank is equal shares, and the will names them.
    d["residuary"]["shares"] = json::array({"", " "});
    save(d);
    const std::string words = docx_text(read_bytes(generate(template_id("simple_will"))["output_docx_path"].get<std::string>()));
    EXPECT_TRUE(contains(words, "(including any lapsed or failed gift) to Mary Byrne, Se\xC3\xA1n Byrne.")) << words;
    EXPECT_FALSE(contains(words, "()")) << words;
}

TEST_F(WdDocuments, FirmWordFileIsFilledAcrossSplitRuns) {
    write_will();
    const std::string word = tb::docgen::testing::make_docx(
        "<w:p><w:r><w:t>Testator {{testa</w:t></w:r><w:r w:rsidR=\"00B2\"><w:t>tor_name}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Residue: {{resid</w:t></w:r><w:r><w:rPr></w:rPr><w:t>ue}}</w:t></w:r></w:p>");
    json up = ok("wd_upload_docx_template", {{"fileName", "firm.docx"},
                                             {"contentBase64", tb::files::base64_encode(word)},
                                             {"title", "Firm will"},
                                             {"category", "simple_will"}});
    const std::string id = up["template"]["id"];
    ok("wd_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"{{residue}}", {{"field_key", "residuary_clause"}, {"fallback", ""}, {"format", "plain"}}}}}});
    json g = generate(id);
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_TRUE(contains(words, "Testator Se\xC3\xA1n Byrne")) << words;
    EXPECT_TRUE(contains(words, "Residue: A (50%), B (25%), C (25%)")) << words;
    EXPECT_TRUE(contains(g["merged_text"].get<std::string>(), "Testator Se\xC3\xA1n Byrne"));
}

// A firm's Word file fills as the text does: a field the will has no value
// for is emptied, a token split over runs of different formatting is filled
// whole, and each delimiter form closes without a stray bracket; a token
// that names no field is listed once, by its whole form.
TEST_F(WdDocuments, AFirmWordFileFillsAsTheTextDoesWhateverItsDelimiters) {
    write_will();
    const std::string word = tb::docgen::testing::make_docx(
        "<w:p><w:r><w:t>LAST WILL OF [[testator_name]]</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Executors: {{exec</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>utor_names</w:t></w:r>"
        "<w:r><w:t>}}.</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Advice: {{advice_summary}}|&lt;&lt;testator_address&gt;&gt;|\xC2\xAB" "date\xC2\xBB</w:t></w:r></w:p>");
    json up = ok("wd_upload_docx_template", {{"fileName", "firm.docx"},
                                             {"contentBase64", tb::files::base64_encode(word)},
                                             {"title", "Firm will letter"},
                                             {"category", "simple_will"}});
    const std::string id = up["template"]["id"];
    std::vector<std::string> detected;
    for (const auto& d : up["detected"]) detected.push_back(d["raw_token"]);
    // Form by form over the document, each form in reading order.
    EXPECT_EQ(detected, (std::vector<std::string>{"{{executor_names}}", "{{advice_summary}}", "[[testator_name]]",
                                                  "<<testator_address>>", "\xC2\xAB" "date\xC2\xBB"}));
    json p = ok("wd_preview_document", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}});
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{advice_summary}}"}));

    json g = generate(id);
    const std::string docx = read_bytes(g["output_docx_path"].get<std::string>());
    const std::string words = docx_text(docx);
    const std::string date = ok("wd_get_matter_fields", {{"matterId", "m1"}}).value("date", std::string());
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(words, "LAST WILL OF Se\xC3\xA1n Byrne\nExecutors: Mary Byrne.\nAdvice: |1 Main St, Cork|" + date) << words;
    EXPECT_EQ(g["merged_text"], words);
    EXPECT_TRUE(contains(tb::docgen::testing::pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())).value_or(""),
                         "Executors: Mary Byrne."));

    // Two tokens that name no field: two unresolved, each once.
    const std::string two = tb::docgen::testing::make_docx(
        "<w:p><w:r><w:t>Dear {{no_such_key}} and {{another_missing}}, {{no_such_key}}</w:t></w:r></w:p>");
    json up2 = ok("wd_upload_docx_template", {{"fileName", "two.docx"},
                                              {"contentBase64", tb::files::base64_encode(two)},
                                              {"title", "Two unknown"},
                                              {"category", "simple_will"}});
    json p2 = ok("wd_preview_document",
                 {{"matterId", "m1"}, {"templateId", up2["template"]["id"]}, {"draftHtml", nullptr}});
    EXPECT_EQ(p2["unresolved_placeholders"], json::array({"{{no_such_key}}", "{{another_missing}}"}));
}

// A token of the saved map takes its field's value, or its fallback while
// the field is empty; every field also fills "{{key}}" and "{key}", and the
// double-brace form is filled whole, never leaving a brace of it behind.
// A firm file that is gone previews as no text and generates nothing.
TEST_F(WdDocuments, AMappedTokenFallsBackWhileItsFieldIsEmptyAndBothBraceFormsFillWhole) {
    const std::string word = tb::docgen::testing::make_docx(
        "<w:p><w:r><w:t>To [Testator]; {{testator_name}}; {testator_name}.</w:t></w:r></w:p>");
    json up = ok("wd_upload_docx_template", {{"fileName", "firm.docx"},
                                             {"contentBase64", tb::files::base64_encode(word)},
                                             {"title", "Firm note"},
                                             {"category", "letter_of_advice"}});
    const std::string id = up["template"]["id"];
    ok("wd_save_placeholder_map",
       {{"templateId", id},
        {"map", {{"[Testator]", {{"field_key", "testator_name"}, {"fallback", "the testator"}, {"format", "plain"}}}}}});
    struct Case {
        const char* name;
        std::string want;
    } cases[] = {
        {"", "To the testator; ; ."},
        {"Se\xC3\xA1n Byrne", "To Se\xC3\xA1n Byrne; Se\xC3\xA1n Byrne; Se\xC3\xA1n Byrne."},
    };
    for (const auto& c : cases) {
        json d = detail("m1");
        d["testator"]["full_name"] = c.name;
        save(d);
        for (int run = 0; run < 2; ++run) {
            json g = generate(id);
            EXPECT_EQ(docx_text(read_bytes(g["output_docx_path"].get<std::string>())), c.want) << c.name << run;
        }
    }

    const json preview = {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}};
    EXPECT_EQ(ok("wd_preview_document", preview)["merged_text"], cases[1].want);
    std::filesystem::remove(up["template"]["file_path"].get<std::string>());
    EXPECT_EQ(ok("wd_preview_document", preview)["merged_text"], "");
    // Generation has no file to fill: a file error, and no document.
    const std::int64_t rows = count("SELECT COUNT(*) FROM wd_generated_documents");
    const std::string refused = fail("wd_generate_document", {{"input", {{"matter_id", "m1"}, {"template_id", id}}}});
    EXPECT_EQ(refused.rfind("IO error: ", 0), 0u) << refused;
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents"), rows);
}

TEST_F(WdDocuments, CustomBlankAndBatches) {
    write_will();
    // Neither a custom blank nor a batch is filed among the matter's
    // documents or logs time: only a single document asked for does.
    auto filed_and_timed = [&] {
        return std::pair(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"),
                         count("SELECT COUNT(*) FROM trb_time_entries"));
    };
    const auto before = filed_and_timed();
    // A blank is version 1 whatever its library slot's own version.
    exec("UPDATE wd_templates SET version_number = 4 WHERE template_key = 'custom_blank'");
    json blank = ok("wd_generate_custom_blank",
                    {{"input", {{"matter_id", "m1"}, {"title", "   "}, {"draft_html", "<p>For {{testator_name}}</p>"},
                                {"actor_profile_id", nullptr}}}});
    EXPECT_EQ(blank["title"], "Custom document");
    EXPECT_EQ(blank["category"], "custom_blank");
    EXPECT_EQ(blank["template_version"], 1);
    EXPECT_EQ(blank["template_id"], template_id("custom_blank"));
    EXPECT_EQ(blank["draft_html"], "<p>For {{testator_name}}</p>");
    EXPECT_EQ(blank["merged_text"], "For Se\xC3\xA1n Byrne");
    EXPECT_EQ(blank["output_docx_path"], (folder() / (stem("Custom_document") + ".docx")).string());
    EXPECT_EQ(text("SELECT usage_count FROM wd_templates WHERE template_key = 'custom_blank'"), "0");
    EXPECT_EQ(text("SELECT details_json FROM wd_audit_log WHERE action = 'generate_custom_blank'"),
              "{\"title\":\"Custom document\"}");
    EXPECT_EQ(ok("wd_preview_custom_blank", {{"matterId", "m1"}, {"draftHtml", "<p>{{testator_name}}</p>"}})["merged_text"],
              "Se\xC3\xA1n Byrne");

    json batch = ok("wd_batch_generate", {{"input", {{"matter_id", "m1"},
                                                     {"template_ids", {template_id("codicil"), template_id("asset_summary")}},
                                                     {"actor_profile_id", nullptr}}}});
    EXPECT_EQ(batch["items"].size(), 2u);
    EXPECT_NULL_MEMBER(batch, "zip_path");
    const std::string job = "FROM wd_batch_jobs WHERE id = '" + batch["job_id"].get<std::string>() + "'";
    EXPECT_EQ(text("SELECT status " + job), "completed");
    // The job keeps what it was asked for and what it made; each document
    // made is audited as one made from its template.
    EXPECT_EQ(json::parse(text("SELECT template_ids_json " + job)),
              json::array({template_id("codicil"), template_id("asset_summary")}));
    EXPECT_EQ(json::parse(text("SELECT results_json " + job)), batch["items"]);
    EXPECT_EQ(filed_and_timed(), before);
    for (const auto& item : batch["items"])
        EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log WHERE action = 'generate' AND matter_id = 'm1' AND "
                        "generated_document_id = '" + item["id"].get<std::string>() + "' AND template_id = '" +
                        item["template_id"].get<std::string>() + "'"),
                  1);

    // A batch that stops is marked failed and makes nothing: a missing
    // template is found before the first document, and a failure part-way
    // undoes the documents already made, their files with them.
    EXPECT_EQ(fail("wd_batch_generate",
                   {{"input", {{"matter_id", "m1"}, {"template_ids", {template_id("codicil"), "nope"}}}}}),
              "Not found: Template not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_batch_jobs WHERE status = 'failed'"), 1);
    EXPECT_EQ(ok("wd_list_generated", {{"matterId", "m1"}}).size(), 3u);
    const std::int64_t generated = count("SELECT COUNT(*) FROM wd_generated_documents");
    auto files_in_folder = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename().string());
        return names;
    };
    const auto files_before = files_in_folder();
    exec("CREATE TRIGGER second_fails BEFORE INSERT ON wd_generated_documents WHEN (SELECT COUNT(*) FROM "
         "wd_generated_documents) > " + std::to_string(generated) + " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    EXPECT_NE(fail("wd_batch_generate",
                   {{"input", {{"matter_id", "m1"}, {"template_ids", {template_id("codicil"), template_id("asset_summary")}}}}})
                  .find("refused by test"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents"), generated);
    EXPECT_EQ(files_in_folder(), files_before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_batch_jobs WHERE status = 'failed'"), 2);
}

// A custom blank whose rows are refused, as its row goes in or as the draft
// is stamped after it, leaves none of its files behind.
TEST_F(WdDocuments, ACustomBlankWhoseRowsAreRefusedLeavesNoFile) {
    write_will();
    const json input = {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>For {{testator_name}}</p>"},
                                   {"actor_profile_id", nullptr}}}};
    ok("wd_generate_custom_blank", input);
    tbtest::expect_each_refused_step_leaves_the_folder(
        {"BEFORE INSERT ON wd_generated_documents", "BEFORE UPDATE ON wd_matter_meta"}, folder(),
        [&](const std::string& sql) { exec(sql); }, [&] { return fail("wd_generate_custom_blank", input); },
        [&] { EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents WHERE category = 'custom_blank'"), 1); });

    // With its library slot in the bin a custom blank has no template to be
    // made under: the database's own words, and nothing written.
    exec("UPDATE wd_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'custom_blank'");
    const json other = {{"input", {{"matter_id", "m1"}, {"title", "Other"}, {"draft_html", "<p>x</p>"},
                                   {"actor_profile_id", nullptr}}}};
    EXPECT_EQ(fail("wd_generate_custom_blank", other), "Database error: Query returned no rows");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents WHERE category = 'custom_blank'"), 1);
    EXPECT_FALSE(fs::exists(folder() / (stem("Other") + ".docx")));
}

// Each way of making a document dates the matter's will draft with the
// document's own time; a matter whose draft was never opened is given no
// draft row by it, so its first opening still starts from the defaults.
TEST_F(WdDocuments, AGeneratedDocumentDatesAnOpenedDraftAndMakesNoRowForAnother) {
    write_will();
    exec("INSERT INTO matters (id, title, reference, primary_tool_id, matter_type, stage, case_profile_json, "
         "profile_id, created_at, updated_at) VALUES ('m2', 'Never opened', 'WE-2', 'will-drafter', "
         "'will_estate_planning', 'instruction', '{}', 'profile-master', '2026-01-01T00:00:00Z', "
         "'2026-01-01T00:00:00Z')");
    struct Case {
        const char* command;
        std::function<json(const std::string&)> input;
        std::function<std::string(const json&)> made;  // the new document's id
    };
    const auto single = [](const json& g) { return g["id"].get<std::string>(); };
    const Case cases[] = {
        {"wd_generate_document",
         [&](const std::string& m) {
             return json{{"input", {{"matter_id", m}, {"template_id", template_id("asset_summary")}}}};
         },
         single},
        {"wd_generate_custom_blank",
         [](const std::string& m) {
             return json{{"input", {{"matter_id", m}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}};
         },
         single},
        {"wd_batch_generate",
         [&](const std::string& m) {
             return json{{"input", {{"matter_id", m}, {"template_ids", {template_id("letter_of_advice")}}}}};
         },
         [](const json& b) { return b["items"][0]["id"].get<std::string>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string made = c.made(ok(c.command, c.input("m1")));
        const std::string at = text("SELECT created_at FROM wd_generated_documents WHERE id = '" + made + "'");
        EXPECT_EQ(text("SELECT last_generated_at || '|' || updated_at FROM wd_matter_meta WHERE matter_id = 'm1'"),
                  at + "|" + at);

        ok(c.command, c.input("m2"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta WHERE matter_id = 'm2'"), 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents WHERE matter_id = 'm2'"), 3);
    EXPECT_NULL_MEMBER(detail("m2")["meta"], "last_generated_at");
}

// Both drafting tools make their documents by one machinery: asked for a
// matter that is not there, each says so, as every tool's generation does,
// rather than listing the will's fields that such a matter lacks; for one
// document a template that is not there is named first. Nothing is written.
TEST_F(WdDocuments, AMatterThatIsNotThereIsNamedBeforeAnyFileOrCheck) {
    struct Case {
        const char* tool;
        const char* command;
        const char* template_key;  // "" for a custom blank
        bool batch;
    };
    const Case cases[] = {
        {"wd", "wd_generate_document", "simple_will", false},
        {"wd", "wd_generate_document", "codicil", false},
        {"wd", "wd_batch_generate", "mirror_will_a", true},
        {"wd", "wd_generate_custom_blank", "", false},
        {"fls", "fls_generate_document", "simple_will", false},
        {"fls", "fls_generate_document", "codicil", false},
        {"fls", "fls_batch_generate", "mirror_will_b", true},
        {"fls", "fls_generate_custom_blank", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.template_key);
        const std::string key = c.template_key;
        const std::string id =
            key.empty() ? "" : text(std::string("SELECT id FROM ") + c.tool + "_templates WHERE template_key = '" +
                                    key + "' AND deleted_at IS NULL");
        ASSERT_TRUE(key.empty() || !id.empty());
        auto input = [&](const std::string& template_id) {
            json in = {{"matter_id", "gone"}, {"actor_profile_id", nullptr}};
            if (key.empty()) {
                in["title"] = "Note";
                in["draft_html"] = "<p>For {{testator_name}}</p>";
            } else if (c.batch) {
                in["template_ids"] = json::array({template_id});
            } else {
                in["template_id"] = template_id;
                in["draft_html"] = nullptr;
            }
            return json{{"input", in}};
        };
        EXPECT_EQ(fail(c.command, input(id)), "Not found: Matter not found: gone");
        if (!key.empty() && !c.batch) {
            EXPECT_EQ(fail(c.command, input("nope")).rfind("Not found: Template", 0), 0u);
        }
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + c.tool + "_generated_documents"), 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_FALSE(fs::exists(exports_));
}

// Where a document goes and what it is called: the matter's folder keeps the
// first 40 characters of its title, letters of any script kept and anything
// else an underscore; the files take the document's whole title so cleaned
// and the day, and an untitled template still names its files.
TEST_F(WdDocuments, FolderAndFileNamesFromTheMatterAndTheDocumentTitles) {
    using namespace std::chrono;
    tb::data_safety::FixedClock clock(sys_days{2026y / March / 3d} + 10h);
    exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
         "case_profile_json, profile_id, created_at, updated_at) VALUES ('m2', ?1, 'SB-1', 'Se\xC3\xA1n', "
         "'will-drafter', 'will_estate_planning', 'instruction', '{}', 'profile-master', "
         "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
         std::string("Se\xC3\xA1n \xC3\x93 Briain will and estate planning for 2026 ab"));
    const fs::path long_title = exports_ / "will-drafter_Se\xC3\xA1n_\xC3\x93_Briain_will_and_estate_planning_f_m2";
    struct Case {
        const char* matter;
        std::string title;
        fs::path folder;
        std::string stem;
    };
    const std::vector<Case> cases = {
        {"m2", "Note", long_title, "Letter_Note_20260303"},
        {"m1", "Will \xE2\x80\x94 draft / v2", folder(), "Letter_Will___draft___v2_20260303"},
        // Letters and digits of any script stay as they are.
        {"m1", "Uacht Sh\xC3\xA9\xC3\xA1in \xC3\x93 Briain \xD9\xA3", folder(),
         "Letter_Uacht_Sh\xC3\xA9\xC3\xA1in_\xC3\x93_Briain_\xD9\xA3_20260303"},
        {"m1", " Codicil\t", folder(), "Letter_Codicil_20260303"},
        // No-break and other Unicode spaces are trimmed as plain ones are.
        {"m1", "\xC2\xA0Probate note\xE2\x80\x83", folder(), "Letter_Probate_note_20260303"},
        {"m1", "\xC2\xA0\xE3\x80\x80 ", folder(), "Letter_Custom_document_20260303"},
    };
    for (const auto& c : cases) {
        json g = ok("wd_generate_custom_blank", {{"input", {{"matter_id", c.matter}, {"title", c.title},
                                                            {"draft_html", "<p>x</p>"}, {"actor_profile_id", nullptr}}}});
        EXPECT_EQ(g["output_docx_path"], (c.folder / (c.stem + ".docx")).string()) << c.title;
        EXPECT_EQ(g["output_pdf_path"], (c.folder / (c.stem + ".pdf")).string()) << c.title;
        EXPECT_TRUE(fs::exists(c.folder / (c.stem + ".pdf"))) << c.title;
    }

    write_will();
    const std::string codicil = template_id("codicil");
    exec("UPDATE wd_templates SET title = '' WHERE id = ?1", codicil);
    json untitled = generate(codicil);
    EXPECT_EQ(untitled["title"], "");
    EXPECT_EQ(untitled["output_docx_path"], (folder() / "Letter__20260303.docx").string());
    EXPECT_TRUE(fs::exists(folder() / "Letter__20260303.pdf"));
}

// A batch of no templates is a finished job with nothing in it; the audit
// log is the matter's newest 200 entries, newest first.
TEST_F(WdDocuments, AnEmptyBatchCompletesAndTheAuditLogIsTheNewest200) {
    json batch = ok("wd_batch_generate",
                    {{"input", {{"matter_id", "m1"}, {"template_ids", json::array()}, {"actor_profile_id", nullptr}}}});
    EXPECT_EQ(batch["items"], json::array());
    EXPECT_NULL_MEMBER(batch, "zip_path");
    EXPECT_EQ(text("SELECT status || '|' || results_json || '|' || template_ids_json || '|' || "
                   "(completed_at IS NOT NULL) FROM wd_batch_jobs WHERE id = '" +
                   batch["job_id"].get<std::string>() + "'"),
              "completed|[]|[]|1");

    for (int i = 0; i < 205; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-01-01T%02d:%02d:00Z", i / 60, i % 60);
        exec("INSERT INTO wd_audit_log (id, matter_id, action, created_at) VALUES (?1, 'm1', 'generate', ?2)",
             "a" + std::to_string(i), std::string(at));
    }
    exec("INSERT INTO wd_audit_log (id, matter_id, action, created_at) VALUES ('other', NULL, 'generate', "
         "'2027-01-01T00:00:00Z')");
    const json log = ok("wd_list_audit_log", {{"matterId", "m1"}});
    ASSERT_EQ(log.size(), 200u);
    EXPECT_EQ(log.front()["id"], "a204");
    EXPECT_EQ(log.back()["id"], "a5");

    // A stored time that does not read is the time of the reading; the
    // details come back as the text stored, never parsed and written again.
    exec("INSERT INTO wd_audit_log (id, matter_id, action, details_json, created_at) VALUES ('spoilt', 'm1', "
         "'save_draft_version', '{\"label\": \"First\"}', 'yesterday')");
    const auto before = std::chrono::system_clock::now();
    json spoilt;
    for (const auto& e : ok("wd_list_audit_log", {{"matterId", "m1"}}))
        if (e["id"] == "spoilt") spoilt = e;
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(spoilt.is_object());
    const auto read_at = tb::db::parse_rfc3339(spoilt["created_at"].get<std::string>());
    ASSERT_TRUE(read_at.has_value()) << spoilt["created_at"];
    EXPECT_TRUE(before <= *read_at && *read_at <= after) << spoilt["created_at"];
    EXPECT_EQ(spoilt["details_json"], "{\"label\": \"First\"}");
}

TEST_F(WdDocuments, ExportsAndTheBundle) {
    EXPECT_EQ(fail("wd_export_bundle", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    // With nothing generated the bundle holds its manifest alone.
    const json alone = ok("wd_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(alone["files"], json::array({"manifest.json"}));
    const std::string alone_zip = read_bytes(alone["path"].get<std::string>());
    EXPECT_EQ(zip_names(alone_zip), std::vector<std::string>{"manifest.json"});
    EXPECT_EQ(json::parse(zip_entries(alone_zip)["manifest.json"])["files"], json::array());

    write_will();
    json g = generate(template_id("simple_will"));
    const std::string id = g["id"];
    EXPECT_EQ(fail("wd_export_document_file", {{"letterId", id}, {"format", "PDF"}, {"outputPath", nullptr}}),
              "Validation error: Unknown export format: PDF. Use docx or pdf.");
    EXPECT_EQ(ok("wd_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}})["path"],
              g["output_pdf_path"]);
    // An empty choice is no choice: the stored file is answered, nothing is
    // copied. A chosen path in folders not yet made gets them, then the copy.
    const std::string stored_pdf = g["output_pdf_path"];
    EXPECT_EQ(ok("wd_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", ""}}),
              json({{"path", stored_pdf}, {"files", {fs::path(stored_pdf).filename().string()}}}));
    const fs::path chosen = outside_.path() / "chosen" / "deeper" / "Will.pdf";
    EXPECT_EQ(ok("wd_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", chosen.string()}}),
              json({{"path", chosen.string()}, {"files", {"Will.pdf"}}}));
    EXPECT_TRUE(read_bytes(chosen) == read_bytes(stored_pdf)) << "the copy is not the stored file";
    exec("UPDATE wd_generated_documents SET output_pdf_path = NULL WHERE id = ?1", id);
    EXPECT_EQ(fail("wd_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Validation error: No pdf file saved for this letter. Generate it first.");
    json second = generate(template_id("codicil"));
    fs::remove(second["output_docx_path"].get<std::string>());
    EXPECT_EQ(fail("wd_export_document_file",
                   {{"letterId", second["id"]}, {"format", "docx"}, {"outputPath", nullptr}}),
              "Validation error: Export file is missing on disk. Regenerate the letter.");
    // A file gone from disk is left out of the package and of its manifest.
    const std::string codicil_pdf = fs::path(second["output_pdf_path"].get<std::string>()).filename().string();
    const std::vector<std::string> on_disk = {codicil_pdf,
                                              fs::path(g["output_docx_path"].get<std::string>()).filename().string()};
    const json without = ok("wd_export_bundle", {{"matterId", "m1"}});
    const std::string without_zip = read_bytes(without["path"].get<std::string>());
    EXPECT_EQ(zip_names(without_zip), (std::vector<std::string>{on_disk[0], on_disk[1], "manifest.json"}));
    EXPECT_EQ(json::parse(zip_entries(without_zip)["manifest.json"])["files"], json(on_disk));

    // Two documents whose files share a name in different folders.
    fs::create_directories(exports_ / "elsewhere");
    fs::copy_file(g["output_docx_path"].get<std::string>(), exports_ / "elsewhere" / "same.docx");
    fs::copy_file(g["output_docx_path"].get<std::string>(), folder() / "same.docx");
    exec("UPDATE wd_generated_documents SET output_docx_path = ?1, created_at = '2026-01-01T00:00:00Z' WHERE id = ?2",
         (exports_ / "elsewhere" / "same.docx").string(), id);
    exec("UPDATE wd_generated_documents SET output_docx_path = ?1 WHERE id = ?2", (folder() / "same.docx").string(),
         second["id"].get<std::string>());
    json bundle = ok("wd_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(bundle["path"], (folder() / "WillDrafter_Export.zip").string());
    const std::string zip = read_bytes(bundle["path"].get<std::string>());
    auto entries = tb::docgen::read_zip(zip);
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> names;
    for (const auto& e : entries.value()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"same.docx", codicil_pdf, "2_same.docx", "manifest.json"}));
    EXPECT_EQ(entries.value().back().data,
              "{\"catalog_version\":\"2026.2\",\"files\":[\"same.docx\",\"" + codicil_pdf +
                  "\",\"2_same.docx\"],\"matter_id\":\"m1\",\"tool\":\"will-drafter\"}");

    // A document numbers by its place in the list, a newer one with no file
    // left counting too: the older same.docx is now the third.
    json empty = generate(template_id("asset_summary"));
    exec("UPDATE wd_generated_documents SET output_docx_path = NULL, output_pdf_path = NULL, "
         "created_at = '2099-01-01T00:00:00Z' WHERE id = ?1",
         empty["id"].get<std::string>());
    EXPECT_EQ(ok("wd_export_bundle", {{"matterId", "m1"}})["files"],
              json::array({"same.docx", codicil_pdf, "3_same.docx", "manifest.json"}));
}

// The bundle of a matter goes to the folder of its title as it now stands:
// the same title replaces the package, a new one starts a new folder and
// leaves the old. A document in the bin is exported no more.
TEST_F(WdDocuments, TheBundleFollowsTheTitleAndThePreviewEscapesMarkup) {
    write_will();
    json g = generate(template_id("simple_will"));
    const std::string id = g["id"];
    const std::string stored_pdf = g["output_pdf_path"];
    // A document with its PDF alone gives one entry, named by that file.
    exec("UPDATE wd_generated_documents SET output_docx_path = NULL, created_at = '2026-01-01T00:00:00Z' WHERE id = ?1",
         id);
    json first = ok("wd_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(first["files"], json::array({fs::path(stored_pdf).filename().string(), "manifest.json"}));
    const fs::path package = folder() / "WillDrafter_Export.zip";
    EXPECT_EQ(first["path"], package.string());
    json codicil = generate(template_id("codicil"));
    EXPECT_EQ(ok("wd_export_bundle", {{"matterId", "m1"}})["path"], package.string());
    auto name_of = [](const json& path) { return fs::path(path.get<std::string>()).filename().string(); };
    EXPECT_EQ(zip_names(read_bytes(package)),
              (std::vector<std::string>{name_of(codicil["output_docx_path"]), name_of(codicil["output_pdf_path"]),
                                        name_of(g["output_pdf_path"]), "manifest.json"}));

    exec("UPDATE matters SET title = 'Estate of A & B' WHERE id = 'm1'");
    json renamed = ok("wd_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(renamed["path"], (exports_ / "will-drafter_Estate_of_A___B_m1" / "WillDrafter_Export.zip").string());
    EXPECT_TRUE(fs::exists(package));
    exec("UPDATE wd_generated_documents SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = ?1", id);
    EXPECT_EQ(fail("wd_export_document_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Not found: Generated document not found");

    // The page escapes what would be markup in the firm's name, the filled
    // text and the disclaimer; quotation marks are text and stay as written.
    const std::string codicil_id = template_id("codicil");
    ok("wd_update_template_body", {{"templateId", codicil_id}, {"body", "Gift \"A\" & <B> to {{testator_name}}"}});
    exec("UPDATE wd_settings SET disclaimer_text = 'Read \"this\" & <that>'");
    const std::string html = ok("wd_get_preview_html", {{"matterId", "m1"}, {"templateId", codicil_id}})["html"];
    EXPECT_TRUE(contains(html, "<div class=\"header\">Byrne &amp; Co</div>")) << html;
    EXPECT_TRUE(contains(html, "Gift \"A\" &amp; &lt;B&gt; to Se\xC3\xA1n Byrne")) << html;
    EXPECT_TRUE(contains(html, "<div class=\"footer\">Read \"this\" &amp; &lt;that&gt;</div>")) << html;
}

TEST_F(WdDocuments, ArchiveTakesTheViewerFromTheSession) {
    const std::string theirs = new_matter("Their will");
    exec("INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES "
         "('profile-other', 'other', 'Other', 0, '', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    exec("UPDATE matters SET profile_id = 'profile-other' WHERE id = ?1", theirs);
    for (const auto& m : {std::string("m1"), theirs})
        exec("INSERT INTO wd_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, 'simple_will', 'Testator''s will', 'Signature', "
             "'2026-01-02T10:00:00Z', '2026-01-02T10:00:00Z')",
             "doc-" + m, m, template_id("simple_will"));
    auto search = [&](const json& viewer, bool master) {
        return ok("wd_search_archive",
                  {{"filter", {{"search", "testator's"}}}, {"viewerProfileId", viewer}, {"viewerIsMaster", master}});
    };
    // Nobody signed in: no other profile's documents, whatever the page claims.
    EXPECT_TRUE(search(nullptr, true).empty());
    EXPECT_TRUE(search("profile-other", true).empty());
    tb::session::sign_in_profile(*state_, "profile-master");
    json mine = search("profile-other", true);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["document"]["matter_id"], "m1");
    EXPECT_EQ(mine[0]["document"]["signature_placeholder"], true);
    EXPECT_EQ(mine[0]["matter_title"], "Will & estate / 2026");
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(search(nullptr, false).size(), 2u);
    EXPECT_NE(fail("wd_search_archive", {{"filter", json::object()}}).find("viewerIsMaster"), std::string::npos);
    EXPECT_EQ(ok("wd_get_generated_document", {{"letterId", "doc-m1"}})["title"], "Testator's will");
}

// The archive's own conditions, read by a solicitor who is not master: what
// the filter and the search text narrow, what the profile setting hides, and
// the documents whose matter is gone or in the bin, which are still found.
TEST_F(WdDocuments, TheArchiveNarrowsByItsConditionsAndKeepsDocumentsOfMissingOrBinnedMatters) {
    const std::string theirs = new_matter("Their will");
    const std::string binned = new_matter("Binned will");
    exec("INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES "
         "('profile-other', 'other', 'Other', 0, '', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    exec("UPDATE matters SET profile_id = 'profile-other' WHERE id = ?1", theirs);
    exec("UPDATE matters SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = ?1", binned);
    struct Doc {
        const char* id;
        std::string matter;
        const char* category;
        const char* title;
        const char* at;
    };
    const Doc docs[] = {
        {"mine", "m1", "simple_will", "Testator's will", "2026-01-02T10:00:00Z"},
        {"theirs", theirs, "codicil", "Codicil 100 days", "2026-01-02T11:00:00Z"},
        {"orphan", "gone", "simple_will", "Orphan", "2026-01-02T12:00:00Z"},
        {"binned", binned, "simple_will", "Binned", "2026-01-02T13:00:00Z"},
        {"deleted", "m1", "simple_will", "Deleted", "2026-01-02T14:00:00Z"},
    };
    exec("PRAGMA foreign_keys = OFF");
    for (const auto& d : docs)
        exec("INSERT INTO wd_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?6)",
             std::string(d.id), d.matter, template_id("simple_will"), std::string(d.category), std::string(d.title),
             std::string(d.at));
    exec("PRAGMA foreign_keys = ON");
    exec("UPDATE wd_generated_documents SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = 'deleted'");
    ASSERT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents WHERE matter_id = 'gone'"), 1);
    tb::session::sign_in_profile(*state_, "profile-other");

    const std::vector<std::string> all = {"binned", "orphan", "theirs", "mine"};
    struct Case {
        const char* name;
        bool restricted;
        json filter;
        std::vector<std::string> want;
    } cases[] = {
        {"open, no filter", false, json::object(), all},
        {"open, empty search", false, {{"search", ""}}, all},
        {"open, a percent sign matches all", false, {{"search", "%"}}, all},
        {"open, an apostrophe", false, {{"search", "testator's"}}, {"mine"}},
        {"open, the matter's title", false, {{"search", "ESTATE /"}}, {"mine"}},
        {"open, an underscore is any one letter", false, {{"search", "100_days"}}, {"theirs"}},
        {"open, by category", false, {{"category", "codicil"}}, {"theirs"}},
        {"open, a matter with no row", false, {{"matter_id", "gone"}}, {"orphan"}},
        // Given but empty, a matter or a category is a text to equal, not "any".
        {"open, an empty matter id", false, {{"matter_id", ""}}, {}},
        {"open, an empty category", false, {{"category", ""}}, {}},
        {"open, the day filters narrow nothing", false, {{"date_from", "2027-01-01"}, {"date_to", "2027-01-02"}}, all},
        {"restricted, the viewer's matters alone", true, json::object(), {"theirs"}},
        {"restricted, and the filter too", true, {{"category", "simple_will"}}, {}},
    };
    for (const auto& c : cases) {
        exec("UPDATE wd_settings SET restrict_archive_by_profile = ?1", c.restricted ? 1 : 0);
        json hits = ok("wd_search_archive",
                       {{"filter", c.filter}, {"viewerProfileId", "profile-other"}, {"viewerIsMaster", false}});
        std::vector<std::string> got;
        for (const auto& h : hits) got.push_back(h["document"]["id"]);
        EXPECT_EQ(got, c.want) << c.name;
    }

    exec("UPDATE wd_settings SET restrict_archive_by_profile = 0");
    json orphan = ok("wd_search_archive", {{"filter", {{"matter_id", "gone"}}}, {"viewerProfileId", "profile-other"},
                                           {"viewerIsMaster", false}});
    ASSERT_EQ(orphan.size(), 1u);
    EXPECT_EQ(orphan[0]["matter_title"], "");
    for (const char* key : {"matter_reference", "client_name", "profile_id"})
        EXPECT_NULL_MEMBER(orphan[0], key) << key;
    EXPECT_EQ(ok("wd_list_generated", {{"matterId", "gone"}}).size(), 1u);
}

// A stored row is read as it stands, but for two things: whether it has a
// place for a signature comes from its merged text in any case, and a
// category no template has reads as a simple will. A matter's list is its 50
// newest, newest first, and the detail's recent documents are that list.
TEST_F(WdDocuments, StoredRowsReadTheirFlagAndCategoryAndTheListIsTheFiftyNewest) {
    struct Row {
        const char* id;
        const char* category;
        const char* merged;
        const char* want_category;
        bool want_signature;
    } rows[] = {
        {"caps", "codicil", "SIGNATURE OF TESTATOR", "codicil", true},
        {"none", "no_such_category", "Witnessed by two", "simple_will", false},
        {"mixed", "letter_of_advice", "Sign here: sIgNaTuRe", "letter_of_advice", true},
        {"signed", "codicil", "Signed by the testator", "codicil", false},
    };
    for (const auto& r : rows)
        exec("INSERT INTO wd_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
             "updated_at) VALUES (?1, 'm1', ?2, ?3, 'Stored', ?4, '2025-06-01T10:00:00+00:00', "
             "'2025-06-01T10:00:00+00:00')",
             r.id, template_id("simple_will"), r.category, r.merged);
    for (const auto& r : rows) {
        json g = ok("wd_get_generated_document", {{"letterId", r.id}});
        EXPECT_EQ(g["category"], r.want_category) << r.id;
        EXPECT_EQ(g["signature_placeholder"], r.want_signature) << r.id;
        EXPECT_EQ(g["created_at"], "2025-06-01T10:00:00Z") << r.id;
    }

    // Sixty more, a minute apart: the list is the fifty newest, newest first.
    for (int i = 0; i < 60; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-02-01T10:%02d:00+00:00", i);
        exec("INSERT INTO wd_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
             "updated_at) VALUES (?1, 'm1', ?2, 'simple_will', 'Will', '', ?3, ?3)",
             "doc-" + std::to_string(i), template_id("simple_will"), std::string(at));
    }
    exec("UPDATE wd_generated_documents SET deleted_at = '2026-03-01T00:00:00+00:00' WHERE id = 'doc-59'");
    json listed = ok("wd_list_generated", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 50u);
    EXPECT_EQ(listed.front()["id"], "doc-58");
    EXPECT_EQ(listed.back()["id"], "doc-9");
    EXPECT_EQ(fail("wd_get_generated_document", {{"letterId", "doc-59"}}),
              fail("wd_get_generated_document", {{"letterId", "nope"}}));
    const json d = detail("m1");
    std::vector<json> recent;
    for (const auto& g : d["recent_documents"]) recent.push_back(g["id"]);
    std::vector<json> ids;
    for (const auto& g : listed) ids.push_back(g["id"]);
    EXPECT_EQ(recent, ids);
}

TEST_F(WdDocuments, SuggestionsFollowTheModeAndTheMatter) {
    const std::string purchase = new_matter("Purchase", "", "residential_purchase");
    json s = ok("wd_suggest_documents", {{"matterId", purchase}});
    std::vector<std::pair<std::string, int>> got;
    for (const auto& e : s) got.emplace_back(e["template_key"], e["priority"]);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"simple_will", 95}, {"letter_of_advice", 85}, {"codicil", 60}}));
    EXPECT_EQ(ok("wd_suggest_documents", {{"matterId", "m1"}}).size(), 5u);  // with the executor pack and asset summary

    // Full planning with both trusts: each template once, for its first reason.
    json d = detail("m1");
    d["meta"]["mode"] = "full_planning";
    d["trusts"]["discretionary_trust_enabled"] = true;
    d["trusts"]["life_interest_enabled"] = true;
    save(d);
    std::vector<std::tuple<std::string, int, std::string>> planned;
    for (const auto& e : ok("wd_suggest_documents", {{"matterId", "m1"}}))
        planned.emplace_back(e["template_key"], e["priority"], e["reason"]);
    EXPECT_EQ(planned, (std::vector<std::tuple<std::string, int, std::string>>{
                           {"simple_will", 90, "Full planning \xE2\x80\x94 primary will"},
                           {"asset_summary", 89, "Asset summary for estate planning"},
                           {"discretionary_trust_schedule", 87, "Discretionary trust schedule"},
                           {"life_interest_trust_schedule", 86, "Life interest trust schedule"},
                           {"letter_of_advice", 85, "Comprehensive letter of advice"},
                           {"executor_pack", 82, "Executor guidance pack"},
                           {"codicil", 60, "Codicil for amendments to existing will"}}));
    exec("UPDATE wd_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'codicil'");
    EXPECT_EQ(ok("wd_suggest_documents", {{"matterId", purchase}}).size(), 2u);
    // A template switched off is not offered either.
    exec("UPDATE wd_templates SET is_active = 0 WHERE template_key = 'simple_will'");
    json left = ok("wd_suggest_documents", {{"matterId", purchase}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["template_key"], "letter_of_advice");

    // A library that cannot be read is the command's error, not "nothing to suggest".
    exec("UPDATE wd_templates SET title = CAST(X'C328' AS TEXT) WHERE template_key = 'letter_of_advice'");
    EXPECT_NE(fail("wd_suggest_documents", {{"matterId", purchase}}).find("invalid utf-8 sequence"), std::string::npos);
}

// A purchase matter's will by its stored mode text (read exactly) and its
// recorded trusts: each mode's own reasons, a trust schedule only when its
// trust is recorded. A stored will that no longer reads keeps its mode and
// offers no trust schedule, without failing the list; nor does a will whose
// settings do not read, and a mode that does not read is a simple will's.
TEST_F(WdDocuments, SuggestionsByTheStoredModeTextAndTheRecordedTrusts) {
    using Got = std::vector<std::tuple<std::string, int, std::string>>;
    const std::string codicil = "Codicil for amendments to existing will";
    const Got mirror = {{"mirror_will_a", 95, "Mirror wills \xE2\x80\x94 testator A"},
                        {"mirror_will_b", 94, "Mirror wills \xE2\x80\x94 testator B"},
                        {"letter_of_advice", 88, "Letter of advice for mirror wills"},
                        {"codicil", 60, codicil}};
    const Got simple = {{"simple_will", 95, "Simple will for single testator"},
                        {"letter_of_advice", 85, "Letter of advice"},
                        {"codicil", 60, codicil}};
    // What is spoiled after the save, as an outside edit would leave it: a
    // column of the matter's row, or the settings.
    const std::string bad_text = "CAST(X'C328' AS TEXT)";
    struct Case {
        const char* name;
        const char* mode;
        bool discretionary;
        Got want;
        std::string spoil_row = "";
        bool spoil_settings = false;
    };
    const Case cases[] = {
        {"mirror", "mirror", false, mirror},
        {"capitalised", "Mirror", false, simple},
        {"simple with a trust", "simple", true,
         {{"simple_will", 95, "Simple will for single testator"},
          {"letter_of_advice", 85, "Letter of advice"},
          {"discretionary_trust_schedule", 84, "Discretionary trust provisions recorded"},
          {"codicil", 60, codicil}}},
        {"stored will not JSON", "mirror", true, mirror, "data_json = '{\"trusts\":'"},
        {"stored will not text", "mirror", true, mirror, "data_json = " + bad_text},
        {"mode not text", "simple", true, simple, "mode = " + bad_text},
        {"settings not text", "simple", true, simple, "", true},
    };
    const std::string disclaimer = text("SELECT disclaimer_text FROM wd_settings WHERE id = 'default'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = new_matter(std::string("Purchase, ") + c.name, "", "residential_purchase");
        json d = detail(id);
        d["trusts"]["discretionary_trust_enabled"] = c.discretionary;
        save(d);
        exec("UPDATE wd_matter_meta SET mode = ?1 WHERE matter_id = ?2", std::string(c.mode), id);
        if (!c.spoil_row.empty()) exec("UPDATE wd_matter_meta SET " + c.spoil_row + " WHERE matter_id = ?1", id);
        if (c.spoil_settings) exec("UPDATE wd_settings SET disclaimer_text = " + bad_text);
        Got got;
        for (const auto& e : ok("wd_suggest_documents", {{"matterId", id}}))
            got.emplace_back(e["template_key"], e["priority"], e["reason"]);
        EXPECT_EQ(got, c.want);
        exec("UPDATE wd_settings SET disclaimer_text = ?1", disclaimer);
    }
}

}  // namespace
}  // namespace tbtest
