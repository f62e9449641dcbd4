// What the program hands over outside a command: the browser's file route
// reads documents of the data folder's sub-folders and files in every export
// folder the settings name (the firm's and each tool's own); the desktop's
// opener reaches the vault too. Neither reaches the data folder's own files,
// by name or through a link, nor anything outside those folders, and the
// browser never gets the vault's copies, log or archives. No export folder,
// the firm's or a tool's, is ever one of the program's own places: a save
// refuses one, and an export refuses one an older build stored.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/exports_folder.hpp"
#include "services/handed_files.hpp"
#include "files/files_fixture.hpp"
#include "support/scoped_env.hpp"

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
    // Everything under `folder`, by its path there; nothing when it is missing.
    static std::set<std::string> everything_in(const fs::path& folder) {
        std::set<std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            out.insert(it->path().lexically_relative(folder).string());
        return out;
    }

    const std::string in_data = " is inside the program's data folder";
    const std::string in_vault = " is in the data-safety vault's copies or backups";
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

// Every tool's settings save that keeps an export folder of its own (found
// by its commands: "<prefix>_save_settings", whose "<prefix>_get_settings"
// answers the folder) refuses one among the program's own places in the
// words of the firm's settings and stores nothing, and keeps a folder of the
// user's, which the tool's plugin then publishes. The default export folder
// is kept wherever the profile folder lies, here inside the data folder as
// in the browser checks.
TEST_F(HandedFiles, EveryToolsOwnExportFolderIsKeptOutOfTheProgramsPlaces) {
    const tbtest::ScopedEnv home("HOME", (data / "home").string());
    const tbtest::ScopedEnv profile("USERPROFILE", std::nullopt);
    const fs::path vault = dir_.path() / "vault";
    set_folders("", vault);
    ok("data_safety_ensure_vault");
    struct Save {
        std::string name, get, field;
    };
    std::vector<Save> saves;
    const std::string save_suffix = "_save_settings";
    for (const auto& name : tb::Registry::global().names()) {
        if (name.size() <= save_suffix.size() || !name.ends_with(save_suffix)) continue;
        const std::string get = name.substr(0, name.size() - save_suffix.size()) + "_get_settings";
        if (!tb::Registry::global().has(get)) continue;
        const tb::Answer stored = call(get);
        if (!stored.ok) continue;
        const json settings = json::parse(stored.json);
        for (const char* field : {"export_folder_path", "default_exports_path"})
            if (settings.is_object() && settings.contains(field)) saves.push_back({name, get, field});
    }
    ASSERT_GE(saves.size(), 2u);

    const std::vector<std::pair<fs::path, std::string>> refused = {
        {data, in_data},
        {data / "matters", in_data},
        {data / "matters" / "m1" / "files", in_data},
        {data / "new exports", in_data},
        {vault / "Current", in_vault},
        {vault / "Backups", in_vault},
        {vault / "SAVE-LOG.txt", " is one of the program's own files"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        json settings = ok(save.get);
        const json before = settings[save.field];
        for (const auto& [folder, why] : refused) {
            settings[save.field] = folder.string();
            EXPECT_EQ(fail(save.name, {{"settings", settings}}),
                      "Validation error: Export folder cannot be used: " + folder.string() + why);
            EXPECT_EQ(ok(save.get)[save.field], before) << folder;
        }
        settings[save.field] = tb::exports::default_exports_folder().value().string();
        ok(save.name, {{"settings", settings}});
        EXPECT_EQ(ok(save.get)[save.field], tb::exports::default_exports_folder().value().string());
        const fs::path mine = outside_.path() / save.name;
        settings = ok(save.get);
        settings[save.field] = mine.string();
        ok(save.name, {{"settings", settings}});
        EXPECT_EQ(ok(save.get)[save.field], mine.string());
        const auto folders = export_folders();
        EXPECT_NE(std::find(folders.begin(), folders.end(), mine), folders.end());
    }
    EXPECT_FALSE(fs::exists(data / "new exports"));
}

// A folder an older build stored among the program's own places, as the
// firm's export folder or a tool's own, is refused by each kind of export
// that would write into it, in words that say where to change it, and
// nothing is made or written there.
TEST_F(HandedFiles, AnExportFolderStoredInTheProgramsPlacesIsRefusedWhereItIsUsed) {
    const fs::path vault = dir_.path() / "vault";
    set_folders("", vault);
    ok("data_safety_ensure_vault");
    state_->set_session(tb::Session{"profile-master", true});
    exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m3', 'Folio 12 Galway', "
         "'pra-builder', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
    const std::string in_settings = ". Choose another export folder in Settings.";
    const std::string in_tool = ". Choose another export folder in this tool's settings.";
    struct Case {
        std::string stored_by;  // the statement that stores the folder (?1)
        fs::path folder;
        std::string why;
        std::string command;
        json args;
        std::string where;
    };
    const std::vector<Case> cases = {
        // The firm's, taken by the exports of the core and of every tool.
        {"UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         data / "old exports", in_data, "export_matter_handoff", {{"id", "m1"}}, in_settings},
        // A tool's own, as the shared choice of an export's folder takes it.
        {"UPDATE dd_settings SET default_exports_path = ?1 WHERE id = 'default'", vault / "Backups", in_vault,
         "dd_export_ics", {{"matterId", "m1"}}, in_tool},
        // A tool's own, as its document settings take it.
        {"UPDATE lng_settings SET default_exports_path = ?1 WHERE id = 'default'", data / "matters", in_data,
         "lng_export_bundle", {{"matterId", "m1"}}, in_tool},
        {"UPDATE tdr_settings SET default_exports_path = ?1 WHERE id = 'default'", data / "title exports", in_data,
         "tdr_export_bundle", {{"matterId", "m1"}}, in_tool},
        {"UPDATE pra_settings SET export_folder_path = ?1 WHERE id = 'default'", vault / "Current", in_vault,
         "pra_export_docx", {{"matterId", "m3"}}, in_tool},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto before = everything_in(c.folder);
        exec(c.stored_by, c.folder.string());
        EXPECT_EQ(fail(c.command, c.args),
                  "Validation error: Export folder cannot be used: " + c.folder.string() + c.why + c.where);
        EXPECT_EQ(everything_in(c.folder), before);
        exec(c.stored_by, nullptr);
    }
    EXPECT_FALSE(fs::exists(data / "old exports"));
    EXPECT_FALSE(fs::exists(data / "title exports"));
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
    const fs::path defaults = tb::exports::usable_exports_folder(tb::settings::AppSettings{}).value();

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
