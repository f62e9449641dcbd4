// A firm's own Word template is filled as its placeholder panel showed it:
// the matter's reference, written in each delimiter form the detector knows
// ("[key]", "{key}", "{{key}}", "<<key>>"), is in place in the document every
// template tool generates from it, and no token is left.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/branding_files.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class WordTemplateFill : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_profile(*state_, "profile-master");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             (dir_.path() / "exports").string());
    }

    std::string matter_for(const std::string& tool) {
        json m = ok("create_matter", {{"input",
                                       {{"title", "Firm template " + tool},
                                        {"reference", "FT/" + std::to_string(++matters_)},
                                        {"client_name", "Aoife Brennan"},
                                        {"profile_id", "profile-master"},
                                        {"tool_ids", json::array({tool})},
                                        {"primary_tool_id", tool}}}});
        return m["id"];
    }
    int matters_ = 0;
};

TEST_F(WordTemplateFill, EachDelimiterFormOfAMappedFieldIsFilledInEveryTemplateTool) {
    const std::string docx = docx_of({"Ref square: [matter_reference]", "Ref single: {matter_reference}",
                                      "Ref double: {{matter_reference}}", "Ref angled: <<matter_reference>>"});
    struct Tool {
        std::string id;
        std::string upload;
        json upload_args;  // besides the bytes
        std::string generate;
        json input;  // besides the matter and the template
    };
    const json doc_input{{"draft_html", nullptr}, {"actor_profile_id", "profile-master"}};
    const std::vector<Tool> tools{
        {"will-drafter", "wd_upload_docx_template", {{"title", "Firm letter"}, {"category", "letter_of_advice"}},
         "wd_generate_document", doc_input},
        {"family-law-separation", "fls_upload_docx_template", {{"title", "Firm letter"}, {"category", "client_advice"}},
         "fls_generate_document", doc_input},
        {"letters-notices", "lng_upload_docx_template", {{"title", "Firm letter"}, {"category", "general"}},
         "lng_generate_letter", doc_input},
        {"statutory-declarations", "sda_upload_docx_template", {{"title", "Firm declaration"}, {"category", ""}},
         "sda_generate_declaration", doc_input},
        {"leasehold-mud", "lmud_upload_docx_template", {{"title", "Firm letter"}, {"category", "general"}},
         "lmud_generate_document", doc_input},
        {"title-defects-resolver", "tdr_upload_docx_template", {{"title", "Firm report"}, {"category", "internal"}},
         "tdr_generate_document", doc_input},
        {"agricultural-farm", "aft_upload_docx_template", {{"title", "Firm report"}, {"category", "internal"}},
         "aft_generate_document", {{"draft_html", nullptr}, {"defect_id", nullptr}, {"actor_profile_id", "profile-master"}}},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.id);
        const std::string matter = matter_for(t.id);
        const std::string reference = text("SELECT reference FROM matters WHERE id = '" + matter + "'");
        json args = t.upload_args;
        args["fileName"] = "firm.docx";
        args["contentBase64"] = tb::branding::base64_encode(docx);
        json up = ok(t.upload, args);
        // The panel shows the square-bracket form mapped.
        bool mapped = false;
        for (const auto& d : up["detected"])
            if (d["raw_token"] == "[matter_reference]")
                mapped = d["mapped_field_key"] == "matter_reference" || d["normalised_key"] == "matter_reference";
        EXPECT_TRUE(mapped) << up["detected"].dump();

        json input = t.input;
        input["matter_id"] = matter;
        input["template_id"] = up["template"]["id"];
        tb::Answer a = call(t.generate, {{"input", input}});
        ASSERT_TRUE(a.ok) << a.error_text();
        json g = json::parse(a.json);
        const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
        for (const char* form : {"square", "single", "double", "angled"})
            EXPECT_TRUE(has(words, std::string("Ref ") + form + ": " + reference)) << form << "\n" << words;
        for (const char* token : {"matter_reference", "{", "}", "<<", ">>"}) EXPECT_FALSE(has(words, token)) << token << "\n" << words;
    }

    // The firm-wide template library fills the same way.
    const std::string matter = matter_for("letters-notices");
    const std::string reference = text("SELECT reference FROM matters WHERE id = '" + matter + "'");
    json ft = ok("ft_upload_template", {{"fileName", "firm.docx"},
                                        {"contentBase64", tb::branding::base64_encode(docx)},
                                        {"displayName", "Firm letter"},
                                        {"toolScope", nullptr},
                                        {"ownerProfileId", nullptr},
                                        {"approvedByProfileId", nullptr},
                                        {"effectiveDate", nullptr}});
    json r = ok("ft_export_document", {{"input",
                                        {{"template_id", ft["template"]["id"]},
                                         {"matter_id", matter},
                                         {"format", "word"},
                                         {"allow_unresolved", nullptr}}}});
    const std::string words = docx_text(read_bytes(r["path"].get<std::string>()));
    for (const char* form : {"square", "single", "double", "angled"})
        EXPECT_TRUE(has(words, std::string("Ref ") + form + ": " + reference)) << form << "\n" << words;
    EXPECT_FALSE(has(words, "matter_reference")) << words;
}

}  // namespace
}  // namespace tbtest
