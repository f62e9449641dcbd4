// The data-safety vault through the commands that save records: the fresh
// vault's files, current and history copies, pruning, deletes, the save log,
// the record ids that may name vault files, and "Mirror all now".
#include <functional>
#include <future>

#include "data_safety_fixture.hpp"
#include "db/app_meta.hpp"
#include "services/after_answer.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/data_safety/vault.hpp"
#include "support/held_point.hpp"
#include "support/null_member.hpp"
#include "support/scoped_env.hpp"

namespace {

using nlohmann::json;
using tbtest::DataSafetyFixture;
namespace fs = std::filesystem;

const char* const kReadme =
    "Tollbrae — Data Safety Vault\n"
    "========================================\n"
    "\n"
    "This folder is your firm's safety net. It is kept where your file manager\n"
    "shows it, so you can open it, copy it, or back it up to a USB drive or a\n"
    "network folder yourself.\n"
    "\n"
    "What lives here\n"
    "---------------\n"
    "Current/     Latest readable copy of each client file, tool data, settings.\n"
    "History/     Previous versions of each record (kept for recovery).\n"
    "Backups/     Full app database ZIP snapshots (complete restore point).\n"
    "SAVE-LOG.txt Running list of every saved change (when, what, which record).\n"
    "\n"
    "Important\n"
    "---------\n"
    "- The live working database is still inside the app's data folder\n"
    "  (~/.local/share/tollbrae unless you chose another). This vault is\n"
    "  the visible, solicitor-friendly mirror so nothing lives only in a hidden\n"
    "  system folder.\n"
    "- After a disaster, restore from the newest ZIP in Backups/ (Settings →\n"
    "  Firm Details → Local backup → How to restore from a backup).\n"
    "- Do not manually edit JSON unless you know what you are doing.\n"
    "\n"
    "You can change this folder path in Settings → Firm Details → Data safety.\n";

const std::string kHeader = "timestamp | operation | type | id | note\n" + std::string(45, '-') + "\n";

class Vault : public DataSafetyFixture {
protected:
    // The file must be two-space pretty JSON with sorted keys and no final newline.
    static json vault_document(const fs::path& p) {
        const std::string text = read_file(p);
        EXPECT_FALSE(text.empty()) << p;
        json doc = json::parse(text, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << p;
        if (!doc.is_discarded()) {
            EXPECT_EQ(text, doc.dump(2)) << p;
        }
        return doc;
    }
};

TEST_F(Vault, AFreshVaultHasItsReadmeAndLogHeaderAndNeverRewritesThem) {
    const fs::path vault = use_fresh_vault();
    EXPECT_EQ(ok("data_safety_ensure_vault"), json(vault.string()));
    for (const char* sub : {"Current", "History", "Backups"}) EXPECT_TRUE(fs::is_directory(vault / sub)) << sub;
    EXPECT_EQ(read_file(vault / "SAVE-LOG.txt"), kHeader);
    EXPECT_EQ(kHeader.size(), 87u);
    EXPECT_EQ(read_file(vault / "README-DATA-SAFETY.txt"), kReadme);

    write_file(vault / "README-DATA-SAFETY.txt", "the firm's own notes");
    fs::remove(vault / "SAVE-LOG.txt");
    ok("data_safety_ensure_vault");
    EXPECT_EQ(read_file(vault / "README-DATA-SAFETY.txt"), "the firm's own notes");
    EXPECT_EQ(read_file(vault / "SAVE-LOG.txt"), kHeader);

    // Removed again, the log is made afresh by the next save, its header first.
    insert_matter("m-1");
    fs::remove(vault / "SAVE-LOG.txt");
    save_tool_data("m-1", "searches", "{}");
    const std::string log = read_file(vault / "SAVE-LOG.txt");
    EXPECT_EQ(log.substr(0, kHeader.size()), kHeader);
    const auto after = lines(vault / "SAVE-LOG.txt");
    ASSERT_EQ(after.size(), 3u) << log;
    EXPECT_TRUE(after.back().ends_with(" | update | matter_tool_data | m-1__searches | updated")) << after.back();
}

TEST_F(Vault, AToolDataSaveWritesCurrentHistoryAndTheLog) {
    const fs::path vault = use_fresh_vault();
    insert_matter("m-1");
    json saved = save_tool_data("m-1", "stamp-duty", R"({"price":350000.0,"buyer":"Ó Briain"})");

    const fs::path current = vault / "Current" / "matter_tool_data" / "m-1__stamp-duty.json";
    json doc = vault_document(current);
    EXPECT_EQ(doc["entity_id"], "m-1__stamp-duty");
    EXPECT_EQ(doc["entity_type"], "matter_tool_data");
    EXPECT_EQ(doc["operation"], "update");
    EXPECT_EQ(doc["saved_at"], "2025-03-01T09:15:42+00:00");
    EXPECT_EQ(doc["payload"], saved);
    EXPECT_EQ(read_file(current).rfind("{\n  \"entity_id\": \"m-1__stamp-duty\",\n  \"entity_type\"", 0), 0u);

    const fs::path history = vault / "History" / "matter_tool_data" / "m-1__stamp-duty";
    EXPECT_EQ(names_in(history), std::vector<std::string>{"20250301-091542.json"});
    EXPECT_EQ(read_file(history / "20250301-091542.json"), read_file(current));

    auto log = lines(vault / "SAVE-LOG.txt");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "2025-03-01T09:15:42+00:00 | update | matter_tool_data | m-1__stamp-duty | updated");
    EXPECT_EQ(meta("data_safety_last_save_at"), "2025-03-01T09:15:42+00:00");
}

// A title register's change on a matter whose register was never opened
// (its defects pushed to the requisitions before anything else): the
// register is read for the vault's copy after the writer is let go, and
// that read must find it set up rather than have to write it.
TEST_F(Vault, ARegistersFirstTouchIsCopied) {
    const fs::path vault = use_fresh_vault();
    insert_matter("m-1");
    // A defect row that came before the register (a synced or restored row).
    exec("INSERT INTO tdr_defects (id, matter_id, defect_key, created_at, updated_at) VALUES ('d-1', 'm-1', "
         "'defect_flood_risk', '2025-03-01T09:00:00Z', '2025-03-01T09:00:00Z')");
    ok("tdr_sync_to_rot", {{"matterId", "m-1"}});
    const fs::path current = vault / "Current" / "matter_tool_data" / "m-1__title-defects-resolver.json";
    ASSERT_TRUE(fs::exists(current));
    const json payload = vault_document(current)["payload"];
    EXPECT_EQ(payload["matter_id"], "m-1");
    EXPECT_FALSE(payload["investigation_items"].empty());
    EXPECT_EQ(lines(vault / "SAVE-LOG.txt").back(),
              "2025-03-01T09:15:42+00:00 | update | matter_tool_data | m-1__title-defects-resolver | updated");
}

// The copies of a change and its save-log line are written once it has
// committed and the writer is free again (the next save does not wait for
// them); work rolled back leaves neither.
TEST_F(Vault, CopiesFollowTheCommitOnceTheWriterIsFree) {
    const fs::path vault = use_fresh_vault();
    insert_matter("m-1");
    const fs::path current = vault / "Current" / "matter" / "m-1.json";
    const std::vector<std::string> log_before = lines(vault / "SAVE-LOG.txt");
    auto change = [](tb::db::Connection& c, const char* title) {
        const std::string payload = std::string("{\"id\":\"m-1\",\"title\":\"") + title + "\"}";
        return tb::record_change(c, tb::ChangeRecord{"matter", "m-1", "update", payload}, tb::no_page_events());
    };
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        {
            auto undone = tb::db::Transaction::begin(db.value().conn());
            ASSERT_TRUE(undone.ok());
            ASSERT_TRUE(change(db.value().conn(), "Undone").ok());
            undone.value().rollback();
        }
        auto tx = tb::db::Transaction::begin(db.value().conn());
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(change(db.value().conn(), "Kept").ok());
        ASSERT_TRUE(tx.value().commit().ok());
        EXPECT_FALSE(fs::exists(current)) << "written while the writer is still held";
        EXPECT_EQ(lines(vault / "SAVE-LOG.txt"), log_before) << "logged while the writer is still held";
    }
    ASSERT_TRUE(fs::exists(current));
    EXPECT_EQ(vault_document(current)["payload"]["title"], "Kept");
    EXPECT_EQ(names_in(vault / "History" / "matter" / "m-1").size(), 1u);
    // One line, the kept change's, after the log's header.
    const std::vector<std::string> log = lines(vault / "SAVE-LOG.txt");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "2025-03-01T09:15:42+00:00 | update | matter | m-1 | updated");
}

TEST_F(Vault, HistoryKeepsTheConfiguredNumberOfCopies) {
    struct Case {
        int keep_versions;
        int saves;
        std::size_t kept;
    };
    for (const Case c : {Case{0, 3, 1}, Case{30, 30, 30}, Case{30, 31, 30}}) {
        SCOPED_TRACE(c.keep_versions);
        const fs::path vault = use_fresh_vault("vault-" + std::to_string(c.keep_versions) + "-" + std::to_string(c.saves));
        set_setting("$.data_safety.keep_versions", c.keep_versions);
        const std::string mid = "m-" + std::to_string(c.saves) + "-" + std::to_string(c.keep_versions);
        insert_matter(mid);
        const auto first = tb::data_safety::now();
        for (int i = 0; i < c.saves; ++i) {
            save_tool_data(mid, "searches", "{\"n\":" + std::to_string(i) + "}");
            clock_->advance(std::chrono::seconds(1));
        }
        auto kept = names_in(vault / "History" / "matter_tool_data" / (mid + "__searches"));
        ASSERT_EQ(kept.size(), c.kept);
        // The newest copies stay; the oldest go first.
        EXPECT_EQ(kept.back(), tb::data_safety::file_stamp(tb::data_safety::now() - std::chrono::seconds(1)) + ".json");
        if (static_cast<std::size_t>(c.saves) > c.kept) {
            EXPECT_EQ(std::count(kept.begin(), kept.end(), tb::data_safety::file_stamp(first) + ".json"), 0);
        }
    }
}

// Pruning counts the folder's plain files only: a link put there (named to
// sort oldest) is neither counted as a copy nor removed, and what it points
// to is left alone.
TEST_F(Vault, HistoryPruningPassesOverALinkInTheFolder) {
    const fs::path vault = use_fresh_vault();
    set_setting("$.data_safety.keep_versions", 2);
    insert_matter("m-1");
    save_tool_data("m-1", "searches", "{\"n\":0}");
    const fs::path history = vault / "History" / "matter_tool_data" / "m-1__searches";
    const fs::path outside = tmp_ / "not-a-copy.json";
    write_file(outside, "{}");
    fs::create_symlink(outside, history / "00000000-000000.json");
    for (int i = 1; i <= 3; ++i) {
        clock_->advance(std::chrono::seconds(1));
        save_tool_data("m-1", "searches", "{\"n\":" + std::to_string(i) + "}");
    }
    const auto stamp = [&](int back) {
        return tb::data_safety::file_stamp(tb::data_safety::now() - std::chrono::seconds(back)) + ".json";
    };
    EXPECT_EQ(names_in(history), (std::vector<std::string>{"00000000-000000.json", stamp(1), stamp(0)}));
    EXPECT_TRUE(fs::is_symlink(history / "00000000-000000.json"));
    EXPECT_EQ(read_file(outside), "{}");
}

TEST_F(Vault, TwoSavesInOneSecondKeepBothCopiesInOrder) {
    const fs::path vault = use_fresh_vault();
    set_setting("$.data_safety.keep_versions", 2);
    insert_matter("m-1");
    for (int i = 0; i < 3; ++i) save_tool_data("m-1", "searches", "{\"n\":" + std::to_string(i) + "}");
    const fs::path history = vault / "History" / "matter_tool_data" / "m-1__searches";
    auto kept = names_in(history);
    EXPECT_EQ(kept, (std::vector<std::string>{"20250301-091542_002.json", "20250301-091542_003.json"}));
    EXPECT_EQ(json::parse(read_file(history / kept.back()))["payload"]["data_json"], "{\"n\":2}");
    EXPECT_EQ(json::parse(read_file(history / kept.front()))["payload"]["data_json"], "{\"n\":1}");
}

// Saves whose copies waited behind others (a stop after a long run of
// saves) are written together, and leave the files they would have left
// written one by one: every line, the newest current copy, and the history
// copies pruning keeps, numbered as they were saved, the thousandth copy of
// one second and later replacing the last.
TEST_F(Vault, SavesWrittenTogetherLeaveTheFilesOfSavesWrittenOneByOne) {
    struct Case {
        int keep_versions;
        int saves;
        std::vector<std::pair<std::string, int>> kept;  // name, the save it holds
    };
    const std::vector<Case> cases{
        {4, 9, {{"_007", 5}, {"_008", 6}, {"_009", 7}, {"_010", 8}}},
        {2, 1003, {{"_998", 996}, {"_999", 1002}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saves);
        const fs::path vault = use_fresh_vault("vault-" + std::to_string(c.saves));
        set_setting("$.data_safety.keep_versions", c.keep_versions);
        const std::string mid = "m-" + std::to_string(c.saves);
        insert_matter(mid);
        save_tool_data(mid, "searches", "{\"n\":-1}");  // a copy already in the folder, named "<stamp>.json"
        const std::size_t lines_before = lines(vault / "SAVE-LOG.txt").size();
        {
            tbtest::HeldPoint copies(tb::data_safety::kVaultCopiesHold);
            auto first = std::async(std::launch::async, [&] { return save_tool_data(mid, "searches", "{\"n\":0}"); });
            ASSERT_TRUE(copies.wait_reached());
            const tb::AnswerFirst answer_first;
            for (int i = 1; i < c.saves; ++i) save_tool_data(mid, "searches", "{\"n\":" + std::to_string(i) + "}");
            copies.release();
            first.get();
        }
        tb::finish_work_left_after_answers();

        const fs::path history = vault / "History" / "matter_tool_data" / (mid + "__searches");
        const std::string stamp = tb::data_safety::file_stamp(tb::data_safety::now());
        std::vector<std::string> expected;
        for (const auto& [suffix, n] : c.kept) expected.push_back(stamp + suffix + ".json");
        ASSERT_EQ(names_in(history), expected);
        for (const auto& [suffix, n] : c.kept)
            EXPECT_EQ(json::parse(read_file(history / (stamp + suffix + ".json")))["payload"]["data_json"],
                      "{\"n\":" + std::to_string(n) + "}") << suffix;
        const fs::path current = vault / "Current" / "matter_tool_data" / (mid + "__searches.json");
        EXPECT_EQ(vault_document(current)["payload"]["data_json"], "{\"n\":" + std::to_string(c.saves - 1) + "}");
        EXPECT_EQ(read_file(current), read_file(history / expected.back()));
        const std::vector<std::string> log = lines(vault / "SAVE-LOG.txt");
        ASSERT_EQ(log.size(), lines_before + static_cast<std::size_t>(c.saves));
        EXPECT_EQ(log.back(), "2025-03-01T09:15:42+00:00 | update | matter_tool_data | " + mid + "__searches | updated");
    }
}

TEST_F(Vault, ADeleteRemovesTheCurrentCopyAndLeavesAMarker) {
    const fs::path vault = use_fresh_vault();
    state_->set_session(tb::Session{"profile-master", true});
    json m = ok("create_matter", {{"input", {{"title", "Boundary dispute"}, {"profile_id", "profile-master"}, {"matter_type", "other"}}}});
    const std::string id = m["id"];
    const fs::path current = vault / "Current" / "matter" / (id + ".json");
    EXPECT_EQ(vault_document(current)["operation"], "create");

    clock_->advance(std::chrono::seconds(5));
    ok("delete_matter", {{"id", id}});
    EXPECT_FALSE(fs::exists(current));
    const fs::path history = vault / "History" / "matter" / id;
    auto copies = names_in(history);
    ASSERT_EQ(copies.size(), 2u);
    json marker = vault_document(history / "20250301-091547.json");
    EXPECT_EQ(marker["operation"], "delete");
    EXPECT_NULL_MEMBER(marker, "payload");
    EXPECT_EQ(lines(vault / "SAVE-LOG.txt").back(), "2025-03-01T09:15:47+00:00 | delete | matter | " + id + " | deleted");

    // A later create of the same id writes the current copy again.
    clock_->advance(std::chrono::seconds(5));
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(tb::data_safety::mirror_record(db.value().conn(), "matter", id, "create",
                                                   json{{"title", "Boundary dispute"}})
                        .ok());
    }
    tb::data_safety::drain_vault_writes();
    EXPECT_EQ(vault_document(current)["operation"], "create");
    EXPECT_EQ(vault_document(current)["payload"]["title"], "Boundary dispute");
    EXPECT_EQ(names_in(history).size(), 3u);
}

TEST_F(Vault, ARecordIdNamesOnePlainFileInsideTheVault) {
    const fs::path vault = use_fresh_vault();
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    for (const char* bad : {"../../escaped", "a/b", "a\\b", "C:x", "..", ""}) {
        auto r = tb::data_safety::mirror_record(c, "matter", bad, "update", json::object());
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().kind(), tb::AppError::Kind::Validation) << bad;
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "escaped.json"));
    EXPECT_FALSE(fs::exists(vault / "Current" / "escaped.json"));
    EXPECT_FALSE(tb::data_safety::mirror_record(c, "secrets", "x", "update", json::object()).ok());

    // Other characters stay in the current file's name; the history folder gets "_" for each.
    ASSERT_TRUE(tb::data_safety::mirror_record(c, "matter", "Ó Briain.v2", "update", json::object()).ok());
    EXPECT_TRUE(fs::exists(vault / "Current" / "matter" / "Ó Briain.v2.json"));
    EXPECT_TRUE(fs::is_directory(vault / "History" / "matter" / "__Briain_v2"));
}

TEST_F(Vault, MirrorNowWritesEveryRecordOrRefusesWhenOff) {
    const fs::path vault = use_fresh_vault();
    EXPECT_EQ(ok("data_safety_mirror_now"), json(1));
    EXPECT_TRUE(fs::exists(vault / "Current" / "settings" / "default.json"));

    insert_matter("m-1");
    insert_matter("m-2");
    save_tool_data("m-1", "stamp-duty", "{}");
    save_tool_data("m-1", "searches", "{}");
    EXPECT_EQ(ok("data_safety_mirror_now"), json(5));
    json doc = json::parse(read_file(vault / "Current" / "matter" / "m-2.json"));
    EXPECT_EQ(doc["payload"]["title"], "Sale");

    set_setting("$.data_safety.enabled", false);
    EXPECT_EQ(fail("data_safety_mirror_now"), "Validation error: Data safety is disabled in Settings.");
    // Saves are not mirrored either while it is off.
    const std::string before = read_file(vault / "SAVE-LOG.txt");
    save_tool_data("m-2", "stamp-duty", "{}");
    EXPECT_EQ(read_file(vault / "SAVE-LOG.txt"), before);
}

// "Mirror now" writes its copies with the writer free: while it holds at
// its first copy, a save is answered (its own copy is left, as the bridge
// leaves it, for after its answer). That save's copy follows the run's, so
// the current copy is the save's, the newer, and its line comes last.
TEST_F(Vault, MirrorNowWritesItsCopiesWithTheWriterFreeAndALaterSaveStaysNewest) {
    const fs::path vault = use_fresh_vault();
    insert_matter("m-1");
    save_tool_data("m-1", "stamp-duty", R"({"price":1.0})");
    tbtest::HeldPoint copies(tb::data_safety::kVaultCopiesHold);
    auto mirrored = std::async(std::launch::async, [&] { return call("data_safety_mirror_now"); });
    ASSERT_TRUE(copies.wait_reached());
    EXPECT_TRUE(copies.reached_on_long_slice());
    {
        const tb::AnswerFirst answer_first;
        save_tool_data("m-1", "stamp-duty", R"({"price":2.0})");
    }
    EXPECT_EQ(copies.log(), "reached\n") << "the save was answered only once the copies were written";
    copies.release();
    const tb::Answer answer = mirrored.get();
    ASSERT_TRUE(answer.ok) << answer.error_text();
    EXPECT_EQ(json::parse(answer.json), json(3));
    tb::finish_work_left_after_answers();

    const fs::path current = vault / "Current" / "matter_tool_data" / "m-1__stamp-duty.json";
    EXPECT_EQ(json::parse(vault_document(current)["payload"]["data_json"].get<std::string>()), json({{"price", 2.0}}));
    const auto log = lines(vault / "SAVE-LOG.txt");
    ASSERT_EQ(log.size(), 7u);  // header, the first save, the run's three, the later save
    EXPECT_EQ(log[3], "2025-03-01T09:15:42+00:00 | update | matter | m-1 | updated");
    EXPECT_EQ(log[5], "2025-03-01T09:15:42+00:00 | update | settings | default | updated");
    EXPECT_EQ(log[6], "2025-03-01T09:15:42+00:00 | update | matter_tool_data | m-1__stamp-duty | updated");
}

TEST_F(Vault, StatusReportsTheVault) {
    const fs::path vault = use_fresh_vault();
    insert_matter("m-1");
    save_tool_data("m-1", "stamp-duty", "{}");
    set_setting("$.data_safety.keep_versions", 7);
    json s = ok("data_safety_get_status");
    EXPECT_EQ(s["enabled"], true);
    EXPECT_EQ(s["vault_path"], vault.string());
    EXPECT_EQ(s["vault_writable"], true);
    EXPECT_EQ(s["last_save_at"], "2025-03-01T09:15:42+00:00");
    EXPECT_EQ(s["history_file_count"], 1);
    EXPECT_EQ(s["keep_versions"], 7);
    EXPECT_EQ(s["auto_backup_hours"], 12);
    EXPECT_EQ(s["save_log_path"], (vault / "SAVE-LOG.txt").string());
    EXPECT_FALSE(fs::exists(vault / ".write-test"));
    // The members in the order the settings page and older callers read them.
    const tb::Answer raw = call("data_safety_get_status");
    ASSERT_TRUE(raw.ok) << raw.error_text();
    std::vector<std::string> keys;
    const auto ordered = nlohmann::ordered_json::parse(raw.json);
    for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "vault_path", "vault_writable", "last_save_at",
                                              "last_backup_at", "last_backup_path", "history_file_count",
                                              "keep_versions", "auto_backup_hours", "save_log_path"}));

    // A folder of blanks is no folder: the vault is the default one.
    set_setting("$.data_safety.folder_path", "   ");
    json blank = ok("data_safety_get_status");
    EXPECT_EQ(blank["vault_path"], default_vault().string());
    EXPECT_EQ(blank["save_log_path"], (default_vault() / "SAVE-LOG.txt").string());
    EXPECT_EQ(ok("data_safety_ensure_vault"), json(default_vault().string()));

    // A folder that cannot be written still gets an answer.
    set_setting("$.data_safety.folder_path", "/proc/tollbrae-vault");
    EXPECT_EQ(ok("data_safety_get_status")["vault_writable"], false);
}

// The default vault stands under the user's profile folder when that folder
// is there, else under HOME: a profile folder that is not there is never
// made, at start-up nor by any command that makes the vault.
TEST_F(Vault, TheDefaultVaultIsNeverMadeUnderAProfileFolderThatIsNotThere) {
    const fs::path profile = dir_.path() / "profile";
    fs::create_directories(profile);
    const fs::path missing = dir_.path() / "no-such-profile";
    const struct {
        fs::path userprofile, vault;
    } cases[] = {
        {missing, default_vault()},
        {profile, profile / "Documents" / "Tollbrae"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userprofile.string());
        const tbtest::ScopedEnv env("USERPROFILE", c.userprofile.string());
        state_.reset();
        ASSERT_NO_FATAL_FAILURE(open_installation(data_dir()));  // the start-up makes the vault
        EXPECT_TRUE(fs::is_directory(c.vault / "Current"));
        EXPECT_EQ(ok("data_safety_get_status")["vault_path"], c.vault.string());
        EXPECT_EQ(ok("data_safety_ensure_vault"), json(c.vault.string()));
        EXPECT_FALSE(fs::exists(missing));
    }
}

// The probes that ask whether a folder takes a file never write through what
// lies under their name: a link there is replaced, its target untouched.
TEST_F(Vault, TheWriteProbesNeverWriteThroughALink) {
    struct Case {
        std::string command, setting, probe;
        std::function<bool(const json&)> writable;
    };
    const Case cases[] = {
        {"data_safety_get_status", "$.data_safety.folder_path", ".write-test",
         [](const json& a) { return a["vault_writable"] == true; }},
        {"app_health_check", "$.export.folder_path", ".qbr-health-probe",
         [](const json& a) { return a == json::parse(R"({"ok":true,"issues":[]})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const fs::path folder = dir_.path() / ("probed-" + c.command);
        const fs::path kept = dir_.path() / ("kept-" + c.command + ".txt");
        write_file(kept, "A client's notes\n");
        fs::create_directories(folder);
        fs::create_symlink(kept, folder / c.probe);
        set_setting(c.setting, folder.string());
        EXPECT_TRUE(c.writable(ok(c.command)));
        EXPECT_EQ(read_file(kept), "A client's notes\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / c.probe)));
    }
}

TEST_F(Vault, AVaultThatCannotBeWrittenNeverStopsTheSave) {
    set_setting("$.data_safety.folder_path", "/proc/tollbrae-vault");
    set_setting("$.cloud_sync_enabled", true);
    insert_matter("m-1");
    testing::internal::CaptureStderr();
    save_tool_data("m-1", "stamp-duty", "{}");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[data_safety] record_change failed: IO error: ", 0), 0u) << err;
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = 'm-1__stamp-duty'"), 1);
}

}  // namespace
