// A preview writes nothing into the export folder: it takes the folder as
// the settings choose it, so a folder an export would refuse (missing, under
// a file, the data folder itself) never keeps the page from showing. The
// diary's preview leaves a missing folder missing; the others make it, as
// their export context always has, and pass over a folder that cannot be
// made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_names.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class PreviewExportFolder : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_profile(*state_, "profile-master");
    }
};

TEST_F(PreviewExportFolder, EveryPreviewAnswersWhateverTheFolderAndMakesOnlyAMissingOne) {
    const std::string matter = ok("create_matter", {{"input",
                                                      {{"title", "Estate of Ann Byrne"},
                                                       {"profile_id", "profile-master"}}}})["id"];
    ok("intake_load_sample_data", {{"matterId", matter}});
    std::ofstream(outside_.path() / "a-file") << "x";
    struct Preview {
        const char* command;
        bool makes_missing;  // whether a missing folder is made by looking
    };
    const std::vector<Preview> previews = {
        {"ur_get_preview_html", true},     {"it_get_preview_html", true},
        {"bundle_get_preview_html", true}, {"ca_get_preview_html", true},
        {"intake_get_preview_html", true}, {"dd_get_preview_html", false},
    };
    struct Folder {
        const char* what;
        fs::path path;
    };
    const std::vector<Folder> folders = {
        {"a folder not yet made", outside_.path() / "not-yet" / "made"},
        {"a folder under a file", outside_.path() / "a-file" / "sub"},
        {"the data folder", state_->data_dir()},
    };
    for (const Folder& f : folders) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             tb::files::path_text(f.path));
        for (const Preview& p : previews) {
            SCOPED_TRACE(std::string(p.command) + " with " + f.what);
            std::error_code ec;
            fs::remove_all(outside_.path() / "not-yet", ec);
            const bool there = fs::is_directory(f.path);
            json args = {{"matterId", matter}};
            if (std::string(p.command) == "intake_get_preview_html") args["draftId"] = nullptr;
            const auto answer = call(p.command, args);
            ASSERT_TRUE(answer.ok) << answer.error_text();
            EXPECT_FALSE(json::parse(answer.json)["html"].get<std::string>().empty());
            const bool can_be_made = f.path.parent_path().filename() != "a-file";
            EXPECT_EQ(fs::is_directory(f.path), there || (p.makes_missing && can_be_made));
            EXPECT_TRUE(fs::is_regular_file(outside_.path() / "a-file"));
        }
    }
}

}  // namespace
}  // namespace tbtest
