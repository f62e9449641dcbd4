// The one guard and writer behind every file written where a caller chose:
// which paths reach the data folder's own files (by name, through "..", a
// symbolic or a hard link, or below one), the data folder itself or the
// vault's copies, backups and save log, which texts are no path, and how a
// new file takes the next free name without writing through a planted link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "records/settings/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/output_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program's places as the settings name them: the data folder and a
// vault of its own beside it.
tb::files::ProgramFolders places_of(const fs::path& data, const fs::path& vault) {
    tb::settings::AppSettings s;
    s.data_safety.folder_path = vault.string();
    return tb::data_safety::program_folders(s, data);
}

TEST(OutputFiles, TheDataFoldersOwnFilesAndNonPathsAreRefused) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path vault = dir.path() / "vault";
    fs::create_directories(data / "exports");
    for (const char* folder : {"Current/matter", "History", "Backups"}) fs::create_directories(vault / folder);
    std::ofstream(vault / "SAVE-LOG.txt") << "timestamp | operation | type | id | note\n";
    fs::create_directory_symlink(vault / "Backups", dir.path() / "backups-link");
    std::ofstream(data / "tollbrae.db") << "SQLite format 3";
    fs::create_symlink(data / "tollbrae.db", dir.path() / "link.zip");
    ASSERT_EQ(::link((data / "tollbrae.db").c_str(), (dir.path() / "hard.zip").c_str()), 0);
    const std::string own = "Validation error: Not allowed: ";
    const std::string control = "Validation error: Invalid path: it contains a control character";
    const std::string inside = "Validation error: Not allowed: ";
    const std::string relative = "Validation error: Output path must be a full path (from the root of a disk): ";
    const std::string spaced = "Validation error: Invalid path: it begins or ends with a space";
    auto vaults = [](const fs::path& p) {
        return "Validation error: Not allowed: " + p.string() + " is in the data-safety vault's copies or backups";
    };
    fs::create_directories(dir.path() / "out");
    struct Case {
        std::string path;
        std::string error;  // empty: allowed
    };
    const std::vector<Case> cases = {
        {(data / "tollbrae.db").string(), own},
        {(data / "tollbrae.db-wal").string(), own},
        {(data / "tollbrae.db-shm").string(), own},
        {(data / ".tollbrae-instance.json").string(), own},
        {(data / ".tollbrae-start-stamp").string(), own},
        {(data / "exports" / ".." / "tollbrae.db").string(), own},
        {(data / "." / "tollbrae.db").string(), own},
        {(data / "tollbrae.db" / "inner.zip").string(), own},
        {(dir.path() / "link.zip").string(), own},
        {(dir.path() / "hard.zip").string(), own},
        {(data / "exports" / "x.zip").string() + std::string(1, '\0') + ".db", control},
        {(data / "exports" / "tab\there.zip").string(), control},
        {(data / "exports" / "line\nbreak.zip").string(), control},
        {(data / "exports" / "del\x7f.zip").string(), control},
        // Anywhere in the data folder: its own folders, its exports folder, a new folder.
        {(data / "exports" / "x.zip").string(), inside + (data / "exports" / "x.zip").string() + " is inside"},
        {(data / "newdir" / "x.zip").string(), inside + (data / "newdir" / "x.zip").string() + " is inside"},
        {(data / "matters" / "m-1" / "x.zip").string(), inside + (data / "matters" / "m-1" / "x.zip").string() + " is inside"},
        {(data / "tollbrae.db.zip").string(), inside + (data / "tollbrae.db.zip").string() + " is inside"},
        {data.string(), inside + data.string() + " is inside"},
        // The vault's copies, backups (by name and through a link) and save log.
        {(vault / "Current" / "matter" / "m-1.json").string(), vaults(vault / "Current" / "matter" / "m-1.json")},
        {(vault / "History" / "x.zip").string(), vaults(vault / "History" / "x.zip")},
        {(vault / "Backups" / "x.zip").string(), vaults(vault / "Backups" / "x.zip")},
        {(vault / "Backups").string(), vaults(vault / "Backups")},
        {(dir.path() / "backups-link" / "x.zip").string(), vaults(dir.path() / "backups-link" / "x.zip")},
        {(vault / "SAVE-LOG.txt").string(), own + (vault / "SAVE-LOG.txt").string() + " is one of the program's own files"},
        {(vault / "README-DATA-SAFETY.txt").string(), own + (vault / "README-DATA-SAFETY.txt").string() + " is one"},
        {(vault / "x.zip").string(), ""},  // the vault's own folder holds the user's files too
        {"out.zip", relative + "out.zip"},
        {"../out.zip", relative + "../out.zip"},
        {" " + (dir.path() / "x.zip").string(), spaced},
        {(dir.path() / "x.zip").string() + " ", spaced},
        {" " + (vault / "Backups" / "x.zip").string(), spaced},
        {(dir.path() / "out").string(), "Validation error: " + (dir.path() / "out").string() + " is a folder; give a file name"},
        {"", ""},  // no path: the command's own folder
        {"   ", ""},
        {(dir.path() / "out" / "x.zip").string(), ""},
        {(dir.path() / "tollbrae.db").string(), ""},  // another folder's file of that name
    };
    const tb::files::ProgramFolders places = places_of(data, vault);
    for (const auto& c : cases) {
        auto r = tb::files::check_output_path(places, c.path);
        if (c.error.empty()) {
            EXPECT_TRUE(r.ok()) << c.path << ": " << r.error().message();
        } else {
            ASSERT_FALSE(r.ok()) << c.path;
            EXPECT_EQ(r.error().message().substr(0, c.error.size()), c.error) << c.path;
        }
    }
    // An export folder in use inside the data folder (a profile folder
    // there puts the default one there) takes the page's files, and only
    // those; its "Backups" stays the program's.
    tb::files::ProgramFolders in_exports = places;
    in_exports.export_folder = data / "exports";
    in_exports.private_folders.push_back(data / "exports" / "Backups");
    EXPECT_TRUE(tb::files::check_output_path(in_exports, (data / "exports" / "x.zip").string()).ok());
    EXPECT_FALSE(tb::files::check_output_path(in_exports, (data / "exports" / "Backups" / "x.zip").string()).ok());
    EXPECT_FALSE(tb::files::check_output_path(in_exports, (data / "newdir" / "x.zip").string()).ok());
}

// Each of the data folder's own folders, those its modules keep among them,
// is kept out of: no file of the program's choosing is written in one, nor
// in a folder below one, nor is a folder made there, and a caller's path in
// one is refused also where the export folder in use holds the data folder
// (a profile folder above it).
TEST(OutputFiles, NoFileLandsInAnyOfTheDataFoldersOwnFolders) {
    // The folders the data folder holds: of them "exports" alone is where
    // the program writes what a caller takes away.
    const std::vector<std::string> folders = {"backup-work",    "branding",       "documents", "graph-sync",
                                              "matters",        "official_forms", "portal_signed",
                                              "portal_uploads", "recovered",      "templates", "uploads"};
    std::vector<std::string> own = tb::files::data_folder_own_folders();
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, folders);
    tbtest::TempDir dir;
    const fs::path profile = dir.path() / "profile";
    const fs::path data = profile / "data";
    tb::files::ProgramFolders places = places_of(data, dir.path() / "vault");
    places.export_folder = profile;
    const tb::files::OutputGuard program = tb::files::programs_guard(data);
    const tb::files::OutputGuard caller = tb::files::callers_guard(places);
    const std::string refused = "Validation error: Not allowed: ";
    for (const auto& name : folders) {
        SCOPED_TRACE(name);
        const fs::path folder = data / name;
        fs::create_directories(folder / "m1");
        for (const fs::path& wanted : {folder / "x.pdf", folder / "m1" / "x.pdf"}) {
            for (const auto* guard : {&program, &caller}) {
                auto written = tb::files::write_new_file(*guard, wanted, "bytes");
                ASSERT_FALSE(written.ok()) << wanted;
                EXPECT_EQ(written.error().message(), refused + wanted.string() + " is inside the program's data folder");
            }
            auto checked = tb::files::check_output_path(places, wanted.string());
            ASSERT_FALSE(checked.ok()) << wanted;
            EXPECT_EQ(checked.error().message(), refused + wanted.string() + " is inside the program's data folder");
        }
        EXPECT_FALSE(tb::files::make_output_folders(program, folder / "m1" / "new").ok());
    }
    std::vector<std::string> made;
    for (const auto& e : fs::recursive_directory_iterator(data))
        if (!e.is_directory() || e.path().filename() == "new") made.push_back(e.path().string());
    EXPECT_EQ(made, std::vector<std::string>{});
    // Beside them, in the export folder that holds the data folder, a
    // caller's file is written.
    EXPECT_TRUE(tb::files::write_new_file(caller, profile / "x.pdf", "bytes").ok());
}

TEST(OutputFiles, ANewFileTakesTheNextFreeNameAndNeverWritesThroughALink) {
    tbtest::TempDir dir;
    const fs::path wanted = dir.path() / "Contract.pdf";
    std::ofstream(wanted) << "the user's";
    std::ofstream(dir.path() / "elsewhere.txt") << "untouched";
    fs::create_symlink(dir.path() / "elsewhere.txt", dir.path() / "Contract (2).pdf");

    const tb::files::OutputGuard guard = tb::files::programs_guard(dir.path() / "data");
    auto first = tb::files::write_new_file(guard, wanted, "new one");
    ASSERT_TRUE(first.ok()) << first.error().message();
    EXPECT_EQ(first.value(), dir.path() / "Contract (3).pdf");
    EXPECT_EQ(read_whole(first.value()), "new one");
    EXPECT_EQ(read_whole(wanted), "the user's");
    EXPECT_EQ(read_whole(dir.path() / "elsewhere.txt"), "untouched");

    // A writer that fails leaves nothing behind, not even its working file.
    auto failed = tb::files::write_new_file_with(guard, dir.path() / "Deed.pdf", [](const fs::path& working) -> tb::Result<void> {
        std::ofstream(working) << "half";
        return tb::AppError::io("disk full");
    });
    ASSERT_FALSE(failed.ok());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Contract (2).pdf", "Contract (3).pdf", "Contract.pdf", "elsewhere.txt"}));
}

// The folder a caller's file goes into is checked as it is opened, and a
// missing one is made only in a folder just opened and checked: a link into
// the data folder or the vault, which the checks of the name could not see
// coming, neither gets a folder made nor a file written, while a program's
// own default folder in the vault is written as before.
TEST(OutputFiles, AFolderOrFileIsMadeOnlyWhereTheOpenedFolderAllowsIt) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path vault = dir.path() / "vault";
    fs::create_directories(data);
    fs::create_directories(vault / "Backups");
    std::ofstream(vault / "SAVE-LOG.txt") << "log";
    fs::create_directory_symlink(data, dir.path() / "to-data");
    fs::create_directory_symlink(vault, dir.path() / "to-vault");
    const auto guard = tb::files::callers_guard(places_of(data, vault));
    const std::string inside = "Validation error: Not allowed: ";

    struct Case {
        fs::path folder;  // made, then written into
        std::string file;
        std::string error;  // empty: made and written
    };
    const std::vector<Case> cases = {
        {dir.path() / "to-data" / "newdir" / "deeper", "x.zip", inside},
        {dir.path() / "to-data", "x.zip", inside},
        {dir.path() / "to-vault" / "Backups" / "newdir", "x.zip", inside},
        {dir.path() / "to-vault", "SAVE-LOG.txt", inside},
        {dir.path() / "to-vault" / "Firm", "x.zip", ""},
        {dir.path() / "mine" / "a" / "b", "x.zip", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string() + " " + c.file);
        auto made = tb::files::make_output_folders(guard, c.folder);
        auto written = made.ok() ? tb::files::write_new_file(guard, c.folder / c.file, "bytes")
                                 : tb::Result<fs::path>(made.error());
        if (c.error.empty()) {
            ASSERT_TRUE(written.ok()) << written.error().message();
            EXPECT_EQ(read_whole(written.value()), "bytes");
        } else {
            ASSERT_FALSE(written.ok());
            EXPECT_EQ(written.error().message().substr(0, c.error.size()), c.error);
        }
    }
    std::vector<std::string> in_data, in_vault;
    for (const auto& e : fs::recursive_directory_iterator(data)) in_data.push_back(e.path().filename().string());
    for (const auto& e : fs::recursive_directory_iterator(vault)) in_vault.push_back(e.path().filename().string());
    std::sort(in_vault.begin(), in_vault.end());
    EXPECT_EQ(in_data, std::vector<std::string>{});
    EXPECT_EQ(in_vault, (std::vector<std::string>{"Backups", "Firm", "SAVE-LOG.txt", "x.zip"}));

    // A caller's file in the export folder in use inside the data folder is
    // written; beside it, in the data folder, it is not.
    tb::files::OutputGuard exports = guard;
    exports.places.export_folder = data / "exports";
    fs::create_directories(data / "exports");
    EXPECT_TRUE(tb::files::write_new_file(exports, dir.path() / "to-data" / "exports" / "x.zip", "bytes").ok());
    EXPECT_FALSE(tb::files::write_new_file(exports, dir.path() / "to-data" / "x.zip", "bytes").ok());
    EXPECT_FALSE(fs::exists(data / "x.zip"));

    // The program's own choice of the vault's "Backups" is its to write.
    auto own = tb::files::write_new_file(tb::files::programs_guard(data), vault / "Backups" / "b.zip", "archive");
    ASSERT_TRUE(own.ok()) << own.error().message();
    EXPECT_EQ(own.value(), vault / "Backups" / "b.zip");
}

}  // namespace
