// What the program hands over outside a command: the browser's file route
// reads documents of the data folder's sub-folders and files in every export
// folder the settings name (the firm's and each tool's own); the desktop's
// opener reaches the vault too. Neither reaches the data folder's own files,
// by name or through a link, nor anything outside those folders, and the
// browser never gets the vault's copies, log or archives.
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/exports_folder.hpp"
#include "services/handed_files.hpp"
#include "files/files_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tb::files::HandedTo;

class HandedFiles : public tbtest::FilesFixture {
protected:
    void set_folders(const std::string& firm, const fs::path& vault) {
        json s = ok("get_settings");
        s["export"]["folder_path"] = firm;
        s["data_safety"]["folder_path"] = vault.string();
        ok("save_settings", {{"settings", s}});
    }
    static fs::path put(const fs::path& p, const std::string& content) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // What the browser is handed of `p`, or why not.
    std::string bytes(const fs::path& p) {
        auto r = tb::files::read_for_browser(*state_, p);
        return r.ok() ? r.value() : "refused: " + r.error().message();
    }
    std::vector<fs::path> export_folders() {
        auto db = state_->lock_db();
        const auto settings = tb::repo::read_settings_or_default(db.value().conn());
        return tb::exports::export_folders(db.value().conn(), settings);
    }
};

// A tool that keeps an export folder of its own among its settings and does
// not publish it would have its downloads refused while the firm names none.
TEST_F(HandedFiles, EveryExportFolderAToolsSettingsKeepIsPublished) {
    std::vector<std::pair<std::string, std::string>> columns;
    {
        auto db = state_->lock_db();
        auto read = db.value().conn().query_all<std::pair<std::string, std::string>>(
            "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' AND "
            "p.name IN ('export_folder_path', 'default_exports_path') ORDER BY m.name",
            [](const tb::db::Row& r) { return std::pair{r.text(0), r.text(1)}; });
        ASSERT_TRUE(read.ok()) << read.error().message();
        columns = std::move(read).value();
    }
    ASSERT_GE(columns.size(), 2u);
    for (const auto& [table, column] : columns) {
        exec("UPDATE " + table + " SET " + column + " = ?1 WHERE id = 'default'", (dir_.path() / table).string());
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table + " WHERE " + column + " IS NOT NULL"), 1) << table;
    }
    const auto folders = export_folders();
    for (const auto& [table, column] : columns)
        EXPECT_NE(std::find(folders.begin(), folders.end(), dir_.path() / table), folders.end()) << table;
}

TEST_F(HandedFiles, OnlyTheProgramsDocumentsAndTheUsersExportsAreHandedOver) {
    // The diary's folder holds the vault, and the register's lies in it.
    const fs::path diary = dir_.path() / "Documents";
    const fs::path vault = diary / "Tollbrae";
    const fs::path register_folder = vault / "Undertakings";
    const fs::path firm = dir_.path() / "firm";
    set_folders("", vault);
    exec("UPDATE dd_settings SET default_exports_path = ?1 WHERE id = 'default'", " " + diary.string() + " ");
    exec("UPDATE ur_settings SET export_folder_path = ?1 WHERE id = 'default'", register_folder.string());
    const fs::path defaults = tb::exports::usable_exports_folder(tb::settings::AppSettings{});

    const fs::path doc = put(data / "matters" / "m1" / "deed.pdf", "%PDF deed");
    const fs::path ics = put(diary / "Quay_St_calendar.ics", "BEGIN:VCALENDAR");
    const fs::path letter = put(register_folder / "Undertaking_Chase_Letter.pdf", "%PDF chase");
    const fs::path exported = put(defaults / "handed-files-test.pdf", "%PDF export");
    const fs::path outside = put(dir_.path() / "elsewhere.pdf", "%PDF elsewhere");
    fs::create_symlink(data / "tollbrae.db", diary / "database.zip");
    ASSERT_EQ(::link((data / "tollbrae.db").c_str(), (diary / "copy.zip").c_str()), 0);
    fs::create_symlink(outside, diary / "link.pdf");
    const fs::path working = put(data / "backup-work" / "123" / "tollbrae.db", "SQLite format 3");
    ok("data_safety_ensure_vault");
    put(vault / "Backups" / "tollbrae-backup.zip", "PK");
    put(vault / "Current" / "matter" / "m1.json", "{}");

    struct Case {
        fs::path path;
        bool browser, desktop;
    };
    const std::vector<Case> cases = {
        {doc, true, true},
        {ics, true, true},
        {letter, true, true},
        {exported, true, true},
        {vault / "SAVE-LOG.txt", false, true},
        {vault / "README-DATA-SAFETY.txt", false, true},
        {vault / "Backups" / "tollbrae-backup.zip", false, true},
        {vault / "Current" / "matter" / "m1.json", false, true},
        {register_folder / ".." / "Backups" / "tollbrae-backup.zip", false, true},
        {vault, false, true},
        {diary, false, true},
        {data / "tollbrae.db", false, false},
        {data / ".tollbrae-instance.json", false, false},
        {data / "matters" / ".." / "tollbrae.db", false, false},
        {working, false, false},
        {diary / "database.zip", false, false},
        {diary / "copy.zip", false, false},
        {diary / "link.pdf", false, false},
        {outside, false, false},
        {diary / ".." / "elsewhere.pdf", false, false},
        {"matters/m1/deed.pdf", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        auto read = tb::files::read_for_browser(*state_, c.path);
        EXPECT_EQ(read.ok(), c.browser) << c.path;
        if (!read.ok()) {
            EXPECT_EQ(read.error().message(), "Not found: no such document") << c.path;
        }
        EXPECT_EQ(tb::files::may_hand_over(*state_, c.path, HandedTo::desktop), c.desktop) << c.path;
    }
    EXPECT_EQ(bytes(ics), "BEGIN:VCALENDAR");

    // Once the firm names a folder its exports go there, and what the diary
    // wrote into its own folder before still comes down.
    set_folders(firm.string(), vault);
    const fs::path later = put(firm / "Quay_St_requisitions.pdf", "%PDF later");
    EXPECT_EQ(bytes(later), "%PDF later");
    EXPECT_EQ(bytes(ics), "BEGIN:VCALENDAR");
}

}  // namespace
