#pragma once
// The program's working files found under a folder: what a killed run may
// leave, and what the next start or write must have removed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tbtest {

// The files under `root` whose names are working names, by their paths below
// it, in order.
inline std::vector<std::string> working_files_under(const std::filesystem::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".tb-part") != std::string::npos || name.find(".tb-staged-") != std::string::npos)
            out.push_back(std::filesystem::relative(it->path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tbtest
