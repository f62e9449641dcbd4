// A matter's letters made all at once, over the bridge of a served process
// (`tollbrae --serve` on a fresh installation of its own), with the office
// suite the machine has:
//   - a batch of every letter of the library (`lng_batch_generate`, their
//     Word files converted in one run of the suite) against one letter
//     (`lng_generate_letter`, one conversion of its own), alternately;
//   - the same batch with a save of the matter every 50 ms beside it, as a
//     page autosaving while the user waits sends them (`update_matter` of
//     the matter's notes, which no letter prints): every letter must be
//     stored, and the slowest save is paired with the same saves alone.
// Goals: the batch at most 4 times one letter (their medians); no letter
// left out of a batch that saves beside it did not concern; the slowest save
// during the batch at most 20 ms, and at most 5 times those alone.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "lib/startup.hpp"
#include "support/private_profile.hpp"
#include "support/saves_during.hpp"
#include "support/served.hpp"
#include "support/set_up.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbbench::Paired;
using tbbench::Verdict;

constexpr int kRuns = 3;
// A page's autosave while the user waits.
constexpr std::chrono::milliseconds kSavePause{50};

std::string& fail_text = tbbench::first_failure();
using tbbench::invoke;

struct Letters {
    std::string matter_id;
    std::vector<std::string> template_ids;
};

// A residential purchase with its client and property, and every letter
// of the library (the once-off letters' slot aside).
Letters set_up(tb::AppState& st) {
    Letters out;
    const json m = invoke(st, "create_matter",
                          {{"input",
                            {{"title", "Purchase of 12 Strand Road"}, {"client_name", "Aoife Byrne"},
                             {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"},
                             {"tool_ids", {"letters-notices"}}}}});
    if (!m.is_object()) return out;
    out.matter_id = m["id"].get<std::string>();
    auto db = st.lock_db();
    if (!tbbench::check(db)) return out;
    auto ids = db.value().conn().query_all<std::string>(
        "SELECT id FROM lng_templates WHERE deleted_at IS NULL AND template_key <> 'once_off' ORDER BY rowid",
        [](const tb::db::Row& r) { return r.text(0); });
    if (tbbench::check(ids)) out.template_ids = std::move(ids).value();
    return out;
}

// The letters a batch's answer leaves unstored, from its job row: those it
// was asked for and did not store.
long long left_out_of_last_batch(const fs::path& db_file, std::size_t asked) {
    auto c = tb::db::Connection::open(db_file);
    if (!tbbench::check(c)) return -1;
    auto stored = c.value()->scalar_int(
        "SELECT CASE WHEN status = 'completed' THEN json_array_length(results_json) ELSE 0 END FROM lng_batch_jobs "
        "ORDER BY created_at DESC, rowid DESC LIMIT 1");
    if (!tbbench::check(stored)) return -1;
    return static_cast<long long>(asked) - stored.value();
}

}  // namespace

int main() {
    const fs::path program = tbbench::program_beside();
    const fs::path root = fs::temp_directory_path() / ("tb-bench-letters-" + tb::db::new_uuid_v4());
    const fs::path dir = root / "data";
    tbbench::keep_profile_inside(root);
    Letters letters;
    {
        auto st = tb::setup_hook(dir, std::make_shared<tb::EventBus>());
        if (!st.ok()) {
            std::fprintf(stderr, "cannot set up: %s\n", st.error().message().c_str());
            return 1;
        }
        letters = set_up(*st.value());
    }
    if (!fail_text.empty() || letters.template_ids.empty()) {
        std::fprintf(stderr, "cannot set up: %s\n", fail_text.empty() ? "no letter templates" : fail_text.c_str());
        return 1;
    }
    tbbench::Served served = tbbench::serve(program, dir);
    if (served.pid <= 0 || served.port == 0) {
        std::fprintf(stderr, "cannot start %s --serve\n", program.c_str());
        return 1;
    }
    auto page = tbbench::client(served);
    page->set_read_timeout(600);
    const std::size_t count = letters.template_ids.size();
    const std::string batch =
        json{{"input", {{"matter_id", letters.matter_id}, {"template_ids", letters.template_ids}, {"actor_profile_id", nullptr}}}}
            .dump();
    const std::string one =
        json{{"input", {{"matter_id", letters.matter_id}, {"template_id", letters.template_ids.front()},
                        {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}}
            .dump();
    std::vector<Verdict> goals;
    std::printf("== a batch of the library's %zu letters for one matter\n", count);
    const std::string against_one = "lng_batch_generate of " + std::to_string(count) + " letters / one lng_generate_letter";
    if (tbbench::wanted(against_one)) {
        Paired p = tbbench::alternate(
            kRuns, [&] { return tbbench::timed_call(*page, "lng_batch_generate", batch); },
            [&] { return tbbench::timed_call(*page, "lng_generate_letter", one); });
        tbbench::report_ratio(goals, against_one, "lng_batch_generate", "lng_generate_letter, one letter", p, 4.0);
    }
    const std::string beside = "a batch of " + std::to_string(count) + " letters with a save every 50 ms";
    if (tbbench::wanted(beside)) {
        int take = 0;
        long long most_left_out = 0;
        std::size_t rounds = 0;
        const tbbench::SavesDuring d = tbbench::saves_during_command(
            served, "lng_batch_generate",
            [&] {
                // The round before's batch, read once it was answered.
                if (rounds++ > 0) most_left_out = std::max(most_left_out, left_out_of_last_batch(dir / "tollbrae.db", count));
                return batch;
            },
            [&] {
                return json{{"input", {{"id", letters.matter_id}, {"internal_notes", "Rang the agent, take " + std::to_string(++take)}}}}
                    .dump();
            },
            kRuns, kSavePause);
        if (!d.rounds.failed) most_left_out = std::max(most_left_out, left_out_of_last_batch(dir / "tollbrae.db", count));
        tbbench::report_saves_during(goals, beside, d);
        std::printf("    letters left out of a batch, most of any round: %lld of %zu\n", most_left_out, count);
        goals.push_back({"letters left out of " + beside + " (none of their facts changed), most of a round",
                         d.rounds.failed ? -1 : static_cast<double>(most_left_out), 0, "letters"});
    }
    page.reset();
    tbbench::stop(served);
    if (!fail_text.empty()) std::printf("\n  (a step failed: %s)\n", fail_text.c_str());
    tbbench::print_goals(goals);
    std::printf("  (the machine may be shared with other work while this runs; the figures are this run's)\n");
    std::error_code ec;
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(root, ec);
    return 0;
}
