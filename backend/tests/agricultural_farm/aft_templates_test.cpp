// The farm tool's template library (the shared library over its tables), its
// Word uploads and the firm's file put in place of a template by key.
#include <filesystem>
#include <functional>
#include <fstream>

#include "agricultural_farm/aft_fixture.hpp"
#include "json/siphash.hpp"
#include "services/branding_files.hpp"
#include "services/published/template_tools.hpp"
#include "support/docx_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// Drives the template library through its named commands with JSON arguments: ok() yields a
// command's answer, fail() its error text, and call() is used where a table mixes both outcomes.
// The tests compare three things that must stay in step: the row in aft_templates, the .docx under
// folder() named by the row's id, and the JSON handed back. Many checks build on earlier calls in
// the same test, since edits, replacements and restores each move version_number on by one and
// change which later commands are accepted. The last tests feed tables of malformed records in
// from the caller's side and from the stored row.
class AftTemplates : public AftFixture {
protected:
    // Looks the id up by key, since a built-in's id is not a constant the tests could spell out.
    // The key is joined straight into the SQL text, so pass plain literals; a quote in it would
    // break the statement.
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM aft_templates WHERE template_key = '" + key + "'");
    }
    // Spells out the location on its own instead of asking the library, so a change of directory
    // there shows up as a failing path check here.
    std::filesystem::path folder() { return state_->data_dir() / "templates" / "agricultural-farm"; }
    static std::string b64(const std::string& bytes) { return tb::branding::base64_encode(bytes); }
};

TEST_F(AftTemplates, TheSevenBuiltInsAreListedInOrderWithTheirBodies) {
    // The order of these entries is itself under test: entry i is compared with list item i and
    // with sort_order i. The sizes are in bytes, not characters, so the long dash counts as three
    // in UTF-8. The requisitions body is 192 bytes but only 190 characters. A changed body needs
    // its size changed with it, and also the 352 repeated in the restore check of
    // FavouritesVersionsAndBodyEdits if it is the first one.
    const struct {
        const char* key;
        const char* title;
        const char* category;
        std::size_t bytes;
        // The text a solicitor sends, line by line; the "Re:" dash is U+2014.
        const char* body;
    } rows[] = {
        {"investigation_report", "Farm transaction investigation report", "investigation", 352,
         R"(FARM TRANSACTION INVESTIGATION REPORT

Matter: {{matter_reference}}
Property: {{property_address}}
Date: {{date}}

Investigation status: {{investigation_status}}

ENTITLEMENTS SUMMARY
{{entitlements_summary}}

SUMMARY
{{investigation_summary}}

DEFECTS IDENTIFIED
{{defects_list}}

RECOMMENDED ACTIONS
{{recommended_actions}}

Prepared by {{firm_name}})"},
        {"investigation_summary", "Investigation summary (internal)", "investigation", 227,
         R"(INTERNAL INVESTIGATION SUMMARY

Matter: {{matter_reference}}
Property: {{property_address}}

Open defects: {{open_defect_count}}
Critical defects: {{critical_defect_count}}

{{defects_list}}

Next steps: {{recommended_actions}})"},
        {"targeted_requisitions", "Targeted requisitions schedule", "resolution", 192,
         R"(Dear Sirs,

Re: {{matter_reference}} — {{property_address}}

Further to our title investigation, we raise the following requisitions:

{{requisitions_text}}

Yours faithfully,

{{firm_name}})"},
        {"defect_resolution_letter", "Defect resolution letter", "resolution", 195,
         R"(Dear Sirs,

Re: {{matter_reference}} — {{property_address}}

We refer to the following title defect: {{defect_title}}

Proposed resolution:
{{resolution_text}}

Yours faithfully,

{{firm_name}})"},
        {"risk_advice_client", "Client risk advice letter", "client_advice", 297,
         R"(Dear {{client_name}},

Re: {{matter_reference}} — {{property_address}}

We write to advise you of the following title issues identified during our investigation:

{{defects_list}}

Our recommended approach:
{{recommended_actions}}

Please contact us to discuss.

Yours faithfully,

{{firm_name}})"},
        {"title_indemnity_memo", "Title indemnity memo", "client_advice", 208,
         R"(TITLE INDEMNITY MEMORANDUM

Matter: {{matter_reference}}
Property: {{property_address}}

Defect: {{defect_title}}

Recommended cover: {{resolution_text}}

Risk level: {{risk_level}}

Prepared by {{firm_name}})"},
        {"partner_review_note", "Partner review note", "internal", 311,
         R"(PARTNER REVIEW NOTE

Matter: {{matter_reference}}
Property: {{property_address}}
Date: {{date}}

Investigation status: {{investigation_status}}
Open defects: {{open_defect_count}} | Critical: {{critical_defect_count}}

{{defects_list}}

Proposed resolutions:
{{requisitions_text}}

Reviewer: ___________________)"},
    };
    json list = ok("aft_list_templates", {{"profileId", nullptr}});
    // Has to stop the test when the counts differ, because indexing a non-const JSON array past
    // its end adds nulls instead of failing, and the string reads in the loop would then throw.
    ASSERT_EQ(list.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(list[i]["template_key"], rows[i].key);
        EXPECT_EQ(list[i]["title"], rows[i].title);
        EXPECT_EQ(list[i]["category"], rows[i].category);
        // Checked apart from the text itself so that a lost trailing character or a re-encoded
        // dash shows as a plain difference of numbers before the long text comparison.
        EXPECT_EQ(list[i]["body_template"].get<std::string>().size(), rows[i].bytes);
        EXPECT_EQ(list[i]["body_template"].get<std::string>(), std::string(rows[i].body));
        // Positions count from zero, so the seven built-ins hold 0 to 6.
        EXPECT_EQ(list[i]["sort_order"], static_cast<int>(i));
        EXPECT_EQ(list[i]["is_system"], true);
        EXPECT_EQ(list[i]["version_number"], 1);
        // A built-in starts with detected placeholders but no mappings; the map is filled only by
        // later edits, replacements or an explicit save.
        EXPECT_EQ(list[i]["placeholder_map"], json::object());
        // Each is written with the placeholders its body holds.
        EXPECT_EQ(list[i]["detected_placeholders"], ok("aft_detect_placeholders", {{"templateId", list[i]["id"]}}));
    }
    // The report's nine tokens in body order, each once by its whole form;
    // the entitlements have no merge field of that name.
    std::vector<std::pair<std::string, json>> report;
    // Pairs each token with its field so that order, repeats and mapping are all settled by one
    // vector comparison. The field is kept as JSON, not as a string, because an unmapped token
    // carries null.
    for (const auto& d : list[0]["detected_placeholders"]) report.emplace_back(d["raw_token"], d["mapped_field_key"]);
    const std::vector<std::pair<std::string, json>> expected = {
        {"{{matter_reference}}", "matter_reference"},
        {"{{property_address}}", "property_address"},
        {"{{date}}", "date"},
        {"{{investigation_status}}", "investigation_status"},
        {"{{entitlements_summary}}", nullptr},
        {"{{investigation_summary}}", "investigation_summary"},
        {"{{defects_list}}", "defects_list"},
        {"{{recommended_actions}}", "recommended_actions"},
        {"{{firm_name}}", "firm_name"},
    };
    EXPECT_EQ(report, expected);
}

TEST_F(AftTemplates, TheLibraryRefusesWhatItMustNotDo) {
    // Refused on account of is_system; the row count at the end of the test confirms that the row
    // is still there.
    EXPECT_EQ(fail("aft_delete_template", {{"id", template_id("partner_review_note")}}),
              "Validation error: Cannot delete system templates");
    // The token is written with capitals and a space on purpose: detection has to keep that
    // spelling as raw_token while still reaching the field client_name.
    json up = ok("aft_upload_docx_template", {{"fileName", "firm.docx"},
                                              {"contentBase64", b64(docx_of({"Dear {{Client Name}},"}))},
                                              {"title", "Firm letter"},
                                              {"category", "client_advice"}});
    const json& t = up["template"];
    // The key is built from the new row's own id: an id beginning 3f2a9c1e gives
    // uploaded_3f2a9c1e. Nothing the caller sends takes part in it.
    EXPECT_EQ(t["template_key"], "uploaded_" + t["id"].get<std::string>().substr(0, 8));
    // Far above the 0 to 6 of the built-ins, which leaves room between them and the uploads.
    EXPECT_EQ(t["sort_order"], 999);
    EXPECT_EQ(t["version_number"], 1);
    EXPECT_EQ(t["category"], "client_advice");
    EXPECT_EQ(t["source_type"], "uploaded_docx");
    // The whole token, once, mapped.
    ASSERT_EQ(up["detected"].size(), 1u);
    EXPECT_EQ(up["detected"][0]["raw_token"], "{{Client Name}}");
    for (const auto& d : up["detected"]) {
        EXPECT_EQ(d["mapped_field_key"], "client_name");
        // A token that finds a field scores 90; one that finds none scores 40, as the edge-case
        // test below shows.
        EXPECT_EQ(d["confidence"], 90);
    }
    EXPECT_TRUE(std::filesystem::exists(folder() / (t["id"].get<std::string>() + ".docx")));
    // Once a row is backed by a Word file its text body is not what gets used, so a body edit is
    // turned down and the message offers the two ways on: restoring or replacing the file.
    EXPECT_EQ(fail("aft_update_template_body", {{"templateId", t["id"]}, {"body", "x"}}),
              "Validation error: This template uses a firm DOCX file. Restore default or replace the DOCX.");
    // An upload has no shipped text to go back to, so the advice in the previous message to
    // restore applies to built-ins alone.
    EXPECT_EQ(fail("aft_restore_template_default", {{"templateId", t["id"]}}),
              "Validation error: Only built-in templates can be restored");
    // The first text has seven characters, so its last group of four lacks the closing padding;
    // the second has the right length but holds a character outside the base64 alphabet. Both must
    // fail in the decoder, before any row is written.
    for (const char* bad : {"aGVsbG8", "aGV!bG8="}) {
        std::string err = fail("aft_upload_docx_template",
                               {{"fileName", "a.docx"}, {"contentBase64", bad}, {"title", "T"}, {"category", "internal"}});
        // rfind with position 0 can match only at the start, so this is a prefix test. The
        // decoder's own detail follows the prefix and is left open, but printed when the check
        // fails.
        EXPECT_EQ(err.rfind("Validation error: Invalid base64: ", 0), 0u) << err;
    }
    // Seven built-ins and the one good upload make 8. The refused delete took nothing away and the
    // two bad uploads added nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_templates"), 8);
}

TEST_F(AftTemplates, AnUpsertKeepsTheStoredFileAndOnlyTheFolderIsEverDeleted) {
    const std::string id = template_id("partner_review_note");
    const std::string docx = docx_of({"Firm note"});
    // The sent file name x.docx plays no part in where the file lands; the path is made from the
    // row's id.
    json r = ok("aft_replace_template_docx", {{"templateId", id}, {"fileName", "x.docx"}, {"contentBase64", b64(docx)}});
    const std::string path = r["template"]["file_path"];
    EXPECT_EQ(std::filesystem::path(path), folder() / (id + ".docx"));
    // The expected hash is worked out here from the bytes that were sent, which ties the stored
    // value to the file's content and not to its name or path.
    EXPECT_EQ(r["template"]["file_hash"], tb::json::hash_hex(tb::json::template_file_hash(docx)));

    // The page's file fields are never taken: the stored ones stay.
    const std::filesystem::path outside = dir_.path() / "precious.docx";
    { std::ofstream(outside) << "keep me"; }
    // Starts from the full answer of the replacement, as a page would send it back, and alters
    // three fields. The title must be taken while the two file fields are ignored, which shows the
    // save really happened and was not simply dropped.
    json page = r["template"];
    page["file_path"] = outside.string();
    page["file_hash"] = "0000";
    page["title"] = "Partner note";
    json stored = ok("aft_upsert_template", {{"template", page}});
    EXPECT_EQ(stored["title"], "Partner note");
    EXPECT_EQ(stored["file_path"], path);
    // Had the sent "0000" been stored, the hash would no longer describe the file on disk.
    EXPECT_EQ(stored["file_hash"], r["template"]["file_hash"]);

    // A path written behind the library's back is not followed out of the folder.
    exec("UPDATE aft_templates SET file_path = ?1 WHERE id = ?2", outside.string(), id);
    // The call still has to succeed: a path outside the folder is no reason to refuse the restore,
    // only a file to leave alone.
    ok("aft_restore_template_default", {{"templateId", id}});
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(AftTemplates, TheFirmFileTakesTheTemplateOfAKey) {
    const std::string id = template_id("risk_advice_client");
    auto tool = tb::published::template_tool("agricultural-farm");
    // The function is an optional member of the tool, and calling an empty one would throw, so the
    // test stops here if it is not set.
    ASSERT_TRUE(tool.replace_with_firm_file);
    // Declared outside the block so the answers outlive the database handle, which is given up at
    // the closing brace before the later checks run a query of their own.
    std::optional<tb::published::TemplateMirror> none, mirror;
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        // An unknown key is a successful call with nothing in it, not an error. A caller can
        // therefore tell "no such template here" from a failed write.
        auto a = tool.replace_with_firm_file(db.value().conn(), state_->data_dir(), "no_such_key", docx_of({"x"}));
        ASSERT_TRUE(a.ok());
        none = a.value();
        auto b = tool.replace_with_firm_file(db.value().conn(), state_->data_dir(), "risk_advice_client",
                                             docx_of({"Dear {{client_name}},"}));
        ASSERT_TRUE(b.ok()) << b.error().message();
        mirror = b.value();
    }
    EXPECT_FALSE(none.has_value());
    ASSERT_TRUE(mirror.has_value());
    // The row that had the key before keeps its id, so references to the template hold after the
    // firm's file has taken its place.
    EXPECT_EQ(mirror->id, id);
    EXPECT_EQ(mirror->source_type, "uploaded_docx");
    EXPECT_TRUE(std::filesystem::exists(mirror->file_path));
    // Reads the table again through a separate query, which shows that the change was stored and
    // not merely reported in the returned mirror.
    EXPECT_EQ(text("SELECT source_type FROM aft_templates WHERE id = '" + id + "'"), "uploaded_docx");
}

// A template whose first save marks it built-in is stored as one, with the
// uses and parent it was sent with; from then on it is never deleted, a later
// save cannot make it the firm's own, and with no built-in of its key there is
// nothing to restore it to.
TEST_F(AftTemplates, ATemplateFirstSavedAsBuiltInStaysOne) {
    const std::string parent = template_id("partner_review_note");
    json sent = ok("aft_get_template", {{"id", parent}});
    // The record is copied from an existing built-in, so both its id and its key must be changed
    // before saving; with the old id left in, the save would address the partner note's own row.
    // Later calls use the id that comes back in the answer.
    sent["id"] = "";
    sent["template_key"] = "farm_walk_note";
    sent["title"] = "Farm walk note";
    // Values a fresh row would not get by itself, so finding them in the answer proves they were
    // taken from what was sent.
    sent["usage_count"] = 5;
    sent["parent_template_id"] = parent;
    const json made = ok("aft_upsert_template", {{"template", sent}});
    EXPECT_EQ(made["is_system"], true);
    EXPECT_EQ(made["usage_count"], 5);
    EXPECT_EQ(made["parent_template_id"], parent);
    json unmarked = made;
    // Only the flag differs from the stored row. The call succeeds and quietly keeps true, so the
    // caller is not told that this one field was passed over.
    unmarked["is_system"] = false;
    EXPECT_EQ(ok("aft_upsert_template", {{"template", unmarked}})["is_system"], true);
    EXPECT_EQ(fail("aft_delete_template", {{"id", made["id"]}}), "Validation error: Cannot delete system templates");
    // Contrast the upload, which is refused for not being built-in: this row passes that check and
    // fails at the next, where its key is looked up among the shipped texts.
    EXPECT_EQ(fail("aft_restore_template_default", {{"templateId", made["id"]}}),
              "Validation error: No built-in default for farm_walk_note");
    bool listed = false;
    // Compares ids over the whole list, because the new row was copied with the partner note's
    // sort_order and its position is not something to rely on.
    for (const auto& t : ok("aft_list_templates", {{"profileId", nullptr}})) listed = listed || t["id"] == made["id"];
    EXPECT_TRUE(listed);
}

TEST_F(AftTemplates, FavouritesVersionsAndBodyEdits) {
    const std::string id = template_id("investigation_report");
    // The toggle answers with the state after the change, so the first call on a template gives
    // true.
    EXPECT_TRUE(ok("aft_toggle_favourite", {{"profileId", "p1"}, {"templateId", id}}).get<bool>());
    // Item 0 is the investigation report, the built-in with sort_order 0. The flag is asked for
    // under the same profile that set it.
    EXPECT_TRUE(ok("aft_list_templates", {{"profileId", "p1"}})[0]["is_favourite"].get<bool>());
    json edited = ok("aft_update_template_body", {{"templateId", id}, {"body", "Dear {{Client Name}},"}});
    EXPECT_EQ(edited["version_number"], 2);
    // The map is keyed by the token exactly as it stands in the body, braces, capitals and space
    // included; only field_key holds the normalised name.
    EXPECT_EQ(edited["placeholder_map"]["{{Client Name}}"]["field_key"], "client_name");
    json versions = ok("aft_list_template_versions", {{"templateId", id}});
    // The first change to a built-in sets aside one snapshot of the shipped text. Nothing had
    // asked for a version to be saved.
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    // Restoring rebuilds the body but keeps the row's identity, place, use
    // and creation, a version on from the edit.
    exec("UPDATE aft_templates SET sort_order = 9, usage_count = 4 WHERE id = ?1", id);
    json restored = ok("aft_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["body_template"].get<std::string>().size(), 352u);
    for (const char* key : {"id", "created_at", "is_system"}) EXPECT_EQ(restored[key], edited[key]) << key;
    EXPECT_EQ(restored["sort_order"], 9);
    EXPECT_EQ(restored["usage_count"], 4);
    // Version 1 as shipped, 2 after the edit, 3 after the restore. A restore counts as a further
    // change and does not wind the number back.
    EXPECT_EQ(restored["version_number"], 3);
    EXPECT_EQ(ok("aft_save_template_version", {{"templateId", id}, {"label", "Mine"}})["label"], "Mine");
}

TEST_F(AftTemplates, UploadsReplacementsBodiesAndMapsAtTheirEdges) {
    // The category is matched by its exact name; the file name decides nothing.
    for (const auto& [category, file_name, filed] :
         {std::tuple{"Client_Advice", "letter.pdf", "investigation"}, std::tuple{"", "", "investigation"},
          std::tuple{"internal", "x.docx", "internal"}}) {
        json up = ok("aft_upload_docx_template", {{"fileName", file_name},
                                                  {"contentBase64", b64(docx_of({"Dear {{client_name}},"}))},
                                                  {"title", ""},
                                                  {"category", category}});
        EXPECT_EQ(up["template"]["category"], filed) << category;
        EXPECT_EQ(up["template"]["title"], "");
        // Uploading detects placeholders but maps none of them, even one as plain as client_name.
        // Replacing the file, by contrast, does fill the map, as shown further down.
        EXPECT_EQ(up["template"]["placeholder_map"], json::object());
        EXPECT_EQ(up["detected"], up["template"]["detected_placeholders"]);
    }
    // Base64 with a line break, or without its closing padding, and bytes that
    // are no Word file, leave no file and no row.
    const auto files_before = std::distance(std::filesystem::directory_iterator(folder()), {});
    const int rows_before = count("SELECT COUNT(*) FROM aft_templates");
    // The base64 itself is valid, so this gets past the decoder and is refused on the bytes. Only
    // the start of the message is compared.
    EXPECT_EQ(fail("aft_upload_docx_template",
                   {{"fileName", "a.docx"}, {"contentBase64", b64("not a zip")}, {"title", "T"}, {"category", "x"}})
                  .rfind("Validation error: Not a Word document", 0),
              0u);
    // Eleven bytes encode to sixteen characters, the last one padding. The first text gains a line
    // break after its first group of four and the second drops the padding to leave fifteen, so
    // neither kind of leniency can creep into the decoder.
    for (const std::string& bad : {b64("hello world").insert(4, "\n"), std::string("aGVsbG8gd29ybGQ")}) {
        std::string err = fail("aft_upload_docx_template",
                               {{"fileName", "a.docx"}, {"contentBase64", bad}, {"title", "T"}, {"category", "internal"}});
        EXPECT_EQ(err.rfind("Validation error: Invalid base64: ", 0), 0u) << err;
        // The replacement path must refuse the same texts. A built-in is the target because the
        // file count below would then grow if anything had been written for it.
        err = fail("aft_replace_template_docx",
                   {{"templateId", template_id("partner_review_note")}, {"fileName", "a.docx"}, {"contentBase64", bad}});
        EXPECT_EQ(err.rfind("Validation error: Invalid base64: ", 0), 0u) << err;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), files_before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_templates"), rows_before);

    // Replacing twice with the same bytes: one hash, two version steps, one default snapshot.
    const std::string id = template_id("title_indemnity_memo");
    // The document is built once and sent twice, so both calls carry identical bytes and the
    // hashes can be compared fairly.
    const json replace = {{"templateId", id}, {"fileName", ""}, {"contentBase64", b64(docx_of({"{{client_name}}"}))}};
    json first = ok("aft_replace_template_docx", replace);
    json second = ok("aft_replace_template_docx", replace);
    EXPECT_EQ(first["template"]["file_hash"], second["template"]["file_hash"]);
    EXPECT_EQ(first["template"]["version_number"], 2);
    // Identical content is not treated as nothing to do: the version goes 1, 2, 3 although the
    // hash stays the same.
    EXPECT_EQ(second["template"]["version_number"], 3);
    EXPECT_EQ(second["template"]["is_system"], true);
    // A mapping made by the library itself has an empty fallback and the format plain.
    EXPECT_EQ(second["template"]["placeholder_map"]["{{client_name}}"],
              json({{"field_key", "client_name"}, {"fallback", ""}, {"format", "plain"}}));
    json versions = ok("aft_list_template_versions", {{"templateId", id}});
    // The default is set aside by the first replacement alone; a second snapshot would hold the
    // firm's file state under the label of the shipped text.
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    EXPECT_EQ(fail("aft_update_template_body", {{"templateId", id}, {"body", "x"}}),
              "Validation error: This template uses a firm DOCX file. Restore default or replace the DOCX.");
    // Needed for the rest of the test: while the row is backed by a Word file the body edits below
    // would all be refused. This takes the version from 3 to 4.
    ok("aft_restore_template_default", {{"templateId", id}});

    // A body's placeholders replace any map saved before; a token no field knows maps nothing.
    json saved = ok("aft_save_placeholder_map",
                    {{"templateId", id}, {"map", {{"{{kept}}", {{"field_key", "x"}, {"fallback", ""}, {"format", "plain"}}}}}});
    json unknown = ok("aft_update_template_body", {{"templateId", id}, {"body", "See {{unknown_thing}}."}});
    // The saved mapping for {{kept}} is gone although the new body never mentioned it, so the map
    // is rebuilt from the body and not merged with the old one.
    EXPECT_EQ(unknown["placeholder_map"], json::object());
    // Stops on an empty list, which would let the loop below pass without checking anything.
    ASSERT_FALSE(unknown["detected_placeholders"].empty());
    for (const auto& d : unknown["detected_placeholders"]) EXPECT_EQ(d["confidence"], 40);
    // Detecting afresh from the body has to agree with the list stored when the body was saved.
    EXPECT_EQ(ok("aft_detect_placeholders", {{"templateId", id}}), unknown["detected_placeholders"]);

    // Saving a map replaces the whole map and leaves the version alone.
    json body = ok("aft_update_template_body", {{"templateId", id}, {"body", "Dear {{client_name}} of {{property_address}}"}});
    ASSERT_EQ(body["placeholder_map"].size(), 2u);
    // The token {{other}} does not occur in the body, and the map is accepted all the same: the
    // keys of a saved map are not checked against the detected tokens.
    json one = ok("aft_save_placeholder_map",
                  {{"templateId", id},
                   {"map", {{"{{other}}", {{"field_key", "client_name"}, {"fallback", "Sir"}, {"format", "upper"}}}}}});
    EXPECT_EQ(one["placeholder_map"].size(), 1u);
    EXPECT_EQ(one["placeholder_map"]["{{other}}"]["fallback"], "Sir");
    EXPECT_EQ(one["version_number"], body["version_number"]);
    EXPECT_EQ(one["detected_placeholders"], body["detected_placeholders"]);
    // The first map was saved at version 4, and the two body edits since then made 5 and 6. A map
    // save that counted as a change would break the difference of 2.
    EXPECT_EQ(saved["version_number"].get<int>() + 2, body["version_number"].get<int>());
    // A mapping missing one of its three keys is refused, naming it.
    EXPECT_EQ(fail("aft_save_placeholder_map",
                   {{"templateId", id}, {"map", {{"{{other}}", {{"field_key", "client_name"}, {"fallback", ""}}}}}}),
              "invalid args `map` for command `aft_save_placeholder_map`: missing field `format`");
}

// An uploaded template's file is replaced where it lies; detection reads the
// file as it is now and stores nothing; a file gone leaves only the (empty)
// body of a file template to read.
TEST_F(AftTemplates, AnUploadsFileIsReplacedInPlaceAndDetectionReadsTheFileAsItIs) {
    json up = ok("aft_upload_docx_template", {{"fileName", "firm.docx"},
                                              {"contentBase64", b64(docx_of({"Dear {{client_name}},"}))},
                                              {"title", "Firm letter"},
                                              {"category", "internal"}});
    const std::string id = up["template"]["id"];
    const std::filesystem::path file = folder() / (id + ".docx");
    const std::string replacement = docx_of({"Re {{property_address}}"});
    json r = ok("aft_replace_template_docx", {{"templateId", id}, {"fileName", "x.docx"}, {"contentBase64", b64(replacement)}});
    EXPECT_EQ(std::filesystem::path(r["template"]["file_path"].get<std::string>()), file);
    // One file in the folder after an upload and a replacement, so the new bytes went over the old
    // ones and no second copy was left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
    EXPECT_EQ(read_bytes(file), replacement);
    EXPECT_EQ(r["template"]["version_number"], 2);
    EXPECT_EQ(r["template"]["template_key"], up["template"]["template_key"]);
    // Key and place stay as the upload set them; only the file, its hash, the map and the version
    // follow the replacement.
    EXPECT_EQ(r["template"]["sort_order"], 999);
    EXPECT_EQ(r["template"]["placeholder_map"],
              json({{"{{property_address}}", {{"field_key", "property_address"}, {"fallback", ""}, {"format", "plain"}}}}));

    { std::ofstream(file, std::ios::binary | std::ios::trunc) << docx_of({"For {{client_name}}"}); }
    json now = ok("aft_detect_placeholders", {{"templateId", id}});
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["raw_token"], "{{client_name}}");
    // The row still lists {{property_address}} from the replacement while the file now holds
    // {{client_name}}. Asking for detection must not bring the two into line.
    EXPECT_EQ(ok("aft_get_template", {{"id", id}})["detected_placeholders"], r["template"]["detected_placeholders"]);

    std::filesystem::remove(file);
    EXPECT_EQ(ok("aft_detect_placeholders", {{"templateId", id}}), json::array());
}

// The keys a command may leave out, send as null or send beside its own:
// an optional key reads as none either way, a key the command does not take
// is passed over, and an empty map is a map with nothing in it.
TEST_F(AftTemplates, OptionalEmptyAndExtraKeysAreTakenAsTheCommandReadsThem) {
    const std::string id = template_id("investigation_report");
    // Gives the map an entry first, so the empty map sent next has something to clear.
    ok("aft_save_placeholder_map",
       {{"templateId", id}, {"map", {{"{{kept}}", {{"field_key", "client_name"}, {"fallback", ""}, {"format", "plain"}}}}}});
    EXPECT_EQ(ok("aft_save_placeholder_map", {{"templateId", id}, {"map", json::object()}})["placeholder_map"],
              json::object());
    // Reads the template again, because the answer above could echo the argument without its
    // having been stored.
    EXPECT_EQ(ok("aft_get_template", {{"id", id}})["placeholder_map"], json::object());

    // Taken with an explicit null and used as the measure for leaving the key out and for naming a
    // profile that has marked no favourites.
    const json listed = ok("aft_list_templates", {{"profileId", nullptr}});
    struct Case {
        const char* command;
        json args;
        json answer;  // none: the answer is not compared, only given
    } cases[] = {
        {"aft_list_templates", json::object(), listed},
        {"aft_list_templates", {{"profileId", "profile-master"}}, listed},
        {"aft_list_audit_log", json::object(), nullptr},
        {"aft_list_audit_log", {{"matterId", nullptr}}, nullptr},
        {"aft_list_audit_log", {{"matterId", matter_id_}}, json::array()},
        {"aft_bulk_save_investigation_items", {{"items", json::array()}, {"matterId", matter_id_}}, json::array()},
        {"aft_list_template_versions", {{"templateId", id}, {"matterId", matter_id_}},
         ok("aft_list_template_versions", {{"templateId", id}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        const json answer = ok(c.command, c.args);
        // Null in the table means that only success is asked for; the audit entries for all
        // matters are not pinned down here.
        if (!c.answer.is_null()) {
            EXPECT_EQ(answer, c.answer);
        }
    }
}

// A template as a caller sends it: each key read by its kind, an enumeration
// by its text alone or as a one-key object, whole numbers within 32 bits, the
// optional keys left out written back as null, and a key the record does not
// have passed over. A refusal names the argument and the command.
TEST_F(AftTemplates, ATemplateSentReadsEachKeyByItsKind) {
    const json stored = ok("aft_get_template", {{"id", template_id("partner_review_note")}});
    // Each refusal begins alike, with the argument and the command, so the table below spells out
    // only the reason. The full text is compared, which makes the wording part of what callers can
    // rely on.
    const std::string refused = "invalid args `template` for command `aft_upsert_template`: ";
    struct Case {
        const char* what;
        // Alters a copy of a valid template in one respect, so a refusal can only come from that
        // respect.
        std::function<void(json&)> change;
        std::string refusal;  // "" when the template reads
    };
    // Limits worth noting: 2147483648 is one more than the largest signed 32-bit value,
    // 2147483647, and is refused by range, while 1.5 is refused by type. An enumeration sent as an
    // object must hold exactly one key whose value is null.
    const Case cases[] = {
        {"no file, hash or parent",
         [](json& t) {
             for (const char* key : {"file_path", "file_hash", "parent_template_id"}) t.erase(key);
         },
         ""},
        {"no placeholder map", [](json& t) { t.erase("placeholder_map"); }, refused + "missing field `placeholder_map`"},
        {"an empty placeholder map", [](json& t) { t["placeholder_map"] = json::object(); }, ""},
        {"a placeholder map that is a list", [](json& t) { t["placeholder_map"] = json::array(); },
         refused + "invalid type: sequence, expected a map"},
        {"no favourite flag", [](json& t) { t.erase("is_favourite"); }, refused + "missing field `is_favourite`"},
        {"a key the record does not have", [](json& t) { t["deleted_at"] = "2024-01-01T00:00:00Z"; }, ""},
        {"a category of its own", [](json& t) { t["category"] = "general"; },
         refused + "unknown variant `general`, expected one of `investigation`, `resolution`, `client_advice`, `internal`"},
        {"a category as a one-key object", [](json& t) { t["category"] = {{"resolution", nullptr}}; }, ""},
        {"a category object holding true", [](json& t) { t["category"] = {{"resolution", true}}; },
         refused + "invalid type: boolean `true`, expected unit"},
        {"a category object of two keys", [](json& t) { t["category"] = {{"resolution", nullptr}, {"internal", nullptr}}; },
         refused + "invalid value: map, expected map with a single key"},
        {"a source of its own", [](json& t) { t["source_type"] = "cloud_docx"; },
         refused + "unknown variant `cloud_docx`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`"},
        {"a built-in Word source", [](json& t) { t["source_type"] = "builtin_docx"; }, ""},
        {"a version past 32 bits", [](json& t) { t["version_number"] = 2147483648LL; },
         refused + "invalid value: integer `2147483648`, expected i32"},
        {"a version with a fraction", [](json& t) { t["version_number"] = 1.5; },
         refused + "invalid type: floating point `1.5`, expected i32"},
        {"a version below zero", [](json& t) { t["version_number"] = -1; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case. Accepted cases do write to the row, but the next one starts
        // again from the template read at the top.
        json t = stored;
        c.change(t);
        auto answer = call("aft_upsert_template", {{"template", t}});
        if (!c.refusal.empty()) {
            EXPECT_EQ(answer.error_text(), c.refusal);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.error_text();
        const json back = json::parse(answer.json);
        // All twenty keys come back whether or not the caller sent them, so a field added to the
        // record has to be counted here too.
        EXPECT_EQ(back.size(), 20u);
        EXPECT_FALSE(back.contains("deleted_at"));
        for (const char* k : {"file_path", "file_hash", "parent_template_id"}) EXPECT_NULL_MEMBER(back, k) << k;
        // An enumeration sent as {"resolution": null} is written back in its short form, the plain
        // text "resolution", so for an object the expected value is its single key.
        EXPECT_EQ(back["category"], t["category"].is_object() ? json(t["category"].begin().key()) : t["category"]);
        EXPECT_EQ(back["source_type"], t["source_type"]);
        // The version comes back just as it was sent, -1 included: a plain save neither counts it
        // on nor holds it above zero.
        EXPECT_EQ(back["version_number"], t["version_number"]);
    }
}

// A template's detected placeholders and its map, as a caller sends them and
// as its row holds them: a caller's that do not read refuse the call; a
// stored text that does not read whole is an empty list or map, and the
// template still loads.
TEST_F(AftTemplates, PlaceholderRecordsReadFromTheCallerAndFromTheRow) {
    const std::string id = template_id("partner_review_note");
    const json stored = ok("aft_get_template", {{"id", id}});
    // Puts the one record under test into an otherwise valid template, as the only item of its
    // list.
    auto detected = [&](json one) {
        json t = stored;
        t["detected_placeholders"] = json::array({std::move(one)});
        return t;
    };
    auto mapped = [&](json value) {
        json t = stored;
        t["placeholder_map"] = {{"{{client_name}}", std::move(value)}};
        return t;
    };
    // Lacks confidence, which is required, and mapped_field_key, which is not. Cases add what they
    // need, and used bare it is the case of the missing confidence.
    const json bare = {{"raw_token", "{{client_name}}"}, {"normalised_key", "client_name"}};
    // Whether a second key is added depends on the name key2 and not on value2, because null is a
    // value some cases want to send.
    auto with = [&](const char* key, json value, const char* key2 = nullptr, json value2 = nullptr) {
        json o = bare;
        o[key] = std::move(value);
        if (key2) o[key2] = std::move(value2);
        return o;
    };
    // The common start of the expected lists, in the order in which the fields are written: token,
    // normalised key, mapped key, confidence. Each case adds the last two and closes the brackets.
    const std::string written = R"([{"raw_token":"{{client_name}}","normalised_key":"client_name",)";
    struct Case {
        const char* what;
        json tpl;
        std::string answer;  // the detected list or map written back, or the refusal
    };
    const std::string refused = "invalid args `template` for command `aft_upsert_template`: ";
    // A record may also come as a bare list of its values in field order. Then every place must be
    // filled, so an unmapped key is an explicit null and three or five values are refused, whereas
    // the object form may leave the mapped key out. Numbers go by how they are written: 9e1 equals
    // 90 but parses as floating point, so it is refused. With several fields missing, the first in
    // field order is the one named.
    const Case cases[] = {
        {"a negative confidence", detected(with("confidence", -1)),
         written + R"("mapped_field_key":null,"confidence":-1}])"},
        {"a null mapped key", detected(with("confidence", 40, "mapped_field_key", nullptr)),
         written + R"("mapped_field_key":null,"confidence":40}])"},
        {"a key the record does not have", detected(with("confidence", 90, "source", "docx")),
         written + R"("mapped_field_key":null,"confidence":90}])"},
        {"four values, the third null", detected(json::array({"{{client_name}}", "client_name", nullptr, 90})),
         written + R"("mapped_field_key":null,"confidence":90}])"},
        {"a confidence with an exponent", detected(with("confidence", json::parse("9e1"))),
         refused + "invalid type: floating point `90.0`, expected i32"},
        {"a confidence as text", detected(with("confidence", "90")), refused + "invalid type: string \"90\", expected i32"},
        {"a confidence with a fraction", detected(with("confidence", 90.0)),
         refused + "invalid type: floating point `90.0`, expected i32"},
        {"a confidence past 32 bits", detected(with("confidence", 2147483648LL)),
         refused + "invalid value: integer `2147483648`, expected i32"},
        {"no confidence", detected(bare), refused + "missing field `confidence`"},
        {"neither token nor confidence", detected({{"normalised_key", "client_name"}}), refused + "missing field `raw_token`"},
        {"three values", detected(json::array({"{{client_name}}", "client_name", nullptr})),
         refused + "invalid length 3, expected struct DetectedPlaceholder with 4 elements"},
        {"five values", detected(json::array({"{{client_name}}", "client_name", nullptr, 90, 1})),
         refused + "invalid length 5, expected fewer elements in array"},
        {"a placeholder that is text", detected("{{client_name}}"),
         refused + "invalid type: string \"{{client_name}}\", expected struct DetectedPlaceholder"},
        {"a mapping without a format", mapped({{"field_key", "client_name"}, {"fallback", ""}}),
         refused + "missing field `format`"},
        {"a mapping whose fallback is null", mapped({{"field_key", "client_name"}, {"fallback", nullptr}, {"format", "plain"}}),
         refused + "invalid type: null, expected a string"},
        {"a mapping as three texts", mapped(json::array({"client_name", "Sir", "plain"})),
         R"({"{{client_name}}":{"field_key":"client_name","fallback":"Sir","format":"plain"}})"},
        {"a mapping that is a number", mapped(5), refused + "invalid type: integer `5`, expected struct PlaceholderMapping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = call("aft_upsert_template", {{"template", c.tpl}});
        // No flag says which outcome a case expects. If a case meant to read is refused, the error
        // is compared with a JSON text and fails; if one meant to be refused is accepted, a list
        // or map is compared with the refusal and fails too.
        if (!answer.ok) {
            EXPECT_EQ(answer.error_text(), c.answer);
            continue;
        }
        // Read in the answer's own key order, which the written form fixes.
        const auto t = nlohmann::ordered_json::parse(answer.json);
        // The first character tells which field the case is about: a bracket for the detected
        // list, otherwise the placeholder map.
        const bool list = c.answer.front() == '[';
        EXPECT_EQ((list ? t["detected_placeholders"] : t["placeholder_map"]).dump(), c.answer);
    }

    const std::string m = R"({"field_key":"client_name","fallback":"","format":"plain"})";
    // One fault anywhere empties the whole value: a good {{a}} is lost when {{b}} beside it is 5,
    // and text after the closing bracket spoils a readable list. Blank space around the list is
    // allowed. Repeated keys differ by level: a field given twice within a record spoils it, while
    // a token given twice in the map is accepted and the later mapping wins.
    const struct {
        const char* column;
        std::string text;
        json read;
    } rows[] = {
        {"detected_placeholders_json", R"([{"raw_token":"{{a}}","raw_token":"{{b}}","normalised_key":"a","confidence":90}])",
         json::array()},
        {"detected_placeholders_json", "not json", json::array()},
        {"detected_placeholders_json", R"({"raw_token":"{{a}}"})", json::array()},
        {"detected_placeholders_json", R"([{"raw_token":"{{a}}","normalised_key":"a","confidence":90}] x)", json::array()},
        {"detected_placeholders_json", "\n [[\"{{a}}\",\"a\",\"client_name\",90]] \n",
         json::parse(R"([{"raw_token":"{{a}}","normalised_key":"a","mapped_field_key":"client_name","confidence":90}])")},
        {"placeholder_map_json", R"({"{{a}}":)" + m + "}]", json::object()},
        {"placeholder_map_json", "[]", json::object()},
        {"placeholder_map_json", R"({"{{a}}":)" + m + R"(,"{{b}}":5})", json::object()},
        {"placeholder_map_json", R"({"{{a}}":["x","",""],"{{a}}":)" + m + "}", {{"{{a}}", json::parse(m)}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Written by SQL because the upsert would refuse such values. The column name is joined in
        // from the table above, since a name cannot be bound as a parameter; the text itself is
        // bound.
        exec(std::string("UPDATE aft_templates SET ") + r.column + " = ?1 WHERE id = ?2", r.text, id);
        const json t = ok("aft_get_template", {{"id", id}});
        EXPECT_EQ(t[std::string(r.column) == "placeholder_map_json" ? "placeholder_map" : "detected_placeholders"], r.read);
        // The title shows that the rest of the row was read as usual, beside a placeholder column
        // that could not be.
        EXPECT_EQ(t["title"], stored["title"]);
    }
}

}  // namespace
}  // namespace tbtest
