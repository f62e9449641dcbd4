// The start-up health check through its command: a sound installation, and
// each export-folder finding.
#include <sqlite3.h>

#include "data_safety_fixture.hpp"
#include "services/data_safety/health.hpp"

namespace {

using nlohmann::json;
using tbtest::DataSafetyFixture;
namespace fs = std::filesystem;

class Health : public DataSafetyFixture {};

TEST_F(Health, ASoundInstallationHasNoIssues) {
    const fs::path exports = home_ / "Documents" / "Tollbrae" / "Exports";
    fs::remove_all(exports);
    EXPECT_EQ(ok("app_health_check"), json::parse(R"({"ok":true,"issues":[]})"));
    EXPECT_TRUE(fs::is_directory(exports));
    EXPECT_TRUE(names_in(exports).empty());  // the probe is gone
}

// Settings that no longer read (a damaged row) leave the check on the
// default export folder rather than skipping it or reporting the damage.
TEST_F(Health, SettingsThatCannotBeReadFallBackToTheDefaultExportFolder) {
    const fs::path exports = home_ / "Documents" / "Tollbrae" / "Exports";
    exec("UPDATE settings SET data_json = '{\"export\": {\"folder_path\": \"/proc/tollbrae/exports\"' WHERE id = 'default'");
    fs::remove_all(exports);
    EXPECT_EQ(ok("app_health_check"), json::parse(R"({"ok":true,"issues":[]})"));
    EXPECT_TRUE(fs::is_directory(exports));
}

TEST_F(Health, ExportFolderFindings) {
    struct Case {
        std::string folder;
        std::string answer;
    };
    const Case cases[] = {
        {"relative-exports",
         R"({"ok":true,"issues":[{"key":"export_path","severity":"warning","message":"Export folder is not an absolute path: relative-exports"}]})"},
        {"/proc/tollbrae/exports",
         R"({"ok":false,"issues":[{"key":"export_path","severity":"error","message":"Cannot create export folder: /proc/tollbrae/exports"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        set_setting("$.export.folder_path", c.folder);
        EXPECT_EQ(call("app_health_check").json, c.answer);
    }
    EXPECT_FALSE(fs::exists("relative-exports"));

    // An existing folder that cannot take a file: a warning with the system's reason.
    set_setting("$.export.folder_path", "/proc");
    json r = ok("app_health_check");
    EXPECT_EQ(r["ok"], true);
    ASSERT_EQ(r["issues"].size(), 1u);
    EXPECT_EQ(r["issues"][0]["severity"], "warning");
    EXPECT_EQ(r["issues"][0]["message"].get<std::string>().rfind("Export folder is not writable (/proc): ", 0), 0u);
}

TEST_F(Health, ADatabaseWithoutMigrationsIsAnError) {
    // No script recorded, then no ledger to count at all.
    for (const char* step : {"DELETE FROM schema_migrations", "DROP TABLE schema_migrations"}) {
        SCOPED_TRACE(step);
        exec(step);
        json r = ok("app_health_check");
        EXPECT_EQ(r["ok"], false);
        ASSERT_EQ(r["issues"].size(), 1u);
        EXPECT_EQ(r["issues"][0], json::parse(R"({"key":"migrations","severity":"error","message":"Database migrations have not been applied."})"));
    }
}

// A database that refuses every statement: the migrations are still asked
// after "SELECT 1" fails, and each probe says so.
TEST_F(Health, ADatabaseThatDoesNotAnswerStillHasItsMigrationsProbed) {
    auto conn = tb::db::Connection::open_memory();
    ASSERT_TRUE(conn.ok()) << conn.error().detail();
    sqlite3_set_authorizer(
        conn.value()->raw(), [](void*, int, const char*, const char*, const char*, const char*) { return SQLITE_DENY; },
        nullptr);
    const json r = json::parse(tb::json::to_text(tb::data_safety::run_health_check(*conn.value())));
    EXPECT_EQ(r["ok"], false);
    ASSERT_GE(r["issues"].size(), 2u);
    EXPECT_EQ(r["issues"][0], json::parse(R"({"key":"database","severity":"error","message":"Database is not responding. Restart the application."})"));
    EXPECT_EQ(r["issues"][1], json::parse(R"({"key":"migrations","severity":"error","message":"Database migrations have not been applied."})"));
}

}  // namespace
