// A firm's own Word template is filled as its placeholder panel showed it:
// the matter's reference, written in each delimiter form the detector knows
// ("[key]", "[Label]", "{key}", "{{key}}", "[[key]]", "<<key>>", "«key»"), is
// in place in the document every template tool generates from it, and no
// token is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/branding_files.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// A plain byte search, case sensitive and blind to characters: the UTF-8 chevrons are found as
// their two bytes, and an empty needle would be found in any text.
bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class WordTemplateFill : public CommandFixture {
protected:
    // The base set-up comes first, before the sign-in and the settings update make use of state_
    // and the database.
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_profile(*state_, "profile-master");
        // json_set changes the one key and keeps the rest of the settings. The path is bound as
        // ?1, so its characters cannot disturb the SQL. An update that matched no row would pass
        // unnoticed here.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             (outside_.path() / "exports").string());
    }

    // Makes a matter with the given tool as its one tool and its primary one. The counter goes up
    // before it is used, so the first matter of a test has the reference FT/1 and the second FT/2.
    // The reference holds no bracket, brace or chevron, which lets a test look for leftover
    // delimiters in the whole text.
    std::string matter_for(const std::string& tool) {
        json m = ok("create_matter", {{"input",
                                       {{"title", "Firm template " + tool},
                                        {"reference", "FT/" + std::to_string(++matters_)},
                                        {"client_name", "Aoife Brennan"},
                                        {"profile_id", "profile-master"},
                                        {"tool_ids", json::array({tool})},
                                        {"primary_tool_id", tool}}}});
        // The JSON value is converted to a string on return; an answer without an id would throw
        // here rather than hand on an empty id.
        return m["id"];
    }
    // Every template tool that generates from a firm's own Word file: how a
    // file is uploaded, the table that keeps its path, and how a document is
    // made from it.
    struct Tool {
        // Goes into the matter's tool_ids and primary_tool_id, and names the tool in a failure's
        // trace.
        std::string id;
        std::string upload;
        // Copied by each test before fileName and contentBase64 are added, so the table's own
        // value stays as listed.
        json upload_args;  // besides the bytes
        std::string table;
        std::string generate;
        json input;  // besides the matter and the template
    };
    // Built afresh on each call. The first six tools share doc_input; the last has its own input
    // because it also sends a null defect_id. The categories differ from tool to tool, and one is
    // the empty string, so a new row needs its own.
    static std::vector<Tool> template_tools() {
        const json doc_input{{"draft_html", nullptr}, {"actor_profile_id", "profile-master"}};
        return {
            {"will-drafter", "wd_upload_docx_template", {{"title", "Firm letter"}, {"category", "letter_of_advice"}},
             "wd_templates", "wd_generate_document", doc_input},
            {"family-law-separation", "fls_upload_docx_template",
             {{"title", "Firm letter"}, {"category", "letter_of_advice"}}, "fls_templates", "fls_generate_document",
             doc_input},
            {"letters-notices", "lng_upload_docx_template", {{"title", "Firm letter"}, {"category", "general"}},
             "lng_templates", "lng_generate_letter", doc_input},
            {"statutory-declarations", "sda_upload_docx_template", {{"title", "Firm declaration"}, {"category", ""}},
             "sda_templates", "sda_generate_declaration", doc_input},
            {"leasehold-mud", "lmud_upload_docx_template", {{"title", "Firm letter"}, {"category", "general"}},
             "lmud_templates", "lmud_generate_document", doc_input},
            {"title-defects-resolver", "tdr_upload_docx_template", {{"title", "Firm report"}, {"category", "internal"}},
             "tdr_templates", "tdr_generate_document", doc_input},
            {"agricultural-farm", "aft_upload_docx_template", {{"title", "Firm report"}, {"category", "internal"}},
             "aft_templates", "aft_generate_document",
             {{"draft_html", nullptr}, {"defect_id", nullptr}, {"actor_profile_id", "profile-master"}}},
        };
    }
    // Starts at 0 in each test, since GoogleTest builds a new fixture object for every one.
    int matters_ = 0;
};

TEST_F(WordTemplateFill, EachDelimiterFormOfAMappedFieldIsFilledInEveryTemplateTool) {
    // One paragraph for each form, its name standing between "Ref " and the colon. The checks
    // below look for the same names, so a form added here must be added to both lists of forms.
    // The escapes are the UTF-8 bytes of the two chevrons.
    const std::string docx = docx_of({"Ref square: [matter_reference]", "Ref single: {matter_reference}",
                                      "Ref double: {{matter_reference}}", "Ref angled: <<matter_reference>>",
                                      "Ref square pair: [[matter_reference]]",
                                      "Ref chevrons: \xC2\xAB" "matter_reference\xC2\xBB", "Ref label: [Matter Reference]"});
    const std::vector<Tool> tools = template_tools();
    for (const auto& t : tools) {
        SCOPED_TRACE(t.id);
        const std::string matter = matter_for(t.id);
        // Read back from the database, so the document is compared with what was stored and not
        // with what was sent.
        const std::string reference = text("SELECT reference FROM matters WHERE id = '" + matter + "'");
        json args = t.upload_args;
        args["fileName"] = "firm.docx";
        args["contentBase64"] = tb::branding::base64_encode(docx);
        json up = ok(t.upload, args);
        // The panel shows the square-bracket form mapped.
        bool mapped = false;
        // An entry counts as mapped if either key names the field. With no entry for this token
        // the flag stays false, and the whole detected list is printed below.
        for (const auto& d : up["detected"])
            if (d["raw_token"] == "[matter_reference]")
                mapped = d["mapped_field_key"] == "matter_reference" || d["normalised_key"] == "matter_reference";
        EXPECT_TRUE(mapped) << up["detected"].dump();

        json input = t.input;
        input["matter_id"] = matter;
        input["template_id"] = up["template"]["id"];
        // The answer is taken as it comes so that its error text can be printed. A failure ends
        // the test, because the steps after it need the path of a generated document.
        tb::Answer a = call(t.generate, {{"input", input}});
        ASSERT_TRUE(a.ok) << a.error_text();
        json g = json::parse(a.json);
        const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
        // For the first tool this looks for "Ref square: FT/1". The colon keeps "square" apart
        // from "square pair", so one line cannot stand in for the other.
        for (const char* form : {"square", "single", "double", "angled", "square pair", "chevrons", "label"})
            EXPECT_TRUE(has(words, std::string("Ref ") + form + ": " + reference)) << form << "\n" << words;
        // The search above is satisfied by the start of a value: "Ref square pair: FT/1]" would
        // pass it. Looking for single brackets and braces catches such a half-removed delimiter.
        // This holds only while no other text in the document uses these characters.
        for (const char* token : {"matter_reference", "Matter Reference", "{", "}", "<<", ">>", "[", "]",
                                  "\xC2\xAB", "\xC2\xBB"})
            EXPECT_FALSE(has(words, token)) << token << "\n" << words;
    }

    // The firm-wide template library fills the same way.
    const std::string matter = matter_for("letters-notices");
    // The eighth matter of this test, after one for each of the seven tools, so its reference ends
    // in 8.
    const std::string reference = text("SELECT reference FROM matters WHERE id = '" + matter + "'");
    json ft = ok("ft_upload_template", {{"fileName", "firm.docx"},
                                        {"contentBase64", tb::branding::base64_encode(docx)},
                                        {"displayName", "Firm letter"},
                                        {"toolScope", nullptr},
                                        {"ownerProfileId", nullptr},
                                        {"approvedByProfileId", nullptr},
                                        {"effectiveDate", nullptr}});
    // Kept because the same request is sent twice: once to succeed, and once after the stored file
    // is overwritten. Only the file differs between the two.
    const json export_args = {{"input",
                               {{"template_id", ft["template"]["id"]},
                                {"matter_id", matter},
                                {"format", "word"},
                                {"allow_unresolved", nullptr}}}};
    json r = ok("ft_export_document", export_args);
    const std::string words = docx_text(read_bytes(r["path"].get<std::string>()));
    for (const char* form : {"square", "single", "double", "angled", "square pair", "chevrons", "label"})
        EXPECT_TRUE(has(words, std::string("Ref ") + form + ": " + reference)) << form << "\n" << words;
    EXPECT_FALSE(has(words, "matter_reference")) << words;

    // A firm file that is no longer a Word package is refused in the filler's whole words.
    const std::string ft_file =
        text("SELECT file_path FROM firm_templates WHERE id = '" + ft["template"]["id"].get<std::string>() + "'");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // new bytes are in place before the next command reads the file.
    std::ofstream(ft_file, std::ios::binary | std::ios::trunc) << "plain notes, not a Word package";
    EXPECT_EQ(fail("ft_export_document", export_args), "Archive error: Not a zip archive");
}

// A Word file taken apart and put together with one part replaced.
std::string with_part(const std::string& docx, const std::string& name, const std::string& xml) {
    auto entries = tb::docgen::read_zip(docx);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a string. On failure the test is marked failed and an empty string is returned.
    EXPECT_TRUE(entries.ok());
    if (!entries.ok()) return {};
    bool replaced = false;
    for (auto& e : entries.value())
        if (e.name == name) {
            e.data = xml;
            replaced = true;
        }
    if (!replaced) entries.value().push_back({name, xml});
    auto zip = tb::docgen::write_zip(entries.value());
    EXPECT_TRUE(zip.ok());
    return zip.ok() ? zip.value() : std::string();
}

// A firm's Word file whose document part, or a footer, is not well-formed
// XML (a "<<Testator Name>>" typed into it by hand) is refused by every
// template upload and replacement, naming the part; the template, its file
// and the library are as they were.
TEST_F(WordTemplateFill, AWordFileThatIsNotWellFormedIsRefusedAndNothingChanges) {
    const std::string good = docx_of({"Dear {{client_name}},"});
    // The angle brackets stand raw in the text. In XML a "<" must begin markup and cannot be
    // followed by another "<", so a parser has to stop there; written as "&lt;" they would be
    // ordinary text.
    const std::string body =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
        R"(<w:p><w:r><w:t>I, <<Testator Name>>, of <<Address>></w:t></w:r></w:p></w:body></w:document>)";
    const std::string footer =
        R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:r><w:t>)"
        R"(Page <<n>></w:t></w:r></w:p></w:ftr>)";
    struct Bad {
        std::string file;
        std::string part_words;
    };
    // Both files are made from the good one with a single part changed. The second keeps a sound
    // document part, so its refusal can come only from the footer.
    const std::vector<Bad> bad = {
        {with_part(good, "word/document.xml", body), "its document part (word/document.xml)"},
        {with_part(good, "word/footer1.xml", footer), "a footer (word/footer1.xml)"},
    };
    // Hides the fixture's Tool within this test. The prefix is enough here, as the command and
    // table names are built from it: "wd" gives wd_upload_docx_template, wd_replace_template_docx
    // and wd_templates.
    struct Tool {
        std::string prefix;
        json upload_args;  // besides the file
    };
    const std::vector<Tool> tools{
        {"wd", {{"title", "Firm will"}, {"category", "simple_will"}}},
        {"fls", {{"title", "Firm letter"}, {"category", "letter_of_advice"}}},
        {"lng", {{"title", "Firm letter"}, {"category", "general"}}},
        {"sda", {{"title", "Firm declaration"}, {"category", ""}}},
        {"lmud", {{"title", "Firm letter"}, {"category", "general"}}},
        {"tdr", {{"title", "Firm report"}, {"category", "internal"}}},
        {"aft", {{"title", "Firm report"}, {"category", "internal"}}},
    };
    // Takes the arguments by value, so the file is added to a copy and the same upload_args serve
    // the good upload and each bad one.
    auto with_file = [](json args, const std::string& docx) {
        args["fileName"] = "firm.docx";
        args["contentBase64"] = tb::branding::base64_encode(docx);
        return args;
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.prefix);
        const std::string table = t.prefix + "_templates";
        json up = ok(t.prefix + "_upload_docx_template", with_file(t.upload_args, good));
        const std::string id = up["template"]["id"];
        const std::string path = up["template"]["file_path"];
        // Version, hash and time are joined into one string, so a single comparison shows a change
        // in any of them.
        const std::string row = "SELECT version_number || '|' || file_hash || '|' || updated_at FROM " + table +
                                " WHERE id = '" + id + "'";
        const std::string stored = text(row);
        // Counted after the good upload, so that template is included and neither bad file may add
        // to it.
        const int64_t templates = count("SELECT COUNT(*) FROM " + table);
        for (const auto& b : bad) {
            SCOPED_TRACE(b.part_words);
            // Stops at the opening bracket: what follows it is left out of the comparison.
            const std::string why = "Validation error: The Word file cannot be used: " + b.part_words +
                                    " is not well-formed XML (";
            const std::string replaced = fail(t.prefix + "_replace_template_docx",
                                              with_file({{"templateId", id}}, b.file));
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with these words.
            EXPECT_EQ(replaced.rfind(why, 0), 0u) << replaced;
            EXPECT_TRUE(has(replaced, "Open the file in Word, save it and upload the saved copy.")) << replaced;
            const std::string uploaded = fail(t.prefix + "_upload_docx_template", with_file(t.upload_args, b.file));
            EXPECT_EQ(uploaded.rfind(why, 0), 0u) << uploaded;
            EXPECT_EQ(text(row), stored);
            // The stored file must still equal the uploaded bytes exactly, which a refused
            // replacement would break if it wrote before it checked.
            EXPECT_EQ(read_bytes(path), good);
            EXPECT_EQ(count("SELECT COUNT(*) FROM " + table), templates);
        }
    }

    // The firm-wide library refuses it the same way.
    const int64_t firm = count("SELECT COUNT(*) FROM firm_templates");
    for (const auto& b : bad) {
        const std::string refused = fail("ft_upload_template", {{"fileName", "firm.docx"},
                                                                {"contentBase64", tb::branding::base64_encode(b.file)},
                                                                {"displayName", "Firm letter"},
                                                                {"toolScope", nullptr},
                                                                {"ownerProfileId", nullptr},
                                                                {"approvedByProfileId", nullptr},
                                                                {"effectiveDate", nullptr}});
        EXPECT_TRUE(has(refused, b.part_words + " is not well-formed XML")) << refused;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates"), firm);
}

// A firm's Word file that is no longer a Word package refuses the document in
// the filler's whole words, its kind first, in every template tool alike:
// the user reads that the file is the trouble, not a bare "Not a zip archive".
TEST_F(WordTemplateFill, AFirmFileThatIsNoWordPackageIsRefusedInTheFillersWholeWordsInEveryTool) {
    const std::string docx = docx_of({"Ref: [matter_reference]"});
    for (const auto& t : template_tools()) {
        SCOPED_TRACE(t.id);
        const std::string matter = matter_for(t.id);
        json args = t.upload_args;
        args["fileName"] = "firm.docx";
        args["contentBase64"] = tb::branding::base64_encode(docx);
        json up = ok(t.upload, args);
        const std::string id = up["template"]["id"];
        // The path comes from the tool's own table, so the file overwritten next is the one the
        // template's row names. The row itself is left alone, and the template still exists when
        // the document is asked for.
        const std::string file = text("SELECT file_path FROM " + t.table + " WHERE id = '" + id + "'");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "plain notes, not a Word package";
        json input = t.input;
        input["matter_id"] = matter;
        input["template_id"] = id;
        // The whole message is compared, so a tool that dropped the leading kind or added words of
        // its own would fail here.
        EXPECT_EQ(fail(t.generate, {{"input", input}}), "Archive error: Not a zip archive");
    }
}

}  // namespace
}  // namespace tbtest
