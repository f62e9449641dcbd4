// With neither HOME nor USERPROFILE known, the default folders (the vault,
// the export folder and their backups) have no place: the program starts,
// saves stand, and every backup, export and sync run that would write into
// a default folder refuses in words, never making it (nor the key that seals
// sign-in tokens) under the folder the program was started from.
#include <unistd.h>

#include "data_safety_fixture.hpp"
#include "repositories/sqlite/settings_secrets.hpp"

namespace {

using nlohmann::json;
using tbtest::DataSafetyFixture;
namespace fs = std::filesystem;

const std::string kNoVault =
    "Validation error: Data safety folder has no default: no home folder is known (HOME and USERPROFILE are not set "
    "to a full path). Choose a data safety folder in Settings → Firm Details → Data safety.";
const std::string kNoExports =
    "Validation error: Export folder has no default: no home folder is known (HOME and USERPROFILE are not set to a "
    "full path). Choose an export folder in Settings.";

class NoHomeFolder : public DataSafetyFixture {
protected:
    void SetUp() override {
        DataSafetyFixture::SetUp();  // keeps the environment, put back at TearDown
        started_in_ = dir_.path() / "started-here";
        fs::create_directories(started_in_);
        was_in_ = fs::current_path();
        ASSERT_EQ(::chdir(started_in_.c_str()), 0);
        ::unsetenv("HOME");
        ::unsetenv("USERPROFILE");
        // A start with data safety on and a backup due.
        exec("DELETE FROM app_meta WHERE key = 'data_safety_last_backup_at'");
        state_.reset();
        ASSERT_NO_FATAL_FAILURE(open_installation(data_dir()));
    }
    void TearDown() override {
        if (!was_in_.empty()) {
            EXPECT_EQ(::chdir(was_in_.c_str()), 0);
        }
        DataSafetyFixture::TearDown();
    }
    fs::path started_in_, was_in_;
};

TEST_F(NoHomeFolder, EveryDefaultFolderRefusesItsUseAndNothingLandsWhereTheProgramStarted) {
    insert_matter("m-1");
    exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m-2', 'Lot 2', "
         "'pra-builder', '2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')");
    state_->set_session(tb::Session{"profile-master", true});
    save_tool_data("m-1", "contract-for-sale", R"({"price":1})");  // the save stands
    const json status = ok("data_safety_get_status");
    EXPECT_EQ(status["vault_path"], "");
    EXPECT_EQ(status["vault_writable"], false);

    struct Case {
        bool data_safety;
        std::string command;
        json args;
        std::string refusal;
    };
    const Case cases[] = {
        {true, "data_safety_ensure_vault", json::object(), kNoVault},
        {true, "data_safety_backup_now", json::object(), kNoVault},
        {true, "data_safety_mirror_now", json::object(), kNoVault},
        {true, "backup_create", json::object(), kNoVault},
        {true, "backup_get_default_dir", json::object(), kNoVault},
        {false, "backup_create", json::object(), kNoExports},
        {false, "backup_get_default_dir", json::object(), kNoExports},
        {false, "get_default_exports_path", json::object(), kNoExports},
        {false, "export_matter_handoff", {{"id", "m-1"}}, kNoExports},
        {false, "trigger_sync", json::object(), kNoExports},
        // A tool's exports have no folder of their own to fall back on.
        {false, "pra_export_pdf", {{"matterId", "m-2"}}, kNoExports},
        {false, "pra_export_docx", {{"matterId", "m-2"}}, kNoExports},
        {false, "pra_export_zip", {{"matterId", "m-2"}}, kNoExports},
        {false, "aft_export_document", {{"matterId", "m-1"}, {"exportType", "risk_summary_xlsx"}}, kNoExports},
        {false, "aft_export_document", {{"matterId", "m-1"}, {"exportType", "client_update_pdf"}}, kNoExports},
        {false, "aft_export_bundle", {{"matterId", "m-1"}}, kNoExports},
    };
    const fs::path sync_folder = dir_.path() / "sync";
    set_setting("$.sync.folder_path", sync_folder.string());
    set_setting("$.cloud_sync_enabled", true);
    for (const auto& c : cases) {
        set_setting("$.data_safety.enabled", c.data_safety);
        EXPECT_EQ(fail(c.command, c.args), c.refusal) << c.command << " with data safety " << c.data_safety;
    }
    const json health = ok("app_health_check");
    ASSERT_EQ(health["issues"].size(), 1u) << health.dump();
    EXPECT_EQ(health["issues"][0]["message"], kNoExports.substr(std::string("Validation error: ").size()));
    // Nor is the key that seals sign-in tokens made there.
    const auto sealed = tb::repo::secrets::protect("a sign-in token");
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.error().message(),
              "Validation error: The sign-in key has no folder: no home folder is known (HOME is not set to a full "
              "path)");

    EXPECT_EQ(names_in(started_in_), std::vector<std::string>{});
}

}  // namespace
