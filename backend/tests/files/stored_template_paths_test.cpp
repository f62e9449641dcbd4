// A template row's stored Word file path is the library's own: a row synced,
// imported or edited by hand may name any file on the machine, and neither a
// preview nor a generation may read one outside the tool's template folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "repositories/sqlite/settings.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

class StoredTemplatePaths : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_ = ok("create_matter", {{"input",
                                        {{"title", "Sale of 4 Elm Row"},
                                         {"reference", "KP-1"},
                                         {"client_name", "Ann Smith"},
                                         {"profile_id", "profile-master"},
                                         {"matter_type", "residential_sale"}}}})["id"]
                      .get<std::string>();
        // Documents go to a folder of the test's own.
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.export_.folder_path = (outside_.path() / "exports").string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }
    std::string matter_;
};

struct Tool {
    const char* prefix;
    const char* folder;
    const char* key;  // a template whose generation reads its file before anything else refuses it
    const char* preview;
    const char* generate;
    const char* documents;
};

constexpr Tool kTools[] = {
    {"lmud", "leasehold-mud", "general_leasehold", "lmud_preview_document", "lmud_generate_document",
     "lmud_generated_documents"},
    {"sda", "statutory-declarations", "general_stat_dec", "sda_preview_declaration", "sda_generate_declaration",
     "sda_generated_declarations"},
    {"lng", "letters-notices", "general_chase", "lng_preview_letter", "lng_generate_letter", "lng_generated_letters"},
    {"wd", "will-drafter", "letter_of_advice", "wd_preview_document", "wd_generate_document",
     "wd_generated_documents"},
    {"fls", "family-law-separation", "letter_of_advice", "fls_preview_document", "fls_generate_document",
     "fls_generated_documents"},
};

// The preview shows the words of a firm file in the folder, and of one
// outside it what a missing file shows: nothing. A generation from the file
// outside is refused in the words every tool of the kit uses, and writes
// nothing.
TEST_F(StoredTemplatePaths, AFileOutsideTheTemplateFolderIsNeverRead) {
    const std::filesystem::path outside = outside_.path() / "private.docx";
    { std::ofstream(outside, std::ios::binary) << docx_of({"Private words from elsewhere"}); }
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.prefix);
        const std::string table = std::string(tool.prefix) + "_templates";
        const std::string id = text("SELECT id FROM " + table + " WHERE template_key = '" + tool.key +
                                    "' AND deleted_at IS NULL");
        const std::filesystem::path folder = state_->data_dir() / "templates" / tool.folder;
        std::filesystem::create_directories(folder);
        const std::filesystem::path inside = folder / "firm.docx";
        { std::ofstream(inside, std::ios::binary) << docx_of({"The firm's own words"}); }
        const json args = {{"matterId", matter_}, {"templateId", id}, {"draftHtml", nullptr}};
        const auto shown = [&](const std::filesystem::path& file) {
            exec("UPDATE " + table + " SET source_type = 'uploaded_docx', file_path = ?1 WHERE id = ?2", file.string(),
                 id);
            return ok(tool.preview, args)["merged_text"].get<std::string>();
        };
        EXPECT_NE(shown(inside).find("The firm's own words"), std::string::npos);
        EXPECT_EQ(shown(folder / "gone.docx"), "");
        EXPECT_EQ(shown(outside), "");

        const std::string documents = std::string("SELECT COUNT(*) FROM ") + tool.documents;
        const auto before = count(documents);
        EXPECT_EQ(fail(tool.generate, {{"input", {{"matter_id", matter_}, {"template_id", id}, {"draft_html", nullptr}}}}),
                  "IO error: Template file is outside the template folder");
        EXPECT_EQ(count(documents), before);
    }
}

}  // namespace
}  // namespace tbtest
