// A served program's writer trace names every hold of the writer, from its
// start to its stop: a hold read as "(no command)" cannot be set beside the
// save that waited for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/served_program.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(WriterTrace, EveryHoldOfAServedProgramFromStartToStopIsNamed) {
    TempDir dir;
    const fs::path data = dir.path() / "data", home = dir.path() / "home", trace = dir.path() / "trace.txt";
    {
        Served first(data, home);
        ASSERT_TRUE(first.ready());
        rows(data / "tollbrae.db",
             "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'Quay St', "
             "'contract-for-sale', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
        first.kill(SIGTERM);
    }
    Served served(data, home, 022, {{"TOLLBRAE_WRITER_TRACE", "0"}}, trace);
    ASSERT_TRUE(served.ready());
    for (int i = 1; i <= 20; ++i)
        served.ok("update_matter", {{"input", {{"id", "m1"}, {"title", "Quay St, take " + std::to_string(i)}}}});
    served.ok("data_safety_backup_now", json::object());
    served.kill(SIGTERM);

    std::map<std::string, int> holds;  // by what held the writer
    std::string lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[writer] held ", 0) != 0) continue;
        lines += line + "\n";
        ++holds[line.substr(line.rfind(" by ") + 4)];
    }
    EXPECT_EQ(holds.count("(no command)"), 0u) << lines;
    for (const char* named : {"start-up, readers beside the writer", "start-up, the background checkpoint started",
                              "update_matter", "data_safety_backup_now",
                              "stop, the background checkpoint ended and the log emptied"})
        EXPECT_EQ(holds.count(named), 1u) << named << " is not in the trace:\n" << lines;
}

}  // namespace
}  // namespace tbtest
