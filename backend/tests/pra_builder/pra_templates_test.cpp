// The firm's cover-letter and fee-note texts through their commands: the
// seeded standard letter, one default per type, soft deletes, and template
// packs written to and read from plain files under the names given.
#include "pra_builder/pra_fixture.hpp"

#include <functional>
#include <regex>

#include "base/file_names.hpp"
#include "base/text_replace.hpp"
#include "modules/pra_builder/db/templates_store.hpp"
#include "services/docgen/zip_io.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class PraTemplates : public PraFixture {
protected:
    json create(const std::string& name, const std::string& type, json is_default = nullptr) {
        return ok("pra_create_custom_template",
                  {{"input", {{"name", name}, {"template_type", type}, {"content", "Dear {{client_name}}"},
                              {"is_default", is_default}}}});
    }
    std::vector<std::string> names(const json& type = nullptr) {
        std::vector<std::string> out;
        for (const auto& t : ok("pra_list_custom_templates", {{"templateType", type}})) out.push_back(t["name"]);
        return out;
    }
    // A folder of the user's: the data folder itself takes no exports.
    std::string path(const std::string& name) {
        std::filesystem::create_directories(outside_.path() / "chosen");
        return (outside_.path() / "chosen" / name).string();
    }
};

TEST_F(PraTemplates, TheStandardLetterIsSeededOnceAndDefaultsStayOnePerType) {
    const json seeded = ok("pra_list_custom_templates", {{"templateType", "cover_letter"}});
    ASSERT_EQ(seeded.size(), 1u);
    EXPECT_EQ(seeded[0]["name"], "Standard PRA Cover Letter");
    EXPECT_TRUE(seeded[0]["is_default"].get<bool>());
    EXPECT_EQ(seeded[0]["content"].get<std::string>().size(), 652u);
    // Line by line, joined by line feeds with none after the last.
    const std::vector<std::string> lines = {
        "{{firm_name}}", "{{address_line1}}", "{{city}}, {{county}} {{eircode}}", "", "Date: {{date}}", "",
        "Tailte \xC3\x89ireann", "Property Registration Authority", "Roscommon Office",
        "[or Henrietta Street, Dublin \xE2\x80\x93 as applicable]", "", "Re: {{matter_title}}",
        "Reference: {{matter_reference}}", "Client: {{client_name}}", "", "Dear Sir/Madam,", "",
        "Please find enclosed the application documents for registration in respect of the above matter.", "",
        "Property: {{property_address}}", "Folio(s): {{folio_numbers}}", "", "Documents enclosed:",
        "{{checklist_summary}}", "",
        "Should you require any further information, please do not hesitate to contact the undersigned.", "",
        "Yours faithfully,", "", "", "{{firm_name}}", "Tel: {{phone}}", "Email: {{email}}"};
    EXPECT_EQ(seeded[0]["content"], tb::text::join(lines, "\n"));

    create("b fee", "fee_note", true);
    create("Zed letter", "cover_letter");
    const json a = create("A letter", "cover_letter", true);
    // Taking the default from the standard letter changes its flag alone: not
    // its time, and it is not marked for sending.
    EXPECT_EQ(text("SELECT is_default || ' ' || sync_status || ' ' || updated_at FROM pra_custom_templates WHERE id = ?1",
                   seeded[0]["id"].get<std::string>()),
              "0 local " + seeded[0]["updated_at"].get<std::string>());
    EXPECT_EQ(names(), (std::vector<std::string>{"A letter", "b fee", "Standard PRA Cover Letter", "Zed letter"}));
    EXPECT_EQ(names("fee_note"), (std::vector<std::string>{"b fee"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_custom_templates WHERE is_default = 1"), 2);

    // Updating the default with is_default absent keeps it; false leaves the type without one.
    json kept = ok("pra_update_custom_template", {{"input", {{"id", a["id"]}, {"name", "A letter"}, {"content", "x"}}}});
    EXPECT_TRUE(kept["is_default"].get<bool>());
    ok("pra_update_custom_template", {{"input", {{"id", a["id"]}, {"name", "A letter"}, {"content", "x"}, {"is_default", false}}}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_custom_templates WHERE is_default = 1 AND template_type = 'cover_letter'"), 0);
    json made = ok("pra_set_default_custom_template", {{"templateId", seeded[0]["id"]}});
    EXPECT_TRUE(made["is_default"].get<bool>());

    ok("pra_delete_custom_template", {{"templateId", made["id"]}});
    ok("pra_delete_custom_template", {{"templateId", "no-such-id"}});
    EXPECT_EQ(names("cover_letter"), (std::vector<std::string>{"A letter", "Zed letter"}));
    EXPECT_EQ(fail("pra_set_default_custom_template", {{"templateId", made["id"]}}),
              "Not found: Template not found: " + made["id"].get<std::string>());
    EXPECT_TRUE(fail("pra_list_custom_templates", {{"templateType", "letter"}}).starts_with("invalid args `templateType`"));
}


// Both types together, the defaults first; names compare by their bytes, so
// every capital sorts before every small letter.
TEST_F(PraTemplates, AllTypesListDefaultsFirstThenNamesByTheirBytes) {
    create("z fee", "fee_note", true);
    create("b", "cover_letter");
    create("B", "fee_note");
    create("a", "fee_note");
    create("A", "cover_letter");
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard PRA Cover Letter", "z fee", "A", "B", "a", "b"}));
    // A call that leaves the type out lists both types, as null does.
    EXPECT_EQ(ok("pra_list_custom_templates"), ok("pra_list_custom_templates", {{"templateType", nullptr}}));
}

// A stored type reads as a fee note only when it is exactly "fee_note"; any
// other text a row holds reads as a cover letter, so one odd row never stops
// the library from listing. Asking for a type still takes that type's own
// text alone.
TEST_F(PraTemplates, AStoredTypeOtherThanFeeNoteReadsAsACoverLetter) {
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"fee_note", "fee_note"},
        {"Fee_Note", "cover_letter"},
        {"fee_note ", "cover_letter"},
        {"", "cover_letter"},
        {"cover_letter", "cover_letter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        const std::string id = create("Odd", "fee_note")["id"];
        exec("UPDATE pra_custom_templates SET template_type = ?1 WHERE id = ?2", std::string(c.stored), id);
        std::string read = "not listed";
        for (const auto& t : ok("pra_list_custom_templates", {{"templateType", nullptr}}))
            if (t["id"] == id) read = t["template_type"];
        EXPECT_EQ(read, c.read);
        bool in_fee_notes = false;
        for (const auto& t : ok("pra_list_custom_templates", {{"templateType", "fee_note"}}))
            in_fee_notes = in_fee_notes || t["id"] == id;
        EXPECT_EQ(in_fee_notes, std::string(c.stored) == "fee_note");
        ok("pra_delete_custom_template", {{"templateId", id}});
    }
}

TEST_F(PraTemplates, PacksAreWrittenToAndReadFromPlainFiles) {
    const json seeded = ok("pra_list_custom_templates", {{"templateType", nullptr}})[0];
    create("Fee note (urgent)", "fee_note", true);

    const std::string one = path("letter.json");
    ok("pra_export_custom_template", {{"templateId", seeded["id"]}, {"destinationPath", one}});
    const std::string text = read_file(one);
    EXPECT_TRUE(text.starts_with("{\n  \"format\": \"pra-template-pack\",\n  \"version\": \"1.0\",\n  \"exported_at\": "));
    EXPECT_NE(text.find("\n  \"template\": {\n    \"id\": "), std::string::npos);
    EXPECT_FALSE(text.ends_with("\n"));
    // The letter's line breaks written as escapes, its accented capital and dash as themselves.
    EXPECT_NE(text.find(R"("content": "{{firm_name}}\n{{address_line1}}\n)"), std::string::npos) << text;
    EXPECT_NE(text.find("Tailte \xC3\x89ireann\\nProperty Registration Authority"), std::string::npos) << text;
    EXPECT_NE(text.find("Dublin \xE2\x80\x93 as applicable"), std::string::npos) << text;

    const json imported = ok("pra_import_custom_template", {{"sourcePath", one}});
    EXPECT_EQ(imported["name"], "Standard PRA Cover Letter");
    EXPECT_EQ(imported["content"], seeded["content"]);
    EXPECT_FALSE(imported["is_default"].get<bool>());
    EXPECT_NE(imported["id"], seeded["id"]);
    // A file chosen in a plain browser arrives as bytes under its name.
    const json from_bytes = ok("pra_import_custom_template",
                               {{"sourcePath", "letter.json"},
                                {"content", {{"file_name", "letter.json"}, {"content_base64", tb::files::base64_encode(text)}}}});
    EXPECT_EQ(from_bytes["content"], seeded["content"]);
    ok("pra_delete_custom_template", {{"templateId", from_bytes["id"]}});
    // What a file holds makes it a pack, whatever it is called.
    EXPECT_EQ(fail("pra_import_custom_template",
                   {{"sourcePath", "x.txt"}, {"content", {{"file_name", "x.txt"}, {"content_base64", ""}}}}),
              "Validation error: Invalid template file: EOF while parsing a value at line 1 column 0");

    // Two templates of one name would make one entry name twice: the archive is refused whole.
    const std::string all = path("templates.zip");
    EXPECT_EQ(fail("pra_export_all_custom_templates", {{"destinationPath", all}}),
              "Archive error: invalid Zip archive: Duplicate filename");
    EXPECT_FALSE(fs::exists(all));
    ok("pra_delete_custom_template", {{"templateId", imported["id"]}});
    ok("pra_export_all_custom_templates", {{"destinationPath", all}});
    auto zip = tb::docgen::read_zip(read_file(all));
    ASSERT_TRUE(zip.ok());
    std::vector<std::string> names;
    for (const auto& e : zip.value()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Fee_note__urgent_.pra-template.json",
                                               "Standard_PRA_Cover_Letter.pra-template.json"}));
    EXPECT_NE(zip.value()[1].data.find("\"template_type\": \"cover_letter\""), std::string::npos);

    // A destination is written under the name given, no extension asked for
    // or added, and such a file reads back as the pack it holds.
    for (const std::string& name : {std::string("letter"), std::string("letter.txt")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ok("pra_export_custom_template", {{"templateId", seeded["id"]}, {"destinationPath", path(name)}}),
                  path(name));
        const json back = ok("pra_import_custom_template", {{"sourcePath", path(name)}});
        EXPECT_EQ(back["content"], seeded["content"]);
        ok("pra_delete_custom_template", {{"templateId", back["id"]}});
    }
    EXPECT_EQ(ok("pra_export_all_custom_templates", {{"destinationPath", path("all")}}), path("all"));
    EXPECT_TRUE(tb::docgen::read_zip(read_file(path("all"))).ok());

    std::ofstream(path("other.json")) << R"({"format":"other","version":"1.0","exported_at":"2026-01-01T00:00:00Z",
        "template":{"id":"x","name":"n","template_type":"fee_note","content":"c","is_default":true,"created_at":"","updated_at":""}})";
    EXPECT_EQ(fail("pra_import_custom_template", {{"sourcePath", path("other.json")}}),
              "Validation error: Unrecognised template file format");
    EXPECT_EQ(fail("pra_import_custom_template", {{"sourcePath", path("gone.json")}}),
              "IO error: File not found: " + path("gone.json"));
    std::ofstream(path("bad.json")) << R"({"format":"pra-template-pack","version":"1.0","template":{}})";
    EXPECT_TRUE(fail("pra_import_custom_template", {{"sourcePath", path("bad.json")}})
                    .starts_with("Validation error: Invalid template file: missing field"));
}

TEST_F(PraTemplates, ExportingAllWithNoneLeftCreatesNoFile) {
    for (const auto& t : ok("pra_list_custom_templates", {{"templateType", nullptr}}))
        ok("pra_delete_custom_template", {{"templateId", t["id"]}});
    EXPECT_EQ(fail("pra_export_all_custom_templates", {{"destinationPath", path("none.zip")}}),
              "Validation error: No templates to export");
    EXPECT_FALSE(fs::exists(path("none.zip")));
}

// A start that finds no live template brings the standard letter back as a
// new row, the cover letter default; the start after it adds none.
TEST_F(PraTemplates, TheNextStartAfterEveryTemplateIsGoneSeedsTheStandardLetterAgain) {
    const json seeded = ok("pra_list_custom_templates", {{"templateType", nullptr}});
    ASSERT_EQ(seeded.size(), 1u);
    ok("pra_delete_custom_template", {{"templateId", seeded[0]["id"]}});
    for (int start = 0; start < 2; ++start) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(tb::pra::seed_pra_custom_templates(db.value().conn()).ok());
    }
    const json again = ok("pra_list_custom_templates", {{"templateType", nullptr}});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0]["id"], seeded[0]["id"]);
    for (const char* key : {"name", "template_type", "content", "is_default"}) EXPECT_EQ(again[0][key], seeded[0][key]) << key;
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_custom_templates"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_custom_templates WHERE sync_status = 'local' AND deleted_at IS NULL"), 1);
}

// The cover letter an export takes: the one chosen (of either type), else
// the cover letter default, else the cover letter first by name in byte
// order (capitals first).
TEST_F(PraTemplates, TheExportsLetterIsTheOneChosenElseTheDefaultElseTheFirstByName) {
    const std::string standard = ok("pra_list_custom_templates", {{"templateType", nullptr}})[0]["id"];
    create("apple letter", "cover_letter");
    const std::string zed = create("Zed letter", "cover_letter")["id"];
    const std::string fee = create("A fee note", "fee_note", true)["id"];
    auto letter = [&](const std::optional<std::string>& chosen) {
        auto db = state_->lock_db();
        auto t = tb::pra::default_pra_custom_template(db.value().conn(), chosen);
        return t.ok() ? t.value().name : t.error().message();
    };
    EXPECT_EQ(letter(std::nullopt), "Standard PRA Cover Letter");
    EXPECT_EQ(letter(fee), "A fee note");
    ok("pra_delete_custom_template", {{"templateId", standard}});
    EXPECT_EQ(letter(std::nullopt), "Zed letter");
    ok("pra_set_default_custom_template", {{"templateId", create("middle", "cover_letter")["id"]}});
    EXPECT_EQ(letter(std::nullopt), "middle");
    EXPECT_EQ(letter(zed), "Zed letter");
    EXPECT_EQ(letter(standard), "Not found: Template not found: " + standard);
}

// The create and update inputs read by their own rules: the array form holds
// every member, the optional flag included; the type reads as its wire string
// or a one-key map, and the update carries no type. Nothing is stored when an
// input is refused.
TEST_F(PraTemplates, TheTemplateInputsReadByTheirOwnRules) {
    const std::string id = create("Letter", "cover_letter")["id"];
    const std::size_t before = names().size();
    struct Case {
        const char* what;
        const char* command;
        json input;
        std::string refusal;  // "" = read and answered
    } cases[] = {
        {"an update as three values", "pra_update_custom_template", json::array({id, "Name", "Text"}),
         "invalid length 3, expected struct UpdateCustomTemplateInput with 4 elements"},
        {"an update as four values, no flag", "pra_update_custom_template", json::array({id, "Name", "Text", nullptr}),
         ""},
        {"an update as five values", "pra_update_custom_template", json::array({id, "Name", "Text", nullptr, 1}),
         "invalid length 5, expected fewer elements in array"},
        {"a create without its type", "pra_create_custom_template", {{"name", "n"}, {"content", "c"}},
         "missing field `template_type`"},
        {"a create without its flag", "pra_create_custom_template",
         {{"name", "n"}, {"template_type", "fee_note"}, {"content", "c"}}, ""},
        {"a type as a one-key map", "pra_create_custom_template",
         {{"name", "m"}, {"template_type", {{"fee_note", nullptr}}}, {"content", "c"}}, ""},
        {"a type as a number", "pra_create_custom_template",
         {{"name", "n"}, {"template_type", 5}, {"content", "c"}}, "invalid type: integer `5`, expected string or map"},
        {"a type no wire string", "pra_create_custom_template",
         {{"name", "n"}, {"template_type", "letter"}, {"content", "c"}},
         "unknown variant `letter`, expected `cover_letter` or `fee_note`"},
        {"a create as four values", "pra_create_custom_template", json::array({"o", "cover_letter", "c", false}), ""},
        {"a create as three values", "pra_create_custom_template", json::array({"t", "cover_letter", "c"}),
         "invalid length 3, expected struct CreateCustomTemplateInput with 4 elements"},
    };
    std::size_t made = 0;
    for (const auto& c : cases) {
        if (c.refusal.empty()) {
            ok(c.command, {{"input", c.input}});
            if (std::string(c.command) == "pra_create_custom_template") ++made;
        } else {
            EXPECT_EQ(fail(c.command, {{"input", c.input}}),
                      std::string("invalid args `input` for command `") + c.command + "`: " + c.refusal)
                << c.what;
        }
    }
    EXPECT_EQ(names().size(), before + made);
    EXPECT_EQ(names("fee_note"), (std::vector<std::string>{"m", "n"}));
    EXPECT_EQ(fail("pra_list_custom_templates", {{"templateType", "letter"}}),
              "invalid args `templateType` for command `pra_list_custom_templates`: unknown variant `letter`, "
              "expected `cover_letter` or `fee_note`");
    // A list asked for with no type at all is every type's, as with a null.
    EXPECT_EQ(ok("pra_list_custom_templates"), ok("pra_list_custom_templates", {{"templateType", nullptr}}));
}

// What each change writes to its row: times in UTC with the offset as
// "+00:00" (the pack's own time alone ends in "Z"), "local" on insert and
// "pending" after an update, a set-default or a delete; a default made
// default again stays so and is marked again.
TEST_F(PraTemplates, EachChangeStampsItsRowAndThePackItsOwnTime) {
    const std::regex stored_time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?\+00:00)");
    const std::string id = create("Fee scale", "fee_note")["id"];
    auto row = [&](const std::string& column) {
        return text("SELECT " + column + " FROM pra_custom_templates WHERE id = ?1", id).value_or("NULL");
    };
    EXPECT_EQ(row("is_default"), "0");  // no flag, though the type has no default
    EXPECT_EQ(row("sync_status"), "local");
    EXPECT_TRUE(std::regex_match(row("created_at"), stored_time)) << row("created_at");
    EXPECT_EQ(row("created_at"), row("updated_at"));

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* is_default;
    } steps[] = {
        {"made default", [&] { ok("pra_set_default_custom_template", {{"templateId", id}}); }, "1"},
        {"made default again", [&] { ok("pra_set_default_custom_template", {{"templateId", id}}); }, "1"},
        {"updated with no flag",
         [&] { ok("pra_update_custom_template", {{"input", {{"id", id}, {"name", "Fee scale"}, {"content", "y"}}}}); },
         "1"},
        {"deleted", [&] { ok("pra_delete_custom_template", {{"templateId", id}}); }, "0"},
        {"deleted again", [&] { ok("pra_delete_custom_template", {{"templateId", id}}); }, "0"},
    };
    for (const auto& step : steps) {
        exec("UPDATE pra_custom_templates SET sync_status = 'local', updated_at = 'then', "
             "deleted_at = CASE WHEN deleted_at IS NULL THEN NULL ELSE 'then' END WHERE id = ?1",
             id);
        step.run();
        EXPECT_EQ(row("sync_status"), "pending") << step.what;
        EXPECT_EQ(row("is_default"), step.is_default) << step.what;
        // A delete stamps its own time, a second one over the first, and
        // leaves the template's last change as it was.
        const bool deletes = std::string(step.what).starts_with("deleted");
        const std::string changed = deletes ? row("deleted_at") : row("updated_at");
        EXPECT_TRUE(std::regex_match(changed, stored_time)) << step.what << ": " << changed;
        if (deletes) {
            EXPECT_EQ(row("updated_at"), "then") << step.what;
        }
    }

    const std::string standard = ok("pra_list_custom_templates", {{"templateType", nullptr}})[0]["id"];
    ok("pra_export_custom_template", {{"templateId", standard}, {"destinationPath", path("pack.json")}});
    const json pack = json::parse(read_file(path("pack.json")));
    EXPECT_TRUE(std::regex_match(pack["exported_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?Z)")))
        << pack["exported_at"];
    EXPECT_EQ(pack["template"]["created_at"], text("SELECT created_at FROM pra_custom_templates WHERE id = ?1", standard));
}

// A pack file is read by its own rules: any version, its four members as an
// array, its template as seven values; a member missing or repeated, or a
// time that is not one, is told as the file being invalid, and nothing is
// stored.
TEST_F(PraTemplates, APackFileIsReadByItsOwnRules) {
    const std::string tpl =
        R"({"id":"x","name":"Imported","template_type":"fee_note","content":"c","is_default":true,"created_at":"","updated_at":""})";
    const std::string tpl_values = R"(["x","Imported","fee_note","c",true,"",""])";
    struct Case {
        const char* what;
        std::string file;
        std::string refusal;  // "" = imported
    } cases[] = {
        {"a version of any text", R"({"format":"pra-template-pack","version":"7-beta","exported_at":"2026-01-01T00:00:00Z","template":)" + tpl + "}", ""},
        {"four values", R"(["pra-template-pack","1.0","2026-01-01T09:00:00+01:00",)" + tpl + "]", ""},
        {"a template of seven values", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":)" + tpl_values + "}", ""},
        {"no time", R"({"format":"pra-template-pack","version":"1.0","template":)" + tpl + "}",
         "Validation error: Invalid template file: missing field `exported_at`"},
        {"three values", R"(["pra-template-pack","1.0","2026-01-01T00:00:00Z"])",
         "Validation error: Invalid template file: invalid length 3, expected struct CustomTemplatePack with 4 elements"},
        {"a template of six values", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":["x","n","fee_note","c",true,""]})",
         "Validation error: Invalid template file: invalid length 6, expected struct CustomTemplate with 7 elements"},
        {"a template without its content", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":{"id":"x","name":"n","template_type":"fee_note","is_default":true,"created_at":"","updated_at":""}})",
         "Validation error: Invalid template file: missing field `content`"},
        {"a member twice", R"({"format":"pra-template-pack","format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":)" + tpl + "}",
         "Validation error: Invalid template file: duplicate field `format`"},
        {"a time that is none", R"({"format":"pra-template-pack","version":"1.0","exported_at":"yesterday","template":)" + tpl + "}",
         "Validation error: Invalid template file: "},
        {"keys neither knows", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","from":"office","template":{"id":"x","name":"Imported","template_type":"fee_note","content":"c","is_default":true,"created_at":"","updated_at":"","tags":["a"]}})", ""},
        // Read whole before its format is asked: another file's shape is no pack at all.
        {"another format of another shape", R"({"format":"other","name":"n"})",
         "Validation error: Invalid template file: missing field `version`"},
        {"a pack given as text", R"("pra-template-pack")",
         "Validation error: Invalid template file: invalid type: string \"pra-template-pack\", expected struct CustomTemplatePack"},
        {"a template given as a number", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":5})",
         "Validation error: Invalid template file: invalid type: integer `5`, expected struct CustomTemplate"},
        {"a template of a type none knows", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":{"id":"x","name":"n","template_type":"letter","content":"c","is_default":true,"created_at":"","updated_at":""}})",
         "Validation error: Invalid template file: unknown variant `letter`, expected `cover_letter` or `fee_note`"},
        {"a template member twice", R"({"format":"pra-template-pack","version":"1.0","exported_at":"2026-01-01T00:00:00Z","template":{"id":"x","name":"n","name":"m","template_type":"fee_note","content":"c","is_default":true,"created_at":"","updated_at":""}})",
         "Validation error: Invalid template file: duplicate field `name`"},
    };
    const std::size_t before = names().size();
    std::size_t made = 0;
    for (const auto& c : cases) {
        std::ofstream(path("case.json"), std::ios::trunc) << c.file;
        if (c.refusal.empty()) {
            const json t = ok("pra_import_custom_template", {{"sourcePath", path("case.json")}});
            EXPECT_EQ(t["name"], "Imported") << c.what;
            EXPECT_FALSE(t["is_default"].get<bool>()) << c.what;
            EXPECT_NE(t["id"], "x") << c.what;
            ++made;
        } else {
            const std::string said = fail("pra_import_custom_template", {{"sourcePath", path("case.json")}});
            EXPECT_TRUE(said.starts_with(c.refusal)) << c.what << ": " << said;
        }
    }
    EXPECT_EQ(names().size(), before + made);
}

// An archive entry is named from its template's name: letters and digits of
// any script and "-" kept, every other character one "_".
TEST(PraTemplateEntryName, LettersDigitsAndHyphensKeptEveryOtherCharacterAnUnderscore) {
    const struct {
        const char* name;
        const char* entry;
    } cases[] = {
        {"Fee note (urgent)", "Fee_note__urgent_.pra-template.json"},
        {"R\xC3\xA9" "amh-litir U\xC3\xAD N\xC3\xA9ill", "R\xC3\xA9" "amh-litir_U\xC3\xAD_N\xC3\xA9ill.pra-template.json"},
        {"Litir \xE2\x80\x93 2026", "Litir___2026.pra-template.json"},  // an en dash is not "-"
        {"a/b\\c.d", "a_b_c_d.pra-template.json"},
        {"--", "--.pra-template.json"},
        {"", ".pra-template.json"},
    };
    for (const auto& c : cases) {
        tb::pra::CustomTemplate t;
        t.name = c.name;
        EXPECT_EQ(tb::pra::pack_entry_name(t), c.entry) << c.name;
    }
}

}  // namespace
}  // namespace tbtest
