// Long work runs with the database writer free: while the office suite
// converts a new matter's engagement notice or the demonstration pack's
// documents, a save sent meanwhile is answered. The suite is a stand-in that
// holds each conversion until the test lets it go, so the order of events
// shows whether the save waited: a save that waited for the writer could be
// answered only after the suite gave up.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <vector>

#include "base/long_work.hpp"
#include "matters/matters_fixture.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/read_db.hpp"
#include "support/held_office.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class WriterFree : public MattersFixture {
protected:
    void SetUp() override {
        MattersFixture::SetUp();
        engagement_notice_.restore();
        // The matter the saves change gets no notice of its own.
        saves_on_ = create({{"title", "Saves land here"}, {"profile_id", "profile-master"}, {"matter_type", "other"}})["id"];
    }
    // What happened while the suite held: `long_command` runs on a thread of
    // its own; once the suite holds its conversion, `meanwhile` is sent, then
    // the suite is let go. The suite's log says whether `meanwhile` was
    // answered while it held ("run\nreleased\n" for one run).
    struct Held {
        tb::Answer long_answer, meanwhile;
        std::string log;
    };
    Held while_held(const std::function<tb::Answer()>& long_command, const std::function<tb::Answer()>& meanwhile) {
        HeldOffice office(dir_.path());
        auto pending = std::async(std::launch::async, long_command);
        const bool started = office.wait_started();
        EXPECT_TRUE(started) << "the office suite was never started";
        tb::Answer during = started ? meanwhile() : tb::Answer::failure("not sent");
        office.release();
        tb::Answer answer = pending.get();
        return {std::move(answer), std::move(during), office.log()};
    }
    std::function<tb::Answer()> create_residential(const std::string& title, const std::string& client,
                                                   const std::string& type) {
        return [this, title, client, type] {
            return call("create_matter", {{"input",
                                           {{"title", title},
                                            {"client_name", client},
                                            {"profile_id", "profile-master"},
                                            {"matter_type", type}}}});
        };
    }
    tb::Answer save(int n) {
        return call("update_matter", {{"input", {{"id", saves_on_}, {"internal_notes", "Save " + std::to_string(n)}}}});
    }
    std::string saves_on_;
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The names of the files in a matter's documents folder, sorted.
std::vector<std::string> files_on_disk(const fs::path& data, const std::string& matter_id) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(data / "matters" / matter_id / "files", ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(WriterFree, ASaveIsAnsweredWhileANewMattersEngagementNoticeIsConverted) {
    const Held run = while_held(create_residential("Purchase of 7 Strand Rd", "Seán Walsh", "residential_purchase"),
                                [&] { return save(1); });
    ASSERT_TRUE(run.meanwhile.ok) << run.meanwhile.error_text();
    ASSERT_TRUE(run.long_answer.ok) << run.long_answer.error_text();
    EXPECT_EQ(run.log, "run\nreleased\n");
    const tb::Answer& created = run.long_answer;

    // The notice the suite converted is filed once the conversion is done.
    const std::string id = json::parse(created.json)["id"];
    const std::string pdf = text("SELECT file_path FROM matter_files WHERE matter_id = '" + id +
                                 "' AND file_name = 'Engagement_notice.pdf' AND deleted_at IS NULL");
    EXPECT_EQ(read_all(pdf).rfind("%PDF-1.4 held ", 0), 0u) << pdf;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 2);
    // The copies were named before the writer was taken: the folder holds
    // just the two documents the rows name.
    EXPECT_EQ(files_on_disk(state_->data_dir(), id), (std::vector<std::string>{"Engagement_notice.docx", "Engagement_notice.pdf"}));
}

// A notice made from what the matter no longer is stays unfiled, and the
// matter stands.
TEST_F(WriterFree, ANoticeOfAMatterChangedWhileItWasConvertedIsNotFiled) {
    std::string id;
    const Held run = while_held(create_residential("Sale of 3 Pier Rd", "Nóra Byrne", "residential_sale"), [&] {
        id = text("SELECT id FROM matters WHERE title = 'Sale of 3 Pier Rd'");
        return call("update_matter", {{"input", {{"id", id}, {"client_name", "Nóra Walsh"}}}});
    });
    ASSERT_TRUE(run.meanwhile.ok) << run.meanwhile.error_text();
    ASSERT_TRUE(run.long_answer.ok) << run.long_answer.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 0);
    EXPECT_EQ(text("SELECT client_name FROM matters WHERE id = '" + id + "'"), "Nóra Walsh");
    // Nor is any copy made for it left among the matter's files.
    EXPECT_EQ(files_on_disk(state_->data_dir(), id), std::vector<std::string>{});
}

TEST_F(WriterFree, TheDemonstrationPackConvertsItsDocumentsInOneRunWhileSavesAreAnswered) {
    // The saves' matter is the firm's own: the load is confirmed.
    const Held run =
        while_held([&] { return call("showcase_load_pack", {{"confirmRealFirm", true}}); }, [&] { return save(1); });
    ASSERT_TRUE(run.meanwhile.ok) << run.meanwhile.error_text();
    ASSERT_TRUE(run.long_answer.ok) << run.long_answer.error_text();
    const tb::Answer& loaded = run.long_answer;
    const json report = json::parse(loaded.json);
    EXPECT_EQ(report["errors"], json::array()) << report.dump();
    EXPECT_GT(report["demo_documents_generated"].get<int>(), 0);
    // One run of the suite for every document it converts.
    EXPECT_EQ(run.log, "run\nreleased\n");

    // Each letter went out with the PDF the suite made of its own Word file.
    const std::string listed = text(
        "SELECT group_concat(file_path, char(10)) FROM matter_files WHERE deleted_at IS NULL AND source_tool = "
        "'letters-notices' AND file_name LIKE '%.pdf'");
    std::size_t from = 0, held = 0, all = 0;
    while (from < listed.size()) {
        std::size_t to = listed.find('\n', from);
        if (to == std::string::npos) to = listed.size();
        ++all;
        held += read_all(listed.substr(from, to - from)).rfind("%PDF-1.4 held ", 0) == 0;
        from = to + 1;
    }
    EXPECT_GT(all, 0u);
    EXPECT_EQ(held, all);
}

// Each demonstration document is made with the writer free and stored in a
// short transaction of its own: every one is filed among its matter's
// documents from the copies made ahead, and none leaves a file that no row
// names (a working copy, or a file of a document that was not stored).
TEST_F(WriterFree, EveryDemonstrationDocumentIsFiledAndLeavesNoStrayFile) {
    const json report = json::parse(call("showcase_load_pack", {{"confirmRealFirm", true}}).json);
    EXPECT_EQ(report["errors"], json::array()) << report.dump();
    const int generated = report["demo_documents_generated"].get<int>();
    EXPECT_GT(generated, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE deleted_at IS NULL AND notes LIKE 'firm_template:%'"),
              2 * generated);
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path() / "matters")) {
        if (!e.is_regular_file()) continue;
        ++files;
        const std::string path = e.path().string();
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE file_path = '" + path + "'"), 1) << path;
    }
    EXPECT_GE(files, static_cast<std::size_t>(2 * generated));
}

// A run in pieces is long work: it writes on the long time slice
// (base/long_work.hpp), so a save woken meanwhile is not kept off the
// processor, and the thread has the usual slice again once it is done.
TEST_F(WriterFree, ARunInPiecesWritesOnTheLongSlice) {
    const unsigned long long usual = tb::thread_time_slice_ns();
    if (usual == 0) GTEST_SKIP() << "this kernel gives a normal thread no time slice of its own";
    std::vector<unsigned long long> slices;
    auto run = tb::write_in_pieces(
        *state_, 3, [](tb::db::Connection&) -> tb::Result<void> { return {}; },
        [&](tb::db::Connection&, std::size_t) -> tb::Result<void> {
            slices.push_back(tb::thread_time_slice_ns());
            return {};
        },
        [](tb::db::Connection&) -> tb::Result<void> { return {}; });
    ASSERT_TRUE(run.ok()) << run.error().message();
    const unsigned long long long_slice = std::chrono::nanoseconds(tb::kLongWorkSlice).count();
    EXPECT_EQ(slices, std::vector<unsigned long long>(3, long_slice));
    EXPECT_EQ(tb::thread_time_slice_ns(), usual);
}

// A process that answers one command (`tollbrae call`) reads through its
// writer, so a command that held a reader and then waited for the writer
// would wait on itself for ever. Every tool's generation on a fresh matter,
// whose tool record its first look sets up, answers there: a hang is caught
// by the test runner's own time limit.
class OneCommandProcess : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        tb::read_through_writer(*state_);
    }
    std::string fresh_matter() {
        return ok("create_matter", {{"input",
                                     {{"title", "Farm transfer " + std::to_string(++matters_)},
                                      {"profile_id", "profile-master"},
                                      {"matter_type", "other"}}}})["id"];
    }
    std::string first_template(const std::string& prefix) {
        return text("SELECT id FROM " + prefix + "_templates WHERE deleted_at IS NULL ORDER BY sort_order, id LIMIT 1");
    }
    int matters_ = 0;
};

TEST_F(OneCommandProcess, EveryGenerationAnswersOnAFreshMatter) {
    struct Generate {
        std::string command, prefix;  // a template of the prefix's library, or a blank of its own
        bool batch = false;
    };
    // A will is refused until it names its people: an answer all the same
    // (the first template of the will drafter's and the family law tool's
    // libraries is a will).
    const std::string unfinished_will = "Validation error: The will cannot be generated until these are filled in: ";
    const std::vector<Generate> generations = {
        {"aft_generate_document", "aft"},   {"aft_batch_generate", "aft", true},
        {"tdr_generate_document", "tdr"},   {"tdr_batch_generate", "tdr", true},
        {"lmud_generate_document", "lmud"}, {"lmud_batch_generate", "lmud", true},
        {"lmud_generate_custom_blank", ""}, {"sda_generate_declaration", "sda"},
        {"sda_batch_generate", "sda", true}, {"sda_generate_custom_blank", ""},
        {"lng_generate_letter", "lng"},     {"lng_batch_generate", "lng", true},
        {"lng_generate_once_off", ""},      {"wd_generate_document", "wd"},
        {"wd_batch_generate", "wd", true},  {"wd_generate_custom_blank", ""},
        {"fls_generate_document", "fls"},   {"fls_batch_generate", "fls", true},
        {"fls_generate_custom_blank", ""},
    };
    for (const auto& g : generations) {
        SCOPED_TRACE(g.command);
        const std::string matter = fresh_matter();
        json input{{"matter_id", matter}, {"actor_profile_id", "profile-master"}};
        if (g.prefix.empty()) {
            input["title"] = "Note to file";
            input["draft_html"] = "<p>Seen {{client_name}}.</p>";
        } else if (g.batch) {
            input["template_ids"] = json::array({first_template(g.prefix)});
        } else {
            input["template_id"] = first_template(g.prefix);
            input["draft_html"] = nullptr;
        }
        const tb::Answer answer = call(g.command, {{"input", input}});
        if (g.prefix == "wd" || g.prefix == "fls") EXPECT_EQ(answer.error_text().rfind(unfinished_will, 0), 0u) << answer.error_text();
        else EXPECT_TRUE(answer.ok) << answer.error_text();
    }
}

// The demonstration pack makes its documents the same way, each tool's
// register set up on the first look.
TEST_F(OneCommandProcess, TheDemonstrationPackLoads) {
    const tb::Answer answer = call("showcase_load_pack");
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const json report = json::parse(answer.json);
    EXPECT_EQ(report["errors"], json::array()) << report.dump();
    EXPECT_GT(report["demo_documents_generated"].get<int>(), 0);
}

}  // namespace
}  // namespace tbtest
