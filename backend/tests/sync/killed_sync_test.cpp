// The served program killed (SIGKILL) in the middle of sync runs, again and
// again, while a writer saves time entries on the matter: after each restart
// one run sends the newer local copy over the folder's (its own, however
// far the killed run got), and the sync folder holds no working file and no
// export copied in part.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/staged_file.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"
#include "support/working_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The same seed and size give the same bytes each time. Parent folders are made first because an
// output stream creates none, and the stream is a temporary that closes at the end of its
// statement, so the file is complete on return.
void write_bytes(const fs::path& p, std::size_t size, unsigned seed) {
    fs::create_directories(p.parent_path());
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Waits, within a bound, for a state another thread brings about.
template <class Pred>
bool wait_for(Pred&& reached, std::chrono::seconds bound = 60s) {
    // The steady clock keeps the bound true even if the wall clock is set meanwhile. The state is
    // tested before the time, so one already reached returns true without a sleep, and one reached
    // during the last sleep still counts.
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!reached()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// All ten rounds share one data folder and one sync folder, so whatever a kill leaves behind is
// what the next start finds. A round kills two programs and checks a third.
TEST(KilledSync, EachRestartSendsTheLocalCopyAndLeavesNoWorkingFile) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path home = dir.path() / "home";
    const fs::path folder = dir.path() / "shared";
    const fs::path exports = home / "Documents" / "Tollbrae" / "Exports";
    const fs::path db = data / "tollbrae.db";

    // Uses EXPECT because a fatal assertion cannot return from a lambda that yields a value;
    // callers therefore assert ready() again before they go on.
    auto started = [&] {
        auto s = std::make_unique<Served>(data, home);
        EXPECT_TRUE(s->ready());
        if (s->ready()) s->ok("sign_in_profile", {{"profileId", "profile-velmor"}});
        return s;
    };
    std::string matter_id, staff_id;
    {
        // This program is ended within the block, before the test itself writes into the folders.
        // The two ids outlive it because the later programs work on the same matter and staff
        // member.
        auto first = started();
        ASSERT_TRUE(first->ready());
        json settings = first->ok("get_settings", json::object());
        // The settings are read whole and saved whole, so only these two values differ from what
        // was stored.
        settings["cloud_sync_enabled"] = true;
        settings["sync"]["folder_path"] = folder.string();
        first->ok("save_settings", {{"settings", settings}});
        const json m = first->ok("create_matter", {{"input",
                                                    {{"title", "Purchase of 4 Quay St"},
                                                     {"profile_id", "profile-velmor"},
                                                     {"matter_type", "residential_purchase"},
                                                     {"tool_ids", {"time-billing"}}}}});
        matter_id = m.value("id", "");
        ASSERT_FALSE(matter_id.empty());
        const auto staff = rows(db, "SELECT id FROM trb_staff_members WHERE profile_id = 'profile-velmor' LIMIT 1");
        ASSERT_EQ(staff.size(), 1u);
        staff_id = staff[0][0];
        first->ok("trigger_sync", json::object());
        first->kill(SIGTERM);
    }
    // Other installations' matters in the folder, read back by every run, and
    // an export's working file in the export folder, of a process still
    // writing it (this one, so no start removes it): a run has work to do
    // between writing its files and recording them.
    for (int i = 0; i < 100; ++i) {
        tb::matter::Matter m;
        m.id = "matter-elsewhere-" + std::to_string(i);
        m.title = "Sale of " + std::to_string(i + 1) + " Mill Lane";
        m.primary_tool_id = "contract-for-sale";
        m.profile_id = "profile-velmor";
        m.created_at = m.updated_at = "2025-01-01T00:00:00Z";
        const fs::path p = folder / "qbr-data" / "matter" / (m.id + ".json");
        fs::create_directories(p.parent_path());
        // The matter's text is parsed again so that the payload nests as an object and not as a
        // quoted string.
        std::ofstream(p) << json{{"entity_id", m.id}, {"entity_type", "matter"}, {"mirrored_at", "2025-01-01T00:00:00Z"},
                                 {"operation", "update"}, {"payload", json::parse(tb::json::to_text_sorted(m))}}
                                .dump();
    }
    // It lies under the exports, not the sync folder, so the search for working files at the end
    // of a round finds it only if a run copied it across.
    write_bytes(exports / "Quay St" /
                    ("Court_Bundle.pdf" + tb::files::staged_working_suffix()),
                64 * 1024, 1);

    // A fixed seed repeats the sequence of delays before the kills, though the timing of the
    // threads still varies.
    std::mt19937 random(102);
    std::atomic<int> acknowledged{0};
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A new export each round: its copy is on its way when the kill may come.
        const fs::path statement = exports / "Quay St" / ("Statement " + std::to_string(round) + ".pdf");
        // 3u << 20 is 3,145,728 bytes, the size each copy is held to below. Seeds 100 to 109 give
        // each round's statement its own content.
        write_bytes(statement, 3u << 20, 100 + round);
        // Killed twice over: the second program's runs start from where the
        // first was cut off.
        for (int kill = 0; kill < 2; ++kill) {
            auto served = started();
            ASSERT_TRUE(served->ready());
            // Both threads hold these by reference, so they must be joined before the loop body
            // ends. Clearing go ends both loops; syncing spans one request, from just before it is
            // sent until it is answered or fails.
            std::atomic<bool> go{true}, syncing{false};
            std::atomic<int> saved{0}, runs{0};
            std::thread writer([&] {
                // Each thread has its own client, so saves go out while a sync request is still
                // waiting for its answer.
                httplib::Client c("127.0.0.1", served->port());
                c.set_read_timeout(10, 0);
                for (int n = 0; go; ++n) {
                    // Round, kill and counter make the id unique over the whole test, as in
                    // te-3-1-0, so each answered save stands for a row of its own. The amount
                    // agrees with the rate: 6 minutes at 25000 cents an hour is 2500.
                    const json entry = {{"id", "te-" + std::to_string(round) + "-" + std::to_string(kill) + "-" + std::to_string(n)},
                                        {"matter_id", matter_id},
                                        {"staff_id", staff_id},
                                        {"entry_date", "2026-03-05"},
                                        {"duration_minutes", 6},
                                        {"description", "Call with the vendor's solicitor"},
                                        {"category", "general"},
                                        {"billable", true},
                                        {"billed", false},
                                        {"hourly_rate_cents", 25000},
                                        {"amount_cents", 2500},
                                        {"source", "manual"},
                                        {"created_at", "2026-03-05T09:00:00.000Z"},
                                        {"updated_at", "2026-03-05T09:00:00.000Z"}};
                    auto r = c.Post("/invoke/trb_save_time_entry", {{"X-Tollbrae-Token", served->token()}},
                                    json{{"entry", entry}, {"actorProfileId", nullptr}}.dump(), "application/json");
                    // No response at all means the program has gone, which ends the loop even
                    // before go is cleared. An answer other than 200 is not counted and the loop
                    // goes on.
                    if (!r) break;
                    if (r->status == 200) ++saved;
                }
            });
            std::thread sync([&] {
                httplib::Client c("127.0.0.1", served->port());
                c.set_read_timeout(60, 0);
                while (go) {
                    syncing = true;
                    ++runs;
                    auto r = c.Post("/invoke/trigger_sync", {{"X-Tollbrae-Token", served->token()}}, "{}",
                                    "application/json");
                    syncing = false;
                    if (!r) break;
                }
            });
            // At least one save has been answered and one run asked for before the delay starts,
            // so no kill lands on an idle program.
            EXPECT_TRUE(wait_for([&] { return saved > 0 && runs > 0; }));
            // Zero to 800 ms, both included, spreads the kills over different points of a run.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 800)(random)));
            // Killed while a run is under way.
            EXPECT_TRUE(wait_for([&] { return syncing.load(); }));
            // SIGKILL cannot be caught, so the program gets no chance to tidy up. It comes before
            // the joins because it breaks off the requests the threads are waiting on.
            served->kill(SIGKILL);
            go = false;
            writer.join();
            sync.join();
            // Read after the joins, when the count can no longer change.
            acknowledged += saved;
        }

        auto after = started();
        ASSERT_TRUE(after->ready());
        const json run = after->ok("trigger_sync", json::object());
        // Copies a run cannot read or take are listed here with a reason, so an empty list also
        // shows that no matter file was left torn.
        EXPECT_EQ(run["last_import_summary"]["skipped"], json::array()) << run.dump();
        const json local = after->ok("get_matter", {{"id", matter_id}});
        std::ifstream in(folder / "qbr-data" / "matter" / (matter_id + ".json"));
        // With exceptions off, a missing or torn file parses to a discarded value, which the next
        // check reports as a failure instead of a throw.
        const json copy = json::parse(in, nullptr, false);
        ASSERT_TRUE(copy.is_object());
        // The writer has stopped by now, so the local row is not moving between the run and this
        // comparison.
        EXPECT_EQ(copy["payload"]["sync_version"], local["sync_version"]);
        EXPECT_EQ(copy["payload"]["updated_at"], local["updated_at"]);
        const json drift = after->ok("get_matter_mirror_drift", {{"matterId", matter_id}});
        EXPECT_FALSE(drift["has_conflict"]) << drift.dump();
        EXPECT_EQ(working_files_under(folder), std::vector<std::string>{});
        // Earlier rounds' statements are checked again: round 3 looks at 0 to 3. If the size
        // cannot be read, file_size sets ec and returns the largest value, so a missing copy fails
        // the comparison without throwing.
        for (int r = 0; r <= round; ++r) {
            const std::string name = "Statement " + std::to_string(r) + ".pdf";
            std::error_code ec;
            EXPECT_EQ(fs::file_size(folder / "qbr-exports" / "Quay St" / name, ec), 3u << 20) << name;
        }
        after->kill(SIGTERM);
    }
    // Without this, the comparison of rows below would hold even if no save had ever been
    // answered.
    EXPECT_GT(acknowledged.load(), 0);
    const auto saved_rows = rows(db, "SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = '" + matter_id + "'");
    ASSERT_EQ(saved_rows.size(), 1u);
    // More rows than answers is allowed, since a kill can fall after a save is stored but before
    // its answer arrives.
    EXPECT_GE(std::stoi(saved_rows[0][0]), acknowledged.load()) << "every answered save is kept";
}

}  // namespace
}  // namespace tbtest
