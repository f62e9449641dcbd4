// The sync run through a shared folder: two installations exchanging edits and
// deletions, conflicts kept apart, the sync state and its event, and the outbox
// as the retry queue.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "lib/bridge_server.hpp"
#include "services/data_safety/backup.hpp"
#include "services/sync/working_files.hpp"

#include "sync/sync_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class FolderSync : public SyncFixture {};

TEST_F(FolderSync, TwoInstallationsExchangeAnEditAndADelete) {
    sync_to_folder(*state_, folder_.string());
    auto& b = second();
    const std::string id = create_matter_on(*state_, "Sale of 4 Quay Street");
    ok("trigger_sync");
    EXPECT_TRUE(fs::is_regular_file(folder_ / "qbr-data/matter" / (id + ".json")));

    auto got = ok_on(b, "trigger_sync");
    EXPECT_EQ(got["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(matter_on(b, id)["title"], "Sale of 4 Quay Street");
    EXPECT_EQ(pending_on(b), 0);  // what arrived is not sent back out

    ok_on(b, "update_matter", {{"input", {{"id", id}, {"title", "Sale of 4 Quay Street, Cobh"}}}});
    ok_on(b, "trigger_sync");
    auto back = ok("trigger_sync");
    EXPECT_EQ(back["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(matter_on(*state_, id)["title"], "Sale of 4 Quay Street, Cobh");

    ok("delete_matter", {{"id", id}});
    ok("trigger_sync");
    auto gone = ok_on(b, "trigger_sync");
    EXPECT_EQ(gone["last_import_summary"]["matters_deleted"], 1);
    auto db = b.lock_db();
    EXPECT_TRUE(db.value().conn().scalar_text("SELECT deleted_at FROM matters WHERE id = ?1", id).value().has_value());
}

TEST_F(FolderSync, AConcurrentEditIsAConflictAndNeitherSideIsOverwritten) {
    sync_to_folder(*state_, folder_.string());
    auto& b = second();
    const std::string id = create_matter_on(*state_, "Lease of Unit 7");
    ok("trigger_sync");
    ok_on(b, "trigger_sync");

    ok("update_matter", {{"input", {{"id", id}, {"title", "Lease of Unit 7 (A)"}}}});
    ok_on(b, "update_matter", {{"input", {{"id", id}, {"title", "Lease of Unit 7 (B)"}}}});
    ok("trigger_sync");
    auto b_run = ok_on(b, "trigger_sync");
    EXPECT_EQ(b_run["last_import_summary"]["matters_imported"], 0);
    EXPECT_EQ(b_run["last_import_summary"]["matters_skipped"], 1);
    ok("trigger_sync");

    EXPECT_EQ(matter_on(*state_, id)["title"], "Lease of Unit 7 (A)");
    EXPECT_EQ(matter_on(b, id)["title"], "Lease of Unit 7 (B)");
    // B's change waits for the user; A's copy stays in the folder.
    EXPECT_EQ(pending_on(b), 1);
    EXPECT_NE(read(folder_ / "qbr-data/matter" / (id + ".json")).find("(A)"), std::string::npos);
    auto drift = ok_on(b, "get_matter_mirror_drift", {{"matterId", id}});
    EXPECT_TRUE(drift["has_conflict"]);
    EXPECT_FALSE(drift["mirror_would_win"]);
    EXPECT_EQ(drift["local_sync_version"], drift["mirror_sync_version"]);

    // B picks the folder's copy: its own change is settled, not sent later.
    EXPECT_EQ(ok_on(b, "pull_matter_from_mirror", {{"matterId", id}}), true);
    EXPECT_EQ(matter_on(b, id)["title"], "Lease of Unit 7 (A)");
    EXPECT_EQ(pending_on(b), 0);
    EXPECT_EQ(ok_on(b, "get_matter_mirror_drift", {{"matterId", id}})["recommendation"],
              "Local and mirror are aligned.");
}

TEST_F(FolderSync, StateSwitchRunAndEvent) {
    // Off: nothing runs, nothing is stored or announced.
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter', 'm1', 'update', '{\"title\":\"First\",\"id\":\"m1\"}', '2025-01-01T00:00:01Z'), "
         "('e2', 'matter', 'm1', 'update', '{\"title\":\"Second\",\"id\":\"m1\"}', '2025-01-01T00:00:02Z'), "
         "('e3', 'matter', 'm2', 'delete', NULL, '2025-01-01T00:00:03Z')");
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', ?1) WHERE id = 'default'",
         folder_.string());
    auto off = ok("trigger_sync");
    EXPECT_EQ(off["status"], "disabled");
    EXPECT_NULL_MEMBER(off, "last_import_summary");
    EXPECT_NULL_MEMBER(off, "last_synced_at");
    EXPECT_TRUE(a_heard_.empty());
    // Keeping this installation's copy of a conflict needs sync on: the
    // refusal reaches the page as one JSON string in its own words, with
    // nothing announced.
    const tb::Answer keep = call("trigger_sync", {{"keepLocalMatterId", "m1"}});
    EXPECT_FALSE(keep.ok);
    EXPECT_EQ(keep.json, R"("Cloud sync is not enabled")");
    EXPECT_TRUE(a_heard_.empty());

    auto on = ok("set_sync_enabled", {{"enabled", true}});
    EXPECT_EQ(on["status"], "syncing");
    ASSERT_EQ(a_heard_.size(), 1u);
    const auto heard_on = json::parse(a_heard_[0]);
    EXPECT_EQ(heard_on["enabled"], true);
    EXPECT_FALSE(heard_on.contains("last_import_summary"));
    // The switch alone queues nothing: the three entries.
    EXPECT_EQ(on["pending_changes"], 3);

    auto run = ok("trigger_sync");
    EXPECT_EQ(run["status"], "idle");
    EXPECT_EQ(run["pending_changes"], 0);
    EXPECT_FALSE(run["last_synced_at"].is_null());
    EXPECT_EQ(run["last_import_summary"]["data_files_written"], 2);  // m1 once, m2
    ASSERT_EQ(a_heard_.size(), 2u);
    EXPECT_EQ(json::parse(a_heard_[1])["status"], "idle");

    const std::string m1 = read(folder_ / "qbr-data/matter/m1.json");
    EXPECT_NE(m1.find("Second"), std::string::npos);
    EXPECT_LT(m1.find("\"id\""), m1.find("\"title\""));  // the payload's keys in byte order
    EXPECT_EQ(m1.substr(0, 21), "{\n  \"entity_id\": \"m1\"");
    EXPECT_EQ(m1.back(), '}');  // no line ending after the closing brace
    EXPECT_NULL_MEMBER(json::parse(read(folder_ / "qbr-data/matter/m2.json")), "payload");
    EXPECT_EQ(count("SELECT COUNT(DISTINCT processed_at) FROM sync_outbox WHERE id IN ('e1', 'e2')"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'processed'"), 3);

    auto off_again = ok("set_sync_enabled", {{"enabled", false}});
    EXPECT_EQ(off_again["status"], "disabled");
    EXPECT_EQ(ok("trigger_sync")["last_synced_at"], run["last_synced_at"]);
}

// A run that has nothing to move is still a run: its time is kept and it
// answers five zeros. Switching sync off leaves what waits in the outbox.
TEST_F(FolderSync, ARunThatMovesNothingIsKeptAndSwitchingOffKeepsTheOutbox) {
    sync_to_folder(*state_, folder_.string());
    // An export folder of its own, empty: nothing for the run to copy.
    fs::create_directories(dir_.path() / "exports");
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         (dir_.path() / "exports").string());
    const json run = ok("trigger_sync");
    EXPECT_FALSE(run["last_synced_at"].is_null());
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'last_synced_at'"), run["last_synced_at"].get<std::string>());
    for (const char* n : {"matters_imported", "matters_skipped", "matters_deleted", "data_files_written",
                          "export_files_copied"})
        EXPECT_EQ(run["last_import_summary"][n], 0) << n;
    ASSERT_EQ(a_heard_.size(), 1u);
    EXPECT_EQ(json::parse(a_heard_[0])["status"], run["status"]);
    EXPECT_EQ(json::parse(a_heard_[0])["last_synced_at"], run["last_synced_at"]);

    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter', 'm1', 'update', '{\"id\":\"m1\"}', '2025-01-01T00:00:01Z')");
    const json off = ok("set_sync_enabled", {{"enabled", false}});
    EXPECT_EQ(off["enabled"], false);
    EXPECT_EQ(off["status"], "disabled");
    EXPECT_EQ(off["pending_changes"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 1);
}

// A change that cannot go out (its name is no file name) stays pending, so
// the answer after the run still says "syncing". The page is told "idle"
// only when the run moved something; otherwise it hears the state itself.
TEST_F(FolderSync, TheRunsEventSaysIdleOnlyWhenTheRunMovedSomething) {
    struct Case {
        bool with_deliverable;
        std::uint64_t written;
        const char* heard;
    } cases[] = {{true, 1, "idle"}, {false, 0, "syncing"}};
    for (const auto& c : cases) {
        exec("DELETE FROM sync_outbox");
        sync_to_folder(*state_, folder_.string());
        exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
             "('stuck', 'matter', '../../escape', 'update', '{}', '2025-01-01T00:00:01Z')");
        if (c.with_deliverable)
            exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
                 "('goes', 'matter', 'm-goes', 'update', '{\"id\":\"m-goes\"}', '2025-01-01T00:00:02Z')");
        a_heard_.clear();
        const json run = ok("trigger_sync");
        EXPECT_EQ(run["status"], "syncing") << c.heard;
        EXPECT_EQ(run["pending_changes"], 1) << c.heard;
        EXPECT_EQ(run["last_import_summary"]["data_files_written"], c.written) << c.heard;
        ASSERT_EQ(a_heard_.size(), 1u) << c.heard;
        const json heard = json::parse(a_heard_[0]);
        EXPECT_EQ(heard["status"], std::string(c.heard));
        EXPECT_EQ(heard["pending_changes"], 1) << c.heard;
        EXPECT_EQ(heard["last_synced_at"], run["last_synced_at"]) << c.heard;
    }
}

TEST_F(FolderSync, TheStateReachesThePageThroughEvents) {
    sync_to_folder(*state_, folder_.string());
    tb::BridgeServer server(state_.get(), "secret-token");
    auto port = server.start();
    ASSERT_TRUE(port.ok());
    std::string stream;
    std::mutex m;
    std::atomic<bool> done{false};
    // A loaded machine may not answer the stream's first request within the
    // client's read limit; the page's EventSource opens it again, and so
    // does this reader, until the test is done.
    std::thread reader([&] {
        while (!done.load()) {
            httplib::Client c("127.0.0.1", port.value());
            c.set_read_timeout(std::chrono::seconds(30));
            c.Get("/events", {{"X-Tollbrae-Token", "secret-token"}}, [&](const char* data, size_t n) {
                std::lock_guard lk(m);
                stream.append(data, n);
                return !done.load();
            });
        }
    });
    auto seen = [&] {
        std::lock_guard lk(m);
        return stream.find("event: sync-state-changed") != std::string::npos;
    };
    // The stream may open after the first run: run until the page hears one
    // (a state, polled; a loaded machine may take long to open it, so the
    // limit, two minutes, only stops a hang).
    for (int i = 0; i < 2400 && !seen(); ++i) {
        ok("trigger_sync");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    done = true;
    ok("trigger_sync");  // wakes the stream so it notices
    server.stop();
    reader.join();
    std::lock_guard lk(m);
    const std::string head = "event: sync-state-changed\ndata: ";
    const auto at = stream.find(head);
    ASSERT_NE(at, std::string::npos) << stream;
    EXPECT_EQ(stream.substr(at + head.size(), 26), R"({"enabled":true,"status":")");
}

TEST_F(FolderSync, EntriesStayPendingUntilTheyReachAFolder) {
    cloud_sync_on();
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter_file', 'f1', 'create', '{}', '2025-01-01T00:00:01Z')");
    // No folder (none set, or only spaces) and no Microsoft 365: nowhere to
    // go, and the run says so.
    for (const char* folder : {"", " \t "}) {
        SCOPED_TRACE(std::string("folder \"") + folder + "\"");
        if (*folder) sync_to_folder(*state_, folder);
        EXPECT_EQ(fail("trigger_sync"),
                  "Nothing to sync to — set a sync folder in Settings → Sync or connect Microsoft 365. 1 change stays "
                  "in the outbox.");
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 1);
        EXPECT_EQ(text("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), "0");
    }
    EXPECT_FALSE(fs::exists(" \t "));

    // A folder that cannot be written (a file stands in its way).
    put_file("blocked", "not a folder");
    sync_to_folder(*state_, (folder_ / "blocked").string());
    EXPECT_NE(fail("trigger_sync").find("IO error"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 1);

    sync_to_folder(*state_, "  " + folder_.string() + "  ");  // trimmed
    EXPECT_EQ(ok("trigger_sync")["pending_changes"], 0);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "qbr-data/matter_file/f1.json"));
}

// More delivered changes than are marked at a time: every one is settled.
TEST_F(FolderSync, EveryDeliveredChangeIsSettledHoweverMany) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = create_matter_on(*state_, "Sale of 12 Quay Street");
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 449) "
         "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, status, created_at) "
         "SELECT 'queued-' || i, 'matter', ?1, 'update', NULL, 'pending', "
         "printf('2026-01-01T00:00:00.%06dZ', i) FROM n",
         id);
    ASSERT_GT(pending_on(*state_), 450);
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["data_files_written"], 1);
    EXPECT_EQ(pending_on(*state_), 0);
}

// A record's change whose stored payload is missing or does not read still
// reaches the folder, as a file whose payload is null.
TEST_F(FolderSync, AChangeWhosePayloadDoesNotReadGoesOutWithANullPayload) {
    sync_to_folder(*state_, folder_.string());
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter_file', 'f1', 'update', '{\"file_name\":\"a.pdf\",', '2025-01-01T00:00:01Z'), "
         "('e2', 'matter_file', 'f2', 'create', NULL, '2025-01-01T00:00:02Z')");
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["data_files_written"], 2);
    for (const auto& [id, operation] : {std::pair{"f1", "update"}, {"f2", "create"}}) {
        const json file = json::parse(read(folder_ / "qbr-data/matter_file" / (std::string(id) + ".json")));
        EXPECT_EQ(file["entity_id"], id);
        EXPECT_EQ(file["entity_type"], "matter_file");
        EXPECT_EQ(file["operation"], operation);
        EXPECT_TRUE(file.contains("payload") && file["payload"].is_null()) << file.dump();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'processed' AND retry_count = 0"), 2);

    // A later run's deletion, recorded without a payload, takes the place of
    // the record's earlier file, so other installations see it gone.
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e3', 'matter_file', 'f1', 'delete', NULL, '2025-01-01T00:00:03Z')");
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["data_files_written"], 1);
    const json gone = json::parse(read(folder_ / "qbr-data/matter_file/f1.json"));
    EXPECT_EQ(gone["operation"], "delete");
    EXPECT_TRUE(gone.contains("payload") && gone["payload"].is_null()) << gone.dump();
    EXPECT_EQ(text("SELECT processed_at FROM sync_outbox WHERE id = 'e3'"), gone["mirrored_at"].get<std::string>());
}

// A change file is the same text on every installation whatever order its
// record was written in: keys in byte order at every depth, arrays in their
// own order, two spaces a level, text as UTF-8, no line ending at the end;
// one run time on every file of the run.
TEST_F(FolderSync, AChangeFileListsTheKeysOfEveryLevelInByteOrder) {
    sync_to_folder(*state_, folder_.string());
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter_file', 'f1', 'create', "
         "'{\"title\":\"Lease\",\"id\":\"f1\",\"meta\":{\"b\":[{\"y\":1,\"x\":[]}],\"B\":\"S\xC3\xA9" "an\",\"a\":{}}}', "
         "'2025-01-01T00:00:01Z'), "
         "('e2', 'matter_file', 'f2', 'delete', NULL, '2025-01-01T00:00:02Z')");
    ok("trigger_sync");
    const std::string file = read(folder_ / "qbr-data/matter_file/f1.json");
    const std::string at = json::parse(file)["mirrored_at"];
    EXPECT_EQ(file, "{\n"
                    "  \"entity_id\": \"f1\",\n"
                    "  \"entity_type\": \"matter_file\",\n"
                    "  \"mirrored_at\": \"" + at + "\",\n"
                    "  \"operation\": \"create\",\n"
                    "  \"payload\": {\n"
                    "    \"id\": \"f1\",\n"
                    "    \"meta\": {\n"
                    "      \"B\": \"S\xC3\xA9" "an\",\n"
                    "      \"a\": {},\n"
                    "      \"b\": [\n"
                    "        {\n"
                    "          \"x\": [],\n"
                    "          \"y\": 1\n"
                    "        }\n"
                    "      ]\n"
                    "    },\n"
                    "    \"title\": \"Lease\"\n"
                    "  }\n"
                    "}");
    EXPECT_EQ(json::parse(read(folder_ / "qbr-data/matter_file/f2.json"))["mirrored_at"], at);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(DISTINCT processed_at) FROM sync_outbox"), at);
}

TEST_F(FolderSync, UnusableNamesNeverBecomePaths) {
    sync_to_folder(*state_, folder_.string());
    exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
         "('e1', 'matter', '../../escape', 'update', '{}', '2025-01-01T00:00:01Z')");
    ok("trigger_sync");
    EXPECT_FALSE(fs::exists(dir_.path() / "escape.json"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE id = 'e1' AND status = 'pending'"), 1);
    EXPECT_NE(fail("pull_matter_from_mirror", {{"matterId", "../x"}}).find("Invalid matter id"), std::string::npos);
}

TEST_F(FolderSync, ExportsAreCopiedOnce) {
    sync_to_folder(*state_, folder_.string());
    const fs::path exports = dir_.path() / "exports";
    fs::create_directories(exports / "letters");
    std::ofstream(exports / "a.pdf") << "A";
    std::ofstream(exports / "letters" / "b.docx") << "B";
    // Nothing is copied with the switch off, nor from an export folder that
    // is not there, and the sync folder gets no "qbr-exports".
    struct Quiet {
        const char* push;
        fs::path from;
    };
    for (const Quiet& q : {Quiet{"false", exports}, Quiet{"true", dir_.path() / "no-exports"}}) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.auto_push_exports', json(?1), "
             "'$.export.folder_path', ?2) WHERE id = 'default'",
             std::string(q.push), q.from.string());
        EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["export_files_copied"], 0) << q.push;
        EXPECT_FALSE(fs::exists(folder_ / "qbr-exports")) << q.push;
    }
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         exports.string());
    put_file("qbr-exports/a.pdf", "already here");
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["export_files_copied"], 1);
    EXPECT_EQ(read(folder_ / "qbr-exports/a.pdf"), "already here");
    EXPECT_EQ(read(folder_ / "qbr-exports/letters/b.docx"), "B");
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["export_files_copied"], 0);

    // An export whose name fills the 255 bytes a name can hold (a hand-off
    // named by a long reference) is copied whole under that name.
    std::string full = "handoff-";
    while (full.size() + 2 <= 255 - 4) full += "\xc3\xb3";  // "ó"
    full += ".zip";
    std::ofstream(exports / full) << "H";
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["export_files_copied"], 1);
    EXPECT_EQ(read(folder_ / "qbr-exports" / full), "H");
}

// An export folder that holds the sync folder, or is it, gives its exports
// once and never the sync folder's own folders: no copy of "qbr-exports"
// inside itself, the run going through.
TEST_F(FolderSync, AnExportFolderAroundTheSyncFolderCopiesOnlyItsExports) {
    const fs::path cloud = outside_.path() / "OneDrive";
    const fs::path sync = cloud / "Tollbrae";
    for (const fs::path& exports : {cloud, sync}) {
        SCOPED_TRACE(exports.string());
        fs::remove_all(cloud);
        fs::create_directories(exports / "letters");
        std::ofstream(exports / "letters" / "a.pdf") << "A";
        sync_to_folder(*state_, sync.string());
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             exports.string());
        exec("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, created_at) VALUES "
             "('e-' || hex(randomblob(8)), 'matter_file', 'f1', 'create', '{}', '2025-01-01T00:00:01Z')");
        EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["export_files_copied"], 1);
        EXPECT_EQ(read(sync / "qbr-exports/letters/a.pdf"), "A");
        EXPECT_TRUE(fs::is_regular_file(sync / "qbr-data/matter_file/f1.json"));
        for (const char* own : {"Tollbrae", "qbr-exports", "qbr-data"})
            EXPECT_FALSE(fs::exists(sync / "qbr-exports" / own)) << own;
        EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["export_files_copied"], 0);
    }
}

// A run removes the working files its installation left in the folder
// (a process of it that no longer runs), and the copies an older run made of
// an export's working files its own export folder still holds; it leaves
// alone whatever another installation or a running process (this one
// included: a hand-off's copy) may still be writing, a file it cannot tell
// for its own, and a link. A working file of
// the export folder is never copied.
TEST_F(FolderSync, ARunRemovesOnlyTheWorkingFilesItsInstallationLeft) {
    sync_to_folder(*state_, folder_.string());
    const fs::path exports = dir_.path() / "exports";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         exports.string());
    const std::string mark = tb::sync::installation_mark(state_->data_dir());
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    auto ours = [&](pid_t pid) { return ".tb-sync-" + mark + "-" + std::to_string(pid) + ".tb-part"; };
    const std::string staged = "Court_Bundle.pdf.tb-staged-4194000-1.tb-part";
    fs::create_directories(exports / "letters");
    std::ofstream(exports / "letters" / staged) << "half a bundle";
    std::ofstream(exports / "letters" / "Index.pdf") << "index";
    const fs::path outside = dir_.path() / "outside.pdf";
    std::ofstream(outside) << "the user's";
    fs::create_directories(folder_ / "qbr-exports");
    fs::create_symlink(outside, folder_ / "qbr-exports" / ("link.pdf" + ours(gone)));
    struct Case {
        std::string file;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"qbr-data/matter/m1.json" + ours(gone), true},
        {"qbr-exports/letters/Index.pdf" + ours(gone), true},
        {"qbr-exports/letters/" + staged, true},
        {"qbr-handoffs/.7f0c9d2e-handoff" + ours(gone), true},
        {"qbr-data/held/m1.json" + ours(running), false},
        {"qbr-handoffs/.5b1e4a7c-handoff" + ours(::getpid()), false},
        {"qbr-backups/tollbrae-backup-20260301-090000.zip" + ours(gone), true},
        {"qbr-backups/tollbrae-backup-20260301-091500.zip" + ours(running), false},
        {"qbr-data/matter/m2.json.tb-sync-0123456789abcdef-" + std::to_string(gone) + ".tb-part", false},
        {"qbr-exports/elsewhere/" + staged, false},
        {"qbr-exports/Bundle_Index.pdf.part", false},
        {"qbr-data/matter/m3.json.tb-part", false},
    };
    for (const auto& c : cases) put_file(c.file, "working");
    const json run = ok("trigger_sync")["last_import_summary"];
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder_ / c.file), !c.removed) << c.file;
    EXPECT_EQ(run["export_files_copied"], 1);
    EXPECT_EQ(read(folder_ / "qbr-exports/letters/Index.pdf"), "index");
    EXPECT_FALSE(fs::exists(folder_ / "qbr-exports/letters" / staged)) << "an export's working file is not copied";
    EXPECT_TRUE(fs::exists(exports / "letters" / staged)) << "nor removed from the export folder";
    EXPECT_TRUE(fs::is_symlink(folder_ / "qbr-exports" / ("link.pdf" + ours(gone))));
    EXPECT_EQ(read(outside), "the user's");
}

// The remote backup step makes its archive with the writer free: a save on
// another matter sent while the archive is held open is answered, and the
// run still logs the archive and mirrors it into the folder.
TEST_F(FolderSync, ASaveIsAnsweredWhileTheRemoteBackupIsMade) {
    sync_to_folder(*state_, folder_.string());
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.remote_backup_enabled', json('true'), "
         "'$.export.folder_path', ?1) WHERE id = 'default'",
         (dir_.path() / "exports").string());
    const std::string other = create_matter_on(*state_, "Another matter");
    const tb::Answer run = call_saving_while_held(tb::data_safety::kBackupWritingHold, "trigger_sync", json::object(), other);
    ASSERT_TRUE(run.ok) << run.error_text();
    const auto archive = text("SELECT json_extract(detail_json, '$.local_backup_path') FROM remote_backup_log "
                              "WHERE status = ?1", "stub");
    ASSERT_TRUE(archive);
    EXPECT_TRUE(fs::exists(*archive));
    EXPECT_EQ(fs::file_size(folder_ / "qbr-backups" / fs::path(*archive).filename()), fs::file_size(*archive));
}

// A backup copy the sync folder cannot take ends the run in its error, after
// the folder steps took effect; the archive and its log row stay, and the
// run is not recorded as done.
TEST_F(FolderSync, ABackupCopyTheFolderRefusesEndsTheRunWithTheArchiveKept) {
    sync_to_folder(*state_, folder_.string());
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.remote_backup_enabled', json('true'), "
         "'$.export.folder_path', ?1) WHERE id = 'default'",
         (dir_.path() / "exports").string());
    const std::string id = create_matter_on(*state_, "Sale of 9 Pier Road");
    std::ofstream(folder_ / "qbr-backups") << "a file where the folder would go";
    EXPECT_EQ(fail("trigger_sync").rfind("IO error: ", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "qbr-data/matter" / (id + ".json")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 0);
    ASSERT_EQ(count("SELECT COUNT(*) FROM remote_backup_log"), 1);
    EXPECT_TRUE(fs::is_regular_file(text("SELECT json_extract(detail_json, '$.local_backup_path') FROM remote_backup_log")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'last_synced_at'"), 0);
}

// A failed run tells its reason in its own answer only: the state read
// afterwards still carries the last run that completed, with no summary and
// no error, and nothing is announced.
TEST_F(FolderSync, AFailedRunLeavesTheLastCompletedRunAsTheState) {
    sync_to_folder(*state_, folder_.string());
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         (dir_.path() / "exports").string());
    const json done = ok("trigger_sync");
    ASSERT_FALSE(done["last_synced_at"].is_null());
    ASSERT_EQ(a_heard_.size(), 1u);

    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.remote_backup_enabled', json('true')) "
         "WHERE id = 'default'");
    std::ofstream(folder_ / "qbr-backups") << "a file where the folder would go";
    EXPECT_EQ(fail("trigger_sync").rfind("IO error: ", 0), 0u);
    EXPECT_EQ(a_heard_.size(), 1u);

    const json after = ok("get_sync_state");
    EXPECT_EQ(after["last_synced_at"], done["last_synced_at"]);
    EXPECT_NULL_MEMBER(after, "error_message");
    EXPECT_NULL_MEMBER(after, "last_import_summary");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'last_synced_at'"), done["last_synced_at"].get<std::string>());
}

TEST_F(FolderSync, DetectsTheOneDriveFolderNamedInTheEnvironment) {
    const fs::path drive = dir_.path() / "OneDrive - Firm";
    fs::create_directories(drive);
    struct Env {
        const char* name;
        std::optional<std::string> old;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) old = v;
        }
        ~Env() {
            if (old) ::setenv(name, old->c_str(), 1);
            else ::unsetenv(name);
        }
    } one("OneDrive"), commercial("OneDriveCommercial"), home("HOME"), profile_env("USERPROFILE");
    ::unsetenv("USERPROFILE");
    ::setenv("OneDrive", (dir_.path() / "missing").c_str(), 1);  // not a folder: passed over
    ::setenv("OneDriveCommercial", (" " + drive.string() + " ").c_str(), 1);
    auto found = ok("detect_onedrive_sync_folder");
    EXPECT_EQ(found["onedrive_root"], drive.string());
    EXPECT_EQ(found["default_sync_folder"], (drive / "Tollbrae").string());
    EXPECT_EQ(found["source"], "env_onedrive_commercial");

    ::unsetenv("OneDrive");
    ::unsetenv("OneDriveCommercial");
    ::setenv("HOME", (dir_.path() / "shared").c_str(), 1);  // no OneDrive folder in it
    EXPECT_EQ(ok("detect_onedrive_sync_folder"),
              json({{"onedrive_root", nullptr}, {"default_sync_folder", nullptr}, {"source", nullptr}}));

    // In the profile folder the plain "OneDrive" sorts before every longer
    // name, and a file of such a name is no candidate.
    const fs::path profile = dir_.path() / "shared";
    fs::create_directories(profile / "OneDrive - Firm");
    fs::create_directories(profile / "OneDrive");
    std::ofstream(profile / "OneDrive!") << "not a folder";
    found = ok("detect_onedrive_sync_folder");
    EXPECT_EQ(found["onedrive_root"], (profile / "OneDrive").string());
    EXPECT_EQ(found["default_sync_folder"], (profile / "OneDrive" / "Tollbrae").string());
    EXPECT_EQ(found["source"], "profile_scan");

    // The profile folder is USERPROFILE, taken as it is, where that names a
    // folder; else HOME.
    const fs::path windows = dir_.path() / "windows-profile";
    fs::create_directories(windows / "OneDrive - Other");
    for (const auto& [userprofile, root] : std::vector<std::pair<fs::path, fs::path>>{
             {windows, windows / "OneDrive - Other"},
             {windows.string() + " ", profile / "OneDrive"},
             {dir_.path() / "no-profile", profile / "OneDrive"},
         }) {
        SCOPED_TRACE(userprofile.string());
        ::setenv("USERPROFILE", userprofile.c_str(), 1);
        found = ok("detect_onedrive_sync_folder");
        EXPECT_EQ(found["onedrive_root"], root.string());
        EXPECT_EQ(found["source"], "profile_scan");
    }
    ::unsetenv("USERPROFILE");

    // A folder named in bytes that are not UTF-8 could only be answered with
    // those bytes replaced, a path naming no folder: it is passed over.
    const fs::path unreadable = profile / "OneDrive\xff";
    fs::create_directories(unreadable);
    fs::remove(profile / "OneDrive");
    ::setenv("OneDrive", unreadable.c_str(), 1);
    found = ok("detect_onedrive_sync_folder");
    EXPECT_EQ(found["onedrive_root"], (profile / "OneDrive - Firm").string());
    EXPECT_EQ(found["source"], "profile_scan");
}

}  // namespace
}  // namespace tbtest
