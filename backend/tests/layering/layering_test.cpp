// The back end's layers, read from the sources: every include points down the
// table below (or stays in its own layer), a tool module reaches only the core
// and its own folder, and no core file names a tool module, by include path,
// by tool id or by folder name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace tbtest {
namespace {

// Top to bottom. A layer may include itself and any layer below it; `app`
// (the program) and every module may include the whole core. Tool modules
// may not include one another.
const std::vector<std::string> kLayers = {"app",     "commands", "lib",     "services",
                                          "repositories", "db",  "records", "json",     "base"};

int rank_of(const std::string& layer) {
    auto it = std::find(kLayers.begin(), kLayers.end(), layer);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// "records", "modules/stamp_duty", or "" for a path outside the layers.
std::string layer_of(const std::string& relative) {
    auto slash = relative.find('/');
    if (slash == std::string::npos) return "";
    std::string top = relative.substr(0, slash);
    if (top != "modules") return rank_of(top) >= 0 ? top : "";
    auto next = relative.find('/', slash + 1);
    return next == std::string::npos ? "" : relative.substr(0, next);
}

bool is_module(const std::string& layer) { return layer.rfind("modules/", 0) == 0; }

bool may_include(const std::string& from, const std::string& to) {
    if (from == to) return true;
    if (is_module(to)) return false;  // only the module itself reaches into its folder
    if (is_module(from)) return rank_of(to) > rank_of("app");
    return rank_of(to) > rank_of(from);
}

std::vector<fs::path> sources(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string relative_text(const fs::path& p, const fs::path& root) { return p.lexically_relative(root).generic_string(); }

// Every include that breaks the table, as "<file>:<line>: <target>".
std::vector<std::string> upward_includes(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    for (const auto& file : sources(root)) {
        const std::string rel = relative_text(file, root);
        const std::string from = layer_of(rel);
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = layer_of(m[1].str());
            if (from.empty() || to.empty()) continue;
            if (!may_include(from, to)) out.push_back(rel + ":" + std::to_string(n) + ": " + m[1].str());
        }
    }
    return out;
}

bool word_char(char c, bool hyphen_too) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (hyphen_too && c == '-');
}

// Whether `needle` stands in `text` as a whole name: not run together with
// further name characters on either side.
bool names(const std::string& text, const std::string& needle, bool hyphen_too) {
    for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) {
        const bool left = pos == 0 || !word_char(text[pos - 1], hyphen_too);
        const auto end = pos + needle.size();
        const bool right = end >= text.size() || !word_char(text[end], hyphen_too);
        if (left && right) return true;
    }
    return false;
}

// Every core line that names a tool module: its folder ("stamp_duty") or its
// tool id ("stamp-duty"), as "<file>:<line>: <name>".
std::vector<std::string> core_lines_naming_modules(const fs::path& root) {
    std::vector<std::string> folders;
    if (fs::exists(root / "modules"))
        for (const auto& e : fs::directory_iterator(root / "modules"))
            if (e.is_directory()) folders.push_back(e.path().filename().string());
    std::vector<std::string> out;
    for (const auto& file : sources(root)) {
        const std::string rel = relative_text(file, root);
        if (rel.rfind("modules/", 0) == 0) continue;
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            for (const auto& folder : folders) {
                std::string id = folder;
                std::replace(id.begin(), id.end(), '_', '-');
                if (names(line, folder, false) || names(line, id, true))
                    out.push_back(rel + ":" + std::to_string(n) + ": " + folder);
            }
        }
    }
    return out;
}

std::string listed(const std::vector<std::string>& v) {
    std::ostringstream os;
    for (const auto& s : v) os << "\n  " << s;
    return os.str();
}

const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";

TEST(Layering, EveryIncludePointsDown) {
    const auto bad = upward_includes(kSourceRoot);
    EXPECT_TRUE(bad.empty()) << "includes against the layer table:" << listed(bad);
}

TEST(Layering, TheCoreNamesNoToolModule) {
    const auto bad = core_lines_naming_modules(kSourceRoot);
    EXPECT_TRUE(bad.empty()) << "core lines naming a tool module:" << listed(bad);
}

// The checks themselves, on a small planted tree: each fault is found, and
// what is allowed passes.
TEST(Layering, PlantedFaultsAreFound) {
    TempDir dir;
    const fs::path root = dir.path() / "src";
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("base/error.hpp", "#pragma once\n");
    write("records/matter.hpp", "#include \"base/error.hpp\"\n#include \"json/json.hpp\"\n");
    write("records/bad.hpp", "#pragma once\n#include \"services/session.hpp\"\n");
    write("db/seed.cpp", "#include \"repositories/sqlite/settings.hpp\"\n");
    write("commands/ok.cpp", "#include \"lib/dispatch.hpp\"\n#include \"services/x.hpp\"\n");
    write("lib/up.cpp", "#include \"commands/ok.hpp\"\n");
    write("services/reach.cpp", "#include \"modules/harbour_dues/db/store.hpp\"\n");
    write("modules/harbour_dues/plugin.cpp",
          "#include \"services/tool_plugin.hpp\"\n#include \"modules/harbour_dues/db/store.hpp\"\n");
    write("modules/harbour_dues/db/other.cpp", "#include \"modules/pilot_fees/db/store.hpp\"\n");
    write("modules/pilot_fees/db/store.hpp", "#pragma once\n");
    write("services/names.cpp", "// harbour_dues_total is a field; \"harbour-dues\" is the tool\nint harbour_dues;\n");

    const auto bad = upward_includes(root);
    EXPECT_EQ(bad, (std::vector<std::string>{
                       "db/seed.cpp:1: repositories/sqlite/settings.hpp",
                       "lib/up.cpp:1: commands/ok.hpp",
                       "modules/harbour_dues/db/other.cpp:1: modules/pilot_fees/db/store.hpp",
                       "records/bad.hpp:2: services/session.hpp",
                       "services/reach.cpp:1: modules/harbour_dues/db/store.hpp",
                   }));
    EXPECT_EQ(core_lines_naming_modules(root), (std::vector<std::string>{
                                                   "services/names.cpp:1: harbour_dues",
                                                   "services/names.cpp:2: harbour_dues",
                                                   "services/reach.cpp:1: harbour_dues",
                                               }));
}

}  // namespace
}  // namespace tbtest
