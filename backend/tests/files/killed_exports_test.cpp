// The served program killed (SIGKILL) in the middle of an export, for each
// kind of writer an export goes through: a hand-off package and a matter's
// documents archive (a ZIP written from files on disk), a tool's bundle and
// a tool's package (files written whole, then renamed into place). Each is
// stopped where its archive or file is part-written on the disk (the
// program stops itself at the point named in TOLLBRAE_STOP_AT, so the kill
// comes at a known point), then killed. After the next start no working
// file of any name is left in the data folder or the export folder, and
// nothing has been moved into the data folder's "recovered" folder: a
// part-written archive is never taken for a document of the user's.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/private_files.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"
#include "support/working_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every file under `root`, by its path below it, in order.
std::vector<std::string> files_under(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::regular)
            out.push_back(fs::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(KilledExports, TheNextStartLeavesNoWorkingFileAndRecoversNothingOfAnExportKilledMidway) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path home = dir.path() / "home";
    const fs::path exports = home / "Documents" / "Tollbrae" / "Exports";
    auto started = [&](const Served::Environment& env = {}) {
        return served_signed_in(data, home, "profile-velmor", env);
    };

    std::string matter_id;
    {
        auto first = started();
        ASSERT_TRUE(first->ready());
        // No automatic backup runs at a start: it writes an archive too.
        json s = first->ok("get_settings", json::object());
        s["data_safety"]["auto_backup_hours"] = 0;
        first->ok("save_settings", {{"settings", s}});
        matter_id = first->ok("create_matter", {{"input",
                                                 {{"title", "Sale of lands at Kilbride"},
                                                  {"reference", "KB-0001"},
                                                  {"profile_id", "profile-velmor"},
                                                  {"matter_type", "residential_purchase"}}}})
                        .value("id", "");
        ASSERT_FALSE(matter_id.empty());
        first->ok("upload_matter_file",
                  {{"input", {{"matter_id", matter_id}, {"source_path", "Attendance note.txt"}}},
                   {"content",
                    {{"file_name", "Attendance note.txt"},
                     {"content_base64", tb::files::base64_encode(std::string(200000, 'n'))}}}});
        first->ok("cs_load_sample_data", {{"matterId", matter_id}});
        first->kill(SIGTERM);
    }
    const auto recovered_before = files_under(data / "recovered");
    // Every file of the data folder and the export folder, each named from the folder above both.
    auto everything = [&] {
        auto all = files_under(dir.path());
        std::sort(all.begin(), all.end());
        return all;
    };

    struct Case {
        std::string command;
        json args;
        const char* stop_at;
    };
    const std::vector<Case> cases = {
        {"export_matter_handoff", {{"id", matter_id}}, tb::docgen::kZipEntryFromDiskHold},
        {"export_matter_documents_zip", {{"matterId", matter_id}}, tb::docgen::kZipEntryFromDiskHold},
        {"aft_export_bundle", {{"matterId", matter_id}}, tb::files::kReplacingWrittenHold},
        {"cs_export_zip", {{"matterId", matter_id}}, tb::files::kReplacingWrittenHold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        {
            auto killed = started({{"TOLLBRAE_STOP_AT", c.stop_at}});
            ASSERT_TRUE(killed->ready());
            const auto before = everything();
            std::thread run([&] { (void)killed->invoke(c.command, c.args, 300); });
            const bool stopped = killed->wait_stopped();
            const auto at_stop = everything();
            killed->kill(SIGKILL);
            run.join();
            ASSERT_TRUE(stopped) << "the export never reached the point it was to stop at";
            std::vector<std::string> made;
            std::set_difference(at_stop.begin(), at_stop.end(), before.begin(), before.end(), std::back_inserter(made));
            EXPECT_FALSE(made.empty()) << "where it stopped, something of the export is on the disk";
        }
        auto after = started();
        ASSERT_TRUE(after->ready());
        EXPECT_EQ(working_files_under(data), std::vector<std::string>{}) << "the next start removes them";
        EXPECT_EQ(working_files_under(exports), std::vector<std::string>{}) << "the next start removes them";
        EXPECT_EQ(files_under(data / "recovered"), recovered_before) << "nothing part-written is recovered";
        // The same export run whole leaves nothing either.
        after->ok(c.command, c.args);
        EXPECT_EQ(working_files_under(data), std::vector<std::string>{});
        EXPECT_EQ(working_files_under(exports), std::vector<std::string>{});
        after->kill(SIGTERM);
    }
}

}  // namespace
}  // namespace tbtest
