// Matter snapshots read back from the sync folder: which copy wins, what the
// drift says, and pulling one matter's copy.
#include <map>

#include "repositories/sqlite/matter_snapshot.hpp"
#include "sync/sync_fixture.hpp"

namespace tbtest {
namespace {

class Snapshots : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        sync_to_folder(*state_, folder_.string());
    }
    std::string title(const std::string& id) { return text("SELECT title FROM matters WHERE id = ?1", id).value_or("<none>"); }
    bool deleted(const std::string& id) {
        return text("SELECT deleted_at FROM matters WHERE id = ?1", id).has_value();
    }
};

TEST_F(Snapshots, TheNewerVersionWinsAndAConflictKeepsTheLocalRow) {
    struct Case {
        const char* id;
        std::int64_t local_v;
        const char* local_at;
        std::int64_t mirror_v;
        const char* mirror_at;
        bool imported;
    };
    const Case cases[] = {
        {"newer-version-older-time", 4, "2025-02-01T10:00:00Z", 5, "2025-01-01T10:00:00Z", true},
        {"same-version-same-time", 3, "2025-02-01T10:00:00Z", 3, "2025-02-01T10:00:00+00:00", false},
        {"same-version-later-time", 3, "2025-02-01T10:00:00Z", 3, "2025-02-01T10:00:01Z", false},
        {"older-version", 6, "2025-01-01T10:00:00Z", 5, "2025-03-01T10:00:00Z", false},
    };
    for (const auto& c : cases) {
        local_matter(c.id, c.local_v, c.local_at);
        put_update(matter(c.id, c.mirror_v, c.mirror_at));
    }
    put_update(matter("only-in-folder", 1, "2025-01-01T00:00:00Z"));
    auto n = ok("trigger_sync")["last_import_summary"];
    EXPECT_EQ(n["matters_imported"], 2);
    EXPECT_EQ(n["matters_skipped"], 3);
    for (const auto& c : cases) EXPECT_EQ(title(c.id), c.imported ? "Mirror copy" : "Local copy") << c.id;
    EXPECT_EQ(title("only-in-folder"), "Mirror copy");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);  // arrivals are not queued again

    auto drift = ok("get_matter_mirror_drift", {{"matterId", "same-version-later-time"}});
    EXPECT_TRUE(drift["has_conflict"]);
    EXPECT_FALSE(drift["mirror_would_win"]);
}

TEST_F(Snapshots, ADeletionAppliesWhenPushedNoEarlierThanTheLocalChange) {
    local_matter("pushed-at-change", 2, "2025-02-01T10:00:00Z");
    put_delete("pushed-at-change", "2025-02-01T10:00:00Z");
    local_matter("pushed-before-change", 2, "2025-02-01T10:00:00Z");
    put_delete("pushed-before-change", "2025-02-01T09:59:59Z");
    local_matter("already-gone", 2, "2025-02-01T10:00:00Z", "2025-02-01T10:00:00Z");
    put_delete("already-gone", "2025-03-01T00:00:00Z");
    put_file("qbr-data/matter/no-entity-id.json", R"({"operation":"DELETE","mirrored_at":"2030-01-01T00:00:00Z"})");
    local_matter("no-entity-id", 1, "2025-01-01T00:00:00Z");
    put_delete("never-here", "2025-03-01T00:00:00Z");

    auto n = ok("trigger_sync")["last_import_summary"];
    EXPECT_EQ(n["matters_deleted"], 2);
    EXPECT_EQ(n["matters_skipped"], 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = 'never-here'"), 0);
    EXPECT_TRUE(deleted("pushed-at-change"));
    EXPECT_FALSE(deleted("pushed-before-change"));
    EXPECT_TRUE(deleted("no-entity-id"));
    // A deletion taken from the folder is no change made here: it keeps its version.
    EXPECT_EQ(text("SELECT sync_version FROM matters WHERE id = 'pushed-at-change'"), "2");
}

// A winning copy brings its own deletion state: it can delete a matter here
// or bring a deleted one back.
TEST_F(Snapshots, AWinningCopyDeletesOrRestoresByItsOwnDeletion) {
    local_matter("deleted-there", 1, "2025-01-01T00:00:00Z");
    auto gone = matter("deleted-there", 2, "2025-02-01T00:00:00Z");
    gone.deleted_at = "2025-02-01T00:00:00Z";
    put_update(gone);
    local_matter("restored-there", 1, "2025-01-01T00:00:00Z", "2025-01-01T00:00:00Z");
    put_update(matter("restored-there", 2, "2025-02-01T00:00:00Z"));
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 2);
    EXPECT_EQ(text("SELECT deleted_at FROM matters WHERE id = 'deleted-there'"), "2025-02-01T00:00:00+00:00");
    EXPECT_FALSE(deleted("restored-there"));
    EXPECT_EQ(title("restored-there"), "Mirror copy");
}

// A file that cannot be used is passed over, the run goes on, and the run
// names it among the matters it left aside with why, under the name it
// bears; nothing of it is taken.
TEST_F(Snapshots, AnInvalidFileIsPassedOverNamedAndTheRunGoesOn) {
    auto bad = matter("bad-status", 9, "2025-01-01T00:00:00Z");
    put_update(bad);
    std::string text = read(folder_ / "qbr-data/matter/bad-status.json");
    text.replace(text.find("\"active\""), 8, "\"shredded\"");
    put_file("qbr-data/matter/bad-status.json", text);
    put_file("qbr-data/matter/not-json.json", "{ nope");
    put_file("qbr-data/matter/notes.txt", "ignored");
    put_file("qbr-data/matter/CAPS.JSON", "ignored");
    fs::create_directories(folder_ / "qbr-data/matter/a-folder.json");
    auto escaping = matter("../../x", 1, "2025-01-01T00:00:00Z");
    put_file("qbr-data/matter/escape.json", tb::json::to_text_sorted(escaping));
    put_update(matter("good", 1, "2025-01-01T00:00:00Z"));
    // Larger than any file an import reads (sparse: it takes no room).
    put_file("qbr-data/matter/huge.json", "{}");
    fs::resize_file(folder_ / "qbr-data/matter/huge.json", (std::uintmax_t{1} << 30) + 1);

    testing::internal::CaptureStderr();
    auto n = ok("trigger_sync")["last_import_summary"];
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n["matters_imported"], 1);
    EXPECT_EQ(title("good"), "Mirror copy");
    EXPECT_NE(said.find("[data_safety] Invalid matter payload in "), std::string::npos);
    EXPECT_NE(said.find("; passed over"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id LIKE '%x'"), 0);
    std::map<std::string, std::string> named;
    for (const auto& m : n["skipped"]) named[m["matter_id"]] = m["reason"];
    const std::map<std::string, std::string> reasons = {
        {"bad-status", "unknown variant `shredded`"},
        {"not-json", ": not JSON"},
        {"escape", "Matter snapshot missing payload"},
        {"huge", "huge.json: the file holds 1073741825 bytes, more than a change file may"},
    };
    for (const auto& [file, reason] : reasons) {
        ASSERT_TRUE(named.count(file)) << file << " in " << n["skipped"].dump();
        EXPECT_EQ(named[file].rfind("The folder's copy could not be read: ", 0), 0u) << named[file];
        EXPECT_NE(named[file].find(reason), std::string::npos) << named[file];
    }
    EXPECT_EQ(named.size(), reasons.size()) << n["skipped"].dump();
    EXPECT_EQ(n["matters_skipped"], reasons.size());
}

// More copies than one piece of the import takes: the pieces are written
// one after another, a copy that cannot be taken is passed over alone
// whichever piece it falls in, and every other copy arrives.
TEST_F(Snapshots, ManyCopiesComeInPiecesAndABadOneIsPassedOverAlone) {
    constexpr int kCopies = 150;
    for (int i = 0; i < kCopies; ++i) {
        auto m = matter("many-" + std::to_string(1000 + i), 2, "2025-01-01T00:00:00Z");
        if (i == 100) m.title = "FORGED\x01TITLE";
        put_update(m);
    }
    testing::internal::CaptureStderr();
    auto n = ok("trigger_sync")["last_import_summary"];
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n["matters_imported"], kCopies - 1);
    EXPECT_EQ(n["matters_skipped"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id LIKE 'many-%'"), kCopies - 1);
    EXPECT_EQ(title("many-1100"), "<none>");
    EXPECT_NE(said.find("the copy of matter many-1100 could not be taken"), std::string::npos) << said;
}

// A copy whose key date is no calendar day is refused as a save of the
// matter would refuse it, naming the date: a run leaves it aside while the
// others arrive, a pull of it answers the refusal, and neither writes any of
// it, over a matter here or as a new one. The drift read names that refusal
// beforehand, and says nothing of one for a copy that can be taken.
TEST_F(Snapshots, ACopyWithAKeyDateThatIsNoDayIsLeftAsideAndNeverPulled) {
    local_matter("dated-here", 1, "2025-01-01T00:00:00Z");
    exec("UPDATE matters SET key_dates_json = '{\"completion\":\"2026-07-01\"}' WHERE id = 'dated-here'");
    struct Case {
        const char* id;
        std::optional<std::string> tb::matter::KeyDates::*date;
        const char* value;
        const char* refusal;
    };
    const Case cases[] = {
        {"dated-here", &tb::matter::KeyDates::completion, "next Tuesday",
         "Validation error: Completion date must be a date (YYYY-MM-DD)"},
        {"dated-new", &tb::matter::KeyDates::stamp_duty_due, "2026-02-30",
         "Validation error: Stamp duty due date must be a date (YYYY-MM-DD)"},
    };
    for (const auto& c : cases) {
        auto m = matter(c.id, 2, "2025-02-01T00:00:00Z");
        m.key_dates.*c.date = c.value;
        put_update(m);
    }
    put_update(matter("good", 1, "2025-01-01T00:00:00Z"));
    auto dated = [&] {
        return text("SELECT group_concat(id || title || key_dates_json || sync_version) FROM matters WHERE id LIKE "
                    "'dated-%'");
    };
    const std::string before = dated();

    auto n = ok("trigger_sync")["last_import_summary"];
    EXPECT_EQ(n["matters_imported"], 1);
    EXPECT_EQ(title("good"), "Mirror copy");
    EXPECT_EQ(dated(), before);
    std::map<std::string, std::string> named;
    for (const auto& m : n["skipped"]) named[m["matter_id"]] = m["reason"];
    for (const auto& c : cases) {
        EXPECT_EQ(named[c.id], std::string("The folder's copy could not be taken: ") + c.refusal) << c.id;
        EXPECT_EQ(ok("get_matter_mirror_drift", {{"matterId", c.id}})["mirror_refused"], std::string(c.refusal)) << c.id;
        EXPECT_EQ(fail("pull_matter_from_mirror", {{"matterId", c.id}}), c.refusal) << c.id;
    }
    EXPECT_FALSE(ok("get_matter_mirror_drift", {{"matterId", "good"}}).contains("mirror_refused"));
    EXPECT_EQ(dated(), before);
}

// Several copies taken in one run: each matter's tools are brought in line
// with its list (one no longer listed detached, a new one attached, a tool
// listed twice attached once), and its client kept only where that client
// lives here.
TEST_F(Snapshots, CopiesTakenTogetherEachBringTheirToolsAndClientInLine) {
    exec("INSERT INTO clients (id, display_name, created_at, updated_at) VALUES ('client-here', 'Aoife Murphy', "
         "'2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z')");
    local_matter("tools-known", 1, "2025-01-01T00:00:00Z");
    for (const char* tool : {"contract-for-sale", "stamp-duty"})
        exec("INSERT INTO matter_attached_tools (id, matter_id, tool_id, attached_at) VALUES (?1, 'tools-known', ?2, "
             "'2024-01-01T00:00:00Z')",
             std::string("att-") + tool, std::string(tool));
    auto known = matter("tools-known", 2, "2025-02-01T00:00:00Z");
    known.attached_tool_ids = {"contract-for-sale", "deadline-diary"};
    known.client_id = "client-here";
    auto fresh = matter("tools-new", 1, "2025-02-01T00:00:00Z");
    fresh.attached_tool_ids = {"stamp-duty", "stamp-duty", "deadline-diary"};
    fresh.client_id = "client-elsewhere";
    put_update(known);
    put_update(fresh);
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 2);
    auto live = [&](const std::string& id) {
        return text("SELECT group_concat(tool_id, ',') FROM (SELECT tool_id FROM matter_attached_tools WHERE "
                    "matter_id = ?1 AND detached_at IS NULL ORDER BY tool_id)",
                    id)
            .value_or("");
    };
    EXPECT_EQ(live("tools-known"), "contract-for-sale,deadline-diary");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE id = 'att-contract-for-sale' AND detached_at IS "
                    "NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE id = 'att-stamp-duty' AND detached_at IS NOT NULL"),
              1);
    EXPECT_EQ(live("tools-new"), "deadline-diary,stamp-duty");
    EXPECT_EQ(text("SELECT client_id FROM matters WHERE id = 'tools-known'"), "client-here");
    EXPECT_EQ(text("SELECT client_id FROM matters WHERE id = 'tools-new'"), "<null>");
}

// A copy naming a profile this installation does not have live goes to the
// solicitor's built-in profile, and without that to the master profile, so
// an arriving matter always has an owner who can open it.
TEST_F(Snapshots, ACopyWhoseProfileIsNotHereGoesToTheSolicitorThenTheMaster) {
    exec("INSERT INTO profiles (id, name, display_name, created_at, updated_at, deleted_at) VALUES "
         "('profile-here', 'here', 'Aoife Murphy', '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z', NULL), "
         "('profile-gone', 'gone', 'Seán Ó Briain', '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z', "
         "'2024-06-01T00:00:00Z')");
    const std::pair<const char*, const char*> cases[] = {
        {"profile-here", "profile-here"},
        {"profile-gone", "profile-velmor"},
        {"profile-elsewhere", "profile-velmor"},
        {"   ", "profile-velmor"},
        {"", "profile-velmor"},
    };
    auto owner = [&](const std::string& id) { return text("SELECT profile_id FROM matters WHERE id = ?1", id); };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto m = matter("owned-" + std::to_string(i), 1, "2025-01-01T00:00:00Z");
        m.profile_id = cases[i].first;
        put_update(m);
    }
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(owner("owned-" + std::to_string(i)), std::string(cases[i].second)) << cases[i].first;

    exec("UPDATE profiles SET deleted_at = '2024-06-01T00:00:00Z' WHERE id = 'profile-velmor'");
    auto late = matter("owned-late", 1, "2025-01-01T00:00:00Z");
    late.profile_id = "profile-gone";
    put_update(late);
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(owner("owned-late"), "profile-master");

    exec("UPDATE profiles SET deleted_at = '2024-06-01T00:00:00Z'");
    auto db = state_->lock_db();
    auto none = tb::repo::choose_import_profile(db.value().conn(), std::string("profile-gone"));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message(), "No profile available for imported matter");
}

TEST_F(Snapshots, OnlyAPlainIdIsWrittenAsAMattersId) {
    auto db = state_->lock_db();
    for (const char* bad : {"../m", "", "m 1", "m/1", "m\\1", "m:1", "m\n"}) {
        auto r = tb::repo::import_matter_snapshot(db.value().conn(), matter(bad, 1, "2025-01-01T00:00:00Z"),
                                                  "profile-master");
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().message().rfind("Validation error: Invalid matter id: ", 0), 0u) << r.error().message();
    }
    for (const char* good : {"m-1_A", "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"})
        EXPECT_TRUE(tb::repo::import_matter_snapshot(db.value().conn(), matter(good, 1, "2025-01-01T00:00:00Z"),
                                                     "profile-master")
                        .ok())
            << good;
}

TEST_F(Snapshots, EachDriftTextForItsCase) {
    local_matter("aligned", 2, "2025-02-01T10:00:00Z");
    put_update(matter("aligned", 2, "2025-02-01T10:00:00Z"));
    local_matter("mirror-newer", 2, "2025-02-01T10:00:00Z");
    put_update(matter("mirror-newer", 3, "2025-01-01T10:00:00Z"));
    local_matter("local-newer", 4, "2025-02-01T10:00:00Z");
    put_update(matter("local-newer", 3, "2025-03-01T10:00:00Z"));
    local_matter("no-mirror", 1, "2025-02-01T10:00:00Z");

    const std::pair<const char*, const char*> cases[] = {
        {"no-mirror", "No mirror copy — sync now to push local changes."},
        {"mirror-newer", "Mirror is newer — pull from mirror or sync now to merge."},
        {"local-newer", "Local is newer — sync now to push your changes to the folder."},
        {"aligned", "Local and mirror are aligned."},
    };
    for (const auto& [id, said] : cases)
        EXPECT_EQ(ok("get_matter_mirror_drift", {{"matterId", id}})["recommendation"], said) << id;
    auto newer = ok("get_matter_mirror_drift", {{"matterId", "mirror-newer"}});
    EXPECT_EQ(newer["mirror_sync_version"], 3);
    EXPECT_EQ(newer["local_sync_version"], 2);
    EXPECT_TRUE(newer["mirror_would_win"]);
    EXPECT_FALSE(newer["has_conflict"]);

    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', '   ') WHERE id = 'default'");
    EXPECT_EQ(ok("get_matter_mirror_drift", {{"matterId", "aligned"}})["recommendation"],
              "Set a sync folder in Settings → Sync.");
    exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('false')) "
         "WHERE id = 'default'");
    auto off = ok("get_matter_mirror_drift", {{"matterId", "aligned"}});
    EXPECT_EQ(off["recommendation"], "Cloud sync is disabled.");
    EXPECT_FALSE(off["has_mirror"]);
}

// With sync switched off the drift read says so whatever folder the
// settings hold: one with a copy in it, and ones a sync run would refuse
// (not a full path, inside the program's data folder).
TEST_F(Snapshots, WithSyncOffTheDriftSaysSoWhateverTheFolder) {
    local_matter("m1", 2, "2025-02-01T10:00:00Z");
    put_update(matter("m1", 3, "2025-03-01T10:00:00Z"));
    exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('false')) "
         "WHERE id = 'default'");
    for (const std::string& stored : {folder_.string(), std::string("relative/sync"),
                                     (state_->data_dir() / "inside").string()}) {
        SCOPED_TRACE(stored);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', ?1) WHERE id = 'default'",
             stored);
        const json off = ok("get_matter_mirror_drift", {{"matterId", "m1"}});
        EXPECT_EQ(off, json({{"has_mirror", false}, {"has_conflict", false}, {"local_updated_at", nullptr},
                             {"mirror_updated_at", nullptr}, {"local_sync_version", nullptr},
                             {"mirror_sync_version", nullptr}, {"mirror_would_win", false},
                             {"recommendation", "Cloud sync is disabled."}}));
    }
}

TEST_F(Snapshots, PullTakesTheCopyOfTheMatterAskedForOnly) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('false')) "
         "WHERE id = 'default'");  // the switch plays no part in a pull
    local_matter("m1", 7, "2025-02-01T10:00:00Z");
    put_update(matter("m1", 2, "2025-01-01T10:00:00Z"));
    EXPECT_EQ(ok("pull_matter_from_mirror", {{"matterId", "m1"}}), true);
    EXPECT_EQ(title("m1"), "Mirror copy");
    EXPECT_EQ(text("SELECT sync_version FROM matters WHERE id = 'm1'"), "2");

    EXPECT_EQ(ok("pull_matter_from_mirror", {{"matterId", "none-here"}}), false);

    // A file named after one matter but holding another changes nothing.
    local_matter("m2", 1, "2025-02-01T10:00:00Z");
    put_file("qbr-data/matter/m2.json", read(folder_ / "qbr-data/matter/m1.json"));
    exec("UPDATE matters SET title = 'Kept' WHERE id = 'm1'");
    EXPECT_NE(fail("pull_matter_from_mirror", {{"matterId", "m2"}}).find("holds another matter (m1)"),
              std::string::npos);
    EXPECT_EQ(title("m1"), "Kept");
    cloud_sync_on();
    EXPECT_NE(fail("get_matter_mirror_drift", {{"matterId", "m2"}}).find("holds another matter (m1)"),
              std::string::npos);

    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', NULL) WHERE id = 'default'");
    EXPECT_EQ(fail("pull_matter_from_mirror", {{"matterId", "m1"}}),
              "Cloud sync folder is not configured — set it in Settings → Sync.");
}

}  // namespace
}  // namespace tbtest
