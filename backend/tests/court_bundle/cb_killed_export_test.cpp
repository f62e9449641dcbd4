// The served program killed (SIGKILL) in the middle of court bundle builds,
// round after round: each build is stopped where its new bundle and the
// second name of the old one stand beside the bundle under working names
// (the program stops itself there, at the point named in TOLLBRAE_STOP_AT,
// so the kill comes at a known point, never after a guessed time). The next
// start removes both, the bundle built before reads as it was, and the next
// build leaves nothing behind either.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "modules/court_bundle/commands/outside_writer.hpp"
#include "services/docgen/text_pdf.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"
#include "support/working_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KilledBundleExport, TheNextStartRemovesTheWorkingFilesOfABuildKilledMidway) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path home = dir.path() / "home";
    const fs::path exports = home / "Documents" / "Tollbrae" / "Exports";
    const std::string claim = [&] {
        std::vector<tb::docgen::PdfPageLayout> pages(3);
        for (int i = 0; i < 3; ++i) pdf_push_styled_line(pages[i], 20, 20, 12, "Page " + std::to_string(i + 1), false);
        const auto pdf = tb::docgen::render_pdf_pages("Statement of Claim", pages);
        EXPECT_TRUE(pdf.ok());
        const fs::path path = dir.path() / "incoming" / "Statement_of_Claim.pdf";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << (pdf.ok() ? pdf.value() : std::string());
        return path.string();
    }();
    auto started = [&](const Served::Environment& env = {}) {
        return served_signed_in(data, home, "profile-velmor", env);
    };

    std::string matter_id;
    fs::path bundle;
    {
        auto first = started();
        ASSERT_TRUE(first->ready());
        matter_id = first->ok("create_matter", {{"input",
                                                 {{"title", "Byrne v. Kilduff"},
                                                  {"profile_id", "profile-velmor"},
                                                  {"matter_type", "other"}}}})
                        .value("id", "");
        ASSERT_FALSE(matter_id.empty());
        first->ok("bundle_import_files",
                  {{"matterId", matter_id}, {"sectionKey", "pleadings"}, {"paths", {claim}}});
        bundle = first->ok("bundle_export_document", {{"matterId", matter_id}, {"exportType", "bundle_pdf"}})
                     .value("path", "");
        first->kill(SIGTERM);
    }
    ASSERT_EQ(bundle.filename(), "Court_Bundle.pdf");
    ASSERT_EQ(bundle.parent_path().parent_path(), exports);
    std::string built = bytes_of(bundle);
    ASSERT_FALSE(built.empty());

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            auto killed = started({{"TOLLBRAE_STOP_AT", tb::court_bundle::kBundleMadeHold}});
            ASSERT_TRUE(killed->ready());
            std::thread build([&] {
                (void)killed->invoke("bundle_export_document",
                                     {{"matterId", matter_id}, {"exportType", "bundle_pdf"}}, 300);
            });
            const bool stopped = killed->wait_stopped();
            // Where the build stopped: the new bundle and the old one's second
            // name, each under its working name beside the bundle.
            const auto left = working_files_under(exports);
            killed->kill(SIGKILL);
            build.join();
            ASSERT_TRUE(stopped) << "the build never reached the point it was to stop at";
            ASSERT_EQ(left.size(), 2u) << testing::PrintToString(left);
            for (const auto& name : left)
                EXPECT_EQ(fs::path(name).parent_path(), bundle.parent_path().filename()) << name;
            EXPECT_EQ(working_files_under(exports), left) << "the kill leaves them";
        }
        auto after = started();
        ASSERT_TRUE(after->ready());
        EXPECT_EQ(working_files_under(exports), std::vector<std::string>{}) << "the next start removes them";
        EXPECT_EQ(working_files_under(data), std::vector<std::string>{});
        EXPECT_EQ(bytes_of(bundle), built) << "the bundle reads as the last build that finished left it";
        // Every other round the bundle is built again in full before the next kill.
        if (round % 2 == 1) {
            EXPECT_EQ(after->ok("bundle_export_document", {{"matterId", matter_id}, {"exportType", "bundle_pdf"}})
                          .value("path", ""),
                      bundle.string());
            EXPECT_EQ(working_files_under(exports), std::vector<std::string>{});
            built = bytes_of(bundle);
        }
        after->kill(SIGTERM);
    }
}

}  // namespace
}  // namespace tbtest
