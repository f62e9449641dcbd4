// A version saved while a hand-off import is still reading its package is a
// change of the matter here like any other save: every tool's version save
// is answered, and the import, finding the matter moved on since it read it,
// refuses in words rather than write over them; every version answered as
// saved reads back afterwards.
#include <future>

#include "matters/matters_fixture.hpp"
#include "services/matter_handoff_import.hpp"
#include "support/held_point.hpp"
#include "support/version_saves.hpp"

namespace tbtest {
namespace {

class HandoffVersionSaves : public MattersFixture {
protected:
    std::string handoff(const std::string& matter_id, const std::filesystem::path& keep_as) {
        const std::string path = ok("export_matter_handoff", {{"id", matter_id}});
        std::filesystem::copy_file(path, keep_as, std::filesystem::copy_options::overwrite_existing);
        return keep_as.string();
    }
    json args(const std::string& package) { return {{"zipPath", package}, {"content", nullptr}}; }
};

TEST_F(HandoffVersionSaves, AVersionSavedWhileThePackageIsReadIsKeptAndTheImportRefusesInWords) {
    sign_in_master();
    TempDir carried, here;
    const std::string id = matter_with_every_tool(*state_, "Purchase of 4 Quay St");
    ASSERT_FALSE(id.empty());
    const std::string older = handoff(id, carried.path() / "older.zip");
    // The newer copy is many saves ahead, so that it stays newer than the
    // matter here through every version saved below.
    for (int i = 0; i < 40; ++i) ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Newer " + std::to_string(i)}}}});
    const std::string newer = handoff(id, carried.path() / "newer.zip");
    ASSERT_NO_FATAL_FAILURE(open_installation(here.path()));
    sign_in_master();
    ASSERT_EQ(ok("import_matter_handoff", args(older))["action"], "created");

    const auto commands = matter_version_commands();
    ASSERT_FALSE(commands.empty());
    for (const auto& command : commands) {
        SCOPED_TRACE(command);
        const std::string label = "Mid-import " + command;
        tb::Answer saved, imported;
        {
            HeldPoint held(tb::exchange::kHandoffFilesWrittenHold);
            auto pending = std::async(std::launch::async, [&] { return call("import_matter_handoff", args(newer)); });
            ASSERT_TRUE(held.wait_reached());
            saved = save_version(*state_, command, id, label);
            held.release();
            imported = pending.get();
        }
        EXPECT_TRUE(saved.ok) << saved.error_text();
        // Refused before anything is written: the matter is no longer as
        // the import read it.
        EXPECT_EQ(imported.error_text(),
                  "Validation error: The matter changed here while the package was being read; nothing was changed. "
                  "Import it again.");
        EXPECT_GE(times_stored(*state_, label), 1);
    }
}

}  // namespace
}  // namespace tbtest
