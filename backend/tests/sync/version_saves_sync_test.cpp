// A version saved of a matter's work is a change of the matter like any
// other. Each version save of the program, on a matter of its own that both
// installations hold: on B it saves a version "B local", and B syncs; A
// changes the matter's title and syncs, and B syncs again. No version is
// lost: each stays on B and in the folder's copy, A is told of the change
// on both sides rather than writing over it, and once A takes the folder's
// copy the version is on A too.
#include <map>

#include "services/sync/mirror.hpp"
#include "support/version_saves.hpp"
#include "sync/sync_fixture.hpp"

namespace tbtest {
namespace {

class VersionSavesSync : public SyncFixture {
protected:
    std::string folder_copy(const std::string& id) { return read(folder_ / "qbr-data" / "matter" / (id + ".json")); }
};

TEST_F(VersionSavesSync, EveryVersionSavedOnBOutlivesATitleChangedOnA) {
    sync_to_folder(*state_, folder_.string());
    second();
    const auto commands = matter_version_commands();
    ASSERT_FALSE(commands.empty());
    std::map<std::string, std::string> matter_of, title_of;  // by command
    for (const auto& command : commands) {
        matter_of[command] = matter_with_every_tool(*state_, "Versions of " + command);
        ASSERT_FALSE(matter_of[command].empty());
        title_of[command] = matter_on(*state_, matter_of[command])["title"];
    }
    ok("trigger_sync");
    ok_on(*b_, "trigger_sync");
    for (const auto& command : commands) ASSERT_EQ(matter_on(*b_, matter_of[command])["title"], title_of[command]);

    for (const auto& command : commands) {
        const tb::Answer saved = save_version(*b_, command, matter_of[command], "B local " + command);
        EXPECT_TRUE(saved.ok) << command << ": " << saved.error_text();
    }
    ok_on(*b_, "trigger_sync");
    for (const auto& command : commands) {
        EXPECT_GE(times_stored(*b_, "B local " + command), 1) << command << " on B";
        EXPECT_NE(folder_copy(matter_of[command]).find("B local " + command), std::string::npos)
            << command << " in the folder";
    }

    for (const auto& command : commands)
        ok("update_matter", {{"input", {{"id", matter_of[command]}, {"title", title_of[command] + " (A)"}}}});
    const json a_run = ok("trigger_sync")["last_import_summary"];
    std::map<std::string, std::string> left_aside;  // matter -> why
    for (const auto& s : a_run["skipped"]) left_aside[s["matter_id"]] = s["reason"];
    ok_on(*b_, "trigger_sync");
    for (const auto& command : commands) {
        SCOPED_TRACE(command);
        const std::string& id = matter_of[command];
        EXPECT_EQ(left_aside[id], tb::sync::kConflictSkipReason);
        EXPECT_GE(times_stored(*b_, "B local " + command), 1) << "on B";
        EXPECT_NE(folder_copy(id).find("B local " + command), std::string::npos) << "in the folder";

        // A settles the conflict with the folder's copy: B's version is A's too.
        EXPECT_EQ(times_stored(*state_, "B local " + command), 0);
        EXPECT_EQ(ok("pull_matter_from_mirror", {{"matterId", id}}), true);
        EXPECT_GE(times_stored(*state_, "B local " + command), 1) << "on A";
        EXPECT_EQ(matter_on(*state_, id)["title"], title_of[command]);
    }
}

}  // namespace
}  // namespace tbtest
