// Backup archives through the commands: what an archive holds, where it goes,
// its names, the automatic schedule, failures that leave nothing behind, the
// start-up step and the remote backup stub.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "data_safety_fixture.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/remote_backup.hpp"
#include "services/data_safety/vault.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/held_point.hpp"
#include "support/scoped_env.hpp"
#include "support/zip_files.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::DataSafetyFixture;
namespace fs = std::filesystem;

std::vector<tb::docgen::ZipEntry> zip_entries(const fs::path& archive) {
    std::ifstream in(archive, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto r = tb::docgen::read_zip(bytes);
    EXPECT_TRUE(r.ok()) << archive << ": " << (r.ok() ? "" : r.error().message());
    return r.ok() ? r.value() : std::vector<tb::docgen::ZipEntry>{};
}

std::vector<std::string> entry_names(const std::vector<tb::docgen::ZipEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

// A file no reader can read, whoever runs the test: unreadable by mode for an
// ordinary user; for the superuser, a link to this process's memory file,
// whose first page cannot be read.
void make_unreadable(const fs::path& p) {
    fs::create_directories(p.parent_path());
    if (::geteuid() != 0) {
        std::ofstream(p) << "draft";
        fs::permissions(p, fs::perms::none);
    } else {
        fs::create_symlink("/proc/self/mem", p);
    }
}

class Backups : public DataSafetyFixture {
protected:
    std::vector<std::string> zips_in(const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& n : names_in(dir))
            if (n.find(".zip") != std::string::npos) out.push_back(n);
        return out;
    }
    // Nothing of a backup's working folder is left, under the data folder or
    // in the temporary folder.
    void expect_no_working_folder() {
        for (const auto& n : names_in(tmp_)) EXPECT_NE(n.rfind("qbr-backup-", 0), 0u) << n;
        EXPECT_EQ(names_in(data_dir() / "backup-work"), std::vector<std::string>{});
    }
    void put_documents() {
        write_file(data_dir() / "matters" / "m-1" / "files" / "contract.pdf", "%PDF-1.4 contract");
        write_file(data_dir() / "matters" / "m-1" / "files" / "old" / "letter.docx", "letter");
        write_file(data_dir() / "branding" / "logo.png", "png");
        write_file(data_dir() / "portal_uploads" / "m-1" / "passport.jpg", "jpg");
        write_file(data_dir() / "portal_signed" / "m-1" / "signed.pdf", "%PDF signed");
        write_file(data_dir() / "templates" / "general" / "firm.docx", "docx");
    }
};

TEST_F(Backups, AnArchiveHoldsTheDatabaseEveryDocumentFolderAndTheManifestLast) {
    clock_->advance(std::chrono::hours(1));
    insert_matter("m-1");
    put_documents();
    json r = ok("backup_create");
    const fs::path archive = default_vault() / "Backups" / "tollbrae-backup-20250301-101542.zip";
    EXPECT_EQ(r["path"], archive.string());
    EXPECT_EQ(r["size_bytes"], fs::file_size(archive));
    EXPECT_EQ(r["matter_document_count"], 2);
    EXPECT_EQ(r["created_at"], "2025-03-01T10:15:42+00:00");

    auto entries = zip_entries(archive);
    EXPECT_EQ(entry_names(entries),
              (std::vector<std::string>{"data/tollbrae.db", "data/matters/m-1/files/contract.pdf",
                                        "data/matters/m-1/files/old/letter.docx", "data/branding/logo.png",
                                        "data/portal_uploads/m-1/passport.jpg", "data/portal_signed/m-1/signed.pdf",
                                        "data/templates/general/firm.docx", "backup-manifest.json"}));
    EXPECT_EQ(entries[1].data, "%PDF-1.4 contract");

    const std::string manifest = entries.back().data;
    auto ordered = nlohmann::ordered_json::parse(manifest);
    EXPECT_EQ(manifest, ordered.dump(2));  // two-space layout, no final newline
    std::vector<std::string> keys;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"app", "version", "created_at", "database_file", "matter_document_count",
                                              "includes_branding", "app_data_hint"}));
    EXPECT_EQ(ordered["app"], "tollbrae");
    EXPECT_EQ(ordered["version"], "1.0.2");
    EXPECT_EQ(ordered["created_at"], "2025-03-01T10:15:42+00:00");
    EXPECT_EQ(ordered["database_file"], "data/tollbrae.db");
    EXPECT_EQ(ordered["matter_document_count"], 2);
    EXPECT_EQ(ordered["includes_branding"], true);
    EXPECT_EQ(json::parse(manifest)["app_data_hint"], data_dir().string());

    // The database entry is a sound database holding the data.
    const fs::path copy = dir_.path() / "restored.db";
    std::ofstream(copy, std::ios::binary) << entries.front().data;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto single = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        std::string v;
        if (sqlite3_step(st) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(single("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(single("SELECT id FROM matters"), "m-1");
    sqlite3_close(db);

    // A backup made by request does not move the vault's schedule.
    EXPECT_EQ(meta("data_safety_last_backup_at"), "2025-03-01T09:15:42+00:00");
    expect_no_working_folder();
    for (const auto& n : names_in(archive.parent_path())) EXPECT_EQ(n.find(".part"), std::string::npos) << n;
}

TEST_F(Backups, WhereAnArchiveGoes) {
    // Without branding and documents: no such entries and no error.
    json r = ok("backup_create", {{"outputPath", "   "}});
    EXPECT_EQ(fs::path(r["path"].get<std::string>()).parent_path(), default_vault() / "Backups");
    auto entries = zip_entries(r["path"].get<std::string>());
    EXPECT_EQ(entry_names(entries), (std::vector<std::string>{"data/tollbrae.db", "backup-manifest.json"}));
    EXPECT_EQ(json::parse(entries.back().data)["includes_branding"], false);

    const fs::path chosen = dir_.path() / "new" / "folder" / "mine.zip";
    // A space at either end is refused as every exporter refuses it, not
    // trimmed into another path; the path as it is makes its folders.
    for (const std::string& spaced : {"  " + chosen.string(), chosen.string() + " "})
        EXPECT_EQ(fail("backup_create", {{"outputPath", spaced}}),
                  "Validation error: Invalid path: it begins or ends with a space");
    EXPECT_FALSE(fs::exists(dir_.path() / "new"));
    EXPECT_EQ(ok("backup_create", {{"outputPath", chosen.string()}})["path"], chosen.string());
    EXPECT_TRUE(fs::exists(chosen));
    // A chosen name never replaces what is there; a folder is no file name.
    EXPECT_EQ(ok("backup_create", {{"outputPath", chosen.string()}})["path"],
              (chosen.parent_path() / "mine (2).zip").string());
    EXPECT_EQ(fail("backup_create", {{"outputPath", chosen.parent_path().string()}}),
              "Validation error: " + chosen.parent_path().string() + " is a folder; give a file name");
    // Nor inside the data folder, where the next backup would take it in.
    for (const fs::path& inside : {data_dir() / "mine.zip", data_dir() / "matters" / "mine.zip",
                                   data_dir() / "elsewhere" / "mine.zip"})
        EXPECT_EQ(fail("backup_create", {{"outputPath", inside.string()}}),
                  "Validation error: Not allowed: " + inside.string() + " is inside the program's data folder");

    EXPECT_EQ(ok("backup_get_default_dir"), json((default_vault() / "Backups").string()));
    set_setting("$.data_safety.enabled", false);
    EXPECT_EQ(ok("backup_get_default_dir"), json((home_ / "Documents" / "Tollbrae" / "Exports" / "Backups").string()));
    set_setting("$.export.folder_path", (dir_.path() / "exports").string());
    EXPECT_EQ(ok("backup_get_default_dir"), json((dir_.path() / "exports" / "Backups").string()));
}

TEST_F(Backups, TwoVaultBackupsInOneSecondKeepBoth) {
    clock_->advance(std::chrono::hours(1));
    json first = ok("data_safety_backup_now");
    json second = ok("data_safety_backup_now");
    const fs::path dir = default_vault() / "Backups";
    EXPECT_EQ(first["path"], (dir / "tollbrae-backup-20250301-101542.zip").string());
    EXPECT_EQ(second["path"], (dir / "tollbrae-backup-20250301-101542 (2).zip").string());
    EXPECT_EQ(zip_entries(first["path"].get<std::string>()).size(), 2u);
    EXPECT_EQ(meta("data_safety_last_backup_path"), second["path"].get<std::string>());
    EXPECT_EQ(meta("data_safety_last_backup_at"), "2025-03-01T10:15:42+00:00");
    EXPECT_EQ(lines(default_vault() / "SAVE-LOG.txt").back(),
              "2025-03-01T10:15:42+00:00 | backup | database | full | manual ZIP " + second["path"].get<std::string>());
}

// The writer stores an entry's time as the local clock reads it; each entry
// of an archive carries the backup's start in UTC whatever zone made it.
TEST_F(Backups, EveryEntryCarriesTheBackupsUtcStartWhateverTheLocalZone) {
    clock_->advance(std::chrono::hours(1));
    put_documents();
    const std::time_t start = std::chrono::system_clock::to_time_t(at(2025, 3, 1, 10, 15, 42));
    for (const std::string zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        std::vector<std::string> archives;
        {
            tbtest::ScopedEnv tz("TZ", zone);
            tzset();
            const fs::path chosen = dir_.path() / "zones" / (zone.substr(0, 4) + ".zip");
            archives.push_back(ok("backup_create", {{"outputPath", chosen.string()}})["path"].get<std::string>());
            archives.push_back(ok("data_safety_backup_now")["path"].get<std::string>());
        }
        tzset();
        for (const std::string& archive : archives) {
            std::ifstream in(archive, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto times = tbtest::zip_entry_times(bytes);
            EXPECT_EQ(times.size(), 8u) << archive;
            for (std::time_t t : times) EXPECT_EQ(t, start) << archive;
        }
    }
}

// A backup on request copies the database and writes its archive with the
// writer free: a save sent while it is held open is answered before the
// backup goes on. A vault moved meanwhile is given no record of a backup it
// does not hold, and the answer says so.
TEST_F(Backups, SavesAreAnsweredWhileABackupIsMadeAndAMovedVaultRecordsNone) {
    insert_matter("m-1");
    clock_->advance(std::chrono::hours(1));
    struct Case {
        const char* name;
        bool move_vault;
    };
    for (const Case c : {Case{"vault kept", false}, Case{"vault moved meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        const auto recorded = meta("data_safety_last_backup_path");
        tbtest::HeldPoint held(tb::data_safety::kBackupWritingHold);
        auto pending = std::async(std::launch::async, [&] { return call("data_safety_backup_now"); });
        ASSERT_TRUE(held.wait_reached());
        EXPECT_TRUE(held.reached_on_long_slice());
        const tb::Answer saved = call("upsert_tool_data", {{"input", {{"matter_id", "m-1"}, {"tool_id", "searches"},
                                                                      {"data_json", "{\"during\":true}"}}}});
        if (c.move_vault) use_fresh_vault("moved");
        held.release();
        const tb::Answer made = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        EXPECT_TRUE(saved.ok) << saved.error_text();
        if (!c.move_vault) {
            ASSERT_TRUE(made.ok) << made.error_text();
            const std::string path = json::parse(made.json)["path"];
            EXPECT_EQ(meta("data_safety_last_backup_path"), path);
            EXPECT_EQ(lines(default_vault() / "SAVE-LOG.txt").back(),
                      "2025-03-01T10:15:42+00:00 | backup | database | full | manual ZIP " + path);
        } else {
            ASSERT_FALSE(made.ok);
            const std::string archive = (default_vault() / "Backups" / "tollbrae-backup-20250301-101542 (2).zip").string();
            EXPECT_EQ(made.error_text(), "The vault folder changed while the backup was being made; it was not "
                                         "recorded as the last backup (the archive is at " + archive +
                                             "). Back up again.");
            EXPECT_TRUE(fs::exists(archive));
            EXPECT_EQ(meta("data_safety_last_backup_path"), recorded);
            EXPECT_FALSE(fs::exists(dir_.path() / "moved" / "Backups"));
        }
        expect_no_working_folder();
    }
}

// A copy of the database taken in small steps starts again whenever a save
// commits between two of them; with saves coming all the time it would
// never finish. The saves stop after a fixed number whatever happens, so a
// copy that only finishes once they stop is caught, not hung on.
TEST_F(Backups, ABackupFinishesWhileSavesKeepComing) {
    insert_matter("m-1");
    // Some thousands of pages, so that a stepped copy needs many steps.
    exec("CREATE TABLE backup_bulk (b BLOB)");
    exec("INSERT INTO backup_bulk VALUES (zeroblob(64000000))");
    constexpr int kMostSaves = 20000;
    std::atomic<bool> backup_done{false};
    std::atomic<int> saves_before_done{-1};
    auto saver = std::async(std::launch::async, [&] {
        int n = 0;
        for (; n < kMostSaves && !backup_done; ++n) {
            const tb::Answer saved = call("upsert_tool_data", {{"input", {{"matter_id", "m-1"}, {"tool_id", "searches"},
                                                                          {"data_json", "{\"n\":" + std::to_string(n) + "}"}}}});
            if (!saved.ok) return saved.error_text();
        }
        saves_before_done = n < kMostSaves ? n : -1;
        return std::string();
    });
    const tb::Answer made = call("data_safety_backup_now");
    backup_done = true;
    EXPECT_EQ(saver.get(), "");
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_GE(saves_before_done.load(), 0) << "the backup finished only once the saves had stopped";
    expect_no_working_folder();
}

// After a run of saves the vault's copies can lag behind them. A backup's
// note (when it was made, and its line in the save log) waits for none of
// them with the writer held: it is recorded while a save's copies are still
// being written, and its line still follows that save's.
TEST_F(Backups, ABackupIsRecordedWhileASavesCopiesAreStillBeingWritten) {
    insert_matter("m-1");
    clock_->advance(std::chrono::hours(1));
    const auto before = meta("data_safety_last_backup_path");
    tbtest::HeldPoint copies(tb::data_safety::kVaultCopiesHold);
    auto saved = std::async(std::launch::async, [&] {
        return call("upsert_tool_data",
                    {{"input", {{"matter_id", "m-1"}, {"tool_id", "searches"}, {"data_json", "{\"late\":true}"}}}});
    });
    ASSERT_TRUE(copies.wait_reached());
    auto made = std::async(std::launch::async, [&] { return call("data_safety_backup_now"); });
    // Waits (a state, up to two minutes) for the backup's note to be stored.
    bool recorded = false;
    for (int i = 0; i < 12000 && !recorded; ++i) {
        recorded = meta("data_safety_last_backup_path") != before;
        if (!recorded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(recorded);
    EXPECT_EQ(copies.log(), "reached\n") << "the backup was recorded only once the save's copies were written";
    copies.release();
    const tb::Answer backup = made.get();
    ASSERT_TRUE(backup.ok) << backup.error_text();
    EXPECT_TRUE(saved.get().ok);
    const auto log = lines(default_vault() / "SAVE-LOG.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "2025-03-01T10:15:42+00:00 | update | matter_tool_data | m-1__searches | updated");
    EXPECT_EQ(log.back(), "2025-03-01T10:15:42+00:00 | backup | database | full | manual ZIP " +
                              json::parse(backup.json)["path"].get<std::string>());
}

TEST_F(Backups, AutomaticBackupsFollowTheSchedule) {
    insert_matter("m-1");
    const fs::path dir = default_vault() / "Backups";
    struct Case {
        const char* name;
        std::optional<std::string> last_backup;  // none: no time recorded
        std::uint32_t hours;
        bool backup;
    };
    const Case cases[] = {
        {"11h59 ago", "2025-03-01T09:16:42+00:00", 12, false},
        {"12h ago", "2025-03-01T09:15:42+00:00", 12, true},
        {"never", std::nullopt, 12, true},
        {"unreadable time", "yesterday", 12, true},
        {"time in the future", "2025-03-02T09:15:42+00:00", 12, true},
        {"switched off", std::nullopt, 0, false},
    };
    clock_->set(at(2025, 3, 1, 21, 15, 42));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.last_backup)
            exec("INSERT INTO app_meta (key, value) VALUES ('data_safety_last_backup_at', ?1) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 *c.last_backup);
        else
            exec("DELETE FROM app_meta WHERE key = 'data_safety_last_backup_at'");
        set_setting("$.data_safety.auto_backup_hours", c.hours);
        const auto before = zips_in(dir).size();
        save_tool_data("m-1", "searches", "{\"case\":" + std::to_string(n++) + "}");
        EXPECT_EQ(zips_in(dir).size(), before + (c.backup ? 1 : 0));
        if (c.backup) {
            const auto last = meta("data_safety_last_backup_path");
            ASSERT_TRUE(last);
            EXPECT_TRUE(fs::exists(*last));
            EXPECT_EQ(meta("data_safety_last_backup_at"), "2025-03-01T21:15:42+00:00");
            const auto log = lines(default_vault() / "SAVE-LOG.txt");
            ASSERT_GE(log.size(), 2u);
            // The save's own line comes before the line of the backup it set off.
            EXPECT_EQ(log[log.size() - 2], "2025-03-01T21:15:42+00:00 | update | matter_tool_data | m-1__searches | updated");
            EXPECT_EQ(log.back(), "2025-03-01T21:15:42+00:00 | backup | database | full | ZIP " + *last);
        }
    }
}

// The backup a save sets off is made once that save has committed: it holds
// the save itself, and is logged after it.
TEST_F(Backups, AnAutomaticBackupAfterASaveHoldsThatSave) {
    insert_matter("m-1");
    clock_->set(at(2025, 3, 1, 21, 15, 42));
    save_tool_data("m-1", "searches", "{\"searched\":\"Land Registry folio DN1234\"}");
    const auto last = meta("data_safety_last_backup_path");
    ASSERT_TRUE(last);
    EXPECT_EQ(meta("data_safety_last_backup_at"), "2025-03-01T21:15:42+00:00");
    const auto log = lines(default_vault() / "SAVE-LOG.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].find(" | update | matter_tool_data | "), 25u) << log[log.size() - 2];
    EXPECT_EQ(log.back(), "2025-03-01T21:15:42+00:00 | backup | database | full | ZIP " + *last);

    auto entries = zip_entries(*last);
    ASSERT_FALSE(entries.empty());
    const fs::path copy = dir_.path() / "restored.db";
    std::ofstream(copy, std::ios::binary) << entries.front().data;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT data_json FROM matter_tool_data WHERE matter_id = 'm-1'", -1, &st, nullptr),
              SQLITE_OK);
    std::string saved;
    if (sqlite3_step(st) == SQLITE_ROW) saved = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_NE(saved.find("Land Registry folio DN1234"), std::string::npos) << saved;

    // The next save, within the hours, sets off none.
    save_tool_data("m-1", "searches", "{}");
    EXPECT_EQ(zips_in(default_vault() / "Backups").size(), 2u);  // the start-up's and this one
}

TEST_F(Backups, AFailedBackupLeavesNothingBehind) {
    clock_->advance(std::chrono::hours(1));
    const auto last_before = meta("data_safety_last_backup_at");
    write_file(data_dir() / "matters" / "m-1" / "files" / "a.pdf", "a");
    make_unreadable(data_dir() / "matters" / "m-1" / "files" / "b.pdf");
    EXPECT_EQ(fail("data_safety_backup_now").rfind("IO error: ", 0), 0u);
    EXPECT_EQ(zips_in(default_vault() / "Backups").size(), 1u);  // the one made at start-up
    expect_no_working_folder();
    EXPECT_EQ(meta("data_safety_last_backup_at"), last_before);

    // The same fault after a save, with a backup due: reported, the save stands.
    exec("DELETE FROM app_meta WHERE key = 'data_safety_last_backup_at'");
    insert_matter("m-1");
    testing::internal::CaptureStderr();
    save_tool_data("m-1", "searches", "{}");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[data_safety] auto backup after save: IO error: ", 0), 0u) << err;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = 'm-1'"), 1);
    EXPECT_EQ(zips_in(default_vault() / "Backups").size(), 1u);
    expect_no_working_folder();

    // A target that cannot be written: refused before anything is archived.
    fs::remove(data_dir() / "matters" / "m-1" / "files" / "b.pdf");
    const std::string msg = fail("backup_create", {{"outputPath", "/proc/tollbrae-backup.zip"}});
    EXPECT_EQ(msg, "Could not create backup at /proc/tollbrae-backup.zip: No such file or directory (os error 2)");
    EXPECT_FALSE(fs::exists("/proc/tollbrae-backup.zip"));
    expect_no_working_folder();
}

// A database that is not sound is never archived: an index out of step with
// its table, and a table laid over another's pages, are each refused, and
// leave no archive and no working copy.
TEST_F(Backups, AnUnsoundDatabaseIsNeverArchived) {
    exec("CREATE TABLE probe(a, b); INSERT INTO probe VALUES (1, 'x'), (2, 'y'); CREATE INDEX probe_a ON probe(a);"
         "CREATE TABLE probe_twin(a); INSERT INTO probe_twin VALUES (3)");
    struct Case {
        const char* name;
        const char* damage;
        const char* repair;
    };
    for (const Case c : {Case{"an index out of step with its table",
                              "UPDATE sqlite_schema SET sql = 'CREATE INDEX probe_a ON probe(b)' WHERE name = 'probe_a'",
                              "UPDATE sqlite_schema SET sql = 'CREATE INDEX probe_a ON probe(a)' WHERE name = 'probe_a'"},
                         Case{"a table laid over another's pages",
                              "UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM sqlite_schema WHERE name = "
                              "'probe') WHERE name = 'probe_twin'",
                              ""}}) {
        SCOPED_TRACE(c.name);
        exec(std::string("PRAGMA writable_schema = ON; ") + c.damage + "; PRAGMA writable_schema = OFF");
        const std::string msg = fail("data_safety_backup_now");
        EXPECT_EQ(msg.rfind("Database error: Database copy failed its integrity check: ", 0), 0u) << msg;
        EXPECT_EQ(zips_in(default_vault() / "Backups").size(), 1u);  // the one made at start-up
        expect_no_working_folder();
        if (*c.repair) exec(std::string("PRAGMA writable_schema = ON; ") + c.repair + "; PRAGMA writable_schema = OFF");
    }
}

TEST_F(Backups, StartUpMakesTheVaultAndADueBackupUnlessDataSafetyIsOff) {
    // The fixture's start-up found no backup recorded.
    EXPECT_EQ(zips_in(default_vault() / "Backups"), std::vector<std::string>{"tollbrae-backup-20250301-091542.zip"});
    EXPECT_EQ(meta("data_safety_last_backup_at"), "2025-03-01T09:15:42+00:00");
    EXPECT_EQ(meta("app_data_dir"), data_dir().string());

    // A restart within the hours makes none; with data safety off, no vault at all.
    const fs::path other = dir_.path() / "other-vault";
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(data_dir()));
    EXPECT_EQ(zips_in(default_vault() / "Backups").size(), 1u);
    set_setting("$.data_safety.folder_path", other.string());
    set_setting("$.data_safety.enabled", false);
    exec("DELETE FROM app_meta WHERE key = 'data_safety_last_backup_at'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(data_dir()));
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(Backups, SignInTokensNeverLeaveInClear) {
    // One token pair sealed the way the store writes it, one left in clear by an older build.
    {
        auto db = state_->lock_db();
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        s.value().sync.graph_tokens = tb::settings::GraphTokens{"SEALED-ACCESS-1234", "SEALED-REFRESH-5678", {}, "a@firm.ie"};
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), s.value()).ok());
    }
    state_->set_session(tb::Session{"profile-master", true});
    set_setting("$.cloud_sync_enabled", true);
    json settings = ok("get_settings");
    settings["firm"]["firm_name"] = "Kesterby & Partners";
    ok("save_settings", {{"settings", settings}});
    insert_matter("m-1");
    save_tool_data("m-1", "searches", "{}");
    ok("data_safety_mirror_now");
    clock_->advance(std::chrono::hours(1));
    ok("data_safety_backup_now");

    set_setting("$.sync.graph_tokens", json{{"access_token", "PLAIN-ACCESS-9999"}, {"refresh_token", "PLAIN-REFRESH-0000"}});
    clock_->advance(std::chrono::seconds(1));
    ok("data_safety_mirror_now");
    json plain_backup = ok("backup_create");

    const char* secrets[] = {"SEALED-ACCESS-1234", "SEALED-REFRESH-5678", "PLAIN-ACCESS-9999", "PLAIN-REFRESH-0000"};
    std::size_t files_seen = 0;
    for (const auto& e : fs::recursive_directory_iterator(default_vault())) {
        if (!e.is_regular_file()) continue;
        ++files_seen;
        std::vector<std::string> contents{read_file(e.path())};
        if (e.path().extension() == ".zip")
            for (const auto& z : zip_entries(e.path())) contents.push_back(z.data);
        for (const auto& c : contents)
            for (const char* s : secrets) EXPECT_EQ(c.find(s), std::string::npos) << s << " in " << e.path();
    }
    EXPECT_GE(files_seen, 8u);
    EXPECT_TRUE(fs::exists(plain_backup["path"].get<std::string>()));
    for (const char* s : secrets)
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE instr(payload_json, '" + std::string(s) + "') > 0"), 0)
            << s;
    EXPECT_GE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'settings'"), 1);
    // The account stays recognisable in the reduced copy.
    json mirrored = json::parse(read_file(default_vault() / "Current" / "settings" / "default.json"));
    EXPECT_EQ(mirrored["payload"]["sync"]["graph_tokens"]["access_token"], "");
}

// A token record that does not read as one cannot be sealed: the archive's
// database leaves it behind (the copy's settings read as not connected, as the
// live ones do), so a refresh token kept in clear in it never travels, in a
// row or in a free page; the live row is the backup's to read, not to change.
TEST_F(Backups, ATokenRecordThatCannotBeSealedStaysOutOfTheArchive) {
    state_->set_session(tb::Session{"profile-master", true});
    set_setting("$.firm.firm_name", "Byrne & Co");
    const std::string row = text("SELECT data_json FROM settings WHERE id = 'default'");
    struct Case {
        const char* what;
        json record;  // the stored `graph_tokens`
        json cloud_switch;
    };
    const Case cases[] = {
        {"no access token", {{"refresh_token", "PLAIN-REFRESH-4321"}, {"account_email", "a@firm.ie"}}, false},
        {"an access token that is a number", {{"access_token", 7}, {"refresh_token", "PLAIN-REFRESH-4321"}}, false},
        {"an expiry that is a number", {{"access_token", "PLAIN-ACCESS-8765"}, {"refresh_token", "PLAIN-REFRESH-4321"}, {"expires_at", 5}}, false},
        {"no access token, the switch stored as 1", {{"refresh_token", "PLAIN-REFRESH-4321"}}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", row);
        set_setting("$.sync.graph_tokens", c.record);
        set_setting("$.cloud_sync_enabled", c.cloud_switch);
        const std::string live = text("SELECT data_json FROM settings WHERE id = 'default'");
        const fs::path archive = ok("backup_create", {{"outputPath", (dir_.path() / ("out-" + std::to_string(++n) + ".zip")).string()}})["path"].get<std::string>();
        auto entries = zip_entries(archive);
        ASSERT_FALSE(entries.empty());
        ASSERT_EQ(entries.front().name, "data/tollbrae.db");
        for (const char* secret : {"PLAIN-REFRESH-4321", "PLAIN-ACCESS-8765"})
            EXPECT_EQ(entries.front().data.find(secret), std::string::npos) << secret;
        const fs::path copy = dir_.path() / "restored.db";
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << entries.front().data;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT data_json FROM settings WHERE id = 'default'", -1, &st, nullptr),
                  SQLITE_OK);
        std::string copied;
        if (sqlite3_step(st) == SQLITE_ROW) copied = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        fs::remove(copy);
        EXPECT_EQ(copied.find("PLAIN-"), std::string::npos) << copied;
        const json settings = json::parse(copied);
        EXPECT_NULL_MEMBER(settings["sync"], "graph_tokens");
        EXPECT_EQ(settings["firm"]["firm_name"], "Byrne & Co");
        EXPECT_EQ(text("SELECT data_json FROM settings WHERE id = 'default'"), live);
    }
}

TEST_F(Backups, TheRemoteStepUploadsNothingAndSaysSo) {
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    auto s = tb::repo::read_settings(c);
    ASSERT_TRUE(s.ok());
    auto archives = [&] {
        std::size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
            if (e.path().extension() == ".zip") ++n;
        return n;
    };
    const auto archives_before = archives();
    auto off = tb::data_safety::remote_backup_stub(c, data_dir(), s.value(), std::nullopt);
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(archives(), archives_before);
    EXPECT_EQ(off.value().status, "skipped");
    EXPECT_EQ(off.value().message, "Remote backup is disabled in settings");
    EXPECT_EQ(off.value().log_id, "");
    EXPECT_FALSE(off.value().local_backup_path || off.value().mirrored_path);
    EXPECT_EQ(c.scalar_int("SELECT COUNT(*) FROM remote_backup_log").value(), 0);

    clock_->advance(std::chrono::hours(1));
    s.value().sync.remote_backup_enabled = true;
    // An endpoint or bucket of only spaces is none: the placeholders are recorded.
    s.value().sync.remote_backup_endpoint = "   ";
    s.value().sync.remote_backup_bucket = "  ";
    const fs::path sync_folder = dir_.path() / "OneDrive" / "Tollbrae";
    auto on = tb::data_safety::remote_backup_stub(c, data_dir(), s.value(), sync_folder);
    ASSERT_TRUE(on.ok()) << on.error().message();
    EXPECT_EQ(on.value().status, "stub");
    EXPECT_EQ(on.value().message, "Backup created locally; S3 push to https://s3.example.com/qbr-backups-stub is "
                                  "stubbed until credentials are configured");
    ASSERT_TRUE(on.value().mirrored_path);
    EXPECT_EQ(*on.value().mirrored_path,
              (sync_folder / "qbr-backups" / "tollbrae-backup-20250301-101542.zip").string());
    EXPECT_EQ(fs::file_size(*on.value().mirrored_path), fs::file_size(*on.value().local_backup_path));
    auto detail = c.scalar_text("SELECT detail_json FROM remote_backup_log WHERE id = ?1 AND status = 'stub'",
                                on.value().log_id);
    ASSERT_TRUE(detail.ok() && detail.value());
    json d = json::parse(*detail.value());
    EXPECT_EQ(d["note"], "S3 upload stub — backup mirrored locally only");
    EXPECT_EQ(d["bucket"], "qbr-backups-stub");
    EXPECT_EQ(d["endpoint"], "https://s3.example.com");
    EXPECT_EQ(d["local_backup_path"], *on.value().local_backup_path);
    EXPECT_EQ(d["size_bytes"], fs::file_size(*on.value().local_backup_path));
    EXPECT_EQ(*detail.value(), d.dump());  // compact, its keys in order
    EXPECT_EQ(c.scalar_text("SELECT created_at FROM remote_backup_log WHERE id = ?1", on.value().log_id).value(),
              "2025-03-01T10:15:42+00:00");
    EXPECT_EQ(tb::db::get_app_meta(c, "data_safety_last_backup_at"), "2025-03-01T09:15:42+00:00");

    // Each run adds its own archive, log row and copy; none is pruned. A
    // configured address and bucket are recorded as stored.
    clock_->advance(std::chrono::hours(1));
    s.value().sync.remote_backup_endpoint = "https://objects.example.ie/ ";
    s.value().sync.remote_backup_bucket = "ó-briain-backups";
    auto again = tb::data_safety::remote_backup_stub(c, data_dir(), s.value(), sync_folder);
    ASSERT_TRUE(again.ok()) << again.error().message();
    EXPECT_EQ(again.value().message, "Backup created locally; S3 push to https://objects.example.ie/ /ó-briain-backups "
                                     "is stubbed until credentials are configured");
    const json again_detail = json::parse(
        c.scalar_text("SELECT detail_json FROM remote_backup_log WHERE id = ?1", again.value().log_id).value().value());
    EXPECT_EQ(again_detail["endpoint"], "https://objects.example.ie/ ");
    EXPECT_EQ(again_detail["bucket"], "ó-briain-backups");
    EXPECT_NE(again.value().log_id, on.value().log_id);
    const std::vector<std::string> both{"tollbrae-backup-20250301-101542.zip", "tollbrae-backup-20250301-111542.zip"};
    EXPECT_EQ(zips_in(sync_folder / "qbr-backups"), both);
    for (const auto& run : {on.value(), again.value()}) EXPECT_TRUE(fs::is_regular_file(*run.local_backup_path));
    EXPECT_EQ(c.scalar_int("SELECT COUNT(*) FROM remote_backup_log WHERE status = 'stub' AND firm_id = 'firm-default'")
                  .value(),
              2);
}

}  // namespace

namespace {

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// Every folder at or under `root` is 0700 and every file 0600.
void expect_owner_only(const fs::path& root) {
    EXPECT_EQ(mode_of(root), 0700u) << root;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().filename() == "Exports") continue;  // the export folder's own, beside the vault's
        EXPECT_EQ(mode_of(e.path()), e.is_directory() ? 0700u : 0600u) << e.path();
    }
}

// The vault's copies and the backup archives hold the firm's data: readable
// by the user alone, even under a umask that would open them to everyone. A
// vault an older build left open is closed.
TEST_F(Backups, TheVaultAndEveryArchiveAreTheOwnersAloneWhateverTheUmask) {
    const mode_t before = ::umask(0);
    const fs::path vault = use_fresh_vault();
    write_file(vault / "History" / "matter" / "m-0" / "20240101-000000.json", "{}");
    fs::permissions(vault / "History", fs::perms::all);
    ok("data_safety_ensure_vault");
    insert_matter("m-1");
    save_tool_data("m-1", "searches", "{}");
    ok("data_safety_backup_now");
    ok("backup_create", json::object());
    const fs::path chosen = dir_.path() / "elsewhere" / "mine.zip";
    ok("backup_create", {{"outputPath", chosen.string()}});
    ::umask(before);

    expect_owner_only(vault);
    EXPECT_EQ(zips_in(vault / "Backups").size(), 2u);
    EXPECT_EQ(mode_of(chosen), 0600u);
    expect_no_working_folder();
}

// A backup killed half way leaves its working folder (with the database
// copy) and an unfinished archive wherever it was going; the next start
// removes them, and leaves those of a backup still running alone.
TEST_F(Backups, AStartAfterACrashRemovesWhatABackupLeftBehind) {
    const fs::path chosen = dir_.path() / "usb";
    const fs::path dead = data_dir() / "backup-work" / "pid-999999999-dead";
    write_file(dead / "tollbrae.db", "copy of the database");
    write_file(dead / "archive-part.txt", (chosen / "mine.zip.part").string());
    write_file(chosen / "mine.zip.part", "half");
    write_file(chosen / "mine.zip.part.Xy12Ab", "the writer's own working file");
    write_file(chosen / "mine.zip", "an earlier, finished backup");
    write_file(default_vault() / "Backups" / "tollbrae-backup-20240101-000000.zip.part", "older build's half");
    // pid 1 always runs: its backup is under way.
    const fs::path live = data_dir() / "backup-work" / "pid-1-live";
    write_file(live / "archive-part.txt", (default_vault() / "Backups" / "running.zip.part").string());
    write_file(default_vault() / "Backups" / "running.zip.part", "being written");

    testing::internal::CaptureStderr();
    tb::data_safety::BackupLeftoverReport report;
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        report = tb::data_safety::remove_backup_leftovers(db.value().conn(), data_dir());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[data_safety] after an interrupted backup: removed 1 working folders and 3 unfinished archives\n");
    EXPECT_EQ(report.work_folders, 1u);
    EXPECT_EQ(report.part_files, 3u);
    EXPECT_EQ(names_in(data_dir() / "backup-work"), std::vector<std::string>{"pid-1-live"});
    EXPECT_EQ(names_in(chosen), std::vector<std::string>{"mine.zip"});
    EXPECT_EQ(names_in(default_vault() / "Backups"),
              (std::vector<std::string>{"running.zip.part", "tollbrae-backup-20250301-091542.zip"}));
}

}  // namespace
