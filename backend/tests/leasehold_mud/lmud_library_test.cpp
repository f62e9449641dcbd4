// The leasehold template library, the constitution upload and the archive
// through the dispatcher.
#define POINTERHOLDER_TRANSITION 4
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "leasehold_mud/lmud_fixture.hpp"
#include "support/null_member.hpp"
#include "modules/leasehold_mud/db/seeds.hpp"
#include "modules/leasehold_mud/records/templates.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/session.hpp"
#include "support/docx_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

std::string b64(const std::string& bytes) { return tb::branding::base64_encode(bytes); }

// A one-page PDF that shows `lines` one under another in a standard font.
std::string pdf_showing(const std::vector<std::string>& lines) {
    QPDF q;
    q.emptyPDF();
    auto font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", font);
    std::string shown = "BT /F1 12 Tf 72 720 Td";
    for (std::size_t i = 0; i < lines.size(); ++i) shown += (i ? " 0 -40 Td (" : " (") + lines[i] + ") Tj";
    auto contents = q.newStream(shown + " ET");
    auto page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Contents", contents);
    page.replaceKey("/Resources", resources);
    QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    auto buffer = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

std::string pdf_showing(const std::string& line) { return pdf_showing(std::vector<std::string>{line}); }

class LmudLibrary : public LmudFixture {
protected:
    json upload(const std::string& name, const std::string& bytes) {
        return ok("lmud_upload_constitution",
                  {{"matterId", matter_id_}, {"fileName", name}, {"contentBase64", b64(bytes)}});
    }
    std::filesystem::path template_folder() { return state_->data_dir() / "templates" / "leasehold-mud"; }
};

TEST_F(LmudLibrary, RefusalsOfTheOnceOffSlotAndOfRestores) {
    const std::string blank = template_id("custom_blank");
    EXPECT_EQ(fail("lmud_update_template_body", {{"templateId", blank}, {"body", "x"}}),
              "Validation error: Cannot edit the once-off letter slot");
    EXPECT_EQ(fail("lmud_replace_template_docx", {{"templateId", blank}, {"fileName", "a.docx"},
                                                  {"contentBase64", b64(docx_of({"x"}))}}),
              "Validation error: Cannot replace the once-off letter slot");
    EXPECT_EQ(fail("lmud_restore_template_default", {{"templateId", blank}}),
              "Validation error: No built-in default for template key custom_blank");
    for (const char* key : {"house_rules", "custom_blank"})
        EXPECT_EQ(fail("lmud_delete_template", {{"templateId", template_id(key)}}),
                  "Validation error: Cannot delete system templates")
            << key;
    json mine = ok("lmud_get_template", {{"templateId", template_id("house_rules")}});
    mine["id"] = "";
    mine["template_key"] = "my_rules";
    mine["is_system"] = false;
    mine = ok("lmud_upsert_template", {{"template", mine}});
    EXPECT_EQ(fail("lmud_restore_template_default", {{"templateId", mine["id"]}}),
              "Validation error: Only built-in letter types can be restored");
    EXPECT_EQ(mine["customisation_status"], "firm_text");
    EXPECT_EQ(fail("lmud_get_template", {{"templateId", "nope"}}), "Not found: Template not found");
}

// A template the upsert cannot read is refused by the argument's name and
// the command's, and nothing is stored: no new row, the edited one as it was.
TEST_F(LmudLibrary, ATemplateThatDoesNotReadIsRefusedAndNothingStored) {
    const json rules = ok("lmud_get_template", {{"templateId", template_id("house_rules")}});
    const std::int64_t rows = count("SELECT COUNT(*) FROM lmud_templates");
    const std::string wrap = "invalid args `template` for command `lmud_upsert_template`: ";
    struct Case {
        const char* key;
        json value;  // discarded: the key left out
        std::string error;
    };
    for (const bool fresh : {true, false}) {
        for (const Case& c : std::vector<Case>{
                 {"category", "House_Rules", "unknown variant `House_Rules`, expected one of"},
                 {"category", json::value_t::discarded, "missing field `category`"},
                 {"placeholder_map", nullptr, "invalid type: null, expected a map"},
                 {"placeholder_map", {{"{{a}}", "client_name"}},
                  "invalid type: string \"client_name\", expected struct PlaceholderMapping"},
                 // One bad element refuses the whole list, the good one before it included.
                 {"detected_placeholders",
                  json::array({{{"raw_token", "{{a}}"}, {"normalised_key", "a"}, {"confidence", 90}},
                               {{"normalised_key", "b"}, {"confidence", 40}}}),
                  "missing field `raw_token`"},
                 {"version_number", 1.5, "invalid type: floating point `1.5`, expected i32"},
                 {"is_system", 0, "invalid type: integer `0`, expected a boolean"},
             }) {
            json in = rules;
            if (fresh) in["id"] = "";
            in["title"] = "Edited";
            if (c.value.is_discarded()) in.erase(c.key);
            else in[c.key] = c.value;
            const std::string error = fail("lmud_upsert_template", {{"template", in}});
            EXPECT_NE(error.find(wrap + c.error), std::string::npos) << c.key << ": " << error;
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates"), rows);
    const json after = ok("lmud_get_template", {{"templateId", rules["id"]}});
    EXPECT_EQ(after["title"], rules["title"]);
    EXPECT_EQ(after["placeholder_map"], rules["placeholder_map"]);
    EXPECT_EQ(after["detected_placeholders"], rules["detected_placeholders"]);
}

TEST_F(LmudLibrary, BodyEditsRestoresAndVersions) {
    const std::string id = template_id("general_leasehold");
    json edited = ok("lmud_update_template_body", {{"templateId", id}, {"body", "Dear {{client}}, [Unit Number]"}});
    EXPECT_EQ(edited["version_number"], 2);
    EXPECT_EQ(edited["customisation_status"], "firm_text");
    EXPECT_EQ(edited["placeholder_map"]["{{client}}"]["field_key"], "client_name");
    EXPECT_EQ(edited["placeholder_map"]["[Unit Number]"]["field_key"], "unit_number");
    json versions = ok("lmud_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    json restored = ok("lmud_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["version_number"], 3);
    EXPECT_EQ(restored["is_customised"], false);
    EXPECT_EQ(restored["sort_order"], 11);
    json v = ok("lmud_save_template_version", {{"templateId", id}, {"label", ""}});
    EXPECT_EQ(v["version_number"], 3);
    json map = ok("lmud_save_placeholder_map", {{"templateId", id}, {"map", json::object()}});
    EXPECT_TRUE(map["placeholder_map"].empty());
    EXPECT_EQ(map["version_number"], 3);
}

// A mapping is the user's own: it is kept exactly as sent, tokens the text
// does not hold and keys no field has included, and it touches neither the
// version nor the detected placeholders. A template in the bin takes none.
TEST_F(LmudLibrary, APlaceholderMapIsKeptAsSentAndABinnedTemplateTakesNone) {
    const std::string id = template_id("house_rules");
    exec("UPDATE lmud_templates SET updated_at = '2020-01-01T00:00:00Z' WHERE id = ?1", id);
    const json before = ok("lmud_get_template", {{"templateId", id}});
    const json sent = {{"{{not_in_the_text}}", {{"field_key", "no_such_field"}, {"fallback", " "}, {"format", "upper"}}},
                       {"the Lessee", {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}}}};
    const json saved = ok("lmud_save_placeholder_map", {{"templateId", id}, {"map", sent}});
    EXPECT_EQ(saved["placeholder_map"], sent);
    EXPECT_EQ(ok("lmud_get_template", {{"templateId", id}})["placeholder_map"], sent);
    EXPECT_EQ(saved["version_number"], before["version_number"]);
    EXPECT_EQ(saved["detected_placeholders"], before["detected_placeholders"]);
    EXPECT_EQ(before["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_GT(saved["updated_at"].get<std::string>(), "2020-01-01T00:00:00Z");
    EXPECT_EQ(ok("lmud_list_template_versions", {{"templateId", id}}), json::array());

    json mine = before;
    mine["id"] = "";
    mine["template_key"] = "my_rules";
    mine["is_system"] = false;
    const std::string own = ok("lmud_upsert_template", {{"template", mine}})["id"];
    ok("lmud_delete_template", {{"templateId", own}});
    const std::string stored = text("SELECT placeholder_map_json FROM lmud_templates WHERE id = '" + own + "'");
    EXPECT_EQ(fail("lmud_save_placeholder_map", {{"templateId", own}, {"map", json::object()}}),
              "Not found: Template not found");
    EXPECT_EQ(fail("lmud_detect_placeholders", {{"templateId", own}}), "Not found: Template not found");
    EXPECT_EQ(text("SELECT placeholder_map_json FROM lmud_templates WHERE id = '" + own + "'"), stored);
}

// Each layout family and source is stored by its name and read back as
// itself; a stored text that is not exactly a name reads as the first of
// its kind (a letter, the template's own text), never as a near match.
TEST_F(LmudLibrary, EachKindAndSourceIsStoredByItsNameAndAnyOtherTextReadsAsTheFirst) {
    const json base = ok("lmud_get_template", {{"templateId", template_id("house_rules")}});
    struct Sent {
        const char* doc_kind;
        const char* source_type;
    };
    const Sent sent[] = {{"letter", "builtin_text"}, {"deed", "uploaded_docx"}, {"schedule", "builtin_docx"},
                         {"form", "builtin_text"}, {"statutory_style", "builtin_docx"}};
    std::string own;
    for (const auto& s : sent) {
        SCOPED_TRACE(std::string(s.doc_kind) + " " + s.source_type);
        json mine = base;
        mine["id"] = "";
        mine["template_key"] = std::string("mine_") + s.doc_kind;
        mine["is_system"] = false;
        mine["doc_kind"] = s.doc_kind;
        mine["source_type"] = s.source_type;
        own = ok("lmud_upsert_template", {{"template", mine}})["id"];
        EXPECT_EQ(text("SELECT doc_kind || '/' || source_type FROM lmud_templates WHERE id = '" + own + "'"),
                  std::string(s.doc_kind) + "/" + s.source_type);
        const json read = ok("lmud_get_template", {{"templateId", own}});
        EXPECT_EQ(read["doc_kind"], s.doc_kind);
        EXPECT_EQ(read["source_type"], s.source_type);
        // A built-in Word source is made like the template's text and is
        // never the firm's change.
        if (std::string(s.source_type) == "builtin_docx") {
            EXPECT_EQ(read["is_customised"], false);
            EXPECT_EQ(read["customisation_status"], "default");
        }
    }
    const std::pair<const char*, const char*> stored[] = {
        {"Deed", "Uploaded_Docx"}, {"deed ", "uploaded_docx "}, {"", ""}, {"statutory-style", "builtin-docx"}};
    for (const auto& [kind, source] : stored) {
        SCOPED_TRACE(std::string("'") + kind + "' '" + source + "'");
        exec("UPDATE lmud_templates SET doc_kind = ?1, source_type = ?2 WHERE id = ?3", std::string(kind),
             std::string(source), own);
        const json read = ok("lmud_get_template", {{"templateId", own}});
        EXPECT_EQ(read["doc_kind"], "letter");
        EXPECT_EQ(read["source_type"], "builtin_text");
    }
    // A value stored as no text at all (a blob, bytes that are no UTF-8)
    // names none either, and the library still lists.
    for (const std::string raw : {"X'FF00'", "CAST(X'C328' AS TEXT)"}) {
        SCOPED_TRACE(raw);
        exec("UPDATE lmud_templates SET doc_kind = 'deed', source_type = 'uploaded_docx' WHERE id = ?1", own);
        EXPECT_EQ(ok("lmud_get_template", {{"templateId", own}})["doc_kind"], "deed");
        exec("UPDATE lmud_templates SET doc_kind = " + raw + ", source_type = " + raw + " WHERE id = ?1", own);
        const json read = ok("lmud_get_template", {{"templateId", own}});
        EXPECT_EQ(read["doc_kind"], "letter");
        EXPECT_EQ(read["source_type"], "builtin_text");
        EXPECT_FALSE(ok("lmud_list_templates", {{"profileId", nullptr}}).empty());
    }
}

// A version is the template as it stood when it was taken, under any label,
// empty or repeated; the first change of text or Word file keeps the default
// once, and a template already holding a version of that label gets none.
TEST_F(LmudLibrary, AVersionIsTheTemplateAsItStoodAndTheDefaultIsKeptOnce) {
    const std::string id = template_id("house_rules");
    const json before = ok("lmud_get_template", {{"templateId", id}});
    json first = ok("lmud_save_template_version", {{"templateId", id}, {"label", "Before review"}});
    json second = ok("lmud_save_template_version", {{"templateId", id}, {"label", "Before review"}});
    EXPECT_NE(first["id"], second["id"]);
    EXPECT_EQ(first["version_number"], 1);
    EXPECT_EQ(second["version_number"], 1);
    const json snapshot = json::parse(first["snapshot_json"].get<std::string>());
    EXPECT_EQ(snapshot["id"], id);
    EXPECT_EQ(snapshot["body_template"], before["body_template"]);
    // The snapshot reads back through the template record's own reader.
    const auto read = tb::json::from_text<tb::leasehold::LmudTemplate>(first["snapshot_json"].get<std::string>());
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read.value().id, id);
    EXPECT_EQ(read.value().body_template, before["body_template"].get<std::string>());

    auto defaults = [&](const std::string& template_id) {
        std::vector<json> out;
        for (const auto& v : ok("lmud_list_template_versions", {{"templateId", template_id}}))
            if (v["label"] == "tollbrae_default") out.push_back(v);
        return out;
    };
    ok("lmud_update_template_body", {{"templateId", id}, {"body", "Edited once"}});
    ok("lmud_update_template_body", {{"templateId", id}, {"body", "Edited twice"}});
    ok("lmud_replace_template_docx",
       {{"templateId", id}, {"fileName", "rules.docx"}, {"contentBase64", b64(docx_of({"Unit {{unit_number}}"}))}});
    const auto kept = defaults(id);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["version_number"], 1);
    EXPECT_EQ(json::parse(kept[0]["snapshot_json"].get<std::string>())["body_template"], before["body_template"]);
    const json all = ok("lmud_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1]["created_at"].get<std::string>(), all[i]["created_at"].get<std::string>());
    // An empty label is taken as sent; a snapshot carries the template's
    // number as it now stands and leaves that number as it was.
    const json edited = ok("lmud_get_template", {{"templateId", id}});
    ASSERT_GT(edited["version_number"].get<int>(), 1);
    const json unlabelled = ok("lmud_save_template_version", {{"templateId", id}, {"label", ""}});
    EXPECT_EQ(unlabelled["label"], "");
    EXPECT_EQ(unlabelled["version_number"], edited["version_number"]);
    EXPECT_EQ(ok("lmud_get_template", {{"templateId", id}})["version_number"], edited["version_number"]);
    EXPECT_EQ(ok("lmud_list_template_versions", {{"templateId", id}})[0], unlabelled);

    const std::string other = template_id("insurance_compliance");
    json asked = ok("lmud_save_template_version", {{"templateId", other}, {"label", "tollbrae_default"}});
    ok("lmud_update_template_body", {{"templateId", other}, {"body", "Edited"}});
    ASSERT_EQ(defaults(other).size(), 1u);
    EXPECT_EQ(defaults(other)[0]["id"], asked["id"]);
    EXPECT_TRUE(ok("lmud_list_template_versions", {{"templateId", "no-such-template"}}).empty());

    // A template gone, or never there, takes no version; one deleted keeps
    // listing the versions it had.
    json mine = ok("lmud_get_template", {{"templateId", other}});
    mine["id"] = "";
    mine["template_key"] = "my_notice";
    mine["is_system"] = false;
    const std::string own = ok("lmud_upsert_template", {{"template", mine}})["id"];
    const json kept_own = ok("lmud_save_template_version", {{"templateId", own}, {"label", "Kept"}});
    ok("lmud_delete_template", {{"templateId", own}});
    for (const std::string& gone : {own, std::string("no-such-template")}) {
        EXPECT_EQ(fail("lmud_save_template_version", {{"templateId", gone}, {"label", "After"}}),
                  "Not found: Template not found")
            << gone;
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_template_versions WHERE label = 'After'"), 0) << gone;
    }
    EXPECT_EQ(ok("lmud_list_template_versions", {{"templateId", own}}), json::array({kept_own}));
}

// Detection reads the template's Word file while it can be read, its text
// when the file is gone, and nothing from a file that is not a Word file;
// it stores nothing.
TEST_F(LmudLibrary, DetectionReadsTheWordFileTheTextWhenTheFileIsGoneAndStoresNothing) {
    json up = ok("lmud_upload_docx_template", {{"fileName", "x.docx"},
                                               {"contentBase64", b64(docx_of({"Unit {{unit_number}}"}))},
                                               {"title", "Firm letter"}, {"category", "general_leasehold"}});
    const std::string id = up["template"]["id"];
    const std::filesystem::path file = up["template"]["file_path"].get<std::string>();
    exec("UPDATE lmud_templates SET body_template = ?1 WHERE id = ?2", std::string("For {{lessee_name}}"), id);
    const std::string stored = text("SELECT detected_placeholders_json FROM lmud_templates WHERE id = '" + id + "'");
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: the file removed
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"the Word file", docx_of({"Unit {{unit_number}}"}), {"{{unit_number}}"}},
        {"the file gone", std::nullopt, {"{{lessee_name}}"}},
        {"not a Word file", std::string("plain words"), {}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        if (c.file) std::ofstream(file, std::ios::binary) << *c.file;
        std::vector<std::string> tokens;
        for (const auto& d : ok("lmud_detect_placeholders", {{"templateId", id}}))
            tokens.push_back(d["raw_token"].get<std::string>());
        EXPECT_EQ(tokens, c.tokens) << c.name;
    }
    EXPECT_EQ(text("SELECT detected_placeholders_json FROM lmud_templates WHERE id = '" + id + "'"), stored);
}

TEST_F(LmudLibrary, WordFilesStayInsideTheTemplateFolder) {
    json up = ok("lmud_upload_docx_template", {{"fileName", "x.docx"},
                                               {"contentBase64", b64(docx_of({"Unit {{unit_number}}"}))},
                                               {"title", "Firm letter"}, {"category", "unknown"}});
    EXPECT_EQ(up["template"]["category"], "general_leasehold");
    EXPECT_EQ(up["template"]["customisation_status"], "firm_docx");
    EXPECT_EQ(up["detected"][0]["mapped_field_key"], "unit_number");
    // A firm's Word template: keyed by its id, its text in the file alone,
    // suiting no matter type until the firm says so, a first version.
    const json& made = up["template"];
    EXPECT_EQ(made["template_key"], "uploaded_" + made["id"].get<std::string>().substr(0, 8));
    EXPECT_EQ(made["source_type"], "uploaded_docx");
    EXPECT_EQ(made["body_template"], "");
    EXPECT_EQ(made["matter_types"], json::array());
    EXPECT_EQ(made["letterhead_override_json"], "{}");
    EXPECT_EQ(made["version_number"], 1);
    EXPECT_NULL_MEMBER(made, "parent_template_id");
    EXPECT_TRUE(made["file_hash"].is_string());
    EXPECT_FALSE(made["is_system"].get<bool>());
    EXPECT_TRUE(made["is_active"].get<bool>());
    EXPECT_EQ(ok("lmud_list_templates").size(), 12u);
    const std::string uploaded_path = up["template"]["file_path"];
    EXPECT_TRUE(std::filesystem::exists(uploaded_path));

    // A caller's file path is never taken, so no command reads or deletes a file it names.
    const auto outside = dir_.path() / "precious.docx";
    { std::ofstream(outside) << "keep"; }
    json t = ok("lmud_get_template", {{"templateId", template_id("house_rules")}});
    t["file_path"] = outside.string();
    t["file_hash"] = "abc";
    json stored = ok("lmud_upsert_template", {{"template", t}});
    EXPECT_NULL_MEMBER(stored, "file_path");
    json fresh = t;
    fresh["id"] = "";
    fresh["template_key"] = "copy";
    fresh["is_system"] = false;
    EXPECT_NULL_MEMBER(ok("lmud_upsert_template", {{"template", fresh}}), "file_path");
    // A path put into the row behind the library's back is neither read nor deleted.
    exec("UPDATE lmud_templates SET file_path = ?1 WHERE template_key = 'house_rules'", outside.string());
    ok("lmud_detect_placeholders", {{"templateId", template_id("house_rules")}});
    ok("lmud_restore_template_default", {{"templateId", template_id("house_rules")}});
    EXPECT_TRUE(std::filesystem::exists(outside));

    json replaced = ok("lmud_replace_template_docx",
                       {{"templateId", template_id("deed_of_covenant")}, {"fileName", "f.docx"},
                        {"contentBase64", b64(docx_of({"Folio <<Folio>>"}))}});
    EXPECT_EQ(replaced["template"]["source_type"], "uploaded_docx");
    json detected = ok("lmud_detect_placeholders", {{"templateId", template_id("deed_of_covenant")}});
    ASSERT_EQ(detected.size(), 1u);
    EXPECT_EQ(detected[0]["mapped_field_key"], "folio_number");
    EXPECT_EQ(fail("lmud_update_template_body", {{"templateId", template_id("deed_of_covenant")}, {"body", "x"}}),
              "Validation error: This letter type uses a firm DOCX template. Restore default or replace the DOCX "
              "file.");
    EXPECT_TRUE(ok("lmud_toggle_favourite", {{"profileId", "p1"}, {"templateId", template_id("share_transfer")}}));
    int favourites = 0;
    for (const auto& x : ok("lmud_list_templates", {{"profileId", "p1"}})) favourites += x["is_favourite"] ? 1 : 0;
    EXPECT_EQ(favourites, 1);
}

// Word content that is not strict base64 (a pad left off or short, a line
// break anywhere) is refused by both Word commands before anything is
// written: no file, no row, no first version, the replaced template as it was.
TEST_F(LmudLibrary, WordContentThatIsNotStrictBase64IsRefusedBeforeAnythingIsWritten) {
    // A Word file whose base64 ends in a pad.
    std::string docx;
    for (std::size_t extra = 0; extra < 30 && (docx.empty() || docx.back() != '='); ++extra)
        docx = b64(docx_of({"Unit {{unit_number}}" + std::string(extra, '.')}));
    ASSERT_EQ(docx.back(), '=');
    std::string unpadded = docx;
    while (unpadded.back() == '=') unpadded.pop_back();
    const std::string broken = docx.substr(0, 8) + "\n" + docx.substr(8);
    const std::string crlf = docx.substr(0, 76) + "\r\n" + docx.substr(76);
    const std::string deed = template_id("deed_of_covenant");
    const json before = ok("lmud_get_template", {{"templateId", deed}});
    const std::int64_t rows = count("SELECT COUNT(*) FROM lmud_templates");
    for (const std::string& sent : {unpadded, std::string("YWJjZA="), broken, crlf, docx + "\n"}) {
        SCOPED_TRACE(sent.substr(0, 12));
        EXPECT_EQ(fail("lmud_upload_docx_template", {{"fileName", "a.docx"},
                                                     {"contentBase64", sent},
                                                     {"title", "Firm"},
                                                     {"category", "house_rules"}})
                      .rfind("Validation error: Invalid base64: ", 0),
                  0u);
        EXPECT_EQ(fail("lmud_replace_template_docx",
                       {{"templateId", deed}, {"fileName", "a.docx"}, {"contentBase64", sent}})
                      .rfind("Validation error: Invalid base64: ", 0),
                  0u);
    }
    EXPECT_FALSE(std::filesystem::exists(template_folder()) && !std::filesystem::is_empty(template_folder()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates"), rows);
    EXPECT_EQ(ok("lmud_get_template", {{"templateId", deed}}), before);
    EXPECT_EQ(ok("lmud_list_template_versions", {{"templateId", deed}}), json::array());
    // The same content sent whole is taken by both.
    ok("lmud_upload_docx_template",
       {{"fileName", "a.docx"}, {"contentBase64", docx}, {"title", "Firm"}, {"category", "house_rules"}});
    EXPECT_EQ(ok("lmud_replace_template_docx", {{"templateId", deed}, {"fileName", "a.docx"}, {"contentBase64", docx}})
                  ["template"]["version_number"],
              before["version_number"].get<int>() + 1);
}

// A restore that cannot be stored keeps the firm's Word file its template
// still names; the file goes with the restore that is kept.
TEST_F(LmudLibrary, ARestoreThatFailsKeepsTheFirmsWordFile) {
    const std::string id = template_id("deed_of_covenant");
    json replaced = ok("lmud_replace_template_docx", {{"templateId", id}, {"fileName", "f.docx"},
                                                      {"contentBase64", b64(docx_of({"Folio <<Folio>>"}))}});
    const std::string file = replaced["template"]["file_path"];
    exec("CREATE TRIGGER hold_templates BEFORE UPDATE ON lmud_templates BEGIN SELECT RAISE(ABORT, 'held'); END;");
    EXPECT_NE(fail("lmud_restore_template_default", {{"templateId", id}}).find("held"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ok("lmud_get_template", {{"templateId", id}})["file_path"], file);
    exec("DROP TRIGGER hold_templates");
    json restored = ok("lmud_restore_template_default", {{"templateId", id}});
    EXPECT_NULL_MEMBER(restored, "file_path");
    EXPECT_NULL_MEMBER(restored, "file_hash");
    EXPECT_EQ(restored["source_type"], "builtin_text");
    EXPECT_FALSE(std::filesystem::exists(file));

    // A built-in template given another title and category through a save
    // is given back its own, in its own place.
    const json rules = ok("lmud_get_template", {{"templateId", template_id("house_rules")}});
    json moved = rules;
    moved["category"] = "general_leasehold";
    moved["title"] = "Our rules";
    moved["is_active"] = false;
    moved["letterhead_override_json"] = R"({"mode":"none"})";
    moved["body_template"] = "Our own {{unit_number}}";
    ok("lmud_upsert_template", {{"template", moved}});
    ok("lmud_save_placeholder_map",
       {{"templateId", rules["id"]}, {"map", {{"the Lessee", {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}}}}}});
    exec("UPDATE lmud_templates SET usage_count = 7 WHERE id = ?1", rules["id"].get<std::string>());
    const json versions = ok("lmud_list_template_versions", {{"templateId", rules["id"]}});
    // The firm's changes go; its use of the template and its versions stay.
    const json back = ok("lmud_restore_template_default", {{"templateId", rules["id"]}});
    for (const char* key : {"id", "title", "category", "sort_order", "body_template", "created_at",
                            "letterhead_override_json", "placeholder_map", "detected_placeholders"})
        EXPECT_EQ(back[key], rules[key]) << key;
    EXPECT_EQ(back["usage_count"], 7);
    EXPECT_EQ(ok("lmud_list_template_versions", {{"templateId", rules["id"]}}), versions);
    EXPECT_EQ(back["is_active"], true);
    EXPECT_EQ(back["customisation_status"], "default");
    EXPECT_EQ(back["version_number"], rules["version_number"].get<int>() + 1);
}

TEST_F(LmudLibrary, ConstitutionUploadsByKindOfFile) {
    const std::string service = "The service charge and the sinking fund are levied on every unit yearly.";
    const std::string repair = "The company shall repair the common parts of the building promptly.";
    // A name with no ending is refused before any folder or copy is made.
    const std::filesystem::path folder = state_->data_dir() / "documents" / "leasehold-mud" / matter_id_;
    EXPECT_EQ(fail("lmud_upload_constitution",
                   {{"matterId", matter_id_}, {"fileName", "deed"}, {"contentBase64", b64(service)}}),
              "Validation error: Unsupported file type \xE2\x80\x94 upload DOCX, PDF, or plain text.");
    EXPECT_FALSE(std::filesystem::exists(folder));
    json txt = upload("Constitution.txt", service + "\n" + repair + "\n");
    ASSERT_EQ(txt["constitution"]["clauses"].size(), 2u);
    EXPECT_EQ(txt["constitution"]["clauses"][0]["category"], "service_charge");
    EXPECT_EQ(txt["constitution"]["clauses"][0]["confidence"], 50);
    EXPECT_EQ(txt["constitution"]["clauses"][1]["category"], "repair");
    EXPECT_EQ(txt["constitution"]["clauses"][1]["confidence"], 25);
    EXPECT_EQ(txt["constitution"]["source_type"], "plain_text");
    EXPECT_EQ(txt["detail"]["mud_constitution"], txt["constitution"]);
    const std::filesystem::path first_copy = txt["constitution"]["file_path"].get<std::string>();
    EXPECT_EQ(first_copy.parent_path(), folder);
    // The copy is named by a fresh version-4 id, then the name as sent.
    EXPECT_TRUE(std::regex_match(first_copy.filename().string(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"
                                            "_Constitution\\.txt")))
        << first_copy;
    EXPECT_NE(first_copy.filename().string().substr(0, 36), txt["constitution"]["id"].get<std::string>());

    json long_text = upload("long.txt", std::string(1201, 'a'));
    EXPECT_EQ(long_text["constitution"]["raw_text_preview"], std::string(1199, 'a') + "\xE2\x80\xA6");

    // A text file saved in a Windows code page holds its accented letters as
    // single bytes that are not UTF-8: each becomes a replacement character
    // before the text is searched, so this 38-byte line is a 42-byte passage;
    // the copy keeps the bytes as they came.
    const std::string ansi = "Se\xE1n \xD3 Briain pays the service charge.";
    const std::string read_as = "Se\xEF\xBF\xBDn \xEF\xBF\xBD Briain pays the service charge.";
    json latin = upload("ansi.txt", ansi);
    EXPECT_EQ(latin["constitution"]["raw_text_preview"], read_as);
    EXPECT_EQ(latin["constitution"]["clauses"],
              json::array({{{"category", "service_charge"}, {"title", "Service charge"}, {"excerpt", read_as},
                            {"confidence", 25}}}));
    EXPECT_EQ(read_bytes(latin["constitution"]["file_path"].get<std::string>()), ansi);

    EXPECT_EQ(fail("lmud_upload_constitution",
                   {{"matterId", matter_id_}, {"fileName", "deed.doc"}, {"contentBase64", b64("x")}}),
              "Validation error: Unsupported file type \xE2\x80\x94 upload DOCX, PDF, or plain text.");
    EXPECT_EQ(fail("lmud_upload_constitution",
                   {{"matterId", matter_id_}, {"fileName", "a.txt"}, {"contentBase64", "not base64!"}})
                  .rfind("Validation error: Invalid base64: ", 0),
              0u);

    json docx = upload("Deed.DOCX", docx_of({"Insurance: the building shall be insured under one policy always."}));
    EXPECT_EQ(docx["constitution"]["source_type"], "docx");
    ASSERT_EQ(docx["constitution"]["clauses"].size(), 1u);
    EXPECT_EQ(docx["constitution"]["clauses"][0]["category"], "insurance");
    EXPECT_EQ(docx["constitution"]["clauses"][0]["confidence"], 75);

    json pdf = upload("omc.pdf", pdf_showing("Any assignment needs the consent of the company and a deed of covenant."));
    EXPECT_EQ(pdf["constitution"]["source_type"], "pdf");
    ASSERT_EQ(pdf["constitution"]["clauses"].size(), 1u);
    EXPECT_EQ(pdf["constitution"]["clauses"][0]["category"], "assignment");
    EXPECT_EQ(detail()["mud_constitution"]["file_name"], "omc.pdf");
    // A PDF's lines run together as one passage: two lines each too short to
    // be a passage alone give one clause per kind they name, each quoting the
    // whole text.
    json lines = upload("lines.pdf", pdf_showing(std::vector<std::string>{"The service charge is paid", "and the company will repair."}));
    const std::string whole = "The service charge is paid and the company will repair.";
    EXPECT_EQ(lines["constitution"]["raw_text_preview"], whole);
    EXPECT_EQ(lines["constitution"]["clauses"],
              json::array({{{"category", "service_charge"}, {"title", "Service charge"}, {"excerpt", whole}, {"confidence", 25}},
                           {{"category", "repair"}, {"title", "Repair & maintenance"}, {"excerpt", whole}, {"confidence", 25}}}));
    // A PDF's letters read as written, and every run of white space in its
    // text is one space, a no-break space included.
    json spaced = upload("spaced.pdf", pdf_showing("  Se\341n \323 Briain\240\240insures   the building.  "));
    EXPECT_EQ(spaced["constitution"]["raw_text_preview"], "Se\xC3\xA1n \xC3\x93 Briain insures the building.");
    EXPECT_EQ(fail("lmud_upload_constitution", {{"matterId", matter_id_}, {"fileName", "x.pdf"},
                                                {"contentBase64", b64("not a pdf")}})
                  .rfind("PDF read failed: ", 0),
              0u);
    // A Word file that does not open is told in the reader's words alone,
    // with no kind of fault before them, and nothing is stored.
    const auto unreadable = tb::docgen::extract_docx_text("not a zip");
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(fail("lmud_upload_constitution", {{"matterId", matter_id_}, {"fileName", "rules.docx"},
                                                {"contentBase64", b64("not a zip")}}),
              unreadable.error().detail());
    EXPECT_FALSE(unreadable.error().detail().empty());
    // The system reads a name only up to a NUL byte, so a name or matter id
    // holding one would put the copy elsewhere than the record says: refused,
    // with no copy made under the shorter name.
    EXPECT_EQ(fail("lmud_upload_constitution", {{"matterId", matter_id_}, {"fileName", std::string("ev\0il.txt", 9)},
                                                {"contentBase64", b64(service)}})
                  .rfind("IO error: ", 0),
              0u);
    EXPECT_EQ(fail("lmud_upload_constitution", {{"matterId", matter_id_ + std::string("\0x", 2)},
                                                {"fileName", "rules.txt"}, {"contentBase64", b64(service)}}),
              "Validation error: Invalid matter id for a file folder");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("_ev"), std::string::npos) << entry.path();
    // The file keeps the newest upload alone; every earlier copy stays where it was put.
    EXPECT_EQ(detail()["mud_constitution"], spaced["constitution"]);
    EXPECT_TRUE(std::filesystem::exists(first_copy));
    EXPECT_TRUE(std::filesystem::exists(pdf["constitution"]["file_path"].get<std::string>()));
}

// A matter in the bin takes no leasehold work, whether its file was made
// before it was binned or not: each command that reads or writes the file is
// told the matter is not found, makes no row, stores no upload and writes no
// tool record, and a file made before keeps its text.
TEST_F(LmudLibrary, AMatterInTheBinIsNotFoundAndItsFileIsLeftAsItWas) {
    const json before = detail();
    const std::string fresh = new_matter("Binned before any read", "residential_purchase", "LM-0040");
    exec("UPDATE matters SET deleted_at = '2026-01-03T00:00:00Z' WHERE id IN (?1, ?2)", matter_id_, fresh);
    const auto stored = text("SELECT data_json FROM lmud_matter_meta WHERE matter_id = ?1", matter_id_);
    const std::int64_t records = count("SELECT COUNT(*) FROM matter_tool_data");
    json edited = before;
    edited["meta"]["notes"] = "After the bin";
    json sent_for_fresh = edited;
    sent_for_fresh["matter_id"] = fresh;
    const std::string rules =
        b64("The service charge and the sinking fund are levied on every unit yearly.\n");
    struct Case {
        const char* command;
        json args;
    } cases[] = {
        {"lmud_get_detail", {{"matterId", matter_id_}}},
        {"lmud_get_detail", {{"matterId", fresh}}},
        {"lmud_load_sample_data", {{"matterId", matter_id_}}},
        {"lmud_load_sample_data", {{"matterId", fresh}}},
        {"lmud_save_detail", {{"detail", edited}}},
        {"lmud_save_detail", {{"detail", sent_for_fresh}}},
        {"lmud_upload_constitution", {{"matterId", matter_id_}, {"fileName", "rules.txt"}, {"contentBase64", rules}}},
        {"lmud_upload_constitution", {{"matterId", fresh}, {"fileName", "rules.txt"}, {"contentBase64", rules}}},
    };
    for (const auto& c : cases) {
        const std::string error = fail(c.command, c.args);
        EXPECT_EQ(error.rfind("Not found: Matter not found", 0), 0u) << c.command << " " << c.args.dump() << ": " << error;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE matter_id = '" + fresh + "'"), 0);
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta WHERE matter_id = ?1", matter_id_), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE notes IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data"), records);
    // The copies an upload made are gone with the store that refused them.
    for (const auto& id : {matter_id_, fresh}) {
        const auto folder = state_->data_dir() / "documents" / "leasehold-mud" / id;
        EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder)) << folder;
    }
}

TEST_F(LmudLibrary, ArchiveAuditAndExecutionRecords) {
    std::string other = new_matter("Other's purchase", "residential_purchase", "LM-0005");
    std::string gone = new_matter("Deleted purchase", "residential_purchase", "LM-0006");
    exec("UPDATE matters SET profile_id = NULL WHERE id = ?1", other);
    for (const auto& m : {matter_id_, other, gone})
        exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, 'house_rules', 'House rules', 'Signature: ____', "
             "'2026-01-02T10:00:00+00:00', '2026-01-02T10:00:00+00:00')",
             "doc-" + m, m, template_id("house_rules"));
    exec("UPDATE matters SET deleted_at = '2026-01-03T00:00:00Z' WHERE id = ?1", gone);
    tb::session::sign_in_profile(*state_, "profile-master");
    // The profile's own matters only, the one in the bin among them.
    json hits = ok("lmud_search_archive", {{"filter", {{"search", "house"}, {"matter_id", matter_id_}}},
                                           {"viewerProfileId", "someone-else"}, {"viewerIsMaster", true}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["document"]["matter_id"], matter_id_);
    EXPECT_EQ(hits[0]["document"]["signature_placeholder"], true);
    EXPECT_EQ(hits[0]["matter_title"], "Purchase of Apt 12 Riverside");
    hits = ok("lmud_search_archive", {{"filter", {{"search", "house"}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    ASSERT_EQ(hits.size(), 2u);
    for (const auto& h : hits) EXPECT_NE(h["document"]["matter_id"], other);
    tb::session::sign_in_master(*state_, "profile-master");
    auto search = [&](const json& filter) {
        return ok("lmud_search_archive", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    };
    json all = search(json::object());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["document"]["matter_id"], gone);
    EXPECT_EQ(all[0]["matter_title"], "Deleted purchase");
    EXPECT_TRUE(search({{"category", "nothing"}}).empty());
    // The category is the stored name, matched as typed: another case is another text.
    EXPECT_EQ(search({{"category", "house_rules"}}), all);
    EXPECT_TRUE(search({{"category", "House_Rules"}}).empty());
    EXPECT_TRUE(search({{"matter_id", ""}}).empty());
    // The leasehold archive carries the two dates without narrowing by them,
    // even a range no document falls in.
    EXPECT_EQ(search({{"date_from", "2030-01-01"}, {"date_to", "2000-01-01"}, {"search", ""}}), all);
    EXPECT_EQ(ok("lmud_list_generated", {{"matterId", matter_id_}}).size(), 1u);
    EXPECT_EQ(detail()["recent_documents"].size(), 1u);
    EXPECT_EQ(ok("lmud_get_generated_document", {{"letterId", "doc-" + matter_id_}})["category"], "house_rules");

    json record = {{"id", "ex1"}, {"generated_document_id", "doc-" + matter_id_},
                   {"executing_party_name", "Aoife Byrne"}, {"executing_party_address", "Dublin"},
                   {"counterpart_party_name", "Riverside OMC"}, {"signed_place", "Dublin"}, {"witness_name", "W"},
                   {"witness_address", "A"}, {"witness_occupation", "Solicitor"}, {"authorised_signatory", "D"},
                   {"notes", ""}, {"status", "signed"}, {"created_at", "2026-01-05T09:00:00Z"},
                   {"updated_at", "2026-01-05T09:00:00Z"}, {"extra", 1}};
    for (const std::string& id : {"doc-" + matter_id_, std::string(), std::string("no-such-document")})
        EXPECT_TRUE(ok("lmud_get_execution", {{"documentId", id}}).is_null()) << "'" << id << "'";
    json saved = ok("lmud_save_execution", {{"record", record}});
    EXPECT_FALSE(saved.contains("extra"));
    for (const char* absent : {"signed_at", "document_executed_at"})
        EXPECT_TRUE(saved.contains(absent) && saved[absent].is_null()) << absent;
    EXPECT_EQ(ok("lmud_get_execution", {{"documentId", "doc-" + matter_id_}}), saved);
    record["generated_document_id"] = "no-such-document";
    EXPECT_EQ(fail("lmud_save_execution", {{"record", record}}).rfind("Not found: ", 0), 0u);
    json audit = ok("lmud_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["action"], "execution");
}

// A matter's list is its fifty newest documents and the archive search the
// two hundred newest over every matter; a matter's trail is its own two
// hundred newest entries; an id that names no matter answers empty lists.
// Once a fault has poisoned the database lock, every leasehold command that
// reaches the database is refused in those words and writes nothing; the
// calculations, the field catalogue and the two hand-overs need no database
// and still answer.
TEST_F(LmudLibrary, APoisonedLockRefusesEveryDatabaseCommandAndTheRestStillAnswer) {
    const std::string deed = template_id("house_rules");
    const json file = detail();
    const json settings = ok("lmud_get_settings");
    const json tpl = ok("lmud_get_template", {{"templateId", deed}});
    const std::string docx = b64(docx_of({"Unit {{unit_number}}"}));
    const json execution = {{"id", "ex1"}, {"generated_document_id", "doc-1"}, {"executing_party_name", "A"},
                            {"executing_party_address", ""}, {"counterpart_party_name", ""}, {"signed_place", ""},
                            {"witness_name", ""}, {"witness_address", ""}, {"witness_occupation", ""},
                            {"authorised_signatory", ""}, {"notes", ""}, {"status", "signed"},
                            {"created_at", "2026-01-05T09:00:00Z"}, {"updated_at", "2026-01-05T09:00:00Z"}};
    const std::string kept =
        "SELECT (SELECT COUNT(*) || MAX(updated_at) || SUM(version_number) FROM lmud_templates) || '/' || "
        "(SELECT COUNT(*) FROM lmud_template_versions) || '/' || (SELECT COUNT(*) FROM lmud_template_favourites) || "
        "'/' || (SELECT COUNT(*) || MAX(updated_at) FROM lmud_matter_meta) || '/' || "
        "(SELECT COUNT(*) FROM lmud_generated_documents) || '/' || (SELECT COUNT(*) FROM lmud_batch_jobs) || '/' || "
        "(SELECT COUNT(*) FROM lmud_audit_log) || '/' || (SELECT updated_at FROM lmud_settings)";
    const std::string before = text(kept);

    poison_writer();

    const std::string m = matter_id_;
    const std::pair<const char*, json> refused[] = {
        {"lmud_preview_document", {{"matterId", m}, {"templateId", deed}, {"draftHtml", nullptr}}},
        {"lmud_preview_custom_blank", {{"matterId", m}, {"draftHtml", "<p>x</p>"}}},
        {"lmud_get_preview_html", {{"matterId", m}, {"templateId", deed}}},
        {"lmud_generate_document", {{"input", {{"matter_id", m}, {"template_id", deed}}}}},
        {"lmud_generate_custom_blank", {{"input", {{"matter_id", m}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}}},
        {"lmud_batch_generate", {{"input", {{"matter_id", m}, {"template_ids", {deed}}}}}},
        {"lmud_export_document_file", {{"letterId", "doc-1"}, {"format", "docx"}, {"outputPath", nullptr}}},
        {"lmud_export_bundle", {{"matterId", m}}},
        {"lmud_get_detail", {{"matterId", m}}},
        {"lmud_save_detail", {{"detail", file}}},
        {"lmud_load_sample_data", {{"matterId", m}}},
        {"lmud_upload_constitution", {{"matterId", m}, {"fileName", "articles.docx"}, {"contentBase64", docx}}},
        {"lmud_get_settings", json::object()},
        {"lmud_save_settings", {{"settings", settings}}},
        {"lmud_get_default_exports_path", json::object()},
        {"lmud_get_matter_fields", {{"matterId", m}}},
        {"lmud_list_available_fields", {{"matterId", m}}},
        {"lmud_get_execution", {{"documentId", "doc-1"}}},
        {"lmud_save_execution", {{"record", execution}}},
        {"lmud_list_templates", {{"profileId", nullptr}}},
        {"lmud_get_template", {{"templateId", deed}}},
        {"lmud_upsert_template", {{"template", tpl}}},
        {"lmud_delete_template", {{"templateId", deed}}},
        {"lmud_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", deed}}},
        {"lmud_update_template_body", {{"templateId", deed}, {"body", "Unit {{unit_number}}"}}},
        {"lmud_save_template_version", {{"templateId", deed}, {"label", "Before"}}},
        {"lmud_list_template_versions", {{"templateId", deed}}},
        {"lmud_restore_template_default", {{"templateId", deed}}},
        {"lmud_upload_docx_template",
         {{"fileName", "firm.docx"}, {"contentBase64", docx}, {"title", "Firm deed"}, {"category", "house_rules"}}},
        {"lmud_replace_template_docx", {{"templateId", deed}, {"fileName", "firm.docx"}, {"contentBase64", docx}}},
        {"lmud_detect_placeholders", {{"templateId", deed}}},
        {"lmud_save_placeholder_map", {{"templateId", deed}, {"map", json::object()}}},
        {"lmud_suggest_documents", {{"matterId", m}}},
        {"lmud_set_matter_type_default",
         {{"matterType", "residential_sale"}, {"category", "house_rules"}, {"templateId", deed}}},
        {"lmud_list_matter_type_defaults", json::object()},
        {"lmud_list_generated", {{"matterId", m}}},
        {"lmud_get_generated_document", {{"letterId", "doc-1"}}},
        {"lmud_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"lmud_list_audit_log", {{"matterId", m}}},
    };
    for (const auto& [name, args] : refused) EXPECT_EQ(fail(name, args), "Database lock poisoned") << name;

    const json review = {{"lease_date", "2005-01-01"}, {"term_years", "999"}, {"consent_required", false},
                         {"consent_obtained", false}, {"deed_of_covenant_required", false},
                         {"certificate_of_title_required", false}};
    const std::pair<const char*, json> answered[] = {
        {"lmud_calculate_lease_term", {{"leaseReview", review}}},
        {"lmud_calculate_apportionment",
         {{"apportionmentState", {{"completion_date", "2026-03-15"}, {"lines", json::array()}}}}},
        {"lmud_recompute_risks", {{"detail", file}}},
        {"lmud_list_placeholder_catalog", json::object()},
        {"lmud_push_to_requisitions", {{"matterId", m}, {"confirm", true}}},
        {"lmud_push_to_closing_statement", {{"matterId", m}, {"confirm", true}}},
    };
    for (const auto& [name, args] : answered) EXPECT_TRUE(call(name, args).ok) << name;

    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(text(kept), before) << "nothing was written once poisoned";
}

// The tables' own keys: one live built-in template per key while the firm's
// copies may share it; a template deleted outright takes its versions and
// favourites with it.
TEST_F(LmudLibrary, TheTablesKeepOneBuiltInPerKeyAndATemplatesRowsGoWithIt) {
    const std::string rules = template_id("house_rules");
    const char* insert = "INSERT INTO lmud_templates (id, template_key, is_system, created_at, updated_at) "
                         "VALUES (?1, 'house_rules', ?2, 't', 't')";
    {
        auto db = state_->lock_db();
        auto second = db.value().conn().execute(insert, std::string("sys2"), 1);
        ASSERT_FALSE(second.ok());
        EXPECT_NE(second.error().message().find("UNIQUE"), std::string::npos) << second.error().message();
    }
    exec(insert, std::string("own1"), 0);
    exec(insert, std::string("own2"), 0);
    exec("UPDATE lmud_templates SET deleted_at = 't' WHERE id = ?1", rules);
    exec(insert, std::string("sys3"), 1);  // the binned built-in no longer holds the key

    ok("lmud_save_template_version", {{"templateId", "own1"}, {"label", "Before"}});
    EXPECT_EQ(ok("lmud_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", "own1"}}), true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_template_versions WHERE template_id = 'own1'"), 1);
    exec("DELETE FROM lmud_templates WHERE id = 'own1'");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_template_versions WHERE template_id = 'own1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_template_favourites WHERE template_id = 'own1'"), 0);
}

// The once-off slot, inactive rows and the firm's stand-alone Word uploads
// are read by id only; an upload kept as a version of a template (one with a
// parent) is listed. "uploaded_%" is SQLite's LIKE: case aside, any one
// character after "uploaded", so the bare key "uploaded" stays listed.
TEST_F(LmudLibrary, TheListLeavesOutTheSlotInactiveRowsAndStandAloneUploads) {
    const std::string parent = template_id("house_rules");
    struct Row {
        const char* key;
        std::optional<std::string> parent;
        int active;
        bool listed;
    };
    const Row rows[] = {
        {"uploaded_1a2b3c4d", std::nullopt, 1, false}, {"UPLOADED_x", std::nullopt, 1, false},
        {"uploadedx", std::string(""), 1, false},      {"uploaded_kept", parent, 1, true},
        {"uploaded", std::nullopt, 1, true},           {"my_uploaded_letter", std::nullopt, 1, true},
        {"firm_letter", std::nullopt, 0, false},       {"firm_note", std::nullopt, 2, false},
    };
    for (const Row& r : rows)
        exec("INSERT INTO lmud_templates (id, template_key, title, parent_template_id, is_active, sort_order, "
             "created_at, updated_at) VALUES (?1, ?1, ?1, ?2, ?3, 50, 't', 't')",
             std::string(r.key), r.parent, r.active);
    std::set<std::string> listed;
    for (const json& t : ok("lmud_list_templates", json::object()))
        listed.insert(t["template_key"].get<std::string>());
    EXPECT_FALSE(listed.count("custom_blank"));
    for (const Row& r : rows) {
        EXPECT_EQ(listed.count(r.key) == 1, r.listed) << r.key;
        EXPECT_EQ(ok("lmud_get_template", {{"templateId", r.key}})["template_key"], r.key);
    }
}

TEST_F(LmudLibrary, TheListsKeepToTheirNewestRows) {
    const std::string other = new_matter("Sale of 3 Quay Lane", "residential_sale", "LM-0009");
    auto at = [](int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "2026-01-01T%02d:%02d:%02dZ", i / 3600, i / 60 % 60, i % 60);
        return std::string(buf);
    };
    // Written newest first, so the order comes from the times alone.
    for (int i = 209; i >= 0; --i) {
        const std::string n = std::to_string(i);
        const std::string& matter = i < 60 ? matter_id_ : other;
        exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, 'house_rules', 'House rules', 'Text', ?4, ?4)",
             "doc-" + n, matter, template_id("house_rules"), at(i));
        exec("INSERT INTO lmud_audit_log (id, matter_id, generated_document_id, template_id, action, created_at) "
             "VALUES (?1, ?2, ?3, ?4, 'generate', ?5)",
             "audit-" + n, i < 205 ? matter_id_ : other, "doc-" + n, template_id("house_rules"), at(i));
    }
    json mine = ok("lmud_list_generated", {{"matterId", matter_id_}});
    ASSERT_EQ(mine.size(), 50u);
    EXPECT_EQ(mine.front()["id"], "doc-59");
    EXPECT_EQ(mine.back()["id"], "doc-10");
    // The matter's file carries the same fifty, in the same order.
    EXPECT_EQ(detail()["recent_documents"], mine);
    tb::session::sign_in_master(*state_, "profile-master");
    json hits = ok("lmud_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_EQ(hits.size(), 200u);
    EXPECT_EQ(hits.front()["document"]["id"], "doc-209");
    EXPECT_EQ(hits.back()["document"]["id"], "doc-10");
    json trail = ok("lmud_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(trail.size(), 200u);
    EXPECT_EQ(trail.front()["id"], "audit-204");
    EXPECT_EQ(trail.back()["id"], "audit-5");
    EXPECT_EQ(ok("lmud_list_audit_log", {{"matterId", other}}).size(), 5u);
    EXPECT_EQ(ok("lmud_list_generated", {{"matterId", "no-such-matter"}}), json::array());
    EXPECT_EQ(ok("lmud_list_audit_log", {{"matterId", "no-such-matter"}}), json::array());
}

// A body's placeholders are each listed once by their whole form, in the
// order of the delimiter forms, each named by its lower-cased key; a key the
// tool knows maps to its field and is put in the template's map with no
// fallback, a name it does not know is listed unmapped, and brackets round
// nothing but blanks name no field and are left as typed, unlisted.
TEST_F(LmudLibrary, ABodysPlaceholdersAreListedOnceAndMappedWhereTheyNameAField) {
    struct Case {
        const char* body;
        json detected;
        json map;
    };
    auto found = [](const char* raw, const char* key, const char* field, int confidence) {
        return json{{"raw_token", raw}, {"normalised_key", key},
                    {"mapped_field_key", field ? json(field) : json(nullptr)}, {"confidence", confidence}};
    };
    auto mapped = [](const char* field) { return json{{"field_key", field}, {"fallback", ""}, {"format", "plain"}}; };
    const Case cases[] = {
        {"Re: {property_address}", json::array({found("{property_address}", "property_address", "property_address", 90)}),
         {{"{property_address}", mapped("property_address")}}},
        {"{{Firm Name}} for {{firm_name}}, again {{firm_name}}",
         json::array({found("{{Firm Name}}", "firm_name", "firm_name", 90), found("{{firm_name}}", "firm_name", "firm_name", 90)}),
         {{"{{Firm Name}}", mapped("firm_name")}, {"{{firm_name}}", mapped("firm_name")}}},
        {"<<Folio>> [Unit Number] {tenure} {{   }}",
         json::array({found("{tenure}", "tenure", nullptr, 40),
                      found("[Unit Number]", "unit_number", "unit_number", 90),
                      found("<<Folio>>", "folio", "folio_number", 90)}),
         {{"[Unit Number]", mapped("unit_number")}, {"<<Folio>>", mapped("folio_number")}}},
        // A name is trimmed, loses the brackets at its ends (not the space
        // they held in), is lower-cased in full and has only its spaces as "_".
        {"{{ \xC3\x93 Briain }} {{<Unit Number >}} {{a\tb}} [ <Unit Number> ]",
         json::array({found("{{ \xC3\x93 Briain }}", "\xC3\xB3_briain", nullptr, 40),
                      found("{{<Unit Number >}}", "unit_number_", nullptr, 40), found("{{a\tb}}", "a\tb", nullptr, 40),
                      found("[ <Unit Number> ]", "unit_number", "unit_number", 90)}),
         {{"[ <Unit Number> ]", mapped("unit_number")}}},
    };
    const std::string id = template_id("general_leasehold");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        json edited = ok("lmud_update_template_body", {{"templateId", id}, {"body", c.body}});
        EXPECT_EQ(edited["detected_placeholders"], c.detected);
        EXPECT_EQ(edited["placeholder_map"], c.map);
    }
}

// The archive search finds a text in a document's title, its text or its
// matter's title, letters in any case, "_" standing for any one character.
TEST_F(LmudLibrary, TheArchiveSearchFindsEveryDocumentOfAMatterByItsTitle) {
    const std::string other = new_matter("Sale of 3 Quay Lane", "residential_sale", "LM-0009");
    const std::pair<std::string, std::string> rows[] = {
        {"mine-1", matter_id_}, {"mine-2", matter_id_}, {"theirs", other}};
    int n = 0;
    for (const auto& [id, matter] : rows)
        exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, 'house_rules', 'House rules', 'Text', ?4, ?4)",
             id, matter, template_id("house_rules"), "2026-01-0" + std::to_string(++n) + "T10:00:00Z");
    tb::session::sign_in_master(*state_, "profile-master");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"riverside", {"mine-2", "mine-1"}},
        {"QUAY", {"theirs"}},
        {"Apt_12", {"mine-2", "mine-1"}},
        {"text", {"theirs", "mine-2", "mine-1"}},
        {"Folio", {}},
    };
    for (const auto& [search, expected] : cases) {
        SCOPED_TRACE(search);
        std::vector<std::string> ids;
        for (const auto& h : ok("lmud_search_archive", {{"filter", {{"search", search}}},
                                                        {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}))
            ids.push_back(h["document"]["id"]);
        EXPECT_EQ(ids, expected);
    }
}

// A document whose matter row is gone (left by a copy made with the
// references off) is still found, with an empty matter title and no
// reference, client or owner; having no owner, a restricted profile's search
// never finds it, and the matter's title cannot find it.
TEST_F(LmudLibrary, ADocumentWhoseMatterIsGoneIsFoundWithoutItsMatter) {
    exec("PRAGMA foreign_keys = OFF");
    exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
         "updated_at) VALUES ('orphan', 'gone', ?1, 'house_rules', 'Orphan letter', 'Text', '2026-01-02T10:00:00Z', "
         "'2026-01-02T10:00:00Z')",
         template_id("house_rules"));
    exec("PRAGMA foreign_keys = ON");
    exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, created_at, "
         "updated_at) VALUES ('mine', ?1, ?2, 'house_rules', 'House rules', 'Text', '2026-01-01T10:00:00Z', "
         "'2026-01-01T10:00:00Z')",
         matter_id_, template_id("house_rules"));
    const struct Case {
        const char* what;
        bool restricted, master;
        json filter;
        std::vector<std::string> found;
    } cases[] = {
        {"every document", false, true, json::object(), {"orphan", "mine"}},
        {"its own title", false, true, {{"search", "orphan"}}, {"orphan"}},
        {"its matter's id", false, true, {{"matter_id", "gone"}}, {"orphan"}},
        {"a matter's title", false, true, {{"search", "riverside"}}, {"mine"}},
        {"a restricted profile", true, false, json::object(), {"mine"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE lmud_settings SET restrict_archive_by_profile = ?1", c.restricted ? 1 : 0);
        if (c.master)
            tb::session::sign_in_master(*state_, "profile-master");
        else
            tb::session::sign_in_profile(*state_, "profile-master");
        const json hits = ok("lmud_search_archive", {{"filter", c.filter}, {"viewerProfileId", nullptr},
                                                     {"viewerIsMaster", c.master}});
        std::vector<std::string> ids;
        for (const auto& h : hits) {
            ids.push_back(h["document"]["id"]);
            if (h["document"]["id"] != "orphan") continue;
            EXPECT_EQ(h["matter_title"], "");
            for (const char* key : {"matter_reference", "client_name", "profile_id"}) EXPECT_NULL_MEMBER(h, key);
        }
        EXPECT_EQ(ids, c.found);
    }
}

// The archive search keeps to the signed-in profile's own matters only while
// the setting restricts it and the viewer is not the master; with the setting
// off every profile finds every matter's documents. Nobody signed in finds
// nothing while it restricts.
TEST_F(LmudLibrary, TheArchiveRestrictionFollowsTheSettingAndWhoIsSignedIn) {
    const std::string other = new_matter("Sale of 3 Quay Lane", "residential_sale", "LM-0009");
    exec("UPDATE matters SET profile_id = NULL WHERE id = ?1", other);
    for (const auto& m : {matter_id_, other})
        exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, 'house_rules', 'House rules', 'Text', ?4, ?4)",
             "doc-" + m, m, template_id("house_rules"),
             m == other ? "2026-01-02T10:00:00Z" : "2026-01-01T10:00:00Z");
    enum class Who { master, profile, nobody };
    const struct Case {
        bool restricted;
        Who who;
        std::vector<std::string> found;
    } cases[] = {
        {true, Who::profile, {"doc-" + matter_id_}},
        {true, Who::master, {"doc-" + other, "doc-" + matter_id_}},
        {true, Who::nobody, {}},
        {false, Who::profile, {"doc-" + other, "doc-" + matter_id_}},
        {false, Who::nobody, {"doc-" + other, "doc-" + matter_id_}},
    };
    for (const auto& c : cases) {
        static const char* const who_names[] = {"the master", "a profile", "nobody"};
        SCOPED_TRACE(std::string(c.restricted ? "restricted, " : "open, ") + who_names[static_cast<int>(c.who)]);
        exec("UPDATE lmud_settings SET restrict_archive_by_profile = ?1", c.restricted ? 1 : 0);
        if (c.who == Who::master) tb::session::sign_in_master(*state_, "profile-master");
        if (c.who == Who::profile) tb::session::sign_in_profile(*state_, "profile-master");
        if (c.who == Who::nobody) tb::session::sign_out(*state_);
        std::vector<std::string> ids;
        for (const auto& h : ok("lmud_search_archive", {{"filter", json::object()},
                                                        {"viewerProfileId", "profile-master"}, {"viewerIsMaster", false}}))
            ids.push_back(h["document"]["id"]);
        EXPECT_EQ(ids, c.found);
    }
}

// A stored document reads back whatever an older build or a hand edit left in
// its row: a category of no name is the general one, a time that does not
// read is now and one with an offset is given in UTC, and the signature flag
// follows the merged text whatever its case.
TEST_F(LmudLibrary, AStoredDocumentReadsBackFromWhatItsRowHolds) {
    struct Case {
        const char* category;
        const char* created_at;
        const char* merged_text;
        const char* category_read;
        const char* created_read;  // empty: the time of the read
        bool signature;
    } cases[] = {
        {"bogus", "2026-01-02T10:00:00+01:00", "Signature: ____", "general_leasehold", "2026-01-02T09:00:00Z", true},
        {"house_rules", "not a time", "SIGNATURE", "house_rules", "", true},
        {"custom_blank", "2026-01-02T10:00:00Z", "No mark here", "custom_blank", "2026-01-02T10:00:00Z", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const std::string id = "row-" + std::to_string(n++);
        exec("INSERT INTO lmud_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, 'Row', ?5, ?6, ?6)",
             id, matter_id_, template_id("house_rules"), c.category, c.merged_text, c.created_at);
        const std::string before = text("SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now')");
        json doc = ok("lmud_get_generated_document", {{"letterId", id}});
        EXPECT_EQ(doc["category"], c.category_read);
        EXPECT_EQ(doc["signature_placeholder"], c.signature);
        const std::string created = doc["created_at"];
        if (*c.created_read)
            EXPECT_EQ(created, c.created_read);
        else
            EXPECT_GE(created, before);
    }
}

// The apportionment schedule's table has its four outgoings, the sinking fund
// last, each placeholder padded to the longest of its column. A row seeded
// with the three-row table it first shipped with takes the current text at
// the next start; a row the firm edited keeps its own.
TEST_F(LmudLibrary, TheScheduleTableHasFourOutgoingsAndAnUntouchedOlderTextTakesThem) {
    const std::string id = template_id("closing_mud_apportionment");
    const std::string current = ok("lmud_get_template", {{"templateId", id}})["body_template"];
    const std::string rule = "|" + std::string(26, '-') + "|" + std::string(20, '-') + "|" + std::string(20, '-') +
                             "|" + std::string(20, '-') + "|";
    const std::string sinking =
        "|Sinking fund contribution | {{sinking_fund_annual}}   | {{sinking_fund_vendor}}   | "
        "{{sinking_fund_purchaser}}   |";
    const std::string table = "| Charge item              | Annual amount      | Vendor share       | Purchaser share    |\n" +
                              rule + "\n" +
                              "|Service charge            | {{service_charge_annual}} | {{service_charge_vendor}} | "
                              "{{service_charge_purchaser}} |\n"
                              "|Building insurance        | {{insurance_annual}}      | {{insurance_vendor}}      | "
                              "{{insurance_purchaser}}      |\n"
                              "|Management company fee    | {{management_fee_annual}} | {{management_fee_vendor}} | "
                              "{{management_fee_purchaser}} |\n" +
                              sinking + "\n\nNet adjustment due on completion: {{net_apportionment}}";
    EXPECT_NE(current.find(table), std::string::npos) << current;

    std::string first_shipped = current;
    first_shipped.erase(first_shipped.find("\n" + sinking), sinking.size() + 1);
    struct Case {
        const char* what;
        std::string stored, after_start, status;
    };
    const Case cases[] = {
        {"the text first shipped", first_shipped, current, "default"},
        {"the firm's own text", first_shipped + "\nOur note.", first_shipped + "\nOur note.", "firm_text"},
    };
    for (const auto& c : cases) {
        exec("UPDATE lmud_templates SET body_template = ?1 WHERE id = ?2", c.stored, id);
        {
            auto db = state_->lock_db();
            ASSERT_TRUE(db.ok());
            auto seeded = tb::leasehold::seed_lmud_settings(db.value().conn());
            ASSERT_TRUE(seeded.ok()) << seeded.error().message();
        }
        json t = ok("lmud_get_template", {{"templateId", id}});
        EXPECT_EQ(t["body_template"], c.after_start) << c.what;
        EXPECT_EQ(t["customisation_status"], c.status) << c.what;
    }
}

}  // namespace
}  // namespace tbtest
