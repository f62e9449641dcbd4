#pragma once
// A command's steps refused one at a time by a trigger, to show that a write
// undone by a refusal leaves no file behind in the folder it writes to.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tbtest {

// The names of the entries directly in `folder`.
inline std::set<std::string> names_in_folder(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// For each step ("BEFORE INSERT ON <table>", "BEFORE UPDATE ON <table>"), a
// trigger refuses it while `attempt` runs: the attempt's error must carry the
// refusal, `folder` must hold what it held before, and `after` checks
// what the tool's own tables must still say.
inline void expect_each_refused_step_leaves_the_folder(const std::vector<std::string>& steps,
                                                       const std::filesystem::path& folder,
                                                       const std::function<void(const std::string&)>& exec,
                                                       const std::function<std::string()>& attempt,
                                                       const std::function<void()>& after) {
    const auto before = names_in_folder(folder);
    for (const auto& step : steps) {
        SCOPED_TRACE(step);
        exec("CREATE TRIGGER refuse " + step + " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
        EXPECT_NE(attempt().find("refused by test"), std::string::npos);
        exec("DROP TRIGGER refuse");
        EXPECT_EQ(names_in_folder(folder), before);
        after();
    }
}

}  // namespace tbtest
