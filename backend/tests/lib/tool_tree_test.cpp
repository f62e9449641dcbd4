// A tool added in the test tree (tests/fixtures/tools/scratch_tool/: one
// schema script and two commands, with no edit outside its folder) is built
// into the program, migrates with the core's scripts in order of name and
// answers its commands through the dispatcher; the program without it knows
// neither its table nor its commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

tbtest::ProgramRun run(const std::string& program, const std::string& args) {
    return tbtest::run_program_at(std::string(TB_BINARY_DIR) + "/" + program, "", args);
}

std::vector<std::string> versions(const std::filesystem::path& data) {
    auto c = tb::db::Connection::open(data / "tollbrae.db");
    EXPECT_TRUE(c.ok());
    if (!c.ok()) return {};
    auto v = (*c)->query_all<std::string>("SELECT version FROM schema_migrations ORDER BY rowid",
                                          [](const tb::db::Row& r) { return r.text(0); });
    EXPECT_TRUE(v.ok());
    return v.ok() ? *v : std::vector<std::string>{};
}

TEST(ToolInTheTestTree, MigratesAndAnswersItsCommands) {
    tbtest::TempDir dir;
    const std::string d = " --data-dir '" + dir.path().string() + "'";
    struct Call {
        std::string args, out;
        int exit_code;
    };
    const std::vector<Call> calls = {
        {"call scratch_list_notes", "[]\n", 0},
        {"call scratch_add_note '{\"body\":\"Ring the Land Registry\"}'", "1\n", 0},
        {"call scratch_add_note '{\"body\":\"Send the deeds to Cork\"}'", "2\n", 0},
        {"call scratch_add_note '{\"body\":\"\"}'", "Validation error: A note needs some text\n", 1},
        {"call scratch_add_note '{}'",
         "invalid args `body` for command `scratch_add_note`: command scratch_add_note missing required key body\n", 1},
        {"call scratch_list_notes", "[\"Ring the Land Registry\",\"Send the deeds to Cork\"]\n", 0},
    };
    for (const auto& c : calls) {
        const auto r = run("tollbrae_test_tree", c.args + d);
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args;
    }
    // Its script ran once, in order of name among the program's scripts.
    const auto applied = versions(dir.path());
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.front(), "001_core");
    EXPECT_EQ(applied.back(), "055_ca_settings_line_breaks");
    EXPECT_EQ(std::count(applied.begin(), applied.end(), "045_scratch_notes"), 1);
    EXPECT_TRUE(std::is_sorted(applied.begin(), applied.end()));
}

TEST(ToolInTheTestTree, ProgramWithoutItKnowsNothingOfIt) {
    tbtest::TempDir dir;
    const std::string d = " --data-dir '" + dir.path().string() + "'";
    const auto started = run("tollbrae", "call list_profiles" + d);
    ASSERT_EQ(started.exit_code, 0) << started.out;
    const auto r = run("tollbrae", "call scratch_list_notes" + d);
    EXPECT_EQ(r.out, "Command scratch_list_notes not found\n");
    EXPECT_EQ(r.exit_code, 1);
    const auto applied = versions(dir.path());
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(std::count(applied.begin(), applied.end(), "045_scratch_notes"), 0);
    EXPECT_EQ(applied.back(), "055_ca_settings_line_breaks");
}

}  // namespace
